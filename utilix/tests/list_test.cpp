/*
 * Checks the linked list, its queue and stack forms and the string list. Items are bare pointers
 * compared by address, so the same item can sit in several nodes. Each list also has a marker, a
 * current node that the stepping calls move and the deleting calls may shift or clear. A table
 * runs one operation per fresh list and then checks the answer, the chain, the marker and the
 * count together. Later tests cover iteration, copying, merging, failed allocations and who frees
 * the strings.
 */
#include <functional>
#include <string>

#include "pool_check.h"
#include "utx_list.h"
#include "utx_string.h"

using Lists = PoolCheck;

namespace {

// Items are the letters of a static text, so a list is written as a string ("ABA": A, B, A again).
const char kItems[] = "ABCDEFGHIJ";
// The same letter gives the same address, so "ABA" really holds one item twice. The list wants a
// plain void pointer, and the tests only read through it.
void* item(char c) { return const_cast<char*>(&kItems[c - 'A']); }
char name(void* p) { return p == nullptr ? '-' : *static_cast<char*>(p); }

// Returns void because ASSERT_TRUE leaves the function with a plain return.
void fill(TLIST& l, const std::string& items) {
  for (char c : items) ASSERT_TRUE(l.AddToList(item(c)));
}

// Besides building the text, this checks that head and tail agree: both null, or the tail being
// the last node reached.
std::string contents(const TLIST& l) {
  std::string s;
  for (LIST* p = l.GetHead(); p != nullptr; p = p->GetNext()) s += name(p->GetItem());
  // the tail is the last node and ends the chain
  EXPECT_TRUE(l.GetTail() == nullptr ? l.GetHead() == nullptr : l.GetTail()->GetNext() == nullptr);
  if (!s.empty()) {
    EXPECT_EQ(name(l.GetTail()->GetItem()), s.back());
  }
  return s;
}

// Counts from 0 and gives null past the end, which several list calls accept as "before the head"
// or "no marker".
LIST* node(TLIST& l, int n) {
  LIST* p = l.GetHead();
  while (n-- > 0 && p != nullptr) p = p->GetNext();
  return p;
}

// Gives -1 for a null marker and also for one that points to a node outside the chain.
int markerIndex(const TLIST& l) {
  int i = 0;
  for (LIST* p = l.GetHead(); p != nullptr; p = p->GetNext(), ++i)
    if (p == l.GetMarker()) return i;
  return -1;
}

struct Step {
  const char* what;
  std::string before;
  int markerBefore;  // node index, -1 none
  std::function<intptr_t(TLIST&)> op;
  intptr_t answer;  // an item is given as its letter
  std::string after;
  int markerAfter;
};

intptr_t L(char c) { return c == '-' ? 0 : c; }
// Maps null to 0, unlike name, so that items and plain success flags fit into the same answer
// column.
intptr_t asLetter(void* p) { return p == nullptr ? 0 : name(p); }

}  // namespace

