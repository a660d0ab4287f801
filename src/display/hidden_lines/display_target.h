#pragma once

#include <trivolex/display.h>

namespace Trivolex {

/// An end of a drawn line: a vertex of the model, or else a place at which an edge was cut.
struct LineEnd {
    IntPoint3d image;
    Vertex* vertex = nullptr;
};

/// Where the lines of one display go, and in which form.
struct DisplayTarget {
    OutputPolylineCallback& callback;
    bool projected;
    HiddenLineDrawingImprove improve;
    Transf3d view, inverseView;
    HideIntegerTransform imageTransform;

    Point3d viewPointOf(const LineEnd& end) const {
        return end.vertex ? view.project(end.vertex->point()) : imageTransform.projectedIntToProjectedDouble(end.image);
    }
    Point3d modelPointOf(const LineEnd& end) const {
        return end.vertex ? end.vertex->point() : inverseView.project(viewPointOf(end));
    }
};

}  // namespace Trivolex
