#pragma once

#include <map>

#include "construction/expansion.h"
#include "geometry/skew_order.h"

namespace Trivolex {

/// Finds arcs by where they come from and by their centre.
template <class Source>
class ArcIndex {
public:
    void add(Source source, Arc* arc) { arcs_[source].emplace(skewKey(arc->centre()), arc); }

    /// An accepted arc of the source, or null. Only those whose centre may be this one are offered.
    Arc* find(Source source, const Point3d& centre, auto accept) const {
        const auto known = arcs_.find(source);
        if (known == arcs_.end()) return nullptr;
        const double key = skewKey(centre);
        const auto end = known->second.upper_bound(key + gEpsAbs);
        for (auto entry = known->second.lower_bound(key - gEpsAbs); entry != end; ++entry)
            if (accept(*entry->second)) return entry->second;
        return nullptr;
    }

private:
    std::map<Source, std::multimap<double, Arc*>> arcs_;
};

}  // namespace Trivolex
