// Models a pipe elbow with two bolted flanges, checks and measures it, and writes it to four files. In millimetres.
#include <trivolex/trivolex.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace Trivolex;

namespace {

constexpr int kSegments = 48;  // per full circle
constexpr double kLeg = 110;   // from either opening to the corner of the centre line

/// A solid rod that rises from the origin and bends over toward +x.
Body bentRod(double radius) {
    Body profile;
    new Face(Circle3d(Line3d::kZAxis, radius), kLoopForward, kSegments, &profile);  // the body owns it

    const Point3d path[] = {{0, 0, 0}, {0, 0, kLeg}, {kLeg, 0, kLeg}};
    PolygonVertexData bend(PolygonVertexData::kFilletByRadius, 65, kSegments);
    PolygonVertexData* arcs[] = {nullptr, &bend, nullptr};
    return Body::extrusionAlongPath(profile, Body(), path, arcs, 3, /*closed=*/false, /*strict=*/true, Point3d::kNull,
                                    /*scale=*/1, /*twist=*/0, MorphingMap::kNull, /*autoMorph=*/false, {}, {});
}

/// A square plate on the xy plane, with rounded corners and a bolt hole in each.
Body flange() {
    const Point3d corners[] = {{-55, -55, 0}, {55, -55, 0}, {55, 55, 0}, {-55, 55, 0}};
    PolygonVertexData round(PolygonVertexData::kFilletByRadius, 16, kSegments);
    PolygonVertexData* arcs[] = {&round, &round, &round, &round};
    const Vector3d thickness(0, 0, 12);

    Body plate = Body::extrusion(corners, arcs, 4, Vector3d::kZDir, thickness);
    for (const Point3d& corner : corners) plate -= Body::cylinder(Line3d(corner * 0.71, thickness), 7, kSegments);
    return plate;
}

/// The flanges are flush with the ends of the pipe, and so is the bore.
Body flangedElbow() {
    Body upperFlange = flange();
    upperFlange.rotate(Line3d::kYAxis, -kHalfPi).translate({kLeg, 0, kLeg});
    return bentRod(32) + flange() + upperFlange - bentRod(26);
}

/// Collects a hidden-line drawing as an SVG picture.
class SvgDrawing : public OutputPolylineCallback {
public:
    void outputPolyline(Edge* const*, const Point3d* points, const double*, int count, bool closed, bool) override {
        shapes_ << (closed ? "<polygon" : "<polyline") << " points='";
        for (int i = 0; i < count; ++i) {
            const Point2d onPage(points[i].x, -points[i].y);
            shapes_ << onPage.x << ',' << onPage.y << ' ';
            page_ += onPage;
        }
        shapes_ << "'/>\n";
    }
    /// Only kPolylinesAndArcs gives arcs.
    void outputArc(Edge*, const Point3d&, double, double, double, bool) override {}

    void write(const char* path) const {
        Interval2d page = page_;
        page.enlarge(10);
        std::ofstream file(path);
        file << "<svg xmlns='http://www.w3.org/2000/svg' width='420' style='background:white' viewBox='" << page.lo.x
             << ' ' << page.lo.y << ' ' << page.length(0) << ' ' << page.length(1) << "'>\n"
             << "<g fill='none' stroke='black' stroke-width='0.6' stroke-linejoin='round'>\n"
             << shapes_.str() << "</g>\n</svg>\n";
        throwUnless(file.flush().good(), eFileWriteError);
    }

private:
    std::ostringstream shapes_;
    Interval2d page_;
};

void printMassProperties(const Body& body) {
    double area, volume;
    Point3d centroid, moments, products;
    body.massProperties(area, volume, centroid, moments, products);
    std::printf("faces     %d\narea      %.0f mm^2\nvolume    %.0f mm^3\n", body.faceCount(), area, volume);
    std::printf("centroid  %.2f %.2f %.2f\n", centroid.x, centroid.y, centroid.z);
    std::printf("moments   %.4g %.4g %.4g mm^5\n", moments.x, moments.y, moments.z);
}

}  // namespace

int main() try {
    Body elbow = flangedElbow();
    throwUnless(elbow.isValid(2), eBadBodyGeometry);
    printMassProperties(elbow);

    const Transf3d view(Transf3d::eParallel, {3, -4, 2}, Point3d::kNull, Vector3d::kZDir);
    SvgDrawing drawing;
    elbow.hideDisplay(view, &drawing, /*projected=*/true, kPolylines);
    drawing.write("elbow.svg");
    elbow.hideDisplayDxf(view, L"elbow.dxf", /*projected=*/true, kPolylinesAndArcs);
    elbow.saveToSat(L"elbow.sat", /*colors=*/false);
    elbow.save(L"elbow.tvx");
    std::puts("wrote     elbow.svg elbow.dxf elbow.sat elbow.tvx");
} catch (ErrorCode code) {
    std::fprintf(stderr, "failed: %ls\n", errorString(code));
    return 1;
}
