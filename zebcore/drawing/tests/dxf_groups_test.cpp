/*
 * Checks the group reader, which splits a DXF stream into code and value pairs, on small ASCII and
 * binary files written for each test. GroupFile joins the pieces: it writes the contents to a
 * temporary file, opens it with a chosen buffer size and lends the reader its own line counter and
 * fatal flag, which the tests look at afterwards. Groups are pulled one at a time, and each read
 * replaces the code and value held in DxfGroups. Buffers down to one byte show that no result
 * depends on where the buffer ends.
 */
#include "dxf_groups.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "errors.h"
#include "stream.h"
#include "test_files.h"

namespace {

struct Group {
  int32_t code;
  std::string value;
};

// Reads every group of `contents` until the end of data; the line counter and fatal flag are kept.
class GroupFile {
 public:
  // The reader goes on writing to line_ and fatal_ through the pointers given here, so a GroupFile
  // must stay where it was built. The stream is closed in the destructor's body, before dir_ goes
  // with the other members.
  GroupFile(const std::string& contents, bool binary, int32_t buffer = 64) {
    FileName* name = dir_.name(dir_.write("g.dxf", contents));
    stream_ = zeb_OpenStreamSized(name, 0x42, buffer);
    zeb_DxfStartGroups(&g_, stream_, binary, false, &line_, &fatal_);
  }
  ~GroupFile() { zeb_CloseStream(stream_); }
  std::vector<Group> all() {
    std::vector<Group> out;
    for (int32_t code; (code = zeb_DxfReadGroup(&g_)) != kDxfEndOfData;) out.push_back({code, g_.text});
    return out;
  }
  DxfGroups g_{};
  int32_t line_ = 0;
  int16_t fatal_ = 0;

 private:
  zebtest::TempDir dir_;
  BinaryStream* stream_ = nullptr;
};

TEST(DxfGroups, AsciiLineEndsAndCommentsKeepTheGroupsInStep) {
  struct Case {
    const char* name;
    std::string text;
    int32_t lines;  // counted lines after the last group
  };
  // Each text holds the same two groups and so gives four lines. A CR LF pair is one line end, and
  // the last line counts without one. The comment case has eight lines, less two 999 codes and
  // their two values. The NUL text needs its length of 23, as a plain literal would end at the
  // first zero.
  const std::vector<Case> cases = {
      {"LF", "  0\nSECTION\n  2\nHEADER\n", 4},
      {"CR LF", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n", 4},
      {"CR", "  0\rSECTION\r  2\rHEADER\r", 4},
      {"NUL", std::string("  0\0SECTION\0  2\0HEADER\0", 23), 4},
      {"no end on the last line", "  0\nSECTION\n  2\nHEADER", 4},
      {"comments are not counted", "999\nmade by hand\n  0\nSECTION\n999\nagain\n  2\nHEADER\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroupFile f(c.text, false);
    const std::vector<Group> groups = f.all();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].code, 0);
    EXPECT_EQ(groups[0].value, "SECTION");
    EXPECT_EQ(groups[1].code, 2);
    EXPECT_EQ(groups[1].value, "HEADER");
    EXPECT_EQ(f.line_, c.lines);
    // The end of the file after a whole group is the end of data with error 8.
    EXPECT_EQ(f.fatal_, 1);
    EXPECT_EQ(zeb_GetGlobalError(), kErrTruncated);
  }
}

// The value spans many buffers and loses what exceeds kDxfValueBuffer less the closing zero. The
// next read must find code 40: if the rest of the line stayed in the stream, its x characters
// would be taken for a code.
TEST(DxfGroups, AValueLongerThanTheBufferIsCutAndTheRestOfItsLineConsumed) {
  const std::string longValue(1000, 'x');  // spans several stream buffers
  GroupFile f("  1\n" + longValue + "\n 40\n2.5\n", false, 64);
  std::vector<Group> groups;
  int32_t code = zeb_DxfReadGroup(&f.g_);
  ASSERT_EQ(code, 1);
  EXPECT_EQ(std::string(f.g_.text), std::string(kDxfValueBuffer - 1, 'x'));
  EXPECT_EQ(f.g_.length, kDxfValueBuffer - 1);
  ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 40);
  EXPECT_DOUBLE_EQ(zeb_DxfReal(&f.g_), 2.5);
  EXPECT_EQ(f.line_, 4);
}

