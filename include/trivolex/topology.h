// The boundary representation: bodies and what they are made of.
#pragma once

#include <trivolex/topology/body.h>
#include <trivolex/topology/curve.h>
#include <trivolex/topology/edge.h>
#include <trivolex/topology/face.h>
#include <trivolex/topology/functions.h>
#include <trivolex/topology/surface.h>
#include <trivolex/topology/vertex.h>
