/*
 * Checks the conversions between 8-bit text and BSTR, and the length rules behind them. A
 * parameterised test runs each sample through BstrFromText and back through TextFromBstr,
 * comparing the 16-bit form in between. The remaining tests cover null input, unmappable
 * characters, embedded zeros and short buffers. Each test frees the strings it allocates.
 */
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
  const char* name;
  std::string text;       // 8-bit (code page 1252)
  std::u16string wide;    // its 16-bit form
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class BstrText : public ::testing::TestWithParam<TextCase> {};

TEST_P(BstrText, ConvertsBothWays) {
  const TextCase& c = GetParam();
  BSTR b = BstrFromText(c.text);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::u16string(b, SysStringLen(b)), c.wide);
  // The byte length counts 16-bit units twice and leaves out the terminator, so "Layer 0" gives
  // 14.
  EXPECT_EQ(SysStringByteLen(b), 2 * c.wide.size());
  EXPECT_EQ(b[SysStringLen(b)], 0);
  EXPECT_EQ(TextFromBstr(b), c.text);
  SysFreeString(b);
}

// The EmbeddedZero sample passes its length of 3 explicitly, because building a string from the
// bare literal would stop after the "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, BstrText,
    ::testing::Values(TextCase{"Empty", "", u""}, TextCase{"Ascii", "Layer 0", u"Layer 0"},
                      TextCase{"Latin1", "caf\xE9 \xB0", u"caf\u00E9 \u00B0"},
                      TextCase{"EuroAndQuotes", "\x80\x93\x9F", u"\u20AC\u201C\u0178"},
                      TextCase{"UnusedByteKeepsItsValue", "\x81\x8D", u"\u0081\u008D"},
                      TextCase{"EmbeddedZero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bstr, CharactersOutsideThe8BitSetBecomeQuestionMarks) {
  BSTR b = SysAllocString(u"x\u4E2Dy\u0100");
  EXPECT_EQ(TextFromBstr(b), "x?y?");
  SysFreeString(b);
}

TEST(Bstr, NullIsTheEmptyText) {
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(TextFromBstr(nullptr), "");
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);
  // A null source still yields an allocated, empty string here, unlike SysAllocString, which
  // answers null for null.
  BSTR b = zole_BstrFromText(nullptr, -1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 0u);
  SysFreeString(b);
}

TEST(Bstr, LengthComesFromThePrefixNotTheTerminator) {
  BSTR b = SysAllocStringLen(u"ab\0cd", 5);
  EXPECT_EQ(SysStringLen(b), 5u);
  // With no source text the three characters are expected to be zero.
  BSTR z = SysAllocStringLen(nullptr, 3);
  EXPECT_EQ(std::u16string(z, 3), std::u16string(3, u'\0'));
  SysFreeString(b);
  SysFreeString(z);
}

TEST(Bstr, ShortBufferIsCutAndTerminatedButTheFullLengthIsAnswered) {
  BSTR b = BstrFromText("abcdef");
  char buf[4] = {'x', 'x', 'x', 'x'};
  // Four bytes hold three characters and the terminator, yet the answer is 6, so a caller can
  // first ask with a null buffer and then allocate 7.
  EXPECT_EQ(zole_TextFromBstr(b, buf, sizeof buf), 6u);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(zole_TextFromBstr(b, nullptr, 0), 6u);
  SysFreeString(b);
}

TEST(Bstr, ExplicitLengthTakesThatManyBytes) {
  BSTR b = zole_BstrFromText("abcdef", 2);
  EXPECT_EQ(TextFromBstr(b), "ab");
  SysFreeString(b);
}

}  // namespace
