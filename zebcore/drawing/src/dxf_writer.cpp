/*
 * Turns values into DXF groups, each a code followed by its value, in ASCII or binary form, and
 * builds a drawing's HEADER and TABLES sections out of them. A DxfSink made by zeb_DxfSink goes
 * through every call and carries the stream, the form, the release and the precision. Group
 * writers format straight into the stream's buffer when it has room, and otherwise build the bytes
 * locally and send them through put. Section writers walk the description tables, read each value
 * from the database and leave out a group whose value is not delivered. Failures gather in the
 * stream's error, which the section functions answer at their end. The caller keeps the file
 * order: sentinel for a binary file, sections, then EOF.
 */
#include "dxf_writer.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "constants.h"
#include "cursor.h"
#include "database.h"
#include "dxf_groups.h"
#include "entity_drawing.h"
#include "entity_record.h"
#include "errors.h"
#include "header_vars.h"
#include "settings.h"
#include "stream.h"
#include "table_fields.h"
#include "xdata.h"

namespace {

// A second is about 0.0000116 of a day, so the drawing's own precision could lose the time of day.
// A day number in the millions times 10^12 is beyond the limit of fastFixed, so dates go through
// the general formatter.
constexpr int32_t kJulianDecimals = 12;
constexpr int32_t kNameSize = 260;

// The group writers return nothing; table loops ask this before each entry to stop early, and the
// section functions answer it last.
bool ok(const DxfSink& out) { return zeb_GetStreamError(out.stream) == kStreamOk; }

// Zero or negative lengths write nothing, so callers may pass a null pointer with length 0. An
// error the stream has already set is kept, not replaced by the general write failure.
void put(DxfSink& out, const void* bytes, int32_t n) {
  if (n > 0 && zeb_WriteStream(out.stream, bytes, n) != n && zeb_GetStreamError(out.stream) == kStreamOk)
    out.stream->error = kStreamWriteFailed;  // a stream that refuses writes counts as failed
}

// ASCII: the code right-aligned in 3 columns (4 above 999) and CR LF, into `line`; answers its length.
constexpr int32_t formatCode(int32_t code, char* line) {
  // Ten digits and a minus are the most an int32 needs. They are collected last digit first and
  // copied out in reverse below.
  char digits[12] = {};
  int32_t n = 0;
  const bool negative = code < 0;
  // Negating in 64 bits keeps the lowest int32 from overflowing.
  auto rest = static_cast<uint32_t>(negative ? -static_cast<int64_t>(code) : code);
  do {
    digits[n++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (negative) digits[n++] = '-';
  // Code 0 becomes two spaces and "0", five bytes with the line end; 1004 fills its four columns
  // and takes six. Longer codes are never cut, since the padding loop just does not run.
  const int32_t width = code > 999 ? 4 : 3;
  int32_t at = 0;
  for (int32_t pad = width - n; pad > 0; --pad) line[at++] = ' ';
  while (n > 0) line[at++] = digits[--n];
  line[at++] = '\r';
  line[at++] = '\n';
  return at;
}

// Every group passes here, so the lines of all valid codes are made at compile time.
struct AsciiCodeLines {
  // Eight bytes hold the longest line of a valid code, four digits with CR LF, and let asciiCode
  // copy a row with one fixed-size move.
  char text[kDxfLastCode + 1][8] = {};
  uint8_t length[kDxfLastCode + 1] = {};
  constexpr AsciiCodeLines() {
    for (int32_t code = 0; code <= kDxfLastCode; ++code) length[code] = static_cast<uint8_t>(formatCode(code, text[code]));
  }
};
constexpr AsciiCodeLines kCodeLines;

// Codes outside the table are formatted on the spot. Inside it, up to three bytes past the
// answered length are overwritten too, so the code must be placed before its value, never after.
int32_t asciiCode(int32_t code, char* line) {
  if (code < 0 || code > kDxfLastCode) return formatCode(code, line);
  std::memcpy(line, kCodeLines.text[code], 8);
  return kCodeLines.length[code];
}

// Most bytes a code line takes, with the 8 that asciiCode always copies.
constexpr int32_t kCodeRoom = 16;

// Room in the stream's buffer for a group of up to `most` bytes, so that it is formatted in place.
char* room(DxfSink& out, int32_t most) { return reinterpret_cast<char*>(zeb_StreamRoom(out.stream, most)); }

// Adds two bytes past `n`; each request for room therefore includes 2 on top of the code and the
// value.
int32_t endLine(char* at, int32_t n) {
  at[n] = '\r';
  at[n + 1] = '\n';
  return n + 2;
}

// ASCII groups go out whole: the code line, then the value line.
void asciiGroup(DxfSink& out, int32_t code, const char* value, int32_t length) {
  // The request is an upper bound; zeb_TakeStreamRoom then claims just the bytes formed. Null
  // means the buffer cannot give that much, and the same three parts go out as separate writes.
  if (char* at = room(out, kCodeRoom + length + 2)) {
    const int32_t n = asciiCode(code, at);
    std::memcpy(at + n, value, static_cast<std::size_t>(length));
    zeb_TakeStreamRoom(out.stream, endLine(at, n + length));
    return;
  }
  char line[kCodeRoom];
  put(out, line, asciiCode(code, line));
  put(out, value, length);
  put(out, "\r\n", 2);
}

// A group whose value `format` writes, in at most `Most` bytes, and whose length it answers.
template <int32_t Most, typename Format>
void asciiFormatted(DxfSink& out, int32_t code, Format format) {
  // The value's length is unknown until it is formatted, so the room is asked for the worst case,
  // `Most` bytes.
  if (char* at = room(out, kCodeRoom + Most + 2)) {
    const int32_t n = asciiCode(code, at);
    zeb_TakeStreamRoom(out.stream, endLine(at, n + format(at + n)));
    return;
  }
  // Formatting into a local buffer gives the exact length, and asciiGroup then tries again with
  // that smaller request.
  char text[Most];
  asciiGroup(out, code, text, format(text));
}

// "%*d" with `width` columns.
int32_t paddedInteger(int32_t value, int32_t width, char* text) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const int32_t n = static_cast<int32_t>(end - digits);
  int32_t at = 0;
  for (int32_t pad = width - n; pad > 0; --pad) text[at++] = ' ';
  std::memcpy(text + at, digits, static_cast<std::size_t>(n));
  return at + n;
}

}  // namespace

// Without a database the sink stands for release 12 with the precision zeb_GetDxfPrecision answers
// for null settings. entityPrecision comes from that null lookup even when a database is given, so
// the drawing's settings affect only `precision`.
DxfSink zeb_DxfSink(BinaryStream* stream, DrawingDatabase* db, bool binary) {
  DxfSink out{};
  out.stream = stream;
  out.binary = binary;
  out.release = db ? db->release : 12;
  // From release 13 on, binary codes take two bytes each; before that, one byte with an escape for
  // codes that do not fit.
  out.wideCodes = binary && out.release >= 13;
  out.precision = zeb_GetDxfPrecision(db ? db->settings : nullptr);
  out.entityPrecision = zeb_GetDxfPrecision(nullptr);
  // dos932, big5, johab, ksc5601 and gb2312, whose readers take carets literally; binary texts are
  // written as they are.
  if (!binary && db && db->header)
    out.plainCarets = zeb_IsDoubleByteCodePage(zeb_HeaderShortOr(db, hv::Dwgcodepage, 0));
  return out;
}

namespace {

// The code in its binary form into `bytes`; answers its length.
int32_t binaryCode(const DxfSink& out, int32_t code, uint8_t* bytes) {
  if (!out.wideCodes && code >= 0 && code <= 254) {
    bytes[0] = static_cast<uint8_t>(code);
    return 1;
  }
  int32_t n = 0;
  if (!out.wideCodes) bytes[n++] = 255;
  bytes[n++] = static_cast<uint8_t>(code);
  bytes[n++] = static_cast<uint8_t>(code >> 8);
  return n;
}

// A binary group of a fixed-size value (little-endian, as the machine holds it), sent as one write.
static_assert(std::endian::native == std::endian::little, "binary values are copied as the machine holds them");

// The width of T is the width in the file, so callers cast to the exact type first. A real under
// code 40 takes 9 bytes in narrow form and 10 in wide form.
template <typename T>
void binaryGroup(DxfSink& out, int32_t code, T value) {
  uint8_t line[3 + sizeof(T)];
  auto* at = reinterpret_cast<uint8_t*>(room(out, sizeof line));
  uint8_t* bytes = at ? at : line;
  const int32_t n = binaryCode(out, code, bytes);
  std::memcpy(bytes + n, &value, sizeof(T));
  if (at) zeb_TakeStreamRoom(out.stream, n + static_cast<int32_t>(sizeof(T)));
  else put(out, bytes, n + static_cast<int32_t>(sizeof(T)));
}

}  // namespace

// Writes the binary code alone, whatever form the sink has; the caller must follow it with the
// value in the layout that code calls for.
void zeb_DxfCode(DxfSink& out, int32_t code) {
  uint8_t bytes[3];
  put(out, bytes, binaryCode(out, code, bytes));
}

// Both forms keep just the low 16 bits and agree on them: 65535 goes out as FF FF in binary and as
// -1 in ASCII.
void zeb_DxfShort(DxfSink& out, int32_t code, int32_t value) {
  if (out.binary) {
    binaryGroup(out, code, static_cast<uint16_t>(value));
    return;
  }
  asciiFormatted<16>(out, code, [value](char* text) { return paddedInteger(static_cast<int16_t>(value), 6, text); });
}

// All 32 bits are kept; the ASCII text is right-aligned in 9 columns, and longer numbers simply
// run over.
void zeb_DxfLong(DxfSink& out, int32_t code, int32_t value) {
  if (out.binary) {
    binaryGroup(out, code, static_cast<uint32_t>(value));
    return;
  }
  asciiFormatted<16>(out, code, [value](char* text) { return paddedInteger(value, 9, text); });
}

namespace {

// Control characters 1..31 except ESC become caret pairs (a raw line end would split the group); a
// caret itself becomes caret-space. `to` has room for twice `length`; answers the bytes written.
int32_t escapeText(const DxfSink& out, const unsigned char* text, int32_t length, char* to) {
  // 1: a control character written as a caret pair; 2: the caret itself.
  static constexpr auto kEscape = [] {
    std::array<uint8_t, 256> kinds{};
    for (int c = 1; c <= 31; ++c) kinds[c] = c == 27 ? 0 : 1;
    kinds['^'] = 2;
    return kinds;
  }();
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  int32_t n = 0;
  for (int32_t i = 0; i < length;) {
    // Runs of plain bytes go over eight at a time: none below 32 and, unless carets stay, none a caret.
    if (i + 8 <= length) {
      // Copying eight bytes here cannot overrun `to`: at most two bytes were written per byte
      // read, and at least eight input bytes remain.
      uint64_t x;
      std::memcpy(&x, text + i, 8);
      // The XOR turns each caret byte into zero, which the next line can detect.
      const uint64_t carets = x ^ (kOnes * '^');
      // Subtracting 32 from each byte sets its high bit when the byte was smaller, and `& ~x`
      // discards bytes that had that bit already, so characters of 128 and up do not count. The
      // caret half finds zero bytes the same way. A borrow can mark a neighbour too, but only when
      // a real match exists, so a clear result is reliable.
      const uint64_t marked = ((x - kOnes * 32) & ~x) | (out.plainCarets ? 0 : (carets - kOnes) & ~carets);
      if ((marked & kHighs) == 0) {
        std::memcpy(to + n, text + i, 8);
        n += 8;
        i += 8;
        continue;
      }
    }
    // A marked run moves on by one byte and is then tested again, so the fast path resumes once
    // the special byte is behind.
    const unsigned char c = text[i++];
    const uint8_t kind = kEscape[c];
    if (kind == 0 || (kind == 2 && out.plainCarets)) {
      to[n++] = static_cast<char>(c);
    } else {
      to[n++] = '^';
      // Adding 64 gives the letter: a tab (9) becomes "^I" and a line feed (10) becomes "^J".
      to[n++] = kind == 2 ? ' ' : static_cast<char>(c + 64);
    }
  }
  return n;
}

}  // namespace

void zeb_DxfString(DxfSink& out, int32_t code, const char* text) {
  if (!text) text = "";
  // The cap on the length keeps `2 * length` plus the code's room within int32 in zeb_DxfText.
  zeb_DxfText(out, code, text, static_cast<int32_t>(std::min<std::size_t>(std::strlen(text), INT32_MAX / 4)));
}

// `text` need not end in NUL, since just `length` bytes are read. A null text or a negative length
// gives a group with an empty value.
void zeb_DxfText(DxfSink& out, int32_t code, const char* text, int32_t length) {
  if (!text || length < 0) length = 0;
  if (out.binary) {
    // Binary text ends in one NUL instead of a line end, hence the extra byte beside the three for
    // the code.
    if (char* at = room(out, 3 + length + 1)) {
      const int32_t n = binaryCode(out, code, reinterpret_cast<uint8_t*>(at));
      if (length > 0) std::memcpy(at + n, text, static_cast<std::size_t>(length));
      at[n + length] = '\0';
      zeb_TakeStreamRoom(out.stream, n + length + 1);
      return;
    }
    uint8_t bytes[3];
    put(out, bytes, binaryCode(out, code, bytes));
    put(out, text, length);
    put(out, "", 1);
    return;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  // Escaping can double the text, so twice its length is requested.
  if (char* at = room(out, kCodeRoom + 2 * length + 2)) {
    const int32_t n = asciiCode(code, at);
    zeb_TakeStreamRoom(out.stream, endLine(at, n + escapeText(out, p, length, at + n)));
    return;
  }
  char line[kCodeRoom];
  put(out, line, asciiCode(code, line));
  // Each byte is escaped independently of its neighbours, so the text can be cut anywhere; a piece
  // of 512 grows to 1024 at most.
  constexpr int32_t kPiece = 512;
  char escaped[2 * kPiece];
  for (int32_t at = 0; at < length; at += kPiece)
    put(out, escaped, escapeText(out, p + at, std::min(kPiece, length - at), escaped));
  put(out, "\r\n", 2);
}

namespace {

// "%.*f" with trailing zeros removed, without the general formatter where that is safe: value x
// 10^decimals is formed with one rounding, so when the product lies more than two of its ulps away
// from a half, rounding it gives the integer that rounding the exact value would. Anything closer,
// or too large, answers null.
char* fastFixed(double value, int32_t decimals, char* text) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  static constexpr uint64_t kIntPow10[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull,
                                           1000000ull, 10000000ull, 100000000ull, 1000000000ull,
                                           10000000000ull, 100000000000ull, 1000000000000ull,
                                           10000000000000ull, 100000000000000ull, 1000000000000000ull};
  if (decimals < 0 || decimals > 15) return nullptr;
  const double scaled = std::fabs(value) * kPow10[decimals];
  // Written as a negation so that a NaN is refused too. The limit also keeps `whole` exact in a
  // double, as 10^15 lies below 2^52.
  if (!(scaled < 1e15)) return nullptr;
  const auto whole = static_cast<uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);  // exact below 2^52
  uint64_t bits;
  std::memcpy(&bits, &scaled, 8);
  // Adding one to the bit pattern of a non-negative finite double gives its upper neighbour, and
  // the difference between the two is the ulp used below.
  ++bits;  // the next double up: scaled is finite and not negative
  double next;
  std::memcpy(&next, &bits, 8);
  // 0.125 with 2 decimals gives 12.5, exactly on the half, so the general formatter has to decide.
  // 0.126 gives about 12.6, far enough away, and rounds to 13 here.
  if (std::fabs(fraction - 0.5) <= 2 * (next - scaled)) return nullptr;
  const uint64_t rounded = whole + (fraction > 0.5 ? 1 : 0);
  const uint64_t integer = rounded / kIntPow10[decimals];
  uint64_t digits = rounded % kIntPow10[decimals];
  char* p = text;
  // Without decimals there is no point and no fraction to trim, so 7 is written as "7".
  if (decimals == 0) {
    if (std::signbit(value)) *p++ = '-';
    return std::to_chars(p, p + 24, integer).ptr;
  }
  if (rounded == 0) {  // rounds to zero: no sign
    std::memcpy(p, "0.0", 3);
    return p + 3;
  }
  if (std::signbit(value)) *p++ = '-';
  p = std::to_chars(p, p + 24, integer).ptr;
  *p++ = '.';
  // A whole number still gets one decimal: 3 becomes "3.0".
  if (digits == 0) {
    *p++ = '0';
    return p;
  }
  // Filling from the right keeps the leading zeros of the fraction. 1.05 with 4 decimals leaves
  // digits = 500, which is written as "0500" and trimmed to "05", giving "1.05".
  for (int32_t i = decimals - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  char* end = p + decimals;
  while (end[-1] == '0') --end;  // stops inside the fraction: it is not all zeros
  return end;
}

}  // namespace

// Answers the length and adds no NUL. `text` must offer at least 63 bytes, the bound given to
// to_chars.
int32_t zeb_FormatDxfReal(double value, int32_t decimals, char* text) {
  if (!std::isfinite(value)) value = 0.0;  // no reader takes "inf" or "nan"
  // Large magnitudes would need long fixed notation, so they use an exponent and keep their
  // trailing zeros: 2.5e12 with 6 decimals is "2.500000E+12".
  if (std::fabs(value) > 1e11) {
    auto end = std::to_chars(text, text + 63, value, std::chars_format::scientific, decimals).ptr;
    for (char* p = text; p < end; ++p)
      if (*p == 'e') *p = 'E';
    return static_cast<int32_t>(end - text);
  }
  if (char* end = fastFixed(value, decimals, text)) return static_cast<int32_t>(end - text);
  char* end = std::to_chars(text, text + 63, value, std::chars_format::fixed, decimals).ptr;
  // Zeros are trimmed only behind a point; without this test a value formatted with no decimals,
  // such as 100, would shrink to "1".
  if (std::memchr(text, '.', static_cast<std::size_t>(end - text))) {
    while (end[-1] == '0') --end;
  }
  if (end[-1] == '.') {
    // A tiny negative value can arrive as "-0.000000", which trimming leaves as "-0."; the sign is
    // dropped so that it reads "0.0" as in fastFixed.
    if (end - text == 3 && text[0] == '-' && text[1] == '0') {
      std::memcpy(text, "0.", 2);
      end = text + 2;
    }
    *end++ = '0';
  }
  return static_cast<int32_t>(end - text);
}

// `decimals` matters only in ASCII; a binary group holds the eight bytes of the double.
void zeb_DxfReal(DxfSink& out, int32_t code, double value, int32_t decimals) {
  if (out.binary) {
    binaryGroup(out, code, value);
    return;
  }
  asciiFormatted<64>(out, code, [=](char* text) { return zeb_FormatDxfReal(value, decimals, text); });
}

void zeb_DxfPoint(DxfSink& out, int32_t code, const double* xyz, int32_t axes, int32_t decimals) {
  // The axes' groups in one room when the buffer has it; a code of 255 or more goes group by group.
  constexpr int32_t kAsciiAxis = kCodeRoom + 64 + 2, kBinaryAxis = 1 + 8;
  // The axes' codes lie ten apart: a 3D point under code 10 uses 10, 20 and 30. Testing the last
  // one covers them all.
  const int32_t lastCode = code + 10 * (axes - 1);
  // Wide codes are left out because kBinaryAxis counts a single code byte. With zero axes nothing
  // is written at all.
  const bool whole = axes >= 1 && axes <= 3 && code >= 0 && !out.wideCodes &&
                     lastCode <= (out.binary ? 254 : kDxfLastCode);
  char* at = whole ? room(out, axes * (out.binary ? kBinaryAxis : kAsciiAxis)) : nullptr;
  if (!at) {
    for (int32_t axis = 0; axis < axes; ++axis) zeb_DxfReal(out, code + 10 * axis, xyz[axis], decimals);
    return;
  }
  int32_t n = 0;
  for (int32_t axis = 0; axis < axes; ++axis) {
    const int32_t group = code + 10 * axis;
    if (out.binary) {
      at[n++] = static_cast<char>(group);
      std::memcpy(at + n, &xyz[axis], 8);
      n += 8;
    } else {
      n += asciiCode(group, at + n);
      n = endLine(at, n + zeb_FormatDxfReal(xyz[axis], decimals, at + n));
    }
  }
  zeb_TakeStreamRoom(out.stream, n);
}

// Bytes come most significant first, and those after the eighth are ignored. 00 00 00 00 00 00 01
// 2F becomes "12F".
void zeb_DxfHandle(DxfSink& out, int32_t code, const uint8_t* bytes, int32_t length) {
  char text[17];
  int32_t n = 0;
  for (int32_t i = 0; i < length && i < 8; ++i) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    text[n++] = kHex[bytes[i] >> 4];
    text[n++] = kHex[bytes[i] & 15];
  }
  text[n] = '\0';
  const char* start = text;
  while (*start == '0' && start[1]) ++start;
  zeb_DxfString(out, code, start);
}

void zeb_DxfChunk(DxfSink& out, const uint8_t* bytes, int32_t length) {
  // One group holds at most 127 bytes; a longer chunk goes out as consecutive groups.
  constexpr int32_t kPiece = 127;
  int32_t at = 0;
  // Testing at the end makes an empty chunk still produce one group of size 0. 300 bytes give
  // groups of 127, 127 and 46.
  do {
    const int32_t n = length - at < kPiece ? length - at : kPiece;
    if (out.binary) {
      zeb_DxfCode(out, 1004);
      // The size fits one byte because a piece never exceeds 127. The data follows uninterpreted,
      // so NUL bytes inside it do not end the value.
      const uint8_t size = static_cast<uint8_t>(n);
      put(out, &size, 1);
      put(out, bytes + at, n);
    } else {
      char hex[2 * kPiece + 1];
      for (int32_t i = 0; i < n; ++i) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        hex[2 * i] = kHex[bytes[at + i] >> 4];
        hex[2 * i + 1] = kHex[bytes[at + i] & 15];
      }
      // Hex digits need no escaping, so the text goes directly to asciiGroup, 254 characters at
      // most.
      asciiGroup(out, 1004, hex, 2 * n);
    }
    at += n;
  } while (at < length);
}

// Raw bytes, not a group. They must come before the first group of a binary file, since readers
// tell the form from them.
int32_t zeb_WriteDxfSentinel(DxfSink& out) {
  put(out, kDxfBinarySentinel, sizeof kDxfBinarySentinel);
  return ok(out);
}

int32_t zeb_WriteDxfSectionStart(DxfSink& out, const char* name) {
  zeb_DxfString(out, 0, "SECTION");
  zeb_DxfString(out, 2, name);
  return ok(out);
}

int32_t zeb_WriteDxfSectionEnd(DxfSink& out) {
  zeb_DxfString(out, 0, "ENDSEC");
  return ok(out);
}

int32_t zeb_WriteDxfEof(DxfSink& out) {
  zeb_DxfString(out, 0, "EOF");
  return ok(out);
}

// ---- HEADER -------------------------------------------------------------------------------------

namespace {

// Releases without a case of their own, 12 among them, get AC1009.
const char* versionText(int32_t release) {
  switch (release) {
    case 7: return "AC1002";
    case 8: return "AC1003";
    case 9: return "AC1004";
    case 10: return "AC1006";
    case 13: return "AC1012";
    case 14: return "AC1014";
    default: return "AC1009";
  }
}

// Each case reads its value before it writes the group 9 with the variable's name. In the other
// order, a value that is not delivered would leave a name without data, and a reader would take
// the next group for its value.
void writeHeaderVar(DxfSink& out, DrawingDatabase* db, const DxfHeaderVar& v) {
  const int32_t decimals = zeb_HeaderVarDef(v.id)->fullDecimals ? kDxfFullDecimals : out.precision;
  switch (v.kind) {
    case DxfHvKind::Version:
      zeb_DxfString(out, 9, v.name);
      zeb_DxfString(out, v.group, versionText(out.release));
      return;
    case DxfHvKind::String:
    case DxfHvKind::Name: {
      char text[kNameSize];
      const int32_t status = v.kind == DxfHvKind::Name ? zeb_AccessHeaderNameRef(kRead, db, v.id, text, sizeof text)
                                                        : zeb_AccessHeaderString(kRead, db, v.id, text, sizeof text);
      if (!zeb_Delivered(status)) return;
      zeb_DxfString(out, 9, v.name);
      zeb_DxfString(out, v.group, text);
      return;
    }
    case DxfHvKind::Short:
    case DxfHvKind::Byte: {
      int32_t value = 0;
      int8_t byte = 0;
      const int32_t status = v.kind == DxfHvKind::Byte ? zeb_AccessHeaderByte(kRead, db, v.id, &byte)
                                                        : zeb_AccessHeaderShort(kRead, db, v.id, &value);
      if (!zeb_Delivered(status)) return;
      zeb_DxfString(out, 9, v.name);
      zeb_DxfShort(out, v.group, v.kind == DxfHvKind::Byte ? byte : value);
      return;
    }
    case DxfHvKind::Real: {
      double value = 0;
      const int32_t status = zeb_AccessHeaderReal(kRead, db, v.id, &value);
      // $CHAMFERA, $CHAMFERB, $DIMALTF and $DIMLFAC belong to DXF files of releases before the first
      // whose drawings hold them: the value the record keeps for them (their default) is written.
      const int32_t offset = zeb_HeaderVarOffset(v.id);
      // A negative offset means the record keeps no place for the variable; the refusal then falls
      // to the next test and nothing is written.
      if (status == kAccessNotInRelease && offset >= 0) std::memcpy(&value, db->header->data + offset, 8);
      else if (!zeb_Delivered(status)) return;
      zeb_DxfString(out, 9, v.name);
      // Angles are held in radians and written in degrees, so a stored pi/2 goes out as 90.
      zeb_DxfReal(out, v.group, zeb_IsAngleVar(v.id) ? value * kRadToDeg : value, decimals);
      return;
    }
    case DxfHvKind::Point3:
    case DxfHvKind::Point2: {
      double p[3] = {0, 0, 0};
      const bool three = v.kind == DxfHvKind::Point3;
      const int32_t status =
          three ? zeb_AccessHeaderPoint3(kRead, db, v.id, p) : zeb_AccessHeaderPoint2(kRead, db, v.id, p);
      if (!zeb_Delivered(status)) return;
      zeb_DxfString(out, 9, v.name);
      zeb_DxfPoint(out, v.group, p, three ? 3 : 2, decimals);
      return;
    }
    case DxfHvKind::Handle: {
      uint8_t handle[8] = {};
      if (!zeb_Delivered(zeb_AccessHeaderBytes(kRead, db, v.id, handle, 8))) return;
      zeb_DxfString(out, 9, v.name);
      zeb_DxfHandle(out, v.group, handle, 8);
      return;
    }
    case DxfHvKind::Date: {
      int32_t raw[2] = {0, 0};
      if (!zeb_Delivered(zeb_AccessHeaderTimeRaw(kRead, db, v.id, raw))) return;
      int32_t hours = 0, minutes = 0, seconds = 0;
      zeb_MillisecondsToTime(raw[1], &hours, &minutes, &seconds);
      // raw[0] counts days and raw[1] milliseconds within the day: 2448000 with 43200000 gives 12
      // hours and so 2448000.5. Only whole seconds take part.
      const double julian = raw[0] + ((seconds / 60.0 + minutes) / 60.0 + hours) / 24.0;
      zeb_DxfString(out, 9, v.name);
      zeb_DxfReal(out, v.group, julian, kJulianDecimals);
      return;
    }
  }
}

bool appliesTo(const DxfHeaderVar& v, int32_t release) { return v.first <= release && release <= v.last; }

}  // namespace

