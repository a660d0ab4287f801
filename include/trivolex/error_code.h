/*
 * Keeps every public error code in a single macro list of names and numbers, from which other code
 * is generated by passing in a macro that is applied to each entry. The enumeration below is built
 * that way, so a code is added in one place. Failures travel as bare ErrorCode values: throwUnless
 * tests a condition and throws the code, and a caller catches it by value and can turn it into
 * text with errorString, as the main function of the flanged elbow example does. The type does not
 * derive from std::exception, so a handler for that class does not catch it.
 */
#pragma once

#include <trivolex/export.h>

#include <cstdint>

// clang-format off
#define TRIVOLEX_ERROR_CODES(X) \
    X(eOk, 0) \
    X(eFail, 1) \
    X(eViewPointLiesInsideScene, 2) \
    X(eBadBodyGeometry, 3) \
    X(eBadSurfaceType, 4) \
    X(eBadCurveType, 5) \
    X(eBadInput, 6) \
    X(eNullVector, 7) \
    X(eNullNormalVector, 8) \
    X(eBadPlane, 9) \
    X(eBadLine, 10) \
    X(eBadAxis, 11) \
    X(eBadTransform, 12) \
    X(ePointLiesInPlane, 13) \
    X(eInputBodiesMustNotBeNegated, 14) \
    X(eRadiusMustBePositive, 15) \
    X(eRadiusMustBeNonNegative, 16) \
    X(eRadiusMustNotBeZero, 17) \
    X(eApproximationMustBeAtLeastFour, 18) \
    X(eScaleFactorMustBePositive, 19) \
    X(eAngleMustNotBeZero, 20) \
    X(eBodyPointerIsNull, 21) \
    X(eFacePointerIsNull, 22) \
    X(eEdgePointerIsNull, 23) \
    X(eVertexPointerIsNull, 24) \
    X(ePolygonPointerIsNull, 25) \
    X(eProfilePolygonPointerIsNull, 26) \
    X(ePathPolygonPointerIsNull, 27) \
    X(eBodyIsNegative, 28) \
    X(eIntervalIsNull, 29) \
    X(eFileNameIsNull, 30) \
    X(eBadFile, 31) \
    X(eIncorrectFile, 32) \
    X(eFilePointerIsNull, 33) \
    X(eFileOpenError, 34) \
    X(eFileReadError, 35) \
    X(eFileWriteError, 36) \
    X(eSaveError, 37) \
    X(eRestoreError, 38) \
    X(eBadDataRestored, 39) \
    X(eFileIsNewerThanCurrentVersionOfModeler, 40) \
    X(eBoxSizesMustNotBeZero, 41) \
    X(eMajorRadiusMustBeGreaterThanMinorRadius, 42) \
    X(eInnerRadiusMustBeSmallerThanOuterRadius, 43) \
    X(eInnerRadiusCanBeZeroOnlyIfOuterRadiusIsZero, 44) \
    X(eViewPointCoincidesWithTargetPoint, 45) \
    X(eEpsilonMustBePositive, 46) \
    X(eCallbackObjectPointerIsNull, 47) \
    X(ePickingNotPossible, 48) \
    X(eAtLeast4NonCoplanarPointsRequired, 49) \
    X(ePointsDoNotDefineConvexPolyhedron, 50) \
    X(eApexMustNotLieInPolygon, 51) \
    X(eExtrusionVectorMustNotBeParallelToPolygon, 52) \
    X(eAxisOfRevolutionMustLieInPolygonPlane, 53) \
    X(eAxisOfRevolutionIntersectsPolygon, 54) \
    X(eBadNormal, 55) \
    X(eBadPolygon, 56) \
    X(ePolygonIsSelfIntersectingOrTouching, 57) \
    X(eBadRelativePolygonPosition, 58) \
    X(eCannotCreateFillet, 59) \
    X(eBadArcCenter, 60) \
    X(eRadiusTooSmall, 61) \
    X(eFilletRadiusMustBePositive, 62) \
    X(eCannotFilletVerticesBelongingToArcs, 63) \
    X(eFirstAndLastVertexInEndpointRevolutionMustNotBeFilleted, 64) \
    X(eArcBetweenLastAndFirstVertexNotAllowedForEndpointRevolution, 65) \
    X(eEntitiesSectionNotFoundInDxfFile, 66) \
    X(ePolylineEntityNotFoundInDxfFile, 67) \
    X(ePolylineMustBeClosed, 68) \
    X(e3dPolylineOrMeshNotAllowed, 69) \
    X(eBadDxfFile, 70) \
    X(ePointsAreColinearOrCoincident, 71) \
    X(eSourceArgumentsAreColinearOrCoincident, 72) \
    X(eDestinationArgumentsAreColinearOrCoincident, 73) \
    X(ePointsAreCoplanar, 74) \
    X(eChamferingDistanceMustBePositive, 75) \
    X(eOnlyManifoldEdgesCanBeFilletedAndChamfered, 76) \
    X(eOnlyStraightAndCircularEdgesCanBeFilletedAndChamfered, 77) \
    X(ePlanarEdgesCannotBeFilletedAndChamfered, 78) \
    X(eAtLeastOneEdgeExpected, 79) \
    X(eFilletRadiusTooLarge, 80) \
    X(eChamferDistanceTooLarge, 81) \
    X(eCannotFilletEdge, 82) \
    X(eCannotMitreEdgesOfDifferentConvexity, 83) \
    X(eTooComplexMixedConvexityCap, 84) \
    X(eNotYetImplemented, 85) \
    X(eCircleIsNotValid, 86) \
    X(eBaseNormalPerpendicularToAxisVector, 87) \
    X(eEndCentersMustHaveEqualDistance, 88) \
    X(eFaceMustNotBelongToABody, 89) \
    X(eFaceHasNoEdges, 90) \
    X(eOneSidedFaceExpected, 91) \
    X(eProfileFacesMustHaveTheSameNumberOfEdges, 92) \
    X(eAtLeastTwoProfilesExpected, 93) \
    X(eBodyProfileMustContainExactlyOneFace, 94) \
    X(eProfileFaceHasNoEdges, 95) \
    X(eBadMorphingMap, 96) \
    X(eEdgesOfFirstProfileCannotBeMarkedApproximating, 97) \
    X(eBaseSizesMustBePositive, 98) \
    X(eTopCircleMustLieAboveBaseRectangle, 99) \
    X(eFilletByRadiusOrArcByBulgeTypeExpected, 100) \
    X(eArcByRadiusTypeExpected, 101) \
    X(eArc3dTypeExpected, 102) \
    X(eCannotCreateTouchingCircle, 103) \
    X(eNonPlanarPolygon, 104) \
    X(eNonPlanarProfileFace, 105) \
    X(eFaceMustHaveAtLeastThreeEdges, 106) \
    X(ePolygonPointsCoincide, 107) \
    X(eBadPath, 108) \
    X(eBadProfileAndPathOrientation, 109) \
    X(eFirstPathPointMustLieInStartProfilePlane, 110) \
    X(eLastPathPointMustLieInEndProfilePlane, 111) \
    X(eWidthTooSmall, 112) \
    X(eHeightTooSmall, 113) \
    X(eEndProfileNotAllowedWhenPathIsClosed, 114) \
    X(eScaleFactorNotAllowedWhenPathIsClosed, 115) \
    X(eTwistAngleNotAllowedWhenPathIsClosed, 116) \
    X(eMorphingMustBeIdentityWhenPathIsClosed, 117) \
    X(eExtrusionBodyLooksSelfIntersecting, 118) \
    X(eMorphingMapRequiresEndProfile, 119) \
    X(eNegativeIndexInMorphingMap, 120) \
    X(eFixedPointMustLieInPolygonPlane, 121) \
    X(eTriStripsMayBeGeneratedOnlyWhenCachingTriangles, 122) \
    X(eStartProfileNormalHasOppositeDirectionThanFirstPathSegment, 123) \
    X(eEndProfileNormalHasOppositeDirectionThanLastPathSegment, 124) \
    X(eStartProfileIsParallelWithFirstPathSegment, 125) \
    X(eEndProfileIsParallelWithLastPathSegment, 126) \
    X(eProfilePolygonMustContainAtLeastOnePoint, 127) \
    X(eArcByRadiusNotAllowedForPathPolygons_UseArc3d, 128) \
    X(eArcByBulgeNotAllowedForPathPolygons_UseArc3d, 129) \
    X(eNumberOfLinearSegmentsMustBeAtLeastOne, 130) \
    X(eZeroBulgeNotAllowed, 131) \
    X(eFixedPointMustLieInStartProfilePlane, 132) \
    X(eBodyCannotBeClosed, 133) \
    X(ePolygonNormalNotPerpendicularToPolygonPlane, 134) \
    X(eSizeMustBePositive, 135) \
    X(ePointerIsNull, 136) \
    X(eToleranceMustBePositive, 137) \
    X(eValueMustBePositive, 138) \
    X(ePartnerEdgesOfNonManifoldEdgeCannotBeOrdered, 139) \
    X(eNonManifoldEdgesMustHaveEvenNumberOfPartners, 140) \
    X(eFaceMustHaveManifoldEdgesOnly, 141) \
    X(eStitchingFacesDidNotProduceAValidBody, 142) \
    X(eFaceCanNotBeMoved, 143) \
    X(eManifoldEdgeExpected, 144) \
    X(eEdgeSharedByTwoDifferentFacesExpected, 145) \
    X(eCoplanarFacesExpected, 146) \
    X(eInvalidVector, 147) \
    X(eAngleMustBePositive, 148) \
    X(eMinNumberOfFacesInSurfaceMustBeAtLeastTwo, 149) \
    X(eUnspecifiedCurveTypeExpected, 150) \
    X(eInvalidTerrainBody, 151) \
    X(eHeightMustBePositive, 152) \
    X(eCannotCreateLoopOfEdges, 153) \
    X(eTerrainSurfaceContainsHole, 154) \
    X(eBadIndexInMorphingMap, 155) \
    X(eStartProfileIsWrong, 156) \
    X(eEndProfileIsWrong, 157) \
    X(eExtrusionPathIsWrong, 158) \
    X(eStartProfileMustHaveOnlySingleLoop, 159) \
    X(eEndProfileMustHaveOnlySingleLoop, 160)
