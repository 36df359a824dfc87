// The polyline state every entity cursor owns: a POLYLINE, its VERTEX records and its SEQEND come
// one by one, and each segment is drawn one vertex late, once the join at its far end is known. The
// mesh arrays of polygon and polyface meshes live at its end.
#pragma once

#include <cstdint>

#include "display.h"
#include "display_objects.h"
#include "entity_record.h"

// The cross-section of a polyline at one point, in one of four layouts: plain [point] or
// [point, point raised]; wide [edge 1, edge 2] or [edge 1, edge 2, edge 1 raised, edge 2 raised].
// Edge 1 lies left of the segment's direction. Made in world coordinates, then kept as screen points.
struct Section {
  double p[4][3];
};

struct VertexSlot {
  VertexBody vertex;    // a copy of the vertex, with the widths the drawing gave it
  double endWidth;      // width here of the segment that ends here
  int32_t wide;         // the segment that starts here has a width
  double direction[3];  // unit direction of the segment that ends here (an arc's end tangent)
  Section section;
  int32_t arc;  // the segment at this slot is a bulge arc
};

// Polygon mesh: arrays 0 and 1 hold the even and odd rows, array 2 a copy of row 0. Polyface mesh:
// arrays 0, 1 and 2 are the rows of vertices (row 1 and 2 made when needed). Screen points.
struct MeshArrays {
  double (*rows[3])[3];
  int32_t capacity[3];  // points each array holds
  int32_t rowLength, rowCount, column, row;
  int32_t lastIndex;  // last column that may be stored in row 0
};

struct PolylineState {
  VertexSlot current, first, second, previous;
  Section joint;
  EntityRecord polyline;  // copy of the POLYLINE (its extended data is not kept)
  int32_t kind;           // 0 none, 1 2-D or 3-D polyline, 4 polygon mesh, 16 polyface mesh
  int32_t count;          // vertices and arc chord points taken so far
  int32_t closing;        // set at SEQEND of an open polyline
  double turn, secondTurn;
  double raise[3];  // Normal x Thickness
  int32_t widthStep;
  int16_t linetype;     // 0: drawn continuous
  double lastPoint[3];  // start of the segment whose linetype is drawn next
  uint8_t skipLinetype;
  int32_t previousWide;  // layout of the previous slot's section
  uint8_t bracketOpen;   // the POLYLINE's layer bracket is open until its SEQEND
  MeshArrays mesh;
};

inline constexpr int32_t kPolylineNone = 0, kPolylinePlain = 1, kPolygonMesh = 4, kPolyfaceMesh = 16;

PolylineState* zebv_PolylineStateOf(EntityCursor* cursor);
PolylineState* zebv_NewPolylineState(EntityCursor* cursor);
void zebv_ResetPolylineState(EntityCursor* cursor);
void zebv_FreePolylineState(EntityCursor* cursor);

int16_t zebv_DrawPolyline(DisplayContext* c, EntityCursor* cursor, const EntityRecord* record);
int16_t zebv_DrawVertex(DisplayContext* c, EntityCursor* cursor, const EntityRecord* record);
int16_t zebv_EndPolyline(DisplayContext* c, EntityCursor* cursor, const EntityRecord* record);
// A polyline whose SEQEND never came (a cut file): what it holds is drawn and the state is cleared.
void zebv_FinishPolyline(DisplayContext* c, EntityCursor* cursor);

double zebv_BulgeAngle(double bulge);

// Meshes (meshes.cpp).
int32_t zebv_StartMeshArrays(EntityCursor* cursor, int32_t rowLength, int32_t rowCount, int32_t polyface);
int32_t zebv_AllocPolyfaceVertices(EntityCursor* cursor, int32_t count);
int32_t zebv_AddMeshVertex(DisplayContext* c, EntityCursor* cursor, double* point);
int32_t zebv_AddPolyfaceVertex(DisplayContext* c, EntityCursor* cursor, double* point);
void zebv_DrawPolyfaceFace(DisplayContext* c, EntityCursor* cursor, const VertexBody* face);
// The mesh step of a VERTEX: its RenderResult.
int16_t zebv_MeshVertex(DisplayContext* c, EntityCursor* cursor, const EntityRecord* record);
void zebv_FreeMeshArrays(PolylineState* state);
