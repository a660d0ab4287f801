// Hidden-line removal. An edge changes its visibility only where it passes behind a silhouette, so each edge is cut at
// those places and each piece is judged by its middle.
#include "display/hidden_lines/improver.h"
#include "display/hidden_lines/occluders.h"
#include "display/hidden_lines/silhouettes.h"
#include "geometry/out_of_memory.h"
#include "geometry/valid_numbers.h"
#include "model/flag_bits.h"

namespace Trivolex {
namespace {

/// Whether a partner's face is turned the other way than the edge's own.
bool liesOnFold(const Edge* edge) {
    const bool facing = facesViewer(edge->face());
    return firstOf(partnersOf(edge), [&](const Edge* partner) { return facesViewer(partner->face()) != facing; });
}

/// Whether the edge is to be drawn and stands for its ring. A smooth region shows only where it folds away.
bool claimForDrawing(Edge* edge, const Body& body) {
    if (edge->isFlagOff(kEdgeRingUnvisited)) return false;
    if (edge->isBridge() && body.isFlagOff(kBodyShowBridgeEdges)) return false;
    for (Edge* member : ringOf(edge)) member->setFlagOff(kEdgeRingUnvisited);
    return !edge->isApprox() || body.isFlagOn(kBodyShowApproxEdges) || liesOnFold(edge);
}

class HideAlgorithm {
public:
    HideAlgorithm(const Body& first, const DisplayTarget& target)
        : first_(first), target_(target), improver_(first, target) {}

    /// Draws the chain. Call it once: what it collects is not cleared.
    void run() {
        const bool hidesAnything = collectEdges();
        hidesAnything ? drawCandidatesInPieces() : drawCandidatesWhole();
        for (Edge* edge : backEdges_) drawWhole(edge, false);
        improver_.flush();
    }

private:
    /// An edge that may be visible.
    struct Candidate {
        Edge* edge;
        int leftmost;
        bool isSilhouette;
        bool showsHidden;
    };

    static void prepare(const Body& body) {
        for (Face* face : facesOf(body)) {
            evaluateFacing(face);
            for (Edge* edge : loopOf(face)) {
                edge->setFlagOff(kEdgeDisplayed);
                edge->setFlag(kEdgeRingUnvisited, !isFree(edge));
            }
        }
    }

    /// Whether any body of the chain hides something, which a wireframe does not.
    bool collectEdges() {
        bool hidesAnything = false;
        for (const Body* body : chainFrom(first_)) {
            prepare(*body);
            const bool isWireframe = body->isFlagOn(kBodyHiddenLineMode2);
            isWireframe ? collectWireframe(*body) : collectSolid(*body);
            hidesAnything |= !isWireframe;
        }
        return hidesAnything;
    }

    void collectWireframe(const Body& body) {
        for (Edge* edge : edgesOf(body))
            if (claimForDrawing(edge, body)) addCandidate(edge, false, body);
    }

    void collectSolid(const Body& body) {
        for (const Face* face : facesOf(body)) {
            if (facesViewer(face))
                collectFrontFace(face, body);
            else if (body.isFlagOn(kBodyHiddenLineMode1))
                collectBackFace(face, body);
        }
    }

    void collectFrontFace(const Face* face, const Body& body) {
        frontFaces_.push_back(face);
        for (Edge* edge : loopOf(face)) {
            // The rim of an open sheet is not drawn, but what the sheet hides ends there.
            if (isFree(edge)) silhouettes_.push_back(edge);
            if (!claimForDrawing(edge, body)) continue;
            const bool isSilhouette = liesOnFold(edge);
            if (isSilhouette) silhouettes_.push_back(edge);
            addCandidate(edge, isSilhouette, body);
        }
    }

    void collectBackFace(const Face* face, const Body& body) {
        for (Edge* edge : loopOf(face))
            if (!liesOnFold(edge) && claimForDrawing(edge, body)) backEdges_.push_back(edge);
    }

