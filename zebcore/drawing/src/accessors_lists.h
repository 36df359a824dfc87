// The description of the generated accessor exports, one row per export or getter and setter pair. The
// engine defines the exports by expanding these lists, the tests walk them, and the build's header tool
// (zebcore/tools/make_api.cpp) writes the public prototypes and the export list from them, so a row
// added here is defined, declared and exported at once.
#pragma once

// clang-format off
// Value-kind forms: getter result, getter extra parameter, setter parameter.
#define ZEB_GR_Point3 int32_t
#define ZEB_GR_Point2 int32_t
#define ZEB_GR_Real double
#define ZEB_GR_Short int32_t
#define ZEB_GR_Long int32_t
#define ZEB_GR_Byte int8_t
#define ZEB_GR_String int32_t
#define ZEB_GR_NameRef int32_t
#define ZEB_GR_Date int32_t
#define ZEB_GA_Point3 , double* value
#define ZEB_GA_Point2 , double* value
#define ZEB_GA_Real
#define ZEB_GA_Short
#define ZEB_GA_Long
#define ZEB_GA_Byte
#define ZEB_GA_String , char* value
#define ZEB_GA_NameRef , char* value
#define ZEB_GA_Date , int32_t* value
#define ZEB_SA_Point3 , const double* value
#define ZEB_SA_Point2 , const double* value
#define ZEB_SA_Real , double value
#define ZEB_SA_Short , int32_t value
#define ZEB_SA_Byte , int8_t value
#define ZEB_SA_String , const char* value
#define ZEB_SA_NameRef , const char* value
#define ZEB_SA_Date , const int32_t* value

