// The host's automation interfaces: every interface and member that the system calls, with its DISPID,
// kind, result and argument types. This one list drives the wrapper classes, their tests and the
// simulated host; nothing else restates it.
//
// A row is M(interface, member, DISPID, kind, result, result interface, argument types...):
//   kind: GET, PUT, PUTREF, METHOD; types: I2, I4, R8, BOOL, BSTR, DISPATCH, VARIANT, EMPTY (no result);
//   result interface: the interface of a DISPATCH result, or _ when none is fixed.
// A property put takes its value as the last argument. DISPIDs belong to their interface: several
// interfaces use one DISPID for different members, so a host object resolves a DISPID by its own rows.
#pragma once

#define ZEB_HOST_INTERFACES(I, M)                                                                           \
  I(IApplication, M) I(IAddInManager, M) I(IDocuments, M) I(IDocument, M) I(IVector, M) I(IUnits, M)        \
  I(IUndo, M) I(IInput, M) I(ISelector, M) I(IWindow, M) I(IViewport, M) I(ISnap, M) I(IEntities, M)        \
  I(ISelection, M) I(ILayers, M) I(ILinetypes, M) I(IBlocks, M) I(IDimStyles, M) I(ITextStyles, M)          \
  I(IUcss, M) I(INamedViews, M) I(ILayer, M) I(ILinetype, M) I(IBlock, M) I(IDimStyle, M) I(ITextStyle, M)  \
  I(IUcs, M) I(INamedView, M) I(IEntity, M) I(ILine, M) I(IPointEntity, M) I(ICircle, M) I(IArc, M)         \
  I(ISolid, M) I(IInsert, M) I(IText, M) I(IPolyline, M) I(IVertices, M) I(IVertex, M) I(IDimension, M)

// Every row of every interface.
#define ZEB_HOST_ROWS_OF(I, M) ZEB_HOST_##I(M)
// Pastes each interface name onto ZEB_HOST_ to reach its row macro, so IUndo becomes
// ZEB_HOST_IUndo(M). Nothing separates the rows in the expansion: M must supply its own comma or
// semicolon, as ZEB_HOST_ROW does with its trailing comma.
#define ZEB_HOST_ALL_MEMBERS(M) ZEB_HOST_INTERFACES(ZEB_HOST_ROWS_OF, M)

// ---- Shared rows ----
// Table collections: entries by 1-based index or by name.
#define ZEB_HOST_TABLE_COLLECTION(M, I, Entry) \
  M(I, GetCount, 0x10001, GET, I4, _)          \
  M(I, GetItem, 0x10002, GET, DISPATCH, Entry, VARIANT)
