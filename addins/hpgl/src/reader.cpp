// Buffered input from the plot file, the instruction scanner and the number readers.
#include <windows.h>

#include <charconv>
#include <climits>
#include <cstring>

#include "hpgl/converter.h"
#include "instructions.h"

using hpgl::Code;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letter index 0..25 of either case, -1 for anything else.
int LetterIndex(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  return -1;
}

constexpr char kEsc = 27;

// Fractional-bit settings 1..6 of PE scale the magnitude down by these powers of two.
constexpr int kFractionShift[] = {3, 7, 10, 13, 17, 20};

// The file's failures arrive as exceptions of the class library; here they become the -1 of a failed call.
template <typename Call>
long Guarded(Call call) {
  try {
    return call();
  } catch (CException* e) {
    e->Delete();
    return -1;
  }
}

}  // namespace

CHpglConverter::CHpglConverter() { InitDefaults(); }

CHpglConverter::~CHpglConverter() { CloseInput(); }

bool CHpglConverter::OpenInput(const char* path, int mode) {
  UINT flags;
  switch (mode) {
    case 0: case 0x4000: flags = modeRead; break;
    case 0x8000: flags = typeBinary; break;
    case 0x4002: flags = modeCreate | modeWrite; break;
    case 0x8002: flags = typeBinary | modeCreate | modeWrite; break;
    default: return false;
  }
  CloseInput();
  bool opened = Open(path, flags);
  StartInput();
  return opened;
}

bool CHpglConverter::OpenMemory(const void* data, size_t size) {
  CloseInput();
  memory_ = static_cast<const unsigned char*>(data);
  memorySize_ = data ? size : 0;
  StartInput();
  return true;
}

void CHpglConverter::StartInput() {
  end_ = error_ = false;
  blockCount_ = 0;
}

void CHpglConverter::CloseInput() {
  Guarded([this] {
    Close();
    return 0L;
  });
  memory_ = nullptr;
  memorySize_ = memoryPos_ = 0;
  blockStart_ = 0;
  blockSize_ = pos_ = 0;
}

long CHpglConverter::SeekInput(long offset, int origin) {
  if (m_hFile != hFileNull)
    return Guarded([&] { return long(Seek(LONG(offset), origin == 0 ? begin : origin == 1 ? current : end)); });
  long base = origin == 0 ? 0 : origin == 1 ? static_cast<long>(memoryPos_) : static_cast<long>(memorySize_);
  long target = base + offset;
  if (target < 0 || static_cast<size_t>(target) > memorySize_) return -1;
  memoryPos_ = static_cast<size_t>(target);
  return target;
}

int CHpglConverter::ReadBytes(void* buffer, int count) {
  if (count <= 0) return 0;
  if (m_hFile != hFileNull)
    return static_cast<int>(Guarded([&] { return long(Read(buffer, static_cast<UINT>(count))); }));
  if (!memory_) return -1;
  size_t n = memorySize_ - memoryPos_;
  if (n > static_cast<size_t>(count)) n = static_cast<size_t>(count);
  std::memcpy(buffer, memory_ + memoryPos_, n);
  memoryPos_ += n;
  return static_cast<int>(n);
}

int CHpglConverter::FillBuffer() {
  if (end_) return 1;
  blockStart_ = SeekInput(0, 1);
  int n = ReadBytes(block_, kBlockBytes);
  if (n < 1) {
    end_ = true;
    error_ = n < 0;
    blockSize_ = pos_ = 0;
    return 1;
  }
  block_[n] = 0;
  blockSize_ = n;
  pos_ = 0;
  ++blockCount_;
  return 0;
}

int CHpglConverter::ReadByte(char& c) {
  for (;;) {
    if (pos_ >= blockSize_ && FillBuffer()) return 1;
    unsigned char b = block_[pos_++];
    if (b == 0) continue;
    c = static_cast<char>(b);
    return 0;
  }
}

int CHpglConverter::ReadCharFromAnyBlock(char& c) {
  for (;;) {
    if (ReadByte(c)) return 1;
    if (!peMode_ && (c == '\r' || c == '\n')) continue;
    return 0;
  }
}

void CHpglConverter::UnreadChar() {
  if (pos_ > 0) {
    --pos_;
    return;
  }
  // The byte belongs to the block before: read again from just before this block's start.
  if (blockStart_ > 0) SeekInput(blockStart_ - 1, 0);
  blockSize_ = pos_ = 0;
}

