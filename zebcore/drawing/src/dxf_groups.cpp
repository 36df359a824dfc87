#include "dxf_groups.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "errors.h"
#include "stream.h"

namespace {

bool isFatal(const DxfGroups* g) { return g->fatal && *g->fatal; }

void countLine(DxfGroups* g) {
  if (g->line && *g->line >= 0 && *g->line < std::numeric_limits<int32_t>::max()) ++*g->line;
}

}  // namespace

// Lines are mostly short runs of printable bytes, taken eight at a time while none of them is below 14.
const uint8_t* zeb_DxfLineEnd(const uint8_t* p, const uint8_t* end) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  while (end - p >= 8) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    // The lowest flag marks the first byte below 14 (a borrow only ever flags bytes above it).
    const uint64_t low = (x - kOnes * 14) & ~x & kOnes * 0x80;
    if (low == 0) {
      p += 8;
      continue;
    }
    p += std::countr_zero(low) / 8;
    if (*p == '\n' || *p == '\r' || *p == '\0') return p;
    ++p;  // a tab or another control character inside the line
  }
  while (p < end && *p != '\n' && *p != '\r' && *p != '\0') ++p;
  return p;
}

namespace {

// Reads one text line (ended by LF, CR, CR LF or NUL) straight from the stream's buffer. At most
// `capacity` - 1 characters are kept; the rest of a longer line is consumed, so that a long value
// never makes its tail be taken for the next group's code. A last line without an end is a line.
// Answers the characters kept, -1 when the file has ended before the line began.
int32_t readLine(BinaryStream* s, char* out, int32_t capacity) {
  int32_t kept = 0;
  bool any = false;
  for (;;) {
    if (s->position >= s->fill && !zeb_FillStream(s)) {
      out[kept] = '\0';
      return any ? kept : -1;
    }
    any = true;
    const uint8_t* p = s->buffer + s->position;
    const uint8_t* end = s->buffer + s->fill;
    const uint8_t* q = zeb_DxfLineEnd(p, end);
    int32_t take = static_cast<int32_t>(q - p);
    if (take > capacity - 1 - kept) take = capacity - 1 - kept;
    std::memcpy(out + kept, p, static_cast<std::size_t>(take));
    kept += take;
    s->position += static_cast<int32_t>(q - p);
    if (q == end) continue;
    const uint8_t terminator = *q;
    ++s->position;
    if (terminator == '\r' && (s->position < s->fill || zeb_FillStream(s)) && s->buffer[s->position] == '\n')
      ++s->position;
    out[kept] = '\0';
    return kept;
  }
}

const char* skipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// Decimal integer text; false when there is no digit. The value wraps like the stored width does.
bool parseInteger(const char* text, int64_t* value) {
  const char* p = skipBlanks(text);
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  uint64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + static_cast<uint64_t>(*p - '0');  // wraps, never traps
  *value = static_cast<int64_t>(negative ? 0 - v : v);
  return true;
}

// Whether the four bytes at p are digits; `value` gets their number.
bool fourDigits(const char* p, uint32_t* value) {
  uint32_t x;
  std::memcpy(&x, p, 4);
  // Each byte 0x30..0x39: its high half 3, and adding 6 does not carry out of its low half.
  if ((x & 0xF0F0F0F0u) != 0x30303030u || ((x + 0x06060606u) & 0xF0F0F0F0u) != 0x30303030u) return false;
  x -= 0x30303030u;
  x = (x * 10 + (x >> 8)) & 0x00FF00FFu;  // two two-digit numbers, the first file digits low
  *value = (x & 0xFFFF) * 100 + (x >> 16);
  return true;
}

// Plain decimals ("-12.500000"), the most of a file's numbers, converted without the general parser:
// at most 19 digits that make a mantissa of 2^53 or less, with at most 22 of them after the point,
// give a mantissa and a power of ten that are both held exactly, and their one division rounds as
// the text's value is rounded. False, with nothing set, for any other text.
bool plainDecimal(const char* p, const char* end, double* value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  const char* first = p;
  uint64_t mantissa = 0;
  int32_t digits = 0, fraction = 0;
  for (; p < end && *p >= '0' && *p <= '9' && digits < 20; ++p, ++digits) mantissa = mantissa * 10 + (*p - '0');
  if (p == first) return false;
  if (p < end && *p == '.') {
    ++p;
    for (uint32_t four; end - p >= 4 && digits <= 16 && fourDigits(p, &four); p += 4, digits += 4, fraction += 4)
      mantissa = mantissa * 10000 + four;
    for (; p < end && *p >= '0' && *p <= '9' && digits < 20; ++p, ++digits, ++fraction)
      mantissa = mantissa * 10 + (*p - '0');
  }
  if (digits > 19 || fraction > 22 || mantissa > (1ull << 53)) return false;
  if (p < end && ((*p >= '0' && *p <= '9') || *p == 'e' || *p == 'E')) return false;
  const double v = static_cast<double>(mantissa) / kPowers[fraction];
  *value = negative ? -v : v;
  return true;
}

double parseReal(const char* text, int32_t length) {
  const char* end = text + length;
  const char* p = skipBlanks(text);
  if (*p == '+') ++p;
  double value = 0;
  if (plainDecimal(p, end, &value)) return value;
  auto result = std::from_chars(p, end, value);
  if (result.ec != std::errc()) return 0;
  return value;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// Caret escapes of an ASCII string, in place: caret-space is a caret, a caret before "A".."_" the
// control character 1..31 sixty-four below it. Any other caret, and one that ends the text, stays as
// it is, so that no escape can make a NUL and cut the text.
void decodeCarets(DxfGroups* g) {
  char* text = g->text;
  if (std::memchr(text, '^', static_cast<std::size_t>(g->length)) == nullptr) return;
  if (g->caretsOf) {
    g->carets = g->caretsOf(g->caretsContext);
    g->caretsOf = nullptr;
    if (!g->carets) return;
  }
  int32_t out = 0;
  for (int32_t i = 0; i < g->length; ++i) {
    const char next = i + 1 < g->length ? text[i + 1] : '\0';
    if (text[i] == '^' && next == ' ') {
      text[out++] = '^';
      ++i;
    } else if (text[i] == '^' && next >= 'A' && next <= '_') {
      text[out++] = static_cast<char>(next - 64);
      ++i;
    } else {
      text[out++] = text[i];
    }
  }
  text[out] = '\0';
  g->length = out;
}

// A binary zero-terminated string: 299 characters kept, the rest up to the zero byte passed over.
bool readBinaryString(DxfGroups* g) {
  BinaryStream* s = g->stream;
  const int32_t have = s->fill - s->position;
  if (have > 0) {
    const int32_t length =
        zeb_DxfShortString(s->buffer + s->position, have < kDxfValueBuffer ? have : kDxfValueBuffer, g->text);
    if (length >= 0) {
      s->position += length + 1;
      g->text[length] = '\0';
      g->length = length;
      return true;
    }
  }
  int32_t kept = 0;
  for (;;) {
    if (s->position >= s->fill && !zeb_FillStream(s)) return false;
    const uint8_t* p = s->buffer + s->position;
    const uint8_t* end = s->buffer + s->fill;
    const auto* zero = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)));
    const uint8_t* stop = zero ? zero : end;
    int32_t take = static_cast<int32_t>(stop - p);
    if (take > kDxfValueBuffer - 1 - kept) take = kDxfValueBuffer - 1 - kept;
    std::memcpy(g->text + kept, p, static_cast<std::size_t>(take));
    kept += take;
    s->position += static_cast<int32_t>(stop - p);
    if (zero) {
      ++s->position;
      g->text[kept] = '\0';
      g->length = kept;
      return true;
    }
  }
}

