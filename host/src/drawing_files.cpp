// Drawing files of the host. They go through the drawing engine, whose exported interface does not yet
// reach single entities' fields for reading or creating them; until it does, both answer why not.
#include "objects.h"

namespace host {

int Host::OpenDrawing(const std::string& path, std::string* error) {
  if (error) *error = "cannot read " + path + ": the drawing engine offers no entity reading yet";
  return 0;
}

bool Host::SaveDrawing(int document, const std::string& path, std::string* error) {
  if (error)
    *error = "cannot write drawing " + std::to_string(document) + " to " + path +
             ": the drawing engine offers no entity writing yet";
  return false;
}

}  // namespace host
