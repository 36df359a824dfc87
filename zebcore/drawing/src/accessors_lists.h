// The description of the generated accessor exports, one row per export or getter and setter pair. The
// engine defines the exports by expanding these lists, the tests walk them, and the build's header tool
// (zebcore/tools/make_api.cpp) writes the public prototypes and the export list from them, so a row
// added here is defined, declared and exported at once.
#pragma once

// clang-format off
// Value-kind forms: getter result, getter extra parameter, setter parameter.
#define ZEB_GR_Point3 int32_t
// The int32_t is the answer of the Point2 helper, handed back unchanged, while the pair itself
// goes out through the buffer. GS(Point2, ViewCenter, ViewCentre) in the table list gives int32_t
// ZEB_GetViewCenter(Grip* grip, int32_t index, double* value), whose body returns
// zeb_TablePoint2(kRead, grip, tf::ViewCentre, index, value).
#define ZEB_GR_Point2 int32_t
// Here the result is the value itself, so there is no room for a status: the getter body starts
// from v = 0 and answers 0.0 when the helper fails. A caller cannot tell a failed read from a
// stored 0.0 by the result alone. The type has to agree with the double that ZEB_ACCESSOR_GET_Real
// declares for its local.
#define ZEB_GR_Real double
// Short values travel as 32 bits through the whole path: the getter body declares an int32_t
// local, passes its address to the Short helper, whose buffer is an int32_t*, and returns it.
// Changing this type alone would only add a conversion on return; the local and the helper would
// still use int32_t. A failed read answers 0.
#define ZEB_GR_Short int32_t
// Long is a getter-only kind. It has no ZEB_SA_ form and no ZEB_ACCESSOR_SET_ body, so a Long row
// must stand under G; under GS the setter's parameter list would keep an unexpanded name and fail
// to compile. The rows that use it are the table counts in the header list.
#define ZEB_GR_Long int32_t
// The byte is signed, which matters for flags: a stored 0xC0 comes back as -64, not 192. Testing
// single bits still works, because the value is sign-extended before the &, but comparing the
// whole byte with 192 does not. ZEB_GetTableFlags in accessors_table.cpp casts to uint8_t for this
// reason.
#define ZEB_GR_Byte int8_t
// A string getter answers the helper's result, not the length of the text. Lengths have Short rows
// of their own, such as LayerNameLength beside LayerName, so a caller who wants both makes two
// calls.
#define ZEB_GR_String int32_t
// NameRef has the same C signature as String, but the kind is pasted into the helper's name, so
// these rows reach zeb_HeaderNameRef instead of zeb_HeaderString. Only the header list uses it,
// for HeaderUCSName and PUCSName; a table row of this kind would need a zeb_TableNameRef helper
// beside the ones in accessors_table.cpp.
#define ZEB_GR_NameRef int32_t
// A date does not come back as the result, although its elements are int32_t: the result is the
// helper's answer and the date is written to the buffer. Do not read it like the Short and Long
// results, which carry the value.
#define ZEB_GR_Date int32_t
// The comma belongs to the expansion. The export writes its fixed parameters and then this macro
// with no comma between, so kinds without a buffer can expand to nothing and leave the list well
// formed: (Grip* grip, int32_t index) for Real, (Grip* grip, int32_t index, double* value) here.
// The name value is fixed too, because the ZEB_ACCESSOR_GET_ bodies refer to it.
#define ZEB_GA_Point3 , double* value
// The C type is the same as for Point3, so the compiler cannot notice a caller who passes a buffer
// of the wrong length. Within the table exports a row whose kind disagrees with its field is
// stopped by the static_assert in ZEB_CHECK_TABLE_ROW, which compares the kind with the field's
// row in kTableFields.
#define ZEB_GA_Point2 , double* value
#define ZEB_GA_Real
#define ZEB_GA_Short
#define ZEB_GA_Long
#define ZEB_GA_Byte
// No buffer size is passed. For a table entry, accessText in accessors_table.cpp gives the string
// access a size of kInterfaceTextLimit + 1, so the caller's buffer has to be that large,
// terminating zero included. A null buffer with an index of 0 or more is refused there with
// kErrNullArgument.
#define ZEB_GA_String , char* value
// Written out separately from String although the text is the same, since the exports build the
// macro name from the row's kind: ZEB_GA_##kind with kind NameRef finds this line and no other.
#define ZEB_GA_NameRef , char* value
// The pointer goes to the Date helper as it is, so the element type must stay int32_t on both the
// getter and the setter side. TimeDateCreated and TimeDateUpdated are the two rows that use it,
// both in the header list.
#define ZEB_GA_Date , int32_t* value
// The setter forms follow the same leading-comma rule and the same fixed name, value. The const is
// a promise to the caller only: one helper serves both directions and takes a plain double*, so
// ZEB_ACCESSOR_SET_Point3 casts the const away. That holds as long as the helper only reads from
// the buffer when the direction is kWrite.
#define ZEB_SA_Point3 , const double* value
// A pair is passed by address, like a point of three, and so can be null. For a table entry with
// an index of 0 or more, the shared body in accessors_table.cpp answers 0 and records
// kErrNullArgument before it looks up the database.
#define ZEB_SA_Point2 , const double* value
// Scalars are passed by value, and the setter body hands the helper &value, the address of the
// export's own parameter. The buffer is therefore not null, no const_cast is needed, and anything
// a helper did to that copy would not reach the caller's variable.
#define ZEB_SA_Real , double value
// The parameter is as wide as the getter's result, so a number read through the getter can be
// passed back unchanged. Narrowing to the stored width is not done by the export: the full int32_t
// reaches the Short helper. Table members that limit the range first, such as the layer colour,
// have a hand-written setter and stand under G in the list.
#define ZEB_SA_Short , int32_t value
// To set the top bit a caller passes a negative number: 0x80 is -128 as an int8_t. The whole byte
// is replaced, so changing one flag means reading the byte, altering the bit and writing it back,
// as setBit does in accessors_table.cpp.
#define ZEB_SA_Byte , int8_t value
// The text is passed without a length. Rows that need work before the write, such as BlockName
// with its leading '*', are kept out of the setter column in the table list, because this form
// sends the text straight to the String helper.
#define ZEB_SA_String , const char* value
// A name goes in and a name comes out, so the signature shows nothing of how the reference is
// stored; that is left to the NameRef helper. Changing one of the two header rows of this kind to
// String would still compile to the same prototype but call another helper.
#define ZEB_SA_NameRef , const char* value
// Passed by address like the points, and cast from const in the setter body. With Point3, Point2,
// Real, Short, Byte, String and NameRef this completes the kinds that may stand under GS or S; a
// new settable kind needs its line in each of the three groups and both accessor bodies.
#define ZEB_SA_Date , const int32_t* value

