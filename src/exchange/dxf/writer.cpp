/*
 * Writes line drawings, triangles and triangle strips as entities of a DXF file, while a display
 * algorithm calls the output methods. Each entity is put together from groups, and all groups go
 * through the overloads of g to one Drawing, which the copies of a writer share. The constructor
 * opens the ENTITIES section, so entities can follow at once; closing writes the end of the
 * section and of the file. After that, output through any copy throws.
 */
#include "exchange/checked_file.h"
#include "exchange/dxf/groups.h"
#include "exchange/number_text.h"
#include "model/traversal.h"

#include <trivolex/exchange.h>

#include <cwchar>

namespace Trivolex {

using namespace dxf;

namespace {

// Edges of this colour are left out of line drawings, and a 3DFACE marks them as invisible sides.
constexpr Color kColorNotDrawn = 0xFFFFFFFF;
// With 17 significant digits every double can be read back unchanged.
constexpr int kRoundTripDigits = 17;

File createDxfFile(const wchar_t* path) {
    throwUnless(path, eFileNameIsNull);
    // The size of the literal counts its terminator, so there is room for the longest result: "a"
    // needs 1 + 5 characters as "a.dxf".
    std::vector<wchar_t> completed(std::wcslen(path) + std::size(L".dxf"));
    appendDxfExtension(path, completed.data());
    File file = openFile(completed.data(), "w");
    throwUnless(file != nullptr, eFilePointerIsNull);
    return file;
}

/// The start of a group: its code, right-aligned in three columns, on a line of its own.
NumberText codeLine(int code) {
    // A minus sign takes up a column, so -9 to -1 are indented like two-digit codes. Thus 0 gets
    // two blanks, 62 one and 210 none.
    const char* indent = 0 <= code && code <= 9 ? "  " : -9 <= code && code <= 99 ? " " : "";
    return NumberText().add(indent).add(code).add("\n");
}

/// Bit i is set when side i of the 3DFACE is not drawn. A triangle's last side counts as the third and the fourth.
int invisibleSides(Edge* const* corners, int count) {
    int flags = 0;
    for (int side = 0; side < 4; ++side) {
        const int start = std::min(side, count - 1);
        const Edge* edge = corners[start];
        // A side is an edge of the face only if the loop leads from its corner straight to the
        // next; otherwise it is a diagonal. If just the last side of a triangle is one, sides 2
        // and 3 are both marked, which gives 4 + 8 = 12.
        if (edge->next() != corners[(start + 1) % count] || edge->isBridge() || edge->color() == kColorNotDrawn)
            flags |= 1 << side;
    }
    return flags;
}

// Whether the side between two corners of a strip is an edge of the face that one of them belongs to.
bool leavesTowards(const Edge* corner, const Edge* other) {
    // Vertices are compared, not edges, because the two corners may belong to different faces of
    // the strip.
    return endOf(corner) == other->vertex() && !corner->isBridge();
}
bool arrivesFrom(const Edge* corner, const Edge* other) {
    return corner->prev()->vertex() == other->vertex() && !corner->prev()->isBridge();
}

/// The corners of triangle k of a strip, counted from 1, and negative where the side that starts there is not drawn.
/// After the first triangle only the newest corner is sure to belong to the triangle's own face.
std::array<int, 3> stripTriangle(Edge* const* strip, int k, bool inOrder) {
    // Neighbouring triangles of a strip run in opposite directions, so every other one swaps its
    // first two corners to keep the same orientation. Triangle 1 out of order takes positions 2,
    // 1, 3 and so the numbers 3, 2, 4.
    const int first = inOrder ? k : k + 1, second = inOrder ? k + 1 : k, third = k + 2;
    const Edge *a = strip[first], *b = strip[second], *c = strip[third];
    // Side AB is shared with the previous triangle, whose newest corner is strip[k + 1]. That
    // corner is b in order and a otherwise, and its face has the side running from b to a. So the
    // question is whether b's edge leaves towards a, or whether a's previous edge arrives from b.
    const bool drawsAB = k == 0 ? leavesTowards(a, b) : inOrder ? leavesTowards(b, a) : arrivesFrom(a, b);
    const bool drawsBC = k == 0 ? leavesTowards(b, c) : arrivesFrom(c, b);
    // Counting from 1 lets the first corner carry a sign too, which 0 could not.
    const auto number = [](int corner, bool drawn) { return drawn ? corner + 1 : -(corner + 1); };
    return {number(first, drawsAB), number(second, drawsBC), number(third, leavesTowards(c, a))};
}

}  // namespace

/// The file that the copies of a writer share.
class OutputToDxfFileCallback::Drawing {
public:
    explicit Drawing(const wchar_t* path) : file_(createDxfFile(path)) {}
    // Completes a file that was never closed, for instance when an exception ends the output. A
    // failure goes unreported here, as a destructor must not throw; close reports it.
    ~Drawing() {
        if (file_) std::fputs(kEnding, file_.get());
    }

