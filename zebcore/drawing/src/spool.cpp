/*
 * Gathers a drawing's entities, blocks and tables in three temporary files, then joins them into a
 * fourth that takes the target's name by a rename. The spools and the output file are opened by
 * separate calls, and both must be open before finishing. For DXF the joining writes the header
 * and section marks around the copied spools; for DWG it is left to the installed hooks. The
 * outcome is kept in the spool, so finishing runs once, and freeing the spool removes whatever
 * temporary files remain.
 */
#include "spool.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "database.h"
#include "dxf_writer.h"
#include "engine_memory.h"
#include "filename.h"
#include "stream.h"

namespace {

// Spool files are written (0x01), created (0x10) with the caller's bit 0x40, never over an existing name.
constexpr uint16_t kSpoolMode = 0x51 | kStreamExclusive;
constexpr uint16_t kOutputMode = 0x55 | kStreamExclusive;
constexpr uint16_t kSpoolReadMode = 0x42;
constexpr int32_t kCopyChunk = 65536;
constexpr int32_t kSpoolBuffer = 65536;  // records are small: a large buffer keeps the system calls few

const DwgWriterHooks* g_dwg = nullptr;

// Carries the mode into openExclusive and the opened stream back out through the untyped context
// pointer.
struct Taking {
  uint16_t mode;
  BinaryStream* stream;
};

// Answers 1 when the file was created, 0 when the name is already taken and -1 on any other
// failure. errno is cleared first so that an EEXIST left by an earlier call is not taken for this
// one.
int32_t openExclusive(const FileName* candidate, void* context) {
  auto* taking = static_cast<Taking*>(context);
  errno = 0;
  taking->stream = zeb_OpenStreamSized(candidate, taking->mode, kSpoolBuffer);
  if (taking->stream) return 1;
  return errno == EEXIST ? 0 : -1;
}

// Where the letters of a drawing's spool names start: apart for every process and every drawing,
// so that writers beside each other rarely try the same name (the exclusive create settles the rest).
uint64_t nextStem() {
  // The count moves on with each call, so the output file gets a stem apart from its spools. In
  // process 10 the first stem is 7919000 and the second 7919100.
  static uint64_t drawings = 0;
  return (static_cast<uint64_t>(GetCurrentProcessId()) * 7919u + drawings++) * 100u;
}

bool openFile(SpoolFile* file, const FileName* place, const char* pattern, const char* extension, uint16_t mode,
              uint64_t stem) {
  char name[kPathCapacity];
  const std::size_t length = std::strlen(pattern);
  // The sum must stay below the buffer size because the terminator needs a byte too.
  if (length + std::strlen(extension) >= sizeof name) return false;
  std::memcpy(name, pattern, length);
  std::strcpy(name + length, extension);
  Taking taking{mode, nullptr};
  file->name = zeb_TakeTempNameFrom(place, name, stem, openExclusive, &taking);
  file->stream = taking.stream;
  return file->name != nullptr;
}

// Closes and removes one file; answers whether the close reported no failure.
bool discard(SpoolFile* file) {
  // A file without a stream counts as closed, so discarding it a second time changes nothing and
  // answers true.
  bool closed = true;
  if (file->stream) closed = zeb_CloseStream(file->stream) == 1;
  file->stream = nullptr;
  if (file->name) {
    zeb_DeleteFile(file->name);
    zeb_FreeFileName(file->name);
  }
  file->name = nullptr;
  return closed;
}

bool live(const OutputSpool* spool) { return zeb_IsOutputSpool(spool) != 0; }

}  // namespace

OutputSpool* zeb_CreateOutputSpool(DrawingDatabase* db) {
  // Fields not set here must start at zero: discard tests streams and names for null, and finished
  // 0 means not yet assembled.
  auto* spool = static_cast<OutputSpool*>(zeb_Calloc(sizeof(OutputSpool)));
  if (!spool) return nullptr;
  spool->magic = kSpoolMagic;
  spool->drawing = db;
  return spool;
}

int32_t zeb_IsOutputSpool(const void* pointer) {
  return pointer && static_cast<const OutputSpool*>(pointer)->magic == kSpoolMagic ? 1 : 0;
}

void zeb_SetSpoolBinary(OutputSpool* spool, int32_t binary) {
  if (live(spool)) spool->binary = binary ? 1 : 0;
}
int32_t zeb_SpoolIsBinary(const OutputSpool* spool) { return live(spool) ? spool->binary : 0; }
DrawingDatabase* zeb_SpoolDrawing(const OutputSpool* spool) { return live(spool) ? spool->drawing : nullptr; }
BinaryStream* zeb_EntitySpoolStream(const OutputSpool* spool) { return live(spool) ? spool->entity.stream : nullptr; }
BinaryStream* zeb_BlockSpoolStream(const OutputSpool* spool) { return live(spool) ? spool->block.stream : nullptr; }
BinaryStream* zeb_TableSpoolStream(const OutputSpool* spool) { return live(spool) ? spool->table.stream : nullptr; }

int32_t zeb_OpenSpools(OutputSpool* spool, const FileName* place, const char* pattern, bool crc) {
  if (!live(spool) || !place) return 0;
  if (!pattern) pattern = kDefaultSpoolPattern;
  SpoolFile* files[] = {&spool->entity, &spool->block, &spool->table};
  const char* extensions[] = {".ent", ".blk", ".tab"};
  // The three files share one stem and differ by extension.
  const uint64_t stem = nextStem();
  for (int i = 0; i < 3; ++i) {
    if (!openFile(files[i], place, pattern, extensions[i], kSpoolMode, stem)) {
      for (SpoolFile* made : files) discard(made);  // no spool file outlives a failed creation
      return 0;
    }
  }
  if (crc)
    for (SpoolFile* file : files) zeb_StartStreamCrc(file->stream);
  return 1;
}

