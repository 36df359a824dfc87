/*
 * Checks the packed buffer that holds extended data items: how an item is coded, how the cursor
 * steps over it, how puts and removals shift its neighbours, and how limits, bad input, cloning
 * and streams behave. The tests share one pattern: an owning wrapper supplies a buffer, items are
 * appended, the cursor is rewound, and the result is compared as raw bytes or as a list of texts.
 * The cursor is the state to watch, because getters, inserts, replacements and removals act on the
 * item it stands on, and an append leaves it at the end, so a rewind comes before reading.
 */
#include "xdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "errors.h"
#include "smartheap.h"
#include "stream.h"
#include "test_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Owns one buffer and frees it on destruction, so helpers take it by reference; a copy would hold
// the same pointer and free it a second time.
struct Buffer {
  XdataBuffer* b = zeb_NewXdataBuffer(0);
  ~Buffer() { zeb_FreeXdataBuffer(b); }
  // Copies the used bytes only, so spare capacity never enters a comparison.
  Bytes bytes() const { return Bytes(b->data, b->data + b->used); }
  // Swaps in a buffer of exactly the given size and fills it directly, bypassing the puts, which
  // is how malformed data gets in. The cursor ends on the first byte.
  void load(const Bytes& raw) {
    // On a new, empty buffer this admits at most 1024 bytes, well within the 16-bit used count set
    // below. A failure returns from this helper only, not from the calling test.
    ASSERT_LE(raw.size(), static_cast<size_t>(b->capacity > 0 ? b->capacity : 0) + 1024);
    zeb_FreeXdataBuffer(b);
    b = zeb_NewXdataBuffer(static_cast<int>(raw.size()));
    // An empty vector may hand out a null pointer, which memcpy must not receive even for zero
    // bytes.
    if (!raw.empty()) std::memcpy(b->data, raw.data(), raw.size());
    b->used = static_cast<int16_t>(raw.size());
    zeb_RewindXdata(b);
  }
  std::string text() {
    char t[300];
    return zeb_GetXdataString(b, t, nullptr) ? std::string(t) : std::string("<none>");
  }
};