template <typename T>
bool readBinary(BinaryStream* s, T* value) {
  if (s->fill - s->position >= static_cast<int32_t>(sizeof(T))) {
    std::memcpy(value, s->buffer + s->position, sizeof(T));
    s->position += static_cast<int32_t>(sizeof(T));
    return true;
  }
  return zeb_ReadStream(s, value, sizeof(T)) == static_cast<int32_t>(sizeof(T));
}

bool readBinaryValue(DxfGroups* g) {
  BinaryStream* s = g->stream;
  g->text[0] = '\0';
  g->length = 0;
  switch (zeb_DxfValueType(g->code)) {
    case DxfValueType::String: return readBinaryString(g);
    case DxfValueType::Real: {
      if (!readBinary(s, &g->real)) return false;
      // Out-of-range and NaN reals would make later integer conversions undefined.
      if (!std::isfinite(g->real)) g->real = 0;
      g->integer = std::fabs(g->real) < 2147483647.0 ? static_cast<int32_t>(g->real) : 0;
      return true;
    }
    case DxfValueType::Int16: {
      int16_t v = 0;
      if (!readBinary(s, &v)) return false;
      g->integer = v;
      g->real = v;
      return true;
    }
    case DxfValueType::Int32: {
      int32_t v = 0;
      if (!readBinary(s, &v)) return false;
      g->integer = v;
      g->real = v;
      return true;
    }
    case DxfValueType::Chunk: {
      uint8_t n = 0;
      if (!readBinary(s, &n)) return false;
      if (n > 0 && zeb_ReadStream(s, g->chunk, n) != n) return false;
      g->length = n;
      return true;
    }
    case DxfValueType::None: return true;
  }
  return true;
}

