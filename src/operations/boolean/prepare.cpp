#include "operations/boolean/boolean_algorithm.h"

#include <utility>

namespace Trivolex {
namespace {

void clearMarks(Face* face, bool isOfA) {
    face->setFlagOff(kFaceMarks);
    face->setFlag(kFaceOfA, isOfA);
    face->id.clear();
    for (Edge* edge : loopOf(face)) edge->setFlagOff(kEdgeMarks);
}

}  // namespace

void BooleanAlgorithm::prepare() {
    commonBox_ = operands_[0]->interval() * operands_[1]->interval();
    const bool turnsFacesOfA = std::exchange(facesOfAToTurn_, false);
    for (const int k : {0, 1}) {
        for (Face* face : facesOf(*operands_[k])) {
            if (k == 0 && turnsFacesOfA) face->negate();
            try {
                prepare(face, k);
            } catch (...) {  // A is left negated all the same
                if (k == 0 && turnsFacesOfA)
                    for (Face* rest : listFrom(face->next())) rest->negate();
                throw;
            }
        }
    }
    std::ranges::reverse(setAside_);
}

void BooleanAlgorithm::prepare(Face* face, int k) {
    clearMarks(face, k == 0);
    if (const Flags side = sideFromAfar(face)) {
        face->setFlagOn(kFaceSetAside | side);
        setAside_.push_back(face);
    } else {
        face->plane();  // fixes it before vertices of the other operand, slightly off it, enter the loop
        nearFaces_[k].push_back(face);
    }
}

/// The side of a face that cannot meet the other operand; 0 for one that may.
Flags BooleanAlgorithm::sideFromAfar(const Face* face) const {
    if (!cuttingFace_) return face->interval() & commonBox_ ? 0 : sideBeyondCommonBox(face);
    if (operandOf(face) == 1) return face == cuttingFace_ ? 0 : kInside;
    if (!face->edgeLoop()) return kOutside;

    const Flags side = sideOfCuttingPlane(face->edgeLoop()->point());
    return firstOf(loopOf(face), [&](const Edge* edge) { return sideOfCuttingPlane(edge->point()) != side; }) ? 0
                                                                                                              : side;
}

/// Beyond its box, the other operand is either nowhere or everywhere.
Flags BooleanAlgorithm::sideBeyondCommonBox(const Face* face) const {
    return operands_[1 - operandOf(face)]->isNegated() ? kInside : kOutside;
}

/// 0 for a point on the plane.
Flags BooleanAlgorithm::sideOfCuttingPlane(const Point3d& point) const {
    const double distance = cuttingFace_->plane().dist(point);
    return distance > gEpsAbs ? kOutside : distance < -gEpsAbs ? kInside : 0;
}

void BooleanAlgorithm::intersectFacePairs() {
    if (cuttingFace_) {
        for (Face* face : nearFaces_[0]) intersectFaces({face, cuttingFace_});
        return;
    }
    anyOverlappingPair(sortByKey(nearFaces_[0]), sortByKey(nearFaces_[1]), [this](const FacePair& pair) {
        intersectFaces(pair);
        return false;
    });
}

}  // namespace Trivolex
