/*
 * Checks DXF output from the smallest piece up: number text first, then single groups, then whole
 * drawings. Group tests hand a callback to capture, which runs it on a hand-built sink and returns
 * the bytes of the file. Drawing tests use Output, which creates a drawing in its own temporary
 * directory, takes header settings and entities, and must be closed before its file is read back.
 * Expected results come from literal tables or from small reference functions that work one
 * character at a time.
 */
#include "dxf_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <cstring>
#include <functional>
#include <string>

#include "drawing_fixture.h"
#include "dxf_groups.h"
#include "entity_record.h"
#include "errors.h"
#include "header_vars.h"
#include "iterator.h"
#include "settings.h"
#include "stream.h"
#include "table_fields.h"
#include "writer_support.h"
#include "xdata.h"

namespace {

using zebtest::Groups;

// What a sink writes, as bytes.
std::string capture(bool binary, int32_t release, const std::function<void(DxfSink&)>& write) {
  zebtest::TempDir dir;
  FileName* name = dir.name(dir.path("out.bin"));
  BinaryStream* stream = zeb_OpenStream(name, 0x51);
  EXPECT_NE(stream, nullptr);
  // The sink is filled by hand so that a test can pick form and release without a drawing. Flags
  // not set here, such as plainCarets, start out false.
  DxfSink out{};
  out.stream = stream;
  out.binary = binary;
  out.release = release;
  // Group codes take two bytes only in binary output from release 13; in ASCII the flag stays
  // false whatever the release.
  out.wideCodes = binary && release >= 13;
  out.precision = 6;
  out.entityPrecision = 6;
  // The callback gets the sink by reference and may still change it before it writes, as the caret
  // tests do with plainCarets.
  write(out);
  // The stream is closed before the file is read back, so nothing still buffered can be missing
  // from the result.
  EXPECT_EQ(zeb_CloseStream(stream), 1);
  return zebtest::readFile(dir.path("out.bin"));
}

// One decimal stays after trimming (5.0, not 5), and a value that rounds to zero loses its minus
// sign. 1e11 is still written in fixed form, while 3e11 and 1e12 take an exponent and keep their
// trailing zeros, as in -3.00E+11.
TEST(DxfReals, FormattedWithTrailingZerosRemoved) {
  struct Case {
    double value;
    int32_t decimals;
    const char* text;
  } cases[] = {
      {0.1, 6, "0.1"},          {5.0, 6, "5.0"},           {-0.0, 6, "0.0"},       {12.5, 6, "12.5"},
      {-1.25, 6, "-1.25"},      {1e12, 6, "1.000000E+12"}, {-3e11, 2, "-3.00E+11"}, {1e11, 6, "100000000000.0"},
      {0.0000001, 6, "0.0"},    {-0.0000001, 6, "0.0"},    {2.0 / 3, 2, "0.67"},    {1.0 / 3, 16, "0.3333333333333333"},
  };
  for (const Case& c : cases) {
    char text[64];
    const int32_t n = zeb_FormatDxfReal(c.value, c.decimals, text);
    // The text is built from the returned length, so a wrong count fails the test even when the
    // characters in the buffer are right.
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(n)), c.text) << c.value << " with " << c.decimals;
  }
}