int32_t zeb_WriteDxfHeader(DxfSink& out, DrawingDatabase* db) {
  // Refused before the first group, so the stream is left untouched.
  if (!db || !db->header) return 0;
  zeb_WriteDxfSectionStart(out, "HEADER");
  for (const DxfHeaderVar& v : kDxfHeaderVars)
    if (appliesTo(v, out.release)) writeHeaderVar(out, db, v);
  // A release-10 drawing in flat-land mode keeps the view and snap variables of release 9.
  int32_t flatland = 0;
  // A flag that cannot be read counts as off.
  if (out.release == 10 && zeb_Delivered(zeb_AccessHeaderShort(kRead, db, hv::Flatland, &flatland)) && flatland == 1) {
    static constexpr const char* kFlatlandVars[] = {"$VIEWCTR",  "$VIEWSIZE",    "$SNAPMODE", "$SNAPUNIT",
                                                    "$SNAPBASE", "$SNAPANG",     "$SNAPSTYLE", "$SNAPISOPAIR",
                                                    "$GRIDMODE", "$GRIDUNIT",    "$FASTZOOM", "$VIEWDIR"};
    // These rows are looked up for release 9 and written without the appliesTo test, which judges
    // by the sink's own release. A name that is not found is skipped.
    for (const char* name : kFlatlandVars)
      if (const DxfHeaderVar* v = zeb_FindDxfHeaderVar(name, 9)) writeHeaderVar(out, db, *v);
  }
  return zeb_WriteDxfSectionEnd(out);
}

