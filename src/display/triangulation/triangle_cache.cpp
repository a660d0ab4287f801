#include "display/triangulation/triangle_cache.h"
#include "geometry/out_of_memory.h"

#include "display/triangulation/strip.h"
#include "model/traversal.h"

#include <optional>

namespace Trivolex {
namespace {

bool asksForStrips(TriangulationType type) { return type == kTriangleStrips || type == kTriangleStripsPerSurface; }
bool isCachedAsStrips(TriangulationType type) { return type == kTriangles || asksForStrips(type); }

}  // namespace

/// Fills a cache. One triangle that does not fit the open strip may wait, since the next one often closes the gap.
class TriangleCache::AddTriangleCallback : public OutputTriangleCallback {
public:
    explicit AddTriangleCallback(TriangleCache& cache) : cache_(cache) {}

    void outputTriangle(Edge* const* edges, int count) override {
        if (isCachedAsStrips(cache_.type_))
            addTriangle({edges[0], edges[1], edges[2]});
        else
            cache_.polygons_.add({edges, edges + count});
    }
    void outputTriStrip(Edge* const*, int, bool) override {}

    /// Leaves no strip open and no triangle waiting.
    void finish() {
        while (!strip_.isEmpty()) flush();
    }

private:
    void addTriangle(const Triangle& triangle) {
        while (!strip_.add(triangle)) {
            if (!pending_) {
                pending_ = triangle;
                return;
            }
            flush();
        }
        if (pending_ && strip_.add(*pending_)) pending_.reset();
    }

    /// Stores the open strip, and starts the next with the waiting triangle.
    void flush() {
        cache_.strips_.add(strip_.entries(), strip_.startsEven());
        for (int i = 0; i < strip_.triangleCount(); ++i) cache_.polygons_.add(strip_.triangle(i));
        strip_.clear();
        if (pending_) strip_.add(*pending_);
        pending_.reset();
    }

    TriangleCache& cache_;
    Strip strip_;
    std::optional<Triangle> pending_;
};

/// A strip shares its vertices' normals, so it ends with the surface, or with the face if that has none.
void TriangleCache::build(const Body& body) {
    AddTriangleCallback collector(*this);
    const Surface* lastSurface = nullptr;
    for (const Face* face : facesOf(body)) {
        if (!face->surface() || face->surface() != lastSurface) collector.finish();
        lastSurface = face->surface();
        face->triangulate(&collector, type_);
    }
    collector.finish();
}

bool TriangleCache::isCompatible(TriangulationType wanted) const {
    switch (wanted) {
        case kTriangles:
        case kTriangleStrips: return isCachedAsStrips(type_);
        case kTrianglesAndQuads:
        case kTriangleStripsPerSurface: return type_ == wanted;
    }
    return false;
}

void TriangleCache::replay(OutputTriangleCallback& callback, TriangulationType type) const {
    if (asksForStrips(type))
        strips_.forEach([&](Edge* const* edges, int count, bool even) { callback.outputTriStrip(edges, count, even); });
    else
        polygons_.forEach([&](Edge* const* edges, int count, bool) { callback.outputTriangle(edges, count); });
}

void Body::triangulate(OutputTriangleCallback* callback, TriangulationType type, bool caching) const try {
    int number = 0;
    for (const Vertex* vertex : verticesOf(*this)) vertex->index.setNumber(number++);

    if (!caching) {
        throwUnless(!asksForStrips(type), eTriStripsMayBeGeneratedOnlyWhenCachingTriangles);
        for (const Face* face : facesOf(*this)) face->triangulate(callback, type);
        return;
    }
    if (!triangleCache() || !triangleCache()->isCompatible(type)) {
        contents_.triangleCache.reset();
        contents_.triangleCache = std::make_shared<TriangleCache>(*this, type);
    }
    // The callback may make the body let go of the cache.
    const std::shared_ptr<const TriangleCache> cache = contents_.triangleCache;
    throwUnless(callback, eCallbackObjectPointerIsNull);
    throwUnless(cache->isCompatible(type), eBadInput);
    cache->replay(*callback, type);
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex
