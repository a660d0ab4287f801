#pragma once

#include <trivolex/topology.h>

#include <vector>

namespace Trivolex {

inline constexpr int kMorphingMapInserted = 1;     ///< the run from this entry starts with a smooth lateral edge
inline constexpr int kMorphingMapApproxEdges = 2;  ///< the edges of the first loop in this entry's run are smooth

/// Pairs the vertices of two profiles, counted from their loop heads. In the run from one entry to the next, and from
/// the last to the first, either one loop advances or both do equally. The empty map is the identity.
class TRIVOLEX_API MorphingMap {
public:
    struct Entry {
        int i1 = 0, i2 = 0, flags = 0;
    };

    int length() const { return static_cast<int>(entries_.size()); }
    bool isNull() const { return entries_.empty(); }
    /// Whether entry k pairs k with k throughout.
    bool isIdentity() const;
    /// A position out of range gives zeros.
    void get(int position, int& i1, int& i2, int& flags) const;
    const std::vector<Entry>& entries() const { return entries_; }

    void init() { entries_.clear(); }
    /// @throws eNegativeIndexInMorphingMap
    void add(int i1, int i2, int flags = 0) { addAt(length(), i1, i2, flags); }
    /// Appends when the position is out of range. @throws eNegativeIndexInMorphingMap
    void addAt(int position, int i1, int i2, int flags = 0);
    void del(int position);
    void setToExplicitIdentityMap(int count);
    /// Walks round both loops from their closest pair of points, always on to the closest next pair.
    void createFromTwoPointLoops(const std::vector<Point2d>& loop1, const std::vector<Point2d>& loop2);

    /// Where both loops advance unequally, inserts entries that spend the surplus at the two ends of the run. Removes
    /// entries that equal their successor, and so empties a map of one entry. The counts are those of the loops.
    void normalize(int count1, int count2);
    /// Looks each index up in its table, if that has it.
    void remapIndices(const std::vector<int>& table1, const std::vector<int>& table2);

    /// To the standard output.
    void print() const;

    static const MorphingMap kNull;

private:
    std::vector<Entry> entries_;
};

/// @throws eFaceMustHaveAtLeastThreeEdges, eProfileFacesMustHaveTheSameNumberOfEdges, eBadMorphingMap
TRIVOLEX_API void checkMorphingMap(const MorphingMap& map, int count1, int count2);

/// For each index of a first loop of `count` edges, the Edge of the body's first face that the map pairs with it.
/// @throws eBadInput if the map is empty and the counts differ, eBadMorphingMap
TRIVOLEX_API void makeIndexToEdgeMap(int count, const Body& body, const MorphingMap& map, Darray& edges);

/// Makes a profile with one vertex for each step of a normalised map, on the points of `start`, and the maps that lead
/// to it, along it and on to `end`. @throws what checkMorphingMap throws
TRIVOLEX_API void splitMorphingMap(const Body& start, const Body& end, const MorphingMap& map, Body& mid,
                                   MorphingMap& midMap, MorphingMap& startToMid, MorphingMap& midToEnd);

}  // namespace Trivolex
