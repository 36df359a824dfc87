// Instruction scanning and number reading.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "recorder.h"

namespace {

// These tests drive the scanner below the level of entities: NextToken finds an instruction,
// ReadValue or ReadNumber takes its parameters, and ValueMissing and MoreValues describe the read
// just made. An instruction code is the first letter's place in the alphabet times 100 plus the
// second's, so 1604 is PD. Scan turns the whole loop into one line of text for the table of cases.
// The other tests look at single calls, at characters given back across block boundaries and at
// opening files.
std::string Mnemonic(int code) {
  if (code == 0) return "-";
  return {static_cast<char>('A' + code / 100 - 1), static_cast<char>('A' + code % 100 - 1)};
}

// Every instruction the scanner finds, with the values that follow it: "PA(10,20)".
std::string Scan(const std::string& text) {
  PlotFromText p(text);
  std::string out;
  while (p.c.NextToken() == 0) {
    out += (out.empty() ? "" : " ") + Mnemonic(p.c.CurrentInstruction());
    std::string values;
    for (;;) {
      double v;
      // A nonzero answer ends the values without adding one; the outer NextToken then decides
      // whether scanning goes on.
      if (p.c.ReadValue(v)) break;
      values += p.c.ValueMissing() ? "?" : Recorder::Num(v);
      if (!p.c.MoreValues()) break;
      values += ",";
    }
    // A lone "?" means the instruction had no parameters, so "PU;" prints as plain PU. A gap among
    // other values stays visible.
    if (!values.empty() && values != "?") out += "(" + values + ")";
  }
  return out;
}

struct ScanCase {
  const char* name;
  std::string text;
  const char* expected;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, FindsInstructionsAndValues) { EXPECT_EQ(Scan(GetParam().text), GetParam().expected); }

// Line ends are transparent, so "P\r\nD" is still PD and "1\r\n2" is 12, while a digit between two
// letters breaks the pair. An unreadable character ends the values: after 1E3 the 2 is lost as
// well. The fifteen and sixteen digit values lie below 2^53, where a double holds whole numbers
// exactly, so a rounding error in the reader would show.
const ScanCase kScanCases[] = {
    {"either case", "pd1,2;PD1,2;", "PD(1,2) PD(1,2)"},
    {"comma after mnemonic", "PA,10,20;", "PA(10,20)"},
    {"blanks separate", "PA 10 20;", "PA(10,20)"},
    {"signs separate", "PA10-20,+5;", "PA(10,-20,5)"},
    {"decimal points", "PA.5,5.,-.25;", "PA(0.5,5,-0.25)"},
    {"no terminator", "PA10,20PU", "PA(10,20) PU"},
    {"exponent is not read", "PA1E3,2;", "PA(1)"},
    {"unknown letters passed over", "XXPU;", "PU"},
    {"digits break a pair", "P1D2PU;", "PU"},
    {"line ends inside a mnemonic", "P\r\nD1;", "PD(1)"},
    {"SH selects a pen", "SH2;", "SP(2)"},
    {"quoted text hides letters", "\"PD\"SP1;", "SP(1)"},
    {"escape into HP-GL/2", "\x1b%-1BIN;", "IN"},
    {"escape runs to semicolon", "\x1b" "EIN;SP1;", "SP(1)"},
    {"escape ended by another escape", "\x1b" "E\x1b%0BPU;", "PU"},
    {"job header skipped", "\x1b%-12345X@PJL ENTER\r\n\x1b" "E\x1b%-1BIN;PD;", "IN PD"},
    {"overlong number cut", "PA1000000000000000000000000,5;", "PA(1000000000000000000,5)"},
    {"line end inside a number", "PA1\r\n2,3;", "PA(12,3)"},
    {"fifteen and sixteen digits", "PA999999999999999,1234567890123457;", "PA(999999999999999,1234567890123457)"},
    {"leading zeros", "PA007,-0012.5;", "PA(7,-12.5)"},
    {"signed values ended by comma and semicolon", "PA-12,+7;PR3,-4;PA-0,5", "PA(-12,7) PR(3,-4) PA(0,5)"},
    {"only separators", ";;,, 12", ""},
};

// CaseName turns blanks and signs into underscores, as test names allow neither. Two cases must
// not become equal that way, since the names have to be unique.
INSTANTIATE_TEST_SUITE_P(Tokenizer, ScanTest, testing::ValuesIn(kScanCases), CaseName());

TEST(Tokenizer, InstructionCodesFollowTheLetters) {
  PlotFromText p("AA;PD;WU;SH;");
  // The last entry is SP's code, 1916, and not the 1908 its letters would give: SH is reported as
  // SP.
  int expected[] = {101, 1604, 2321, 1916};
  for (int code : expected) {
    ASSERT_EQ(p.c.NextToken(), 0);
    EXPECT_EQ(p.c.CurrentInstruction(), code);
  }
  EXPECT_EQ(p.c.NextToken(), 1);
  EXPECT_TRUE(p.c.AtEnd());
}

struct NumberCase {
  std::string text;
  int value;
  bool missing;
  bool more;
};

// A fraction is dropped without counting as a further value, and a number too large for an int
// stops at INT_MAX. A missing number still returns 0 as its status, so callers have to ask
// ValueMissing.
TEST(Tokenizer, ReadNumberTakesDigitsOnly) {
  const NumberCase cases[] = {
      {"SP1.5;", 1, false, false},          {"SP-3;", -3, false, false},
      {"SP2,3;", 2, false, true},           {"SP2 3;", 2, false, true},
      {"SP99999999999;", INT_MAX, false, false}, {"SP;PU", 0, true, false},
  };
  for (const NumberCase& k : cases) {
    PlotFromText p(k.text);
    ASSERT_EQ(p.c.NextToken(), 0);
    // Starting from -1 shows that a missing number really sets the value to 0.
    int v = -1;
    ASSERT_EQ(p.c.ReadNumber(v), 0) << k.text;
    EXPECT_EQ(v, k.value) << k.text;
    EXPECT_EQ(p.c.ValueMissing(), k.missing) << k.text;
    EXPECT_EQ(p.c.MoreValues(), k.more) << k.text;
  }
}

TEST(Tokenizer, MissingNumberSkipsTheRestOfTheInstruction) {
  PlotFromText p("SP*,1,2;PU");
  ASSERT_EQ(p.c.NextToken(), 0);
  int v;
  ASSERT_EQ(p.c.ReadNumber(v), 0);
  EXPECT_TRUE(p.c.ValueMissing());
  // The failed read has consumed everything up to the semicolon and kept it as text, so the next
  // token is PU and not something inside the parameters.
  EXPECT_STREQ(p.c.ParameterText(), "*,1,2");
  ASSERT_EQ(p.c.NextToken(), 0);
  EXPECT_EQ(p.c.CurrentInstruction(), 1621);
}

TEST(Tokenizer, SkipParametersKeepsAtMostTheParameterText) {
  std::string longParams(300, '1');
  PlotFromText p("LT" + longParams + ";PU;");
  ASSERT_EQ(p.c.NextToken(), 0);
  EXPECT_EQ(p.c.SkipParameters(), 0);
  // Text beyond the capacity is dropped but still consumed, otherwise the leftover digits would
  // stand before PU. Skipping also resets the current instruction to 0.
  EXPECT_EQ(std::string(p.c.ParameterText()), std::string(CHpglConverter::kParameterCapacity, '1'));
  EXPECT_EQ(p.c.CurrentInstruction(), 0);
  ASSERT_EQ(p.c.NextToken(), 0);
  EXPECT_EQ(p.c.CurrentInstruction(), 1621);
}

// A character given back at the start of a block comes from the block before.
TEST(Tokenizer, UnreadAcrossBlockBoundary) {
  // P, A and 1 fill the first block and "2,34;" opens the second, so the number 12 is put together
  // across the refill.
  std::string text(CHpglConverter::kBlockBytes - 3, ';');
  text += "PA12,34;";  // the block ends inside the instruction
  EXPECT_EQ(Scan(text), "PA(12,34)");
  // And a number split by the boundary right after its last digit.
  std::string t2(CHpglConverter::kBlockBytes - 4, ';');
  // The comma is the block's last byte. The 8 starts the next block and ends the input without a
  // terminator.
  t2 += "PA7,8";
  EXPECT_EQ(Scan(t2), "PA(7,8)");
}

TEST(Tokenizer, UnreadAfterRefillAtBlockStart) {
  std::string text(CHpglConverter::kBlockBytes, ';');
  text += "X";
  PlotFromText p(text);
  char c;
  for (int i = 0; i < CHpglConverter::kBlockBytes; ++i) ASSERT_EQ(p.c.ReadChar(c), 0);
  ASSERT_EQ(p.c.ReadChar(c), 0);
  EXPECT_EQ(c, 'X');
  // The first step back returns X, the second crosses to the semicolon before it. Reading forward
  // again must give both in order and then the end.
  p.c.UnreadChar();
  p.c.UnreadChar();  // back into the first block
  ASSERT_EQ(p.c.ReadChar(c), 0);
  EXPECT_EQ(c, ';');
  ASSERT_EQ(p.c.ReadChar(c), 0);
  EXPECT_EQ(c, 'X');
  EXPECT_EQ(p.c.ReadChar(c), 1);
}

TEST(Tokenizer, NulBytesAreIgnored) {
  // The length is passed explicitly, because construction from a plain literal would stop at the
  // first NUL.
  std::string text = std::string("P\0D1\0,2;", 8);
  EXPECT_EQ(Scan(text), "PD(1,2)");
}

TEST(Tokenizer, ReadsFilesThroughTheWindowsLayer) {
  char path[] = "/tmp/hpgl-reader-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const char plot[] = "IN;PA10,20;";
  ASSERT_EQ(write(fd, plot, sizeof plot - 1), static_cast<ssize_t>(sizeof plot - 1));
  close(fd);
  CHpglConverter c;
  // The file exists and is readable, so these refusals come from the mode alone. The accepted
  // modes 0, 0x4000 and 0x8000 have none of the lower 14 bits set.
  for (int mode : {0x1234, 1, 0x8001}) EXPECT_FALSE(c.OpenInput(path, mode)) << mode;
  for (int mode : {0, 0x4000}) EXPECT_TRUE(c.OpenInput(path, mode)) << mode;
  ASSERT_TRUE(c.OpenInput(path, 0x8000));
  ASSERT_EQ(c.NextToken(), 0);
  EXPECT_EQ(c.CurrentInstruction(), 914);
  EXPECT_EQ(c.BlockCount(), 1);
  c.CloseInput();
  unlink(path);
  // Mode 0 was accepted above, so this failure comes from the removed file.
  EXPECT_FALSE(c.OpenInput(path, 0));
}

}  // namespace
