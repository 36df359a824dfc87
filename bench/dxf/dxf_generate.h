// Generator of large R12 drawings, ASCII or binary: a few layers and blocks, then lines, circles,
// arcs, texts, polylines with vertices and inserts with attributes until the file has the size
// asked for. Written group by group, so that the generator holds no copy of the drawing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace dxfgen {

// Turns each DXF group, a code and its value, into ASCII lines or binary bytes and adds its length
// to a running count. generate() reads that count to decide when to stop. The FILE is borrowed:
// generate() opens and closes it, so a Writer must not be used after the close.
class Writer {
 public:
  Writer(FILE* f, bool binary) : f_(f), binary_(binary) {
    // The length is given as 22 because the sentinel ends in a zero byte: 18 characters, CR, LF,
    // 0x1A and 0. strlen would stop at 21.
    if (binary_) written_ += static_cast<long>(std::fwrite("AutoCAD Binary DXF\r\n\x1a\0", 1, 22, f_));
  }
  void text(int code, const char* value) {
    if (binary_) {
      code_(code);
      // The extra byte is the terminating zero, which is how a binary reader finds the end of the
      // string.
      written_ += static_cast<long>(std::fwrite(value, 1, std::strlen(value) + 1, f_));
    } else {
      written_ += std::fprintf(f_, "%3d\n%s\n", code, value);
    }
  }
  void real(int code, double value) {
    if (binary_) {
      code_(code);
      written_ += static_cast<long>(std::fwrite(&value, 1, 8, f_));
    } else {
      written_ += std::fprintf(f_, "%3d\n%.6f\n", code, value);
    }
  }
  void integer(int code, int16_t value) {
    if (binary_) {
      code_(code);
      written_ += static_cast<long>(std::fwrite(&value, 1, 2, f_));
    } else {
      written_ += std::fprintf(f_, "%3d\n%6d\n", code, value);
    }
  }
  // The Y and Z codes follow from the X code: 10 gives 10, 20, 30 and 11 gives 11, 21, 31.
  void point(int code, double x, double y, double z = 0) {
    real(code, x);
    real(code + 10, y);
    real(code + 20, z);
  }
  long written() const { return written_; }

 private:
  void code_(int code) {
    // One byte is enough for the codes used here; 255 would announce a two-byte code, so larger
    // codes need another form.
    unsigned char c = static_cast<unsigned char>(code);
    written_ += static_cast<long>(std::fwrite(&c, 1, 1, f_));
  }
  FILE* f_;
  bool binary_;
  long written_ = 0;
};

// The count 5 is repeated in entity() and in the layer table of generate(); adding a name means
// changing those too.
inline const char* const kLayers[] = {"0", "WALLS", "DOORS", "TEXT", "HATCH"};

inline void entity(Writer& w, const char* type, int i) {
  w.text(0, type);
  w.text(8, kLayers[i % 5]);
}

// One group of every kind of entity the benchmark walks.
inline void writeEntities(Writer& w, int i) {
  // Positions fill a grid row by row: i = 2345 gives x = 345, y = 2.
  const double x = i % 1000, y = (i / 1000) % 1000;
  entity(w, "LINE", i);
  w.point(10, x, y);
  w.point(11, x + 10, y + 5);
  entity(w, "CIRCLE", i + 1);
  w.point(10, x, y);
  w.real(40, 2.5);
  entity(w, "ARC", i + 2);
  w.point(10, x, y);
  w.real(40, 3.5);
  w.real(50, 15);
  w.real(51, 165);
  entity(w, "TEXT", i + 3);
  w.point(10, x, y);
  w.real(40, 0.25);
  w.text(1, "Generated text for the benchmark");
  entity(w, "POLYLINE", i + 4);
  // Announces that vertices follow, so the list must be closed by the SEQEND below.
  w.integer(66, 1);
  w.integer(70, 1);
  for (int v = 0; v < 4; ++v) {
    entity(w, "VERTEX", i + 4);
    w.point(10, x + v, y + (v & 1));
    // The bulge is the tangent of a quarter of the arc's angle: 0.5 bends the segment from the
    // third vertex to the fourth by about 106 degrees.
    w.real(42, v == 2 ? 0.5 : 0);
  }
  entity(w, "SEQEND", i + 4);
  entity(w, "INSERT", i);
  w.integer(66, 1);
  w.text(2, i % 2 ? "PART" : "FRAME");
  w.point(10, x, y);
  w.real(41, 2);
  w.real(50, 30);
  entity(w, "ATTRIB", i);
  w.point(10, x, y);
  w.real(40, 0.2);
  w.text(1, "42");
  w.text(2, "NUM");
  w.integer(70, 0);
  entity(w, "SEQEND", i);
}

inline void section(Writer& w, const char* name) {
  w.text(0, "SECTION");
  w.text(2, name);
}

// Writes a drawing of about `bytes` bytes to `path`; answers the bytes written, -1 on failure.
inline long generate(const std::string& path, long bytes, bool binary) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return -1;
  Writer w(f, binary);
  section(w, "HEADER");
  w.text(9, "$ACADVER");
  w.text(1, "AC1009");
  w.text(9, "$INSBASE");
  w.point(10, 0, 0);
  w.text(9, "$CLAYER");
  w.text(8, "0");
  w.text(0, "ENDSEC");
  section(w, "TABLES");
  w.text(0, "TABLE");
  w.text(2, "LAYER");
  w.integer(70, 5);
  for (int l = 0; l < 5; ++l) {
    w.text(0, "LAYER");
    w.text(2, kLayers[l]);
    w.integer(70, 0);
    w.integer(62, static_cast<int16_t>(l + 1));
    w.text(6, "CONTINUOUS");
  }
  w.text(0, "ENDTAB");
  w.text(0, "ENDSEC");
  section(w, "BLOCKS");
  for (const char* name : {"FRAME", "PART"}) {
    w.text(0, "BLOCK");
    w.text(8, "0");
    w.text(2, name);
    w.integer(70, 2);
    w.point(10, 0, 0);
    for (int i = 0; i < 3; ++i) writeEntities(w, i);
    w.text(0, "ATTDEF");
    w.text(8, "0");
    w.point(10, 0, 0);
    w.real(40, 0.2);
    w.text(1, "0");
    w.text(2, "NUM");
    w.text(3, "Number");
    w.integer(70, 0);
    w.text(0, "ENDBLK");
    w.text(8, "0");
  }
  w.text(0, "ENDSEC");
  section(w, "ENTITIES");
  // The size is tested before each pass, so the file overshoots by up to one pass plus the closing
  // groups, and a very small `bytes` yields an empty entity section.
  for (int i = 0; w.written() < bytes; ++i) writeEntities(w, i);
  w.text(0, "ENDSEC");
  w.text(0, "EOF");
  const long total = w.written();
  // Closing flushes the buffered output, so a write error may show up only here.
  return std::fclose(f) == 0 ? total : -1;
}

}  // namespace dxfgen
