// Seeded scenes, checked by rays that tell what is seen without any help from the display.
#include "drawing.h"
#include "model/traversal.h"
#include "support/random.h"

#include <deque>
#include <optional>

namespace Trivolex {
namespace {

// ---- Scenes and rays

/// A chain of bodies that may touch but do not pierce each other, and a view of it.
struct Scene {
    // The bodies are linked by address, so the links of a copy would lead into the original.
    Scene(const Scene&) = delete;
    /// Either blocks that lie flush on a lattice, mostly seen along one of its lines, or tumbled solids.
    explicit Scene(Random& random);

    /// The unit vector from a point toward the eye.
    Vector3d toEye(const Point3d& point) const { return (isPerspective ? eye - point : eye - target).normalize(); }

    struct Hit {
        const Face* face = nullptr;
        const Body* body = nullptr;
        // Lower than the distance of any face, so the first one found replaces it. If none is
        // found, it reads as lying behind the point.
        double distance = kMinReal;
    };
    /// Of the faces that count on the line of sight through a point, the one nearest to the eye. The distance is
    /// negative when that lies behind the point.
    Hit frontmostThrough(const Point3d& point, auto counts) const;

    // Three rays beside the point decide. If all agree, it is seen or hidden; if they differ, it
    // lies on an outline. One unclear ray makes the whole answer too close to tell.
    enum Sight { kSeen, kHidden, kOnOutline, kTooCloseToTell };
    Sight sightOf(const Point3d& point) const;

    std::deque<Body> bodies;
    Point3d eye, target;
    double unit;  ///< about the length of one step in the display's integer image
    bool isPerspective;
    Transf3d view;
};

// Reads the cell number as three digits in base perSide, x first: with 3 per side, cell 13 is (1,
// 1, 1).
Point3d cornerOfCell(int cell, int perSide) {
    return Point3d(cell % perSide, cell / perSide % perSide, cell / perSide / perSide);
}

void addBlocks(std::deque<Body>& bodies, Random& random) {
    bodies.resize(3);
    const bool isUnited = random.integer(0, 1);
    for (int cell = 0; cell < 27; ++cell) {
        // Cell 13 in the middle, where the view is aimed, is filled in any case, so the scene is
        // never empty. Other cells are filled one time in three.
        if (cell != 13 && random.integer(0, 2) != 0) continue;
        // No side is longer than 1, so a block stays in its cell and can touch its neighbours but
        // not pierce them. The half sizes make edges end in the middle of neighbouring faces.
        const double height = random.integer(1, 3) == 1 ? 0.5 : 1, width = random.integer(1, 3) == 1 ? 0.5 : 1;
        const Vector3d size(width, 1, height);
        // Neighbouring blocks may go to different bodies, and a body may get none at all.
        Body& body = bodies[random.integer(0, 2)];
        Body block = Body::box(cornerOfCell(cell, 3), size);
        body = isUnited ? body + block : body.combine(block);
    }
    // A far speck makes the blocks small in the image, where rounding weighs more.
    if (random.integer(0, 2) == 0) bodies.push_back(Body::box({-400, 300, -500}, {1, 1, 1}));
}

/// It stays within 1 of the origin.
Body anySolid(Random& random) {
    // The cone's base has radius 0.7 at z = -0.7, so its rim is 0.99 from the origin, just within
    // the promised 1.
    const auto axis = lineAlong({0, 0, -0.7}, {0, 0, 1.4});
    const auto cube = [] { return boxBetween({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}); };
    const auto rod = [&](int approx) { return Body::cylinder(axis, 0.3, approx) * random.motion(0.1); };
    switch (random.integer(0, 6)) {
        case 0: return cube();
        case 1: return Body::sphere(Point3d::kNull, 0.95, random.integer(4, 12));
        case 2: {
            const int approx = random.integer(4, 12);
            // The top radius is 0, 0.3 or 0.6, so that pointed cones occur as well as blunt ones.
            return Body::cone(axis, 0.7, random.integer(0, 2) * 0.3, approx);
        }
        case 3: return cube() - rod(random.integer(0, 9) == 0 ? 70 : 9);
        case 4: return cube() + rod(7);
        case 5: return Body::torus(Line3d::kZAxis, 0.65, 0.3, 9, 6);
        default: return Body::sphere(Point3d::kNull, 0.6, 8) - cube() * random.motion(0.5);
    }
}

void addTumbledSolids(std::deque<Body>& bodies, Random& random) {
    for (int cell = 0; cell < 8; ++cell) {
        if (cell != 0 && random.integer(0, 1) == 0) continue;
        Body& body = bodies.emplace_back(anySolid(random));
        // Cells are 2 apart and a solid reaches at most 1 from its origin, so turned solids cannot
        // pierce each other.
        body.transform(random.motion(0)).translate(cornerOfCell(cell, 2).toVector3d() * 2);
    }
}

Vector3d latticeDirection(Random& random) {
    const Vector3d direction{double(random.integer(-2, 2)), double(random.integer(-1, 1)),
                             double(random.integer(-1, 1))};
    // All three numbers can come out 0, which would leave no direction to look along.
    return direction.isExactNull() ? Vector3d(1, 1, 1) : direction;
}

/// Whether the line through the point passes through the face, by counting the sides above the point as seen along it.
bool passesThrough(const Face* face, const Point3d& point, const Vector3d& right, const Vector3d& up) {
    // Each side whose ends lie left and right of the point is met by the line going up from it. An
    // odd number of meetings above the point means inside.
    bool inside = false;
    for (const Edge* edge : loopOf(face)) {
        const Vector3d a = edge->point() - point, b = endPointOf(edge) - point;
        const double ax = a % right, bx = b % right;
        // The quotient is the height at which the side crosses: from (-1, 2) to (1, 4) it is (2 *
        // 1 + 4 * 1) / 2 = 3. Comparing with < on both ends counts a corner exactly above the
        // point for one of two sides that pass through it, and keeps the divisor from being 0.
        if ((ax < 0) != (bx < 0) && (a % up * bx - b % up * ax) / (bx - ax) > 0) inside = !inside;
    }
    return inside;
}

// The order matters: the bodies must all exist before they are linked, and their extent must be
// known before the tolerance and the kind of view are chosen.
Scene::Scene(Random& random) : target(1, 1, 1) {
    const bool onLattice = random.integer(0, 1);
    onLattice ? addBlocks(bodies, random) : addTumbledSolids(bodies, random);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // Halving 0 to 4 gives 0, 0, 1, 1, 2, so the last mode comes up half as often as the
        // others.
        const auto mode = static_cast<HiddenLinesDisplay>(random.integer(0, 4) / 2);
        const bool approxEdges = random.integer(0, 2) == 0;
        bodies[i].setHiddenLineParams(mode, approxEdges, random.integer(0, 2) == 0);
        if (i > 0) bodies[i - 1].setNext(&bodies[i]);
    }