    void addCandidate(Edge* edge, bool isSilhouette, const Body& body) {
        candidates_.push_back({edge, ImageLine(edge).box().lo.x, isSilhouette, body.isFlagOn(kBodyHiddenLineMode1)});
    }

    /// From left to right, and silhouettes before other edges that start as far left.
    void drawCandidatesInPieces() {
        Silhouettes silhouettes(silhouettes_);
        Occluders occluders(std::move(frontFaces_));
        std::stable_sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
            return a.leftmost != b.leftmost ? a.leftmost < b.leftmost : a.isSilhouette > b.isSilhouette;
        });
        for (const Candidate& candidate : candidates_)
            if (!ImageLine(candidate.edge).isPoint()) drawPieces(candidate, silhouettes.cut(candidate.edge), occluders);
    }

    void drawCandidatesWhole() {
        for (const Candidate& candidate : candidates_) drawWhole(candidate.edge, true);
    }

    void drawPieces(const Candidate& candidate, const std::vector<Crossing>& cuts, Occluders& occluders) {
        Edge* const edge = candidate.edge;
        const ImageLine line(edge);
        LineEnd from{line.start, edge->vertex()};
        for (std::size_t i = 1; i < cuts.size(); ++i) {
            const LineEnd to{line.roundedAt(cuts[i].t), i + 1 == cuts.size() ? endOf(edge) : nullptr};
            const bool isHidden = cuts[i - 1].kind == Crossing::kGoesBehind || cuts[i].kind == Crossing::kEmerges ||
                                  occluders.hide(IntInterval3d(from.image, to.image).mid(), edge);
            if (!isHidden || candidate.showsHidden) draw(from, to, !isHidden, edge);
            from = to;
        }
    }

    void drawWhole(Edge* edge, bool visible) {
        const ImageLine line(edge);
        draw({line.start, edge->vertex()}, {line.end, endOf(edge)}, visible, edge);
    }

    void draw(const LineEnd& from, const LineEnd& to, bool visible, Edge* edge) {
        if (target_.improve == kSeparatePieces) {
            Edge* const edges[] = {edge, nullptr};
            const Point3d points[] = {outputPointOf(from), outputPointOf(to)};
            const double bulges[] = {0, 0};
            target_.callback.outputPolyline(edges, points, bulges, 2, false, visible);
        } else {
            improver_.addSegment(from, to, visible, edge);
        }

        for (Edge* member : ringOf(edge)) member->setFlagOn(kEdgeDisplayed);
        for (Vertex* vertex : {from.vertex, to.vertex})
            if (vertex) vertex->setFlagOn(kVertexDisplayed);
    }

    Point3d outputPointOf(const LineEnd& end) const {
        return target_.projected ? target_.imageTransform.projectedIntToProjectedDouble(end.image)
                                 : target_.modelPointOf(end);
    }

    const Body& first_;
    const DisplayTarget& target_;
    HiddenLineDrawingImprover improver_;
    std::vector<const Face*> frontFaces_;
    std::vector<Edge*> silhouettes_;
    std::vector<Candidate> candidates_;
    std::vector<Edge*> backEdges_;  // between faces that all face away, and to be drawn as hidden
};

}  // namespace

void Body::hideDisplay(const Transf3d& view, OutputPolylineCallback* callback, bool projected,
                       HiddenLineDrawingImprove improve, HideIntegerTransform* imageTransform) try {
    throwUnless(callback, eCallbackObjectPointerIsNull);
    throwUnless(hasValidNumbers(view), eBadInput);
    throwUnlessChainEnds(*this);
    const Transf3d inverseView = view.invert();
    const std::optional<HideIntegerTransform> transform = projectVertices(*this, view);
    if (!transform) return;
    if (imageTransform) *imageTransform = *transform;

    const DisplayTarget target{*callback, projected, improve, view, inverseView, *transform};
    HideAlgorithm(*this, target).run();
} catch (const std::bad_alloc&) {
    throwOutOfMemory();
}

}  // namespace Trivolex
