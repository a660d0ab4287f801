// The places at which an edge can change its visibility.
#pragma once

#include "display/hidden_lines/integer_image.h"

namespace Trivolex {

/// A place on an edge at which it passes behind a silhouette, or touches one.
struct Crossing {
    enum Kind { kEmerges = -1, kUndecided = 0, kGoesBehind = 1 };

    double t;  ///< from 0 at the edge's start to 1 at its end
    Kind kind;
};

/// The half-edges at which the faces that face the viewer end. Each has such a face to its left.
class Silhouettes {
public:
    explicit Silhouettes(const std::vector<Edge*>& edges);

    /// The crossings in order along the edge, with its ends as the first and the last. Valid until the next call.
    const std::vector<Crossing>& cut(const Edge* edge);

private:
    struct Silhouette {
        ImageLine line;
        const Edge* edge;
        bool isManifold;
    };

    void findCrossings(const Edge* edge, const ImageLine& line);
    void mergeCloseCrossings(double length);

    std::vector<Silhouette> silhouettes_;
    BoxTree<IntInterval3d> tree_;
    std::vector<Crossing> crossings_, cuts_;
};

}  // namespace Trivolex