    Interval3d extent;
    // Bodies that got no block have no extent to add.
    for (const Body& body : bodies)
        if (!body.isNull()) extent += body.interval();
    // Tolerances are multiples of this, so they grow with the scene.
    unit = extent.length() * 1e-9;

    // The eye is at least 8 from the target. That is outside a compact scene, but a far speck
    // could lie behind it, so scenes with a speck are seen in parallel.
    isPerspective = extent.length() < 10 && random.integer(0, 2) == 0;
    const Vector3d direction = onLattice && random.integer(0, 4) > 0 ? latticeDirection(random) : random.direction();
    eye = target + direction * 8;
    const Vector3d up = random.integer(0, 1) ? Vector3d::kZDir : random.direction();
    view = Transf3d(isPerspective ? Transf3d::ePerspective : Transf3d::eParallel, eye, target, up);
}

Scene::Hit Scene::frontmostThrough(const Point3d& point, auto counts) const {
    // No lattice direction is parallel to the fixed vector, so the cross product does not vanish
    // when looking along the lattice.
    const Vector3d ray = toEye(point), right = (ray * Vector3d(0.3, 0.5, 0.7)).normalize(), up = ray * right;
    Hit hit;
    for (const Body& body : bodies) {
        for (const Face* face : facesOf(body)) {
            // Only faces turned toward the eye count. Those seen edge-on are left out too, as the
            // division by the slope would blow up.
            const double slope = face->plane().normal % ray;
            if (slope < 1e-9 || !counts(body, face)) continue;
            // For a point 1 below a face that is seen straight on, dist is -1 and the slope 1, so
            // the face is 1 nearer to the eye.
            const double distance = -face->plane().dist(point) / slope;
            if (distance > hit.distance && passesThrough(face, point, right, up)) hit = {face, &body, distance};
        }
    }
    return hit;
}

/// Casts rays on all sides of the point, far enough from it to be told apart in the display's image.
Scene::Sight Scene::sightOf(const Point3d& point) const {
    const Vector3d ray = toEye(point), right = ray.perpend(), up = ray * right;
    const auto canHide = [&](const Body& body, const Face* face) {
        // A body with the mode 2 flag hides nothing. A point must lie clearly behind a face's
        // plane to be hidden by it, so the faces that meet at an edge do not hide the edge itself.
        return body.isFlagOff(kBodyHiddenLineMode2) && face->plane().dist(point) < -5 * unit;
    };
    int seen = 0, hidden = 0;
    // About a third of a turn apart, and not along right or up.
    for (const double angle : {0.4, 2.5, 4.6}) {
        const Point3d beside = point + (right * std::cos(angle) + up * std::sin(angle)) * (50 * unit);
        const double distance = frontmostThrough(beside, canHide).distance;
        // With no face in front, the distance is negative and the ray counts as seen. A face
        // between 0 and 1e4 units in front adds to neither count, which brings the sum below 3.
        seen += distance < 0;
        hidden += distance > 1e4 * unit;
    }
    return seen + hidden < 3 ? kTooCloseToTell : seen == 3 ? kSeen : hidden == 3 ? kHidden : kOnOutline;
}

// ---- Checks

using Piece = Drawing::Piece;

// Kept away from the ends and the middle, where the lines of lattice blocks tend to meet.
constexpr double kSamples[] = {0.0731, 0.4753, 0.9117};

double distanceToSegment(const Point3d& p, const Point3d& a, const Point3d& b) {
    const Vector3d along = b - a;
    // Clamping takes the nearer end when the foot of the perpendicular lies beyond the segment. A
    // segment without length is treated as a point, since it would divide 0 by 0.
    return p.dist(along.isExactNull() ? a : a + along * std::clamp((p - a) % along / along.lengthSqrd(), 0.0, 1.0));
}

/// A drawing made in model coordinates, as it appears on the screen.
class Picture {
public:
    // Works on a copy of the pieces and projects them, so the drawing must have been made
    // unprojected. The scene is kept by reference and must outlive the picture.
    Picture(const Drawing& drawing, const Scene& scene) : scene_(scene), pieces_(drawing.pieces) {
        for (Piece& piece : pieces_) {
            piece.start = onScreen(piece.start);
            piece.end = onScreen(piece.end);
        }
    }

