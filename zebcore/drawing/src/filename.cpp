#include "filename.h"

#include <cstring>

#include "memory.h"

namespace {

FileName* g_registry = nullptr;  // newest first

void setExtension(FileName* name, char* extension) { name->extension = extension; }

}  // namespace

FileName* zeb_NewFileName() {
  auto* name = static_cast<FileName*>(zeb_Calloc(sizeof(FileName)));
  if (name == nullptr) return nullptr;
  name->type = kFileTypeNotKnown;
  setExtension(name, name->path);
  name->next = g_registry;
  g_registry = name;
  return name;
}

int32_t zeb_IsFileName(const void* pointer) {
  if (pointer == nullptr) return 0;
  for (const FileName* n = g_registry; n; n = n->next)
    if (n == pointer) return 1;
  return 0;
}

void zeb_FreeFileName(FileName* name) {
  if (name == nullptr) return;
  for (FileName** link = &g_registry; *link; link = &(*link)->next) {
    if (*link == name) {
      *link = name->next;
      zeb_Free(name);
      return;
    }
  }
}

FileName* zeb_CopyFileName(const FileName* name) {
  if (!zeb_IsFileName(name)) return nullptr;
  FileName* copy = zeb_NewFileName();
  if (copy == nullptr) return nullptr;
  copy->type = name->type;
  std::memcpy(copy->path, name->path, sizeof copy->path);
  setExtension(copy, copy->path + (name->extension - name->path));
  return copy;
}

int32_t zeb_CopyFilePath(const FileName* name, char* buffer, int32_t size) {
  if (!zeb_IsFileName(name) || buffer == nullptr) return 0;
  std::size_t length = std::strlen(name->path);
  if (size < 1 || length >= static_cast<std::size_t>(size)) return 0;
  std::memcpy(buffer, name->path, length + 1);
  return 1;
}
