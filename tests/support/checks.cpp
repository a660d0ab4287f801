/*
 * Walks a body's faces, loops and rings to find broken links, stale caches and stray entities, and
 * measures its volume from corner points. structuralFault returns the first fault as text.
 * isClosedWithVolume measures only when that text is empty, since the sum is a volume only for a
 * closed surface.
 */
#include "support/checks.h"

#include <cwchar>
#include <unordered_set>

#include "model/traversal.h"

namespace Trivolex {
namespace {

using EntitySet = std::unordered_set<const Entity*>;

// Counts the ring's members that run the same way as this edge, itself included, against those
// that run the opposite way. Two faces meeting give 1 and 1, four give 2 and 2, but a lone edge
// gives 1 and 0 and is open.
const char* ringFault(const Edge* edge) {
    int forth = 0, back = 0;
    for (const Edge* member : ringOf(edge)) {
        if (member->vertex() == edge->vertex() && endOf(member) == endOf(edge))
            ++forth;
        else if (member->vertex() == endOf(edge) && endOf(member) == edge->vertex())
            ++back;
        else
            return "partners join different vertices";
        if (member->isApprox() != edge->isApprox() || member->isBridge() != edge->isBridge())
            return "partners differ in their flags";
    }
    return forth == back ? nullptr : "an edge is open";
}

const char* faceFault(const Face* face) {
    if (face->edgeCount() < 3) return "a face has fewer than three edges";
    for (const Edge* edge : loopOf(face)) {
        if (edge->face() != face || edge->next()->prev() != edge) return "a loop is wrongly linked";
        if (const char* fault = ringFault(edge)) return fault;
        if (!(face->interval() & edge->point())) return "a face's box is stale";
    }
    const std::vector<Point3d> corners = cornersOf(face);
    // The stored plane must match one built afresh from the corners. A flipped one fails too, as
    // opposite unit normals lie 2 apart.
    const Plane fresh(corners.data(), static_cast<int>(corners.size()));
    return fresh.normal.dist(face->plane().normal) < 1e-6 && face->isPlanar() ? nullptr
                                                                              : "a face is warped, or its plane stale";
}

// Equal sets rule out both an entity that is listed but unused and one that is used but unlisted.
bool ownsJustWhatItUses(const Body& body) {
    EntitySet owned, used;
    const auto own = [&](auto entities) { owned.insert(entities.begin(), entities.end()); };
    own(verticesOf(body));
    own(surfacesOf(body));
    own(curvesOf(body));
    for (const Edge* edge : edgesOf(body)) used.insert({edge->vertex(), edge->surface(), edge->curve()});
    for (const Vertex* vertex : verticesOf(body))
        for (const VertexSurfaceData* record : recordsOf(vertex)) used.insert(record->surface());
    // A missing surface or curve leaves a null here, which is no entity to own.
    used.erase(nullptr);
    return owned == used;
}

}  // namespace

void PrintTo(ErrorCode code, std::ostream* out) {
    const wchar_t* name = errorString(code);
    *out << std::string(name, name + std::wcslen(name));
}

void PrintTo(const Point3d& point, std::ostream* out) {
    *out << '(' << point.x << ", " << point.y << ", " << point.z << ')';
}

void PrintTo(const Vector3d& vector, std::ostream* out) { PrintTo(Point3d::kNull + vector, out); }

void PrintTo(const Body& body, std::ostream* out) {
    *out << "a body of " << body.faceCount() << " faces and " << body.vertexCount() << " vertices";
}

std::string structuralFault(const Body& body) {
    if (!ownsJustWhatItUses(body)) return "the lists do not hold just what the faces use";
    for (const Face* face : facesOf(body))
        if (const char* fault = faceFault(face)) return fault;
    for (const Vertex* vertex : verticesOf(body))
        if (!(body.interval() & vertex->point())) return "the body's box is stale";
    return "";
}

void cacheTriangles(const Body& body) {
    struct Sink : OutputTriangleCallback {
        void outputTriangle(Edge* const*, int) override {}
        void outputTriStrip(Edge* const*, int, bool) override {}
    } sink;
    body.triangulate(&sink, kTriangles, true);
}

// Sums signed tetrahedra from one vertex to the triangles that fan out from each face's first
// corner; each triple product is six times a volume. For a unit cube, the three faces at the apex
// add 0 and the others 2 each, so 6 / 6 = 1.
double enclosedVolume(const Body& body) {
    double sum = 0;
    for (const Edge* edge : edgesOf(body)) {
        const Point3d apex = body.vertexList()->point();
        sum += tripleProduct(edge->face()->edgeLoop()->point() - apex, edge->point() - apex, endPointOf(edge) - apex);
    }
    return sum / 6;
}

bool isClosedWithVolume(const Body& body, double volume, testing::MatchResultListener& why) {
    if (const std::string fault = structuralFault(body); !fault.empty()) {
        why << "in which " << fault;
        return false;
    }
    const double enclosed = enclosedVolume(body);
    why << "which is closed, with a volume of " << enclosed << " (off by " << enclosed - volume << ')';
    // The tolerance is relative above a volume of 1 and absolute below: 1.25e-7 for 125, 1e-9 for
    // 0.
    return std::abs(enclosed - volume) <= 1e-9 * std::max(1.0, std::abs(volume));
}

}  // namespace Trivolex
