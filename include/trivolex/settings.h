// Constants and process-wide settings. Nothing here is guarded by a lock.
#pragma once

#include <trivolex/error_code.h>

#include <cstdint>

namespace Trivolex {

class Interval3d;

using Color = std::uint32_t;
using Flags = std::uint32_t;

/// The argument of the flag setters; any value but kOn means off.
enum OnOff : std::int32_t { kOff = 0, kOn = 1 };

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kDeg2Rad = 0.017453292519943295;
inline constexpr double kEpsZero = 1e-12;  ///< a vector this short cannot be normalised
inline constexpr double kMaxReal = 1e30;   ///< stands for infinity
inline constexpr double kMinReal = -1e30;

/// Whether a number can stand for a coordinate, length, angle or factor: NaN, the infinities and magnitudes of kMaxReal
/// and more cannot. Every check of numbers from outside applies this one rule.
constexpr bool isValidReal(double x) { return -kMaxReal < x && x < kMaxReal; }

// Change the tolerances through the setters, which keep the squares in step.
TRIVOLEX_API extern double gEpsAbs;  ///< for lengths and coordinates; initially 1e-6
TRIVOLEX_API extern double gEpsNor;  ///< for unit directions, sines and cosines; initially 1e-10
TRIVOLEX_API extern double gEpsAbsSqrd;
TRIVOLEX_API extern double gEpsNorSqrd;
TRIVOLEX_API extern Color gDefaultColor;  ///< of every new face and edge; initially 1

/// Sets gEpsAbs, or the bound of setMaxEpsAbs if that is smaller. @throws eEpsilonMustBePositive
TRIVOLEX_API void setEpsAbs(double epsilon);
/// @throws eEpsilonMustBePositive
TRIVOLEX_API void setEpsNor(double epsilon);
/// Caps gEpsAbs from now on; 0 removes the cap. @throws eEpsilonMustBePositive
TRIVOLEX_API void setMaxEpsAbs(double bound);
/// Raises gEpsAbs to gEpsNor times the box's largest coordinate. Never lowers it.
TRIVOLEX_API void adjustEpsAbsByObject(const Interval3d& box);

inline double epsAbs() { return gEpsAbs; }
inline double epsAbsSqrd() { return gEpsAbsSqrd; }
inline double epsNor() { return gEpsNor; }
inline double epsNorSqrd() { return gEpsNorSqrd; }
inline Color defaultColor() { return gDefaultColor; }

constexpr Flags bit(int n) { return Flags{1} << (n & 31); }
constexpr bool hasAllBits(Flags mask, Flags flags) { return (mask & flags) == mask; }
constexpr double sqr(double x) { return x * x; }

}  // namespace Trivolex
