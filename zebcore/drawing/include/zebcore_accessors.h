/* Header-variable and table-entry accessors of the drawing engine.
 *
 * Every export takes a grip first: any grip of the drawing (drawing, table, iterator or entity grip).
 * Table exports then take the entry's 0-based index; an index below 0 addresses the header variable of
 * the same id instead (so the DIMSTYLE exports read and write the drawing's current dimension settings).
 *
 * Values by kind:
 *   Point3, Point2  the caller's array of 3 or 2 doubles; result 1 or 0
 *   Real            getter: the value (0.0 on failure); setter: 1 or 0
 *   Short, Long     getter: the value (0 on failure); setter: 1 or 0
 *   Byte            getter: the 8-bit value (0 on failure); setter: 1 or 0
 *   String, NameRef the caller's buffer of at least 257 bytes (no more than 256 characters and the
 *                   terminator are ever written); the setter copies the text; 1 or 0
 *   Date            six 32-bit integers: day, month, year, hours, minutes, seconds; 1 or 0
 *
 * Errors left on the grip: 10 null buffer, 12 no drawing, 13 unknown id or field, 14 not in the
 * drawing's release, 11 index outside the table, 18 value corrected (the call fails), 23 header CRC
 * warning (the value is delivered or written and the call succeeds). */
#ifndef ZEBCORE_ACCESSORS_H
#define ZEBCORE_ACCESSORS_H

/* Value-kind forms: getter result, getter extra parameter, setter parameter. */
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

/* Header exports: GS a getter and a setter, G a getter only; (kind, name, header id). */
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

/* Table exports: GS getter and setter, G getter only, S setter only; (kind, name, FieldId). The
 * members with rules of their own are declared below. */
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

#define ZEB_DECLARE_HEADER_GET(kind, name, id) ZEB_API ZEB_GR_##kind ZEB_Get##name(Grip* grip ZEB_GA_##kind);
#define ZEB_DECLARE_HEADER_SET(kind, name, id) ZEB_API int32_t ZEB_Set##name(Grip* grip ZEB_SA_##kind);
#define ZEB_DECLARE_HEADER_PAIR(kind, name, id) ZEB_DECLARE_HEADER_GET(kind, name, id) ZEB_DECLARE_HEADER_SET(kind, name, id)
ZEB_HEADER_ACCESSORS(ZEB_DECLARE_HEADER_PAIR, ZEB_DECLARE_HEADER_GET)
#undef ZEB_DECLARE_HEADER_PAIR
#undef ZEB_DECLARE_HEADER_SET
#undef ZEB_DECLARE_HEADER_GET

#define ZEB_DECLARE_TABLE_GET(kind, name, id) \
  ZEB_API ZEB_GR_##kind ZEB_Get##name(Grip* grip, int32_t index ZEB_GA_##kind);
#define ZEB_DECLARE_TABLE_SET(kind, name, id) ZEB_API int32_t ZEB_Set##name(Grip* grip, int32_t index ZEB_SA_##kind);
#define ZEB_DECLARE_TABLE_PAIR(kind, name, id) ZEB_DECLARE_TABLE_GET(kind, name, id) ZEB_DECLARE_TABLE_SET(kind, name, id)
ZEB_TABLE_ACCESSORS(ZEB_DECLARE_TABLE_PAIR, ZEB_DECLARE_TABLE_GET, ZEB_DECLARE_TABLE_SET)
#undef ZEB_DECLARE_TABLE_PAIR
#undef ZEB_DECLARE_TABLE_SET
#undef ZEB_DECLARE_TABLE_GET

/* ---- Members with rules of their own ---- */
/* n 1..5 selects $USERI1..5 / $USERR1..5; any other n answers 0 and raises nothing. */
ZEB_API int32_t ZEB_GetUserInteger(Grip* grip, int32_t n);
ZEB_API int32_t ZEB_SetUserInteger(Grip* grip, int32_t n, int32_t value);
ZEB_API double ZEB_GetUserReal(Grip* grip, int32_t n);
ZEB_API int32_t ZEB_SetUserReal(Grip* grip, int32_t n, double value);
/* Elapsed times as four 32-bit integers: days, hours, minutes, seconds. */
ZEB_API int32_t ZEB_GetTimeInDrawing(Grip* grip, int32_t* elapsed);
ZEB_API int32_t ZEB_SetTimeInDrawing(Grip* grip, const int32_t* elapsed);
ZEB_API int32_t ZEB_GetTimeUserTimer(Grip* grip, int32_t* elapsed);
ZEB_API int32_t ZEB_SetTimeUserTimer(Grip* grip, const int32_t* elapsed);
/* The view centre as two doubles (x, y); the setter keeps the stored z. */
ZEB_API int32_t ZEB_GetHeaderViewCenter(Grip* grip, double* xy);
ZEB_API int32_t ZEB_SetHeaderViewCenter(Grip* grip, const double* xy);
/* Length of the name the matching name getter delivers. */
ZEB_API int32_t ZEB_GetHeaderUCSNameLength(Grip* grip);
ZEB_API int32_t ZEB_GetPUCSNameLength(Grip* grip);

