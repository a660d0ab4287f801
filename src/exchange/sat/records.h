// The records of a SAT file, one line each. They own nothing; a constructor that is given an owner links the record in.
#pragma once

#include <trivolex/callbacks.h>
#include <trivolex/topology.h>

#include <deque>
#include <tuple>
#include <vector>

namespace Trivolex::sat {

class SaveToSatCallback1;

class Record {
public:
    Record() = default;
    // Records point at one another by address, so a copy would hold links that its neighbours do
    // not return. Deleting the copy operations also rules out moves, so a record has to be built
    // in the place where it stays.
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    virtual ~Record() = default;
    virtual void save(SaveToSatCallback1* out) const = 0;

    /// The line's position among the records; -1 for none.
    static int indexOf(const Record* record) { return record ? record->index_ : -1; }
    void setIndex(int index) { index_ = index; }

private:
    // Sets a record that has not been numbered yet apart from a null pointer: indexOf gives -999
    // for the first and -1 for the second.
    static constexpr int kNotNumbered = -999;

    int index_ = kNotNumbered;
};

/// The records that one owns, linked through their `next`.
template <class Member>
struct Chain {
    Member* first = nullptr;
    Member* last = nullptr;

    // The conditional picks the slot to fill: `first` when the chain is empty, otherwise the
    // `next` of the last member; `last` then moves on. Appending A and then B leaves first = A,
    // A.next = B and last = B. A member fits into one chain only, having a single `next`, and that
    // must still be null when it arrives.
    void append(Member* member) { last = (last ? last->next : first) = member; }
};

struct CoedgeRecord;
struct EdgeRecord;
struct FaceRecord;
struct LoopRecord;
struct LumpRecord;
struct ShellRecord;
struct VertedgeSysAttribRecord;

// ---- Geometry

struct PointRecord : Record {
    // Copies the position, so the vertex is not needed again when the record is saved.
    explicit PointRecord(const Vertex* vertex) : point(vertex->point()) {}
    void save(SaveToSatCallback1* out) const override;

    Point3d point;
};

struct StraightCurveRecord : Record {
    explicit StraightCurveRecord(const Edge* edge) : root(edge->point()), direction(edge->unitVector()) {}
    void save(SaveToSatCallback1* out) const override;

    Point3d root;
    Vector3d direction;
};

struct PlaneSurfaceRecord : Record {
    explicit PlaneSurfaceRecord(const Face* face);
    void save(SaveToSatCallback1* out) const override;

    Point3d root;
    Vector3d normal, uDirection;
};

// ---- Topology

struct BodyRecord : Record {
    void save(SaveToSatCallback1* out) const override;

    Chain<LumpRecord> lumps;
};

struct LumpRecord : Record {
    // The owner is dereferenced at once, so it must exist and not be null. The same holds for
    // shells, faces and loops below, which means the tree is built from the body downwards, and
    // siblings keep the order in which they were constructed.
    explicit LumpRecord(BodyRecord* owner) : body(owner) { body->lumps.append(this); }
    void save(SaveToSatCallback1* out) const override;

    LumpRecord* next = nullptr;
    Chain<ShellRecord> shells;
    BodyRecord* body;
};

struct ShellRecord : Record {
    explicit ShellRecord(LumpRecord* owner) : lump(owner) { lump->shells.append(this); }
    void save(SaveToSatCallback1* out) const override;

    ShellRecord* next = nullptr;
    Chain<FaceRecord> faces;
    LumpRecord* lump;
};

struct FaceRecord : Record {
    FaceRecord(ShellRecord* owner, const PlaneSurfaceRecord* plane) : shell(owner), surface(plane) {
        shell->faces.append(this);
    }
    void save(SaveToSatCallback1* out) const override;

    // Null until a ColorVeskoAttribRecord is constructed for this face, which sets it.
    const Record* attribute = nullptr;
    FaceRecord* next = nullptr;
    Chain<LoopRecord> loops;
    ShellRecord* shell;
    const PlaneSurfaceRecord* surface;
};

struct LoopRecord : Record {
    explicit LoopRecord(FaceRecord* owner) : face(owner) { face->loops.append(this); }
    void save(SaveToSatCallback1* out) const override;

