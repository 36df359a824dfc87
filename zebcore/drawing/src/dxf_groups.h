// DXF groups: a group code and its value, read from an ASCII or a binary DXF file through the
// binary stream. This layer knows nothing of sections or entities; it delivers one group at a time,
// counts text lines, and turns every malformed code or missing value into the fatal flag.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

struct BinaryStream;

inline constexpr int32_t kDxfValueBuffer = 300;  // a value keeps at most 299 characters
inline constexpr int32_t kDxfLastCode = 1099;
inline constexpr int32_t kDxfEndOfData = -1;     // what every read answers once the fatal flag is set
inline constexpr int32_t kDxfCommentCode = 999;

// The first bytes of a binary DXF file: the text, CR, LF, 0x1A and a zero byte.
inline constexpr char kDxfBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
inline constexpr int32_t kDxfSentinelLength = 22;
inline constexpr int32_t kDxfSentinelTextLength = 18;

// How a code's value is stored in a binary file.
enum class DxfValueType : uint8_t { String, Real, Int16, Int32, Chunk, None };
DxfValueType zeb_DxfValueType(int32_t code);

struct DxfGroups {
  BinaryStream* stream;
  bool binary;
  bool wideCodes;     // binary release 13 and later: every code is a 16-bit integer
  int32_t* line;      // text lines consumed; counted only while it is 0 or more (may be null)
  int16_t* fatal;     // set by the first unrecoverable error; every later read answers kDxfEndOfData
  int32_t code;       // code of the current group
  bool valueRead;     // the current group's value has been read
  bool pushedBack;    // the current group is delivered again by the next zeb_DxfNextCode
  bool carets;        // ASCII string values have their caret escapes decoded (on unless turned off)
  // When set, decides `carets` at the first caret met, so that a file without carets never asks.
  bool (*caretsOf)(const void* context);
  const void* caretsContext;
  int32_t length;     // characters in text (a binary chunk: bytes in chunk)
  double real;        // binary numbers
  int32_t integer;
  char text[kDxfValueBuffer];
  uint8_t chunk[256];
};

// Starts reading `stream` at its position. `line` and `fatal` usually belong to a drawing database.
void zeb_DxfStartGroups(DxfGroups* g, BinaryStream* stream, bool binary, bool wideCodes, int32_t* line,
                        int16_t* fatal);

// Reads the next group code, passing over 999 comments (whose two lines are not counted). Answers the
// code, or kDxfEndOfData with the fatal flag set: error 8 when the file ends, 35 for a code outside
// 0..1099 or a code line that is no number.
int32_t zeb_DxfNextCode(DxfGroups* g);
// Reads the value of the code just read (nothing when it has been read). 1, or 0 with the fatal flag
// set (error 8) when the file ends first.
int32_t zeb_DxfReadValue(DxfGroups* g);
// Both; answers the code or kDxfEndOfData.
int32_t zeb_DxfReadGroup(DxfGroups* g);
// The next group of a record with its value, or 0 when a group 0 comes (its code read, its value
// left unread and the group pushed back), kDxfEndOfData on failure. Groups that lie whole in the
// stream's buffer are taken from it directly.
int32_t zeb_DxfRecordGroup(DxfGroups* g);
// Delivers the current group, value included, once more from the next zeb_DxfNextCode.
void zeb_DxfPushBack(DxfGroups* g);

// The current value as a number: ASCII text is parsed in the "C" manner (leading blanks ignored,
// nothing taken from text that is no number); binary values are converted. Integers keep 32 bits.
double zeb_DxfReal(const DxfGroups* g);
int32_t zeb_DxfInteger(const DxfGroups* g);
// The current value as raw bytes: hexadecimal text in ASCII (an odd digit count makes the first digit
// a byte of its own; characters that are no hex digit count as 0), the chunk itself in binary. Answers
// the number of bytes, at most `size`.
int32_t zeb_DxfBytes(const DxfGroups* g, uint8_t* out, int32_t size);

// Copies the zero-ended string at `p`, whose zero lies within `span` bytes, to `out` (not ended);
// answers its length, or -1 when there is no zero there. Names and short texts, the most of them, are
// found and copied sixteen bytes at a time without a call; `out` must have room for sixteen.
inline int32_t zeb_DxfShortString(const uint8_t* p, int32_t span, char* out) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  if (span >= 16) {
    uint64_t word[2];
    std::memcpy(word, p, 16);
    for (int i = 0; i < 2; ++i) {
      const uint64_t zeros = (word[i] - kOnes) & ~word[i] & kOnes * 0x80;
      if (zeros != 0) {
        std::memcpy(out, word, 16);
        return i * 8 + std::countr_zero(zeros) / 8;  // the lowest flagged byte is always a zero
      }
    }
  }
  const auto* zero = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<std::size_t>(span)));
  if (!zero) return -1;
  const auto length = static_cast<int32_t>(zero - p);
  std::memcpy(out, p, static_cast<std::size_t>(length));
  return length;
}

// The first byte from p on that ends an ASCII line (LF, CR or NUL), or end.
const uint8_t* zeb_DxfLineEnd(const uint8_t* p, const uint8_t* end);
// ASCII value text as a number, as zeb_DxfReal and zeb_DxfInteger read it. The text may lie in a
// stream buffer: it must be followed by its line end (no blank, sign or digit).
double zeb_DxfParseReal(const char* text, int32_t length);
int32_t zeb_DxfParseInteger(const char* text);

// Hexadecimal text to bytes as above, into at most `size` bytes (digits beyond those are passed
// over). Answers the byte count.
int32_t zeb_DxfHexBytes(const char* text, int32_t length, uint8_t* out, int32_t size);

// Raises a reader error without a grip, with the line counter as the DXF error line, and sets the
// fatal flag when `fatal` is true.
void zeb_DxfError(DxfGroups* g, int32_t code, bool fatal);