// Takes the eight bytes of the double in the order the host stores them; the expected point and
// real items are built from these.
Bytes le(double v) {
  Bytes out(8);
  std::memcpy(out.data(), &v, 8);
  return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One row of the coding table. The put answers the size of the whole item, group byte included, so
// it must equal the length of the expected bytes.
struct CodingCase {
  const char* name;
  std::function<int(XdataBuffer*)> put;
  Bytes expected;
  std::function<void(XdataBuffer*)> check;  // reads the item back after a rewind
};

// An item starts with one byte holding its group less 1000, so 1070 gives 70, or 0x46. Numbers
// follow low byte first: 5 is 05 00 and -2 is FE FF. Strings and binary chunks carry a length byte
// before their contents. A control item stores 0 for an open brace and 1 for other characters,
// which is why 'x' reads back as a close brace.
TEST(XdataCoding, EachKindHasItsExactBytesAndReadsBack) {
  const uint8_t handle[8] = {0, 0, 0, 0, 0, 0, 0x12, 0x2A};
  const double point[3] = {1.0, -2.0, 3.5};
  const uint8_t raw[3] = {1, 2, 0xFF};
  const std::vector<CodingCase> cases = {
      {"short", [](XdataBuffer* b) { return zeb_PutXdataShort(b, 5, 1070, kXdataAppend); },
       {0x46, 0x05, 0x00}, [](XdataBuffer* b) { EXPECT_EQ(zeb_GetXdataShort(b), 5); }},
      {"negative short", [](XdataBuffer* b) { return zeb_PutXdataShort(b, -2, 1060, kXdataAppend); },
       {0x3C, 0xFE, 0xFF}, [](XdataBuffer* b) { EXPECT_EQ(zeb_GetXdataShort(b), -2); }},
      {"string", [](XdataBuffer* b) { return zeb_PutXdataString(b, "AB", 1000, kXdataAppend, nullptr); },
       {0x00, 0x02, 0x41, 0x42}, [](XdataBuffer* b) {
         char t[300];
         ASSERT_EQ(zeb_GetXdataString(b, t, nullptr), 1);
         EXPECT_STREQ(t, "AB");
         // Works right after the text was read because a getter leaves the cursor on its item.
         EXPECT_EQ(zeb_GetXdataStringLength(b, nullptr), 2);
       }},
      {"empty string", [](XdataBuffer* b) { return zeb_PutXdataString(b, "", 1000, kXdataAppend, nullptr); },
       {0x00, 0x00}, [](XdataBuffer* b) { EXPECT_EQ(zeb_GetXdataStringLength(b, nullptr), 0); }},
      {"open brace", [](XdataBuffer* b) { return zeb_PutXdataControl(b, '{', 1002, kXdataAppend); },
       {0x02, 0x00}, [](XdataBuffer* b) { EXPECT_EQ(zeb_GetXdataControl(b), '{'); }},
      {"close brace", [](XdataBuffer* b) { return zeb_PutXdataControl(b, '}', 1002, kXdataAppend); },
       {0x02, 0x01}, [](XdataBuffer* b) { EXPECT_EQ(zeb_GetXdataControl(b), '}'); }},
      {"other control character", [](XdataBuffer* b) { return zeb_PutXdataControl(b, 'x', 1002, kXdataAppend); },
       {0x02, 0x01}, [](XdataBuffer* b) { EXPECT_EQ(zeb_GetXdataControl(b), '}'); }},
      {"layer", [](XdataBuffer* b) { return zeb_PutXdataLayer(b, 7, 1003, kXdataAppend); },
       {0x03, 0x07, 0x00}, [](XdataBuffer* b) { EXPECT_EQ(zeb_GetXdataLayer(b), 7); }},
      {"binary chunk", [&](XdataBuffer* b) { return zeb_PutXdataRawData(b, 3, raw, 1004, kXdataAppend); },
       {0x04, 0x03, 0x01, 0x02, 0xFF}, [](XdataBuffer* b) {
         // 255 is the largest length a single byte can announce, so a chunk of any size fits.
         uint8_t got[255];
         int n = 0;
         ASSERT_EQ(zeb_GetXdataRawData(b, &n, got), 1);
         EXPECT_EQ(Bytes(got, got + n), (Bytes{1, 2, 0xFF}));
         EXPECT_EQ(zeb_GetXdataRawDataLength(b), 3);
       }},
      {"handle", [&](XdataBuffer* b) { return zeb_PutXdataHandle(b, handle, 1005, kXdataAppend); },
       {0x05, 0, 0, 0, 0, 0, 0, 0x12, 0x2A}, [](XdataBuffer* b) {
         uint8_t got[8];
         ASSERT_EQ(zeb_GetXdataHandle(b, got), 1);
         EXPECT_EQ(got[6], 0x12);
         EXPECT_EQ(got[7], 0x2A);
       }},
      {"point", [&](XdataBuffer* b) { return zeb_PutXdataPoint(b, point, 1011, kXdataAppend); },
       cat({{0x0B}, le(1.0), le(-2.0), le(3.5)}), [](XdataBuffer* b) {
         double got[3];
         ASSERT_EQ(zeb_GetXdataPoint(b, got), 1);
         EXPECT_EQ(got[1], -2.0);
         EXPECT_EQ(got[2], 3.5);
       }},
      {"point group 1006 decodes but no getter takes it",
       [&](XdataBuffer* b) { return zeb_PutXdataPoint(b, point, 1006, kXdataAppend); },
       cat({{0x06}, le(1.0), le(-2.0), le(3.5)}), [](XdataBuffer* b) {
         double got[3];
         // The item has a point's layout and can be stepped over, yet the point getter answers 0,
         // so its output array must not be read here.
         EXPECT_EQ(zeb_GetXdataGroup(b), 1006);
         EXPECT_EQ(zeb_GetXdataPoint(b, got), 0);
       }},
      {"real", [](XdataBuffer* b) { return zeb_PutXdataReal(b, 0.25, 1041, kXdataAppend); },
       cat({{0x29}, le(0.25)}), [](XdataBuffer* b) {
         EXPECT_EQ(zeb_GetXdataReal(b), 0.25);
         EXPECT_EQ(zeb_GetXdataShort(b), 0);
       }},
      {"long", [](XdataBuffer* b) { return zeb_PutXdataLong(b, -2, 1071, kXdataAppend); },
       {0x47, 0xFE, 0xFF, 0xFF, 0xFF}, [](XdataBuffer* b) {
         EXPECT_EQ(zeb_GetXdataLong(b), -2);
         // A getter of another kind answers its zero value and does not convert: the stored -2
         // does not come back as -2.0.
         EXPECT_EQ(zeb_GetXdataReal(b), 0.0);
       }},
      {"application without a drawing", [](XdataBuffer* b) {
         return zeb_PutXdataString(b, "MYAPP", 1001, kXdataAppend, nullptr); },
       {0x01, 0xFF, 0xFF}, [](XdataBuffer* b) {
         // The starting text shows that the getter really writes an empty string. The name was
         // stored as index FF FF, and the read still counts as successful.
         char t[300] = "junk";
         EXPECT_EQ(zeb_GetXdataString(b, t, nullptr), 1);  // not in APPID: the empty text
         EXPECT_STREQ(t, "");
       }},
  };
  for (const CodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer buf;
    EXPECT_EQ(c.put(buf.b), static_cast<int>(c.expected.size()));
    EXPECT_EQ(buf.bytes(), c.expected);
    EXPECT_EQ(zeb_IsXdataEnd(buf.b), 1);  // an append leaves the cursor after the new item
    zeb_RewindXdata(buf.b);
    c.check(buf.b);
  }
}

// 999 would need a group byte below zero and 1072 lies just past the last coded group, 1071. Both
// puts answer 0 and leave the size at 0.
TEST(XdataCoding, GroupsOutsideTheCodingWriteNothing) {
  Buffer buf;
  EXPECT_EQ(zeb_PutXdataShort(buf.b, 1, 1072, kXdataAppend), 0);
  EXPECT_EQ(zeb_PutXdataShort(buf.b, 1, 999, kXdataAppend), 0);
  EXPECT_EQ(zeb_GetXdataSize(buf.b), 0);
}

// Three strings "one", "two", "three" with the cursor on the first.
void fillThree(Buffer& buf) {
  // The items take 5, 5 and 7 bytes (group, length, text), so they start at offsets 0, 5 and 10
  // and the total is 17.
  for (const char* t : {"one", "two", "three"}) zeb_PutXdataString(buf.b, t, 1000, kXdataAppend, nullptr);
  zeb_RewindXdata(buf.b);
}

// Walks the buffer from the start and leaves the cursor at the end, so a check that depends on the
// current item has to come before this call.
std::vector<std::string> items(Buffer& buf) {
  std::vector<std::string> out;
  zeb_RewindXdata(buf.b);
  if (zeb_IsXdataEnd(buf.b)) return out;
  do out.push_back(buf.text());
  while (zeb_NextXdata(buf.b));
  return out;
}

// Stepping off the last item answers 0 and parks the cursor at the end; the next step answers 1
// and lands on the first item. A loop on the step's result therefore ends after one pass, but
// calling it again starts another.
TEST(XdataStepping, PastTheLastItemAnswersZeroOnceThenStartsAgain) {
  Buffer buf;
  fillThree(buf);
  EXPECT_EQ(buf.text(), "one");
  EXPECT_EQ(zeb_NextXdata(buf.b), 1);
  EXPECT_EQ(zeb_NextXdata(buf.b), 1);
  EXPECT_EQ(buf.text(), "three");
  EXPECT_EQ(zeb_GetXdataPosition(buf.b), 2);
  EXPECT_EQ(zeb_NextXdata(buf.b), 0);
  EXPECT_EQ(zeb_IsXdataEnd(buf.b), 1);
  EXPECT_EQ(zeb_NextXdata(buf.b), 1);
  EXPECT_EQ(buf.text(), "one");
  EXPECT_EQ(zeb_GetXdataPosition(buf.b), 0);
}

TEST(XdataStepping, EmptyAndMissingBuffersAnswerTheirNoneValues) {
  Buffer buf;
  zeb_RewindXdata(buf.b);
  EXPECT_EQ(zeb_IsXdataEnd(buf.b), 1);
  EXPECT_EQ(zeb_NextXdata(buf.b), 0);
  EXPECT_EQ(buf.text(), "<none>");
  EXPECT_EQ(zeb_GetXdataShort(buf.b), 0);
  // Cloning an empty buffer still gives a buffer, with no data block and zero capacity, not a null
  // pointer.
  XdataBuffer* clone = zeb_CloneXdataBuffer(buf.b);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->capacity, 0);
  EXPECT_EQ(clone->data, nullptr);
  EXPECT_EQ(zeb_IsXdataEnd(clone), 1);
  EXPECT_EQ(zeb_PutXdataShort(clone, 1, 1070, kXdataAppend), 3);  // a clone of nothing still grows
  zeb_FreeXdataBuffer(clone);

  // A null buffer is not reported as being at its end, unlike an empty one, so a loop waiting for
  // the end has to rule out null first. Its position is -1, which no real item has.
  EXPECT_EQ(zeb_IsXdataEnd(nullptr), 0);
  EXPECT_EQ(zeb_GetXdataPosition(nullptr), -1);
  EXPECT_EQ(zeb_GetXdataSize(nullptr), 0);
  EXPECT_EQ(zeb_NextXdata(nullptr), 0);
  EXPECT_EQ(zeb_RemoveXdataItem(nullptr), 0);
  EXPECT_EQ(zeb_GetXdataReal(nullptr), 0.0);
  EXPECT_EQ(zeb_PutXdataShort(nullptr, 1, 1070, kXdataAppend), 0);
}

