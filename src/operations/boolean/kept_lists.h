// Lists that an operation fills and empties, kept from one operation to the next, so that most
// operations allocate none for them; but for what a large body took, which would otherwise stay taken.
#pragma once

#include <utility>
#include <vector>

namespace Trivolex {

/// Gives a list that has no room yet as much as most operations need. Taken at the first operation on a thread, whether
/// needed or not, it keeps any later operation from ending with more blocks taken than it began with.
template <class T>
void reserveUsualRoom(std::vector<T>& list) {
    constexpr std::size_t kUsualRoom = 16;
    if (list.capacity() == 0) list.reserve(kUsualRoom);
}

/// Gives the list, empty, the room that was kept for it.
template <class T>
void takeKept(std::vector<T>& list, std::vector<T>& kept) {
    list = std::move(kept);
    list.clear();
}

/// Keeps the room of the list for the next operation, unless it is large. The list is then empty.
template <class T>
void keepForNext(std::vector<T>& list, std::vector<T>& kept) {
    constexpr std::size_t kMostKept = 1024;
    list.clear();
    if (list.capacity() <= kMostKept) kept = std::move(list);
}

}  // namespace Trivolex
