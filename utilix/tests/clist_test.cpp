#include <cstring>
#include <string>
#include <vector>

#include "pool_check.h"
#include "utx_clist.h"

using Chunks = PoolCheck;
using Tokens = PoolCheck;

namespace {
int g_items[16];
void* item(int i) { return &g_items[i]; }
int index(void* p) { return p == nullptr ? -1 : static_cast<int>(static_cast<int*>(p) - g_items); }
}  // namespace

TEST_F(Chunks, ReferenceListWalksAndDeletes) {
  CLIST l(4, 0, 4);  // element size raised to a reference
  EXPECT_EQ(l.GetFirst(), nullptr);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(l.AddToList(item(i)), 1);
  EXPECT_EQ(l.SizeOfList(), 10u);
  EXPECT_EQ(index(l.GetNth(9)), 9);
  EXPECT_EQ(l.GetCurrentIndex(), 9);
  EXPECT_EQ(l.GetNth(10), nullptr);
  l.Reset();
  std::vector<int> seen;
  for (int k = 0; k < 11; ++k) seen.push_back(index(l.GetNext()));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1}));
  EXPECT_EQ(l.GetPrevious(), nullptr);  // what the last GetNext answered: nothing past the end
  EXPECT_EQ(index(l.GetPrevious()), 9);
  EXPECT_EQ(index(l.GetPrevious()), 8);
  l.GetNth(4);
  EXPECT_EQ(index(l.GetPrevious()), 3);  // back across a chunk boundary
  EXPECT_EQ(index(l.GetLast()), 9);
  EXPECT_EQ(l.DeleteNth(3), 1);
  EXPECT_EQ(l.SizeOfList(), 10u);
  EXPECT_EQ(l.GetNth(3), nullptr);
  EXPECT_EQ(l.ChangeNth(3, item(12)), 1);
  EXPECT_EQ(index(l.GetNth(3)), 12);
  EXPECT_EQ(l.ChangeLast(item(13)), 1);
  EXPECT_EQ(index(l.GetCurrent()), 13);
  EXPECT_EQ(l.ChangeNth(10, item(1)), 0);
}

TEST_F(Chunks, DeleteLastFreesAnEmptiedChunk) {
  CLIST l(4, 0, sizeof(void*));
  for (int i = 0; i < 5; ++i) l.AddToList(item(i));
  long live = MemTestLiveBlocks();
  EXPECT_EQ(l.DeleteLast(), 1);
  EXPECT_EQ(MemTestLiveBlocks(), live - 2);  // the chunk record and its block
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l.DeleteLast(), 1);
  EXPECT_EQ(l.SizeOfList(), 1u);
  EXPECT_EQ(index(l.GetLast()), 0);
  EXPECT_EQ(l.DeleteLast(), 1);
  EXPECT_EQ(l.DeleteLast(), 0);
  EXPECT_EQ(l.GetFirst(), nullptr);
  EXPECT_EQ(l.AddToList(item(7)), 1);
  EXPECT_EQ(index(l.GetFirst()), 7);
}

TEST_F(Chunks, InlineRecordsAndKillList) {
  struct Rec {
    int a, b;
  };
  CLIST l(3, 1, sizeof(Rec));
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(l.AddToList(nullptr), 1);
    static_cast<Rec*>(l.GetLast())->a = i * 10;
  }
  EXPECT_EQ(static_cast<Rec*>(l.GetNth(3))->a, 30);
  EXPECT_EQ(l.DeleteLast(), 0);  // reference mode only
  EXPECT_EQ(l.ChangeNth(0, nullptr), 0);
  l.Reset();
  int walked = 0;
  while (l.GetNext() != nullptr) ++walked;
  EXPECT_EQ(walked, 4);  // the free slots of the tail chunk are no records
  static int sum;
  sum = 0;
  EXPECT_EQ(l.KillList([](void* p) { sum += static_cast<Rec*>(p)->a; }), 1);
  EXPECT_EQ(sum, 60);
  EXPECT_EQ(l.SizeOfList(), 0u);
}

