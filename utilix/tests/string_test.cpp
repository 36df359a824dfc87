/*
 * Checks P_STRING for number formatting and parsing, comparison, editing, searching, width
 * conversion, and behaviour at the length limit and on failed allocations. Most tests run a table
 * of cases through one loop and print the input with a mismatch. Results are read back through
 * GetASCII, or through GetUnicode where the 16-bit form matters. Strings returned by pointer
 * belong to the test, which must delete them or the fixture's block count will not balance.
 */
#include <clocale>
#include <functional>
#include <string>

#include "pool_check.h"
#include "utx_string.h"

using Strings = PoolCheck;
using u16 = unsigned short;

namespace {

std::string text(P_STRING& s) {
  const char* t = s.GetASCII();
  return t == nullptr ? "<none>" : t;
}

std::u16string wide(const char16_t* t) { return t; }
// The pointer is into the argument's own buffer, so it is good only while that std::u16string
// lives.
const u16* w(const std::u16string& s) { return reinterpret_cast<const u16*>(s.c_str()); }

}  // namespace

TEST_F(Strings, NumbersAreFormattedInTheCLocale) {
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // a decimal comma must not leak in, if that locale exists
  // A function per case lets each one pick its own constructor or operator. The short case wraps
  // before P_STRING sees it: 70000 - 65536 = 4464.
  struct Case {
    std::function<P_STRING*()> make;
    const char* want;
  } cases[] = {
      {[] { return new P_STRING(12); }, "12"},
      {[] { return new P_STRING(1.5); }, "1.5"},
      {[] { return new P_STRING(1e20); }, "1E+20"},
      {[] { return new P_STRING(0.0001234); }, "0.0001234"},
      {[] { return new P_STRING(static_cast<short>(70000)); }, "4464"},
      {[] { return new P_STRING(static_cast<unsigned short>(65535)); }, "65535"},
      {[] { return new P_STRING('x'); }, "x"},
      {[] { return new P_STRING(-7L); }, "-7"},
      {[] { return new P_STRING(4000000000UL); }, "4000000000"},
      {[] { return new P_STRING(4000000000U); }, "4000000000"},
      {[] { P_STRING* s = new P_STRING("n="); *s += 3; *s += 0.25; return s; }, "n=30.25"},
      {[] { P_STRING* s = new P_STRING; *s = 2.0; return s; }, "2"},
  };
  for (const Case& c : cases) {
    P_STRING* s = c.make();
    EXPECT_EQ(text(*s), c.want);
    delete s;
  }
  // The locale is process-wide, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, "C");
}

TEST_F(Strings, ParsingNumbers) {
  // The integer and the real reading stop at different places: for "-3.5e2" the integer ends at
  // the point and gives -3, while the real takes the exponent too and gives -350. "0x10" ends at
  // the x, so both give 0.
  struct Case {
    const char* in;
    int i;
    double d;
  } cases[] = {{"  42xyz", 42, 42}, {"-3.5e2", -3, -350}, {"+7", 7, 7}, {"abc", 0, 0}, {"", 0, 0},
               {".5", 0, 0.5}, {"0x10", 0, 0},
               // only decimal digits make a number: no infinity, no NaN
               {"inf", 0, 0}, {"-infinity", 0, 0}, {"nan", 0, 0}};
  for (const Case& c : cases) {
    P_STRING s(c.in);
    EXPECT_EQ(s.GetInt(), c.i) << c.in;
    EXPECT_DOUBLE_EQ(s.GetDouble(), c.d) << c.in;
  }
  P_STRING empty;
  EXPECT_EQ(empty.GetInt(), 0);
  EXPECT_DOUBLE_EQ(P_STRING::Tools(), 1.01);
}

