#include "operations/shell_nesting.h"

#include "operations/box_search.h"
#include "operations/line_against_face.h"

namespace Trivolex {
namespace {

/// `outer` is anything that locates a point as a body does.
bool encloses(const auto& outer, const Body& inner) {
    for (const Edge* edge : edgesOf(inner)) {
        const PointInBodyLocation location = outer.contains(testPointOf(edge));
        if (location == kPointInside || location == kPointOutside) return location == kPointInside;
    }
    return false;
}

}  // namespace

bool shellContainsShell(const Body& outer, const Body& inner) {
    return (outer.interval() & inner.interval()) && encloses(outer, inner);
}

/// Locates points in a shell by looking only at the faces along each ray.
class ShellNesting::FaceTree {
public:
    explicit FaceTree(const Body& shell)
        : box_(shell.interval()), faces_(snapshot(facesOf(shell))), tree_(treeOfBoxes(faces_, &Face::interval)) {}

    PointInBodyLocation contains(const Point3d& point) const {
        const auto candidates = [this](const Line3d& ray, const Interval3d&) { return facesAlong(ray); };
        Entity* entity = nullptr;
        return locateByRays(point, box_, candidates, FaceLoops::kOwn, kPointOutside, entity).value_or(kPointOutside);
    }

private:
    std::vector<const Face*> facesAlong(const Line3d& ray) const {
        std::vector<const Face*> faces;
        for (int at : positionsReached(tree_, [&](const Interval3d& box) { return lineMeetsBox(ray, kMaxReal, box); }))
            faces.push_back(faces_[at]);
        return faces;
    }

    Interval3d box_;
    std::vector<Face*> faces_;
    BoxTree<Interval3d> tree_;
};

ShellNesting::ShellNesting(std::span<const Body> shells)
    : shells_(shells),
      boxes_(treeOfBoxes(shells, [](const Body& shell) { return shell.interval(); })),
      timesAsked_(shells.size()),
      faceTrees_(shells.size()) {}

ShellNesting::~ShellNesting() = default;

std::vector<int> ShellNesting::containersOf(const Body& inner) {
    const Edge* first = *edgesOf(inner).begin();
    if (!first) return {};
    std::vector<int> positions = positionsAround(boxes_, testPointOf(first));
    std::erase_if(positions, [&](int at) { return &shells_[at] == &inner || !contains(at, inner); });
    return positions;
}

bool ShellNesting::contains(int position, const Body& inner) {
    constexpr int kWorthATree = 16;  // building one costs about so many walks over all faces
    if (++timesAsked_[position] == kWorthATree) faceTrees_[position] = std::make_unique<FaceTree>(shells_[position]);
    return faceTrees_[position] ? encloses(*faceTrees_[position], inner) : shellContainsShell(shells_[position], inner);
}

}  // namespace Trivolex