// Header exports: GS a getter and a setter, G a getter only; (kind, name, header id).
#define ZEB_HEADER_ACCESSORS(GS, G)                                                                      \
  GS(Point3, InsertBase, 1) GS(Point3, ExtentsMin, 2) GS(Point3, ExtentsMax, 3)                          \
  GS(Point3, HeaderViewDirection, 5) GS(Point3, HeaderUCSOrigin, 6) GS(Point3, HeaderUCSXDirection, 7)   \
  GS(Point3, HeaderUCSYDirection, 8) GS(Point3, PUCSOrigin, 9) GS(Point3, PUCSXDirection, 10)            \
  GS(Point3, PUCSYDirection, 11) GS(Point3, PExtentsMin, 12) GS(Point3, PExtentsMax, 13)                 \
  GS(Point3, PInsertBase, 14) GS(Point3, HeaderTarget, 42)                                               \
  GS(Point2, LimitsMin, 15) GS(Point2, LimitsMax, 16)                    \
  GS(Point2, SnapSpacing, 17) GS(Point2, SnapBase, 18) GS(Point2, GridSpacing, 19)                       \
  GS(Point2, AxisUnit, 20) GS(Point2, PLimitsMin, 21) GS(Point2, PLimitsMax, 22)                         \
  GS(Real, HeaderViewHeight, 23) GS(Real, SnapAngle, 24) GS(Real, LineTypeScale, 25)                     \
  GS(Real, TextSize, 26) GS(Real, TraceWidth, 27) GS(Real, SketchIncrement, 28)                          \
  GS(Real, FilletRadius, 29) GS(Real, Elevation, 40) GS(Real, Thickness, 41)                             \
  GS(Real, HeaderLensLength, 43) GS(Real, AngleBase, 44) GS(Real, HeaderViewTwist, 45)                   \
  GS(Real, ChamferA, 47) GS(Real, ChamferB, 48) GS(Real, HeaderFrontClip, 49)                            \
  GS(Real, HeaderBackClip, 50) GS(Real, PElevation, 52) GS(Real, PointDisplaySize, 87)                   \
  GS(Real, PolylineWidth, 88) GS(Real, Aspect, 174) GS(Real, HeaderDimScale, 1700)                       \
  GS(Real, HeaderDimASZ, 1701) GS(Real, HeaderDimEXO, 1702) GS(Real, HeaderDimDLI, 1703)                 \
  GS(Real, HeaderDimEXE, 1704) GS(Real, HeaderDimRND, 1705) GS(Real, HeaderDimDLE, 1706)                 \
  GS(Real, HeaderDimTP, 1707) GS(Real, HeaderDimTM, 1708) GS(Real, HeaderDimTXT, 1709)                   \
  GS(Real, HeaderDimCEN, 1710) GS(Real, HeaderDimTSZ, 1711) GS(Real, HeaderDimALTF, 1712)                \
  GS(Real, HeaderDimLFAC, 1713) GS(Real, HeaderDimTVP, 1714) GS(Real, HeaderDimTFAC, 1715)               \
  GS(Real, HeaderDimGAP, 1716)                                                                           \
  G(Short, VersionNumber, 0) GS(Short, FastZoom, 46) GS(Short, HeaderViewMode, 51)                       \
  GS(Short, SnapMode, 53) GS(Short, SnapStyle, 54) GS(Short, SnapIsoPair, 55) GS(Short, GridMode, 56)    \
  GS(Short, OrthoMode, 57) GS(Short, RegenMode, 58) GS(Short, FillMode, 59) GS(Short, QTextMode, 60)     \
  GS(Short, DragMode, 61) GS(Short, CurrentLayer, 62) GS(Short, LinearUnits, 63)                         \
  GS(Short, LinearUnitsPrecision, 64) GS(Short, AxisMode, 65) GS(Short, AngularUnits, 66)                \
  GS(Short, AngularUnitsPrecision, 67) GS(Short, AttributeMode, 68) G(Short, MenuNameLength, 69)         \
  GS(Short, ObjectSnapMode, 70) GS(Short, SplineType, 75) GS(Short, UCSIcon, 76)                         \
  GS(Short, LimitsCheck, 77) GS(Short, BlipMode, 79) GS(Short, CoordinateDisplay, 80)                    \
  G(Short, HeaderDimBlockLength, 81) GS(Short, CurrentEntityColor, 82)                                   \
  GS(Short, CurrentEntityLinetype, 83) GS(Short, UserTimerMode, 84) GS(Short, AngleDirection, 85)        \
  GS(Short, PointDisplayMode, 86) GS(Short, SketchPolyline, 89) GS(Short, SplineSegments, 94)            \
  GS(Short, SplineFrame, 95) GS(Short, AttributeRequest, 96) GS(Short, AttributeDialog, 97)              \
  GS(Short, MirrorText, 98) G(Short, HeaderDimBlock1Length, 99) G(Short, HeaderDimBlock2Length, 100)     \
  GS(Short, UnitMode, 103) GS(Short, Handles, 104) GS(Short, SurfaceTabulations1, 105)                   \
  GS(Short, SurfaceTabulations2, 106) GS(Short, SurfaceType, 107) GS(Short, SurfaceDensityM, 108)        \
  GS(Short, SurfaceDensityN, 109) GS(Short, FlatLand, 110) GS(Short, HeaderDimStyle, 111)                \
  GS(Short, ShadeEdge, 112) GS(Short, ShadeDiffuse, 113) GS(Short, WorldView, 114)                       \
  GS(Short, TileMode, 116) GS(Short, PLimitsCheck, 117) GS(Short, MaxActiveViewports, 118)               \
  GS(Short, CurrentTextStyle, 137) GS(Short, CirclePrecision, 148) GS(Short, XrefVisibility, 163)        \
  GS(Short, PolylineLinetypePattern, 165) GS(Short, PaperSpaceLinetypeScaling, 166)                      \
  GS(Short, TreeDepth, 167) GS(Short, DrawingCodePage, 169) GS(Short, CurrentViewport, 175)              \
  G(Short, HeaderDimPostLength, 1718) G(Short, HeaderDimAPostLength, 1719)                               \
  GS(Short, HeaderDimCLRD, 1723) GS(Short, HeaderDimCLRE, 1724) GS(Short, HeaderDimCLRT, 1725)           \
  GS(Byte, HeaderDimASO, 90) GS(Byte, HeaderDimSHO, 91) GS(Byte, HeaderDimTOL, 1726)                     \
  GS(Byte, HeaderDimLIM, 1727) GS(Byte, HeaderDimTIH, 1728) GS(Byte, HeaderDimTOH, 1729)                 \
  GS(Byte, HeaderDimSE1, 1730) GS(Byte, HeaderDimSE2, 1731) GS(Byte, HeaderDimTAD, 1732)                 \
  GS(Byte, HeaderDimZIN, 1733) GS(Byte, HeaderDimALT, 1734) GS(Byte, HeaderDimALTD, 1735)                \
  GS(Byte, HeaderDimTOFL, 1736) GS(Byte, HeaderDimSAH, 1737) GS(Byte, HeaderDimTIX, 1738)                \
  GS(Byte, HeaderDimSOXD, 1739)                                                                          \
  G(Long, LayerTableCount, 138) G(Long, BlockTableCount, 139) G(Long, ViewTableCount, 140)               \
  G(Long, LineTypeTableCount, 141) G(Long, StyleTableCount, 142) G(Long, UCSTableCount, 143)             \
  G(Long, VPortTableCount, 144) G(Long, DimTableCount, 145) G(Long, AppIdTableCount, 146)                \
  GS(String, MenuName, 119) GS(String, HandleSeed, 168) GS(String, HeaderDimPost, 1741)                  \
  GS(String, HeaderDimAPost, 1742) GS(String, HeaderDimBlock, 1743) GS(String, HeaderDimBlock1, 1744)    \
  GS(String, HeaderDimBlock2, 1745)                                                                      \
  GS(NameRef, HeaderUCSName, 92) GS(NameRef, PUCSName, 115)                                              \
  GS(Date, TimeDateCreated, 71) GS(Date, TimeDateUpdated, 72)

