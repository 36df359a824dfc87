// A test-only DWG builder for releases 7 to 12: the file header, the header variables, the tables,
// the entity, block and extra sections, with the record CRCs and sentinels of release 11 and later.
// It writes what no real sample holds (release 7 files, corner cases) and the benchmark's large file.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "database.h"
#include "dwg_reader.h"
#include "entity_record.h"
#include "header_vars.h"
#include "stream.h"
#include "table_fields.h"

namespace dwgtest {

// Little-endian bytes.
struct Bytes {
  std::string s;
  Bytes& u8(int v) { return s.push_back(static_cast<char>(v)), *this; }
  Bytes& i16(int v) { return raw(static_cast<int16_t>(v)); }
  Bytes& i32(int32_t v) { return raw(v); }
  Bytes& f64(double v) { return raw(v); }
  Bytes& xy(double x, double y) { return f64(x).f64(y); }
  Bytes& xyz(double x, double y, double z) { return f64(x).f64(y).f64(z); }
  // The length goes first as 16 bits and no terminator follows, so "AB" becomes the four bytes 02
  // 00 41 42.
  Bytes& text(const std::string& t) { return i16(static_cast<int>(t.size())), s += t, *this; }
  Bytes& bytes(const std::string& b) { return s += b, *this; }
  // Writes exactly `n` bytes, cutting a longer text and padding a shorter one with zeros. "ACAD"
  // in 32 bytes gets 28 zeros, while a text that fills the field gets no terminator.
  Bytes& fixed(const std::string& t, size_t n) { return s += t.substr(0, n), s.append(n - std::min(n, t.size()), '\0'), *this; }
  // Copies the value in the host's byte order, so the output is little-endian only on a
  // little-endian host.
  template <typename T> Bytes& raw(T v) {
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    s.append(b, sizeof v);
    return *this;
  }
};

// Covers the half-open range from `from` up to but not including `to`, which lets callers leave
// out the two bytes that hold the CRC itself.
inline uint16_t crc(const std::string& bytes, size_t from, size_t to) {
  return zeb_Crc16(0xC0C1, reinterpret_cast<const uint8_t*>(bytes.data()) + from, static_cast<int32_t>(to - from));
}

// One entity record: type, flags, layer and optional bits, then the common fields and the body as the
// caller lays them out. The length (and from release 11 the CRC) is filled in by `bytes`.
struct Record {
  explicit Record(int type, int flags = 0, int layer = 0, int opt = 0, Bytes body = Bytes())
      : type(type), flags(flags), layer(layer), opt(opt), body(std::move(body)) {}
  int type;
  int flags;
  int layer;
  int opt;
  Bytes body;
  int32_t jumpTo = 0;  // type 18: the address at offset 4
  // The length is written as 0 first and patched at offset 2 once the whole size is known. A LINE
  // of four reals has an 8-byte head and 32 bytes of body: 40 bytes before release 11, 42 with the
  // CRC.
  std::string bytes(int32_t release) const {
    Bytes head;
    head.u8(type).u8(flags).i16(0);
    if (type == kEntityTempRecord) head.i32(jumpTo);
    else head.i16(layer).i16(opt);
    std::string out = head.s + body.s;
    // Room for the CRC is added before the length is taken, so the length counts it. Type 18
    // records carry no CRC in any release.
    if (release >= 11 && type != kEntityTempRecord) out.append(2, '\0');
    const auto length = static_cast<int16_t>(out.size());
    std::memcpy(out.data() + 2, &length, 2);
    if (release >= 11 && type != kEntityTempRecord) {
      // Must follow the length patch, since the CRC covers the length bytes too; only its own two
      // bytes are left out.
      const uint16_t c = crc(out, 0, out.size() - 2);
      std::memcpy(out.data() + out.size() - 2, &c, 2);
    }
    return out;
  }
  static constexpr int kEntityTempRecord = 18;
};

// A LINE in the plane z = 0; from release 10 flags bit 0x04 says so instead of z values.
inline Record line(int32_t release, double x1, double y1, double x2, double y2, int layer = 0) {
  Record r(kEntityLine, release >= 10 ? kFlagElevation : 0, layer);
  r.body.xy(x1, y1).xy(x2, y2);
  return r;
}

// A table entry: field id -> value bytes (missing fields are zero).
using Entry = std::map<int16_t, std::string>;

inline std::string shortBytes(int v) { return Bytes().i16(v).s; }
inline std::string longBytes(int32_t v) { return Bytes().i32(v).s; }

class DwgBuilder {
 public:
  // `release` must be 7 to 12, because it indexes both arrays below as release - 7. A negative
  // `maintenance` picks the default of the release; passing one under 205 drops the
  // kDwgVisretainSlot variable from the header.
  explicit DwgBuilder(int32_t release, int maintenance = -1) : release_(release) {
    static constexpr int kMaintenance[] = {114, 120, 129, 160, 205, 205};
    maintenance_ = maintenance >= 0 ? maintenance : kMaintenance[release - 7];
    const char* texts[] = {"AC1002", "AC1003", "AC1004", "AC1006", "AC1009", "AC1009"};
    version_ = texts[release - 7];
    // From release 11 the APPID table is never empty, so the entries a test adds there start at
    // index 1.
    if (release >= 11) table(kAppidTable).push_back({{1801, "ACAD"}});
  }

