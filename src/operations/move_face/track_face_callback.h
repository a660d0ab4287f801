#pragma once

#include <trivolex/callbacks.h>
#include <trivolex/topology.h>

#include <algorithm>
#include <vector>

namespace Trivolex {

/// Follows a face through Booleans and merges, into the pieces made of it and the faces that absorb those.
class TrackFaceCallback : public TopologyChangeCallback {
public:
    explicit TrackFaceCallback(Face* face) { track(face); }

    /// In the order in which they came to be tracked.
    const std::vector<Face*>& faces() const { return faces_; }

    void entityCreated(Entity*) override {}
    void entityDeleted(Entity* entity) override { std::erase(faces_, entity); }
    void faceCreatedFrom(Entity* oldFace, Entity* newFace) override {
        if (isTracked(oldFace)) track(newFace);
    }
    void facesMerged(Entity* keptFace, Entity* absorbedFace) override {
        if (!dynamic_cast<Face*>(keptFace)) return;
        if (isTracked(absorbedFace) && !isTracked(keptFace)) track(keptFace);
        entityDeleted(absorbedFace);
    }

private:
    bool isTracked(const Entity* entity) const {
        return std::find(faces_.begin(), faces_.end(), entity) != faces_.end();
    }
    void track(Entity* entity) {
        if (auto* face = dynamic_cast<Face*>(entity)) faces_.push_back(face);
    }

    std::vector<Face*> faces_;
};

}  // namespace Trivolex