// The common form of a code line, blanks and at most four digits with its line end inside the
// buffer, parsed where it lies; -1 (nothing consumed) for anything else, which the line reader takes.
int32_t quickCode(BinaryStream* s) {
  const uint8_t* p = s->buffer + s->position;
  const uint8_t* end = s->buffer + s->fill;
  while (p < end && *p == ' ') ++p;
  int32_t value = 0, digits = 0;
  for (; p < end && *p >= '0' && *p <= '9' && digits < 4; ++p, ++digits) value = value * 10 + (*p - '0');
  if (digits == 0 || p + 1 >= end || (*p != '\n' && *p != '\r')) return -1;
  p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
  s->position = static_cast<int32_t>(p - s->buffer);
  return value;
}

int32_t readCodeOnce(DxfGroups* g) {
  if (g->binary) {
    int32_t code = 0;
    if (g->wideCodes) {
      int16_t wide = 0;
      if (!readBinary(g->stream, &wide)) return -2;
      code = static_cast<uint16_t>(wide);
    } else {
      uint8_t byte = 0;
      if (!readBinary(g->stream, &byte)) return -2;
      code = byte;
      if (byte == 255) {
        int16_t wide = 0;
        if (!readBinary(g->stream, &wide)) return -2;
        code = static_cast<uint16_t>(wide);  // a negative escaped code is out of range, not an end
      }
    }
    return code;
  }
  const int32_t quick = quickCode(g->stream);
  if (quick >= 0) return quick;
  char line[kDxfValueBuffer];
  if (readLine(g->stream, line, kDxfValueBuffer) < 0) return -2;
  int64_t value = 0;
  if (!parseInteger(line, &value) || value < 0 || value > kDxfLastCode) return -3;
  return static_cast<int32_t>(value);
}

}  // namespace

namespace {

struct ValueRange {
  int32_t last;
  DxfValueType type;
};
constexpr ValueRange kValueRanges[] = {
    {9, DxfValueType::String},    {59, DxfValueType::Real},    {79, DxfValueType::Int16},
    {99, DxfValueType::Int32},    {105, DxfValueType::String}, {159, DxfValueType::Real},
    {179, DxfValueType::Int16},   {239, DxfValueType::Real},   {289, DxfValueType::Int16},
    {1003, DxfValueType::String}, {1004, DxfValueType::Chunk}, {1009, DxfValueType::String},
    {1059, DxfValueType::Real},   {1070, DxfValueType::Int16}, {1071, DxfValueType::Int32},
    {kDxfLastCode, DxfValueType::None},
};

// The ranges spread out by code, since every group asks.
struct ValueTypes {
  DxfValueType byCode[kDxfLastCode + 1];
  constexpr ValueTypes() : byCode{} {
    int32_t code = 0;
    for (const ValueRange& r : kValueRanges)
      for (; code <= r.last; ++code) byCode[code] = r.type;
  }
};
constexpr ValueTypes kValueTypes;

}  // namespace

DxfValueType zeb_DxfValueType(int32_t code) {
  return code >= 0 && code <= kDxfLastCode ? kValueTypes.byCode[code] : DxfValueType::None;
}

void zeb_DxfStartGroups(DxfGroups* g, BinaryStream* stream, bool binary, bool wideCodes, int32_t* line,
                        int16_t* fatal) {
  g->stream = stream;
  g->binary = binary;
  g->wideCodes = wideCodes;
  g->line = line;
  g->fatal = fatal;
  g->code = kDxfEndOfData;
  g->valueRead = true;
  g->pushedBack = false;
  g->carets = true;
  g->caretsOf = nullptr;
  g->caretsContext = nullptr;
  g->length = 0;
  g->real = 0;
  g->integer = 0;
  g->text[0] = '\0';
}

