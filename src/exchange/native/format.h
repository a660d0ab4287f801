// The native format, in which all numbers are little-endian:
//
//     signature, version, Counts, the body's flags
//     vertices    the point; each smooth normal behind a byte 1; a byte 0
//     half-edges  loop by loop, from the head
//     faces, surfaces, curves
//
// Entities refer to each other by their positions in the body's lists. Partners are not stored.
#pragma once

#include <trivolex/callbacks.h>
#include <trivolex/topology.h>

#include <array>
#include <bit>
#include <cstring>

#include "model/flag_bits.h"

namespace Trivolex::native {

/// The signature comes in two halves because the oldest files have a single number in its place.
using HalfSignature = std::array<char, 4>;
inline constexpr HalfSignature kSignatureStart{'T', 'r', 'i', 'v'}, kSignatureEnd{'o', 'l', 'e', 'x'};
inline constexpr auto kUnsignedFileStart = std::bit_cast<HalfSignature>(std::int32_t{1000});

inline constexpr std::int32_t kUnsignedFileVersion = 999;
inline constexpr std::int32_t kVersionWithNormalsAndAttributes = 1000;
inline constexpr std::int32_t kCurrentVersion = 1000;

struct Counts {
    std::int32_t vertices, edges, faces, surfaces, curves;
};

inline constexpr std::int32_t kNoIndex = -1;

// Until all tables are read, a restored entity holds the index of another in place of the pointer to it.
template <class T>
T* heldAsPointer(std::int32_t index) {
    return reinterpret_cast<T*>(static_cast<std::intptr_t>(index));
}
inline std::int32_t heldIndex(const void* pointer) {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(pointer));
}

static_assert(std::endian::native == std::endian::little, "fields are stored as they lie in memory");

/// Writes the fields back to back, in one block.
template <class... Fields>
void saveFields(SaveRestoreCallback* callback, const Fields&... fields) {
    throwUnless(callback, eCallbackObjectPointerIsNull);
    char block[(sizeof(Fields) + ...)];
    char* at = block;
    ((std::memcpy(at, &fields, sizeof fields), at += sizeof fields), ...);
    callback->saveBytes(block, sizeof block);
}

/// Changes no field unless all of them could be read.
template <class... Fields>
void restoreFields(SaveRestoreCallback* callback, Fields&&... fields) {
    throwUnless(callback, eCallbackObjectPointerIsNull);
    char block[(sizeof(Fields) + ...)]{};
    callback->restoreBytes(block, sizeof block);
    const char* at = block;
    ((std::memcpy(&fields, at, sizeof fields), at += sizeof fields), ...);
}

template <class Field>
Field restoreField(SaveRestoreCallback* callback) {
    Field field;
    restoreFields(callback, field);
    return field;
}

}  // namespace Trivolex::native
