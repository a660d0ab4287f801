// The geometric value types.
#pragma once

#include <trivolex/geometry/circle.h>
#include <trivolex/geometry/int_points.h>
#include <trivolex/geometry/intervals.h>
#include <trivolex/geometry/line.h>
#include <trivolex/geometry/plane.h>
#include <trivolex/geometry/points.h>
#include <trivolex/geometry/transform.h>
#include <trivolex/geometry/vectors.h>
