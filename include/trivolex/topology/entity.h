#pragma once

#include <trivolex/settings.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace Trivolex {

class Body;
class Curve;
class Edge;
class Face;
class SaveRestoreCallback;
class Surface;
class Vertex;

/// A word in which an algorithm parks a pointer or a number. Any operation may overwrite it, even a const one.
class WorkSlot {
public:
    void set(const void* pointer) { word_ = reinterpret_cast<std::intptr_t>(pointer); }
    void setNumber(int number) { word_ = number; }
    void clear() { word_ = 0; }

    template <class T>
    T* as() const {
        return reinterpret_cast<T*>(word_);
    }
    int number() const { return static_cast<int>(word_); }
    std::intptr_t word() const { return word_; }

private:
    std::intptr_t word_ = 0;
};

/// The root of the topology classes. Each of them names the flags that have a lasting meaning; all other bits are
/// work marks, which an operation resets before it uses them and may leave behind.
class TRIVOLEX_API Entity {
public:
    virtual ~Entity() = default;

    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* memory) { ::operator delete(memory); }

    Flags flags() const { return flags_; }
    /// Whether any bit of the mask is set.
    bool isFlagOn(Flags mask) const { return (flags_ & mask) != 0; }
    bool isFlagOff(Flags mask) const { return (flags_ & mask) == 0; }
    void setFlags(Flags flags) { flags_ = flags; }
    void setFlagOn(Flags mask) { flags_ |= mask; }
    void setFlagOff(Flags mask) { flags_ &= ~mask; }
    void setFlag(Flags mask, bool on) { on ? setFlagOn(mask) : setFlagOff(mask); }
    void flipFlag(Flags mask) { flags_ ^= mask; }

protected:
    mutable Flags flags_ = 0;
};

}  // namespace Trivolex