// Each text starts with one whole group, which is delivered before the failure. A refused code is
// not counted, so the line stays 2 though the code stands on the third. A missing value leaves 3,
// because its code had been taken.
TEST(DxfGroups, BadCodesAndMissingValuesAreFatalWithTheirLine) {
  struct Case {
    const char* name;
    std::string text;
    int32_t error;
    int32_t line;
  };
  const std::vector<Case> cases = {
      {"code above 1099", "  0\nSECTION\n1100\nx\n", kErrDxfStructure, 2},
      {"negative code", "  0\nSECTION\n -1\nx\n", kErrDxfStructure, 2},
      {"code that is no number", "  0\nSECTION\nABC\nx\n", kErrDxfStructure, 2},
      {"value missing at the end", "  0\nSECTION\n  2\n", kErrTruncated, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroupFile f(c.text, false);
    EXPECT_EQ(f.all().size(), 1u);
    EXPECT_EQ(f.fatal_, 1);
    EXPECT_EQ(zeb_GetGlobalError(), c.error);
    EXPECT_EQ(ZEB_GetDXFLineNumber(nullptr), c.line);
    // Once fatal, every read answers the end at once.
    EXPECT_EQ(zeb_DxfReadGroup(&f.g_), kDxfEndOfData);
  }
}

// Reading stops at the first character that does not fit: -3.5e2 is -350 as a real, but as an
// integer it ends at the point and gives -3. 65537 must come back whole, since a cut to 16 bits
// would leave 1.
TEST(DxfGroups, NumbersParseInTheCMannerWhateverTheText) {
  struct Case {
    const char* text;
    double real;
    int32_t integer;
  };
  const Case cases[] = {
      {"  12", 12, 12},       {"-3.5e2", -350, -3},  {"+7", 7, 7},       {"1.0", 1, 1},
      {"", 0, 0},             {"abc", 0, 0},         {"  65537", 65537, 65537},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GroupFile f(std::string(" 40\n") + c.text + "\n", false);
    ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 40);
    EXPECT_DOUBLE_EQ(zeb_DxfReal(&f.g_), c.real);
    EXPECT_EQ(zeb_DxfInteger(&f.g_), c.integer);
  }
}

// Every ASCII real must read as std::from_chars reads its text, to the last bit, whichever way the
// reader converts it: decimals near the limits of an exact conversion, and many of random shape.
TEST(DxfGroups, RealsReadBitForBitAsTheGeneralParserReadsThem) {
  // A double holds every whole number up to 2 to the 53rd, 9007199254740992. The next one,
  // 9007199254740993, lies halfway between two doubles and goes to the even one, 9007199254740992.
  std::vector<std::string> texts = {
      "0", "-0", "-0.000000", "1.", "0.1", "0.3", "123.500000", "-17.25", "9007199254740992",
      "9007199254740993", "9007199254740991.5", "0.9007199254740993", "1234567890123456789",
      "12345678901234567890", "0.0000000000000000000001", "0.00000000000000000000001", "1.7976931348623157",
      "2.2250738585072014", "4.35", "1e5", "1.5E-3", "2.5e", "00000000000000000001.5", ".5", "-.25",
      "7.000000x", "3.14159265358979323846",
  };
  // The fixed start gives the same texts on each run, so a failure can be repeated. The state must
  // not be 0, as the shifts would never leave it.
  uint64_t seed = 88172645463325252ull;
  const auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string t = next() % 3 == 0 ? "-" : "";
    // The first loop writes whole + 1 digits, 1 to 18. A fraction of 0 gives no point, 1 a bare
    // point as in "12.", and 25 a point with 24 digits. The longest text, with its sign, has 44
    // characters and must fit in DxfGroups::text.
    const uint64_t whole = next() % 18, fraction = next() % 26;
    for (uint64_t k = 0; k <= whole; ++k) t += static_cast<char>('0' + next() % 10);
    if (fraction > 0) t += '.';
    for (uint64_t k = 1; k < fraction; ++k) t += static_cast<char>('0' + next() % 10);
    texts.push_back(t);
  }
  for (const std::string& text : texts) {
    DxfGroups g{};
    g.code = 40;
    g.length = static_cast<int32_t>(text.size());
    std::memcpy(g.text, text.c_str(), text.size() + 1);
    double expected = 0;
    // std::from_chars takes neither leading blanks nor a plus sign, so no text here has them; one
    // that it refuses must read as 0.
    if (std::from_chars(text.data(), text.data() + text.size(), expected).ec != std::errc()) expected = 0;
    const double got = zeb_DxfReal(&g);
    // The bytes are compared because == takes 0 and -0 for equal.
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << ": " << got << " against " << expected;
  }
}

