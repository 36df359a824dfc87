// Names of shapes: SHAPE records keep a shape number and the STYLE entry whose font file is the shape
// file holding it; the names that DXF files carry are looked up in those shape files.
#pragma once

#include <cstdint>

struct BinaryStream;
struct DrawingDatabase;

// Header of a shape file: 1 with the version flag (0 "1.0", 1 "1.1") and the entry count, else 0.
int32_t zeb_ReadShapeHeader(BinaryStream* stream, int32_t* versionFlag, int32_t* count);
// Reads a zero-terminated name of at most `limit` bytes (terminator included) into `name` (cut to
// `size`); answers the bytes consumed with the terminator, -1 when no terminator came in time, -2
// when the file ended first.
int32_t zeb_ReadShapeText(BinaryStream* stream, int32_t limit, char* name, int32_t size);
// The style's text in a field, "" when the entry or field cannot be read.
void zeb_StyleText(DrawingDatabase* db, int32_t field, int32_t style, char* text, int32_t size);

// The name of shape `number` in the shape file `file` (searched from the drawing): 1 with the name
// (cut to `size`), 0 when the file cannot be found or read or holds no shape of that number.
int32_t zeb_ReadShapeName(DrawingDatabase* db, const char* file, int32_t number, char* name, int32_t size);
// The number of the shape named `name` (case ignored) in `file`, or -1.
int32_t zeb_FindShapeInFile(DrawingDatabase* db, const char* file, const char* name);
// The first STYLE entry naming a shape file that holds `name`: 1 with its number and style, else 0
// with both -1.
int32_t zeb_FindShapeByName(DrawingDatabase* db, const char* name, int32_t* number, int32_t* style);
// The name of shape `number` in the shape file of STYLE entry `style`; 0 when it cannot be read.
int32_t zeb_StyleShapeName(DrawingDatabase* db, int32_t style, int32_t number, char* name, int32_t size);
// The name of a shape: the name its shape file gives its number, else `kept` (the name it was read
// or set with, so that a shape file missing on this machine loses no name). 0 with "" when neither.
int32_t zeb_ShapeName(DrawingDatabase* db, int32_t style, int32_t number, const char* kept, char* name, int32_t size);