TEST_F(Strings, CompareTable) {
  // The count is the number of leading characters that match. "abc" against "ABD" without case
  // matches two, then c sorts before d, giving -1 and 2.
  struct Case {
    const char* a;  // null: a string without text
    const char* b;
    P_CASE mode;
    int result;
    int count;
  } cases[] = {
      {nullptr, nullptr, P_EXACT, 0, 0},
      {nullptr, "a", P_EXACT, -1, 0},
      {"a", nullptr, P_EXACT, -1, 0},  // against a string without text
      {"abc", "ABD", P_IGNORECASE, -1, 2},
      {"abc", "abc", P_EXACT, 0, 3},
      {"abd", "abc", P_EXACT, 1, 2},
      {"ab", "abc", P_EXACT, -1, 2},
      {"abc", "ab", P_EXACT, 1, 2},
      {"B", "a", P_EXACT, -1, 0},
      {"B", "a", P_IGNORECASE, 1, 0},
      {"\xe9", "e", P_EXACT, -1, 0},  // bytes compare signed
  };
  for (const Case& c : cases) {
    P_STRING a(c.a), b(c.b);
    // No case expects -1, so a Compare that fails to set the count is caught.
    int count = -1;
    EXPECT_EQ(a.Compare(b, count, c.mode), c.result) << (c.a ? c.a : "-") << " / " << (c.b ? c.b : "-");
    EXPECT_EQ(count, c.count) << (c.a ? c.a : "-") << " / " << (c.b ? c.b : "-");
  }
  // A missing text on either side gives -1, so swapping the operands does not turn the sign round.
  // Only two missing texts are equal.
  P_STRING x("x"), none;
  EXPECT_EQ(none.Compare(""), -1);  // no text is before even an empty text
  EXPECT_TRUE(x.Equal("x"));
  EXPECT_TRUE(x.KindaEqual("X"));
  P_STRING y("y");
  EXPECT_TRUE(x < y && x <= y && y > x && y >= x && x != y && !(x == y));
  // against a string without text
  EXPECT_TRUE((x < none) && (x <= none) && !(x > none) && !(x >= none) && !(x == none) && (x != none));
  EXPECT_TRUE(none == none);
  // a 16-bit string against an 8-bit one: bytes widen by sign extension
  std::u16string hi = wide(u"\xffe9");
  // The byte 0xe9 is -23 when signed and widens to 0xffe9, the character stored here.
  P_STRING h(w(hi));
  EXPECT_EQ(h.Compare("\xe9"), 0);
}

TEST_F(Strings, ConcatAndInsertAnswers) {
  // An answer of 1 means text was added to existing text. 0 covers both a string that had no text
  // and simply took the new one, and a call that changed nothing, so 0 alone does not signal
  // failure. Insert accepts positions from 0 to the length, where 3 on "abc" appends.
  struct Case {
    const char* start;
    std::function<int(P_STRING&)> op;
    int answer;
    const char* after;
  } cases[] = {
      {nullptr, [](P_STRING& s) { return s.Concat("ab"); }, 0, "ab"},
      {"ab", [](P_STRING& s) { return s.Concat("cd"); }, 1, "abcd"},
      {"ab", [](P_STRING& s) { return s.Concat(static_cast<const char*>(nullptr)); }, 0, "ab"},
      {"ab", [](P_STRING& s) { P_STRING e; return s.Concat(e); }, 0, "ab"},
      {"abc", [](P_STRING& s) { return s.Insert("x", 5); }, 0, "abc"},
      {"abc", [](P_STRING& s) { return s.Insert("x", 3); }, 1, "abcx"},
      {"abc", [](P_STRING& s) { return s.Insert("x", 0); }, 1, "xabc"},
      {"abc", [](P_STRING& s) { return s.Insert("x", -1); }, 0, "abc"},
      {nullptr, [](P_STRING& s) { return s.Insert("x", 9); }, 0, "x"},
      {nullptr, [](P_STRING& s) { return s.Insert("q", -1); }, 0, "q"},  // whatever the position
      {"ab", [](P_STRING& s) { return s.Concat(s); }, 1, "abab"},
  };
  for (const Case& c : cases) {
    P_STRING s(c.start);
    EXPECT_EQ(c.op(s), c.answer) << c.after;
    EXPECT_EQ(text(s), c.after);
  }
}

TEST_F(Strings, AddingA16BitTextWidensTheString) {
  P_STRING s("a\xe9");
  std::u16string op = wide(u"\x0141z");
  EXPECT_EQ(s.Concat(w(op)), 1);
  const u16* t = s.GetUnicode();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(t)), wide(u"a\xffe9\x0141z"));
  // The low byte of 0x0141 is 0x41, the letter A. The literal is split because A is a hex digit
  // and would otherwise be read as part of the \xe9 escape.
  EXPECT_EQ(text(s), "a\xe9" "Az");  // the 8-bit form keeps the low bytes
  EXPECT_EQ(s.Length(), 4);
}