int CHpglConverter::SkipQuoted() {
  char c;
  do {
    if (ReadChar(c)) return 1;
  } while (c != '"');
  return 0;
}

// Called after an ESC. "%", a number and "B" switch into HP-GL/2 and end the sequence; any other
// sequence runs to the next ";" or to the next ESC, which starts a new one.
int CHpglConverter::SkipEscape() {
  char c;
  for (;;) {
    if (ReadChar(c)) return 1;
    if (c == '%') {
      do {
        if (ReadChar(c)) return 1;
      } while (c == '-' || c == '+' || IsDigit(c));
      if (c == 'B' || c == 'b') return 0;
    }
    while (c != ';' && c != kEsc) {
      if (ReadChar(c)) return 1;
    }
    if (c == ';') return 0;
  }
}

int CHpglConverter::NextToken() {
  if (repeat_) {
    repeat_ = false;
    return 0;
  }
  char c;
  if (peMode_) {
    if (ReadChar(c)) return 1;
    switch (c) {
      case '7': current_ = hpgl::kPeSevenBit; break;
      case ':': current_ = Code("SP"); break;
      case ';': current_ = 0; peMode_ = false; peAbsolute_ = false; break;
      case '<': current_ = Code("PU"); break;
      case '=': current_ = Code("PA"); break;
      case '>': current_ = hpgl::kPeFractionalBits; break;
      default:
        current_ = 0;
        // Only a byte that can be a digit starts a number; anything else (line ends included) is
        // passed over, or it would be offered as a number again and again.
        if (static_cast<unsigned char>(c) >= 63) {
          UnreadChar();
          penDown = 1;
          current_ = Code("PR");
        }
        break;
    }
    return 0;
  }
  int first = -1;
  for (;;) {
    if (ReadChar(c)) return 1;
    if (c == '"') {
      if (SkipQuoted()) return 1;
      first = -1;
      continue;
    }
    if (c == kEsc) {
      if (SkipEscape()) return 1;
      first = -1;
      continue;
    }
    int letter = LetterIndex(c);
    if (letter < 0) {
      first = -1;
      continue;
    }
    if (first < 0) {
      first = letter;
      continue;
    }
    int code = hpgl::kMnemonicTable.code[first][letter];
    if (code == 0) {
      first = letter;
      continue;
    }
    current_ = code;
    if (ReadChar(c) == 0 && c != ',') UnreadChar();  // a comma right after the mnemonic is swallowed
    return 0;
  }
}

int CHpglConverter::ReadDecimal(double& value, bool integer) {
  if (!integer && ReadPlainValue(value)) return 0;
  auto numeric = [integer](char ch) { return IsDigit(ch) || (!integer && ch == '.'); };
  char c;
  do {
    if (ReadChar(c)) return 1;
  } while (c == ' ');
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    if (ReadChar(c)) return 1;
  }
  value = 0;
  more_ = false;
  if (!numeric(c)) {
    missing_ = true;
    if (c != ';') UnreadChar();
    if (integer) SkipParameters();
    return 0;
  }
  missing_ = false;
  // Digits beyond the numeric text are read and dropped, so that they do not start another number.
  int len = 0;
  bool ended = false;
  unsigned long long whole = 0;  // the value while the text is all digits (wraps past 19 digits)
  bool allDigits = true;
  while (numeric(c)) {
    int at = pos_;  // the characters of the block in hand are taken without a call for each
    const int size = blockSize_;
    for (;;) {
      if (len < kNumberCapacity - 1) numberText_[len++] = c;
      allDigits = allDigits && c != '.';
      whole = whole * 10 + static_cast<unsigned>(c - '0');
      if (at >= size || !numeric(static_cast<char>(block_[at]))) break;
      c = static_cast<char>(block_[at++]);
    }
    pos_ = at;
    if (ReadChar(c)) {
      ended = true;
      break;
    }
  }
  numberText_[len] = 0;
  if (integer) {
    long long n = 0;
    auto r = std::from_chars(numberText_, numberText_ + len, n);
    if (r.ec == std::errc::result_out_of_range || n > INT_MAX) n = INT_MAX;
    value = static_cast<double>(n);
  } else {
    // Plots are mostly whole numbers: up to 15 digits they are exact as doubles without a conversion.
    double d = 0;
    if (allDigits && len <= 15)
      d = static_cast<double>(whole);
    else if (std::from_chars(numberText_, numberText_ + len, d).ec != std::errc())
      d = 0;
    value = d;
  }
  if (negative) value = -value;
  if (ended) return 0;
  bool space = false;
  while (c == ' ') {
    space = true;
    if (ReadChar(c)) return 0;
  }
  if (c == ';') return 0;
  more_ = integer ? (c == ',' || space) : (c == ',' || c == '-' || IsDigit(c) || c == '.');
  if (c != ',') UnreadChar();
  return 0;
}