/* Table kind 7..16: the grip's own kind when it is a table grip, else the argument. Another kind raises
 * error 3 and answers -1; no drawing answers 0 (-1 for the name exports). */
ZEB_API int32_t ZEB_GetTableCount(Grip* grip, int32_t kind);
ZEB_API int32_t ZEB_GetTableFlags(Grip* grip, int32_t kind, int32_t index);
/* Writes the flags byte and answers the byte written. */
ZEB_API int32_t ZEB_SetTableFlags(Grip* grip, int32_t kind, int32_t index, int32_t flags);
/* 128 / 64 when the purged / referenced bit is set, else 0. */
ZEB_API int32_t ZEB_GetTableEntryPurgedFlag(Grip* grip, int32_t kind, int32_t index);
ZEB_API int32_t ZEB_GetTableEntryReferencedFlag(Grip* grip, int32_t kind, int32_t index);
ZEB_API int32_t ZEB_SetTableEntryPurgedFlag(Grip* grip, int32_t kind, int32_t index, int32_t on);
ZEB_API int32_t ZEB_SetTableEntryReferencedFlag(Grip* grip, int32_t kind, int32_t index, int32_t on);
/* Kind 7..15 (the argument). */
ZEB_API int32_t ZEB_GetTableEntryName(Grip* grip, int32_t kind, int32_t index, char* name);
ZEB_API int32_t ZEB_GetTableEntryNameLength(Grip* grip, int32_t kind, int32_t index);
ZEB_API int32_t ZEB_SetTableEntryName(Grip* grip, int32_t kind, int32_t index, const char* name);
/* Table entries carry no handles here: both do nothing and answer 0. */
ZEB_API int32_t ZEB_GetTableHandle(Grip* grip, int32_t kind, int32_t index, unsigned char* handle);
ZEB_API int32_t ZEB_SetTableHandle(Grip* grip, int32_t kind, int32_t index, const unsigned char* handle);

/* LAYER flags bit 0x01; setting it also tells the display whether the layer is shown. */
ZEB_API int32_t ZEB_GetLayerFrozenFlag(Grip* grip, int32_t index);
ZEB_API int32_t ZEB_SetLayerFrozenFlag(Grip* grip, int32_t index, int32_t frozen);
/* A colour outside -255..255 is stored as 0; a negative colour switches the layer off. */
ZEB_API int32_t ZEB_SetLayerColor(Grip* grip, int32_t index, int32_t color);
/* BLOCK flags bit 0x04 (4 or 0). */
ZEB_API int32_t ZEB_BlockIsXref(Grip* grip, int32_t index);
/* A name beginning with '*' also marks the block anonymous. */
ZEB_API int32_t ZEB_SetBlockName(Grip* grip, int32_t index, const char* name);
/* Index 32766 is "BYBLOCK", 32767 "BYLAYER". */
ZEB_API int32_t ZEB_GetLineTypeName(Grip* grip, int32_t index, char* name);
ZEB_API int32_t ZEB_GetLineTypeNameLength(Grip* grip, int32_t index);
/* Dash item n 1..12. */
ZEB_API double ZEB_GetLineTypeDashItem(Grip* grip, int32_t index, int32_t n);
ZEB_API int32_t ZEB_SetLineTypeDashItem(Grip* grip, int32_t index, int32_t n, double value);
/* Negative when the style's generation flags mirror the text (upside down / backwards); a negative
 * value given to the setter sets that flag and is stored as its absolute value. */
ZEB_API double ZEB_GetStyleHeight(Grip* grip, int32_t index);
ZEB_API double ZEB_GetStyleXScale(Grip* grip, int32_t index);
ZEB_API int32_t ZEB_SetStyleHeight(Grip* grip, int32_t index, double value);
ZEB_API int32_t ZEB_SetStyleXScale(Grip* grip, int32_t index, double value);
/* A colour outside 0..256 is stored as 0. */
ZEB_API int32_t ZEB_SetDimCLRD(Grip* grip, int32_t index, int32_t color);
ZEB_API int32_t ZEB_SetDimCLRE(Grip* grip, int32_t index, int32_t color);
ZEB_API int32_t ZEB_SetDimCLRT(Grip* grip, int32_t index, int32_t color);

/* The interface revision: 2.8. */
ZEB_API void ZEB_GetRev(int32_t* major, int32_t* minor);
/* A fixed text that identifies the library. */
ZEB_API const char* ZEB_GetWho(int32_t value);

#endif