// The fixed form agrees with the C library's "%.*f" for every precision, including values near a
// rounding half and exact halves (which round to even), once trailing zeros are taken off.
TEST(DxfReals, FixedFormAgreesWithTheCLibrary) {
  // Turns the C library's text into the expected one. With 0 decimals there is no point and the
  // text is returned untouched, so -0.0000004 is expected as -0 there but as 0.0 with 6 decimals.
  auto reference = [](double value, int decimals) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      // 5.000000 loses its zeros down to "5." and gets one back, giving 5.0.
      if (text.back() == '.') text += '0';
    } else {
      return text;
    }
    return text == "-0.0" ? std::string("0.0") : text;
  };
  // Hand-picked values around rounding halves. 0.125 is an exact half at two places and goes to
  // the even 0.12, while 2.675 is stored slightly below its half and gives 2.67.
  std::vector<double> values = {0.5, 1.5, 2.5, 0.125, 0.375, 1e-7, 5e-7, 4.9999999e-7, 0.0000005, 123456.0000005,
                                99999999999.9999995, 0.1 + 0.2, 1.0 / 3, 2.675, 1.005, -2.5, -0.0000004, 7.0};
  // A fixed seed gives the same values in every run, so a failure can be repeated. The
  // multiplication below wraps modulo 2^64, which is well defined for unsigned integers.
  uint64_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The top 53 bits divided by 2^53 give a value from 0 up to but not including 1, with no
    // rounding in the conversion to double.
    const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;
    // The remainder runs from 0 to 22, so the scale runs from 1e-11 to 1e11.
    const double scale = std::pow(10.0, static_cast<int>(seed % 23) - 11);
    values.push_back((seed & 1 ? -unit : unit) * scale);
    // Gives multiples of 0.0000005; the odd ones, such as 0.0000015, lie on a half of the sixth
    // place as closely as a double can.
    values.push_back(std::round(unit * 2e6) / 2e6);  // many halves of the sixth place
  }
  for (double v : values) {
    // Larger values may take the exponent form, for which "%.*f" is no reference. 1e11 itself is
    // kept, and 99999999999.9999995 becomes exactly that value when stored as a double.
    if (std::fabs(v) > 1e11) continue;
    for (int decimals : {0, 1, 2, 3, 6, 8, 10, 12, 15, 16}) {
      // The longest fixed form here has 30 characters: a sign, 12 digits, the point and 16
      // decimals.
      char text[64];
      const int32_t n = zeb_FormatDxfReal(v, decimals, text);
      // Stops at the first mismatch instead of reporting thousands, and prints the value in
      // hexadecimal so that its exact bits can be recovered.
      ASSERT_EQ(std::string(text, static_cast<std::size_t>(n)), reference(v, decimals))
          << std::hexfloat << v << " with " << decimals;
    }
  }
}

