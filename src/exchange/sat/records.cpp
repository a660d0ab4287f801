/*
 * Turns SAT records into lines of text and sends them to the caller's callback. RecordSet keeps
 * the records kind by kind; its write method numbers them, sends the header, and then has each
 * record save its line through SaveToSatCallback1. References between records are pointers until
 * then and go out as record numbers, so the numbering must be complete before the first line.
 */
#include "exchange/sat/records.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace Trivolex::sat {

/// The caller's channel, which also takes references to records and whole lines.
class SaveToSatCallback1 final : public SaveToSatCallback {
public:
    explicit SaveToSatCallback1(SaveToSatCallback* callback) : callback_(callback) {}

    void saveRecordIndex(int index) override { callback_->saveRecordIndex(index); }
    void saveString(const char* text) override { callback_->saveString(text); }
    void saveDouble(double value) override { callback_->saveDouble(value); }
    void saveInt(int value) override { callback_->saveInt(value); }
    void saveRecord(const Record* record) { saveRecordIndex(Record::indexOf(record)); }

    /// Sends each value to the operation for its type.
    void saveAll(const auto&... values) { (saveValue(values), ...); }
    void saveLine(const auto&... values) { saveAll(values..., " #\n"); }

private:
    void saveValue(const char* text) { saveString(text); }
    void saveValue(double value) { saveDouble(value); }
    void saveValue(int value) { saveInt(value); }
    void saveValue(const Record* record) { saveRecord(record); }
    void saveValue(const Vector3d& v) { saveAll(v.x, v.y, v.z); }
    void saveValue(const Point3d& p) { saveAll(p.x, p.y, p.z); }
    void saveValue(const std::vector<const EdgeRecord*>& edges) {
        // The count comes first: three edges go out as 3 and then three references.
        saveInt(static_cast<int>(edges.size()));
        for (const EdgeRecord* edge : edges) saveRecord(edge);
    }

    SaveToSatCallback* callback_;
};

namespace {

/// Stands where the format has room for what a facetted body lacks: further attributes, wires, subshells, a transform.
constexpr const Record* kNone = nullptr;

}  // namespace

// The root is the first point of the loop projected onto the plane, so it lies in the plane even
// if the point is slightly off. A face without a loop projects Point3d::kNull instead.
PlaneSurfaceRecord::PlaneSurfaceRecord(const Face* face)
    : root(face->plane().project(face->edgeLoop() ? face->edgeLoop()->point() : Point3d::kNull)),
      normal(face->plane().normal),
      uDirection(normal.perpend()) {}

CoedgeRecord::CoedgeRecord(LoopRecord* owner) : loop(owner) {
    if (!loop->firstCoedge) loop->firstCoedge = this;
    // Inserts the coedge before the first one, which is the end of the ring. With A and B in
    // place, C gets next A and previous B, and then B's next and A's previous become C.
    next = loop->firstCoedge;
    previous = next->previous;
    previous->next = next->previous = this;
}

// ---- The lines

void BodyRecord::save(SaveToSatCallback1* out) const { out->saveLine("body", kNone, lumps.first, kNone, kNone); }

void LumpRecord::save(SaveToSatCallback1* out) const { out->saveLine("lump", kNone, next, shells.first, body); }

void ShellRecord::save(SaveToSatCallback1* out) const {
    out->saveLine("shell", kNone, next, kNone, faces.first, kNone, lump);
}

void FaceRecord::save(SaveToSatCallback1* out) const {
    // Fixed words carry their own leading space, as saveString passes text on unchanged. Fields
    // are told apart by position, so kNone has to fill the unused ones.
    out->saveLine("face", attribute, next, loops.first, shell, kNone, surface, " forward single");
}

void LoopRecord::save(SaveToSatCallback1* out) const { out->saveLine("loop", kNone, next, firstCoedge, face); }

void EdgeRecord::save(SaveToSatCallback1* out) const {
    out->saveLine("edge", attribute, start, end, coedge, curve, " forward");
}

void CoedgeRecord::save(SaveToSatCallback1* out) const {
    out->saveLine("coedge", kNone, next, previous, partner, edge, forward ? " forward" : " reversed", loop, kNone);
}

void VertexRecord::save(SaveToSatCallback1* out) const { out->saveLine("vertex", attribute, edge, point); }

void PlaneSurfaceRecord::save(SaveToSatCallback1* out) const {
    out->saveLine("plane-surface", kNone, root, normal, uDirection, " forward_v I I I I");
}

void StraightCurveRecord::save(SaveToSatCallback1* out) const {
    out->saveLine("straight-curve", kNone, root, direction, " I I");
}

void PointRecord::save(SaveToSatCallback1* out) const { out->saveLine("point", kNone, point); }

void VertedgeSysAttribRecord::save(SaveToSatCallback1* out) const {
    out->saveLine("vertedge-sys-attrib", kNone, kNone, kNone, owner, edges);
}

void ColorVeskoAttribRecord::save(SaveToSatCallback1* out) const {
    // The cast selects the int overload of saveValue.
    out->saveLine("color-vesko-attrib", kNone, kNone, kNone, owner, static_cast<int>(color));
}

// ---- The file

void RecordSet::forEachRecord(auto visit) {
    // The order of kinds_ sets the order of the lines. Numbering and writing both go through here,
    // so the index of a record is its place among them.
    std::apply([&](auto&... lists) { (std::for_each(lists.begin(), lists.end(), visit), ...); }, kinds_);
}

/// They are sorted already, being kept kind by kind. Returns their number.
int RecordSet::sortAndNumberRecords() {
    int count = 0;
    forEachRecord([&](Record& record) { record.setIndex(count++); });
    return count;
}

void RecordSet::write(SaveToSatCallback* callback) {
    constexpr double kMillimetresPerUnit = 1;
    const std::time_t now = std::time(nullptr);
    SaveToSatCallback1 out(callback);
    // The numbering runs while the arguments are evaluated, ahead of every save, since a record
    // can refer to one that comes after it.
    out.saveAll("400", sortAndNumberRecords(), " 1 0\n");
    // std::ctime ends its text with a newline, which closes this header line. The temporary string
    // lives until saveAll returns.
    out.saveAll("17 Quorvane Trivolex 13 Nox 7.0.2 NT 24 ", std::string(std::ctime(&now)).c_str());
    out.saveAll(kMillimetresPerUnit, gEpsAbs, gEpsNor, "\n");
    forEachRecord([&](const Record& record) { record.save(&out); });
}

}  // namespace Trivolex::sat