// The new item goes in at the cursor, and the cursor then moves past it. Here "new" takes offset
// 5, "two" shifts to offset 10, and the cursor follows it there.
TEST(XdataPut, InsertKeepsTheCurrentItemAfterTheNewOne) {
  Buffer buf;
  fillThree(buf);
  zeb_NextXdata(buf.b);  // on "two"
  EXPECT_EQ(zeb_PutXdataString(buf.b, "new", 1000, kXdataInsert, nullptr), 5);
  EXPECT_EQ(buf.text(), "two");
  EXPECT_EQ(items(buf), (std::vector<std::string>{"one", "new", "two", "three"}));
}

TEST(XdataPut, InsertOrReplaceAtTheEndAppends) {
  for (int mode : {kXdataInsert, kXdataReplace}) {
    SCOPED_TRACE(mode);
    Buffer buf;
    fillThree(buf);
    // Stops with the cursor at the end, where there is no current item to insert before or to
    // replace.
    while (zeb_NextXdata(buf.b)) {
    }
    EXPECT_EQ(zeb_PutXdataString(buf.b, "four", 1000, mode, nullptr), 6);
    EXPECT_EQ(items(buf), (std::vector<std::string>{"one", "two", "three", "four"}));
  }
}

// The new item takes 12 bytes in place of 5, so "three" moves from offset 10 to 17. Unlike an
// insert, a replacement leaves the cursor on the new item, and the next step must find "three" at
// its new place.
TEST(XdataPut, ReplacingInTheMiddleMovesTheFollowingItems) {
  Buffer buf;
  fillThree(buf);
  zeb_NextXdata(buf.b);
  const int before = zeb_GetXdataSize(buf.b);
  EXPECT_EQ(zeb_PutXdataString(buf.b, "0123456789", 1000, kXdataReplace, nullptr), 12);
  EXPECT_EQ(zeb_GetXdataSize(buf.b), before + 7);
  EXPECT_EQ(buf.text(), "0123456789");
  EXPECT_EQ(zeb_NextXdata(buf.b), 1);
  EXPECT_EQ(buf.text(), "three");
  EXPECT_EQ(items(buf), (std::vector<std::string>{"one", "0123456789", "three"}));
}