// clang-format on

namespace Trivolex {

/// What every failing operation throws, by value. Values from 1001 on have no public name: they report that an
/// algorithm met one of its capacity limits or found its input inconsistent.
enum ErrorCode : std::int32_t {
// Turns an entry such as X(eBadInput, 6) into "eBadInput = (6),". The parentheses keep a value
// whole should it be written as an expression, and the comma left after the last entry is legal in
// an enumeration. The helper is undefined right after use so that its name does not reach the
// files that include this header, while the list itself stays defined and can be expanded again
// with another macro.
#define TRIVOLEX_ENUMERATOR(name, value) name = (value),
    // Every number is explicit, so moving or inserting an entry does not shift the others. A
    // repeated name fails to compile, but a repeated number is accepted here and makes two codes
    // compare equal. An entry added at the end needs a backslash on the line before it, or the
    // list stops there. The fixed 32-bit underlying type is what lets an unnamed value such as
    // 1001 be held: without it the enumerators up to 160 would guarantee only the range 0 to 255.
    TRIVOLEX_ERROR_CODES(TRIVOLEX_ENUMERATOR)
#undef TRIVOLEX_ENUMERATOR
};

/// The name of the code. An unnamed code gives its number, in a buffer that the next such call overwrites.
TRIVOLEX_API const wchar_t* errorString(ErrorCode code);

// Unlike assert, this check stays in every build, so the condition may do real work: the SVG
// writer of the flanged elbow example flushes its file inside it. Both arguments are evaluated
// before the call, even when the check passes, so the condition cannot protect the expression
// given as the code. Being inline, the function may be defined in a header that many source files
// include.
inline void throwUnless(bool condition, ErrorCode code) {
    // The attribute only hints to the compiler that the failing branch is rare, and does not
    // change the outcome. The thrown object has the type ErrorCode, and handlers apply no integral
    // conversions, so a catch of int would miss it although the enumeration converts to int
    // elsewhere.
    if (!condition) [[unlikely]]
        throw code;
}

}  // namespace Trivolex
