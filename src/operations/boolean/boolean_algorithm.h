// The Boolean engine. It only unites; a subtraction or an intersection is the complement of a union of complements.
//
//   prepare.cpp       sets aside the faces that cannot meet the other operand, and pairs up the rest
//   face_pair.cpp     splits the edges where two faces meet, and gives both an intersection edge there, from where
//                     their loops come onto the line of their planes (crossing_line.cpp)
//   bridge_holes.cpp  links the new edges into their faces, so that each piece of a face has one loop
//   classify.cpp      finds for each piece whether it lies inside, outside or on the other operand
//   assemble.cpp      builds the result from the pieces outside
//   clean_up.cpp      mends what the tolerance leaves unsound: short sides, spikes, tiny triangles, warped faces
//   check_result.cpp  holds every face that the operation made or changed to the validity check's tests of a face
//
// driver.cpp runs these phases, cleans up after a failure, and tries once more from settled operands (fallback.h):
// from copies, or where the inputs are not kept, with a failure before assembly undone in place (undo_journal.h).
// The operands are cut in place. They own all their entities, the new ones too, until assembly hands those over in one
// step that cannot fail.
#pragma once

#include "operations/boolean/crossing_line.h"
#include "operations/boolean/face_corners.h"
#include "operations/boolean/marks.h"
#include "operations/boolean/undo_journal.h"
#include "operations/point_locator.h"

#include <trivolex/callbacks.h>
#include <trivolex/operations.h>

namespace Trivolex {

/// Whether the clean-up cuts flat faces that cross themselves between their crossing sides. Finding them costs more
/// than all its other mends, and they are rare: only once the check has met a face that it refuses.
enum class CrossingFaces { kLeft, kCut };

/// Serves one operation.
class BooleanAlgorithm {
public:
    /// The callback of run() does not hear of the merge of coplanar faces that ends it; this one does.
    explicit BooleanAlgorithm(TopologyChangeCallback* mergeCallback = nullptr);
    BooleanAlgorithm(const BooleanAlgorithm&) = delete;
    BooleanAlgorithm& operator=(const BooleanAlgorithm&) = delete;
    ~BooleanAlgorithm();

    Body run(Body& a, Body& b, BoolOperType type, bool markSeams, TopologyChangeCallback* callback, bool keepInputs);
    void section(Body& body, const Plane& plane, bool keepInputs);

private:
    class HoleBridger;
    struct Selection;

    // driver.cpp
    ErrorCode attempt(Body& a, Body& b, BoolOperType type, Body& result) noexcept;
    bool retry(BoolOperType type, const Body* backups, int cuttingFaceAt, TopologyChangeCallback* callback,
               Body& result);
    bool dropsFins(Body& result) const;
    Body combine(Body& a, Body& b, BoolOperType type);
    void complement(Body& a, const Body& b);
    Body unite(Body& a, Body& b);
    void resetOperand(int k, const Body& backup) noexcept;
    template <class Visit>
    void visitKeptLists(Visit visit);

    // prepare.cpp
    void prepare();
    void prepare(Face* face, int k);
    Flags sideFromAfar(const Face* face) const;
    Flags sideBeyondCommonBox(const Face* face) const;
    Flags sideOfCuttingPlane(const Point3d& point) const;
    void intersectFacePairs();

    // face_pair.cpp
    void intersectFaces(const FacePair& pair);
    void cutAlongLine(const FacePair& pair);
    void addCrossing(const LoopCrossing& crossing, int k);
    void fuseStartInto(const Edge* edge, Vertex* vertex);
    void dropShrunkEdges();
    void closeFolds();
    bool orderAlongLineIfParitiesAsk();
    void sumParities(int k);
    void splitInPlaneEdges(CrossingPoint& previous, CrossingPoint& point, int k);
    void splitCrossedEdges(int k);
    void noteTouchingVertices(const FacePair& pair);
    void makeIntersectionEdge(const FacePair& pair, CrossingPoint& from, const CrossingPoint& to);
    Vertex* vertexAt(CrossingPoint& point);
    void splitEdge(Edge* edge, Vertex* vertex);
    static Edge* addEdgePair(Face* face, Vertex* from, Vertex* to);

