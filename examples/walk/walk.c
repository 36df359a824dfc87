/* Walks a drawing through the engine's exported interface: opens it, prints its release, a few
 * header values and the table counts, then the entities of the entity section and of each block
 * counted by type, and closes it.
 *
 *   walk FILE      exit status 0 when the drawing was read to its end, 1 otherwise */
#include <stdio.h>
#include <string.h>

#include "zebcore.h"

/* Entity type names by type number, as the engine numbers them. */
static const char* const kTypeNames[25] = {
    "NONE",    "LINE",   "POINT",  "CIRCLE",   "SHAPE",  "TYPE5",  "TYPE6",  "TEXT",   "ARC",
    "TRACE",   "TYPE10", "SOLID",  "BLOCK",    "ENDBLK", "INSERT", "ATTDEF", "ATTRIB", "SEQEND",
    "TEMP",    "POLYLINE", "VERTEX", "3DLINE", "3DFACE", "DIMENSION", "VIEWPORT",
};

/* Table grip kinds. */
enum { kLayers = 7, kBlocks = 8, kViews = 9, kStyles = 10, kUcs = 11, kDimstyles = 12, kLinetypes = 13,
       kVports = 14, kAppids = 15 };

/* Reads every entity of an iterator, prints "label: TYPE n, ..." and answers whether it ended cleanly. */
static int walkEntities(Grip* iterator, const char* label) {
  long counts[25] = {0};
  long total = 0;
  Grip* entity;
  int i, first = 1;
  if (!iterator) {
    printf("%s: cannot be walked (error %d)\n", label, ZEB_GetError(NULL));
    return 0;
  }
  ZEB_ClearError(NULL);
  while ((entity = ZEB_GetNextEntity(iterator)) != NULL) {
    int type = ZEB_GetEntityType(entity);
    if (type >= 0 && type < 25) ++counts[type];
    ++total;
    ZEB_ReleaseGrip(entity);
  }
  const int error = ZEB_GetError(NULL);
  ZEB_ReleaseGrip(iterator);
  printf("%s:", label);
  for (i = 0; i < 25; ++i) {
    if (counts[i] == 0) continue;
    printf("%s %s %ld", first ? "" : ",", kTypeNames[i], counts[i]);
    first = 0;
  }
  printf("%s (%ld entities)\n", total ? "" : " none", total);
  if (error != 0) printf("%s: stopped by error %d at DXF line %d\n", label, error, ZEB_GetDXFLineNumber(NULL));
  return error == 0;
}

int main(int argc, char** argv) {
  static const struct { int kind; const char* name; } kTables[] = {
      {kLayers, "layers"}, {kLinetypes, "linetypes"}, {kStyles, "styles"}, {kBlocks, "blocks"},
      {kViews, "views"},   {kVports, "viewports"},    {kUcs, "ucs"},       {kDimstyles, "dimstyles"},
      {kAppids, "appids"},
  };
  Grip* drawing;
  double point[3] = {0, 0, 0};
  char name[260];
  int ok, i, blocks;
  if (argc != 2) {
    fprintf(stderr, "usage: walk FILE\n");
    return 2;
  }
  drawing = ZEB_OpenDrawing(argv[1]);
  if (!drawing) {
    fprintf(stderr, "walk: %s does not open (error %d, DXF line %d)\n", argv[1], ZEB_GetError(NULL),
            ZEB_GetDXFLineNumber(NULL));
    return 1;
  }
  printf("%s: release %d, %s\n", argv[1], ZEB_GetVersionNumber(drawing),
         ZEB_GetGripType(drawing) == 1 ? "DWG" : ZEB_GetGripType(drawing) == 21 ? "binary DXF" : "ASCII DXF");
  ZEB_GetInsertBase(drawing, point);
  printf("insertion base %g,%g,%g\n", point[0], point[1], point[2]);
  ZEB_GetExtentsMin(drawing, point);
  printf("extents %g,%g", point[0], point[1]);
  ZEB_GetExtentsMax(drawing, point);
  printf(" to %g,%g\n", point[0], point[1]);
  printf("linetype scale %g, text size %g\n", ZEB_GetLineTypeScale(drawing), ZEB_GetTextSize(drawing));
  name[0] = '\0';
  ZEB_GetTableEntryName(drawing, kLayers, ZEB_GetCurrentLayer(drawing), name);
  printf("current layer %s\n", name);
  for (i = 0; i < (int)(sizeof kTables / sizeof kTables[0]); ++i)
    printf("%s%s %d", i ? ", " : "", kTables[i].name, ZEB_GetTableCount(drawing, kTables[i].kind));
  printf("\n");

  ok = walkEntities(ZEB_OpenEntitySection(drawing), "entity section");
  blocks = ZEB_GetTableCount(drawing, kBlocks);
  for (i = 0; i < blocks; ++i) {
    char label[300];
    name[0] = '\0';
    ZEB_GetTableEntryName(drawing, kBlocks, i, name);
    /* A purged entry is a block the drawing no longer holds: nothing to walk. */
    if (ZEB_GetTableEntryPurgedFlag(drawing, kBlocks, i)) {
      printf("block %s: purged\n", name);
      continue;
    }
    snprintf(label, sizeof label, "block %s", name);
    ok = walkEntities(ZEB_OpenBlock(drawing, i), label) && ok;
  }
  ZEB_CloseDrawing(drawing);
  return ok ? 0 : 1;
}