// ---- TABLES -------------------------------------------------------------------------------------

namespace {

// A bit of an entry's flags byte; entries that carry it are neither written nor included in
// `shown`.
constexpr int32_t kEntryHidden = 0x80;

// Writes at most one value of entry `index`, a point taking one group per axis. A value that is
// not delivered leaves its group out, and the rest of the entry goes on.
void writeTableField(DxfSink& out, DrawingDatabase* db, const TableFieldDef& row, int32_t index) {
  const int32_t decimals = row.fullDecimals ? kDxfFullDecimals : out.precision;
  switch (row.kind) {
    case ValueKind::Point3:
    case ValueKind::Point2: {
      double p[3] = {0, 0, 0};
      const bool three = row.kind == ValueKind::Point3;
      const int32_t status = three ? zeb_AccessTablePoint3(kRead, db, row.id, index, p)
                                   : zeb_AccessTablePoint2(kRead, db, row.id, index, p);
      if (zeb_Delivered(status)) zeb_DxfPoint(out, row.dxfGroup, p, three ? 3 : 2, decimals);
      return;
    }
    case ValueKind::Real: {
      double v = 0;
      if (zeb_Delivered(zeb_AccessTableReal(kRead, db, row.id, index, &v)))
        zeb_DxfReal(out, row.dxfGroup, row.angle ? v * kRadToDeg : v, decimals);
      return;
    }
    case ValueKind::Short: {
      if (row.id == tf::LayerLinetype) {  // the LAYER's linetype index is written as the linetype's name
        char name[kNameSize];
        if (zeb_Delivered(zeb_AccessTableNameRef(kRead, db, row.id, index, name, sizeof name)))
          zeb_DxfString(out, row.dxfGroup, name[0] ? name : "CONTINUOUS");
        return;
      }
      int32_t v = 0;
      if (zeb_Delivered(zeb_AccessTableShort(kRead, db, row.id, index, &v))) zeb_DxfShort(out, row.dxfGroup, v);
      return;
    }
    case ValueKind::Byte: {
      int8_t v = 0;
      // The byte is read as signed but written as unsigned: a stored 200 arrives as -56 and goes
      // out as 200.
      if (zeb_Delivered(zeb_AccessTableByte(kRead, db, row.id, index, &v)))
        zeb_DxfShort(out, row.dxfGroup, static_cast<uint8_t>(v));
      return;
    }
    case ValueKind::Long: {
      int32_t v = 0;
      if (zeb_Delivered(zeb_AccessTableLong(kRead, db, row.id, index, &v))) zeb_DxfLong(out, row.dxfGroup, v);
      return;
    }
    case ValueKind::String:
    case ValueKind::Word:
    case ValueKind::Name: {
      char text[kNameSize];
      if (zeb_Delivered(zeb_AccessTableString(kRead, db, row.id, index, text, sizeof text)))
        zeb_DxfString(out, row.dxfGroup, text);
      return;
    }
    default: return;
  }
}

// The fields of each table's entries in the order they go out: name and flags, then the groups in
// the order of the DXF field list (which is not the order the records keep them in).
constexpr int16_t kLayerOrder[] = {tf::LayerName, tf::LayerFlags, tf::LayerColor, tf::LayerLinetype};
// The dash count must stay ahead of the dashes, because writeTableEntry learns from it how many of
// them to write.
constexpr int16_t kLtypeOrder[] = {tf::LtypeName, tf::LtypeFlags, tf::LtypeDescription, tf::LtypeAlignment,
    tf::LtypeDashCount, tf::LtypePatternLength, tf::LtypeDash1, tf::LtypeDash2, tf::LtypeDash3, tf::LtypeDash4,
    tf::LtypeDash5, tf::LtypeDash6, tf::LtypeDash7, tf::LtypeDash8, tf::LtypeDash9, tf::LtypeDash10, tf::LtypeDash11,
    tf::LtypeDash12};
constexpr int16_t kStyleOrder[] = {tf::StyleName, tf::StyleFlags, tf::StyleHeight, tf::StyleWidthFactor,
    tf::StyleOblique, tf::StyleGeneration, tf::StyleLastHeight, tf::StyleFont, tf::StyleBigFont};
constexpr int16_t kViewOrder[] = {tf::ViewName, tf::ViewFlags, tf::ViewHeight, tf::ViewCentre, tf::ViewWidth,
    tf::ViewDirection, tf::ViewTarget, tf::ViewLens, tf::ViewFrontClip, tf::ViewBackClip, tf::ViewTwist, tf::ViewMode};
constexpr int16_t kVportOrder[] = {tf::VportName, tf::VportFlags, tf::VportLowerLeft, tf::VportUpperRight,
    tf::VportCentre, tf::VportSnapBase, tf::VportSnapSpacing, tf::VportGridSpacing, tf::VportDirection, tf::VportTarget,
    tf::VportHeight, tf::VportAspect, tf::VportLens, tf::VportFrontClip, tf::VportBackClip, tf::VportSnapAngle,
    tf::VportTwist, tf::VportViewMode, tf::VportCircleZoom, tf::VportFastZoom, tf::VportUcsIcon, tf::VportSnapMode,
    tf::VportGridMode, tf::VportSnapStyle, tf::VportSnapIsoPair};
constexpr int16_t kUcsOrder[] = {tf::UcsName, tf::UcsFlags, tf::UcsOrigin, tf::UcsXAxis, tf::UcsYAxis};
constexpr int16_t kDimstyleOrder[] = {tf::DimstyleName, tf::DimstyleFlags, tf::Dimpost, tf::Dimapost, tf::Dimblk,
    tf::Dimblk1, tf::Dimblk2, tf::Dimscale, tf::Dimasz, tf::Dimexo, tf::Dimdli, tf::Dimexe, tf::Dimrnd, tf::Dimdle,
    tf::Dimtp, tf::Dimtm, tf::Dimtxt, tf::Dimcen, tf::Dimtsz, tf::Dimaltf, tf::Dimlfac, tf::Dimtvp, tf::Dimtfac,
    tf::Dimgap, tf::Dimtol, tf::Dimlim, tf::Dimtih, tf::Dimtoh, tf::Dimse1, tf::Dimse2, tf::Dimtad, tf::Dimzin,
    tf::Dimalt, tf::Dimaltd, tf::Dimtofl, tf::Dimsah, tf::Dimtix, tf::Dimsoxd, tf::Dimclrd, tf::Dimclre, tf::Dimclrt};
constexpr int16_t kAppidOrder[] = {tf::AppidName, tf::AppidFlags};

struct TableOrder {
  int32_t tableId;
  const int16_t* fields;
  int32_t count;
};

// The count is taken from the array's type, so adding a field to a list needs no second edit.
template <std::size_t N>
constexpr TableOrder order(int32_t tableId, const int16_t (&fields)[N]) {
  return {tableId, fields, static_cast<int32_t>(N)};
}

constexpr TableOrder kTableOrders[] = {
    order(kLayerTable, kLayerOrder), order(kLtypeTable, kLtypeOrder), order(kStyleTable, kStyleOrder),
    order(kViewTable, kViewOrder),   order(kVportTable, kVportOrder), order(kUcsTable, kUcsOrder),
    order(kDimstyleTable, kDimstyleOrder), order(kAppidTable, kAppidOrder)};

// Each list names every field of its table that has a DXF group, once, and nothing else.
constexpr bool ordersCoverTheFields() {
  for (const TableOrder& o : kTableOrders) {
    int32_t withGroup = 0;
    for (const TableFieldDef& row : kTableFields) {
      if (zeb_FieldTable(row.id) != o.tableId || row.dxfGroup <= 0) continue;
      ++withGroup;
      int32_t seen = 0;
      for (int32_t i = 0; i < o.count; ++i) seen += o.fields[i] == row.id ? 1 : 0;
      if (seen != 1) return false;
    }
    // With each grouped field found exactly once, equal counts leave no place in the list for
    // anything else. A list of 4 against 3 grouped fields fails here, as happens when it names a
    // field that has no group.
    if (withGroup != o.count) return false;
  }
  return true;
}
static_assert(ordersCoverTheFields(), "a table's write order must list each of its DXF fields once");

const TableOrder* orderOf(int32_t tableId) {
  for (const TableOrder& o : kTableOrders)
    if (o.tableId == tableId) return &o;
  return nullptr;
}

void writeTableEntry(DxfSink& out, DrawingDatabase* db, const TableKindDef& kind, int32_t index) {
  zeb_DxfString(out, 0, kind.name);
  const TableOrder* fields = orderOf(kind.id);
  if (!fields) return;
  int8_t dashes = 0;
  for (int32_t i = 0; i < fields->count; ++i) {
    // Dereferenced without a null test, relying on the compile-time check that ties every listed
    // id to a row of kTableFields.
    const TableFieldDef& row = *zeb_TableFieldDef(fields->fields[i]);
    // Fields that entered the format after the release being written are left out.
    if (row.fileFrom > out.release) continue;
    // If the count is not delivered, `dashes` stays 0 and no dash is written.
    if (row.id == tf::LtypeDashCount) zeb_AccessTableByte(kRead, db, row.id, index, &dashes);
    // One 49 group per dash, as many as the entry counts.
    if (kind.id == kLtypeTable && row.id >= tf::LtypeDash1 && row.id - tf::LtypeDash1 >= dashes) continue;
    writeTableField(out, db, row, index);
  }
}

bool entryHidden(DrawingDatabase* db, const TableKindDef& kind, int32_t index) {
  int8_t flags = 0;
  // Flags that cannot be read leave the entry visible.
  return zeb_Delivered(zeb_AccessTableByte(kRead, db, kind.flagsField, index, &flags)) && (flags & kEntryHidden);
}

// Several entries may bear this name, one for each viewport of the active layout, so this is a
// test on an entry and not a search for a single one. Case does not matter.
bool isActiveVport(DrawingDatabase* db, int32_t index) {
  char name[kNameSize];
  return zeb_Delivered(zeb_AccessTableString(kRead, db, tf::VportName, index, name, sizeof name)) &&
         strcasecmp(name, "*ACTIVE") == 0;
}

void writeTable(DxfSink& out, DrawingDatabase* db, int32_t tableId) {
  const TableKindDef& kind = *zeb_TableKind(tableId);
  // A release older than the table gets no trace of it, not even an empty TABLE and ENDTAB pair.
  if (out.release < kind.minRelease) return;
  const int32_t count = zeb_TableCount(db, tableId);
  int32_t shown = 0;
  // The count in group 70 stands ahead of the entries, so the visible ones are counted before any
  // is written.
  for (int32_t i = 0; i < count; ++i) shown += entryHidden(db, kind, i) ? 0 : 1;
  zeb_DxfString(out, 0, "TABLE");
  zeb_DxfString(out, 2, kind.name);
  zeb_DxfShort(out, 70, tableId == kVportTable ? count : shown);
  if (tableId == kVportTable) {
    // The active viewport entries lead, the others follow in table order.
    for (int32_t pass = 0; pass < 2; ++pass)
      for (int32_t i = 0; i < count && ok(out); ++i)
        if (!entryHidden(db, kind, i) && isActiveVport(db, i) == (pass == 0)) writeTableEntry(out, db, kind, i);
  } else {
    for (int32_t i = 0; i < count && ok(out); ++i)
      if (!entryHidden(db, kind, i)) writeTableEntry(out, db, kind, i);
  }
  // Also written after a loop that stopped on a stream error; the caller learns of the failure
  // from the section's answer.
  zeb_DxfString(out, 0, "ENDTAB");
}

}  // namespace

int32_t zeb_WriteDxfTables(DxfSink& out, DrawingDatabase* db) {
  if (!db) return 0;
  zeb_WriteDxfSectionStart(out, "TABLES");
  // LTYPE comes before LAYER, so the linetype names that layers refer to are already defined when
  // a reader meets them. Each table here has a list in kTableOrders, which writeTableEntry needs
  // to write any field.
  static constexpr int32_t kOrder[] = {kVportTable, kLtypeTable, kLayerTable,  kStyleTable,
                                       kViewTable,  kUcsTable,   kAppidTable, kDimstyleTable};
  for (int32_t tableId : kOrder) writeTable(out, db, tableId);
  return zeb_WriteDxfSectionEnd(out);
}
