// Aids for debugging and timing.
#pragma once

#include <trivolex/export.h>

#include <cstdio>

namespace Trivolex {

class Edge;
class Face;
class Point3d;
class Vertex;

/// Opens the process-wide debug file in place of the previous one. While none is open, debug output is dropped.
TRIVOLEX_API void dbgOpen(const wchar_t* path);
TRIVOLEX_API void dbgClose();
TRIVOLEX_API std::FILE* dbgFile();
/// Writes at most 1007 characters to the debug file. The conversions are those of the narrow printf.
TRIVOLEX_API void dbgPrint(const wchar_t* format, ...);
TRIVOLEX_API void dbgPrintFace(const Face* face);

// These write a script that draws the outline when the host's command line reads it.
TRIVOLEX_API void dbgPrintPolygonAsLisp(const Point3d* points, int count, bool closed, const wchar_t* path);
TRIVOLEX_API void dbgPrintFaceAsLisp(const Face* face, const wchar_t* path);

// These write to the standard output.
TRIVOLEX_API void printEdge(const Edge* edge);
TRIVOLEX_API void printFace(const Face* face);
TRIVOLEX_API void printVertex(const Vertex* vertex);

TRIVOLEX_API void startClock();
/// Seconds of processor time since startClock.
TRIVOLEX_API double getClock();

/// Reports a zero condition on the standard error stream, and carries on. The expression may be null.
TRIVOLEX_API void assertFunction(int condition, const wchar_t* file, int line, const wchar_t* expression);

}  // namespace Trivolex