TEST_F(Strings, TextsLongerThanTheLimitAreCutAndSaySo) {
  // One short of the limit, so the next single character fits exactly and the one after it is
  // refused.
  std::string big(P_STRING::kMaxLength - 1, 'x');
  P_STRING s;
  EXPECT_EQ(s.Dup(big.c_str()), 1);
  EXPECT_EQ(s.Concat("y"), 1);
  EXPECT_EQ(s.Length(), P_STRING::kMaxLength);
  EXPECT_EQ(s.Concat("z"), -1);  // nothing fits any more: reported, not silently lost
  EXPECT_EQ(s.Length(), P_STRING::kMaxLength);
  std::string bigger(P_STRING::kMaxLength + 10, 'q');
  EXPECT_EQ(s.Dup(bigger.c_str()), -1);
  EXPECT_EQ(s.Length(), P_STRING::kMaxLength);
  P_STRING e;
  // Cutting answers -1 even for a string without text, where a first Concat that fits answers 0.
  EXPECT_EQ(e.Concat(bigger.c_str()), -1);
}

TEST_F(Strings, TemporaryChainsAreConsumed) {
  P_STRING a("a"), b("b"), c("c"), s;
  s = a + b + c;
  EXPECT_EQ(text(s), "abc");
  s = a + (b + c) + 5;
  EXPECT_EQ(text(s), "abc5");
  // Nothing here deletes the sum, so the constructor has to release it for the block count to
  // balance.
  P_STRING t(&(a + "x"));  // the pointer constructor consumes too
  EXPECT_EQ(text(t), "ax");
  s.Concat(a + b);
  s += b + c;
  s.Insert(c + c, 0);
  // Built up from "abc5": Concat gives "abc5ab", += gives "abc5abbc", and the insert puts "cc" in
  // front.
  EXPECT_EQ(text(s), "ccabc5abbc");
  EXPECT_EQ(text(a), "a");  // named operands stay
}

TEST_F(Strings, ReferenceToATemporaryKeepsItsText) {
  P_STRING a("left"), r;
  // The sum is used up by this call, so r must hold on to the text itself.
  r.Ref(a + "right");
  EXPECT_EQ(text(r), "leftright");
  r.Concat("!");
  EXPECT_EQ(text(r), "leftright!");
  P_STRING b("shared");
  P_STRING q;
  q.Ref(b);  // a named string is referenced
  // Equal pointers show that no copy was made, so b has to outlive q; being declared first, it is
  // destroyed last.
  EXPECT_EQ(q.GetASCII(), b.GetASCII());
}

TEST_F(Strings, UpperAndLowerNeverWriteIntoReferencedText) {
  // The array is constant, so changing case in place would be undefined behaviour; the string must
  // take its own copy first.
  static const char kConst[] = "MiXed";
  P_STRING s(kConst, P_REFERENCE);
  s.Upper();
  EXPECT_EQ(text(s), "MIXED");
  EXPECT_STREQ(kConst, "MiXed");
  s.Lower();
  EXPECT_EQ(text(s), "mixed");
}

TEST_F(Strings, Substrings) {
  P_STRING abc("abc"), none;
  // An index equal to the length gives an empty string, and one past it gives null. A count that
  // runs over the end is cut, so (1, 10) on "abc" gives "bc".
  struct Case {
    int index, count;
    const char* want;  // null: no string
  } cases[] = {{1, 10, "bc"}, {0, 2, "ab"}, {3, 5, ""}, {4, 1, nullptr}, {-1, 1, nullptr}, {0, -1, nullptr}};
  for (const Case& c : cases) {
    P_STRING* s = abc(c.index, c.count);
    if (c.want == nullptr) {
      EXPECT_EQ(s, nullptr) << c.index;
    } else {
      ASSERT_NE(s, nullptr) << c.index;
      EXPECT_EQ(text(*s), c.want);
    }
    delete s;
  }
  EXPECT_EQ(abc(4), nullptr);
  P_STRING* rest = abc(3);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->Length(), 0);
  delete rest;
  // Without text even index 0 gives null, unlike the end of a real text.
  EXPECT_EQ(none(0), nullptr);
}

