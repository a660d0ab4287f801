#include "operations/boolean/boolean_algorithm.h"
#include "operations/boolean/fallback.h"
#include "operations/boolean/kept_lists.h"
#include "operations/boolean/undo_journal.h"

#include <utility>

namespace Trivolex {
namespace {

bool gKeepInputs = false;

/// The room of the lists that every operation fills, between operations.
struct KeptLists {
    std::vector<Face*> setAside, nearFaces[2], faceRing, queue;
    std::vector<Edge*> mayFoldAt, shrunk, newPairs, waiting;
    std::vector<Point3d> splitAfar;
    UndoJournal::Lists journal;
};
/// The library runs on one thread at a time, so one set serves every operation.
KeptLists& keptLists() {
    static KeptLists kept;
    return kept;
}

Body withItself(Body& body, BoolOperType type) {
    throwUnless(type == kUnion || type == kSubtraction || type == kIntersection, eBadInput);
    if (type == kSubtraction) body.init(true);
    return body;
}

int positionOf(const Face* face, const Body& body) {
    int position = 0;
    for (const Face* each : facesOf(body)) {
        if (each == face) return position;
        ++position;
    }
    return -1;
}

Body operate(Body& a, const Body& b, BoolOperType type) {
    return a.boolOper(const_cast<Body&>(b), type, true, nullptr, gKeepInputs);
}

}  // namespace

template <class Visit>
void BooleanAlgorithm::visitKeptLists(Visit visit) {
    KeptLists& kept = keptLists();
    visit(setAside_, kept.setAside);
    for (const int k : {0, 1}) visit(nearFaces_[k], kept.nearFaces[k]);
    visit(faceRing_, kept.faceRing);
    visit(queue_, kept.queue);
    visit(mayFoldAt_, kept.mayFoldAt);
    visit(shrunk_, kept.shrunk);
    visit(newPairs_, kept.newPairs);
    visit(waiting_, kept.waiting);
    visit(splitAfar_, kept.splitAfar);
    journal_.visitLists(visit, kept.journal);
}

BooleanAlgorithm::BooleanAlgorithm(TopologyChangeCallback* mergeCallback) : mergeCallback_(mergeCallback) {
    visitKeptLists([](auto& list, auto& kept) { takeKept(list, kept); });
}

BooleanAlgorithm::~BooleanAlgorithm() {
    visitKeptLists([](auto& list, auto& kept) { keepForNext(list, kept); });
}

void setKeepInputBodiesWhenBooleanOperationsFail(bool keep) { gKeepInputs = keep; }
bool keepInputBodiesWhenBooleanOperationsFail() { return gKeepInputs; }

Body BooleanAlgorithm::run(Body& a, Body& b, BoolOperType type, bool markSeams, TopologyChangeCallback* callback,
                           bool keepInputs) {
    if (&a == &b) return withItself(a, type);
    operands_[0] = &a;
    operands_[1] = &b;
    markSeams_ = markSeams;
    keepsJournal_ = !keepInputs;
    const int cuttingFaceAt = cuttingFace_ ? positionOf(cuttingFace_, b) : -1;
    const Body backups[2] = {keepInputs ? a.copy() : Body(), keepInputs ? b.copy() : Body()};
    HeardCallback heard(callback), heardMerge(mergeCallback_);
    callback_ = heard.orNull();
    TopologyChangeCallback* const mergeCallback = std::exchange(mergeCallback_, heardMerge.orNull());

    Body result;
    const ErrorCode failure = attempt(a, b, type, result);
    mergeCallback_ = mergeCallback;
    if (failure == eOk) return result;
    // Only the copies, or a try that failed before assembly, leave the operands as they were to be had. A caller that
    // has heard of faces of this try would be told of others by the next, and a failure that is no code of the engine's
    // would only come again.
    const bool canRetry = (keepInputs || journal_.isOpen()) && failure != eUnexpectedFailure && !heard.hasHeard() &&
                          !heardMerge.hasHeard();
    try {
        if (canRetry && retry(type, keepInputs ? backups : nullptr, cuttingFaceAt, callback, result)) return result;
    } catch (...) {  // such as running out of memory: the first try's code stands
    }
    for (const int k : {0, 1}) resetOperand(k, backups[k]);
    throw failure;
}

/// Returns the code of a failure, after which the operands are as the cut left them, or eOk with the result.
ErrorCode BooleanAlgorithm::attempt(Body& a, Body& b, BoolOperType type, Body& result) noexcept {
    try {
        result = combine(a, b, type);
        return eOk;
    } catch (ErrorCode code) {
        return code;
    } catch (...) {  // callers are promised an ErrorCode
        return eUnexpectedFailure;
    }
}

/// Tries once more, from copies of the operands or from the operands with the first try undone, with their vertices
/// settled onto each other's features, unless settling changes nothing. Returns false, with the operands as the first
/// try left them, if that cannot be undone. A result that is not valid counts as a failure, after which the operands
/// are empty.
bool BooleanAlgorithm::retry(BoolOperType type, const Body* backups, int cuttingFaceAt,
                             TopologyChangeCallback* callback, Body& result) {
    if (!backups) {
        if (!journal_.undo(operands_, nearFaces_, type)) return false;
    } else {
        for (const int k : {0, 1}) {
            const Body copy = backups[k].copy();
            resetOperand(k, copy);
            nearFaces_[k].clear();
        }
    }
    Body &a = *operands_[0], &b = *operands_[1];
    if (!settleOperands(a, b)) return false;

    BooleanAlgorithm second(mergeCallback_);
    second.operands_[0] = &a;
    second.operands_[1] = &b;
    second.markSeams_ = markSeams_;
    second.callback_ = callback;
    if (cuttingFaceAt >= 0) second.cuttingFace_ = *std::next(facesOf(b).begin(), cuttingFaceAt);
    if (second.attempt(a, b, type, result) == eOk && result.isValid(1) && second.dropsFins(result)) return true;
    for (const int k : {0, 1}) second.resetOperand(k, Body());
    result.init(true);
    return false;
}

/// A retry from settled operands can leave a face lying on another, their planes apart by just more than lets the
/// validity check tell them folded together. A later operation that changes the neighbour's plane, as a cut elsewhere
/// in it does, then makes the fold without looking there. Such fins go; returns whether the result is then free of them
/// and still valid.
bool BooleanAlgorithm::dropsFins(Body& result) const {
    if (!holdsFacesLyingOnOthers(result)) return true;
    return dropFacesLyingOnOthers(result) && !holdsFacesLyingOnOthers(result) && result.isValid(1);
}

Body BooleanAlgorithm::combine(Body& a, Body& b, BoolOperType type) {
    const bool onComplements = type == kSubtraction || type == kIntersection;
    if (onComplements) complement(a, b);
    if (type == kIntersection) b.negate();
    resultToTurn_ = onComplements;
    Body result = unite(a, b);
    result.mergeCoplanarEntities(true, true, mergeCallback_);
    unbridgeTiltedFaces(result);
    cutOffShortSides(result, CrossingFaces::kLeft);
    try {
        checkChangedFaces(result);
    } catch (ErrorCode code) {
        if (code != eUnsoundResultFace) throw;
        mendRefusedResult(result);
    }
    return result;
}

/// Turns A inside out. Preparation reads every face of A anyway, and turns the faces over as it does; but a union with
/// nothing has no preparation, and a cached triangulation only negate() can drop.
void BooleanAlgorithm::complement(Body& a, const Body& b) {
    if (a.isNull() || b.isNull() || a.triangleCache()) {
        a.negate();
        return;
    }
    a.flipFlag(kBodyNegated);
    facesOfAToTurn_ = true;
}

/// The mends that search every changed face, made only once the check has refused one, round by round, each round only
/// if the check still refuses the result of the last.
void BooleanAlgorithm::mendRefusedResult(Body& result) const {
    const auto isAccepted = [&] {
        try {
            checkChangedFaces(result);
            return true;
        } catch (ErrorCode code) {
            if (code != eUnsoundResultFace) throw;
            return false;
        }
    };
    cutOffShortSides(result, CrossingFaces::kCut);
    if (isAccepted()) return;
    const bool dropped = dropFacesLyingOnOthers(result);
    if ((splitWarpedLeavingSlivers(result) || dropped) && isAccepted()) return;
    const bool cut = cutFlatPartsOffWarped(result);
    const bool pinched = cutAtPinches(result);
    const bool closed = closeFoldsToLoneCorners(result);
    if ((joinTrianglesInNotches(result) || closed || pinched || cut) && isAccepted()) return;
    // A warped face cut along its diagonals, or a flat part cut off it, can leave a triangle or a strip lying back to
    // back on a face beside it, where the first drop found none; or two faces on the same corners, back to back.
    const bool droppedAgain = dropFacesLyingOnOthers(result);
    if ((dropFacesOnTheSameCorners(result) || droppedAgain) && isAccepted()) return;
    // Last, since it may part faces that the mends above leave sound: a slit between two parts of a face, where the
    // faces of the two operands along it lay a tolerance or so apart.
    throwUnless(openSlits(result), eUnsoundResultFace);
    checkChangedFaces(result);
}

Body BooleanAlgorithm::unite(Body& a, Body& b) {
    if (a.isNull() || b.isNull()) {
        // A body without faces is nothing, or if negated, everything.
        const bool resultIsA = a.isNull() ? a.isNegated() : !b.isNegated();
        (resultIsA ? b : a).init(true);
        Body result = resultIsA ? a : b;
        if (std::exchange(resultToTurn_, false)) result.negate();
        return result;
    }
    visitKeptLists([](auto& list, auto&) { reserveUsualRoom(list); });
    prepare();
    if (keepsJournal_) journal_.record(nearFaces_, *operands_[0], *operands_[1]);
    intersectFacePairs();
    takeSidesFromSetAside();
    completeLoops();
    classifyFaces();
    journal_.close();
    return assembleResult();
}

void BooleanAlgorithm::resetOperand(int k, const Body& backup) noexcept {
    for (Face* face : nearFaces_[k]) deleteLoops(face);
    *operands_[k] = backup;
}

Body Body::boolOper(Body& other, BoolOperType type, bool markSeams, TopologyChangeCallback* callback, bool keepInputs) {
    return BooleanAlgorithm().run(*this, other, type, markSeams, callback, keepInputs);
}

Body Body::operator+(const Body& other) { return operate(*this, other, kUnion); }
Body Body::operator-(const Body& other) { return operate(*this, other, kSubtraction); }
Body Body::operator*(const Body& other) { return operate(*this, other, kIntersection); }
Body& Body::operator+=(const Body& other) { return *this = *this + other; }
Body& Body::operator-=(const Body& other) { return *this = *this - other; }
Body& Body::operator*=(const Body& other) { return *this = *this * other; }

}  // namespace Trivolex
