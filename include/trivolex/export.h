#pragma once

/// Marks what the shared library exports; everything else is hidden.
#if !defined(_WIN32)
#define TRIVOLEX_API __attribute__((visibility("default")))
#elif defined(TRIVOLEX_BUILDING_LIBRARY)
#define TRIVOLEX_API __declspec(dllexport)
#else
#define TRIVOLEX_API __declspec(dllimport)
#endif

/// Marks a type through which the bytes of another type may be read and written.
#if defined(__GNUC__)
#define TRIVOLEX_MAY_ALIAS __attribute__((may_alias))
#else
#define TRIVOLEX_MAY_ALIAS
#endif