  // Header variable bytes by header id, as the slot holds them.
  void set(int16_t id, const std::string& bytes) { vars_[id] = bytes; }
  void setShort(int16_t id, int v) { set(id, shortBytes(v)); }
  void setReal(int16_t id, double v) { set(id, Bytes().f64(v).s); }
  // Changes only the text at the start of the file; the layout still follows `release_`.
  void setVersion(const std::string& text) { version_ = text; }

  // Creates the table on first use. The reference stays valid while other tables are added, as map
  // nodes do not move.
  std::vector<Entry>& table(int32_t tableId) { return tables_[tableId]; }
  void layer(const std::string& name, int color = 7, int linetype = 0) {
    table(kLayerTable).push_back({{1003, name}, {1001, shortBytes(color)}, {1002, shortBytes(linetype)}});
  }
  void entity(const Record& r) { entities_.push_back(r); }
  // A block definition: its BLOCK table entry and BLOCK .. ENDBLK records in the block section.
  void block(const std::string& name, const std::vector<Record>& records, int flags = 0) {
    // The entry must be made before the records are appended, because its address is the size of
    // the block section so far, with bit 0x40000000 set. In release 11 an empty first block takes
    // 26 + 10 bytes, so a second block gets 0x40000024.
    table(kBlockTable).push_back({{1301, name}, {1302, std::string(1, static_cast<char>(flags))},
                                  {1303, longBytes(0x40000000 | static_cast<int32_t>(blockBytes().size()))}});
    Record begin(kEntityBlock);
    begin.body.xy(0, 0);
    blocks_.push_back(begin);
    for (const Record& r : records) blocks_.push_back(r);
    blocks_.push_back(Record(kEntityEndblk));
  }
  // Adds a record without a table entry or an ENDBLK. It still moves the addresses of blocks added
  // later.
  void blockRaw(const Record& r) { blocks_.push_back(r); }
  void extra(const Record& r) { extras_.push_back(r); }

  // Has to equal the number of variable bytes build() writes, since every section address is
  // derived from it; the 2 is the slot that build() skips below maintenance 205.
  int32_t headerBytes() const {
    return zeb_DwgHeaderBytes(release_) - (release_ >= 11 && maintenance_ < 205 ? 2 : 0);
  }
  // The 18 bytes are the header CRC (2) and the header sentinel (16) that build() writes after the
  // variables.
  int32_t entityStart() const { return kDwgFileHeaderSize + headerBytes() + (release_ >= 11 ? 18 : 0); }

