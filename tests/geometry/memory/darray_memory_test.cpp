// A program of its own, since it replaces the global allocation functions.
#include <limits>

#include "support/checks.h"
#include "support/failing_allocator.h"

namespace Trivolex {
namespace {

TEST(DarrayOutOfMemory, ThrowsAndKeepsWhatItHeld) {
#ifdef _WIN32
    GTEST_SKIP() << "a DLL does not use the program's allocation functions";
#endif
    int cells[12];
    // With four or eight pointers held, one more does not fit, so each call has to ask for memory.
    const struct {
        const char* name;
        int count;  // of pointers added one by one, which fill the array
        void (*grow)(Darray&, int*);
    } cases[] = {
        {"add", 4, [](Darray& a, int* p) { a.add(p); }},
        {"insert", 4, [](Darray& a, int* p) { a.add(0, p); }},
        {"merge", 4, [](Darray& a, int* p) { a.merge(p); }},
        {"slot past the end", 4, [](Darray& a, int* p) { a[40] = p; }},
        {"resize", 4, [](Darray& a, int*) { a.resize(5); }},
        {"add an array", 4, [](Darray& a, int* p) { a.add(Darray(p)); }},
        {"grow a heap block", 8, [](Darray& a, int* p) { a.add(p); }},
        {"copy", 8, [](Darray& a, int*) { a = Darray(a); }},
    };
    for (const auto& [name, count, grow] : cases) {
        SCOPED_TRACE(name);
        // Taken before the array exists and compared after it is gone, so that a block lost by the
        // failed call shows.
        const int blocksBefore = gBlocksInUse;
        {
            Darray array;
            for (int i = 0; i < count; ++i) array.add(cells + i);
            // Makes the next allocation fail. The limit is lifted again before the checks, which
            // may allocate themselves.
            gAllocationsLeft = 0;
            bool threw = false;
            try {
                // This cell is not among those added, so merge cannot find it and has to grow the
                // array.
                grow(array, cells + 11);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            gAllocationsLeft = -1;
            EXPECT_TRUE(threw);
            ASSERT_EQ(array.length(), count);
            for (int i = 0; i < count; ++i) EXPECT_EQ(array[i], cells + i);
            // After the failure the array must still be able to grow, here from 4 to 5 or from 8
            // to 9.
            array.add(cells + 11);
            EXPECT_EQ(array.length(), count + 1);
        }
        EXPECT_EQ(gBlocksInUse, blocksBefore);
    }
}

TEST(DarrayOutOfMemory, ReportsASizeBeyondAnyIndex) {
    Darray array;
    // This slot would need a length one above the largest int.
    EXPECT_THROW(array[std::numeric_limits<int>::max()] = nullptr, std::bad_alloc);
    EXPECT_EQ(array.length(), 0);
}

}  // namespace
}  // namespace Trivolex
