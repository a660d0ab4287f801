// How the cost of one Boolean grows with the body it cuts: round holes of 32 facets drilled one at a time into a plate
// with room for 12 x 12, 16 x 16 or 24 x 24 of them, and the same holes cut at once. A run in turn reports the time per
// hole over the first and over the last quarter of the holes, each the least of its repetitions. On a busy machine,
// pin it to one core.
#include <benchmark/benchmark.h>
#include <trivolex/trivolex.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace Trivolex {
namespace {

constexpr int kFacets = 32;

Body plateFor(int perSide) {
    const double side = 3.0 * perSide + 1;
    return Body::box(Point3d::kNull, Vector3d(side, side, 1));
}

/// A pin through the plate at each hole, in rows.
std::vector<Body> pinsFor(int perSide) {
    std::vector<Body> pins;
    for (int i = 0; i < perSide * perSide; ++i) {
        const Point3d base(2.0 + 3 * (i % perSide), 2.0 + 3 * (i / perSide), -1);
        pins.push_back(Body::cylinder(Line3d(base, Vector3d(0, 0, 3)), 1, kFacets));
    }
    return pins;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void holesInTurn(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0)), holes = perSide * perSide, quarter = holes / 4;
    double firstQuarter = kMaxReal, lastQuarter = kMaxReal;
    for ([[maybe_unused]] auto iteration : state) {
        Body plate = plateFor(perSide);
        std::vector<Body> pins = pinsFor(perSide);
        double total = 0, first = 0, last = 0;
        for (int i = 0; i < holes; ++i) {
            const Clock::time_point start = Clock::now();
            plate -= pins[i];
            const double took = secondsSince(start);
            total += took;
            first += i < quarter ? took : 0;
            last += i >= holes - quarter ? took : 0;
        }
        state.SetIterationTime(total);
        firstQuarter = std::min(firstQuarter, first / quarter);
        lastQuarter = std::min(lastQuarter, last / quarter);
        if (plate.faceCount() != 6 + holes * kFacets) return state.SkipWithError("a hole is missing");
    }
    state.counters["ms per hole, first quarter"] = 1e3 * firstQuarter;
    state.counters["ms per hole, last quarter"] = 1e3 * lastQuarter;
    state.counters["last / first"] = lastQuarter / firstQuarter;
}

void holesAtOnce(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0)), holes = perSide * perSide;
    double least = kMaxReal;
    for ([[maybe_unused]] auto iteration : state) {
        Body plate = plateFor(perSide), pins;
        for (Body& pin : pinsFor(perSide)) pins = pin.combine(pins);
        const Clock::time_point start = Clock::now();
        plate -= pins;
        const double took = secondsSince(start);
        state.SetIterationTime(took);
        least = std::min(least, took);
        if (plate.faceCount() != 6 + holes * kFacets) return state.SkipWithError("a hole is missing");
    }
    state.counters["ms per hole"] = 1e3 * least / holes;
}

}  // namespace
}  // namespace Trivolex

int main(int argc, char** argv) {
    using namespace Trivolex;
    for (const int perSide : {12, 16, 24})
        benchmark::RegisterBenchmark("holesInTurn", holesInTurn)
            ->Arg(perSide)
            ->Iterations(perSide < 24 ? 3 : 1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("holesAtOnce", holesAtOnce)
        ->Arg(16)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
