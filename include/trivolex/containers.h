#pragma once

#include <trivolex/export.h>

namespace Trivolex {

/// A growable array of pointers that it does not own. Null slots at the end do not count: the length is the position
/// after the last pointer, and the next append overwrites them. Up to four pointers need no heap.
/// Whatever allocates may throw std::bad_alloc.
class TRIVOLEX_API Darray {
public:
    Darray() = default;
    Darray(int capacity) { resize(capacity); }
    Darray(void* pointer) { add(pointer); }
    Darray(const Darray& other) { add(other); }
    Darray& operator=(const Darray& other);
    ~Darray() { init(); }

    void init() { resize(0); }
    /// Empties the array and gives it this capacity; -1 keeps the present one.
    void init(int capacity);
    /// Sets the capacity, dropping the slots beyond it.
    void resize(int capacity);

    int length() const { return findLength(); }
    int length() { return length_ = findLength(); }

    /// Extends the array to hold the slot. @throws eBadInput for a negative index.
    void*& operator[](int index);
    /// Null when the index is out of range.
    void* operator[](int index) const { return isInRange(index) ? slots()[index] : nullptr; }
    /// The first index at or after `from` that holds the pointer, or -1.
    int find(const void* pointer, int from = 0) const;
    int contains(const void* pointer) const { return find(pointer) >= 0; }

    /// Appends the pointer and returns its index.
    int add(void* pointer);
    /// Inserts before the index, or appends when that is out of range.
    void add(int index, void* pointer);
    /// Appends another array; adding an array to itself does nothing.
    void add(const Darray& other);
    /// Appends what is neither null nor present yet, and returns how many pointers that were.
    int merge(void* pointer);
    int merge(const Darray& other);

    void del(int index);
    /// Removes the first occurrence and returns its index, or -1.
    int del(void* pointer);
    void swap(int i, int j);
    /// Keeps only what the other array holds too.
    void intersectWith(const Darray& other);

    /// To be called when the object's bytes have been moved. It holds no pointer into itself, so they are sound as is.
    void fixAfterMemcopy(void* /*newAddress*/) {}

private:
    static constexpr int kInlineSlots = 4;

    void** slots() { return heap_ ? heap_ : inline_; }
    void* const* slots() const { return heap_ ? heap_ : inline_; }
    bool isInRange(int index) const { return 0 <= index && index < length_; }
    int findLength() const;
    void extendArray(int needed);

    void** heap_ = nullptr;  // present exactly when the capacity exceeds the inline slots
    int capacity_ = 0;
    int length_ = 0;  // every slot from here on is null
    void* inline_[kInlineSlots] = {};
};

}  // namespace Trivolex
