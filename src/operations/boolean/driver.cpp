#include "operations/boolean/boolean_algorithm.h"

#include <utility>

namespace Trivolex {
namespace {

bool gKeepInputs = false;

Body withItself(Body& body, BoolOperType type) {
    throwUnless(type == kUnion || type == kSubtraction || type == kIntersection, eBadInput);
    if (type == kSubtraction) body.init(true);
    return body;
}

/// Deletes the half-edges of a face at any stage of being cut. Each loop is the old one, or holds a new half-edge.
void deleteLoops(Face* face) {
    const auto deleteOldEdgesFrom = [](Edge* edge) {
        while (!isNew(edge)) delete std::exchange(edge, edge->next());
    };
    if (!firstOf(loopOf(face), isNew))
        for (Edge* edge : deletable(loopOf(face))) delete edge;
    for (Edge* edge : newEdgesOf(face)) deleteOldEdgesFrom(edge->next());
    for (Edge* edge = newestEdgeOf(face); edge;) delete std::exchange(edge, addedBefore(edge));
    face->setEdgeLoop(nullptr);
}

Body operate(Body& a, const Body& b, BoolOperType type) {
    return a.boolOper(const_cast<Body&>(b), type, true, nullptr, gKeepInputs);
}

}  // namespace

void setKeepInputBodiesWhenBooleanOperationsFail(bool keep) { gKeepInputs = keep; }
bool keepInputBodiesWhenBooleanOperationsFail() { return gKeepInputs; }

Body BooleanAlgorithm::run(Body& a, Body& b, BoolOperType type, bool markSeams, TopologyChangeCallback* callback,
                           bool keepInputs) {
    if (&a == &b) return withItself(a, type);
    operands_[0] = &a;
    operands_[1] = &b;
    markSeams_ = markSeams;
    callback_ = callback;

    const Body backups[2] = {keepInputs ? a.copy() : Body(), keepInputs ? b.copy() : Body()};
    ErrorCode failure = eUnexpectedFailure;
    try {
        return combine(a, b, type);
    } catch (ErrorCode code) {
        failure = code;
    } catch (...) {  // callers are promised an ErrorCode
    }
    for (const int k : {0, 1}) resetOperand(k, backups[k]);
    throw failure;
}

Body BooleanAlgorithm::combine(Body& a, Body& b, BoolOperType type) {
    const bool onComplements = type == kSubtraction || type == kIntersection;
    if (onComplements) a.negate();
    if (type == kIntersection) b.negate();
    Body result = unite(a, b);
    if (onComplements) result.negate();
    result.mergeCoplanarEntities(true, true, mergeCallback_);
    unbridgeTiltedFaces(result);
    cutOffShortSides(result);
    checkChangedFaces(result);
    return result;
}

Body BooleanAlgorithm::unite(Body& a, Body& b) {
    if (a.isNull() || b.isNull()) {
        // A body without faces is nothing, or if negated, everything.
        const bool resultIsA = a.isNull() ? a.isNegated() : !b.isNegated();
        (resultIsA ? b : a).init(true);
        return resultIsA ? a : b;
    }
    prepare();
    intersectFacePairs();
    classifyFaces();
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