// Kept apart from the collection rows because ILayers and ILinetypes do not list it. The argument
// is a VARIANT, so a name has to be wrapped first, as EnsureArrowheadBlock does with NameValue.
#define ZEB_HOST_TABLE_EXISTS(M, I) M(I, GetExists, 0x10003, GET, BOOL, _, VARIANT)
// The same DISPID is GetCount on the table collections, so 0x10001 means a name or a count
// depending on which object receives the call. There is no put row: an entry gets its name from
// the BSTR passed to the collection's Add.
#define ZEB_HOST_TABLE_ENTRY(M, I) M(I, GetName, 0x10001, GET, BSTR, _)
// Settings copied between drawings without being interpreted, numbered by their DISPID.
#define ZEB_HOST_SETTING(M, I, NN, id, T) \
  M(I, GetProperty##NN, id, GET, T, _)    \
  M(I, SetProperty##NN, id, PUT, EMPTY, _, T)
// Object values need their own macro because RowsAreSound accepts a DISPATCH value only in a
// PUTREF row; ZEB_HOST_SETTING with DISPATCH would stop the build. In both setting macros NN and
// id are separate arguments because NN is pasted into the name with its leading zero, while 08 or
// 09 as a number would be an invalid octal literal.
#define ZEB_HOST_OBJECT_SETTING(M, I, NN, id) \
  M(I, GetProperty##NN, id, GET, DISPATCH, _)  \
  M(I, SetProperty##NN, id, PUTREF, EMPTY, _, DISPATCH)
// Members every entity answers at the same DISPIDs; each interface lists those the system calls on it.
#define ZEB_HOST_ENTITY_TYPE(M, I) M(I, GetType, 0x20002, GET, I2, _)
// The get and put halves are separate macros because ILine, IText, IPolyline and IVertex list only
// the put. Sharing one DISPID is allowed since the kinds differ, and FindMember tells them apart
// by the Invoke flags.
#define ZEB_HOST_ENTITY_GETCOLOR(M, I) M(I, GetColor, 0x30002, GET, I2, _)
#define ZEB_HOST_ENTITY_SETCOLOR(M, I) M(I, SetColor, 0x30002, PUT, EMPTY, _, I2)
// The layer travels as an ILayer object, not as a name, so a caller must fetch it from the
// document's ILayers before setting it.
#define ZEB_HOST_ENTITY_LAYER(M, I)            \
  M(I, GetLayer, 0x30003, GET, DISPATCH, ILayer) \
  M(I, SetLayer, 0x30003, PUTREF, EMPTY, _, DISPATCH)
// Split from the put because ILine lists only SetLinetype; a line's linetype is read through an
// IEntity wrapper on the same object.
#define ZEB_HOST_ENTITY_GETLINETYPE(M, I) M(I, GetLinetype, 0x30004, GET, DISPATCH, ILinetype)
#define ZEB_HOST_ENTITY_SETLINETYPE(M, I) M(I, SetLinetype, 0x30004, PUTREF, EMPTY, _, DISPATCH)
// Erases a single entity. ISelection has its own Erase at 0x2000b for everything selected, so the
// two DISPIDs must not be swapped.
#define ZEB_HOST_ENTITY_ERASE(M, I) M(I, Erase, 0x3000b, METHOD, EMPTY, _)
// Six rows in all: get and put for colour, layer and linetype. GetType and Erase are left out, so
// an interface that needs them adds them itself, as IEntity does with the type and ICircle with
// Erase.
#define ZEB_HOST_ENTITY_PROPERTIES(M, I) \
  ZEB_HOST_ENTITY_GETCOLOR(M, I)         \
  ZEB_HOST_ENTITY_SETCOLOR(M, I)         \
  ZEB_HOST_ENTITY_LAYER(M, I)            \
  ZEB_HOST_ENTITY_GETLINETYPE(M, I)      \
  ZEB_HOST_ENTITY_SETLINETYPE(M, I)
// A point-valued property: read as an IVector, set by reference.
#define ZEB_HOST_POINT(M, I, Name, id)              \
  M(I, Get##Name, id, GET, DISPATCH, IVector)        \
  M(I, Set##Name, id, PUTREF, EMPTY, _, DISPATCH)
// T serves as both the get's result and the put's value, so the two cannot drift apart. It must
// not be DISPATCH, which needs a PUTREF row; ZEB_HOST_POINT covers that case for vectors.
#define ZEB_HOST_VALUE(M, I, Name, id, T) \
  M(I, Get##Name, id, GET, T, _)          \
  M(I, Set##Name, id, PUT, EMPTY, _, T)

// ---- Interfaces ----
#define ZEB_HOST_IApplication(M)                                                     \
  M(IApplication, GetActiveDocument, 0x8, GET, DISPATCH, IDocument)                   \
  M(IApplication, GetDocuments, 0x9, GET, DISPATCH, IDocuments)                       \
  M(IApplication, NewVector, 0xc, METHOD, DISPATCH, IVector, VARIANT, VARIANT, VARIANT) \
  M(IApplication, GetAddInManager, 0xa, GET, DISPATCH, IAddInManager)                 \
  M(IApplication, GetHWnd, 0xe, GET, I4, _)

#define ZEB_HOST_IAddInManager(M)                                              \
  M(IAddInManager, AddCommand, 0x1, METHOD, BOOL, _, I4, I4, BSTR, BSTR)        \
  M(IAddInManager, AddSubCommand, 0x2, METHOD, BOOL, _, I4, I4, I4, BSTR)       \
  M(IAddInManager, AddKeyboardCommand, 0x4, METHOD, BOOL, _, I4, I4, BSTR)      \
  M(IAddInManager, AddChannel, 0x5, METHOD, BOOL, _, DISPATCH)                  \
  M(IAddInManager, RemoveAddIn, 0x6, METHOD, BOOL, _, I4)

// The count and item sit at 0x1 and 0x2 here, not at the 0x10001 and 0x10002 of the table
// collections, so ZEB_HOST_TABLE_COLLECTION cannot be used.
#define ZEB_HOST_IDocuments(M)                 \
  M(IDocuments, GetCount, 0x1, GET, I4, _)      \
  M(IDocuments, GetItem, 0x2, GET, DISPATCH, IDocument, VARIANT)

// The way from a drawing to its tables, entities, undo, selection and input. An interface named as
// a row's result must also be in ZEB_HOST_INTERFACES, because the table turns it into an Iface
// enumerator. The status text can only be written.
#define ZEB_HOST_IDocument(M)                                        \
  M(IDocument, GetPathName, 0x3, GET, BSTR, _)                        \
  M(IDocument, GetTitle, 0x4, GET, BSTR, _)                           \
  M(IDocument, GetUnits, 0x8, GET, DISPATCH, IUnits)                  \
  M(IDocument, GetEntities, 0x9, GET, DISPATCH, IEntities)            \
  M(IDocument, GetLayers, 0xb, GET, DISPATCH, ILayers)                \
  M(IDocument, GetLinetypes, 0xc, GET, DISPATCH, ILinetypes)          \
  M(IDocument, GetBlocks, 0xd, GET, DISPATCH, IBlocks)                \
  M(IDocument, GetDimStyles, 0xe, GET, DISPATCH, IDimStyles)          \
  M(IDocument, GetTextStyles, 0xf, GET, DISPATCH, ITextStyles)        \
  M(IDocument, GetUcss, 0x10, GET, DISPATCH, IUcss)                   \
  M(IDocument, GetNamedViews, 0x11, GET, DISPATCH, INamedViews)       \
  M(IDocument, GetWindow, 0x12, GET, DISPATCH, IWindow)               \
  M(IDocument, GetUndo, 0x13, GET, DISPATCH, IUndo)                   \
  M(IDocument, GetSelection, 0x15, GET, DISPATCH, ISelection)         \
  M(IDocument, SetStatusText, 0x16, PUT, EMPTY, _, BSTR)              \
  M(IDocument, GetInput, 0x18, GET, DISPATCH, IInput)                 \
  M(IDocument, GetSelector, 0x19, GET, DISPATCH, ISelector)

// Z has a get row but no put of its own, so a new z goes through SetXYZ together with x and y.
// DistanceTo takes the other point as an object, not as coordinates.
#define ZEB_HOST_IVector(M)                                \
  ZEB_HOST_VALUE(M, IVector, X, 0x1, R8)                    \
  ZEB_HOST_VALUE(M, IVector, Y, 0x2, R8)                    \
  M(IVector, GetZ, 0x3, GET, R8, _)                         \
  M(IVector, DistanceTo, 0xc, METHOD, R8, _, DISPATCH)      \
  M(IVector, SetXY, 0x11, METHOD, EMPTY, _, R8, R8)         \
  M(IVector, SetXYZ, 0x12, METHOD, EMPTY, _, R8, R8, R8)

// Distances and angles convert both ways between R8 and text. A point can only be formatted, and
// it goes in as a vector object where the other two formatters take a plain number.
#define ZEB_HOST_IUnits(M)                                  \
  M(IUnits, FormatPoint, 0x7, METHOD, BSTR, _, DISPATCH)     \
  M(IUnits, FormatDistance, 0x8, METHOD, BSTR, _, R8)        \
  M(IUnits, FormatAngle, 0x9, METHOD, BSTR, _, R8)           \
  M(IUnits, ParseDistance, 0xb, METHOD, R8, _, BSTR)         \
  M(IUnits, ParseAngle, 0xc, METHOD, R8, _, BSTR)

// EndGroup names no group, so each BeginGroup has to be matched by one EndGroup on every path,
// including cancelled commands; handler destructors may do the closing. Undo answers a BOOL, while
// the group calls return nothing.
#define ZEB_HOST_IUndo(M)                               \
  M(IUndo, Undo, 0x3, METHOD, BOOL, _, VARIANT)          \
  M(IUndo, BeginGroup, 0x7, METHOD, EMPTY, _, BSTR)      \
  M(IUndo, EndGroup, 0x8, METHOD, EMPTY, _)

// The VARIANT of a request carries the handler token made by CEventHandler::HandlerValue, which
// comes back with the later pick or draw events. The answer therefore arrives through the event
// entry points, and the BOOL returned here is not the picked point.
#define ZEB_HOST_IInput(M)                                   \
  M(IInput, RequestPick, 0x8, METHOD, BOOL, _, I4, VARIANT)   \
  M(IInput, RequestDraw, 0xb, METHOD, BOOL, _, I4, VARIANT)   \
  M(IInput, FeedPoint, 0xc, METHOD, BOOL, _, DISPATCH)

// Title and prompt are properties of the selector, not arguments of the request, so they have to
// be put before the request that should show them. Both requests take the same arguments as those
// of IInput.
#define ZEB_HOST_ISelector(M)                                          \
  M(ISelector, SetTitle, 0x1, PUT, EMPTY, _, BSTR)                      \
  M(ISelector, SetPrompt, 0x2, PUT, EMPTY, _, BSTR)                     \
  M(ISelector, RequestSelect, 0x3, METHOD, BOOL, _, I4, VARIANT)        \
  M(ISelector, RequestSingleSelect, 0x4, METHOD, BOOL, _, I4, VARIANT)

// A link in the path from a document to its snap angle: GetWindow, GetViewport, GetSnap, GetAngle.
#define ZEB_HOST_IWindow(M) M(IWindow, GetViewport, 0x6, GET, DISPATCH, IViewport)

#define ZEB_HOST_IViewport(M)                          \
  M(IViewport, GetSnap, 0xf, GET, DISPATCH, ISnap)      \
  M(IViewport, ZoomExtents, 0x14, METHOD, EMPTY, _)

#define ZEB_HOST_ISnap(M) M(ISnap, GetAngle, 0x3, GET, R8, _)

// The Add methods return the new entity under its own interface, ready to be filled in. The
// Begin...Input methods return nothing, so an entity drawn that way has to be found by other
// means, such as GetLast. GetCount and GetItem are each one higher than in the table collections:
// 0x10002 is the count here but the item there.
#define ZEB_HOST_IEntities(M)                                                 \
  M(IEntities, AddLine, 0x1, METHOD, DISPATCH, ILine)                          \
  M(IEntities, AddCircle, 0x2, METHOD, DISPATCH, ICircle)                      \
  M(IEntities, AddArc, 0x3, METHOD, DISPATCH, IArc)                            \
  M(IEntities, AddText, 0x5, METHOD, DISPATCH, IText)                          \
  M(IEntities, AddPoint, 0x6, METHOD, DISPATCH, IPointEntity)                  \
  M(IEntities, AddSolid, 0x9, METHOD, DISPATCH, ISolid)                        \
  M(IEntities, AddPolyline, 0xb, METHOD, DISPATCH, IPolyline, I2)              \
  M(IEntities, AddInsert, 0x11, METHOD, DISPATCH, IInsert, BSTR)               \
  M(IEntities, BeginLineInput, 0x13, METHOD, EMPTY, _)                         \
  M(IEntities, BeginCircleInput, 0x18, METHOD, EMPTY, _)                       \
  M(IEntities, BeginArcInput, 0x1c, METHOD, EMPTY, _)                          \
  M(IEntities, BeginTextInput, 0x25, METHOD, EMPTY, _)                         \
  M(IEntities, BeginAngularDimensionInput, 0x39, METHOD, EMPTY, _, VARIANT)    \
  M(IEntities, GetCount, 0x10002, GET, I4, _)                                  \
  M(IEntities, GetItem, 0x10003, GET, DISPATCH, IEntity, VARIANT)              \
  M(IEntities, GetLast, 0x10004, GET, DISPATCH, IEntity)

// Add extends what is already selected, so code that needs an exact set calls Clear first, as
// EnsureArrowheadBlock does. Count and item share their DISPIDs with IEntities, and items likewise
// come back as plain IEntity.
#define ZEB_HOST_ISelection(M)                                      \
  M(ISelection, Add, 0x1, METHOD, EMPTY, _, DISPATCH)                \
  M(ISelection, Clear, 0x3, METHOD, EMPTY, _)                        \
  M(ISelection, GetCount, 0x10002, GET, I4, _)                       \
  M(ISelection, GetItem, 0x10003, GET, DISPATCH, IEntity, VARIANT)   \
  M(ISelection, Erase, 0x2000b, METHOD, EMPTY, _)

// There is no GetExists row, so code cannot ask for a layer by that call as it can for a block.
// SetCurrent takes the layer object by reference, and the current layer cannot be read back
// through these rows.
#define ZEB_HOST_ILayers(M)                                  \
  ZEB_HOST_TABLE_COLLECTION(M, ILayers, ILayer)               \
  M(ILayers, Add, 0x4, METHOD, DISPATCH, ILayer, BSTR)        \
  M(ILayers, SetCurrent, 0x5, PUTREF, EMPTY, _, DISPATCH)

// Linetypes can be counted and fetched, but no row adds one; code has to work with those the
// drawing already holds.
#define ZEB_HOST_ILinetypes(M) ZEB_HOST_TABLE_COLLECTION(M, ILinetypes, ILinetype)

// Besides the name, Add takes the base point as a vector and a VARIANT. The entities are not an
// argument: they come from the document's current selection, which must be prepared before the
// call.
#define ZEB_HOST_IBlocks(M)                     \
  ZEB_HOST_TABLE_COLLECTION(M, IBlocks, IBlock)  \
  ZEB_HOST_TABLE_EXISTS(M, IBlocks)              \
  M(IBlocks, Add, 0x4, METHOD, DISPATCH, IBlock, BSTR, DISPATCH, VARIANT)

// DISPID 0x5 reads the current style here, while on ILayers the same number sets the current
// layer. The current dimension style cannot be changed through these rows.
#define ZEB_HOST_IDimStyles(M)                          \
  ZEB_HOST_TABLE_COLLECTION(M, IDimStyles, IDimStyle)    \
  ZEB_HOST_TABLE_EXISTS(M, IDimStyles)                   \
  M(IDimStyles, Add, 0x4, METHOD, DISPATCH, IDimStyle, BSTR) \
  M(IDimStyles, GetCurrent, 0x5, GET, DISPATCH, IDimStyle)

#define ZEB_HOST_ITextStyles(M)                          \
  ZEB_HOST_TABLE_COLLECTION(M, ITextStyles, ITextStyle)   \
  ZEB_HOST_TABLE_EXISTS(M, ITextStyles)                   \
  M(ITextStyles, Add, 0x4, METHOD, DISPATCH, ITextStyle, BSTR)

#define ZEB_HOST_IUcss(M)                     \
  ZEB_HOST_TABLE_COLLECTION(M, IUcss, IUcs)    \
  ZEB_HOST_TABLE_EXISTS(M, IUcss)              \
  M(IUcss, Add, 0x4, METHOD, DISPATCH, IUcs, BSTR)

#define ZEB_HOST_INamedViews(M)                          \
  ZEB_HOST_TABLE_COLLECTION(M, INamedViews, INamedView)   \
  ZEB_HOST_TABLE_EXISTS(M, INamedViews)                   \
  M(INamedViews, Add, 0x4, METHOD, DISPATCH, INamedView, BSTR)

// A layer's colour and linetype are at 0x4 and 0x5, not at the entity DISPIDs 0x30002 and 0x30004,
// so the shared entity macros would call the wrong members here.
#define ZEB_HOST_ILayer(M)                                 \
  ZEB_HOST_TABLE_ENTRY(M, ILayer)                           \
  ZEB_HOST_VALUE(M, ILayer, On, 0x1, BOOL)                  \
  ZEB_HOST_VALUE(M, ILayer, Frozen, 0x2, BOOL)              \
  ZEB_HOST_VALUE(M, ILayer, Color, 0x4, I2)                 \
  M(ILayer, GetLinetype, 0x5, GET, DISPATCH, ILinetype)     \
  M(ILayer, SetLinetype, 0x5, PUTREF, EMPTY, _, DISPATCH)

#define ZEB_HOST_ILinetype(M)          \
  ZEB_HOST_TABLE_ENTRY(M, ILinetype)    \
  M(ILinetype, GetDescription, 0x1, GET, BSTR, _)

// Both flags are read-only, which lets code that walks the blocks tell external references and
// anonymous blocks from ordinary ones but not alter them.
#define ZEB_HOST_IBlock(M)                 \
  ZEB_HOST_TABLE_ENTRY(M, IBlock)           \
  M(IBlock, GetXRef, 0x4, GET, BOOL, _)     \
  M(IBlock, GetAnonymous, 0x5, GET, BOOL, _)

// Settings 01 to 17 and 21 to 42 make 39 get and put pairs, or 79 rows with the name; 18 to 20 are
// not listed. Six of them, 06, 13, 21, 22, 23 and 30, hold objects and need the PUTREF form. A
// type entered wrongly here still compiles as long as it is not DISPATCH, since the static checks
// cannot know the host's real type.
#define ZEB_HOST_IDimStyle(M)                                                                        \
  ZEB_HOST_TABLE_ENTRY(M, IDimStyle)                                                                  \
  ZEB_HOST_SETTING(M, IDimStyle, 01, 1, R8) ZEB_HOST_SETTING(M, IDimStyle, 02, 2, R8)                 \
  ZEB_HOST_SETTING(M, IDimStyle, 03, 3, BOOL) ZEB_HOST_SETTING(M, IDimStyle, 04, 4, BOOL)             \
  ZEB_HOST_SETTING(M, IDimStyle, 05, 5, R8) ZEB_HOST_OBJECT_SETTING(M, IDimStyle, 06, 6)              \
  ZEB_HOST_SETTING(M, IDimStyle, 07, 7, BOOL) ZEB_HOST_SETTING(M, IDimStyle, 08, 8, BOOL)             \
  ZEB_HOST_SETTING(M, IDimStyle, 09, 9, BOOL) ZEB_HOST_SETTING(M, IDimStyle, 10, 10, R8)              \
  ZEB_HOST_SETTING(M, IDimStyle, 11, 11, R8) ZEB_HOST_SETTING(M, IDimStyle, 12, 12, R8)               \
  ZEB_HOST_OBJECT_SETTING(M, IDimStyle, 13, 13) ZEB_HOST_SETTING(M, IDimStyle, 14, 14, R8)            \
  ZEB_HOST_SETTING(M, IDimStyle, 15, 15, R8) ZEB_HOST_SETTING(M, IDimStyle, 16, 16, R8)               \
  ZEB_HOST_SETTING(M, IDimStyle, 17, 17, BOOL) ZEB_HOST_OBJECT_SETTING(M, IDimStyle, 21, 21)          \
  ZEB_HOST_OBJECT_SETTING(M, IDimStyle, 22, 22) ZEB_HOST_OBJECT_SETTING(M, IDimStyle, 23, 23)         \
  ZEB_HOST_SETTING(M, IDimStyle, 24, 24, R8) ZEB_HOST_SETTING(M, IDimStyle, 25, 25, R8)               \
  ZEB_HOST_SETTING(M, IDimStyle, 26, 26, R8) ZEB_HOST_SETTING(M, IDimStyle, 27, 27, I2)               \
  ZEB_HOST_SETTING(M, IDimStyle, 28, 28, I2) ZEB_HOST_SETTING(M, IDimStyle, 29, 29, I2)               \
  ZEB_HOST_OBJECT_SETTING(M, IDimStyle, 30, 30) ZEB_HOST_SETTING(M, IDimStyle, 31, 31, R8)            \
  ZEB_HOST_SETTING(M, IDimStyle, 32, 32, R8) ZEB_HOST_SETTING(M, IDimStyle, 33, 33, BSTR)             \
  ZEB_HOST_SETTING(M, IDimStyle, 34, 34, BSTR) ZEB_HOST_SETTING(M, IDimStyle, 35, 35, R8)             \
  ZEB_HOST_SETTING(M, IDimStyle, 36, 36, I2) ZEB_HOST_SETTING(M, IDimStyle, 37, 37, R8)               \
  ZEB_HOST_SETTING(M, IDimStyle, 38, 38, R8) ZEB_HOST_SETTING(M, IDimStyle, 39, 39, BOOL)             \
  ZEB_HOST_SETTING(M, IDimStyle, 40, 40, I2) ZEB_HOST_SETTING(M, IDimStyle, 41, 41, BSTR)             \
  ZEB_HOST_SETTING(M, IDimStyle, 42, 42, R8)

// Named and numbered members share one range: Height is 1, the settings are 2 to 6, Font is 7 and
// BigFont 8. Adding a setting 07 would repeat Font's DISPID and kind and fail RowsAreUnique.
#define ZEB_HOST_ITextStyle(M)                                                            \
  ZEB_HOST_TABLE_ENTRY(M, ITextStyle)                                                      \
  ZEB_HOST_VALUE(M, ITextStyle, Height, 0x1, R8)                                           \
  ZEB_HOST_VALUE(M, ITextStyle, Font, 0x7, BSTR)                                           \
  ZEB_HOST_VALUE(M, ITextStyle, BigFont, 0x8, BSTR)                                        \
  ZEB_HOST_SETTING(M, ITextStyle, 02, 2, R8) ZEB_HOST_SETTING(M, ITextStyle, 03, 3, R8)    \
  ZEB_HOST_SETTING(M, ITextStyle, 04, 4, R8) ZEB_HOST_SETTING(M, ITextStyle, 05, 5, BOOL)  \
  ZEB_HOST_SETTING(M, ITextStyle, 06, 6, BOOL)

// Origin and both axes are vector objects, so each is replaced whole by reference. No third axis
// is listed.
#define ZEB_HOST_IUcs(M)               \
  ZEB_HOST_TABLE_ENTRY(M, IUcs)         \
  ZEB_HOST_POINT(M, IUcs, Origin, 0x1)  \
  ZEB_HOST_POINT(M, IUcs, XAxis, 0x2)   \
  ZEB_HOST_POINT(M, IUcs, YAxis, 0x3)

// DISPIDs 1 and 2 are vectors with names of their own, and the rest are numbered settings. Setting
// 03 is an object whose interface is not fixed, so its result goes by the _ entry.
#define ZEB_HOST_INamedView(M)                                                              \
  ZEB_HOST_TABLE_ENTRY(M, INamedView)                                                        \
  ZEB_HOST_POINT(M, INamedView, Center, 0x1)                                                 \
  ZEB_HOST_POINT(M, INamedView, Direction, 0x2)                                              \
  ZEB_HOST_OBJECT_SETTING(M, INamedView, 03, 3) ZEB_HOST_SETTING(M, INamedView, 04, 4, R8)   \
  ZEB_HOST_SETTING(M, INamedView, 05, 5, R8) ZEB_HOST_SETTING(M, INamedView, 06, 6, R8)      \
  ZEB_HOST_SETTING(M, INamedView, 07, 7, R8) ZEB_HOST_SETTING(M, INamedView, 08, 8, R8)      \
  ZEB_HOST_SETTING(M, INamedView, 09, 9, R8) ZEB_HOST_SETTING(M, INamedView, 10, 10, BOOL)   \
  ZEB_HOST_SETTING(M, INamedView, 11, 11, BOOL) ZEB_HOST_SETTING(M, INamedView, 12, 12, BOOL)

// The common view of an entity whose kind is not yet known, as returned by GetItem and GetLast.
// Code reads GetType first and then wraps the object in the specific interface; erasing is not
// offered here.
#define ZEB_HOST_IEntity(M)             \
  ZEB_HOST_ENTITY_TYPE(M, IEntity)       \
  ZEB_HOST_ENTITY_PROPERTIES(M, IEntity)

// The end points have no put rows, so a new line is placed by changing the vectors that the gets
// return. Colour and linetype can only be set, and the layer is absent; IEntity covers those on
// the same object.
#define ZEB_HOST_ILine(M)                                 \
  M(ILine, GetStartPoint, 0x1, GET, DISPATCH, IVector)     \
  M(ILine, GetEndPoint, 0x2, GET, DISPATCH, IVector)       \
  ZEB_HOST_ENTITY_SETCOLOR(M, ILine)                       \
  ZEB_HOST_ENTITY_SETLINETYPE(M, ILine)                    \
  ZEB_HOST_ENTITY_ERASE(M, ILine)

#define ZEB_HOST_IPointEntity(M) M(IPointEntity, GetLocation, 0x1, GET, DISPATCH, IVector)

// Centre and radius have the same DISPIDs as on IArc, but the two remain separate interfaces
// because 0x3 and up exist only for arcs.
#define ZEB_HOST_ICircle(M)                    \
  ZEB_HOST_POINT(M, ICircle, Center, 0x1)       \
  ZEB_HOST_VALUE(M, ICircle, Radius, 0x2, R8)   \
  ZEB_HOST_ENTITY_PROPERTIES(M, ICircle)        \
  ZEB_HOST_ENTITY_ERASE(M, ICircle)

// Arc length and the two end points have only get rows; the shape is changed through centre,
// radius and angles. GetExtrusion has no fixed result interface, yet its object fits IInsert's
// SetExtrusion, which has the same DISPID and takes any DISPATCH. Break takes two objects and
// answers a BOOL.
#define ZEB_HOST_IArc(M)                                               \
  ZEB_HOST_POINT(M, IArc, Center, 0x1)                                  \
  ZEB_HOST_VALUE(M, IArc, Radius, 0x2, R8)                              \
  ZEB_HOST_VALUE(M, IArc, StartAngle, 0x3, R8)                          \
  ZEB_HOST_VALUE(M, IArc, EndAngle, 0x4, R8)                            \
  M(IArc, GetArcLength, 0x5, GET, R8, _)                                \
  M(IArc, GetStartPoint, 0x8, GET, DISPATCH, IVector)                   \
  M(IArc, GetEndPoint, 0x9, GET, DISPATCH, IVector)                     \
  M(IArc, Break, 0x20012, METHOD, BOOL, _, DISPATCH, DISPATCH)          \
  ZEB_HOST_ENTITY_PROPERTIES(M, IArc)                                   \
  M(IArc, GetExtrusion, 0x30007, GET, DISPATCH, _)                      \
  ZEB_HOST_ENTITY_ERASE(M, IArc)

// An indexed property put: the corner number, counted from 1, comes first and the vector last,
// because RowsAreSound reads the last argument as the value.
#define ZEB_HOST_ISolid(M) M(ISolid, SetCorner, 0x10001, PUTREF, EMPTY, _, I2, DISPATCH)

// Every row is a put, so an insert is written after AddInsert and not read back. The scale is a
// vector object like the insertion point, while the rotation is a plain number.
#define ZEB_HOST_IInsert(M)                                    \
  M(IInsert, SetInsertionPoint, 0x2, PUTREF, EMPTY, _, DISPATCH) \
  M(IInsert, SetScale, 0x3, PUTREF, EMPTY, _, DISPATCH)          \
  M(IInsert, SetRotation, 0x4, PUT, EMPTY, _, R8)                \
  M(IInsert, SetExtrusion, 0x30007, PUTREF, EMPTY, _, DISPATCH)

// The insertion point can only be read, whereas the alignment point can also be set. The width
// factor is the reverse case, with a put and no get, so it cannot be saved and restored through
// this interface.
#define ZEB_HOST_IText(M)                                          \
  ZEB_HOST_VALUE(M, IText, Backward, 0x10002, BOOL)                 \
  ZEB_HOST_VALUE(M, IText, Height, 0x10003, R8)                     \
  ZEB_HOST_VALUE(M, IText, HorizontalAlignment, 0x10004, I2)        \
  ZEB_HOST_VALUE(M, IText, ObliqueAngle, 0x10005, R8)               \
  ZEB_HOST_VALUE(M, IText, Rotation, 0x10006, R8)                   \
  M(IText, GetInsertionPoint, 0x10007, GET, DISPATCH, IVector)      \
  ZEB_HOST_POINT(M, IText, AlignmentPoint, 0x10008)                 \
  ZEB_HOST_VALUE(M, IText, TextString, 0x10009, BSTR)               \
  ZEB_HOST_VALUE(M, IText, UpsideDown, 0x1000b, BOOL)               \
  ZEB_HOST_VALUE(M, IText, VerticalAlignment, 0x1000c, I2)          \
  M(IText, SetWidthFactor, 0x1000d, PUT, EMPTY, _, R8)              \
  ZEB_HOST_ENTITY_SETCOLOR(M, IText)

// Points are not given to the polyline itself: each is reached through GetVertices and then the
// location vector of an IVertex.
#define ZEB_HOST_IPolyline(M)                               \
  M(IPolyline, GetVertices, 0x1, GET, DISPATCH, IVertices)   \
  M(IPolyline, SetClosed, 0x2, PUT, EMPTY, _, BOOL)          \
  ZEB_HOST_ENTITY_SETCOLOR(M, IPolyline)

// The vertex index goes as a plain I4, unlike the VARIANT index of the other collections.
#define ZEB_HOST_IVertices(M) M(IVertices, GetItem, 0x10002, GET, DISPATCH, IVertex, I4)

// The location has no put row, so a vertex is moved through the vector it returns. Bulge and
// colour can be written but not read.
#define ZEB_HOST_IVertex(M)                               \
  M(IVertex, GetLocation, 0x1, GET, DISPATCH, IVector)     \
  M(IVertex, SetBulge, 0x4, PUT, EMPTY, _, R8)             \
  ZEB_HOST_ENTITY_SETCOLOR(M, IVertex)

// GetType has the same DISPID as on IEntity, so the kind can be checked again after wrapping. Both
// points can be replaced, but the rotation can only be read.
#define ZEB_HOST_IDimension(M)                          \
  ZEB_HOST_ENTITY_TYPE(M, IDimension)                    \
  ZEB_HOST_POINT(M, IDimension, DefinitionPoint, 0x10002) \
  ZEB_HOST_POINT(M, IDimension, TextPoint, 0x10003)      \
  M(IDimension, GetRotation, 0x10009, GET, R8, _)
