// An automation channel registered through the add-in manager stands in for an add-in library: the
// host calls its methods where it would call the entry points.
#include "host_fixture.h"
#include "dispatch_recorder.h"

using namespace hosttest;

namespace {

// Each row gives a member's dispatch id, call kind, return type, argument types and name. The
// tests identify recorded calls by the first column, so renumbering a row means changing the ids
// they expect.
std::vector<oletest::RecMember> ChannelMembers() {
  const WORD m = DISPATCH_METHOD;
  return {{1, m, VT_BOOL, {}, u"QueryUnload"},
          {2, m, VT_BOOL, {}, u"Unload"},
          {3, m, VT_BOOL, {VT_I4}, u"Command"},
          {4, m, VT_BOOL, {VT_I2, VT_DISPATCH, VT_I4}, u"PickEvent"},
          {5, m, VT_BOOL, {VT_I2, VT_DISPATCH, VT_I2, VT_I4}, u"DrawEvent"},
          {6, m, VT_BOOL, {VT_I2, VT_I4}, u"SelectEvent"},
          {7, m, VT_BOOL, {VT_I4}, u"Load"},
          {8, m, VT_BOOL, {VT_I4}, u"HelpEvent"}};
}

struct ChannelTest : HostFixture {
  // The fixture holds its own reference until TearDown, so the recorded calls stay readable after
  // the host has released the channel.
  oletest::Recorder* channel = new oletest::Recorder(ChannelMembers());
  int id = 0;
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_TRUE(IAddInManager(app.GetAddInManager()).AddChannel(channel));
    ASSERT_EQ(channel->calls.size(), 1u);  // Load with the new id
    EXPECT_EQ(channel->calls[0].id, 7);
    // AddChannel is only checked for success here; the id the host assigned is taken from the
    // argument it passed to Load.
    id = int(channel->calls[0].args[0].number);
    ASSERT_NE(id, 0);
  }
  void TearDown() override { channel->Release(); }
};

TEST_F(ChannelTest, ReceivesLoadCommandsEventsAndUnload) {
  EXPECT_TRUE(IAddInManager(app.GetAddInManager()).AddKeyboardCommand(id, 5, "Chan"));
  // Registered as "Chan" and run as "CHAN": the keyboard lookup ignores case. Command then
  // receives the registered number, 5.
  EXPECT_TRUE(host.RunKeyboard("CHAN"));
  IInput input(Doc().GetInput());
  input.RequestPick(id, I4(77));
  ASSERT_TRUE(host.AnswerPoint({1, 2, 3}));
  input.RequestDraw(id, I4(77));
  ASSERT_TRUE(host.AnswerPoint({4, 5, 6}));
  ASSERT_TRUE(host.AnswerCancel());
  EXPECT_TRUE(host.UnloadAddIn(id));
  EXPECT_EQ(channel->refs(), 1u);  // the host let go of its reference

  // The calls in the order the host must make them. After Load, the first number of a pick or draw
  // event is its type: the drag point gives 2 with pick number 1, the cancel gives 1 with pick
  // number 0. Ids 1 and 2 close the list because unloading calls QueryUnload before Unload.
  struct Expect {
    DISPID id;
    std::vector<VARTYPE> types;
    std::vector<double> numbers;
  } expected[] = {
      {7, {VT_I4}, {1}},
      {3, {VT_I4}, {5}},
      {4, {VT_I2, VT_DISPATCH, VT_I4}, {0, 0, 77}},
      {5, {VT_I2, VT_DISPATCH, VT_I2, VT_I4}, {2, 0, 1, 77}},
      {5, {VT_I2, VT_DISPATCH, VT_I2, VT_I4}, {1, 0, 0, 77}},  // no point: a null object
      {1, {}, {}},
      {2, {}, {}},
  };
  // The sizes are asserted, not just expected, because the loops below index both lists in step.
  ASSERT_EQ(channel->calls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(channel->calls[i].id, expected[i].id);
    ASSERT_EQ(channel->calls[i].args.size(), expected[i].types.size());
    for (size_t k = 0; k < expected[i].types.size(); ++k) {
      EXPECT_EQ(channel->calls[i].args[k].vt, expected[i].types[k]);
      // For objects only the type is compared, so the 0 in their column of numbers is a filler
      // that keeps the positions aligned.
      if (expected[i].types[k] != VT_DISPATCH) {
        EXPECT_EQ(channel->calls[i].args[k].number, expected[i].numbers[k]);
      }
    }
  }
}

TEST_F(ChannelTest, RemovedAddInsLoseTheirCommandsAndPendingRequests) {
  IAddInManager manager(app.GetAddInManager());
  manager.AddCommand(id, 1, "Channel command", "");
  IInput input(Doc().GetInput());
  input.RequestPick(id, I4(5));
  EXPECT_TRUE(manager.RemoveAddIn(id));
  EXPECT_FALSE(manager.RemoveAddIn(id));
  // PickEvent being last also shows that removal, unlike UnloadAddIn, ends without calling
  // QueryUnload or Unload.
  EXPECT_EQ(channel->calls.back().id, 4);  // the pick was cancelled
  EXPECT_EQ(channel->calls.back().args[0].number, 1);
  EXPECT_TRUE(host.Menu().empty());
  EXPECT_FALSE(input.RequestPick(id, I4(5)));
  EXPECT_EQ(host.Pending(), host::Request::None);
  EXPECT_FALSE(manager.AddCommand(id, 2, "Late", ""));
}

}  // namespace