    // bridge_holes.cpp
    void completeLoops();
    void completeLoops(Face* face);
    void joinCutsEndingOnCuts(Face* face);
    bool linkInNewEdges(std::span<Edge* const> pairs, OffCorner offCorner = OffCorner::kTakesSideBeside);
    bool mergeDoubledEdges(Face* face, std::vector<Edge*>& pairs);
    void bridgeHoles(Face* face, std::span<Vertex* const> touching);

    // classify.cpp
    void takeSidesFromSetAside();
    void checkSetAsideFaces() const;
    void joinFaceRing();
    void takeSidesFromSetAside(Face* face);
    void classifyFaces();
    void decideByVertex(Face* face);
    void decideByRays(Face* face);
    Flags classifyPoint(const Point3d& point, int k);
    std::optional<PointInBodyLocation> locationOf(const Point3d& point, int k);
    void decide(Edge* edge, Flags side);
    void enqueue(Face* face);
    void spreadQueued();
    void spreadMarks(Edge* start);
    void passOn(Edge* start, Flags side);
    void decideWaitingPieces();
    void keepFinsThatCloseRings();
    Flags sideOfUnreached(const Edge* start);
    Flags sideOfPiece(const Edge* start);

    // assemble.cpp
    Body assembleResult();
    void selectFace(Face* face, Selection& selection) const;
    void selectPieces(Face* face, Selection& selection) const;
    Body handOver(Selection& selection) noexcept;
    static void unbridgeTiltedFaces(const Body& result);

    // clean_up.cpp
    void cutOffShortSides(Body& result, CrossingFaces crossing) const;
    bool dropFacesLyingOnOthers(Body& result) const;
    static bool holdsFacesLyingOnOthers(const Body& result);
    bool dropFacesOnTheSameCorners(Body& result) const;
    bool splitWarpedLeavingSlivers(Body& result) const;
    bool cutFlatPartsOffWarped(Body& result) const;
    bool cutAtPinches(Body& result) const;
    bool closeFoldsToLoneCorners(Body& result) const;
    bool joinTrianglesInNotches(Body& result) const;
    bool openSlits(Body& result) const;

    // check_result.cpp
    void checkChangedFaces(Body& result) const;
    void mendRefusedResult(Body& result) const;
    void dropEnclosingNothing(Body& result) const;

    Body* operands_[2] = {};
    TopologyChangeCallback* callback_ = nullptr;
    TopologyChangeCallback* mergeCallback_;
    bool markSeams_ = true;
    Face* cuttingFace_ = nullptr;  // in a plane section, the only face of B that can meet A
    bool facesOfAToTurn_ = false;  // A is negated, but its faces are yet to be turned over, which preparation does
    bool resultToTurn_ = false;    // the union is of complements, and is to be turned inside out
    bool keepsJournal_ = false;    // the operands are not copied, and a try that fails early is undone in place
    UndoJournal journal_;

    Interval3d commonBox_;
    std::vector<Point3d> splitAfar_;  // where vertices went into edges outside the common box, to be checked too
    std::vector<Face*> setAside_;
    std::vector<Face*> nearFaces_[2];  // the other faces of each operand

    CrossingLine line_;
    std::unordered_map<const Face*, std::vector<Vertex*>> touchingVertices_;  // those that rest on a face's inside
    std::vector<Edge*> mayFoldAt_;  // of this face pair: half-edges that start where their loop may now pass twice
    std::vector<Edge*> shrunk_;     // of this face pair: half-edges whose ends a fusion has made one vertex
    FaceCorners corners_;
    std::vector<Edge*> newPairs_;  // of the face whose loops are being completed: a half-edge of each new pair

    std::vector<Face*> faceRing_;  // both lists of near faces in one
    std::vector<Face*> queue_;     // the same faces, in the order in which their sides become known
    std::size_t spreadCount_ = 0;  // how many of those have passed their sides on
    std::vector<Edge*> waiting_;   // a half-edge of each piece that had nothing sound to tell its side by
    std::optional<PointLocator> locators_[2];
};

}  // namespace Trivolex
