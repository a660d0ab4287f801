// The capacity limits of the Boolean engine, and the codes with which it reports them and inconsistent input.
#pragma once

#include <trivolex/error_code.h>

namespace Trivolex {

// ---- Intersecting a pair of faces

inline constexpr int kMostEdgesInFacePair = 19996;
inline constexpr int kMostEdgesAtVertex = 100;

inline constexpr auto eNullDirection = ErrorCode(1001);
inline constexpr auto eParityOutOfRange = ErrorCode(1002);
inline constexpr auto eParityLeftOver = ErrorCode(1003);
inline constexpr auto eTooManyEdgesAfterSplit = ErrorCode(1004);
inline constexpr auto eIntersectionEdgeFoundTwice = ErrorCode(1005);
inline constexpr auto eTooManySplitEdges = ErrorCode(1006);
inline constexpr auto eTooManyVertexEdges = ErrorCode(1007);
inline constexpr auto eTooManyInPlaneEdgesBefore = ErrorCode(1008);
inline constexpr auto eTooManyInPlaneEdgesAfter = ErrorCode(1009);
inline constexpr auto eParityStepTooLarge = ErrorCode(1010);
inline constexpr auto eCrossingIsAlsoVertex = ErrorCode(1011);
inline constexpr auto eNewEdgeWithoutTwin = ErrorCode(1012);
inline constexpr auto eEdgeMissesCrossingPoint = ErrorCode(1013);
inline constexpr auto eFacePairTooLarge = ErrorCode(1038);

// ---- Completing the loops of a face

inline constexpr int kMostFloatingLoops = 1999;
inline constexpr int kMostBridgedEdges = 20000;

inline constexpr auto eTooManyFloatingLoops = ErrorCode(1021);
inline constexpr auto eNoRoomForBoundary = ErrorCode(1022);
inline constexpr auto eNoRoomForPartner = ErrorCode(1023);
inline constexpr auto eNoRoomForNext = ErrorCode(1024);
inline constexpr auto eNoRoomForPrevious = ErrorCode(1025);
inline constexpr auto eNoRoomForFloatingLoop = ErrorCode(1026);
inline constexpr auto eTooManyEdgesAtBridgeStart = ErrorCode(1027);
inline constexpr auto eTooManyEdgesAtBridgeEnd = ErrorCode(1028);
inline constexpr auto eBridgeHitsNothing = ErrorCode(1029);
inline constexpr auto eNoRoomForBridge = ErrorCode(1030);
inline constexpr auto eNoRoomForSplitEdge = ErrorCode(1031);
inline constexpr auto eNoRoomForSplitPartner = ErrorCode(1032);
inline constexpr auto eEdgeInTwoLoops = ErrorCode(1325);

// ---- Classifying and assembling

inline constexpr int kMostPartners = 1000;
inline constexpr int kMostEdgesInPiece = 100000;

inline constexpr auto eNoFaceDecided = ErrorCode(1014);
inline constexpr auto eFaceInCuttingPlane = ErrorCode(1015);
inline constexpr auto ePieceOnTwoSides = ErrorCode(1016);
inline constexpr auto eIntersectionEdgeInOrdinaryRing = ErrorCode(1017);
inline constexpr auto eNeighbourOnOtherSide = ErrorCode(1018);
inline constexpr auto eOrdinaryEdgeInIntersectionRing = ErrorCode(1019);
inline constexpr auto eNoPartnerInOtherOperand = ErrorCode(1020);
inline constexpr auto eFacesWithoutVertices = ErrorCode(1033);
inline constexpr auto eEdgeInWrongFace = ErrorCode(1072);
inline constexpr auto eFreeEdgeInResult = ErrorCode(1073);
inline constexpr auto eTooManyPartners = ErrorCode(1092);
inline constexpr auto ePieceTooLarge = ErrorCode(1093);
inline constexpr auto eNullIntersectionDirection = ErrorCode(1099);
inline constexpr auto eDegenerateLoop = ErrorCode(1326);
/// A face that the operation made or changed fails the validity check's tests of a face.
inline constexpr auto eUnsoundResultFace = ErrorCode(1040);

// ---- Testing for contact

inline constexpr auto eNoPartnerAtContact = ErrorCode(1034);
inline constexpr auto eTooManyContactEdgesBefore = ErrorCode(1035);
inline constexpr auto eTooManyContactEdgesAfter = ErrorCode(1036);
inline constexpr auto eContactStepTooLarge = ErrorCode(1037);

/// Stands for any exception that is not an ErrorCode, such as running out of memory.
inline constexpr auto eUnexpectedFailure = ErrorCode(1999);

}  // namespace Trivolex