int32_t zeb_OpenSpoolOutput(OutputSpool* spool, const FileName* target) {
  if (!live(spool) || !target) return 0;
  // The target also serves as the place of the temporary file: the final rename does not allow
  // copying, so it fails between volumes.
  return openFile(&spool->output, target, kDefaultSpoolPattern, ".$$$", kOutputMode, nextStem()) ? 1 : 0;
}

// Uses up the spool file: once the first checks pass it is closed and deleted whether or not the
// copy succeeds, so a second call answers 0.
int32_t zeb_CopySpool(BinaryStream* output, SpoolFile* file) {
  if (!output || !file || !file->stream || !file->name) return 0;
  // The write position is the size, and it has to be read before the close.
  const int32_t size = zeb_TellStream(file->stream);
  const bool closed = zeb_CloseStream(file->stream) == 1;
  file->stream = nullptr;
  BinaryStream* in = closed && size >= 0 ? zeb_OpenStreamSized(file->name, kSpoolReadMode, kCopyChunk) : nullptr;
  auto* chunk = static_cast<uint8_t*>(zeb_Alloc(kCopyChunk));
  bool copied = in != nullptr && chunk != nullptr;
  // 150000 bytes go as 65536, 65536 and 18928. An empty spool skips the loop and still counts as
  // copied.
  for (int32_t left = size; copied && left > 0;) {
    const int32_t n = left < kCopyChunk ? left : kCopyChunk;
    copied = zeb_ReadStream(in, chunk, n) == n && zeb_WriteStream(output, chunk, n) == n;
    left -= n;
  }
  zeb_Free(chunk);
  if (in && zeb_CloseStream(in) != 1) copied = false;
  discard(file);
  return copied && zeb_GetStreamError(output) == kStreamOk ? 1 : 0;
}

int32_t zeb_AssembleOutput(BinaryStream* output, OutputSpool* spool, bool dwg) {
  if (!output || !live(spool)) return 0;
  if (dwg) return g_dwg && g_dwg->assemble ? g_dwg->assemble(output, spool) : 0;
  DrawingDatabase* db = spool->drawing;
  DxfSink out = zeb_DxfSink(output, db, spool->binary != 0);
  if (out.binary ? !zeb_WriteDxfSentinel(out) : zeb_GetStreamError(output) != kStreamOk) return 0;
  if (!zeb_WriteDxfHeader(out, db) || !zeb_WriteDxfTables(out, db)) return 0;
  // The table spool follows directly on what zeb_WriteDxfTables wrote, with no section marks added
  // here, unlike blocks and entities.
  if (!zeb_CopySpool(output, &spool->table)) return 0;
  if (!zeb_WriteDxfSectionStart(out, "BLOCKS") || !zeb_CopySpool(output, &spool->block) ||
      !zeb_WriteDxfSectionEnd(out))
    return 0;
  if (!zeb_WriteDxfSectionStart(out, "ENTITIES") || !zeb_CopySpool(output, &spool->entity) ||
      !zeb_WriteDxfSectionEnd(out))
    return 0;
  return zeb_WriteDxfEof(out);
}

int32_t zeb_FinishOutput(DrawingDatabase* db, OutputSpool* spool, bool dwg) {
  if (!db || !live(spool)) return 0;
  if (spool->finished) return spool->finished > 0 ? 1 : 0;  // assembled once, never again
  bool done = spool->output.stream && db->fileName && zeb_AssembleOutput(spool->output.stream, spool, dwg);
  // The last buffer is written and the file closed before the rename: a failure here is a failure.
  if (spool->output.stream) done = zeb_CloseStream(spool->output.stream) == 1 && done;
  spool->output.stream = nullptr;
  // An existing target keeps its contents until this call replaces it.
  if (done) done = zeb_CanHoldFile(db->fileName) && MoveFileExA(spool->output.name->path, db->fileName->path, MOVEFILE_REPLACE_EXISTING) != FALSE;
  // After the rename the temporary name is no longer ours; dropping it keeps discard from deleting
  // a file that another writer has since created under it.
  if (done) {
    zeb_FreeFileName(spool->output.name);
    spool->output.name = nullptr;
  }
  // Removes what assembly left behind, including the half-built output after a failure.
  for (SpoolFile* file : {&spool->entity, &spool->block, &spool->table, &spool->output}) discard(file);
  spool->finished = done ? 1 : -1;
  return done ? 1 : 0;
}

// Makes a later zeb_FinishOutput answer 0 without assembling. A result already recorded stays as
// it is.
void zeb_FailOutput(OutputSpool* spool) {
  if (live(spool) && spool->finished == 0) spool->finished = -1;
}

void zeb_FreeOutputSpool(OutputSpool* spool) {
  if (!live(spool)) return;
  // Nothing is assembled here, so freeing an unfinished spool abandons its output.
  for (SpoolFile* file : {&spool->entity, &spool->block, &spool->table, &spool->output}) discard(file);
  spool->magic = 0;
  zeb_Free(spool);
}

// Keeps the pointer and not a copy, so the hooks must outlive their use; with null, DWG assembly
// answers 0.
void zeb_SetDwgWriter(const DwgWriterHooks* hooks) { g_dwg = hooks; }
const DwgWriterHooks* zeb_DwgWriter() { return g_dwg; }