// Calls that take an item or the marker work from the first node holding that item. In "ABCB" with
// the marker on the last B, GetPrevious finds the first B and answers A. For the same reason
// DeleteLast on "ABA" leaves "BA". Positions count from 0, and a position equal to the count is a
// special case: GetNth(3) on "ABC" clears the marker, while GetNth(7) leaves it alone.
TEST_F(Lists, OperationsFollowTheMarkerRules) {
  const Step steps[] = {
      {"AddToList(2) inserts as third", "ABC", -1, [](TLIST& l) { return l.AddToList(item('X' - 'X' + 'D'), 2); }, 1, "ABDC", -1},
      {"AddToList(2) on two appends", "AB", -1, [](TLIST& l) { return l.AddToList(item('C'), 2); }, 1, "ABC", -1},
      {"AddToList(0) goes to the head", "AB", -1, [](TLIST& l) { return l.AddToList(item('C'), 0); }, 1, "CAB", -1},
      {"AddToList after the tail", "AB", -1, [](TLIST& l) { return l.AddToList(item('C'), l.GetTail()); }, 1, "ABC", -1},
      {"null items are refused", "AB", 0, [](TLIST& l) { return l.AddToList(nullptr); }, 0, "AB", 0},
      {"DeleteFromList takes the first holder", "ABA", 2, [](TLIST& l) { return l.DeleteFromList(item('A')); }, 1, "BA", 1},
      {"a deleted marker becomes null", "ABC", 1, [](TLIST& l) { return l.DeleteFromList(item('B')); }, 1, "AC", -1},
      {"DeleteLast with the tail item also at the head", "ABA", -1, [](TLIST& l) { return l.DeleteLast(); }, 1, "BA", -1},
      {"DeleteAfter(tail) deletes the last", "ABC", -1, [](TLIST& l) { return l.DeleteAfter(l.GetTail()); }, 1, "AB", -1},
      {"DeleteAfter moves a marker on the victim back", "ABC", 1, [](TLIST& l) { return l.DeleteAfter(node(l, 0)); }, 1, "AC", 0},
      {"DeleteAfter(null) deletes the head", "ABC", 0, [](TLIST& l) { return l.DeleteAfter(static_cast<LIST*>(nullptr)); }, 1, "BC", -1},
      {"DeleteNth(count) deletes the tail", "ABC", -1, [](TLIST& l) { return l.DeleteNth(3); }, 1, "AB", -1},
      {"DeleteNth(1)", "ABC", -1, [](TLIST& l) { return l.DeleteNth(1); }, 1, "AC", 0},
      {"DeleteNth beyond leaves the marker", "AB", 0, [](TLIST& l) { return l.DeleteNth(5); }, 0, "AB", 0},
      {"DeleteNth(count + 1) clears the marker", "AB", 0, [](TLIST& l) { return l.DeleteNth(3); }, 0, "AB", -1},
      {"DeleteFirst on empty", "", -1, [](TLIST& l) { return l.DeleteFirst(); }, 0, "", -1},
      {"GetNext from none starts at the head", "ABC", -1, [](TLIST& l) { return asLetter(l.GetNext()); }, L('A'), "ABC", 0},
      {"GetNext after the tail gives null", "ABC", 2, [](TLIST& l) { return asLetter(l.GetNext()); }, 0, "ABC", -1},
      {"GetNext(item) starts from the first holder", "ABAC", 3, [](TLIST& l) { return asLetter(l.GetNext(item('A'))); }, L('B'), "ABAC", 1},
      {"GetPrevious goes before the first holder", "ABCB", 3, [](TLIST& l) { return asLetter(l.GetPrevious()); }, L('A'), "ABCB", 0},
      {"GetPrevious at the head", "ABC", 0, [](TLIST& l) { return asLetter(l.GetPrevious()); }, 0, "ABC", 0},
      {"GetPrevious(head item) is null", "ABC", 2, [](TLIST& l) { return asLetter(l.GetPrevious(item('A'))); }, 0, "ABC", 2},
      {"GetPrevious(item)", "ABC", -1, [](TLIST& l) { return asLetter(l.GetPrevious(item('C'))); }, L('B'), "ABC", 1},
      {"GetNth(count) clears the marker", "ABC", 0, [](TLIST& l) { return asLetter(l.GetNth(3)); }, 0, "ABC", -1},
      {"GetNth beyond leaves the marker", "ABC", 0, [](TLIST& l) { return asLetter(l.GetNth(7)); }, 0, "ABC", 0},
      {"GetNth(-1) is the head", "ABC", 2, [](TLIST& l) { return asLetter(l.GetNth(-1)); }, L('A'), "ABC", 0},
      {"GetCurrent on no marker takes the head", "ABC", -1, [](TLIST& l) { return asLetter(l.GetCurrent()); }, L('A'), "ABC", 0},
      {"GetLast", "ABC", -1, [](TLIST& l) { return asLetter(l.GetLast()); }, L('C'), "ABC", 2},
      {"ResetNth(count) clears the marker", "ABC", 0, [](TLIST& l) { return l.ResetNth(3); }, 0, "ABC", -1},
      {"ResetNth off the list leaves it", "ABC", 0, [](TLIST& l) { return l.ResetNth(5); }, 0, "ABC", 0},
      {"Reset(item)", "ABC", -1, [](TLIST& l) { return l.Reset(item('B')); }, 1, "ABC", 1},
      {"Replace answers the old item", "ABC", -1, [](TLIST& l) { return asLetter(l.Replace(node(l, 1), item('D'))); }, L('B'), "ADC", -1},
      {"SnipAfter keeps the head part", "ABCD", -1, [](TLIST& l) {
         // Snipped nodes belong to no list until they are attached again. The local list adopts
         // them here and releases them when it goes out of scope.
         LIST* first = l.SnipAfter(node(l, 1));
         TLIST rest;
         // With null for the last node the list has to walk to the tail itself; the answer D shows
         // that it did.
         rest.Reattach(first, nullptr);
         char c = name(rest.GetTail()->GetItem());
         return static_cast<intptr_t>(c); }, L('D'), "AB", -1},
      {"SnipRange from the head, then back after the tail", "ABCD", -1, [](TLIST& l) {
         // Null as the start means from the head, so A and B come off and "CD" stays. GetTail is
         // asked after that and gives D, which puts the range behind it.
         LIST* first = l.SnipRange(nullptr, node(l, 1));
         return static_cast<intptr_t>(l.ReattachRange(l.GetTail(), first, nullptr)); }, 1, "CDAB", -1},
      {"ReattachRange at the head", "ABCD", -1, [](TLIST& l) {
         // Fetched before the snip, because afterwards the fourth node can no longer be reached
         // from the list.
         LIST* last = node(l, 3);
         LIST* first = l.SnipAfter(node(l, 1));
         // Null as the place to attach means in front of the head; last is then linked to the old
         // head A.
         return static_cast<intptr_t>(l.ReattachRange(nullptr, first, last)); }, 1, "CDAB", -1},
  };
  for (const Step& s : steps) {
    TLIST l;
    fill(l, s.before);
    // Sets the marker by node and not by item, since an item could only select its first holder.
    l.Reset(s.markerBefore < 0 ? nullptr : node(l, s.markerBefore));
    EXPECT_EQ(s.op(l), s.answer) << s.what;
    EXPECT_EQ(contents(l), s.after) << s.what;
    EXPECT_EQ(markerIndex(l), s.markerAfter) << s.what;
    EXPECT_EQ(l.GetCount(), static_cast<int>(s.after.size())) << s.what;
  }
}

