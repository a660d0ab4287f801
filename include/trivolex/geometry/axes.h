#pragma once

namespace Trivolex::detail {

// The coordinates of a point or vector type by axis number.
template <class T>
inline constexpr decltype(&T::x) kAxes2d[] = {&T::x, &T::y};
template <class T>
inline constexpr decltype(&T::x) kAxes3d[] = {&T::x, &T::y, &T::z};

}  // namespace Trivolex::detail