void zeb_DxfError(DxfGroups* g, int32_t code, bool fatal) {
  zeb_SetDxfErrorLine(g->line ? *g->line : 0);
  if (fatal && g->fatal) *g->fatal = 1;
  zeb_SetGlobalError(code);
}

int32_t zeb_DxfNextCode(DxfGroups* g) {
  if (isFatal(g) || !g->stream) return kDxfEndOfData;
  if (g->pushedBack) {
    g->pushedBack = false;
    return g->code;
  }
  for (;;) {
    const int32_t code = readCodeOnce(g);
    if (code < 0 || code > kDxfLastCode) {
      g->code = kDxfEndOfData;
      zeb_DxfError(g, code == -2 ? kErrTruncated : kErrDxfStructure, true);
      return kDxfEndOfData;
    }
    g->code = code;
    g->valueRead = false;
    if (code != kDxfCommentCode) {
      countLine(g);
      return code;
    }
    // A comment: its value is passed over and neither of its lines is counted.
    int32_t* line = g->line;
    g->line = nullptr;
    const int32_t ok = zeb_DxfReadValue(g);
    g->line = line;
    if (!ok) return kDxfEndOfData;
  }
}

int32_t zeb_DxfReadValue(DxfGroups* g) {
  if (isFatal(g) || !g->stream) return 0;
  if (g->valueRead) return 1;
  g->valueRead = true;
  bool ok;
  if (g->binary) {
    ok = readBinaryValue(g);
  } else {
    g->length = readLine(g->stream, g->text, kDxfValueBuffer);
    ok = g->length >= 0;
    if (ok) countLine(g);
    if (ok && g->carets && zeb_DxfValueType(g->code) == DxfValueType::String) decodeCarets(g);
  }
  if (!ok) {
    g->length = 0;
    g->text[0] = '\0';
    zeb_DxfError(g, kErrTruncated, true);
    return 0;
  }
  return 1;
}

int32_t zeb_DxfReadGroup(DxfGroups* g) {
  const int32_t code = zeb_DxfNextCode(g);
  if (code == kDxfEndOfData || !zeb_DxfReadValue(g)) return kDxfEndOfData;
  return code;
}

namespace {

// A binary integer value where it lies; answers the group's size.
template <typename T>
int32_t quickInteger(DxfGroups* g, const uint8_t* value) {
  T v;
  std::memcpy(&v, value, sizeof v);
  g->integer = v;
  g->real = v;
  return 1 + static_cast<int32_t>(sizeof v);
}

// A binary group of a one-byte code, neither 0 nor a comment, whose value lies whole in the buffer:
// read where it lies. Answers its code, or -1 with nothing consumed.
int32_t quickBinaryGroup(DxfGroups* g) {
  BinaryStream* s = g->stream;
  const uint8_t* p = s->buffer + s->position;
  const int32_t have = s->fill - s->position;
  if (have < 3 || p[0] == 0 || p[0] == 255) return -1;
  const int32_t code = p[0];
  int32_t size;
  switch (kValueTypes.byCode[code]) {
    case DxfValueType::Real: {
      if (have < 9) return -1;
      double v;
      std::memcpy(&v, p + 1, 8);
      if (!std::isfinite(v)) v = 0;
      g->real = v;
      g->integer = std::fabs(v) < 2147483647.0 ? static_cast<int32_t>(v) : 0;
      size = 9;
      break;
    }
    case DxfValueType::Int16: size = quickInteger<int16_t>(g, p + 1); break;
    case DxfValueType::Int32:
      if (have < 5) return -1;
      size = quickInteger<int32_t>(g, p + 1);
      break;
    case DxfValueType::String: {
      const int32_t span = have - 1 < kDxfValueBuffer ? have - 1 : kDxfValueBuffer;
      const int32_t length = zeb_DxfShortString(p + 1, span, g->text);
      if (length < 0) return -1;
      g->text[length] = '\0';
      g->length = length;
      s->position += length + 2;
      return code;
    }
    default: return -1;
  }
  g->text[0] = '\0';
  g->length = 0;
  s->position += size;
  return code;
}

// An ASCII group, neither 0 nor a comment, whose code line (blanks and at most four digits) and value
// line lie whole in the buffer: read where they lie. Answers its code, or -1 with nothing consumed.
int32_t quickAsciiGroup(DxfGroups* g) {
  BinaryStream* s = g->stream;
  const uint8_t* p = s->buffer + s->position;
  const uint8_t* end = s->buffer + s->fill;
  while (p < end && *p == ' ') ++p;
  int32_t code = 0, digits = 0;
  for (; p < end && *p >= '0' && *p <= '9' && digits < 4; ++p, ++digits) code = code * 10 + (*p - '0');
  if (digits == 0 || code == 0 || code == kDxfCommentCode || code > kDxfLastCode || p + 1 >= end ||
      (*p != '\n' && *p != '\r'))
    return -1;
  p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
  const uint8_t* q = zeb_DxfLineEnd(p, end);
  // The line end, and the LF after a CR, must be in the buffer too; a long value takes the line reader.
  if (q + 1 >= end || q - p > kDxfValueBuffer - 1) return -1;
  const auto length = static_cast<int32_t>(q - p);
  std::memcpy(g->text, p, static_cast<std::size_t>(length));
  g->text[length] = '\0';
  g->length = length;
  q += (q[0] == '\r' && q[1] == '\n') ? 2 : 1;
  s->position = static_cast<int32_t>(q - s->buffer);
  if (g->carets && kValueTypes.byCode[code] == DxfValueType::String) decodeCarets(g);
  countLine(g);
  return code;
}

}  // namespace

