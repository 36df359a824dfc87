// Polygon meshes (a grid of vertices drawn as a wire net) and polyface meshes (vertices, then faces
// that name up to four of them). Every vertex is taken to screen once, when it comes; each line of
// the net is drawn as soon as both its ends are stored. A polygon mesh keeps three rows whatever its
// size: the two latest rows and a copy of the first for the closing lines.
#include <cstdlib>

#include "cursor.h"
#include "engine_memory.h"
#include "errors.h"
#include "polylines.h"

namespace {

constexpr int16_t kFailed = 0, kDrawn = 1, kSkipped = 2;
constexpr int32_t kPolyfaceRow = 600;  // points in a polyface row when the mesh gives no count
constexpr int32_t kNoLastIndex = 32767;

using Point = double[3];

Point* newPoints(int32_t n) {
  // An empty row still gets a block, so that "no array" keeps meaning "not made".
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 1;
  return static_cast<Point*>(zeb_Calloc(count * sizeof(Point)));
}

void store(double* to, const double* p) {
  to[0] = p[0], to[1] = p[1], to[2] = p[2];
}

void toScreen(DisplayContext* c, EntityCursor* k, double* p) {
  zebv_NestingTransform(k, p);
  zebv_PointToScreen(c, p);
}

void endMesh(EntityCursor* k, int32_t error) {
  zeb_SetGlobalError(error);
  zebv_ResetPolylineState(k);
}

// Row and column of polyface vertex number |q| (counted from 1); a corner 0 gives column -1.
void cornerCell(int32_t q, int32_t rowLength, int32_t* row, int32_t* column) {
  const int32_t index = std::abs(q) - 1;
  *row = index / rowLength;
  *column = index % rowLength;
}

}  // namespace

void zebv_FreeMeshArrays(PolylineState* s) {
  MeshArrays& m = s->mesh;
  for (int i = 0; i < 3; ++i) {
    zeb_Free(m.rows[i]);
    m.rows[i] = nullptr;
    m.capacity[i] = 0;
  }
  m.rowLength = m.rowCount = 0;
}

int32_t zebv_StartMeshArrays(EntityCursor* k, int32_t rowLength, int32_t rowCount, int32_t polyface) {
  PolylineState* s = zebv_PolylineStateOf(k);
  if (s == nullptr) return 0;
  MeshArrays& m = s->mesh;
  zebv_FreeMeshArrays(s);
  m.row = m.column = 0;
  // A count below 1 makes an empty mesh: nothing is stored and nothing is drawn.
  const int32_t length = rowLength > 0 ? rowLength : 0;
  m.rows[0] = newPoints(length);
  m.capacity[0] = length;
  m.lastIndex = length > 0 ? kNoLastIndex : -1;
  if (m.rows[0] == nullptr) {
    if (!polyface || length == 0 || !zebv_AllocPolyfaceVertices(k, length)) return 0;
  }
  if (polyface) {
    m.rowLength = length;
    m.rowCount = 1;
    return 1;
  }
  for (int i = 1; i < 3; ++i) {
    m.rows[i] = newPoints(length);
    if (m.rows[i] == nullptr) {
      zebv_FreeMeshArrays(s);
      return 0;
    }
    m.capacity[i] = length;
  }
  m.rowLength = length;
  m.rowCount = rowCount > 0 ? rowCount : 0;
  return 1;
}

int32_t zebv_AllocPolyfaceVertices(EntityCursor* k, int32_t count) {
  PolylineState* s = zebv_PolylineStateOf(k);
  if (s == nullptr) return 0;
  for (int32_t n = count; n >= 1; --n) {
    if (Point* points = newPoints(n)) {
      s->mesh.rows[0] = points;
      s->mesh.capacity[0] = n;
      s->mesh.lastIndex = n - 1;
      return 1;
    }
  }
  return 0;
}

