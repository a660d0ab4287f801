// Matchers and printers that all tests share.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <trivolex/trivolex.h>

#include <ostream>
#include <string>

namespace Trivolex {

void PrintTo(ErrorCode code, std::ostream* out);
void PrintTo(const Point3d& point, std::ostream* out);
void PrintTo(const Vector3d& vector, std::ostream* out);
void PrintTo(const Body& body, std::ostream* out);

/// The code that the action throws, or eOk.
ErrorCode codeThrownBy(auto action) {
    try {
        action();
    } catch (ErrorCode code) {
        return code;
    }
    return eOk;
}

#define EXPECT_THROWS_CODE(code, ...) EXPECT_EQ(codeThrownBy([&] { __VA_ARGS__; }), code)

/// For points and vectors.
MATCHER_P3(IsAt, x, y, z, "") { return std::abs(arg.x - x) + std::abs(arg.y - y) + std::abs(arg.z - z) < 1e-9; }
MATCHER_P(IsAt, expected, "") { return arg.distRect(expected) < 1e-9; }

/// What is wrong with the links, the caches or the ownership of a body that should be closed; empty if nothing.
/// It shares no code with Body::isValid.
std::string structuralFault(const Body& body);

/// Fills the body's triangle cache, so that a test can see whether an edit drops it.
void cacheTriangles(const Body& body);

/// The volume from the loops' corners alone.
double enclosedVolume(const Body& body);

/// Whether the body has no structural fault and encloses this volume, to nine digits.
bool isClosedWithVolume(const Body& body, double volume, testing::MatchResultListener& why);

MATCHER_P(IsClosedWithVolume, volume, "") { return isClosedWithVolume(arg, volume, *result_listener); }

/// Also passes Body::isValid at this level.
MATCHER_P2(IsValidSolidOfVolume, volume, level, "") {
    return isClosedWithVolume(arg, volume, *result_listener) && arg.isValid(level);
}
inline auto IsValidSolidOfVolume(double volume) { return IsValidSolidOfVolume(volume, 2); }

}  // namespace Trivolex
