// How the time of each operation grows from about 8,000 faces to sixteen times as many, on three shapes that strain
// different things. Near-linear work takes at most about 30 times as long on the larger body. On a busy machine, run it
// with --benchmark_repetitions=5 and compare the minima.
#include <benchmark/benchmark.h>
#include <trivolex/trivolex.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/traversal.h"

namespace Trivolex {
namespace {

// ---- Shapes. A scale of 4 gives sixteen times the faces of a scale of 1.

/// One smooth shell.
Body ball(int scale) { return Body::sphere(Point3d::kNull, 10, 128 * scale); }

/// Many small shells.
Body town(int scale) {
    // Boxes 2 wide stand 3 apart, so a gap of 1 keeps them disjoint. Scale 1 gives 37 x 37 = 1,369
    // boxes with 8,214 faces, scale 4 gives 148 x 148 = 21,904 boxes with 131,424. Each starts at
    // z = -1 and is 2, 3 or 4 high.
    Body all;
    for (int row = 0; row < 37 * scale; ++row)
        for (int column = 0; column < 37 * scale; ++column)
            all = Body::box(Point3d(3 * row, 3 * column, -1), Vector3d(2, 2, 2 + (row + column) % 3)).combine(all);
    return all;
}

/// Two huge faces. At the larger scale they exceed the capacity of `isValid(2)`.
Body coin(int scale) {
    // Only the number of sides grows, hence the squared scale: 8,192 sides at scale 1 and 131,072
    // at scale 4, plus the two ends.
    return Body::cylinder(Line3d(Point3d(0, 0, -1), Vector3d(0, 0, 2)), 1000, 8192 * scale * scale);
}

// ---- Callbacks that cost next to nothing

struct Sink : OutputTriangleCallback, OutputPolylineCallback {
    void outputTriangle(Edge* const*, int) override {}
    void outputTriStrip(Edge* const*, int, bool) override {}
    void outputPolyline(Edge* const*, const Point3d*, const double*, int, bool, bool) override {}
    void outputArc(Edge*, const Point3d&, double, double, double, bool) override {}
};

// Saving appends and restoring consumes from the front, so one object serves both directions: the
// preparation of "restore" fills it, and the timed part reads the same bytes back in order.
struct Memory : SaveRestoreCallback {
    void saveBytes(const void* buffer, int size) override { bytes.append(static_cast<const char*>(buffer), size); }
    void restoreBytes(void* buffer, int size) override {
        std::memcpy(buffer, bytes.data() + read, size);
        read += size;
    }
    std::string bytes;
    std::size_t read = 0;
};

// ---- Operations

struct Fixture {
    std::function<Body()> make;
    // Results are kept here rather than in a local of the operation, so that they are destroyed
    // with the fixture, after the clock has been read.
    Body body, result;
    Sink sink;
    Memory memory;
    bool succeeded = true;
};

struct Operation {
    const char* name;
    void (*timed)(Fixture&);
    // Runs before the clock starts. Captureless lambdas convert to these plain pointers, so
    // whatever an operation needs has to travel through the Fixture.
    void (*prepare)(Fixture&) = [](Fixture&) {};
};

const std::filesystem::path kScratchFile = std::filesystem::temp_directory_path() / "trivolex-bench.dxf";

void takeApart(Fixture& f) {
    Body loose;
    for (const Face* face : facesOf(f.body)) {
        const std::vector<Point3d> corners = cornersOf(face);
        // The face is made from its corner points alone and handed to the loose body, which owns
        // it. It brings no link to its old neighbours, so stitchFaces has to find them.
        new Face(corners.data(), static_cast<int>(corners.size()), kLoopForward, false, &loose);
    }
    // Assigned only after the loop, which walks the faces of f.body until then.
    f.body = loose;
}

// The plane lies 0.3 from the origin, inside the span from -1 to 1 that all three shapes cover, so
// it cuts through each of them.
void slice(Fixture& f) {
    std::vector<Point3d> points;
    std::vector<int> loops;
    f.succeeded = f.body.slice(Plane(Vector3d::kZDir, -0.3), points, loops);
}

const Operation kOperations[] = {
    {"construction", [](Fixture& f) { f.result = f.make(); }},
    {"copy", [](Fixture& f) { f.result = f.body.copy(); }},
    {"transform", [](Fixture& f) { f.body.rotate(Line3d::kXAxis, 1); }},
    {"isValid1", [](Fixture& f) { f.succeeded = f.body.isValid(1); }},
    {"isValid2", [](Fixture& f) { f.succeeded = f.body.isValid(2); }},
    {"triangulate", [](Fixture& f) { f.body.triangulate(&f.sink, kTriangles, false); }},
    {"hideDisplay", [](Fixture& f) { f.body.hideDisplay(Transf3d::kDimetricView, &f.sink, true, kPolylines); }},
    {"slice", slice},
    {"stitchFaces", [](Fixture& f) { f.body.stitchFaces(true, true, true); }, takeApart},
    {"mergeCoplanarEntities", [](Fixture& f) { f.body.mergeCoplanarEntities(false, true); },
     [](Fixture& f) { f.body.triangulateAllFaces(); }},
    {"save", [](Fixture& f) { f.body.save(&f.memory); }},
    {"restore", [](Fixture& f) { f.result = Body::restore(&f.memory); }, [](Fixture& f) { f.body.save(&f.memory); }},
    {"saveToSat", [](Fixture& f) { f.body.saveToSat(kScratchFile.wstring().c_str(), true); }},
    {"triangulateDxf", [](Fixture& f) { f.body.triangulateDxf(kScratchFile.wstring().c_str(), kTriangles, false); }},
};

void measure(benchmark::State& state, const Operation& operation, Body (*shape)(int)) {
    for ([[maybe_unused]] auto iteration : state) {
        // Each iteration needs a fresh fixture, since operations such as rotate and stitchFaces
        // change the body they work on.
        Fixture fixture;
        fixture.make = [&] { return shape(static_cast<int>(state.range(0))); };
        fixture.body = fixture.make();
        operation.prepare(fixture);
        const auto start = std::chrono::steady_clock::now();
        operation.timed(fixture);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // SkipWithError does not leave a ranged loop by itself; without the return the remaining
        // iterations would still run.
        if (!fixture.succeeded) return state.SkipWithError("the operation failed");
    }
}

}  // namespace
}  // namespace Trivolex

int main(int argc, char** argv) {
    using namespace Trivolex;
    for (const Operation& operation : kOperations)
        for (const auto& [name, shape] : {std::pair{"/ball", &ball}, {"/town", &town}, {"/coin", &coin}})
            benchmark::RegisterBenchmark((std::string(operation.name) + name).c_str(), measure, operation, shape)
                ->Arg(1)
                ->Arg(4)
                ->Iterations(5)
                ->UseManualTime()
                ->ComputeStatistics("min", [](const std::vector<double>& times) { return std::ranges::min(times); })
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // If the chosen benchmarks wrote no file, this does nothing and does not throw.
    std::filesystem::remove(kScratchFile);
}
