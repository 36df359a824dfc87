#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <type_traits>
#include <string>
#include <vector>

#include "pool_check.h"
#include "utx_base.h"

using Base = PoolCheck;

namespace {

std::vector<std::string> split(const char* text, int* count) {
  std::vector<std::string> out;
  std::string copy = text;
  char** list = MakeArgList(copy.data(), count);
  if (list == nullptr) return out;
  for (char** p = list; *p != nullptr; ++p) out.emplace_back(*p);
  // element -1 is the library's private copy of the text, and the arguments lie inside it
  EXPECT_NE(list[-1], copy.data());
  EXPECT_TRUE(list[0] >= list[-1] && list[0] < list[-1] + copy.size());
  DestroyArgList(list);
  return out;
}

}  // namespace

TEST_F(Base, MakeArgListSplitsLikeACommandLine) {
  struct Case {
    const char* in;
    std::vector<std::string> args;
  } cases[] = {
      {" \t  ", {}},
      {"", {}},
      {"one   two", {"one", "two"}},
      {"\"a phrase\" next", {"a phrase", "next"}},
      {"'single quoted' x", {"single quoted", "x"}},
      {R"("say \"hi\"" end)", {"say \"hi\"", "end"}},  // an escaped opening quote stays as a quote
      {"\"it's\"", {"it's"}},                            // the other quote is ordinary
      {"ab\"cd ef", {"ab\"cd", "ef"}},                   // a quote inside a word is part of it
      {"\"\" x", {"x"}},                                 // an empty quoted pair gives nothing
      {"\"ab\"cd\" e", {"ab\"cd", "e"}},                 // a quote followed by a letter does not close
      {"\"never closed", {"never closed"}},
      {"x \"", {"x", "\""}},                             // a final quote is an argument of its own
      {"a\\b c", {"a\\b", "c"}},                         // backslashes elsewhere are ordinary
      {"1 2 3 4 5 6 7", {"1", "2", "3", "4", "5", "6", "7"}},  // the array grows
  };
  for (const Case& c : cases) {
    int count = -1;
    EXPECT_EQ(split(c.in, &count), c.args) << c.in;
    EXPECT_EQ(count, static_cast<int>(c.args.size())) << c.in;
  }
  int count = -1;
  EXPECT_EQ(MakeArgList(nullptr, &count), nullptr);
  EXPECT_EQ(count, 0);
  DestroyArgList(nullptr);
}

TEST_F(Base, MakeArgListAnswersNullWhenMemoryRunsOut) {
  for (unsigned long n = 1; n <= 4; ++n) {
    char text[] = "a b c d e";
    int count;
    MemTestFailAfter(n, 0);
    char** list = MakeArgList(text, &count);
    MemTestFailAfter(0, 0);
    if (list != nullptr) {
      EXPECT_EQ(count, 5);
      DestroyArgList(list);
    }
  }
}

TEST_F(Base, GrowMemKeepsContentsAndTheOldBlockOnFailure) {
  auto* p = static_cast<char*>(GrowMem(nullptr, 4));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abc", 4);
  MemTestFailAfter(1, 0);
  EXPECT_EQ(GrowMem(p, 1000), nullptr);
  EXPECT_STREQ(p, "abc");
  p = static_cast<char*>(GrowMem(p, 1000));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  EXPECT_EQ(GrowMem(p, 0), nullptr);  // frees it
}

TEST_F(Base, PointerProbesAskTheMappingsInsteadOfTouching) {
  const long page = sysconf(_SC_PAGESIZE);
  char* map = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(map, MAP_FAILED);
  ASSERT_EQ(mprotect(map + page, page, PROT_READ), 0);
  int local = 0;
  EXPECT_EQ(ValidReadPtr(&local, sizeof local), 1);
  EXPECT_EQ(ValidWritePtr(&local, sizeof local), 1);
  EXPECT_EQ(ValidReadPtr(map, 2 * page), 1);
  EXPECT_EQ(ValidWritePtr(map, page), 1);
  EXPECT_EQ(ValidWritePtr(map + page - 1, 2), 0);  // runs into the read-only page
  EXPECT_EQ(ValidReadPtr(nullptr, 1), 0);
  EXPECT_EQ(ValidFuncPtr(nullptr), 0);
  EXPECT_EQ(ValidFuncPtr(reinterpret_cast<int (*)()>(&getpid)), 1);
  EXPECT_EQ(ValidFuncPtr(reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(map))), 0);
  munmap(map, 2 * page);
  EXPECT_EQ(ValidReadPtr(map, 1), 0);  // unmapped now
}

TEST_F(Base, ExceptionRecordsCarryFileAndLine) {
  char file[] = "x.cpp";
  OUTTAMEM a(file, 7);
  CRAPPEDOUT b;
  EXPECT_EQ(b.GetFile(), nullptr);
  EXPECT_EQ(b.GetLine(), 0);
  EXCEPTIONBASE c;
  c = a;
  EXPECT_EQ(c.GetFile(), file);
  EXPECT_EQ(c.GetLine(), 7);
}

// The virtual table is Error, DevMessageA, DevMessageB, DevMessageC, in that order, with no destructor
// slot: a pointer to a virtual member holds 1 + its slot's byte offset in the table.
TEST_F(Base, DebugVirtualTableHoldsTheFourOutputOperationsInOrder) {
  static_assert(!std::has_virtual_destructor_v<DEBUG>);
  using Output = void (DEBUG::*)(char*, ...);
  auto slot = [](Output member) {
    std::ptrdiff_t raw[2];
    static_assert(sizeof member == sizeof raw);
    std::memcpy(raw, &member, sizeof raw);
    return (raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
  };
  EXPECT_EQ(slot(&DEBUG::Error), 0);
  EXPECT_EQ(slot(&DEBUG::DevMessageA), 1);
  EXPECT_EQ(slot(&DEBUG::DevMessageB), 2);
  EXPECT_EQ(slot(&DEBUG::DevMessageC), 3);
  EXPECT_EQ(sizeof(DEBUG), sizeof(void*));  // the table pointer alone
}

TEST_F(Base, DebugOutputIsCompiledOut) {
  DEBUG d;
  char fmt[] = "%s";
  d.Error(fmt, "x");
  d.Message(fmt, "x");
  EXPECT_EQ(d.Where(), 1);
  EXPECT_EQ(&(d = d), &d);
}

namespace {
int g_handlerCalls = 0;
void freeUpAndRetry() {
  ++g_handlerCalls;
  MemTestFailAfter(0, 0);  // "frees memory": the next try succeeds
}
}  // namespace

TEST_F(Base, PooledNewRetriesWhileTheNewHandlerAllows) {
  std::new_handler old = std::set_new_handler(freeUpAndRetry);
  MemTestFailAfter(1, 1);
  void* p = MEMCOUNT::operator new(0);  // 0 bytes are served as 1
  std::set_new_handler(old);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(g_handlerCalls, 1);
  MEMCOUNT::operator delete(p, 0);
  MEMCOUNT::operator delete(nullptr, 0);
  MemTestFailAfter(1, 1);
  EXPECT_EQ(MEMCOUNT::operator new(8), nullptr);  // no handler: null, no exception
  MemTestFailAfter(0, 0);
}
