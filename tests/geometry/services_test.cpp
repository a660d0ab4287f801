// Settings, the pointer array, debug output and the search structures.
#include <cwchar>
#include <set>

#include "geometry/box_tree.h"
#include "support/checks.h"
#include "support/random.h"
#include "support/system.h"

namespace Trivolex {
namespace {

using testing::ElementsAre;

// The tolerances are global, so they are put back for the tests that follow. The limit is lifted
// first, or it could cut the tolerance that is set next.
struct Settings : testing::Test {
    ~Settings() override {
        setMaxEpsAbs(0);
        setEpsAbs(1e-6);
        setEpsNor(1e-10);
    }
};

TEST_F(Settings, KeepTolerancesPositiveAndBounded) {
    // NaN is tried as well because it compares false with everything, so a plain test for values
    // below zero would let it through.
    for (const auto set : {setEpsAbs, setEpsNor, setMaxEpsAbs})
        for (const double bad : {-1.0, double(NAN)}) EXPECT_THROWS_CODE(eEpsilonMustBePositive, set(bad));
    // Zero is not in the loop, since for setMaxEpsAbs it is a valid argument that lifts the limit.
    EXPECT_THROWS_CODE(eEpsilonMustBePositive, setEpsAbs(0));

    // An empty box and a reach of 1000 leave the tolerance at 1e-6. A coordinate of -1e6 counts by
    // its size and raises it to 1e-4, whose square is 1e-8.
    adjustEpsAbsByObject(Interval3d::kNull);
    adjustEpsAbsByObject(Interval3d(Point3d(1000, 0, 0)));
    EXPECT_EQ(gEpsAbs, 1e-6);
    adjustEpsAbsByObject(Interval3d(Point3d(0, -1e6, 0)));
    EXPECT_DOUBLE_EQ(gEpsAbsSqrd, 1e-8);

    // The limit cuts the present 1e-4 to 1e-5 at once, and also the 1e-3 that is set while it
    // holds. Lifting it does not bring the 1e-3 back.
    setMaxEpsAbs(1e-5);
    EXPECT_EQ(gEpsAbs, 1e-5);
    setEpsAbs(1e-3);
    setMaxEpsAbs(0);
    EXPECT_EQ(gEpsAbsSqrd, sqr(1e-5));
    setEpsNor(0.5);
    EXPECT_EQ(gEpsNorSqrd, 0.25);
}

// A code without a name, above or below the named ones, yields its number as text.
TEST(ErrorCodes, HaveNames) {
    EXPECT_STREQ(errorString(ErrorCode(0)), L"eOk");
    EXPECT_STREQ(errorString(ErrorCode(160)), L"eEndProfileMustHaveOnlySingleLoop");
    EXPECT_STREQ(errorString(ErrorCode(161)), L"161");
    EXPECT_STREQ(errorString(ErrorCode(-1997)), L"-1997");
}

std::vector<void*> contentsOf(const Darray& array) {
    std::vector<void*> contents;
    for (int i = 0; i < array.length(); ++i) contents.push_back(array[i]);
    return contents;
}

// Does the same random step to the array and to a vector, then compares them. The nulls at the
// vector's end are dropped after each step, as the array does not count them in its length.
TEST(Darray, BehavesAsAVectorThatDropsTrailingNulls) {
    forEachSeed(30, [](Random& random) {
        char cells[12];
        Darray array;
        std::vector<void*> model;
        for (int step = 0; step < 200; ++step) {
            void* const pointer = random.integer(0, 5) ? cells + random.integer(0, 11) : nullptr;
            // The index strays past both ends on purpose: an insertion there appends, and a
            // deletion there does nothing.
            const int index = random.integer(-1, 9), size = static_cast<int>(model.size());
            const bool inRange = 0 <= index && index < size;
            switch (random.integer(0, 5)) {
                case 0:
                    array.add(index, pointer);
                    model.insert(model.begin() + (inRange ? index : size), pointer);
                    break;
                case 1:
                    array.del(index);
                    if (inRange) model.erase(model.begin() + index);
                    break;
                case 2:
                    // Writing past the end lengthens the array, and the slots in between become
                    // null.
                    array[index + 1] = pointer;
                    model.resize(std::max(size, index + 2));
                    model[index + 1] = pointer;
                    break;
                case 3:
                    // Only shrinking shows, since slots gained by a larger size would be trailing
                    // nulls.
                    array.resize(index + 1);
                    model.resize(std::min(size, index + 1));
                    break;
                case 4:
                    if (array.merge(pointer)) model.push_back(pointer);
                    // When merge declines a pointer, it must be null or already held.
                    EXPECT_TRUE(!pointer || std::ranges::count(model, pointer) > 0);
                    break;
                default: array = Darray(array);
            }
            while (!model.empty() && !model.back()) model.pop_back();
            ASSERT_EQ(contentsOf(array), model);
        }
    });
}

// Merging {c, a} into {a, b} adds only c, hence 1. Adding an array to itself changes nothing,
// whereas adding another one appends duplicates too. The intersection keeps the order of the first
// array, {a, c}, which the swap turns round.
TEST(Darray, WorksAsASet) {
    int a, b, c;
    Darray first(&a), second(&c);
    first.add(&b);
    second.add(&a);
    EXPECT_EQ(first.merge(second), 1);
    first.add(first);
    EXPECT_THAT(contentsOf(first), ElementsAre(&a, &b, &c));
    first.intersectWith(second);
    first.swap(0, 1);
    first.add(second);
    EXPECT_THAT(contentsOf(first), ElementsAre(&c, &a, &c, &a));
    // The search starts at index 1, so it passes over the c at 0 and finds the one at 2.
    EXPECT_EQ(first.find(&c, 1), 2);
    EXPECT_EQ(first.find(&c, -1), -1);
    EXPECT_EQ(first.del(&a), 1);
    EXPECT_EQ(first.del(&b), -1);
    // Reading a const array out of range gives null, but the access that could be written through
    // throws.
    EXPECT_EQ(std::as_const(first)[-1], nullptr);
    EXPECT_THROWS_CODE(eBadInput, first[-1]);
}

TEST(DebugOutput, GoesToTheLastFileOpened) {
    const TemporaryFile first, second(u8"zweite-Größe-\U0001F4D0.txt");
    dbgPrint(L"dropped");
    dbgOpen(first.name());
    dbgPrint(L"%d%% of %s\n", 5, "all");
    dbgOpen(second.name());
    // One call puts out at most 1007 characters, so the digit at the end of the 2000 columns is
    // lost.
    dbgPrint(L"%2000d", 1);
    dbgClose();
    EXPECT_EQ(dbgFile(), nullptr);
    EXPECT_EQ(first.readText(), "5% of all\n");
    EXPECT_EQ(second.readText(), std::string(1007, ' '));
}

TEST(DebugOutput, AppearsWhicheverKindOfCharacterTheFileTook) {
    for (const int orientation : {-1, 1}) {
        const TemporaryFile file;
        dbgOpen(file.name());
        // A stream keeps the orientation it is first given, -1 for bytes and 1 for wide
        // characters, so the output has to suit either.
        std::fwide(dbgFile(), orientation);
        dbgPrint(L"%s %d,", "seen", orientation);
        dbgClose();
        EXPECT_EQ(file.readText(), "seen " + std::to_string(orientation) + ",");
    }
}

TEST(DebugOutput, NamesAFileWithAStrayHalfOfASurrogatePairAsUtf8Would) {
    if constexpr (sizeof(wchar_t) == 2) GTEST_SKIP() << "the system takes wide names as they are";
    const TemporaryFile file(u8"half-\uFFFD");
    std::wstring name = file.name();
    // A lone surrogate has no UTF-8 form. It must be replaced by U+FFFD, which leads to the file
    // created above.
    name.back() = wchar_t(0xD800);
    dbgOpen(name.c_str());
    dbgPrint(L"x");
    dbgClose();
    EXPECT_EQ(file.readText(), "x");
}

// An open polygon ends with an empty answer, a closed one with "_close". Neither 1e-17 nor the
// fraction of 123456789.125 may be lost to rounding.
TEST(DebugOutput, ScriptsPolygons) {
    const Point3d points[] = {{1, 0.5, -2}, {1e-17, 123456789.125, 0}};
    const TemporaryFile open, closed;
    dbgPrintPolygonAsLisp(points, 1, false, open.name());
    dbgPrintPolygonAsLisp(points, 2, true, closed.name());
    EXPECT_EQ(open.readText(),
              "\n(command \"_line\"\n"
              "\"                     1,                   0.5,                    -2\"\n"
              " \"\")\n\n");
    EXPECT_EQ(closed.readText(),
              "\n(command \"_line\"\n"
              "\"                     1,                   0.5,                    -2\"\n"
              "\"                 1e-17,         123456789.125,                     0\"\n"
              "\"_close\")\n\n");
}

TEST(DebugOutput, ReportsAssertionsAndCarriesOn) {
    testing::internal::CaptureStderr();
    assertFunction(1, L"a.cpp", 11, L"fine");
    assertFunction(0, L"a.cpp", 12, L"x > 0");
    assertFunction(0, L"b.cpp", 13, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nAssertion \"x > 0\" failed in file a.cpp, line 12\n\nAssertion failed in file b.cpp, line 13\n");
}

TEST(Clock, CountsSeconds) {
    startClock();
    // Spins instead of sleeping, since std::clock counts processor time, which a sleeping program
    // hardly uses.
    for (const std::clock_t start = std::clock(); std::clock() - start < CLOCKS_PER_SEC / 50;) {
    }
    EXPECT_GE(getClock(), 0.02);
    EXPECT_LT(getClock(), 10);
}

TEST(BoxTree, FindsWhatAScanFinds) {
    forEachSeed(20, [](Random& random) {
        std::vector<Interval3d> boxes(random.integer(0, 300));
        for (Interval3d& box : boxes) {
            // Drawn in a statement of its own, like the corner below, because the order in which
            // arguments are evaluated is unspecified and a seed must give the same boxes
            // everywhere.
            const double size = random.between(0, 2);
            box = Interval3d(random.point(0, 10), size);
        }
        const Point3d corner = random.point(0, 10);
        const Interval3d region(random.point(0, 10), corner);

        // Multisets, so that a box reported twice counts as a difference while the order of the
        // reports does not matter.
        std::multiset<int> found, expected;
        BoxTree<Interval3d>(boxes, std::identity()).forEachOverlapping(region, [&](int position) {
            found.insert(position);
        });
        for (int position = 0; position < std::ssize(boxes); ++position)
            if (boxes[position] & region) expected.insert(position);
        EXPECT_EQ(found, expected);
    });
}

}  // namespace
}  // namespace Trivolex
