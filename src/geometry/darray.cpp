/*
 * Keeps a list of pointers in inline slots while it is small and in a heap block once it outgrows
 * them. The code reaches the current storage through slots(), and growth goes through extendArray
 * to resize. Slots beyond the length are kept null, which is why shrinking operations clear what
 * they vacate: operator[] can then lengthen the array without filling the gap. The pointers are
 * not owned; removing one does not delete its target.
 */
#include <trivolex/containers.h>
#include <trivolex/error_code.h>

#include <algorithm>
#include <limits>
#include <new>

namespace Trivolex {

Darray& Darray::operator=(const Darray& other) {
    if (&other != this) {
        std::fill_n(slots(), length_, nullptr);
        length_ = 0;
        add(other);
    }
    return *this;
}

void Darray::init(int capacity) {
    // Read before resize(0), which resets the capacity.
    const int wanted = capacity == -1 ? capacity_ : capacity;
    resize(0);
    resize(wanted);
}

void Darray::resize(int capacity) {
    capacity = std::max(capacity, 0);
    const int kept = std::min(length_, capacity);
    // Allocated before any member changes, so a failed allocation leaves the array as it was.
    void** const heap = capacity > kInlineSlots ? new void* [capacity] {} : nullptr;
    // Skipped when the content is inline and stays inline, since it is already in place.
    if (heap || heap_) std::copy_n(slots(), kept, heap ? heap : inline_);
    if (!heap) std::fill(inline_ + kept, inline_ + kInlineSlots, nullptr);
    delete[] heap_;
    heap_ = heap;
    capacity_ = capacity == 0 ? 0 : std::max(capacity, kInlineSlots);
    length_ = kept;
}

int Darray::findLength() const {
    // Strips trailing nulls only: a, null, b, null has length 3.
    int length = length_;
    while (length > 0 && !slots()[length - 1]) --length;
    return length;
}

void Darray::extendArray(int needed) {
    if (needed <= capacity_) return;
    // Worked out in double, as 1.5 times a large int could overflow. With capacity 20 and 21
    // needed it asks for 31.
    const double grown = std::max(1.5 * needed, capacity_ + 4.0);
    resize(static_cast<int>(std::min<double>(grown, std::numeric_limits<int>::max())));
}

// Even a read through this overload lengthens the array when the index lies past its end. The
// largest int is refused because index + 1 would overflow.
void*& Darray::operator[](int index) {
    throwUnless(index >= 0, eBadInput);
    if (index == std::numeric_limits<int>::max()) throw std::bad_alloc();
    extendArray(index + 1);
    length_ = std::max(length_, index + 1);
    return slots()[index];
}

int Darray::find(const void* pointer, int from) const {
    for (int index = from; isInRange(index); ++index)
        if (slots()[index] == pointer) return index;
    return -1;
}

int Darray::add(void* pointer) {
    const int index = length();
    (*this)[index] = pointer;
    return index;
}

void Darray::add(int index, void* pointer) {
    const int last = add(pointer);
    // Moves the new last element into position: adding x at 1 to a, b, c gives a, x, b, c. With an
    // index outside the list it stays at the end.
    if (0 <= index && index < last) std::rotate(slots() + index, slots() + last, slots() + last + 1);
}

void Darray::add(const Darray& other) {
    if (&other == this) return;
    const int count = other.length();
    extendArray(length() + count);
    std::copy_n(other.slots(), count, slots() + length_);
    length_ += count;
}

int Darray::merge(void* pointer) {
    // Null and duplicates are not added; the result counts what was.
    if (!pointer || contains(pointer)) return 0;
    add(pointer);
    return 1;
}

int Darray::merge(const Darray& other) {
    int added = 0;
    for (int index = 0; index < other.length_; ++index) added += merge(other[index]);
    return added;
}

void Darray::del(int index) {
    if (!isInRange(index)) return;
    std::copy(slots() + index + 1, slots() + length_, slots() + index);
    slots()[--length_] = nullptr;
}

int Darray::del(void* pointer) {
    const int index = find(pointer);
    // When nothing was found the index is -1, which the other overload ignores.
    del(index);
    return index;
}

// Neither checks nor lengthens, so both indices must already be within the array.
void Darray::swap(int i, int j) { std::swap(slots()[i], slots()[j]); }

void Darray::intersectWith(const Darray& other) {
    void** const end = slots() + length();
    void** const keptEnd = std::remove_if(slots(), end, [&](void* pointer) { return !other.contains(pointer); });
    std::fill(keptEnd, end, nullptr);
    length_ = static_cast<int>(keptEnd - slots());
}

}  // namespace Trivolex
