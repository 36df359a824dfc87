// The benchmark's entity walk done by dime: the drawing read into its model, then every entity of
// the entity section and of the blocks (polyline vertices included) visited, its layer name taken.
// Prints "entities seconds".
#include <dime/Input.h>
#include <dime/Model.h>
#include <dime/entities/Entity.h>

#include <cstdio>

#include "peer_report.h"

namespace {

struct Walk {
  long entities = 0;
  unsigned long layerBytes = 0;
};

bool visit(const dimeState*, dimeEntity* entity, void* data) {
  auto* walk = static_cast<Walk*>(data);
  ++walk->entities;
  if (const char* layer = entity->getLayerName()) walk->layerBytes += static_cast<unsigned char>(layer[0]);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: peer_dime FILE.dxf\n");
    return 2;
  }
  const auto start = zebpeer::Clock::now();
  dimeInput in;
  if (!in.setFile(argv[1])) return 1;
  dimeModel model;
  if (!model.read(&in)) return 1;
  Walk walk;
  model.traverseEntities(visit, &walk, true, false, true);  // blocks too, inserts not exploded
  if (walk.layerBytes == 0 && walk.entities > 0) return 1;
  return zebpeer::report(walk.entities, start);
}
