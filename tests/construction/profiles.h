// Polygons with arcs for the construction tests, and what every constructed body must satisfy.
#pragma once

#include <map>
#include <memory>

#include "model/traversal.h"
#include "support/checks.h"
#include "support/random.h"
#include "support/shapes.h"

namespace Trivolex {

using Data = std::shared_ptr<PolygonVertexData>;

// The value is the height of the arc over half its chord, so 1 is a half circle and 0 a straight
// edge. A positive value bulges to the right of the edge, which is outwards on a counter-clockwise
// polygon. The approximation counts the steps of a full turn, not of this arc.
inline Data bulge(double value, int approx = 16) {
    return std::make_shared<PolygonVertexData>(PolygonVertexData::kArcByBulge, value, approx);
}
// Unlike the arcs, which replace the edge that starts at their vertex, a fillet replaces the
// vertex itself and shortens both edges next to it.
inline Data fillet(double radius, int approx = 16) {
    return std::make_shared<PolygonVertexData>(PolygonVertexData::kFilletByRadius, radius, approx);
}
// An edge longer than twice the radius is found only at expansion, since the data knows nothing of
// its edge.
inline Data arcByRadius(double radius, bool centreOnLeft, int approx = 16) {
    return std::make_shared<PolygonVertexData>(PolygonVertexData::kArcByRadius, radius, centreOnLeft, approx);
}
// The circle is given outright, so a polygon with a single vertex can use it for a full turn.
inline Data arcAbout(const Point3d& centre, const Vector3d& normal, double radius, int approx = 16) {
    return std::make_shared<PolygonVertexData>(PolygonVertexData::kArc3d, Circle3d({centre, normal}, radius), approx);
}
inline Data unspecified() { return std::make_shared<PolygonVertexData>(PolygonVertexData::kUnspecified); }

/// An augmented polygon, at first about the normal +z.
struct Outline {
    // The constructor is implicit, which lets tables and return statements give plain lists of
    // points.
    Outline(std::vector<Point3d> corners, std::vector<Data> arcs = {})
        : points(std::move(corners)), owned(std::move(arcs)) {
        // Vertices beyond the end of the list get null, meaning a straight edge without data.
        owned.resize(points.size());
        for (const Data& entry : owned) data.push_back(entry.get());
    }

    int count() const { return static_cast<int>(points.size()); }

    /// Data that stands at several vertices still does so in the result.
    Outline moved(const Transf3d& motion) const {
        // The null entry is there from the start, so vertices without data never reach the code
        // that dereferences.
        std::map<Data, Data> copies{{nullptr, nullptr}};
        std::vector<Data> arcs;
        for (const Data& entry : owned) {
            if (!copies.contains(entry)) {
                copies[entry] = std::make_shared<PolygonVertexData>(*entry);
                // The axis moves but the radius does not, so the motion has to keep lengths.
                copies[entry]->circle.axis = motion * entry->circle.axis;
            }
            arcs.push_back(copies[entry]);
        }
        Outline result(points, arcs);
        for (Point3d& point : result.points) point *= motion;
        result.normal = motion * normal;
        return result;
    }

    // Both lists run in parallel. The pointers own nothing, so the outline or another handle must
    // keep the data alive while they are used.
    struct Expanded {
        std::vector<Point3d> points;
        std::vector<PolygonVertexData*> data;
    };
    Expanded expand() { return expand(normal); }
    Expanded expand(const Vector3d& facing) {
        Point3d* outPoints;
        PolygonVertexData** outData;
        int outCount;
        Plane plane;
        // A null normal also switches off the flag after it, which selects the rules for path
        // polygons.
        expandAugmentedPolygonToSimplePolygon(points.data(), data.data(), count(), facing, !facing.isNull(), outPoints,
                                              outData, outCount, plane);
        const Expanded result{{outPoints, outPoints + outCount}, {outData, outData + outCount}};
        // Only the two arrays are freed here, after their contents were copied. The data entries
        // still belong to the outline.
        delete[] outPoints;
        delete[] outData;
        return result;
    }

    /// The integral of a linear function over the expanded polygon.
    double integral(auto function) {
        const std::vector<Point3d> p = expand().points;
        double area = 0, sum = 0;
        // Triangles fan out from the first point with signed areas, so the parts outside a concave
        // polygon cancel. A linear function has its mean over a triangle at the centroid, which
        // makes the sum exact but rules out other functions.
        for (std::size_t k = 2; k < p.size(); ++k) {
            const double triangle = tripleProduct(normal, p[k - 1] - p[0], p[k] - p[0]) / 2;
            area += triangle;
            sum += triangle * function((p[0] + p[k - 1] + p[k]) / 3);
        }
        // A polygon that runs clockwise about its normal gives a negative sum, so the sign is
        // turned. The clockwise L below gives 5 and not -5.
        return area < 0 ? -sum : sum;
    }
    double area() {
        return integral([](const Point3d&) { return 1.0; });
    }

    Face* addFaceTo(Body& body, int mode = kLoopForward) {
        // The face is registered with the body, and callers use the returned pointer without
        // deleting it. Building also sets the curve in the vertex data.
        return new Face(points.data(), data.data(), count(), normal, mode, false, &body);
    }
    Body profile() {
        Body body;
        addFaceTo(body);
        return body;
    }
    Body extrude(const Vector3d& vector, const std::vector<void*>* attributes = nullptr) {
        return Body::extrusion(points.data(), data.data(), count(), normal, vector, attributes);
    }