// Table exports: GS getter and setter, G getter only, S setter only; (kind, name, FieldId). The members
// with rules of their own are declared by hand in zebcore_accessors.h.
#define ZEB_TABLE_ACCESSORS(GS, G, S)                                                                    \
  G(Short, LayerNameLength, 1000) G(Short, LayerColor, 1001) GS(Short, LayerLinetype, 1002)              \
  GS(String, LayerName, 1003) GS(Byte, LayerFlags, 1004)                                                 \
  GS(Real, LineTypePatternLength, 1100)                               \
  G(Short, LineTypeDescLength, 1102) GS(Byte, LineTypeAlignment, 1103) GS(Byte, LineTypeDashCount, 1104) \
  S(String, LineTypeName, 1105) GS(String, LineTypeDesc, 1106) GS(Byte, LineTypeFlags, 1107)             \
  GS(Real, StyleObliqueAngle, 1202) GS(Real, StyleLastHeight, 1203) G(Short, StyleNameLength, 1204)      \
  G(Short, StyleFontLength, 1205) G(Short, StyleBigFontLength, 1206) GS(String, StyleName, 1207)         \
  GS(String, StyleFont, 1208) GS(String, StyleBigFont, 1209) GS(Byte, StyleFlags, 1210)                  \
  GS(Byte, StyleTextFlags, 1211)                                                                         \
  G(Short, BlockNameLength, 1300) G(String, BlockName, 1301) GS(Byte, BlockFlags, 1302)                  \
  GS(Point3, ViewDirection, 1400) GS(Point3, ViewTarget, 1401) GS(Real, ViewHeight, 1402)                \
  GS(Point2, ViewCenter, 1403) GS(Real, ViewWidth, 1404) GS(Real, ViewLensLength, 1405)                  \
  GS(Real, ViewTwist, 1406) GS(Real, ViewFrontClip, 1407) GS(Real, ViewBackClip, 1408)                   \
  G(Short, ViewNameLength, 1409) GS(Short, ViewViewMode, 1410) GS(String, ViewName, 1411)                \
  GS(Byte, ViewFlags, 1412)                                                                              \
  GS(Point3, VPortTarget, 1500) GS(Point3, VPortDirection, 1501) GS(Point2, VPortLowerLeft, 1502)        \
  GS(Point2, VPortUpperRight, 1503) GS(Real, VPortTwist, 1504) GS(Real, VPortHeight, 1505)               \
  GS(Point2, VPortViewCenter, 1506) GS(Real, VPortAspect, 1507) GS(Real, VPortLensLength, 1508)          \
  GS(Real, VPortFrontClip, 1509) GS(Real, VPortBackClip, 1510) GS(Real, VPortSnapAngle, 1511)            \
  GS(Point2, VPortSnapBase, 1512) GS(Point2, VPortSnapSpacing, 1513) GS(Point2, VPortGridSpacing, 1514)  \
  G(Short, VPortNameLength, 1515) GS(Short, VPortViewMode, 1516) GS(Short, VPortCircleZoom, 1517)        \
  GS(Short, VPortFastZoom, 1518) GS(Short, VPortUCSIcon, 1519) GS(Short, VPortSnapMode, 1520)            \
  GS(Short, VPortGridMode, 1521) GS(Short, VPortSnapStyle, 1522) GS(Short, VPortSnapIsoPair, 1523)       \
  GS(String, VPortName, 1524) GS(Byte, VPortFlags, 1525)                                                 \
  GS(Point3, UCSOrigin, 1600) GS(Point3, UCSXAxis, 1601) GS(Point3, UCSYAxis, 1602)                      \
  G(Short, UCSNameLength, 1603) GS(String, UCSName, 1604) GS(Byte, UCSFlags, 1605)                       \
  GS(Real, DimScale, 1700) GS(Real, DimASZ, 1701) GS(Real, DimEXO, 1702) GS(Real, DimDLI, 1703)          \
  GS(Real, DimEXE, 1704) GS(Real, DimRND, 1705) GS(Real, DimDLE, 1706) GS(Real, DimTP, 1707)             \
  GS(Real, DimTM, 1708) GS(Real, DimTXT, 1709) GS(Real, DimCEN, 1710) GS(Real, DimTSZ, 1711)             \
  GS(Real, DimALTF, 1712) GS(Real, DimLFAC, 1713) GS(Real, DimTVP, 1714) GS(Real, DimTFAC, 1715)         \
  GS(Real, DimGAP, 1716) G(Short, DimNameLength, 1717) G(Short, DimPostLength, 1718)                     \
  G(Short, DimAPostLength, 1719) G(Short, DimBlockLength, 1720) G(Short, DimBlock1Length, 1721)          \
  G(Short, DimBlock2Length, 1722) G(Short, DimCLRD, 1723) G(Short, DimCLRE, 1724)                        \
  G(Short, DimCLRT, 1725) GS(Byte, DimTOL, 1726) GS(Byte, DimLIM, 1727) GS(Byte, DimTIH, 1728)           \
  GS(Byte, DimTOH, 1729) GS(Byte, DimSE1, 1730) GS(Byte, DimSE2, 1731) GS(Byte, DimTAD, 1732)            \
  GS(Byte, DimZIN, 1733) GS(Byte, DimALT, 1734) GS(Byte, DimALTD, 1735) GS(Byte, DimTOFL, 1736)          \
  GS(Byte, DimSAH, 1737) GS(Byte, DimTIX, 1738) GS(Byte, DimSOXD, 1739) GS(String, DimName, 1740)        \
  GS(String, DimPost, 1741) GS(String, DimAPost, 1742) GS(String, DimBlock, 1743)                        \
  GS(String, DimBlock1, 1744) GS(String, DimBlock2, 1745) GS(Byte, DimFlags, 1746)                       \
  G(Short, AppIdNameLength, 1800) GS(String, AppIdName, 1801) GS(Byte, AppIdFlags, 1802)