TEST(DxfGroupWriters, AsciiCodesAreRightAlignedAndStringsCaretEscaped) {
  struct Case {
    std::function<void(DxfSink&)> write;
    std::string expected;
  } cases[] = {
      {[](DxfSink& o) { zeb_DxfShort(o, 70, -3); }, " 70\r\n    -3\r\n"},
      {[](DxfSink& o) { zeb_DxfLong(o, 1071, 123456); }, "1071\r\n   123456\r\n"},
      {[](DxfSink& o) { zeb_DxfString(o, 1, "a\tb^c\x1b" "d\x1c"); }, "  1\r\na^Ib^ c\x1b" "d^\\\r\n"},
      {[](DxfSink& o) { zeb_DxfReal(o, 40, 0.5, 6); }, " 40\r\n0.5\r\n"},
      {[](DxfSink& o) {
         // Handle bytes run from the most significant to the least. Leading zeros are dropped
         // across the whole number, so 01 2A is written as 12A, not 012A.
         const uint8_t h[8] = {0, 0, 0, 0, 0, 0, 0x01, 0x2A};
         zeb_DxfHandle(o, 5, h, 8);
       },
       "  5\r\n12A\r\n"},
      {[](DxfSink& o) {
         // With every digit a leading zero, one 0 must still be left.
         const uint8_t h[8] = {};
         zeb_DxfHandle(o, 1005, h, 8);
       },
       "1005\r\n0\r\n"},
      {[](DxfSink& o) { zeb_DxfChunk(o, reinterpret_cast<const uint8_t*>("\x01\xAB"), 2); }, "1004\r\n01AB\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(capture(false, 12, c.write), c.expected);
}

// Plain runs are scanned several bytes at a time: every escape is still found wherever it falls in
// the string, next to high bytes and ESC, with carets escaped or kept.
TEST(DxfGroupWriters, EscapesAreFoundWhereverTheyFall) {
  // The plain version of the escape rule, one byte at a time. Bytes are read as unsigned because a
  // high byte in a signed char would be negative and would not be copied on the strength of its
  // real value.
  auto reference = [](const std::string& text, bool plainCarets) {
    std::string out = "  1\r\n";
    for (unsigned char c : text) {
      if (c == '^' && !plainCarets) out += "^ ";
      else if (c >= 1 && c <= 31 && c != 27) out += {'^', static_cast<char>(c + 64)};
      else out += static_cast<char>(c);
    }
    return out + "\r\n";
  };
  for (bool plainCarets : {false, true}) {
    // Lengths 1 to 20 with the special character at each position cover block starts, block ends
    // and leftover tails of the scan. With five characters and two caret modes this makes 2100
    // strings.
    for (std::size_t length = 1; length <= 20; ++length) {
      // 0x01 and 0x1F are the two ends of the escaped range, and 0x1B is the exception inside it.
      for (char special : {'^', '\n', '\x1f', '\x01', '\x1b'}) {
        for (std::size_t at = 0; at < length; ++at) {
          std::string text(length, 'a');
          // Every third byte is a high one, from 0xA0 to at most 0xB2, so a scan that mistakes
          // high bytes for control characters fails too.
          for (std::size_t i = 0; i < length; i += 3) text[i] = static_cast<char>(0xA0 + i);
          // Set after the high bytes, since otherwise one of them could overwrite the special
          // character.
          text[at] = special;
          const std::string written = capture(false, 12, [&](DxfSink& o) {
            o.plainCarets = plainCarets;
            zeb_DxfString(o, 1, text.c_str());
          });
          ASSERT_EQ(written, reference(text, plainCarets)) << length << " " << at << " " << int(special);
        }
      }
    }
  }
}

// In a double-byte page a caret can be the second byte of a character, as in 83 5E of dos932, and
// a space added after it would change the text. Line feeds are still escaped as ^J, because
// control characters are not second bytes.
TEST(DxfGroupWriters, DoubleByteCodePagesKeepTheirCaretsAsTheyAre) {
  struct Case {
    int32_t codePage;
    const char* expected;
  } cases[] = {{2, "  1\r\n\x83^ \x81^J\r\n"},   // ascii
               {22, "  1\r\n\x83^\x81^J\r\n"},  // dos932
               {26, "  1\r\n\x83^ \x81^J\r\n"},  // a single-byte page between the double-byte ones
               {29, "  1\r\n\x83^\x81^J\r\n"}};  // gb2312
  for (const Case& c : cases) {
    NewDrawing db(12);
    ASSERT_TRUE(db.ok());
    int32_t codePage = c.codePage;
    ASSERT_EQ(zeb_AccessHeaderShort(kWrite, db.get(), hv::Dwgcodepage, &codePage), kAccessDone);
    // This sink has no stream and is made only to see which caret mode is derived from the
    // drawing's code page. That mode is then carried into the capturing sink.
    const DxfSink made = zeb_DxfSink(nullptr, db.get(), false);
    const std::string text = capture(false, 12, [&](DxfSink& o) {
      o.plainCarets = made.plainCarets;
      zeb_DxfString(o, 1, "\x83^\x81\n");
    });
    EXPECT_EQ(text, c.expected) << c.codePage;
  }
}

// The caret comes after 3000 plain characters, so the test shows both that nothing is cut off and
// that escaping still works at the far end.
TEST(DxfGroupWriters, LongStringsAreWrittenWhole) {
  const std::string text(3000, 'x');
  EXPECT_EQ(capture(false, 12, [&](DxfSink& o) { zeb_DxfString(o, 1, (text + "^").c_str()); }),
            "  1\r\n" + text + "^ \r\n");
}

TEST(DxfGroupWriters, BinaryCodesAreOneByteOrEscapedAndWideFromRelease13) {
  using B = std::string;
  // Before release 13 a small code is one byte (70 is 46), and a large one is FF followed by two
  // bytes, low byte first: 1071 is 0x042F, hence FF 2F 04. From release 13 every code takes the
  // two bytes without FF, even 0. Strings end with a zero byte, and chunks start with a length
  // byte.
  struct Case {
    int32_t release;
    std::function<void(DxfSink&)> write;
    // The expected bytes are built with explicit lengths, because a string made from a plain
    // literal would end at its first zero byte.
    std::string expected;
  } cases[] = {
      {12, [](DxfSink& o) { zeb_DxfShort(o, 70, 0x1234); }, B("\x46\x34\x12", 3)},
      {12, [](DxfSink& o) { zeb_DxfLong(o, 1071, 7); }, B("\xff\x2f\x04\x07\x00\x00\x00", 7)},
      {12, [](DxfSink& o) { zeb_DxfString(o, 1000, "ab"); }, B("\xff\xe8\x03" "ab\0", 6)},
      {13, [](DxfSink& o) { zeb_DxfString(o, 0, "EOF"); }, B("\x00\x00" "EOF\0", 6)},
      {14, [](DxfSink& o) { zeb_DxfShort(o, 1070, 1); }, B("\x2e\x04\x01\x00", 4)},
      {12, [](DxfSink& o) { zeb_DxfChunk(o, reinterpret_cast<const uint8_t*>("\x05\x06"), 2); },
       B("\xff\xec\x03\x02\x05\x06", 6)},
      {13, [](DxfSink& o) { zeb_DxfChunk(o, reinterpret_cast<const uint8_t*>("\x05"), 1); }, B("\xec\x03\x01\x05", 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(capture(true, c.release, c.write), c.expected) << c.release;
  const std::string real = capture(true, 12, [](DxfSink& o) { zeb_DxfReal(o, 40, 1.5, 6); });
  double value = 0;
  // One code byte and eight bytes of double. The size is asserted first because the copy below
  // reads bytes 1 to 8.
  ASSERT_EQ(real.size(), 9u);
  std::memcpy(&value, real.data() + 1, 8);
  EXPECT_EQ(real[0], 40);
  EXPECT_EQ(value, 1.5);
}

// One group holds at most 127 bytes, or 254 hex digits. 200 bytes therefore split into 127 and 73,
// the second group has 146 digits, and the last byte, 199, is C7.
TEST(DxfGroupWriters, ChunksLongerThanOneGroupAreSplitNotDropped) {
  uint8_t bytes[200];
  for (int i = 0; i < 200; ++i) bytes[i] = static_cast<uint8_t>(i);
  const Groups groups = zebtest::asciiGroups(capture(false, 12, [&](DxfSink& o) { zeb_DxfChunk(o, bytes, 200); }));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].second.size(), 254u);
  EXPECT_EQ(groups[0].second.substr(0, 6), "000102");
  EXPECT_EQ(groups[1].second.size(), 146u);
  EXPECT_EQ(groups[1].second.substr(groups[1].second.size() - 2), "C7");
}

// ---- whole drawings --------------------------------------------------------------------------------

struct Output {
  // The order of these members matters: path is initialized from dir, and the directory has to
  // exist before the constructor creates the drawing in it.
  zebtest::TempDir dir;
  std::string path = dir.path("out.dxf");
  Grip* drawing = nullptr;

  explicit Output(int32_t release, bool binary = false) {
    drawing = binary ? ZEB_CreateBinaryDXFDrawing(path.c_str(), release) : ZEB_CreateDXFDrawing(path.c_str(), release);
  }
  // The pointer leads into the object behind the drawing grip, so it is for use before the drawing
  // is closed.
  DrawingDatabase* db() { return &static_cast<DrawingObject*>(drawing->object)->db; }
  void setShort(int32_t id, int32_t value) { zeb_AccessHeaderShort(kWrite, db(), id, &value); }
  Grip* entity(int32_t type) { return ZEB_NewEntity(drawing, type); }
  // Releases the entity grip whether or not the write succeeded, so the caller must not touch the
  // entity afterwards. The result is 1 for written or passed over and 0 for an error.
  int32_t write(Grip* entity) {
    const int32_t written = ZEB_WriteEntity(drawing, entity);
    ZEB_ReleaseGrip(entity);
    return written;
  }
  // Closes the drawing and only then reads the file, so it is called once and last. It parses
  // ASCII groups; a binary drawing has to be closed and read by hand.
  Groups finish() {
    EXPECT_EQ(zebtest::closeOutput(drawing), 0);
    return zebtest::asciiGroups(zebtest::readFile(path));
  }
};

// The value of the group after a header variable's name, or empty.
std::string headerValue(const Groups& groups, const std::string& name) {
  // Adding 1 to the index, rather than subtracting from the size, keeps the test correct for an
  // empty list, where an unsigned subtraction would wrap.
  for (std::size_t i = 0; i + 1 < groups.size(); ++i)
    if (groups[i].first == 9 && groups[i].second == name) return groups[i + 1].second;
  return "";
}

TEST(DxfHeader, VersionAndVariablesFollowTheRelease) {
  struct Case {
    int32_t release;
    const char* version;
    bool hasUcsorg;
    const char* dimaltf;  // a variable of DXF files from release 8 that drawings hold from 9
  } cases[] = {{7, "AC1002", false, nullptr}, {8, "AC1003", false, "25.4"}, {10, "AC1006", true, "25.4"},
               {12, "AC1009", true, "25.4"}};
  for (const Case& c : cases) {
    Output out(c.release);
    ASSERT_NE(out.drawing, nullptr);
    const Groups groups = out.finish();
    // The checks below index the first four groups directly, so a shorter file has to stop the
    // test here.
    ASSERT_GE(groups.size(), 4u);
    EXPECT_EQ(groups[0], (std::pair<int, std::string>{0, "SECTION"}));
    EXPECT_EQ(groups[1], (std::pair<int, std::string>{2, "HEADER"}));
    EXPECT_EQ(groups[2], (std::pair<int, std::string>{9, "$ACADVER"}));
    EXPECT_EQ(groups[3].second, c.version);
    bool ucsorg = false;
    for (const auto& g : groups) ucsorg = ucsorg || (g.first == 9 && g.second == "$UCSORG");
    EXPECT_EQ(ucsorg, c.hasUcsorg) << c.release;
    // A null dimaltf means that no value may be found for the variable in this release.
    EXPECT_EQ(headerValue(groups, "$DIMALTF"), c.dimaltf ? c.dimaltf : "") << c.release;
    EXPECT_EQ(headerValue(groups, "$CHAMFERA"), "0.0") << c.release;  // in every release
    EXPECT_EQ(groups.back(), (std::pair<int, std::string>{0, "EOF"}));
  }
}

// Variables that DXF files carry from an earlier release than the drawings that hold them are read
// and copied all the same.
TEST(DxfHeader, VariablesOfFilesOlderThanTheirDrawingsAreCopied) {
  zebtest::TempDir dir;
  const std::string source = dir.write("r8.dxf",
                                       "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1003\n"
                                       "  9\n$DIMALTF\n 40\n30.0\n  9\n$CHAMFERA\n 40\n0.5\n"
                                       "  0\nENDSEC\n  0\nEOF\n");
  Grip* read = ZEB_OpenDrawing(source.c_str());
  ASSERT_NE(read, nullptr);
  // The copied values differ from what a new release 8 drawing writes, 25.4 and 0.0, so a copy
  // that did nothing would be noticed.
  Output out(8);
  ZEB_CopyHeader(read, out.drawing);
  // The source is closed before the output is written, so the copied values must have reached the
  // output drawing by then.
  ZEB_CloseDrawing(read);
  const Groups groups = out.finish();
  EXPECT_EQ(headerValue(groups, "$DIMALTF"), "30.0");
  EXPECT_EQ(headerValue(groups, "$CHAMFERA"), "0.5");
}

// The loop value serves as both setting and expected count: $VIEWCTR appears once with flatland 1
// and not at all with 0.
TEST(DxfHeader, FlatlandRelease10KeepsTheViewVariablesOfRelease9) {
  for (int32_t flatland : {0, 1}) {
    Output out(10);
    out.setShort(110, flatland);
    int count = 0;
    for (const auto& g : out.finish()) count += g.first == 9 && g.second == "$VIEWCTR";
    EXPECT_EQ(count, flatland) << flatland;
  }
}

TEST(DxfTables, ActiveViewportFirstAndHiddenEntriesLeftOut) {
  Output out(11);
  DrawingDatabase* db = out.db();
  ASSERT_EQ(zeb_AppendTableRecords(db, kVportTable, 2), 0);
  // Counted after the append, so the two new entries are at vports - 2 and vports - 1. The active
  // one is deliberately put last in the table, to show that the writer moves it to the front.
  const int32_t vports = zeb_TableCount(db, kVportTable);
  char main[] = "MAIN", active[] = "*ACTIVE";
  zeb_AccessTableString(kWrite, db, tf::VportName, vports - 2, main, sizeof main);
  zeb_AccessTableString(kWrite, db, tf::VportName, vports - 1, active, sizeof active);
  // Counted before the append, so the number is both the index of the new layer and the count
  // expected in the file once that layer is hidden.
  const int32_t layers = zeb_TableCount(db, kLayerTable);
  ASSERT_EQ(zeb_AppendTableRecords(db, kLayerTable, 1), 0);
  int8_t hidden = static_cast<int8_t>(0x80);
  zeb_AccessTableByte(kWrite, db, tf::LayerFlags, layers, &hidden);
  const Groups groups = out.finish();
  std::vector<std::string> vportNames;
  // Starts at a value no table count can have, so a missing LAYER table fails the comparison.
  int layerCount = -1;
  for (std::size_t i = 0; i + 2 < groups.size(); ++i) {
    // A table entry is recognized by its name following directly after the 0 group, and the table
    // head below by its count in group 70 following directly after the table name.
    if (groups[i] == std::pair<int, std::string>{0, "VPORT"} && groups[i + 1].first == 2)
      vportNames.push_back(groups[i + 1].second);
    if (groups[i] == std::pair<int, std::string>{2, "LAYER"} && groups[i + 1].first == 70)
      layerCount = std::stoi(groups[i + 1].second);
  }
  ASSERT_GE(vportNames.size(), 2u);
  EXPECT_EQ(vportNames[0], "*ACTIVE");
  EXPECT_EQ(vportNames.back(), "MAIN");
  EXPECT_EQ(layerCount, layers);
}

TEST(DxfEntities, ReleaseRulesOfPointsNamesAndHandles) {
  // Each case edits a fresh entity and lists group codes that must and must not appear. A flat
  // LINE drops 30 and 31 only if all its z are 0; one z of 2 brings back both. Release 9 drops z
  // even when it is set. A 3DLINE keeps its z throughout, but is called LINE from release 11.
  struct Case {
    const char* what;
    int32_t release;
    int32_t flatland;
    int32_t type;
    std::function<void(EntityRecord*)> edit;
    const char* name;
    std::vector<int> present, absent;
  } cases[] = {
      {"flat LINE, z all 0", 10, 1, kEntityLine, [](EntityRecord*) {}, "LINE", {10, 20, 11, 21}, {30, 31}},
      {"flat LINE, one z", 10, 1, kEntityLine, [](EntityRecord* r) { r->body.Line.Second.z = 2; }, "LINE",
       {30, 31}, {}},
      {"release 9 LINE", 9, 0, kEntityLine, [](EntityRecord* r) { r->body.Line.First.z = 2; }, "LINE", {10, 11},
       {30, 31, 210}},
      {"3DLINE from 11", 11, 0, kEntity3dLine, [](EntityRecord*) {}, "LINE", {30, 31}, {}},
      {"3DLINE below 11", 10, 1, kEntity3dLine, [](EntityRecord*) {}, "3DLINE", {30, 31}, {}},
      {"CIRCLE normal", 12, 0, kEntityCircle, [](EntityRecord* r) { r->body.Circle.Normal = {0, 1, 0}; }, "CIRCLE",
       {10, 20, 30, 40, 210, 220, 230}, {}},
      {"CIRCLE default normal", 12, 0, kEntityCircle, [](EntityRecord*) {}, "CIRCLE", {40}, {210}},
      {"TEXT style and rotation", 12, 0, kEntityText,
       [](EntityRecord* r) {
         // Only changed values bring their optional groups: the rotation gives 50 and the
         // justification gives 73, while 41 and 51 must stay out.
         r->body.Text.Rotation = 1.0;
         r->body.Text.VertJust = 2;
       },
       "TEXT", {1, 40, 50, 73}, {41, 51}},
      {"handle from 10", 10, 0, kEntityPoint, [](EntityRecord*) {}, "POINT", {5}, {}},
  };
  for (const Case& c : cases) {
    Output out(c.release);
    out.setShort(110, c.flatland);
    out.setShort(104, 1);  // $HANDLING
    Grip* e = out.entity(c.type);
    ASSERT_NE(e, nullptr) << c.what;
    // The record is edited in place through the grip, so this has to happen before the write,
    // which releases the grip.
    c.edit(zeb_EntityRecordOfGrip(e));
    EXPECT_EQ(out.write(e), 1) << c.what;
    const Groups groups = zebtest::entityGroups(out.finish(), c.name);
    // Also catches an entity written under the wrong name. Without this check the absent codes
    // would pass on an empty list.
    ASSERT_FALSE(groups.empty()) << c.what;
    for (int code : c.present) EXPECT_TRUE(zebtest::hasCode(groups, code)) << c.what << ": " << code;
    for (int code : c.absent) EXPECT_FALSE(zebtest::hasCode(groups, code)) << c.what << ": " << code;
  }
}

TEST(DxfEntities, AnglesInDegreesAndPointsWithTheDefaultPrecision) {
  Output out(12);
  // A drawing with a settings record of its own: entity points keep the process-wide decimals.
  EngineSettings* own = zeb_NewSettings();
  // Adopted before the precision is set, so that the 3 below is applied to a drawing that already
  // has separate settings.
  zeb_AdoptDrawingSettings(out.db(), own);
  zeb_FreeSettings(own);
  ZEB_SetDXFPrecision(out.drawing, 3);
  Grip* arc = out.entity(kEntityArc);
  EntityRecord* r = zeb_EntityRecordOfGrip(arc);
  // Records hold angles in radians, and the file gets degrees: half of pi must come out as 90.0.
  r->body.Arc.StartAngle = 3.14159265358979 / 2;
  r->body.Arc.EndAngle = 3.14159265358979;
  r->body.Arc.Radius = 1.0 / 3;
  r->body.Arc.Center = {1.0 / 3, 0, 0};
  out.write(arc);
  const Groups groups = zebtest::entityGroups(out.finish(), "ARC");
  EXPECT_EQ(zebtest::valueOf(groups, 50), "90.0");
  EXPECT_EQ(zebtest::valueOf(groups, 51), "180.0");
  // The same third is written twice: as a radius it follows the drawing's 3 decimals, as a point
  // coordinate it keeps 6.
  EXPECT_EQ(zebtest::valueOf(groups, 40), "0.333");
  EXPECT_EQ(zebtest::valueOf(groups, 10), "0.333333");
}

TEST(DxfEntities, ExtendedDataFromRelease11WithHandlesOnlyWhenHandling) {
  for (int32_t handling : {0, 1}) {
    Output out(11);
    out.setShort(104, handling);
    Grip* line = out.entity(kEntityLine);
    XdataBuffer* x = zeb_EntityXdata(line, true);
    ASSERT_NE(x, nullptr);
    const uint8_t handle[8] = {0, 0, 0, 0, 0, 0, 0x01, 0x2A};
    uint8_t chunk[130] = {};
    // The application name in group 1001 goes in first, because in DXF it opens the extended data
    // that belongs to it.
    ASSERT_TRUE(zeb_PutXdataString(x, "ACAD", 1001, kXdataAppend, out.db()));
    ASSERT_TRUE(zeb_PutXdataString(x, "note", 1000, kXdataAppend, out.db()));
    ASSERT_TRUE(zeb_PutXdataHandle(x, handle, 1005, kXdataAppend));
    ASSERT_TRUE(zeb_PutXdataRawData(x, sizeof chunk, chunk, 1004, kXdataAppend));
    ASSERT_TRUE(zeb_PutXdataReal(x, 2.5, 1040, kXdataAppend));
    out.write(line);
    const Groups groups = zebtest::entityGroups(out.finish(), "LINE");
    EXPECT_EQ(zebtest::valueOf(groups, 1001), "ACAD");
    EXPECT_EQ(zebtest::valueOf(groups, 1000), "note");
    EXPECT_EQ(zebtest::valueOf(groups, 1040), "2.5");
    // Without handling only the handle group is left out; the values before and after it must
    // still be written.
    EXPECT_EQ(zebtest::valueOf(groups, 1005), handling ? "12A" : "<absent>");
    int chunks = 0;
    for (const auto& g : groups) chunks += g.first == 1004;
    // The 130 bytes split into 127 and 3.
    EXPECT_EQ(chunks, 2) << "130 bytes take two groups";
  }
}

// The same records through the drawing grip and through an iterator grip of it: the polyface mark
// carries from one call to the next either way.
TEST(DxfEntities, WhatTheReleaseCannotHoldIsPassedOverAndCountsAsWritten) {
  std::string outputs[2];
  for (int through = 0; through < 2; ++through) {
    Output out(10);
    Grip* target = through == 0 ? out.drawing : ZEB_OpenEntitySection(out.drawing);
    ASSERT_NE(target, nullptr);
    Grip* viewport = out.entity(kEntityViewport);
    Grip* paper = out.entity(kEntityCircle);
    // Space 1 puts the circle in paper space, which a release 10 file cannot hold.
    zeb_EntityRecordOfGrip(paper)->Space = 1;
    Grip* mesh = out.entity(kEntityPolyline);
    // Flag 64 marks the polyline as a polyface mesh. Passing it over must also take along its
    // vertices and its SEQEND, which are written by separate calls.
    zeb_EntityRecordOfGrip(mesh)->body.Polyline.PolylineFlags = 64;
    Grip* face = out.entity(kEntityVertex);
    zeb_EntityRecordOfGrip(face)->body.Vertex.VertexFlags = 128;
    Grip* end = out.entity(kEntitySeqend);
    Grip* after = out.entity(kEntitySeqend);
    // The order is the point here: the first SEQEND closes the skipped mesh and ends the skipping,
    // so the second one belongs to no mesh and is written.
    for (Grip* e : {viewport, paper, mesh, face, end, after}) {
      EXPECT_EQ(ZEB_WriteEntity(target, e), 1);
      ZEB_ReleaseGrip(e);
    }
    // The iterator grip is released before finish closes the drawing; the drawing's own grip is
    // left for finish.
    if (target != out.drawing) ZEB_ReleaseGrip(target);
    const Groups all = out.finish();
    EXPECT_TRUE(zebtest::entityGroups(all, "VIEWPORT").empty());
    EXPECT_TRUE(zebtest::entityGroups(all, "CIRCLE").empty());
    EXPECT_TRUE(zebtest::entityGroups(all, "POLYLINE").empty());
    EXPECT_TRUE(zebtest::entityGroups(all, "VERTEX").empty());
    int seqends = 0;
    for (const auto& g : all) seqends += g.first == 0 && g.second == "SEQEND";
    EXPECT_EQ(seqends, 1) << "only the mesh's own SEQEND is passed over";
    outputs[through] = zebtest::readFile(out.path);
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(DxfEntities, RecordsThatCannotBeWrittenAreReported) {
  Output out(12);
  Grip* insert = out.entity(kEntityInsert);
  // A new drawing has no block with this number, so the reference cannot be turned into a name.
  zeb_EntityRecordOfGrip(insert)->body.Insert.BlockNumber = 40;
  EXPECT_EQ(out.write(insert), 0);
  // The error is read right after the failed write, before the next failure can replace it.
  EXPECT_EQ(ZEB_GetError(out.drawing), kErrNoSuchEntry);
  Grip* shape = out.entity(kEntityShape);
  EXPECT_EQ(out.write(shape), 0);
  EXPECT_EQ(ZEB_GetError(out.drawing), kErrShapeName);
  // Failed writes must not spoil the drawing: it still closes without error, and no part of either
  // entity is left in the file.
  const Groups all = out.finish();
  EXPECT_TRUE(zebtest::entityGroups(all, "INSERT").empty());
  EXPECT_TRUE(zebtest::entityGroups(all, "SHAPE").empty());
}

TEST(DxfEntities, BinaryOutputStartsWithTheSentinelAndEndsWithEof) {
  Output out(12, true);
  out.write(out.entity(kEntityLine));
  // Closed by hand because finish would try to parse the binary file as ASCII groups.
  EXPECT_EQ(zebtest::closeOutput(out.drawing), 0);
  const std::string bytes = zebtest::readFile(out.path);
  // Keeps the two cuts below within the file; with fewer than 5 bytes the unsigned subtraction
  // would wrap.
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(bytes.substr(0, 22), std::string(kDxfBinarySentinel, 22));
  // At release 12 the final group is a one-byte code 0, the text EOF and its closing zero byte, 5
  // bytes in all.
  EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("\0EOF\0", 5));
}

}  // namespace
