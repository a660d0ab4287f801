#include "display/hidden_lines/silhouettes.h"

#include "geometry/planar.h"

namespace Trivolex {
namespace {

// In units of the image.
constexpr int kShortestCutEdge = 10;
constexpr double kOnOneLine = 2;
/// A corner this close to an edge cuts it. That is farther than the boundary of a face reaches, so that no long piece
/// is judged at the one point where a face brushes it.
constexpr int kGrazing = 12;

// As fractions of an edge.
constexpr double kEndMargin = 1e-7;
constexpr double kShortestPiece = 3e-7;

/// Lines whose cross product is no larger are parallel.
constexpr double kParallel = 1000;

bool isWithinEnds(double t) { return -kEndMargin <= t && t <= 1 + kEndMargin; }

/// An edge and a silhouette that cover each other in the image.
class CommonLine {
public:
    CommonLine(const ImageLine& edge, const ImageLine& silhouette) : edge_(edge), silhouette_(silhouette) {
        const auto extent = [&](int axis) { return std::max(edge.box().length(axis), silhouette.box().length(axis)); };
        axis_ = extent(1) > extent(0) ? 1 : 0;
    }

    bool exists() const {
        const IntInterval1d common = edge_.box().project(axis_) * silhouette_.box().project(axis_);
        return common.length() > 0 && meetAt(common.lo) && meetAt(common.hi);
    }

    /// Where the one passes in front of the other.
    std::optional<Crossing> crossingInDepth() const {
        const Vector2d along = sideways(edge_.vector()), across = sideways(silhouette_.vector());
        const Vector2d offset = sideways(silhouette_.start - edge_.start);
        const double turn = cross(across, along);
        if (std::abs(turn) < kParallel || !isWithinEnds(cross(along, offset) / turn)) return {};
        return Crossing{cross(across, offset) / turn, Crossing::kUndecided};
    }

private:
    bool meetAt(int coordinate) const {
        const auto level = [&](const ImageLine& line) {
            return line.at(line.parameterAt(axis_, coordinate))[1 - axis_];
        };
        return std::abs(level(edge_) - level(silhouette_)) <= kOnOneLine;
    }
    Vector2d sideways(const Vector3d& v) const { return {v[axis_], v.z}; }

    const ImageLine &edge_, &silhouette_;
    int axis_;
};

/// The image of the edge that is being cut. The crossings that it finds may lie beyond its ends.
class CutLine {
public:
    explicit CutLine(const ImageLine& line) : line_(line), along_(line.flatVector()), length_(along_.length()) {}

    /// Where the line passes behind the silhouette or touches it.
    std::optional<Crossing> crossingWith(const ImageLine& silhouette) const {
        const double startSide = sideOf(silhouette.start), endSide = sideOf(silhouette.end), turn = startSide - endSide;
        const bool startGrazes = grazes(startSide), endGrazes = grazes(endSide);
        const bool crosses = std::abs(turn) > kParallel && isWithinEnds(startSide / turn);
        if (!crosses && !startGrazes && !endGrazes) return {};

        if (const CommonLine common(line_, silhouette); common.exists()) return common.crossingInDepth();
        if (startGrazes && endGrazes) return {};
        if (!crosses) return crossingWith(startGrazes ? silhouette.start : silhouette.end);

        // Near a corner the line may miss the face after all.
        const double s = startSide / turn;
        if (startGrazes || endGrazes || s < 0 || s > 1) return behind(silhouette.at(s), Crossing::kUndecided);
        return behind(silhouette.at(s), turn > 0 ? Crossing::kGoesBehind : Crossing::kEmerges);
    }

    std::optional<Crossing> crossingWith(const IntPoint3d& corner) const {
        return grazes(sideOf(corner)) ? behind(corner, Crossing::kUndecided) : std::nullopt;
    }

private:
    double sideOf(const IntPoint3d& point) const { return cross(along_, ImageLine(line_.start, point).flatVector()); }
    bool grazes(double side) const { return std::abs(side) <= kGrazing * length_; }

    /// The crossing under a point of the line's image, unless the line passes in front of that.
    std::optional<Crossing> behind(const Point3d& point, Crossing::Kind kind) const {
        const double t = (point - Point3d(line_.start)).toVector2d(0, 1) % along_ / along_.lengthSqrd();
        const double lead = point.z - line_.at(t).z;
        if (lead < -kDepthMargin) return {};
        return Crossing{t, lead > kDepthMargin ? kind : Crossing::kUndecided};
    }

    ImageLine line_;
    Vector2d along_;
    double length_;
};

/// Edges that share a vertex or a face cannot cross.
bool areNeighbours(const Edge* a, const Edge* b) {
    const auto endsA = [&](const Vertex* vertex) { return vertex == a->vertex() || vertex == endOf(a); };
    return endsA(b->vertex()) || endsA(endOf(b)) ||
           firstOf(ringOf(b), [&](const Edge* member) { return borders(member->face(), a); });
}

}  // namespace

Silhouettes::Silhouettes(const std::vector<Edge*>& edges)
    : tree_(boxTreeOf(edges, [](const Edge* edge) { return ImageLine(edge).box(); })) {
    silhouettes_.reserve(edges.size());
    for (const Edge* edge : edges) silhouettes_.push_back({ImageLine(edge), edge, edge->isManifold()});
}

const std::vector<Crossing>& Silhouettes::cut(const Edge* edge) {
    const ImageLine line(edge);
    crossings_.clear();
    if (std::max(line.box().length(0), line.box().length(1)) >= kShortestCutEdge) findCrossings(edge, line);
    mergeCloseCrossings(line.flatVector().length());
    return cuts_;
}

void Silhouettes::findCrossings(const Edge* edge, const ImageLine& line) {
    IntInterval3d inFront = line.box();
    inFront.enlarge(kGrazing);
    inFront.hi.z = kImageHalfRange;
    const CutLine cutLine(line);
    tree_.forEachOverlapping(inFront, [&](int index) {
        const Silhouette& silhouette = silhouettes_[index];
        const auto add = [&](const std::optional<Crossing>& crossing) {
            if (crossing && 0 < crossing->t && crossing->t < 1 && !areNeighbours(edge, silhouette.edge))
                crossings_.push_back(*crossing);
        };
        add(cutLine.crossingWith(silhouette.line));
        if (silhouette.isManifold) return;
        // Where a solid only touches itself, a silhouette can end without another one taking over.
        add(cutLine.crossingWith(silhouette.line.start));
        add(cutLine.crossingWith(silhouette.line.end));
    });
}

/// Crossings that only rounding keeps apart become one, which tells nothing about the pieces beside it.
void Silhouettes::mergeCloseCrossings(double length) {
    const double spacing = std::max(kShortestPiece, kGrazing / length);
    std::ranges::sort(crossings_, {}, &Crossing::t);
    cuts_.assign(1, {0, Crossing::kUndecided});
    for (const Crossing& crossing : crossings_) {
        if (crossing.t - cuts_.back().t < spacing)
            cuts_.back().kind = Crossing::kUndecided;
        else if (1 - crossing.t >= spacing)
            cuts_.push_back(crossing);
    }
    cuts_.push_back({1, Crossing::kUndecided});
}

}  // namespace Trivolex
