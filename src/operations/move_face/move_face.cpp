// The driver: checks the request, then tries one way after the other.
#include "geometry/valid_numbers.h"
#include "operations/move_face/move_face_algorithm.h"

namespace Trivolex {

void Body::moveFace(Face* face, const Vector3d& vector, bool alongNormal, bool translateFace, Face*& movedFace) {
    const MoveFaceAlgorithm algorithm(*this, face, vector, alongNormal, translateFace, movedFace);
}

MoveFaceAlgorithm::MoveFaceAlgorithm(Body& body, Face* face, const Vector3d& vector, bool alongNormal,
                                     bool translateFace, Face*& movedFace)
    : body_(body), face_(face), alongNormal_(alongNormal), translateFace_(translateFace) {
    movedFace = nullptr;
    throwUnless(face && face->edgeLoop(), eFaceHasNoEdges);
    computeMoveVector(vector);
    try {
        movedFace = move();
    } catch (...) {
        body.init(true);
        throw eFaceCanNotBeMoved;
    }
}

void MoveFaceAlgorithm::computeMoveVector(const Vector3d& vector) {
    const double shortestMove = 10 * gEpsAbs;
    throwUnless(hasValidNumbers(vector), eInvalidVector);
    const Vector3d normal = face_->plane().normal;
    direction_ = alongNormal_ ? normal : vector.normalize();
    distance_ = alongNormal_ ? normal % vector : vector.length();
    moveVector_ = alongNormal_ ? normal * distance_ : vector;

    const bool extrudes = !alongNormal_ && !translateFace_;
    throwUnless(!extrudes || normal % vector > shortestMove, eInvalidVector);
    throwUnless(std::abs(distance_) > shortestMove && isValidReal(distance_), eInvalidVector);
}

/// Returns the face at the new position, if there is one.
Face* MoveFaceAlgorithm::move() {
    computeNewPositions();
    const bool relocated = canMoveVerticesOnly() && relocateVertices();
    detachFace();
    return relocated ? face_ : sweep();
}

/// A face that has moved is no longer part of a smooth region, nor of a plane that it shared with its neighbours.
void MoveFaceAlgorithm::detachFace() {
    if (face_->surface()) {
        face_->setSurface(nullptr);
        body_.deleteUnusedVerticesSurfacesCurves();
    }
    for (Edge* edge : loopOf(face_)) {
        edge->setApproxFlag(kOff);
        if (!isHoleBridge(edge)) edge->setBridgeFlag(kOff);
    }
}

}  // namespace Trivolex