    bool hasLineAt(const Point3d& modelPoint, bool mustBeVisible) const {
        const Point3d point = onScreen(modelPoint);
        return std::ranges::any_of(pieces_, [&](const Piece& piece) {
            return (piece.visible || !mustBeVisible) &&
                   distanceToSegment(point, piece.start, piece.end) < 200 * scene_.unit;
        });
    }

    // Compares each pair once. Lines that merely cross or touch share no length and pass.
    bool hasDoubledLine() const {
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (commonLength(pieces_[i], pieces_[j]) > 1000 * scene_.unit) return true;
        return false;
    }

private:
    double commonLength(const Piece& a, const Piece& b) const {
        // Gathers the ends that lie on both pieces. For 0 to 5 and 3 to 8 on one line these are 3
        // and 5, which gives a common length of 2.
        Interval3d common;
        for (const Point3d& end : {a.start, a.end, b.start, b.end})
            if (distanceToSegment(end, a.start, a.end) + distanceToSegment(end, b.start, b.end) < 10 * scene_.unit)
                common += end;
        return common.isNull() ? 0 : common.length();
    }
    Point3d onScreen(const Point3d& point) const { return point.project(scene_.view).toPoint2d(); }

    const Scene& scene_;
    std::vector<Piece> pieces_;
};

/// Whether the piece is seen end-on, or is too short for the rays to tell it from its neighbours.
bool isSpeck(const Piece& piece, const Scene& scene) {
    // The cross product with the unit ray leaves the length as it looks from the eye, which
    // shrinks to 0 for a piece seen end-on.
    return ((piece.end - piece.start) * scene.toEye(piece.start)).length() < 1000 * scene.unit;
}

void expectPiecesAgreeWithRays(const Drawing& drawing, const Scene& scene) {
    for (const Piece& piece : drawing.pieces)
        for (const double t : kSamples) {
            if (isSpeck(piece, scene)) continue;
            const Point3d point = piece.at(t);
            // A piece must lie on the edge it claims to come from. This compares model
            // coordinates, so it needs unprojected output.
            ASSERT_LT(distanceToSegment(point, piece.edge->point(), endPointOf(piece.edge)), 100 * scene.unit);
            // Points on an outline or too close to tell pass either way; only a clear
            // contradiction fails.
            ASSERT_NE(scene.sightOf(point), piece.visible ? Scene::kHidden : Scene::kSeen)
                << testing::PrintToString(point);
        }
}

/// Nothing for an edge whose fate hangs on rounding.
std::optional<bool> isToBeDrawn(const Edge* edge, const Body& body, const Scene& scene) {
    const Vector3d ray = scene.toEye(edge->point());
    if (edge->isBridge() && body.isFlagOff(kBodyShowBridgeEdges)) return false;
    // Seen almost end-on, the edge may or may not shrink to nothing in the integer image.
    if ((edge->unitVector() * ray).length() < 1e-4) return {};
    if (!edge->isApprox() || body.isFlagOn(kBodyShowApproxEdges)) return true;
    // An approximating edge shows only as part of the silhouette, where one face looks toward the
    // eye and the other away: 0.5 * -0.2 is negative, so it is drawn. A product near 0 leaves it
    // undecided.
    const double turn = (edge->plane().normal % ray) * (faceAcross(edge)->plane().normal % ray);
    return std::abs(turn) < 1e-6 ? std::optional<bool>() : turn < 0;
}

void expectEdgeCovered(const Edge* edge, const Body& body, const Drawing& drawing, const Picture& picture,
                       const Scene& scene) {
    const std::optional<bool> isDrawn = isToBeDrawn(edge, body, scene);
    if (!isDrawn) return;
    double covered = 0;
    for (const Piece& piece : drawing.pieces)
        if (edge->hasPartner(piece.edge)) covered += piece.start.dist(piece.end);
    ASSERT_EQ(edge->isFlagOn(kEdgeDisplayed), covered > 0);
    if (!*isDrawn) {
        ASSERT_EQ(covered, 0);
        return;
    }
    // In this mode hidden parts are drawn as well, so the pieces together must make up the whole
    // edge.
    if (body.isFlagOn(kBodyHiddenLineMode1)) {
        ASSERT_NEAR(covered, edge->vector().length(), 100 * scene.unit);
    }
    for (const double t : kSamples) {
        const Point3d point = pointAlong(edge, t);
        const Scene::Sight sight = scene.sightOf(point);
        if (sight != Scene::kSeen && sight != Scene::kOnOutline) continue;
        // The line may come from any edge, because one that covers this edge on the screen does
        // just as well.
        ASSERT_TRUE(picture.hasLineAt(point, true)) << testing::PrintToString(point);
    }
}

TEST(SeededScenes, PiecesAgreeWithRaysAndCoverTheEdges) {
    forEachSeed(150, [](Random& random) {
        Scene scene(random);
        const Drawing drawing(scene.bodies.front(), scene.view, kSeparatePieces, false);
        const Picture picture(drawing, scene);
        expectPiecesAgreeWithRays(drawing, scene);
        for (const Body& body : scene.bodies)
            for (const Edge* edge : edgesOf(body))
                if (edge->isEulerEdge()) {
                    // An ASSERT only leaves the function it stands in, so this is what ends the
                    // seed at the first failure.
                    ASSERT_NO_FATAL_FAILURE(expectEdgeCovered(edge, body, drawing, picture, scene));
                }
    });
}

void expectContained(const Drawing& drawing, const Picture& picture) {
    for (const Piece& piece : drawing.pieces)
        for (const double t : kSamples)
            ASSERT_TRUE(picture.hasLineAt(piece.at(t), piece.visible)) << testing::PrintToString(piece.at(t));
}

TEST(SeededScenes, ImprovingKeepsThePictureAndDrawsNoLineTwice) {
    forEachSeed(150, [](Random& random) {
        Scene scene(random);
        Drawing plain(scene.bodies.front(), scene.view, kSeparatePieces, false);
        // Rims are tumbled, so that none becomes an arc.
        const Drawing improved(scene.bodies.front(), scene.view, random.integer(0, 1) ? kPolylines : kPolylinesAndArcs,
                               false);
        const Picture picture(improved, scene);
        // Pieces of one edge must have been joined, and of lines that cover each other one must
        // have been dropped.
        EXPECT_FALSE(picture.hasDoubledLine());
        expectPiecesAgreeWithRays(improved, scene);
        // This picture has to be taken before the specks are erased, because improved pieces may
        // still lie on them. The check back the other way leaves specks out, since improving need
        // not keep them.
        expectContained(improved, Picture(plain, scene));
        std::erase_if(plain.pieces, [&](const Piece& piece) { return isSpeck(piece, scene); });
        expectContained(plain, picture);
    });
}

TEST(SeededScenes, ProjectedOutputIsTheViewOfModelOutput) {
    forEachSeed(30, [](Random& random) {
        Scene scene(random);
        const auto improve = static_cast<HiddenLineDrawingImprove>(random.integer(0, 2));
        const Drawing inView(scene.bodies.front(), scene.view, improve, true);
        const Drawing inModel(scene.bodies.front(), scene.view, improve, false);
        // The pieces are compared by index below, so both outputs must have the same number in the
        // same order.
        ASSERT_EQ(inView.pieces.size(), inModel.pieces.size());
        for (std::size_t i = 0; i < inView.pieces.size(); ++i) {
            EXPECT_LT(inView.pieces[i].start.dist(inModel.pieces[i].start.project(scene.view)), 10 * scene.unit);
            EXPECT_LT(inView.pieces[i].end.dist(inModel.pieces[i].end.project(scene.view)), 10 * scene.unit);
        }
    });
}

/// Whether the point lies so close to the face's outline in the integer image that rounding decides which side it is
/// on. A face's boundary reaches a little way past its sides there.
bool isOnOutline(const Face* face, const Point3d& point, const Scene& scene, const HideIntegerTransform& transform) {
    constexpr double kBoundaryReach = 12;
    if (!face) return false;
    const auto inImage = [&](const Point3d& p) {
        const Point3d viewed = p.project(scene.view);
        // Dividing by the scales turns view units into steps of the integer image, in which the
        // reach is measured.
        return Point3d(viewed.x / transform.xScale, viewed.y / transform.yScale, 0);
    };
    return firstOf(loopOf(face), [&](const Edge* edge) {
        return distanceToSegment(inImage(point), inImage(edge->point()), inImage(endPointOf(edge))) <= kBoundaryReach;
    });
}

TEST(SeededScenes, PicksAgreeWithTheNearestRayHit) {
    forEachSeed(60, [](Random& random) {
        Scene scene(random);
        Body& first = scene.bodies.front();
        const Drawing drawing(first, scene.view);
        for (int pick = 0; pick < 30; ++pick) {
            const Point3d point = random.point(-0.5, 3);
            Body* owner = &first;
            // The aperture alternates between 0 and 1 and must make no difference for a face.
            const Face* picked = first.pickFace(point.project(scene.view), pick % 2, drawing.transform, &owner);
            const Scene::Hit nearest = scene.frontmostThrough(point, [](const Body&, const Face*) { return true; });
            if (isOnOutline(picked, point, scene, drawing.transform) ||
                isOnOutline(nearest.face, point, scene, drawing.transform))
                continue;
            // Measures the picked face on the same line of sight. A face other than the nearest is
            // accepted if it is about equally near. When nothing was picked, no face matches and
            // both distances keep their starting value.
            const Scene::Hit hit =
                scene.frontmostThrough(point, [&](const Body&, const Face* f) { return f == picked; });
            // Faces within 1000 steps of depth count as equally near.
            EXPECT_NEAR(hit.distance, nearest.distance, 2000 * scene.unit);
            // If the line of sight missed the picked face, the hit would hold no face and this
            // would fail.
            EXPECT_EQ(picked, hit.face);
            EXPECT_EQ(owner, hit.body);
            EXPECT_EQ(first.pickBody(point.project(scene.view), 0, drawing.transform), hit.body);
        }

        // Where lines cover each other, the picked one is at least as near as this one.
        for (const Piece& piece : drawing.pieces) {
            // This drawing is projected, so the point can go to pickEdge as it is, and a larger z
            // is nearer to the eye.
            const Point3d point = piece.at(0.4753);
            // On a piece seen nearly end-on, one place on the screen stands for many depths.
            if (piece.flatLength() < 0.01) continue;
            const Edge* edge = first.pickEdge(point, 10 * scene.unit, drawing.transform);
            ASSERT_TRUE(edge);
            const Piece picked{nullptr, edge->point().project(scene.view), endPointOf(edge).project(scene.view), 0,
                               true};
            const Vector2d along = (picked.end - picked.start).toVector2d();
            // The foot of the perpendicular in x and y, taken on the picked edge, gives the depth
            // of that edge where the point was picked.
            const Point3d there = picked.at((point - picked.start).toVector2d() % along / along.lengthSqrd());
            EXPECT_LT(there.toPoint2d().dist(point.toPoint2d()), 30 * scene.unit);
            EXPECT_GT(there.z, point.z - 1e4 * scene.unit);
        }
    });
}

}  // namespace
}  // namespace Trivolex