TEST_F(Lists, IterationVisitsEachItemOnceThenStartsAgain) {
  TLIST l;
  fill(l, "ABCA");
  std::string seen;
  l.Reset();
  while (void* p = l.GetNext()) seen += name(p);
  EXPECT_EQ(seen, "ABCA");
  // Running off the end left the marker null, so the next call starts at the head again.
  EXPECT_EQ(name(l.GetNext()), 'A');
  EXPECT_EQ(name(l.GetNext(node(l, 1))), 'C');  // the node forms leave the marker alone
  EXPECT_EQ(name(l.GetPrevious(node(l, 2))), 'B');
  EXPECT_EQ(l.GetPrevious(l.GetHead()), nullptr);
  EXPECT_EQ(markerIndex(l), 0);
}

TEST_F(Lists, CopiesHaveTheirOwnNodes) {
  TLIST a;
  fill(a, "ABC");
  a.Reset(node(a, 1));
  {
    TLIST b(a);
    EXPECT_EQ(contents(b), "ABC");
    // The copied marker points to the matching node of the copy, not into the source's chain.
    EXPECT_EQ(markerIndex(b), 1);
    EXPECT_NE(b.GetHead(), a.GetHead());
    b.DeleteFirst();
    TLIST c;
    fill(c, "DE");
    // The assignment has to replace the nodes for D and E that c already had.
    c = b;
    EXPECT_EQ(contents(c), "BC");
    QUEUE q;
    q.Add(item('A'));
    QUEUE q2 = q;
    EXPECT_EQ(name(q2.Remove()), 'A');
    EXPECT_EQ(name(q.Remove()), 'A');
  }
  EXPECT_EQ(contents(a), "ABC");  // untouched by the copies going away
}

TEST_F(Lists, DuplicateAndMerge) {
  TLIST a;
  fill(a, "AB");
  TLIST* dup = a.DuplicateList();
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(contents(*dup), "AB");
  // Merging an empty list or the list itself changes nothing and answers 0.
  TLIST empty;
  EXPECT_EQ(a.Merge(&empty), 0);
  EXPECT_EQ(a.Merge(&a), 0);
  // Merge moves the nodes instead of copying them, so dup ends up empty with no marker. The list
  // object remains and is still deleted by the test.
  EXPECT_EQ(a.Merge(dup), 1);
  EXPECT_EQ(contents(a), "ABAB");
  EXPECT_TRUE(dup->IsEmpty());
  EXPECT_EQ(dup->GetMarker(), nullptr);
  delete dup;
}

TEST_F(Lists, QueueAndStackOrder) {
  QUEUE q;
  STACK s;
  EXPECT_EQ(q.Remove(), nullptr);
  EXPECT_EQ(s.Pop(), nullptr);
  for (char c : std::string("ABC")) {
    q.Add(item(c));
    s.Push(item(c));
  }
  // Looking at the top does not remove it: the Pop loop still starts with C.
  EXPECT_EQ(name(s.GetTop()), 'C');
  std::string fifo, lifo;
  while (void* p = q.Remove()) fifo += name(p);
  while (void* p = s.Pop()) lifo += name(p);
  EXPECT_EQ(fifo, "ABC");
  EXPECT_EQ(lifo, "CBA");
}

TEST_F(Lists, AddingFailsCleanlyWithoutMemory) {
  TLIST l;
  fill(l, "AB");
  // Armed only after the list is filled, so the failing allocation falls into the next AddToList,
  // which must leave the chain as it was.
  MemTestFailAfter(1, 0);
  EXPECT_EQ(l.AddToList(item('C')), 0);
  EXPECT_EQ(contents(l), "AB");
  MemTestFailAfter(1, 1);
  EXPECT_EQ(l.DuplicateList(), nullptr);
}

TEST_F(Lists, StringListOwnsItsStringsOnlyOnDeleteEverything) {
  P_STRINGLIST l;
  P_STRING kept("kept");
  l.AddToList(new P_STRING("one"));
  l.AddToFront(new P_STRING("zero"));
  P_STRINGLIST* dup = l.DuplicateList();
  ASSERT_NE(dup, nullptr);
  EXPECT_TRUE(dup->GetFirst()->Equal("zero"));
  EXPECT_TRUE(dup->GetNext()->Equal("one"));
  delete dup;  // shares the strings: frees only its nodes
  l.AddToList(&kept);
  // This string lives on the stack, and DeleteEverything frees the strings still in the list, so
  // it has to be taken out first. Removing it drops the node and leaves the string alone.
  l.DeleteFromList(&kept);
  l.DeleteEverything();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_TRUE(kept.Equal("kept"));
}