// Header exports: GS a getter and a setter, G a getter only; (kind, name, hv:: id).
#define ZEB_HEADER_ACCESSORS(GS, G)                                                                                   \
  GS(Point3, InsertBase, Insbase) GS(Point3, ExtentsMin, Extmin) GS(Point3, ExtentsMax, Extmax)                       \
  GS(Point3, HeaderViewDirection, Viewdir) GS(Point3, HeaderUCSOrigin, Ucsorg)                                        \
  GS(Point3, HeaderUCSXDirection, Ucsxdir) GS(Point3, HeaderUCSYDirection, Ucsydir) GS(Point3, PUCSOrigin, Pucsorg)   \
  GS(Point3, PUCSXDirection, Pucsxdir) GS(Point3, PUCSYDirection, Pucsydir) GS(Point3, PExtentsMin, Pextmin)          \
  GS(Point3, PExtentsMax, Pextmax) GS(Point3, PInsertBase, Pinsbase) GS(Point3, HeaderTarget, ViewTarget)             \
  GS(Point2, LimitsMin, Limmin) GS(Point2, LimitsMax, Limmax) GS(Point2, SnapSpacing, Snapunit)                       \
  GS(Point2, SnapBase, Snapbase) GS(Point2, GridSpacing, Gridunit) GS(Point2, AxisUnit, Axisunit)                     \
  GS(Point2, PLimitsMin, Plimmin) GS(Point2, PLimitsMax, Plimmax) GS(Real, HeaderViewHeight, Viewsize)                \
  GS(Real, SnapAngle, Snapang) GS(Real, LineTypeScale, Ltscale) GS(Real, TextSize, Textsize)                          \
  GS(Real, TraceWidth, Tracewid) GS(Real, SketchIncrement, Sketchinc) GS(Real, FilletRadius, Filletrad)               \
  GS(Real, Elevation, Elevation) GS(Real, Thickness, Thickness) GS(Real, HeaderLensLength, LensLength)                \
  GS(Real, AngleBase, Angbase) GS(Real, HeaderViewTwist, ViewTwist) GS(Real, ChamferA, Chamfera)                      \
  GS(Real, ChamferB, Chamferb) GS(Real, HeaderFrontClip, FrontClip) GS(Real, HeaderBackClip, BackClip)                \
  GS(Real, PElevation, Pelevation) GS(Real, PointDisplaySize, Pdsize) GS(Real, PolylineWidth, Plinewid)               \
  GS(Real, Aspect, Aspect) GS(Real, HeaderDimScale, Dimscale) GS(Real, HeaderDimASZ, Dimasz)                          \
  GS(Real, HeaderDimEXO, Dimexo) GS(Real, HeaderDimDLI, Dimdli) GS(Real, HeaderDimEXE, Dimexe)                        \
  GS(Real, HeaderDimRND, Dimrnd) GS(Real, HeaderDimDLE, Dimdle) GS(Real, HeaderDimTP, Dimtp)                          \
  GS(Real, HeaderDimTM, Dimtm) GS(Real, HeaderDimTXT, Dimtxt) GS(Real, HeaderDimCEN, Dimcen)                          \
  GS(Real, HeaderDimTSZ, Dimtsz) GS(Real, HeaderDimALTF, Dimaltf) GS(Real, HeaderDimLFAC, Dimlfac)                    \
  GS(Real, HeaderDimTVP, Dimtvp) GS(Real, HeaderDimTFAC, Dimtfac) GS(Real, HeaderDimGAP, Dimgap)                      \
  G(Short, VersionNumber, Acadver) GS(Short, FastZoom, Fastzoom) GS(Short, HeaderViewMode, ViewMode)                  \
  GS(Short, SnapMode, Snapmode) GS(Short, SnapStyle, Snapstyle) GS(Short, SnapIsoPair, Snapisopair)                   \
  GS(Short, GridMode, Gridmode) GS(Short, OrthoMode, Orthomode) GS(Short, RegenMode, Regenmode)                       \
  GS(Short, FillMode, Fillmode) GS(Short, QTextMode, Qtextmode) GS(Short, DragMode, Dragmode)                         \
  GS(Short, CurrentLayer, Clayer) GS(Short, LinearUnits, Lunits) GS(Short, LinearUnitsPrecision, Luprec)              \
  GS(Short, AxisMode, Axismode) GS(Short, AngularUnits, Aunits) GS(Short, AngularUnitsPrecision, Auprec)              \
  GS(Short, AttributeMode, Attmode) G(Short, MenuNameLength, MenuLength) GS(Short, ObjectSnapMode, Osmode)            \
  GS(Short, SplineType, Splinetype) GS(Short, UCSIcon, UcsIcon) GS(Short, LimitsCheck, Limcheck)                      \
  GS(Short, BlipMode, Blipmode) GS(Short, CoordinateDisplay, Coords) G(Short, HeaderDimBlockLength, DimblkLength)     \
  GS(Short, CurrentEntityColor, Cecolor) GS(Short, CurrentEntityLinetype, Celtype) GS(Short, UserTimerMode, Usrtimer) \
  GS(Short, AngleDirection, Angdir) GS(Short, PointDisplayMode, Pdmode) GS(Short, SketchPolyline, Skpoly)             \
  GS(Short, SplineSegments, Splinesegs) GS(Short, SplineFrame, Splframe) GS(Short, AttributeRequest, Attreq)          \
  GS(Short, AttributeDialog, Attdia) GS(Short, MirrorText, Mirrtext) G(Short, HeaderDimBlock1Length, Dimblk1Length)   \
  G(Short, HeaderDimBlock2Length, Dimblk2Length) GS(Short, UnitMode, Unitmode) GS(Short, Handles, Handling)           \
  GS(Short, SurfaceTabulations1, Surftab1) GS(Short, SurfaceTabulations2, Surftab2) GS(Short, SurfaceType, Surftype)  \
  GS(Short, SurfaceDensityM, Surfu) GS(Short, SurfaceDensityN, Surfv) GS(Short, FlatLand, Flatland)                   \
  GS(Short, HeaderDimStyle, Dimstyle) GS(Short, ShadeEdge, Shadedge) GS(Short, ShadeDiffuse, Shadedif)                \
  GS(Short, WorldView, Worldview) GS(Short, TileMode, Tilemode) GS(Short, PLimitsCheck, Plimcheck)                    \
  GS(Short, MaxActiveViewports, Maxactvp) GS(Short, CurrentTextStyle, Textstyle)                                      \
  GS(Short, CirclePrecision, CirclePrecision) GS(Short, XrefVisibility, Visretain)                                    \
  GS(Short, PolylineLinetypePattern, Plinegen) GS(Short, PaperSpaceLinetypeScaling, Psltscale)                        \
  GS(Short, TreeDepth, Treedepth) GS(Short, DrawingCodePage, Dwgcodepage) GS(Short, CurrentViewport, CurrentViewport) \
  G(Short, HeaderDimPostLength, DimpostLength) G(Short, HeaderDimAPostLength, DimapostLength)                         \
  GS(Short, HeaderDimCLRD, Dimclrd) GS(Short, HeaderDimCLRE, Dimclre) GS(Short, HeaderDimCLRT, Dimclrt)               \
  GS(Byte, HeaderDimASO, Dimaso) GS(Byte, HeaderDimSHO, Dimsho) GS(Byte, HeaderDimTOL, Dimtol)                        \
  GS(Byte, HeaderDimLIM, Dimlim) GS(Byte, HeaderDimTIH, Dimtih) GS(Byte, HeaderDimTOH, Dimtoh)                        \
  GS(Byte, HeaderDimSE1, Dimse1) GS(Byte, HeaderDimSE2, Dimse2) GS(Byte, HeaderDimTAD, Dimtad)                        \
  GS(Byte, HeaderDimZIN, Dimzin) GS(Byte, HeaderDimALT, Dimalt) GS(Byte, HeaderDimALTD, Dimaltd)                      \
  GS(Byte, HeaderDimTOFL, Dimtofl) GS(Byte, HeaderDimSAH, Dimsah) GS(Byte, HeaderDimTIX, Dimtix)                      \
  GS(Byte, HeaderDimSOXD, Dimsoxd) G(Long, LayerTableCount, LayerCount) G(Long, BlockTableCount, BlockCount)          \
  G(Long, ViewTableCount, ViewCount) G(Long, LineTypeTableCount, LtypeCount) G(Long, StyleTableCount, StyleCount)     \
  G(Long, UCSTableCount, UcsCount) G(Long, VPortTableCount, VportCount) G(Long, DimTableCount, DimstyleCount)         \
  G(Long, AppIdTableCount, AppidCount) GS(String, MenuName, Menu) GS(String, HandleSeed, Handseed)                    \
  GS(String, HeaderDimPost, Dimpost) GS(String, HeaderDimAPost, Dimapost) GS(String, HeaderDimBlock, Dimblk)          \
  GS(String, HeaderDimBlock1, Dimblk1) GS(String, HeaderDimBlock2, Dimblk2) GS(NameRef, HeaderUCSName, Ucsname)       \
  GS(NameRef, PUCSName, Pucsname) GS(Date, TimeDateCreated, Tdcreate) GS(Date, TimeDateUpdated, Tdupdate)