// The 7-byte item becomes a 3-byte one, so the used count must drop from 17 to 13; otherwise the
// tail of "three" would be read as further items.
TEST(XdataPut, ReplacingTheLastItemLeavesNoStrayBytes) {
  Buffer buf;
  fillThree(buf);
  zeb_NextXdata(buf.b);
  zeb_NextXdata(buf.b);  // on "three", 7 bytes
  EXPECT_EQ(zeb_PutXdataShort(buf.b, 9, 1070, kXdataReplace), 3);
  EXPECT_EQ(buf.bytes(), (Bytes{0, 3, 'o', 'n', 'e', 0, 3, 't', 'w', 'o', 0x46, 9, 0}));
  EXPECT_EQ(zeb_GetXdataShort(buf.b), 9);
  EXPECT_EQ(zeb_NextXdata(buf.b), 0);
}

// The cursor stands on a valid item and the group is valid, so only the mode can cause the
// refusal.
TEST(XdataPut, UnknownModesChangeNothing) {
  Buffer buf;
  fillThree(buf);
  const Bytes before = buf.bytes();
  EXPECT_EQ(zeb_PutXdataShort(buf.b, 1, 1070, 3), 0);
  EXPECT_EQ(zeb_PutXdataShort(buf.b, 1, 1070, -1), 0);
  EXPECT_EQ(buf.bytes(), before);
}