  // Sections are rendered first, because their sizes give the addresses that the file header and
  // the variables then record. Nothing in the builder changes, so a test can build, add more and
  // build again.
  std::string build() const {
    Bytes header;
    for (size_t i = 0; i < std::size(kDwgHeaderSlots); ++i) {
      const DwgHeaderSlot& slot = kDwgHeaderSlots[i];
      if (slot.from > release_ || (static_cast<int32_t>(i) == kDwgVisretainSlot && maintenance_ < 205)) continue;
      const auto found = vars_.find(slot.id);
      // Slots are packed in table order with no gaps. An unset variable becomes zeros, and a value
      // of the wrong length is cut or padded so that later slots stay in place.
      header.fixed(found == vars_.end() ? std::string() : found->second, static_cast<size_t>(slot.size));
    }
    std::string entities = section(entities_);
    std::string blocks = blockBytes();
    if (release_ >= 11) blocks += kBlockEnd;
    std::string extras = section(extras_);

    const int32_t start = entityStart();
    const int32_t tablesAt = start + static_cast<int32_t>(entities.size());
    std::string tables;
    if (release_ >= 11) tables += kTablesBegin;
    std::map<int32_t, int32_t> addresses;
    for (int32_t id : {kBlockTable, kLayerTable, kStyleTable, kLtypeTable, kViewTable, kUcsTable, kVportTable,
                       kAppidTable, kDimstyleTable, kVpentTable}) {
      if (zeb_TableKind(id)->minRelease > release_) continue;
      const unsigned char* begin = zeb_DwgTableSentinel(id);
      if (release_ >= 11) tables.append(reinterpret_cast<const char*>(begin), 16);
      // Taken after the opening sentinel, so the address is that of the first record. From release
      // 11 the BLOCK table comes 32 bytes after `tablesAt`: 16 for kTablesBegin and 16 for its own
      // sentinel. An empty table still gets an address.
      addresses[id] = tablesAt + static_cast<int32_t>(tables.size());
      const auto found = tables_.find(id);
      if (found != tables_.end())
        for (const Entry& e : found->second) tables += tableRecord(id, e);
      if (release_ >= 11)
        for (int k = 0; k < 16; ++k) tables.push_back(static_cast<char>(~begin[k]));
    }
    if (release_ >= 11) tables += kTablesEnd;
    const int32_t blockStart = tablesAt + static_cast<int32_t>(tables.size());
    const int32_t extraStart = blockStart + static_cast<int32_t>(blocks.size());

    // Locators of the five file-header tables, and the header variables of the others.
    std::string file(kDwgFileHeaderSize, '\0');
    std::memcpy(file.data(), version_.data(), std::min<size_t>(version_.size(), 12));
    file[12] = release_ == 7 ? 0 : 1;
    file[13] = 3, file[15] = 5, file[17] = static_cast<char>(maintenance_);
    auto put32 = [&file](size_t at, int32_t v) { std::memcpy(file.data() + at, &v, 4); };
    auto put16 = [&file](size_t at, int16_t v) { std::memcpy(file.data() + at, &v, 2); };
    put32(20, start);
    put32(24, tablesAt);
    put32(28, blockStart);
    put32(36, extraStart);
    const std::pair<int32_t, size_t> locators[] = {
        {kBlockTable, 44}, {kLayerTable, 54}, {kStyleTable, 64}, {kLtypeTable, 74}, {kViewTable, 84}};
    for (const auto& [id, at] : locators) {
      // A locator takes 10 bytes: record size (2), count (4) and address (4). BLOCK therefore
      // fills 44 to 53 and LAYER starts at 54.
      put16(at, static_cast<int16_t>(zeb_DwgTableRecordSize(id, release_)));
      put32(at + 2, count(id));
      put32(at + 6, addresses[id]);
    }
    std::string variables = header.s;
    for (int32_t id : {kUcsTable, kVportTable, kAppidTable, kDimstyleTable, kVpentTable}) {
      const TableKindDef* kind = zeb_TableKind(id);
      if (kind->minRelease > release_) continue;
      // These slots can be filled only now that the addresses are known, and they replace whatever
      // a test set for the same ids.
      patchSlot(variables, kind->sizeId, shortBytes(zeb_DwgTableRecordSize(id, release_)));
      patchSlot(variables, kind->countId, longBytes(count(id)));
      patchSlot(variables, kind->addressId, longBytes(addresses[id]));
    }
    file += variables;
    if (release_ >= 11) {
      // Covers the file header and the variables together, so it must come after the last locator
      // and slot is patched.
      file += Bytes().raw(crc(file, 0, file.size())).s;
      file += kHeaderSentinel;
    }
    // The order must match the sums that gave `tablesAt`, `blockStart` and `extraStart`.
    return file + entities + tables + blocks + extras;
  }