// Per-type entity fields by form; (family, field, export name[, failure value or bit]).
//   P  point: Get(grip, xyz) 1/0; Set(grip, xyz)
//   N  normal: Get answers the normal's presence bit (1 when not (0, 0, 1)); Set(grip, xyz)
//   G  point whose getter answers its presence bit; the setter sets the bit for a point of length > 0
//   R  real; RA real stored as its absolute value; A angle stored normalised to 0..2 pi; O angle as given
//   S  16-bit value passed as 32 bits; the getter answers the failure value when it cannot read
//   T  text: Get(grip, buffer), Get<name>Length(grip), Set(grip, text)
//   B  one bit of a flags field: Get answers the bit's value or 0; Set(grip, on) sets or clears it
#define ZEB_ATTRIBUTE_FIELDS(P, N, T, A, O, S, X)                                                       \
  P(Attdef, Start, X##Start) N(Attdef, Normal, X##Normal) T(Attdef, String, X##String)                  \
  T(Attdef, Tag, X##Tag) A(Attdef, Rotation, X##Rotation) O(Attdef, ObliqueAngle, X##ObliqueAngle)      \
  S(Attdef, Style, X##Style, 0) S(Attdef, HorzJust, X##HorzJust, 0) S(Attdef, VertJust, X##VertJust, 0) \
  S(Attdef, AttributeFlags, X##Flags, 0)

#define ZEB_ENTITY_FIELD_ACCESSORS(P, N, G, R, RA, A, O, S, T, B)                                         \
  P(Line, First, LineFirst) P(Line, Second, LineSecond) N(Line, Normal, LineNormal)                      \
  P(Point, Point, PointFirst) N(Point, Normal, PointNormal) A(Point, Rotation, PointRotation)             \
  P(Circle, Center, CircleCenter) N(Circle, Normal, CircleNormal) RA(Circle, Radius, CircleRadius)       \
  P(Shape, InsertPoint, ShapeInsertPoint) R(Shape, Size, ShapeSize) A(Shape, Rotation, ShapeRotation)    \
  R(Shape, XScale, ShapeXScale) N(Shape, Normal, ShapeNormal) S(Shape, Number, ShapeNumber, -1)          \
  S(Shape, Style, ShapeStyle, -1) O(Shape, ObliqueAngle, ShapeObliqueAngle)                              \
  P(Text, Start, TextStart) N(Text, Normal, TextNormal) T(Text, String, TextString)                      \
  A(Text, Rotation, TextRotation) O(Text, ObliqueAngle, TextObliqueAngle) S(Text, Style, TextStyle, 0)   \
  S(Text, HorzJust, TextHorzJust, 0) S(Text, VertJust, TextVertJust, 0)                                  \
  P(Arc, Center, ArcCenter) N(Arc, Normal, ArcNormal) RA(Arc, Radius, ArcRadius)                         \
  A(Arc, StartAngle, ArcStartAngle) A(Arc, EndAngle, ArcEndAngle)                                        \
  N(Trace, Normal, TraceNormal) N(Trace, Normal, SolidNormal)                                            \
  P(Block, BasePoint, BlockBasePoint)                                                                    \
  S(Insert, BlockNumber, InsertBlockNumber, -1) P(Insert, Point, InsertPoint)                            \
  N(Insert, Normal, InsertNormal) A(Insert, Rotation, InsertRotation)                                    \
  R(Insert, ColumnSpace, InsertColumnSpace) R(Insert, RowSpace, InsertRowSpace)                          \
  S(Insert, Rows, InsertRows, 0) S(Insert, Columns, InsertColumns, 0)                                    \
  ZEB_ATTRIBUTE_FIELDS(P, N, T, A, O, S, Attdef) T(Attdef, Prompt, AttdefPrompt)                         \
  ZEB_ATTRIBUTE_FIELDS(P, N, T, A, O, S, Attrib)                                                         \
  P(Polyline, Start, PolylineStart) N(Polyline, Normal, PolylineNormal)                                  \
  R(Polyline, StartWidth, PolylineStartWidth) R(Polyline, EndWidth, PolylineEndWidth)                    \
  B(Polyline, PolylineFlags, PolylineSplineFlag, 4) B(Polyline, PolylineFlags, PolylineCurveFitFlag, 2)  \
  B(Polyline, PolylineFlags, PolylineClosedFlag, 1) B(Polyline, PolylineFlags, PolymeshColumnClosedFlag, 1) \
  B(Polyline, PolylineFlags, PolymeshRowClosedFlag, 32) S(Polyline, SmoothType, PolylineSmoothType, 0)   \
  P(Vertex, Point, VertexPoint) N(Vertex, Normal, VertexNormal) R(Vertex, Bulge, VertexBulge)            \
  B(Vertex, VertexFlags, VertexSplineControlFlag, 16) B(Vertex, VertexFlags, VertexSplineFitFlag, 8)     \
  B(Vertex, VertexFlags, VertexCurveFitFlag, 1)                                                          \
  S(Dimension, DimensionType, DimensionType, 0) S(Dimension, BlockNumber, DimensionBlockNumber, -1)      \
  P(Dimension, First, DimensionFirst) P(Dimension, Second, DimensionSecond)                              \
  N(Dimension, Normal, DimensionNormal) S(Dimension, Style, DimensionStyle, -1)                          \
  G(Dimension, Group12, DimensionGroup12) G(Dimension, Group13, DimensionGroup13)                        \
  G(Dimension, Group14, DimensionGroup14) G(Dimension, Group15, DimensionGroup15)                        \
  G(Dimension, Group16, DimensionGroup16) O(Dimension, Group54, DimensionGroup54)                        \
  R(Dimension, LeaderLength, DimensionLeaderLength) O(Dimension, Angle, DimensionAngle)                  \
  O(Dimension, HorizontalAngle, DimensionHorizontalAngle) O(Dimension, TextAngle, DimensionTextAngle)    \
  O(Dimension, ObliqueAngle, DimensionObliqueAngle)                                                      \
  P(Viewport, Center, ViewportEntityCenter) N(Viewport, Normal, ViewportEntityNormal)                    \
  R(Viewport, Width, ViewportEntityWidth) R(Viewport, Height, ViewportEntityHeight)                      \
  S(Viewport, Number, ViewportEntityNumber, -1) S(Viewport, Status, ViewportEntityStatus, -1)

// Entity kinds the engine does not hold: I answers an int32_t 0, D a double 0.0.
#define ZEB_ENTITY_STUBS(I, D)                                                                            \
  I(GetEllipseCenter) D(GetEllipseEndParameter) I(GetEllipseMajorAxisEndPoint) D(GetEllipseMinorAxisRatio) \
  I(GetEllipseNormal) D(GetEllipseStartParameter) I(SetEllipseCenter) I(SetEllipseEndParameter)           \
  I(SetEllipseMajorAxisEndPoint) I(SetEllipseMinorAxisRatio) I(SetEllipseNormal) I(SetEllipseStartParameter) \
  I(GetRayDirection) I(GetRayFirst) I(GetRayNormal) I(SetRayDirection) I(SetRayFirst) I(SetRayNormal)     \
  I(GetXlineDirection) I(GetXlineFirst) I(GetXlineNormal) I(SetXlineDirection) I(SetXlineFirst)           \
  I(SetXlineNormal) I(GetLeaderNormal) I(GetLeaderPathType) I(GetLeaderStyle) I(GetLeaderStyleName)       \
  I(GetLeaderStyleNameLength) I(GetLeaderVertex) I(GetLeaderVertexCount) I(GetLeaderXAxis)                \
  I(GetLeaderZAxis) I(SetLeaderNormal) I(SetLeaderPathType) I(SetLeaderStyle) I(SetLeaderStyleName)       \
  I(SetLeaderVertex) I(SetLeaderXAxis) I(SetLeaderZAxis) I(GetMLineNormal) D(GetMLineScale)               \
  I(GetMLineStyle) I(GetMLineVertex) I(GetMLineVertexCount) I(SetMLineNormal) I(SetMLineScale)            \
  I(SetMLineStyle) I(SetMLineVertex) I(GetMTextNormal) I(GetMTextStart) I(GetMTextString)                 \
  I(GetMTextStringLength) I(GetMTextStyle) I(GetMTextStyleName) I(GetMTextStyleNameLength)                \
  I(GetMTextXAxis) I(GetMTextZAxis) I(SetMTextNormal) I(SetMTextStart) I(SetMTextString) I(SetMTextStyle) \
  I(SetMTextStyleName) I(SetMTextXAxis) I(SetMTextZAxis) I(GetToleranceFirst) I(GetToleranceNormal)       \
  I(GetToleranceString) I(GetToleranceStringLength) I(GetToleranceStyle) I(GetToleranceStyleName)         \
  I(GetToleranceStyleNameLength) I(GetToleranceXAxis) I(GetToleranceZAxis) I(SetToleranceFirst)          \
  I(SetToleranceNormal) I(SetToleranceString) I(SetToleranceStyle) I(SetToleranceStyleName)               \
  I(SetToleranceXAxis) I(SetToleranceZAxis)
// clang-format on