// Most values of a plot are a sign and up to 15 digits ended by a comma or a semicolon, all in the
// block in hand: read here, with the same result as the general reading, in one pass.
bool CHpglConverter::ReadPlainValue(double& value) {
  const int size = blockSize_;
  int i = pos_;
  bool negative = false;
  if (i < size && (block_[i] == '-' || block_[i] == '+')) negative = block_[i++] == '-';
  const int start = i;
  unsigned long long whole = 0;
  while (i < size && i - start < 15 && IsDigit(static_cast<char>(block_[i]))) whole = whole * 10 + (block_[i++] - '0');
  const int digits = i - start;
  if (digits == 0 || i >= size || (block_[i] != ',' && block_[i] != ';')) return false;
  missing_ = false;
  more_ = block_[i] == ',';
  value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  pos_ = i + 1;  // the comma or semicolon is taken, as the general reading takes it
  return true;
}

int CHpglConverter::ReadEncoded(double& value, bool integer) {
  char ch;
  if (ReadChar(ch)) return 1;
  unsigned c = static_cast<unsigned char>(ch);
  value = 0;
  more_ = false;
  if (c < 63) {
    missing_ = true;
    UnreadChar();
    return 0;
  }
  missing_ = false;
  const int base = sevenBit_ ? 32 : 64;
  const int bits = sevenBit_ ? 5 : 6;
  // Digits come least significant first; those beyond what 64 bits hold are read and dropped.
  int64_t acc = 0;
  for (int shift = 0;; shift = shift < 64 ? shift + bits : shift) {
    bool last = c > static_cast<unsigned>(62 + base);
    int64_t digit = last ? static_cast<int64_t>(c) - (base == 64 ? 191 : 95) : static_cast<int64_t>(c) - 63;
    if (shift <= 48) acc += digit * (int64_t{1} << shift);
    if (last) break;
    if (ReadChar(ch)) return 1;
    c = static_cast<unsigned char>(ch);
    if (c < 63) {  // the number stops without its final digit
      UnreadChar();
      break;
    }
  }
  bool negative = acc & 1;
  int64_t magnitude = acc >> 1;
  if (integer) {
    if (fractionalBits_ > 0) magnitude >>= kFractionShift[fractionalBits_ - 1];
    if (magnitude > INT_MAX) magnitude = INT_MAX;
    if (magnitude < -INT_MAX) magnitude = -INT_MAX;
    value = static_cast<double>(magnitude);
  } else {
    value = static_cast<double>(magnitude);
    if (fractionalBits_ > 0) value /= static_cast<double>(int64_t{1} << kFractionShift[fractionalBits_ - 1]);
  }
  if (negative) value = -value;
  if (ReadChar(ch)) return 0;
  more_ = ch == '=' || static_cast<unsigned char>(ch) > 62;
  UnreadChar();
  return 0;
}

int CHpglConverter::ReadValue(double& value) { return peMode_ ? ReadEncoded(value, false) : ReadDecimal(value, false); }

int CHpglConverter::ReadNumber(int& value) {
  double v = 0;
  int rc = peMode_ ? ReadEncoded(v, true) : ReadDecimal(v, true);
  value = rc ? 0 : static_cast<int>(v);
  return rc;
}

int CHpglConverter::SkipParameters() {
  int len = 0;
  int rc = 0;
  for (;;) {
    char c;
    if (ReadChar(c)) {
      rc = 1;
      break;
    }
    if (LetterIndex(c) >= 0) {
      UnreadChar();
      break;
    }
    if (c == ';') break;
    if (c == '"') {
      if (SkipQuoted()) {
        rc = 1;
        break;
      }
      continue;
    }
    if (c == kEsc) {
      rc = SkipEscape();
      break;
    }
    if (len < kParameterCapacity) parameterText_[len++] = c;
  }
  parameterText_[len] = 0;
  current_ = 0;
  return rc;
}
