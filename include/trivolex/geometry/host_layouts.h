// The host's geometry classes, whose memory layout our value types share so that references convert both ways.
// A client that includes the host's own declarations defines TRIVOLEX_HAVE_HOST_GEOMETRY.
#pragma once

#include <trivolex/export.h>

#ifdef TRIVOLEX_HAVE_HOST_GEOMETRY
class HmGePoint2d;
class HmGeVector2d;
class HmGePoint3d;
class HmGeVector3d;
class HmGeMatrix3d;
#else
// clang-format off
class TRIVOLEX_MAY_ALIAS HmGePoint2d  { public: double x, y; };
class TRIVOLEX_MAY_ALIAS HmGeVector2d { public: double x, y; };
class TRIVOLEX_MAY_ALIAS HmGePoint3d  { public: double x, y, z; };
class TRIVOLEX_MAY_ALIAS HmGeVector3d { public: double x, y, z; };
class TRIVOLEX_MAY_ALIAS HmGeMatrix3d { public: double entry[4][4]; };
// clang-format on
#endif

/// Gives a value type its conversions from and to its counterpart in the host. Only the constructor copies.
#define TRIVOLEX_SHARES_LAYOUT(Ours, Hosts)                                         \
    Ours(const Hosts& other) : Ours(cast(other)) {}                                 \
    operator Hosts&() { return reinterpret_cast<Hosts&>(*this); }                   \
    operator const Hosts&() const { return reinterpret_cast<const Hosts&>(*this); } \
    static Ours& cast(Hosts& other) { return reinterpret_cast<Ours&>(other); }      \
    static const Ours& cast(const Hosts& other) { return reinterpret_cast<const Ours&>(other); }