int32_t zeb_DxfRecordGroup(DxfGroups* g) {
  if (g->stream && !g->pushedBack && !isFatal(g)) {
    const int32_t code = g->binary ? (g->wideCodes ? -1 : quickBinaryGroup(g)) : quickAsciiGroup(g);
    if (code > 0) {
      g->code = code;
      g->valueRead = true;
      countLine(g);
      return code;
    }
    BinaryStream* s = g->stream;
    if (g->binary && !g->wideCodes && s->position < s->fill && s->buffer[s->position] == 0) {
      // The group 0 that ends every record: its code is taken and it is left to be read again.
      ++s->position;
      g->code = 0;
      g->valueRead = false;
      g->pushedBack = true;
      countLine(g);
      return 0;
    }
  }
  const int32_t code = zeb_DxfNextCode(g);
  if (code == 0) {
    zeb_DxfPushBack(g);
    return 0;
  }
  if (code == kDxfEndOfData || !zeb_DxfReadValue(g)) return kDxfEndOfData;
  return code;
}

void zeb_DxfPushBack(DxfGroups* g) {
  if (g->code != kDxfEndOfData) g->pushedBack = true;
}

double zeb_DxfReal(const DxfGroups* g) {
  if (g->binary) return zeb_DxfValueType(g->code) == DxfValueType::String ? parseReal(g->text, g->length) : g->real;
  return parseReal(g->text, g->length);
}

int32_t zeb_DxfInteger(const DxfGroups* g) {
  if (g->binary && zeb_DxfValueType(g->code) != DxfValueType::String) return g->integer;
  return zeb_DxfParseInteger(g->text);
}

double zeb_DxfParseReal(const char* text, int32_t length) { return parseReal(text, length); }

int32_t zeb_DxfParseInteger(const char* text) {
  int64_t value = 0;
  return parseInteger(text, &value) ? static_cast<int32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu) : 0;
}

int32_t zeb_DxfHexBytes(const char* text, int32_t length, uint8_t* out, int32_t size) {
  int32_t n = 0;
  int32_t i = 0;
  if (length % 2 == 1 && n < size) out[n++] = static_cast<uint8_t>(hexDigit(text[i++]));
  for (; i + 1 < length && n < size; i += 2)
    out[n++] = static_cast<uint8_t>(hexDigit(text[i]) << 4 | hexDigit(text[i + 1]));
  return n;
}

int32_t zeb_DxfBytes(const DxfGroups* g, uint8_t* out, int32_t size) {
  if (g->binary && zeb_DxfValueType(g->code) == DxfValueType::Chunk) {
    const int32_t n = g->length < size ? g->length : size;
    std::memcpy(out, g->chunk, static_cast<std::size_t>(n));
    return n;
  }
  return zeb_DxfHexBytes(g->text, g->length, out, size);
}