// Digits pair up from the end of the text: ABC is 0A BC. G is no hex digit and counts as 0.
// Eighteen digits would make nine bytes, and the room for 8 drops the last, 99.
TEST(DxfGroups, HexTextBecomesBytesWithAnOddFirstDigitAlone) {
  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"1A2B", {0x1A, 0x2B}}, {"ABC", {0x0A, 0xBC}}, {"a1", {0xA1}}, {"G1", {0x01}}, {"", {}},
      {"112233445566778899", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint8_t out[8] = {};
    const int32_t n = zeb_DxfHexBytes(c.text, static_cast<int32_t>(std::strlen(c.text)), out, 8);
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes);
  }
}

// Code 1071 is 0x042F and becomes FF 2F 04, the escape and then the low byte first. The value must
// come in binary form, with the closing zero of a text or the leading count byte of a 1004.
std::string binaryGroup(int code, const std::string& value) {
  std::string out;
  if (code < 255) {
    out += static_cast<char>(code);
  } else {
    out += '\xff';
    out += static_cast<char>(code & 0xFF);
    out += static_cast<char>(code >> 8);
  }
  return out + value;
}

std::string binaryReal(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }

// The code alone tells the reader how long a value is, so a wrong size for one value shows as a
// wrong code in the next read. Reals take 8 bytes, 70 takes two, 90 and 1071 four, and a text runs
// to its zero even where it is cut.
TEST(DxfGroups, BinaryValuesByCodeIncludingEscapedCodesAndLongStrings) {
  const std::string longText(400, 'y');
  int16_t i16 = -2;
  int32_t i32 = 123456;
  std::string file = binaryGroup(0, std::string("LINE\0", 5)) + binaryGroup(10, binaryReal(1.25)) +
                     binaryGroup(70, std::string(reinterpret_cast<const char*>(&i16), 2)) +
                     binaryGroup(90, std::string(reinterpret_cast<const char*>(&i32), 4)) +
                     binaryGroup(1, longText + '\0') + binaryGroup(1004, std::string("\x02\xAB\xCD", 3)) +
                     binaryGroup(1071, std::string(reinterpret_cast<const char*>(&i32), 4)) +
                     binaryGroup(999, std::string("note\0", 5)) + binaryGroup(0, std::string("EOF\0", 4));
  GroupFile f(file, true);
  ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 0);
  EXPECT_STREQ(f.g_.text, "LINE");
  ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 10);
  EXPECT_DOUBLE_EQ(zeb_DxfReal(&f.g_), 1.25);
  ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 70);
  EXPECT_EQ(zeb_DxfInteger(&f.g_), -2);
  ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 90);
  EXPECT_EQ(zeb_DxfInteger(&f.g_), 123456);
  ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 1);
  EXPECT_EQ(f.g_.length, kDxfValueBuffer - 1);
  ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 1004);
  uint8_t bytes[4] = {};
  ASSERT_EQ(zeb_DxfBytes(&f.g_, bytes, 4), 2);
  EXPECT_EQ(bytes[0], 0xAB);
  EXPECT_EQ(bytes[1], 0xCD);
  ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 1071);  // the escaped code: byte 255, then 16 bits
  EXPECT_EQ(zeb_DxfInteger(&f.g_), 123456);
  ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 0);  // the comment is passed over
  EXPECT_STREQ(f.g_.text, "EOF");
}

struct Seen {
  int32_t code;
  std::string text;
  double real;
  int32_t integer;
  int32_t line;
  bool operator==(const Seen&) const = default;
};

