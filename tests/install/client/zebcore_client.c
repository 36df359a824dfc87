/* Built against an installed tree: opens a drawing and prints its release and how many entities its
 * entity section holds. Plain C, so the header is checked as C too. */
#include <stdio.h>

#include <zebcore.h>

int main(int argc, char** argv) {
  Grip* drawing;
  Grip* iterator;
  Grip* entity;
  long count = 0;
  if (argc != 2) return 2;
  drawing = ZEB_OpenDrawing(argv[1]);
  if (!drawing) {
    fprintf(stderr, "%s does not open (error %d)\n", argv[1], ZEB_GetError(NULL));
    return 1;
  }
  iterator = ZEB_OpenEntitySection(drawing);
  while (iterator && (entity = ZEB_GetNextEntity(iterator)) != NULL) {
    ++count;
    ZEB_ReleaseGrip(entity);
  }
  if (iterator) ZEB_ReleaseGrip(iterator);
  printf("release %d, %ld entities\n", ZEB_GetVersionNumber(drawing), count);
  ZEB_CloseDrawing(drawing);
  return 0;
}