TEST(XdataRemove, TheFollowingItemBecomesCurrent) {
  Buffer buf;
  fillThree(buf);
  zeb_NextXdata(buf.b);
  EXPECT_EQ(zeb_RemoveXdataItem(buf.b), 1);
  EXPECT_EQ(buf.text(), "three");
  EXPECT_EQ(zeb_RemoveXdataItem(buf.b), 1);  // the last one
  EXPECT_EQ(zeb_IsXdataEnd(buf.b), 1);
  // Still answers 1, so the result cannot serve as the condition of a loop that removes
  // everything; test for the end instead.
  EXPECT_EQ(zeb_RemoveXdataItem(buf.b), 1);  // at the end nothing is removed
  EXPECT_EQ(items(buf), (std::vector<std::string>{"one"}));
}

TEST(XdataLimit, NoPutTakesTheBufferBeyond16384Bytes) {
  Buffer buf;
  std::string chunk(253, 'x');  // 255-byte items
  // Stops at 16320, since another 255 bytes would make 16575, above the limit of 16384.
  while (zeb_GetXdataSize(buf.b) + 255 <= kXdataLimit) {
    ASSERT_EQ(zeb_PutXdataString(buf.b, chunk.c_str(), 1000, kXdataAppend, nullptr), 255);
  }
  // 64 items of 255 bytes = 16320; 64 more bytes reach the limit exactly.
  ASSERT_EQ(zeb_GetXdataSize(buf.b), 16320);
  EXPECT_EQ(zeb_PutXdataString(buf.b, std::string(62, 'z').c_str(), 1000, kXdataAppend, nullptr), 64);
  EXPECT_EQ(zeb_GetXdataSize(buf.b), kXdataLimit);
  // Puts the first 255-byte item under the cursor. At the end, a replacement would count as an
  // append and the growth of an existing item would go untested.
  zeb_RewindXdata(buf.b);
  const Bytes full = buf.bytes();
  const std::string longer(255, 'y');  // replaces a 255-byte item by a 257-byte one
  EXPECT_EQ(zeb_PutXdataControl(buf.b, '{', 1002, kXdataAppend), 0);
  EXPECT_EQ(zeb_PutXdataControl(buf.b, '{', 1002, kXdataInsert), 0);
  // The limit applies to the resulting size: replacing 255 bytes by 257 needs only 2 more, but
  // none are left. A refused put leaves the contents untouched.
  EXPECT_EQ(zeb_PutXdataString(buf.b, longer.c_str(), 1000, kXdataReplace, nullptr), 0);
  EXPECT_EQ(buf.bytes(), full);
  EXPECT_EQ(zeb_PutXdataControl(buf.b, '{', 1002, kXdataReplace), 2);  // shrinking always fits
  EXPECT_EQ(zeb_GetXdataSize(buf.b), kXdataLimit - 253);
}

// The length is a single byte, so 256 would wrap to 0 and 300 to 44, and the rest of the text
// would then be taken for new items. Cutting to 255 gives items of 257 bytes and sets an error,
// although the put still succeeds.
TEST(XdataLimit, LongTextsAndChunksAreCutTo255NeverWrapped) {
  Buffer buf;
  std::string text(300, 'a');
  zeb_SetGlobalError(0);
  EXPECT_EQ(zeb_PutXdataString(buf.b, text.c_str(), 1000, kXdataAppend, nullptr), 257);
  EXPECT_EQ(zeb_GetGlobalError(), kErrStringCut);
  std::vector<uint8_t> chunk(256, 7);
  // Cleared before each put so that the check after it sees only that call's error, not the one
  // left by the call before.
  zeb_SetGlobalError(0);
  EXPECT_EQ(zeb_PutXdataRawData(buf.b, 256, chunk.data(), 1004, kXdataAppend), 257);
  EXPECT_EQ(zeb_GetGlobalError(), kErrStringCut);
  zeb_SetGlobalError(0);
  EXPECT_EQ(zeb_PutXdataString(buf.b, std::string(255, 'b').c_str(), 1000, kXdataAppend, nullptr), 257);
  EXPECT_EQ(zeb_GetGlobalError(), 0);  // exactly 255 fits
  zeb_RewindXdata(buf.b);
  EXPECT_EQ(zeb_GetXdataStringLength(buf.b, nullptr), 255);
  EXPECT_EQ(buf.text(), std::string(255, 'a'));
  zeb_NextXdata(buf.b);
  EXPECT_EQ(zeb_GetXdataRawDataLength(buf.b), 255);
  // Reaching the third item shows that the two cut items have lengths agreeing with the bytes they
  // occupy.
  EXPECT_EQ(zeb_NextXdata(buf.b), 1);
  EXPECT_EQ(buf.text(), std::string(255, 'b'));
  EXPECT_EQ(zeb_NextXdata(buf.b), 0);
}