    void requireOpen() const { throwUnless(file_ != nullptr, eFilePointerIsNull); }
    void write(std::string_view text) {
        requireOpen();
        writeChecked(file_.get(), text);
    }
    void flush() { flushChecked(file_.get()); }
    void close() {
        requireOpen();
        // Taken out first, so that if a write fails the destructor does not add a second ending,
        // and the local variable still closes the file.
        File file = std::move(file_);
        writeChecked(file.get(), kEnding);
        closeChecked(std::move(file));
    }

private:
    static constexpr char kEnding[] = "  0\nENDSEC\n  0\nEOF\n";

    File file_;
};

OutputToDxfFileCallback::OutputToDxfFileCallback(const wchar_t* path) : drawing_(std::make_shared<Drawing>(path)) {
    g(kComment, "This file was produced by Trivolex facetted solid modeler");
    g(kStart, "SECTION");
    g(kName, "ENTITIES");
}

// Closes the file for all copies of the writer. A second call throws.
void OutputToDxfFileCallback::close() { drawing_->close(); }

// ---- Groups

void OutputToDxfFileCallback::g(int code, const char* text) const {
    drawing_->write(codeLine(code));
    // A null text becomes an empty line, since a group must keep its two lines.
    drawing_->write(text ? text : "");
    drawing_->write("\n");
}

void OutputToDxfFileCallback::g(int code, int value) const { drawing_->write(codeLine(code).add(value).add("\n")); }

void OutputToDxfFileCallback::g(int code, double value) const {
    drawing_->write(codeLine(code).add(value, kRoundTripDigits).add("\n"));
}

void OutputToDxfFileCallback::g(int code, const Point2d& point) const {
    g(code, point.x);
    g(code + kNextAxis, point.y);
}

// A point with code 11 is written under 11, 21 and 31.
void OutputToDxfFileCallback::g(int code, const Point3d& point) const {
    g(code, point.toPoint2d());
    g(code + 2 * kNextAxis, point.z);
}

void OutputToDxfFileCallback::endOutput() const {
    // When the flag is off, a write error may not show until the buffer fills or the file is
    // closed.
    if (flushEachOutput_) drawing_->flush();
}

// ---- Hidden lines

void OutputToDxfFileCallback::beginLineEntity(const char* name, const Edge* edge, bool visible) const {
    // Also starts the VERTEX and SEQEND parts of a polyline, so they all carry the same layer and
    // colour.
    g(kStart, name);
    g(kLayer, visible ? "TRIVOLEX_VISIBLE" : "TRIVOLEX_HIDDEN");
    g(kColor, static_cast<int>(edge->color()));
}

// Colour comes from the first edge alone, while points and bulges must each hold count entries.
void OutputToDxfFileCallback::outputPolyline(Edge* const* edges, const Point3d* points, const double* bulges, int count,
                                             bool closed, bool visible) {
    drawing_->requireOpen();
    throwUnless(edges && edges[0], eEdgePointerIsNull);
    const Edge* edge = edges[0];
    if (edge->color() == kColorNotDrawn) return;

    // A LINE cannot hold a bulge, so two points joined by an arc still need a POLYLINE.
    if (count == 2 && bulges[0] == 0 && bulges[1] == 0) {
        beginLineEntity("LINE", edge, visible);
        g(kPoint, points[0].toPoint2d());
        g(kPoint + 1, points[1].toPoint2d());
    } else {
        beginLineEntity("POLYLINE", edge, visible);
        g(kVerticesFollow, 1);
        g(kPoint, Point3d::kNull);
        if (closed) g(kFlags, kPolylineClosed);
        for (int i = 0; i < count; ++i) {
            beginLineEntity("VERTEX", edge, visible);
            g(kPoint, points[i].toPoint2d());
            if (bulges[i] != 0) g(kBulge, bulges[i]);
        }
        beginLineEntity("SEQEND", edge, visible);
    }
    endOutput();
}

void OutputToDxfFileCallback::outputArc(Edge* edge, const Point3d& centre, double radius, double startAngle,
                                        double endAngle, bool visible) {
    drawing_->requireOpen();
    throwUnless(edge, eEdgePointerIsNull);
    if (edge->color() == kColorNotDrawn) return;

    // Equal angles stand for the full circle, not for an empty arc. Other angles come in radians
    // and are written in degrees.
    const bool isCircle = startAngle == endAngle;
    beginLineEntity(isCircle ? "CIRCLE" : "ARC", edge, visible);
    g(kPoint, centre.toPoint2d());
    g(kRadius, radius);
    if (!isCircle) {
        g(kStartAngle, startAngle / kDeg2Rad);
        g(kEndAngle, endAngle / kDeg2Rad);
    }
    endOutput();
}

// ---- Triangles

void OutputToDxfFileCallback::beginFacetEntity(const char* name) const {
    g(kStart, name);
    g(kLayer, "0");
}

void OutputToDxfFileCallback::outputTriangle(Edge* const* edges, int count) {
    drawing_->requireOpen();
    throwUnless(edges && edges[0], eEdgePointerIsNull);
    beginFacetEntity("3DFACE");
    g(kColor, static_cast<int>(edges[0]->face()->color()));
    // A 3DFACE has four corners, so a triangle repeats its last one: codes 12 and 13 get the same
    // point.
    for (int corner = 0; corner < 4; ++corner) g(kPoint + corner, edges[std::min(corner, count - 1)]->point());
    g(kFlags, invisibleSides(edges, count));
    endOutput();
}

// Writes a polyface mesh: first all points, then one record per triangle that refers to them by
// number. The flag tells whether the first triangle runs in strip order, and it flips with each
// triangle. A strip of 5 corners gives 3 triangles.
void OutputToDxfFileCallback::outputTriStrip(Edge* const* edges, int count, bool flag) {
    drawing_->requireOpen();
    throwUnless(edges || count <= 0, eEdgePointerIsNull);
    beginFacetEntity("POLYLINE");
    g(kVerticesFollow, 1);
    g(kFlags, kPolylineIsPolyface);
    g(kPolyfaceVertexCount, count);
    g(kPolyfaceFaceCount, count - 2);
    for (int i = 0; i < count; ++i) {
        beginFacetEntity("VERTEX");
        g(kPoint, edges[i]->point());
        g(kFlags, kVertexOfPolyface | kVertexOfMesh);
    }
    for (int k = 0; k + 2 < count; ++k, flag = !flag) {
        beginFacetEntity("VERTEX");
        g(kPoint, Point3d::kNull);
        // Without the mesh bit the record stands for a face, so its point is only a placeholder;
        // its corners follow under 71, 72 and 73.
        g(kFlags, kVertexOfPolyface);
        int code = kPolyfaceFirstCorner;
        for (const int corner : stripTriangle(edges, k, flag)) g(code++, corner);
    }
    beginFacetEntity("SEQEND");
    endOutput();
}

// ---- Whole bodies

void Body::hideDisplayDxf(const Transf3d& view, const wchar_t* path, bool projected, HiddenLineDrawingImprove improve) {
    OutputToDxfFileCallback writer(path);
    writer.flushEachOutput_ = false;
    hideDisplay(view, &writer, projected, improve);
    // Closing explicitly turns a failure of the last writes into an exception.
    writer.close();
}

void Body::triangulateDxf(const wchar_t* path, TriangulationType type, bool caching) const {
    OutputToDxfFileCallback writer(path);
    writer.flushEachOutput_ = false;
    triangulate(&writer, type, caching);
    writer.close();
}

}  // namespace Trivolex
