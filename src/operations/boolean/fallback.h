// What a Boolean that fails needs for its one retry from the copies of its operands: their vertices settled onto the
// features of the other operand (settle.cpp), and word of whether the caller's callbacks have heard anything yet.
#pragma once

#include "model/traversal.h"

#include <trivolex/callbacks.h>

#include <vector>

namespace Trivolex {

/// Moves the vertices of each operand that lie within 2 gEpsAbs of a vertex of the other onto it, those left within
/// that distance of an edge onto the edge, and the rest within it of a face, inside its loop, onto the plane; first
/// those of `a`, then those of `b` onto `a` as it now is. No point moves farther. A face that would warp is cut into
/// flat triangles. Returns whether any vertex moved and both operands are still valid at level 1: only then is a retry
/// worth its cost.
bool settleOperands(Body& a, Body& b);

/// Passes everything on, and remembers that it did.
class HeardCallback : public TopologyChangeCallback {
public:
    explicit HeardCallback(TopologyChangeCallback* callback) : callback_(callback) {}

    /// Null for a null callback.
    TopologyChangeCallback* orNull() { return callback_ ? this : nullptr; }
    bool hasHeard() const { return hasHeard_; }

    void entityCreated(Entity* entity) override { heard().entityCreated(entity); }
    void entityDeleted(Entity* entity) override { heard().entityDeleted(entity); }
    void faceCreatedFrom(Entity* oldFace, Entity* newFace) override { heard().faceCreatedFrom(oldFace, newFace); }
    void facesMerged(Entity* keptFace, Entity* absorbedFace) override { heard().facesMerged(keptFace, absorbedFace); }

private:
    TopologyChangeCallback& heard() {
        hasHeard_ = true;
        return *callback_;
    }

    TopologyChangeCallback* callback_;
    bool hasHeard_ = false;
};

}  // namespace Trivolex
