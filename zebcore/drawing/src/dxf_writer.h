// The DXF writer: group writers (ASCII and binary), the HEADER and TABLES sections from the database,
// and entity, BLOCK and ENDBLK records into a spool stream. Every writer reports failure through the
// stream's error flag and answers 1 when the stream has none afterwards.
#pragma once

#include <cstdint>

struct BinaryStream;
struct DrawingDatabase;
struct EntityCursor;

// Where groups go and in which form.
struct DxfSink {
  BinaryStream* stream;
  bool binary;
  bool wideCodes;  // binary releases 13 and 14: every group code is a 16-bit integer
  int32_t release;
  int32_t precision;        // the drawing's decimals (header, tables, extended data)
  int32_t entityPrecision;  // the process-wide decimals (entity points)
  bool plainCarets;         // a double-byte code page: "^" may be half of a character and stays as it is
};

DxfSink zeb_DxfSink(BinaryStream* stream, DrawingDatabase* db, bool binary);

// Group writers. Reals: `decimals` after the point, trailing zeros removed.
void zeb_DxfCode(DxfSink& out, int32_t code);
void zeb_DxfShort(DxfSink& out, int32_t code, int32_t value);
void zeb_DxfLong(DxfSink& out, int32_t code, int32_t value);
void zeb_DxfString(DxfSink& out, int32_t code, const char* text);
// `length` bytes of `text`, which need not end there.
void zeb_DxfText(DxfSink& out, int32_t code, const char* text, int32_t length);
void zeb_DxfReal(DxfSink& out, int32_t code, double value, int32_t decimals);
void zeb_DxfPoint(DxfSink& out, int32_t code, const double* xyz, int32_t axes, int32_t decimals);
// A handle of `length` bytes as hexadecimal text without leading zeros.
void zeb_DxfHandle(DxfSink& out, int32_t code, const uint8_t* bytes, int32_t length);
// Extended-data binary chunk; chunks longer than one group holds are split over several groups.
void zeb_DxfChunk(DxfSink& out, const uint8_t* bytes, int32_t length);

// The ASCII text of a real as the writer formats it (`text` holds at least 64 bytes); its length.
int32_t zeb_FormatDxfReal(double value, int32_t decimals, char* text);

// Decimals of the reals written in full whatever precision the drawing asks for (UCS vectors, points).
inline constexpr int32_t kDxfFullDecimals = 16;

int32_t zeb_WriteDxfSentinel(DxfSink& out);
int32_t zeb_WriteDxfHeader(DxfSink& out, DrawingDatabase* db);
int32_t zeb_WriteDxfTables(DxfSink& out, DrawingDatabase* db);
// 0 "SECTION", 2 name / 0 "ENDSEC" / 0 "EOF".
int32_t zeb_WriteDxfSectionStart(DxfSink& out, const char* name);
int32_t zeb_WriteDxfSectionEnd(DxfSink& out);
int32_t zeb_WriteDxfEof(DxfSink& out);

// The record current in the cursor (its database set), written into `stream`. Answers 1 when written
// or passed over as the release demands, 0 for a type without a writer, a record that cannot be
// written (error raised on the cursor's drawing by the caller) or a stream error.
struct DxfEntityResult {
  int32_t ok;
  int32_t error;  // an ErrorCode to raise when ok is 0 and the cause is the record, else 0
};
DxfEntityResult zeb_WriteDxfEntity(EntityCursor* cursor, BinaryStream* stream, bool binary);
DxfEntityResult zeb_WriteDxfBlock(EntityCursor* cursor, BinaryStream* stream, bool binary, int32_t blockIndex);
DxfEntityResult zeb_WriteDxfEndblk(EntityCursor* cursor, BinaryStream* stream, bool binary);