  // Byte offset of a header slot in the variables section, -1 when the release lacks it.
  int32_t slotOffset(int16_t id) const {
    int32_t at = 0;
    for (size_t i = 0; i < std::size(kDwgHeaderSlots); ++i) {
      const DwgHeaderSlot& slot = kDwgHeaderSlots[i];
      // Must skip the same slots as the loop in build(), or patchSlot() would write over a
      // neighbouring variable.
      if (slot.from > release_ || (static_cast<int32_t>(i) == kDwgVisretainSlot && maintenance_ < 205)) continue;
      if (slot.id == id) return at;
      at += slot.size;
    }
    return -1;
  }

 private:
  // The sentinels are appended as C strings, which works only because none of them contains a zero
  // byte.
  static constexpr char kHeaderSentinel[] =
      "\xC4\x6E\x68\x54\xF8\x6E\x33\x30\x63\x3E\xC1\x85\x2A\xDC\x94\x01";
  static constexpr char kTablesBegin[] = "\x3B\x91\x97\xAB\x07\x91\xCC\xCF\x9C\xC1\x3E\x7A\xD5\x23\x6B\xFE";
  static constexpr char kTablesEnd[] = "\x72\x2B\x7D\xEC\x3E\x8C\x88\x6C\x7A\x72\x0A\xFD\xC8\x6C\x84\x26";
  static constexpr char kBlockEnd[] =
      "\x1F\x35\xC9\x83\x31\x18\xA7\x90\xD4\x82\x8B\xAA\xFA\x0E\xBB\x80"
      "\x72\x2B\x7D\xEC\x3E\x8C\x88\x6C\x7A\x72\x0A\xFD\xC8\x6C\x84\x26";

  int32_t count(int32_t id) const {
    const auto found = tables_.find(id);
    return found == tables_.end() ? 0 : static_cast<int32_t>(found->second.size());
  }

  void patchSlot(std::string& variables, int16_t id, const std::string& bytes) const {
    const int32_t at = slotOffset(id);
    // A slot the release lacks is passed over. The replacement has the same length as what it
    // replaces, so the variables keep their size.
    if (at >= 0) variables.replace(static_cast<size_t>(at), bytes.size(), bytes);
  }

  std::string tableRecord(int32_t id, const Entry& e) const {
    std::string out;
    for (const DwgTableField& field : kDwgTableFields) {
      if (field.table != id || field.from > release_) continue;
      // A field with id 0 cannot be set by an entry and is written as zeros.
      const auto found = field.fieldId ? e.find(field.fieldId) : e.end();
      Bytes value;
      value.fixed(found == e.end() ? std::string() : found->second, static_cast<size_t>(field.size));
      out += value.s;
    }
    // Any room the record size leaves is padding before the CRC, which ends the record.
    const auto size = static_cast<size_t>(zeb_DwgTableRecordSize(id, release_));
    // Every record must have exactly the size given in its locator, CRC included. Fields that add
    // up to more would be cut here without notice.
    out.resize(size - (release_ >= 11 ? 2 : 0), '\0');
    if (release_ >= 11) out += Bytes().raw(crc(out, 0, out.size())).s;
    return out;
  }

  std::string section(const std::vector<Record>& records) const {
    std::string out;
    for (const Record& r : records) out += r.bytes(release_);
    return out;
  }
  std::string blockBytes() const { return section(blocks_); }

  int32_t release_;
  // Written to the file as a single byte, at offset 17.
  int maintenance_;
  std::string version_;
  std::map<int16_t, std::string> vars_;
  std::map<int32_t, std::vector<Entry>> tables_;
  std::vector<Record> entities_, blocks_, extras_;
};

}  // namespace dwgtest
