// The support-file search: a font, big font, shape file or external drawing is tried as named, by
// its bare name, in the drawing's directory, in the font path setting (fonts and shapes only) and in
// each directory of the ACAD environment variable.
#pragma once

#include <cstdint>

struct BinaryStream;
struct DrawingDatabase;
struct EngineSettings;
struct FileName;

// A font or shape file searched from the drawing, opened for reading; null when not found.
BinaryStream* zeb_OpenShapeFile(DrawingDatabase* db, const char* name);
// The directory iterator of the support-file search (path kind 0 fonts and shapes, 1 external
// references); the start values are the drawing's settings and its file name.
int32_t zeb_NextSearchDir(int32_t step, void** state, char* directory, int32_t size, int32_t pathKind, void* settings,
                          void* drawingName);
int32_t zeb_NextFontDir(int32_t step, void** state, char* directory, int32_t size, void* settings, void* drawingName);
int32_t zeb_NextXrefDir(int32_t step, void** state, char* directory, int32_t size, void* settings, void* drawingName);
// A support file of the shape-file type searched from a drawing: its name, or null.
FileName* zeb_FindSupportFile(DrawingDatabase* db, EngineSettings* settings, const char* name);
