// Reading and writing files. Numbers in text have a decimal point, whatever the locale.
#pragma once

#include <trivolex/callbacks.h>
#include <trivolex/topology.h>

#include <cstdio>
#include <memory>

namespace Trivolex {

/// Carries the native format over a file that the caller has opened in binary mode, and goes on owning.
class TRIVOLEX_API SaveRestoreToFileCallback : public SaveRestoreCallback {
public:
    /// @throws eFilePointerIsNull
    explicit SaveRestoreToFileCallback(std::FILE* file);

    /// @throws eFileWriteError
    void saveBytes(const void* buffer, int size) override;
    /// @throws eFileReadError
    void restoreBytes(void* buffer, int size) override;

private:
    std::FILE* file_;
};

/// Writes SAT text to a file that the caller goes on owning. Each operation throws eFileWriteError if it fails.
class TRIVOLEX_API SaveToSatFileCallback : public SaveToSatCallback {
public:
    /// @throws eFilePointerIsNull
    explicit SaveToSatFileCallback(std::FILE* file);

    void saveRecordIndex(int index) override;
    void saveString(const char* text) override;
    void saveDouble(double value) override;
    void saveInt(int value) override;

private:
    std::FILE* file_;
};

/// Writes hidden-line drawings and triangulations as a DXF file. Lines go to the layers TRIVOLEX_VISIBLE and
/// TRIVOLEX_HIDDEN and lose their z; triangles go to layer 0. Edges of colour 0xFFFFFFFF are not drawn.
///
/// Copies share the file, which the last of them completes and closes. Whatever writes throws eFileWriteError if that
/// fails, and eFilePointerIsNull once the file is closed.
class TRIVOLEX_API OutputToDxfFileCallback : public OutputPolylineCallback, public OutputTriangleCallback {
public:
    /// Adds ".dxf" to a name that lacks it. @throws eFileNameIsNull, and eFilePointerIsNull if it cannot be opened.
    explicit OutputToDxfFileCallback(const wchar_t* path);
    OutputToDxfFileCallback(const OutputToDxfFileCallback&) = default;
    OutputToDxfFileCallback& operator=(const OutputToDxfFileCallback&) = default;

    /// @throws eEdgePointerIsNull
    void outputPolyline(Edge* const* edges, const Point3d* points, const double* bulges, int count, bool closed,
                        bool visible) override;
    /// @throws eEdgePointerIsNull
    void outputArc(Edge* edge, const Point3d& centre, double radius, double startAngle, double endAngle,
                   bool visible) override;
    void outputTriangle(Edge* const* edges, int count) override;
    void outputTriStrip(Edge* const* edges, int count, bool flag) override;

    /// Completes and closes the file now, for all copies. Unlike the destructor it reports a failure.
    void close();

    // One group: a code and its value. The y and z of a point get the code plus 10 and plus 20.
    void g(int code, const char* text) const;
    void g(int code, int value) const;
    void g(int code, double value) const;
    void g(int code, const Point2d& point) const;
    void g(int code, const Point3d& point) const;

private:
    friend class Body;
    class Drawing;

    void beginLineEntity(const char* name, const Edge* edge, bool visible) const;
    void beginFacetEntity(const char* name) const;
    void endOutput() const;

    std::shared_ptr<Drawing> drawing_;
    bool flushEachOutput_ = true;  // needless where close() is sure to follow
};

/// Reads the first POLYLINE of a DXF file's entities, which must be closed and two-dimensional, as a polygon with arcs.
/// The caller releases the points with delete[] and the data with deleteVertexData. A failure leaves all four results
/// null. The file stays open.
/// @throws eFilePointerIsNull, eEntitiesSectionNotFoundInDxfFile, ePolylineEntityNotFoundInDxfFile,
///         ePolylineMustBeClosed, e3dPolylineOrMeshNotAllowed, eBadDxfFile, eApproximationMustBeAtLeastFour
TRIVOLEX_API void dxfPolylineToAugmentedPolygon(std::FILE* file, int approx, Point3d*& points,
                                                PolygonVertexData**& data, int& count, Vector3d& normal);

}  // namespace Trivolex