int32_t zebv_AddMeshVertex(DisplayContext* c, EntityCursor* k, double* p) {
  PolylineState* s = zebv_PolylineStateOf(k);
  MeshArrays& m = s->mesh;
  if (m.column >= m.rowLength) {
    m.column = 0;
    m.row += 1;
  }
  if (m.row >= m.rowCount || m.column >= m.capacity[0]) {
    endMesh(k, kErrMeshVertex);
    return 0;
  }
  toScreen(c, k, p);
  const int32_t col = m.column;
  Point* same = m.rows[m.row & 1];
  Point* other = m.rows[(m.row & 1) ^ 1];
  store(same[col], p);
  if (m.row == 0) store(m.rows[2][col], p);
  if (m.row > 0) zebv_EmitScreenLine(c, other[col], same[col]);
  if (col > 0) zebv_EmitScreenLine(c, same[col], same[col - 1]);
  const uint16_t flags = s->polyline.body.Polyline.PolylineFlags;
  if (m.row == m.rowCount - 1 && (flags & 1)) zebv_EmitScreenLine(c, m.rows[2][col], same[col]);
  if (col == m.rowLength - 1 && (flags & 32)) zebv_EmitScreenLine(c, same[col], same[0]);
  m.column += 1;
  return 1;
}

int32_t zebv_AddPolyfaceVertex(DisplayContext* c, EntityCursor* k, double* p) {
  PolylineState* s = zebv_PolylineStateOf(k);
  MeshArrays& m = s->mesh;
  if (m.column > m.lastIndex) return 1;
  if (m.column >= m.rowLength) {
    m.column = 0;
    m.row += 1;
  }
  if (m.row >= m.rowCount) {
    // Rows 1 and 2 are made when they are reached, as long as the row, so that no vertex of a long
    // row is stored past the end of its array.
    if (m.row > 2 || (m.rows[m.row] = newPoints(m.rowLength)) == nullptr) {
      endMesh(k, kErrNoMemory);
      return 0;
    }
    m.capacity[m.row] = m.rowLength;
    m.rowCount += 1;
  }
  if (m.column >= m.capacity[m.row]) return 1;  // row 0 obtained only in part
  toScreen(c, k, p);
  store(m.rows[m.row][m.column], p);
  m.column += 1;
  return 1;
}

void zebv_DrawPolyfaceFace(DisplayContext* c, EntityCursor* k, const VertexBody* face) {
  PolylineState* s = zebv_PolylineStateOf(k);
  const MeshArrays& m = s->mesh;
  if (m.rowLength <= 0) return;
  const int32_t corner[4] = {face->Corner1, face->Corner2, face->Corner3, face->Corner4};
  int32_t row[4], column[4];
  for (int i = 0; i < 4; ++i) cornerCell(corner[i], m.rowLength, &row[i], &column[i]);
  // Stored cells: rows before the current one are full, the current one up to its column.
  auto point = [&](int32_t r, int32_t col) -> double* {
    if (col < 0 || r < 0 || r >= m.rowCount || r > 2 || col >= m.capacity[r]) return nullptr;
    if (r > m.row || (r == m.row && col >= m.column)) return nullptr;
    return m.rows[r][col];
  };
  auto edge = [&](int from, int32_t fromColumn, int to, int32_t toColumn) {
    double* a = point(row[from], fromColumn);
    double* b = point(row[to], toColumn);
    if (a && b) zebv_EmitScreenLine(c, a, b);
  };
  if (corner[0] > 0) edge(0, column[0], 1, column[1] < 0 ? column[0] : column[1]);
  if (corner[1] > 0) edge(2, column[2] < 0 ? column[1] : column[2], 1, column[1]);
  if (corner[2] > 0) {
    if (corner[3] == 0) edge(2, column[2], 0, column[0]);
    else edge(2, column[2], 3, column[3]);
  }
  if (corner[3] > 0) edge(3, column[3], 0, column[0]);
}

int16_t zebv_MeshVertex(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  PolylineState* s = zebv_PolylineStateOf(k);
  if (s->mesh.rows[0] == nullptr) return kSkipped;
  const VertexBody& v = r->body.Vertex;
  if (s->kind == kPolygonMesh) {
    if (v.VertexFlags & 16) return kDrawn;
    double p[3] = {v.Point.x, v.Point.y, v.Point.z};
    return zebv_AddMeshVertex(c, k, p) ? kDrawn : kFailed;
  }
  // A face record: marked as one without a location, or (as DXF files give it) a polyface vertex
  // that is not also a mesh vertex.
  if ((r->OptionalBits & 0x4000) || (v.VertexFlags & (128 | 64)) == 128) {
    zebv_DrawPolyfaceFace(c, k, &v);
    return kDrawn;
  }
  double p[3] = {v.Point.x, v.Point.y, v.Point.z};
  return zebv_AddPolyfaceVertex(c, k, p) ? kDrawn : kFailed;
}