    std::vector<Point3d> points;
    // Shares ownership of the data, so copies of an outline can keep the same raw pointers. A
    // change here has to be repeated in data, which the constructor fills only once.
    std::vector<Data> owned;
    std::vector<PolygonVertexData*> data;
    Vector3d normal = Vector3d::kZDir;
};

inline Outline rectangle(double width, double height, std::vector<Data> arcs = {}) {
    // Entry k of the arcs belongs to corner k and the edge after it: bottom, right, top and then
    // the closing left side.
    return {{{0, 0, 0}, {width, 0, 0}, {width, height, 0}, {0, height, 0}}, std::move(arcs)};
}

/// Counter-clockwise about the z axis, from +x.
inline Outline regularPolygon(int corners, double radius, double z = 0) {
    std::vector<Point3d> points;
    for (int k = 0; k < corners; ++k)
        points.push_back({radius * std::cos(k * kTwoPi / corners), radius * std::sin(k * kTwoPi / corners), z});
    return points;
}

/// Outlines with every kind of data, all within 0 <= x <= 6 and -2 <= y <= 4.
inline std::vector<std::pair<const char*, Outline>> variedOutlines() {
    // These are used at several vertices on purpose, so that code which keeps results in the data
    // is put to the test.
    const Data round = fillet(1), end = bulge(1), smooth = unspecified();
    return {
        {"rectangle", rectangle(3, 2)},
        {"clockwise L", {{{0, 0, 0}, {0, 3, 0}, {1, 3, 0}, {1, 1, 0}, {3, 1, 0}, {3, 0, 0}}}},
        {"bulges out and in", rectangle(4, 2, {bulge(0.7), nullptr, bulge(-0.3), bulge(0)})},
        {"arc by radius", rectangle(4, 2, {nullptr, arcByRadius(1.5, true)})},
        {"one fillet at all corners", rectangle(5, 3, {round, round, round, round})},
        {"fillets that leave no edge", rectangle(2, 2, {fillet(1), fillet(1), fillet(1), fillet(1)})},
        {"one bulge at both ends", rectangle(2, 2, {end, nullptr, end})},
        {"full circle", {{{4, 1, 0}}, {arcAbout({2, 1, 7}, Vector3d::kZDir, 2)}}},
        {"unspecified", {{{0, 0, 0}, {2, -1, 0}, {4, 0, 0}, {2, 3, 0}}, {smooth, smooth}}},
    };
}

/// What the body's curves, surfaces and flags claim about it that is not so; empty if nothing.
inline std::string falseClaim(const Body& body) {
    for (const Edge* edge : edgesOf(body)) {
        // An unspecified surface has no shape that a corner could miss, so it is passed over.
        const Surface* surface = edge->surface();
        if (surface && surface->type() != Surface::kUnspecified && !surface->containsPoint(edge->point()))
            return "a corner is off its surface";
        // Straight edges have a null curve, and the cast leaves null as it is. For a circle, both
        // ends must lie at the radius from the centre and in the plane of the circle.
        if (const auto* curve = dynamic_cast<const CircleCurve*>(edge->curve()))
            for (const Point3d& end : {edge->point(), endPointOf(edge)})
                if (std::abs(curve->origin().dist(end) - curve->radius()) > gEpsAbs ||
                    std::abs(Plane(curve->origin(), curve->axis().dir).dist(end)) > gEpsAbs)
                    return "an edge is off its curve";
        // An edge with the same face on both sides joins parts of one loop. Only a missing flag is
        // reported, not one that is set needlessly.
        if (faceAcross(edge) == edge->face() && !edge->isBridge()) return "a bridge is not flagged";
        // Consecutive edges may not turn clockwise about the normal. The small margin admits edges
        // in line, and a convex face without the flag is no false claim.
        if (edge->face()->isFlagOn(kFaceConvex) &&
            tripleProduct(edge->plane().normal, edge->unitVector(), edge->next()->unitVector()) < -1e-9)
            return "a face is not convex";
    }
    return "";
}

/// Whether the approximating edges are exactly those inside a surface.
inline bool isSmoothJustWithinSurfaces(const Body& body) {
    // Two missing surfaces are equal too, so the edge's own surface has to exist before the
    // comparison counts.
    return !firstOf(edgesOf(body), [](const Edge* edge) {
        return edge->isApprox() != (edge->surface() && edge->surface() == edge->partner()->surface());
    });
}

inline void expectSolid(const Body& body, double volume) {
    EXPECT_THAT(body, IsValidSolidOfVolume(volume));
    EXPECT_EQ(falseClaim(body), "");
}
/// For a body whose volume has no closed form.
inline void expectSolid(const Body& body, double least, double most) {
    // The measured volume is passed on as the expected one, so the bounds are what ties the size
    // to an outside figure.
    const double volume = enclosedVolume(body);
    EXPECT_GT(volume, least);
    EXPECT_LT(volume, most);
    expectSolid(body, volume);
}

inline std::vector<Surface::Type> surfaceTypes(const Body& body) {
    std::vector<Surface::Type> types;
    // Inserting at the front returns the types in the reverse of the body's list order.
    for (const Surface* surface : surfacesOf(body)) types.insert(types.begin(), surface->type());
    return types;
}

inline MorphingMap mapOf(const std::vector<MorphingMap::Entry>& entries) {
    MorphingMap map;
    for (const auto& [i1, i2, flags] : entries) map.add(i1, i2, flags);
    return map;
}

}  // namespace Trivolex
