// The DWG writer of releases 7 to 12: entity and block records into the spools as the caller hands
// them over, and at close the tables, the sentinels, the auxiliary header, the file header and the
// header variables. Every layout comes from the same rows the DWG reader decodes with.
#pragma once

#include <cstdint>

struct BinaryStream;
struct DrawingDatabase;
struct DwgWriterHooks;
struct EntityCursor;

// Results of writing one record.
enum DwgWriteResult : int32_t {
  kDwgWriteFailed = 0,  // bad arguments or a stream error
  kDwgWritten = 1,
  kDwgPassedOver = 5,     // the release cannot hold the record: nothing written, the call counts as done
  kDwgBadLength = 6,      // the record cannot be written whole (too long for its length field)
  kDwgNoSuchBlock = 7,    // an INSERT of a block the BLOCK table does not hold: nothing written, reported
  kDwgNoShapeNumber = 8,  // a SHAPE known only by a name no shape file holds: nothing written, reported
  kDwgNoMemory = 9,       // no memory to build the record in: nothing written, reported
};

// Where the entity section starts in a file of the release (also the size of everything before it).
constexpr int32_t zeb_DwgEntitySectionStart(int32_t release) {
  constexpr int32_t kStarts[] = {929, 965, 1007, 1310, 1743, 1743};
  return release >= 7 && release <= 12 ? kStarts[release - 7] : 0;
}

// The cursor's current record (type, record, database, section marker in `mode`, position mark) into
// the stream: an entity, the BLOCK record of block `blockIndex`, or an ENDBLK.
int32_t zeb_DwgWriteEntity(EntityCursor* cursor, BinaryStream* stream);
int32_t zeb_DwgWriteBlockStart(EntityCursor* cursor, BinaryStream* stream, int32_t blockIndex);
int32_t zeb_DwgWriteEndblk(EntityCursor* cursor, BinaryStream* stream);

// The assembly up to the copying of the spools: writes the tables into the table spool, closes the
// block section (and appends the auxiliary header) in the block spool, then writes the file header,
// the header variables and (release 11 and later) the header sentinel to the output. The output is
// then complete once the entity, table and block spools are copied behind it, in this order.
// 1 on success, 0 when any piece could not be written whole.
int32_t zeb_DwgAssembleHead(BinaryStream* output, DrawingDatabase* db, BinaryStream* entities,
                            BinaryStream* blocks, BinaryStream* tables);

// The writer's entries for drawings created as DWG: records answer nonzero when written or passed
// over; the assembly writes the head and copies the entity, table and block spools behind it.
const DwgWriterHooks* zeb_DwgWriterHooks();
