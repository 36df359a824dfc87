// Names of shapes: SHAPE records keep a shape number and the STYLE entry whose font file is the shape
// file holding it; the names that DXF files carry are looked up in those shape files.
#pragma once

#include <cstdint>

struct DrawingDatabase;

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
