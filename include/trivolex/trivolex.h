// Trivolex, a facetted solid modeler. Start with the class Body in topology/body.h.
#pragma once

#include <trivolex/callbacks.h>
#include <trivolex/containers.h>
#include <trivolex/debug.h>
#include <trivolex/display.h>
#include <trivolex/exchange.h>
#include <trivolex/factories.h>
#include <trivolex/geometry.h>
#include <trivolex/module.h>
#include <trivolex/operations.h>
#include <trivolex/settings.h>
#include <trivolex/topology.h>