// Table exports: GS getter and setter, G getter only, S setter only; (kind, name, tf:: FieldId). The members
// with rules of their own are declared by hand in zebcore_accessors.h.
#define ZEB_TABLE_ACCESSORS(GS, G, S)                                                                                 \
  G(Short, LayerNameLength, LayerNameLength) G(Short, LayerColor, LayerColor) GS(Short, LayerLinetype, LayerLinetype) \
  GS(String, LayerName, LayerName) GS(Byte, LayerFlags, LayerFlags)                                                   \
  GS(Real, LineTypePatternLength, LtypePatternLength) G(Short, LineTypeDescLength, LtypeDescriptionLength)            \
  GS(Byte, LineTypeAlignment, LtypeAlignment) GS(Byte, LineTypeDashCount, LtypeDashCount)                             \
  S(String, LineTypeName, LtypeName) GS(String, LineTypeDesc, LtypeDescription) GS(Byte, LineTypeFlags, LtypeFlags)   \
  GS(Real, StyleObliqueAngle, StyleOblique) GS(Real, StyleLastHeight, StyleLastHeight)                                \
  G(Short, StyleNameLength, StyleNameLength) G(Short, StyleFontLength, StyleFontLength)                               \
  G(Short, StyleBigFontLength, StyleBigFontLength) GS(String, StyleName, StyleName) GS(String, StyleFont, StyleFont)  \
  GS(String, StyleBigFont, StyleBigFont) GS(Byte, StyleFlags, StyleFlags) GS(Byte, StyleTextFlags, StyleGeneration)   \
  G(Short, BlockNameLength, BlockNameLength) G(String, BlockName, BlockName) GS(Byte, BlockFlags, BlockFlags)         \
  GS(Point3, ViewDirection, ViewDirection) GS(Point3, ViewTarget, ViewTarget) GS(Real, ViewHeight, ViewHeight)        \
  GS(Point2, ViewCenter, ViewCentre) GS(Real, ViewWidth, ViewWidth) GS(Real, ViewLensLength, ViewLens)                \
  GS(Real, ViewTwist, ViewTwist) GS(Real, ViewFrontClip, ViewFrontClip) GS(Real, ViewBackClip, ViewBackClip)          \
  G(Short, ViewNameLength, ViewNameLength) GS(Short, ViewViewMode, ViewMode) GS(String, ViewName, ViewName)           \
  GS(Byte, ViewFlags, ViewFlags) GS(Point3, VPortTarget, VportTarget) GS(Point3, VPortDirection, VportDirection)      \
  GS(Point2, VPortLowerLeft, VportLowerLeft) GS(Point2, VPortUpperRight, VportUpperRight)                             \
  GS(Real, VPortTwist, VportTwist) GS(Real, VPortHeight, VportHeight) GS(Point2, VPortViewCenter, VportCentre)        \
  GS(Real, VPortAspect, VportAspect) GS(Real, VPortLensLength, VportLens) GS(Real, VPortFrontClip, VportFrontClip)    \
  GS(Real, VPortBackClip, VportBackClip) GS(Real, VPortSnapAngle, VportSnapAngle)                                     \
  GS(Point2, VPortSnapBase, VportSnapBase) GS(Point2, VPortSnapSpacing, VportSnapSpacing)                             \
  GS(Point2, VPortGridSpacing, VportGridSpacing) G(Short, VPortNameLength, VportNameLength)                           \
  GS(Short, VPortViewMode, VportViewMode) GS(Short, VPortCircleZoom, VportCircleZoom)                                 \
  GS(Short, VPortFastZoom, VportFastZoom) GS(Short, VPortUCSIcon, VportUcsIcon)                                       \
  GS(Short, VPortSnapMode, VportSnapMode) GS(Short, VPortGridMode, VportGridMode)                                     \
  GS(Short, VPortSnapStyle, VportSnapStyle) GS(Short, VPortSnapIsoPair, VportSnapIsoPair)                             \
  GS(String, VPortName, VportName) GS(Byte, VPortFlags, VportFlags) GS(Point3, UCSOrigin, UcsOrigin)                  \
  GS(Point3, UCSXAxis, UcsXAxis) GS(Point3, UCSYAxis, UcsYAxis) G(Short, UCSNameLength, UcsNameLength)                \
  GS(String, UCSName, UcsName) GS(Byte, UCSFlags, UcsFlags) GS(Real, DimScale, Dimscale) GS(Real, DimASZ, Dimasz)     \
  GS(Real, DimEXO, Dimexo) GS(Real, DimDLI, Dimdli) GS(Real, DimEXE, Dimexe) GS(Real, DimRND, Dimrnd)                 \
  GS(Real, DimDLE, Dimdle) GS(Real, DimTP, Dimtp) GS(Real, DimTM, Dimtm) GS(Real, DimTXT, Dimtxt)                     \
  GS(Real, DimCEN, Dimcen) GS(Real, DimTSZ, Dimtsz) GS(Real, DimALTF, Dimaltf) GS(Real, DimLFAC, Dimlfac)             \
  GS(Real, DimTVP, Dimtvp) GS(Real, DimTFAC, Dimtfac) GS(Real, DimGAP, Dimgap)                                        \
  G(Short, DimNameLength, DimstyleNameLength) G(Short, DimPostLength, DimpostLength)                                  \
  G(Short, DimAPostLength, DimapostLength) G(Short, DimBlockLength, DimblkLength)                                     \
  G(Short, DimBlock1Length, Dimblk1Length) G(Short, DimBlock2Length, Dimblk2Length) G(Short, DimCLRD, Dimclrd)        \
  G(Short, DimCLRE, Dimclre) G(Short, DimCLRT, Dimclrt) GS(Byte, DimTOL, Dimtol) GS(Byte, DimLIM, Dimlim)             \
  GS(Byte, DimTIH, Dimtih) GS(Byte, DimTOH, Dimtoh) GS(Byte, DimSE1, Dimse1) GS(Byte, DimSE2, Dimse2)                 \
  GS(Byte, DimTAD, Dimtad) GS(Byte, DimZIN, Dimzin) GS(Byte, DimALT, Dimalt) GS(Byte, DimALTD, Dimaltd)               \
  GS(Byte, DimTOFL, Dimtofl) GS(Byte, DimSAH, Dimsah) GS(Byte, DimTIX, Dimtix) GS(Byte, DimSOXD, Dimsoxd)             \
  GS(String, DimName, DimstyleName) GS(String, DimPost, Dimpost) GS(String, DimAPost, Dimapost)                       \
  GS(String, DimBlock, Dimblk) GS(String, DimBlock1, Dimblk1) GS(String, DimBlock2, Dimblk2)                          \
  GS(Byte, DimFlags, DimstyleFlags) G(Short, AppIdNameLength, AppidNameLength) GS(String, AppIdName, AppidName)       \
  GS(Byte, AppIdFlags, AppidFlags)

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

// The two uses of ZEB_ATTRIBUTE_FIELDS produce separate names over the same family: Start becomes
// AttdefStart and AttribStart, both reading the Attdef fields. A change to those fields thus
// affects both; only Prompt is limited to Attdef. Likewise SolidNormal shares the Trace normal.
// Rows may also share a bit: PolylineClosedFlag and PolymeshColumnClosedFlag are both bit 1, so
// setting one shows in the other. The last argument of S is the failure answer and differs by row:
// an unreadable InsertBlockNumber gives -1, an unreadable InsertRows gives 0. That of B is a mask,
// not a bit position: 32 means 0x20.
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
