// The floor of DXF reading: the file read in large pieces, split into groups, and every number
// converted with std::from_chars (ASCII) or copied out (binary); nothing is stored. No reader that
// does more can be faster, so the benchmark measures the engine's reader against it.
// Prints "groups-0 seconds".
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dxf_groups.h"
#include "peer_report.h"

namespace {

constexpr std::size_t kPiece = 1 << 20;

// The file's bytes in pieces, the unread tail kept in front of the next piece.
class Input {
 public:
  explicit Input(int fd) : fd_(fd), buffer_(2 * kPiece) {}
  const char* p = nullptr;
  const char* end = nullptr;
  // Makes at least `n` bytes available from p unless the file ends first; false when none remain.
  bool need(std::size_t n) {
    while (!eof_ && static_cast<std::size_t>(end - p) < n) {
      const std::size_t rest = static_cast<std::size_t>(end - p);
      if (rest + kPiece > buffer_.size()) buffer_.resize(rest + kPiece);
      if (rest > 0) std::memmove(buffer_.data(), p, rest);
      const ssize_t got = read(fd_, buffer_.data() + rest, kPiece);
      if (got <= 0) eof_ = true;
      p = buffer_.data();
      end = p + rest + (got > 0 ? got : 0);
    }
    return end > p;
  }
  // Where the next byte `c` lies, reading on as far as needed; null when the file ends first.
  const char* find(char c) {
    for (;;) {
      const std::size_t have = static_cast<std::size_t>(end - p);
      if (const auto* at = static_cast<const char*>(std::memchr(p, c, have))) return at;
      need(have + 1);
      if (static_cast<std::size_t>(end - p) == have) return nullptr;
    }
  }
  // The next line without its end, or false at the end of the file.
  bool line(const char** text, std::size_t* length) {
    if (!need(1)) return false;
    const char* nl = find('\n');
    const char* stop = nl ? nl : end;
    *text = p;
    *length = static_cast<std::size_t>(stop - p);
    if (*length > 0 && p[*length - 1] == '\r') --*length;
    p = nl ? nl + 1 : end;
    return true;
  }

 private:
  int fd_;
  bool eof_ = false;
  std::vector<char> buffer_;
};

struct Totals {
  long zeros = 0;
  double reals = 0;
  long integers = 0;
};

const char* skipBlanks(const char* p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  return p;
}

bool asciiGroups(Input& in, Totals* t) {
  const char* text;
  std::size_t length;
  while (in.line(&text, &length)) {
    int code = 0;
    const char* end = text + length;
    if (std::from_chars(skipBlanks(text, end), end, code).ec != std::errc()) return false;
    if (!in.line(&text, &length)) return false;
    end = text + length;
    switch (zeb_DxfValueType(code)) {
      case DxfValueType::Real: {
        double v = 0;
        std::from_chars(skipBlanks(text, end), end, v);
        t->reals += v;
        break;
      }
      case DxfValueType::Int16:
      case DxfValueType::Int32: {
        long v = 0;
        std::from_chars(skipBlanks(text, end), end, v);
        t->integers += v;
        break;
      }
      default:
        if (code == 0) ++t->zeros;
        break;
    }
  }
  return true;
}

template <typename T>
T take(Input& in) {
  T v;
  std::memcpy(&v, in.p, sizeof v);
  in.p += sizeof v;
  return v;
}

bool binaryGroups(Input& in, Totals* t) {
  in.p += kDxfSentinelLength;
  // 16 bytes hold any code and number; a shorter rest is the file's last group.
  while (in.need(16)) {
    int code = take<uint8_t>(in);
    if (code == 255) code = static_cast<uint16_t>(take<int16_t>(in));
    switch (zeb_DxfValueType(code)) {
      case DxfValueType::String: {
        const char* zero = in.find('\0');
        if (!zero) return false;
        if (code == 0) ++t->zeros;
        in.p = zero + 1;
        break;
      }
      case DxfValueType::Real: t->reals += take<double>(in); break;
      case DxfValueType::Int16: t->integers += take<int16_t>(in); break;
      case DxfValueType::Int32: t->integers += take<int32_t>(in); break;
      case DxfValueType::Chunk: {
        const uint8_t n = take<uint8_t>(in);
        if (!in.need(n) || in.end - in.p < n) return false;
        in.p += n;
        break;
      }
      case DxfValueType::None: break;
    }
  }
  return in.p == in.end;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: peer_floor FILE.dxf\n");
    return 2;
  }
  const auto start = zebpeer::Clock::now();
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  Input in(fd);
  in.need(kDxfSentinelLength);
  const bool binary = in.end - in.p >= kDxfSentinelLength &&
                      std::memcmp(in.p, kDxfBinarySentinel, kDxfSentinelTextLength) == 0;
  Totals t;
  const bool ok = binary ? binaryGroups(in, &t) : asciiGroups(in, &t);
  close(fd);
  // The sums are used, so that no conversion is left out as unused.
  if (!ok || t.zeros == 0 || t.reals + static_cast<double>(t.integers) == 0.5) return 1;
  return zebpeer::report(t.zeros, start);
}
