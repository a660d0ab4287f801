#pragma once

#include "geometry/box_tree.h"
#include "operations/line_against_face.h"

namespace Trivolex {

/// Locates any number of points in one body, which must stay as it is meanwhile. Once that pays, it looks only at the
/// faces along each ray.
class PointLocator {
public:
    explicit PointLocator(const Body& body, FaceLoops loops = FaceLoops::kOwn) : body_(body), loops_(loops) {}

    /// Empty if every ray grazed an edge.
    std::optional<PointInBodyLocation> locate(const Point3d& point) {
        constexpr int kWorthATree = 16;  // building one costs about so many walks over all faces
        if (!(body_.interval() & point)) return locationAtInfinity(body_);
        if (++timesAsked_ < kWorthATree) return locateAmong(point, [this](auto&...) { return facesOf(body_); });
        if (!tree_) {
            faces_ = snapshot(facesOf(body_));
            tree_.emplace(faces_, &Face::interval);
        }
        return locateAmong(point, [this](const Line3d& ray, const Interval3d&) { return facesAlong(ray); });
    }

    /// Answers as Body::contains does.
    PointInBodyLocation contains(const Point3d& point) { return locate(point).value_or(locationAtInfinity(body_)); }

private:
    std::optional<PointInBodyLocation> locateAmong(const Point3d& point, auto candidates) const {
        Entity* entity = nullptr;
        return locateByRays(point, body_.interval(), candidates, loops_, locationAtInfinity(body_), entity);
    }

    std::vector<IndexedFace> facesAlong(const Line3d& ray) {
        std::vector<IndexedFace> faces;
        for (int at : tree_->positionsReached([&](const Interval3d& box) { return lineMeetsBox(ray, kMaxReal, box); }))
            faces.push_back(sideTrees_.indexed(faces_[at]));
        return faces;
    }

    const Body& body_;
    FaceLoops loops_;
    int timesAsked_ = 0;
    std::vector<Face*> faces_;
    std::optional<BoxTree<Interval3d>> tree_;
    SideTrees sideTrees_;
};

}  // namespace Trivolex