TEST_F(Strings, SearchTable) {
  // Forward searches answer the length when nothing is found, backward ones -1. In "a b c" from 2,
  // the b is outside the set, so nextNot is 2 and next is the blank at 3. A start of 9 going
  // backward begins at the last character, but -5 finds nothing in either direction.
  struct Case {
    const char* s;
    const char* set;
    int from, next, nextNot;  // forward from `from`
    int upTo, last, lastNot;  // backward from `upTo` (-1: the last character)
  } cases[] = {
      {"ab c", " \t", 0, 2, 0, -1, 2, 3},
      {"abc", " \t", 0, 3, 0, -1, -1, 2},
      {"a b c", " ", 2, 3, 2, 2, 1, 2},
      {"a b c", " ", 4, 5, 4, -1, 3, 4},
      {"abc", " ", 9, 3, 3, 9, -1, 2},
      {"abc", " ", -5, 3, 3, -5, -1, -1},
  };
  for (const Case& c : cases) {
    P_STRING s(c.s);
    P_STRING set(c.set);
    std::u16string wset(c.set, c.set + std::char_traits<char>::length(c.set));
    // The temporary std::u16string dies at the end of this statement, so the string must copy the
    // text here.
    P_STRING ws(w(std::u16string(c.s, c.s + std::char_traits<char>::length(c.s))));
    EXPECT_EQ(s.NextPosInSet(c.set, c.from), c.next) << c.s << " " << c.from;
    EXPECT_EQ(s.NextPosNotInSet(c.set, c.from), c.nextNot) << c.s << " " << c.from;
    EXPECT_EQ(s.LastPosInSet(c.set, c.upTo), c.last) << c.s << " " << c.upTo;
    EXPECT_EQ(s.LastPosNotInSet(c.set, c.upTo), c.lastNot) << c.s << " " << c.upTo;
    // the same answers for a string set, a 16-bit set and a 16-bit string
    EXPECT_EQ(s.NextPosInSet(set, c.from), c.next);
    EXPECT_EQ(s.LastPosInSet(w(wset), c.upTo), c.last);
    EXPECT_EQ(ws.NextPosInSet(c.set, c.from), c.next);
    EXPECT_EQ(ws.LastPosNotInSet(set, c.upTo), c.lastNot);
  }
  P_STRING s("abc");
  // A null set contains nothing, so the answer is the length. The cast chooses the 8-bit overload.
  EXPECT_EQ(s.NextPosInSet(static_cast<const char*>(nullptr), 0), 3);
}

TEST_F(Strings, PStrDeleteRemovesTheFirstOccurrence) {
  // In "aab" the match for "ab" starts at 1, after a first a that leads nowhere, so the search has
  // to resume at the next character.
  struct Case {
    const char* s;
    const char* sub;
    const char* want;
  } cases[] = {{"xxabyyab", "ab", "xxyyab"}, {"abc", "zz", "abc"}, {"aab", "ab", "a"}, {"ab", "ab", ""}, {"ab", "", "ab"}};
  for (const Case& c : cases) {
    P_STRING s(c.s), sub(c.sub);
    P_STRING* r = PStrDelete(&s, &sub);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(text(*r), c.want) << c.s;
    delete r;
    // The same source is used again, so the first call must have left it unchanged.
    r = PStrDelete(&s, c.sub);
    EXPECT_EQ(text(*r), c.want) << c.s;
    delete r;
  }
  // a 16-bit string keeps its width when nothing is found
  std::u16string t = wide(u"\x0141x");
  P_STRING ws(w(t));
  P_STRING* r = PStrDelete(&ws, "q");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetUnicode()[0], 0x0141);
  delete r;
  EXPECT_EQ(PStrDelete(nullptr, "a"), nullptr);
}

TEST_F(Strings, WidthConversion) {
  std::u16string t = wide(u"\x0141");
  P_STRING s(w(t));
  EXPECT_EQ(text(s), "A");
  P_STRING b("\x80z");
  // The byte 0x80 is -128 when signed, hence 0xff80.
  EXPECT_EQ(b.GetUnicode()[0], 0xff80);
  P_STRING ref(w(t), P_REFERENCE);
  EXPECT_EQ(ref.GetUnicode(), w(t));
  P_STRING copy(ref);  // a referenced source is copied
  EXPECT_NE(copy.GetUnicode(), w(t));
  EXPECT_EQ(copy.GetUnicode()[0], 0x0141);
}

TEST_F(Strings, AllocationFailureLeavesTheStringAsItWas) {
  // Made before failures are switched on. The three edits below must get their new memory before
  // giving up the old text, or "keep" would be lost.
  P_STRING s("keep");
  MemTestFailAfter(1, 1);
  EXPECT_EQ(s.Concat("more"), 0);
  EXPECT_EQ(s.Insert("x", 1), 0);
  EXPECT_EQ(s.Dup("other"), 0);
  EXPECT_EQ(s(1, 2), nullptr);
  // Switched off first, so that reading the text back does not run under forced failures.
  MemTestFailAfter(0, 0);
  EXPECT_EQ(text(s), "keep");
}