// Every group of the file as a record reader meets it: zeb_DxfRecordGroup, and a group 0 read again.
// `record` false: zeb_DxfReadGroup alone, group by group.
std::vector<Seen> groupsSeen(const std::string& contents, bool binary, int32_t buffer, bool record) {
  GroupFile f(contents, binary, buffer);
  std::vector<Seen> out;
  for (;;) {
    // zeb_DxfRecordGroup answers 0 where the next record begins. That group is then read in full,
    // so both ways list the same groups and can be compared one by one, line counter included.
    int32_t code = record ? zeb_DxfRecordGroup(&f.g_) : zeb_DxfReadGroup(&f.g_);
    if (code == 0 && record) code = zeb_DxfReadGroup(&f.g_);
    if (code == kDxfEndOfData) break;
    out.push_back({code, std::string(f.g_.text, static_cast<std::size_t>(f.g_.length)), zeb_DxfReal(&f.g_),
                   zeb_DxfInteger(&f.g_), f.line_});
  }
  return out;
}

TEST(DxfGroups, RecordGroupsReadTheSameWhereverTheBufferEnds) {
  const std::string longText(400, 'z');
  int16_t i16 = -7;
  int32_t i32 = -99999;
  // This text mixes LF, CR LF and CR, blanks around codes and values, a comment and a text too
  // long for the value buffer. Without the comment it has 11 groups.
  const std::string ascii = "  0\nLINE\n  8\nWALLS\r\n 10\n  1.5\n 20\n+2e3\n 62\n    -3\n999\nnote\n  1\nA^Jb^ c\n"
                            "  1\n" + longText + "\n1071\n 123456\n 70\r 4\r   40\n.25\n  0\nEOF\n";
  std::string binary =
      binaryGroup(0, std::string("LINE\0", 5)) + binaryGroup(8, std::string("WALLS\0", 6)) +
      binaryGroup(10, binaryReal(1.5)) + binaryGroup(20, binaryReal(-2e3)) +
      binaryGroup(62, std::string(reinterpret_cast<const char*>(&i16), 2)) +
      binaryGroup(90, std::string(reinterpret_cast<const char*>(&i32), 4)) +
      binaryGroup(1, longText + '\0') + binaryGroup(1, std::string("\0", 1)) +
      binaryGroup(1071, std::string(reinterpret_cast<const char*>(&i32), 4)) +
      binaryGroup(1004, std::string("\x01\x7F", 2)) + binaryGroup(40, binaryReal(0.25));
  // Texts whose zero ends the first or the second eight bytes, or lies just past sixteen.
  const std::vector<std::string> texts = {"SEVEN77", "EIGHT888", std::string(15, 'f'), std::string(16, 'g'),
                                          std::string(17, 'h')};
  for (const std::string& text : texts) binary += binaryGroup(3, text + '\0');
  binary += binaryGroup(0, std::string("EOF\0", 4));
  for (const bool isBinary : {false, true}) {
    const std::string& file = isBinary ? binary : ascii;
    const std::vector<Seen> expected = groupsSeen(file, isBinary, 4096, false);
    ASSERT_EQ(expected.size(), isBinary ? 17u : 11u);
    if (isBinary) {
      for (std::size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(expected[11 + k].text, texts[k]);
    }
    // At size 1 the buffer ends after each byte. The larger sizes move its end through codes,
    // numbers, line ends and texts.
    for (int32_t buffer = 1; buffer <= 90; ++buffer) {
      SCOPED_TRACE((isBinary ? "binary, buffer " : "ASCII, buffer ") + std::to_string(buffer));
      EXPECT_EQ(groupsSeen(file, isBinary, buffer, true), expected);
    }
    EXPECT_EQ(groupsSeen(file, isBinary, 4096, true), expected);
  }
}

// The group must come again without new lines being taken. Were the value read from the stream
// once more, the line with 0 would stand in for WALLS.
TEST(DxfGroups, APushedBackGroupComesAgainWithItsValue) {
  GroupFile f("  8\nWALLS\n  0\nLINE\n", false);
  ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 8);
  zeb_DxfPushBack(&f.g_);
  ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 8);
  EXPECT_STREQ(f.g_.text, "WALLS");
  // A code pushed back before its value was read still has its value to come.
  ASSERT_EQ(zeb_DxfNextCode(&f.g_), 0);
  zeb_DxfPushBack(&f.g_);
  ASSERT_EQ(zeb_DxfReadGroup(&f.g_), 0);
  EXPECT_STREQ(f.g_.text, "LINE");
}

}  // namespace