    LoopRecord* next = nullptr;
    // Unlike the chains above, a loop keeps one entry into its coedges, which are linked through
    // their own `next` and `previous`.
    CoedgeRecord* firstCoedge = nullptr;
    FaceRecord* face;
};

/// A half-edge.
struct CoedgeRecord : Record {
    explicit CoedgeRecord(LoopRecord* owner);
    void save(SaveToSatCallback1* out) const override;

    // A new coedge is a ring of one, so following `next` or `previous` meets no null even before
    // it is linked to others.
    CoedgeRecord* next = this;
    CoedgeRecord* previous = this;
    const CoedgeRecord* partner = nullptr;
    const EdgeRecord* edge = nullptr;
    bool forward = true;  ///< runs as its edge does
    LoopRecord* loop;
};

struct VertexRecord : Record {
    explicit VertexRecord(const PointRecord* position) : point(position) {}
    void save(SaveToSatCallback1* out) const override;

    VertedgeSysAttribRecord* attribute = nullptr;
    // Null at first, and null again once a VertedgeSysAttribRecord has taken the edge over into
    // its list.
    const EdgeRecord* edge = nullptr;
    const PointRecord* point;
};

struct EdgeRecord : Record {
    // Sets the back pointer of `user` alone. Another coedge on the same edge must have its `edge`
    // set separately, and so must the two vertices, which are only read here.
    EdgeRecord(const VertexRecord* from, const VertexRecord* to, CoedgeRecord* user, const StraightCurveRecord* line)
        : start(from), end(to), coedge(user), curve(line) {
        user->edge = this;
    }
    void save(SaveToSatCallback1* out) const override;

    const Record* attribute = nullptr;
    const VertexRecord *start, *end;
    const CoedgeRecord* coedge;
    const StraightCurveRecord* curve;
};

// ---- Attributes

/// Where separate fans of edges meet at a vertex, this lists one edge of each in place of the vertex's own.
struct VertedgeSysAttribRecord : Record {
    // The member initialisers run before the body, so the vertex's edge is safely in the list
    // before the pointer is cleared. Construct it after the vertex has its edge, and once per
    // vertex: a second one would begin its list with null and displace the first.
    explicit VertedgeSysAttribRecord(VertexRecord* vertex) : owner(vertex), edges{vertex->edge} {
        vertex->edge = nullptr;
        vertex->attribute = this;
    }
    void save(SaveToSatCallback1* out) const override;

    const VertexRecord* owner;
    std::vector<const EdgeRecord*> edges;
};

struct ColorVeskoAttribRecord : Record {
    // Accepts a record whose `attribute` can point to a plain Record, which faces and edges have.
    // A vertex does not compile here, as its attribute is a VertedgeSysAttribRecord.
    ColorVeskoAttribRecord(auto* faceOrEdge, const auto* entity) : owner(faceOrEdge), color(entity->color()) {
        faceOrEdge->attribute = this;
    }
    void save(SaveToSatCallback1* out) const override;

    const Record* owner;
    Color color;
};

/// Owns the records of one file. They stay where they are as more are added.
class RecordSet {
public:
    template <class Kind>
    Kind* addRecord(auto*... arguments) {
        // The list is chosen by type, so each kind must appear exactly once in `kinds_`. A deque
        // builds the record in place and does not relocate earlier ones when it grows at the end,
        // which keeps the returned pointer and the links between records valid.
        return &std::get<std::deque<Kind>>(kinds_).emplace_back(arguments...);
    }
    /// Numbers the records, and writes them behind the header.
    void write(SaveToSatCallback* callback);

private:
    template <class... Kinds>
    using ListPerKind = std::tuple<std::deque<Kinds>...>;

    void forEachRecord(auto visit);
    int sortAndNumberRecords();

    /// In the order of the file.
    ListPerKind<BodyRecord, LumpRecord, ShellRecord, FaceRecord, LoopRecord, EdgeRecord, CoedgeRecord, VertexRecord,
                PlaneSurfaceRecord, StraightCurveRecord, PointRecord, VertedgeSysAttribRecord, ColorVeskoAttribRecord>
        kinds_;
};

}  // namespace Trivolex::sat