// Each put asks for a 202-byte item while memory is made to fail. It must answer 0 and leave the
// old data in use, with the 17 bytes and their order intact.
TEST(XdataLimit, FailedGrowthKeepsTheOldContents) {
  Buffer buf;
  fillThree(buf);
  const Bytes before = buf.bytes();
  const std::string big(200, 'q');
  MemTestFailAfter(1, 1);
  EXPECT_EQ(zeb_PutXdataString(buf.b, big.c_str(), 1000, kXdataAppend, nullptr), 0);
  EXPECT_EQ(zeb_PutXdataString(buf.b, big.c_str(), 1000, kXdataInsert, nullptr), 0);
  // Cleared before the comparisons, which allocate vectors and strings of their own.
  MemTestFailAfter(0, 0);
  EXPECT_EQ(buf.bytes(), before);
  EXPECT_EQ(items(buf), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(XdataInput, TruncatedOrUnknownItemsAreNoItems) {
  struct Case {
    const char* name;
    Bytes raw;
    int itemsBeforeStop;  // complete items ahead of the bad one
  };
  // The second row, for instance, holds a complete short, 46 01 00, and then a lone 00 that opens
  // a string without its length byte, so one item counts. In the last row a two-byte control item
  // precedes a point with 8 of its 24 bytes.
  const std::vector<Case> cases = {
      {"string longer than the data", {0x00, 0x05, 'a', 'b'}, 0},
      {"length byte missing", {0x46, 0x01, 0x00, 0x00}, 1},
      {"real cut short", {0x28, 0, 0, 0}, 0},
      {"group 1072", {0x48, 0x00, 0x00}, 0},
      {"point cut after a good item", cat({{0x02, 0x00}, {0x0A}, le(1.0)}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer buf;
    buf.load(c.raw);
    int steps = 0;
    XdataItem item;
    // A step reports only the item it moves to, so the first one has to be decoded separately to
    // be counted.
    if (zeb_XdataDecodeItem(buf.b, &item)) {
      ++steps;
      while (zeb_NextXdata(buf.b)) ++steps;
    }
    EXPECT_EQ(steps, c.itemsBeforeStop);
    // The walk has stopped on the bad bytes, so the getters give their zero values and a
    // replacement is refused, because the extent of the old item is unknown.
    EXPECT_EQ(zeb_XdataDecodeItem(buf.b, &item), 0);
    EXPECT_EQ(zeb_GetXdataReal(buf.b), 0.0);
    EXPECT_EQ(zeb_GetXdataShort(buf.b), 0);
    EXPECT_EQ(zeb_PutXdataShort(buf.b, 1, 1070, kXdataReplace), 0);  // nothing decodable to replace
    EXPECT_EQ(zeb_RemoveXdataItem(buf.b), 1);  // the undecodable rest goes
    EXPECT_LE(zeb_GetXdataSize(buf.b), static_cast<int>(c.raw.size()));
  }
}

// The source stands on "two", yet the clone starts at its first item. Its capacity is trimmed to
// the used bytes, and it has a data block of its own, so both buffers can be freed independently.
TEST(XdataClone, CopiesTheUsedBytesRewound) {
  Buffer buf;
  fillThree(buf);
  zeb_NextXdata(buf.b);
  XdataBuffer* clone = zeb_CloneXdataBuffer(buf.b);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->capacity, buf.b->used);
  EXPECT_EQ(Bytes(clone->data, clone->data + clone->used), buf.bytes());
  EXPECT_EQ(zeb_GetXdataPosition(clone), 0);
  EXPECT_EQ(zeb_GetXdataGroup(clone), 1000);
  EXPECT_NE(clone->data, buf.b->data);
  zeb_FreeXdataBuffer(clone);
}

TEST(XdataStream, BytesTravelAsTheyStandAndShortInputIsRefused) {
  zebtest::TempDir dir;
  FileName* name = dir.name(dir.path("xdata.bin"));
  Buffer buf;
  fillThree(buf);
  // Adds 9 bytes, one for the group and eight for the value, which makes 26 in all.
  zeb_PutXdataReal(buf.b, 1.5, 1040, kXdataAppend);
  const Bytes written = buf.bytes();
  BinaryStream* out = zeb_OpenStream(name, 0x55);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(zeb_WriteXdataToStream(buf.b, out), static_cast<int>(written.size()));
  // Closed before the file is opened again, so that the written bytes are there to read.
  ASSERT_EQ(zeb_CloseStream(out), 1);

  BinaryStream* in = zeb_OpenStream(name, 0x42);
  ASSERT_NE(in, nullptr);
  XdataBuffer* exact = zeb_NewXdataBuffer(static_cast<int>(written.size()));
  // The reader is told how many bytes to take, so whoever stores the data has to keep that count
  // elsewhere.
  EXPECT_EQ(zeb_ReadXdataFromStream(exact, in, static_cast<int>(written.size())), 1);
  zeb_RewindXdata(exact);
  EXPECT_EQ(Bytes(exact->data, exact->data + exact->used), written);
  EXPECT_EQ(zeb_GetXdataGroup(exact), 1000);
  EXPECT_EQ(zeb_ReadXdataFromStream(exact, in, static_cast<int>(written.size()) + 1), 0);  // beyond capacity
  zeb_FreeXdataBuffer(exact);

  // The earlier read consumed the file, so without going back this would test an empty remainder,
  // not a file that ends part way.
  zeb_SeekStream(in, 0);
  XdataBuffer* big = zeb_NewXdataBuffer(100);
  // 100 bytes fit the buffer but the file has only 26. The partial data is not kept: the buffer
  // ends up empty with its cursor at the end.
  EXPECT_EQ(zeb_ReadXdataFromStream(big, in, 100), 0);  // the file ends first
  EXPECT_EQ(zeb_GetXdataSize(big), 0);
  EXPECT_EQ(zeb_IsXdataEnd(big), 1);
  zeb_FreeXdataBuffer(big);
  zeb_CloseStream(in);
}

// Whatever bytes a file hands over, walking and editing them stays inside the buffer.
TEST(XdataInput, ArbitraryBytesAreWalkedAndEditedSafely) {
  // The fixed seed repeats the same sequence on every run, so the traced round number is enough to
  // reproduce a failure.
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    Bytes raw(random() % 80);
    // About a quarter of the bytes are drawn from 0 to 71, the range of group bytes for 1000 to
    // 1071, so that decodable items turn up among the noise and the walk gets past the first byte.
    for (uint8_t& b : raw) b = static_cast<uint8_t>(random() % 4 == 0 ? random() % 72 : random());
    Buffer buf;
    buf.load(raw);
    for (int step = 0; step < 40; ++step) {
      switch (random() % 6) {
        case 0: zeb_NextXdata(buf.b); break;
        case 1: zeb_RemoveXdataItem(buf.b); break;
        case 2: zeb_PutXdataShort(buf.b, 7, 1070, static_cast<int>(random() % 3)); break;
        case 3: zeb_PutXdataString(buf.b, "abc", 1000, static_cast<int>(random() % 3), nullptr); break;
        case 4: zeb_RewindXdata(buf.b); break;
        default: {
          double p[3];
          buf.text();
          zeb_GetXdataPoint(buf.b, p);
          zeb_GetXdataRawDataLength(buf.b);
        }
      }
      // The invariant after each step, whatever its result: the cursor lies between 0 and the used
      // count, which exceeds neither the capacity nor the limit.
      ASSERT_GE(buf.b->cursor, 0);
      ASSERT_LE(buf.b->cursor, buf.b->used);
      ASSERT_LE(buf.b->used, buf.b->capacity);
      ASSERT_LE(buf.b->used, kXdataLimit);
    }
  }
}

}  // namespace