TEST_F(Chunks, AddChunkIfNeededCountsAWholeChunk) {
  CLIST l(2, 1, 8);
  l.AddChunkIfNeeded();
  EXPECT_EQ(l.SizeOfList(), 2u);
  l.AddChunkIfNeeded();  // the current chunk still has room
  EXPECT_EQ(l.SizeOfList(), 2u);
  l.GetNth(1);
  l.GetNext();
  l.GetNext();
  l.AddChunkIfNeeded();
  EXPECT_EQ(l.SizeOfList(), 4u);
  EXPECT_NE(l.GetCurrent(), nullptr);
  EXPECT_EQ(l.GetCurrentIndex(), 2);

  // A tail left part-filled: its free slots count as well, so that element n stays at index n and an
  // item added later is found where the count says it is.
  CLIST part(4, 0, sizeof(void*));
  part.AddToList(item(0));
  part.AddToList(item(1));
  part.GetFirst();
  for (int k = 0; k < 3; ++k) part.GetNext();  // walked to the end of the chunk
  part.AddChunkIfNeeded();
  EXPECT_EQ(part.SizeOfList(), 8u);
  ASSERT_EQ(part.AddToList(item(5)), 1);
  EXPECT_EQ(index(part.GetNth(static_cast<int>(part.SizeOfList()) - 1)), 5);
  EXPECT_EQ(index(part.GetNth(1)), 1);
}

TEST_F(Chunks, FailedChunkIsNotLinked) {
  CLIST l(2, 0, sizeof(void*));
  MemTestFailAfter(2, 0);  // the chunk record comes, its block does not
  EXPECT_EQ(l.AddToList(item(0)), 0);
  EXPECT_EQ(l.AddToList(item(1)), 1);
  EXPECT_EQ(l.SizeOfList(), 1u);
  EXPECT_EQ(index(l.GetFirst()), 1);
}

namespace {

std::vector<std::string> words(const char* text, const char* starts, const char* terms, const char* escapes) {
  P_STRING t(text);
  P_STRING s(starts), e(terms), x(escapes);
  cParseString p(t);
  std::vector<std::string> out;
  while (P_STRING* w = p.GetNextWord(starts ? &s : nullptr, terms ? &e : nullptr, escapes ? &x : nullptr)) {
    out.emplace_back(w->GetASCII());
    delete w;
  }
  return out;
}

}  // namespace

TEST_F(Tokens, WordsTable) {
  struct Case {
    const char* text;
    const char* starts;
    const char* terms;
    const char* escapes;
    std::vector<std::string> want;
  } cases[] = {
      {"  ab cd", nullptr, nullptr, nullptr, {"ab", "cd"}},
      {"\t", nullptr, nullptr, nullptr, {}},
      {R"(x "a \"q\" b" y)", "\"", "\"", "\\", {R"(a \"q\" b)"}},
      // the search goes on right after an escaped terminator, so a terminator just behind it ends the word
      {R"("say \"hi\"" z)", "\"", "\"", "\\", {R"(say \"hi\")"}},
      {R"("one" "two")", "\"", "\"", nullptr, {"one", "two"}},
      {"a,b,c", nullptr, ",", nullptr, {"a", "b", "c"}},
      {"[open", "[", "]", nullptr, {"open"}},  // no terminator: to the end
  };
  for (const Case& c : cases) EXPECT_EQ(words(c.text, c.starts, c.terms, c.escapes), c.want) << c.text;
}

TEST_F(Tokens, NumbersVectorsAndRemainder) {
  P_STRING t(" 12 -3.5 7 (1, 2,3) (5)  ab\ncd");
  cParseString p(t);
  int i = 0;
  double d = 0;
  long l = 0;
  EXPECT_EQ(p.GetNextInt(&i), 1);
  EXPECT_EQ(i, 12);
  EXPECT_EQ(p.GetNextDouble(&d), 1);
  EXPECT_EQ(d, -3.5);
  EXPECT_EQ(p.GetNextLong(&l), 1);
  EXPECT_EQ(l, 7);
  P_STRING *a, *b, *c, *e;
  EXPECT_EQ(p.GetNextVector(&a, &b, &c, &e), 3);
  EXPECT_TRUE(a->Equal("1") && b->Equal(" 2") && c->Equal("3"));
  EXPECT_EQ(e, nullptr);
  delete a;
  delete b;
  delete c;
  EXPECT_EQ(p.GetNextVector(&a, nullptr, nullptr, nullptr), 1);
  EXPECT_TRUE(a->Equal("5"));
  delete a;
  EXPECT_EQ(p.GetNextVector(&a, &b, &c, &e), 0);  // no "(" next
  EXPECT_EQ(a, nullptr);
  P_STRING* rest = p.GetRemainder(1);
  ASSERT_NE(rest, nullptr);
  EXPECT_TRUE(rest->Equal("ab"));
  delete rest;
  EXPECT_EQ(p.GetRemainder(1), nullptr);  // at the end now
  EXPECT_EQ(p.GetNextInt(&i), 0);

  P_STRING four("(1,2,3,4,5)");
  cParseString q(four);
  EXPECT_EQ(q.GetNextVector(nullptr, nullptr, nullptr, nullptr), 4);
  P_STRING one("x");
  cParseString r(one);
  EXPECT_EQ(r.GetRemainder(0), nullptr);
}
