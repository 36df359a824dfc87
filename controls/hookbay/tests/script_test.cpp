// The host runner holds the control in its test container, as a form program would: it connects, runs a
// keyboard command, answers a pick and a drag through the control's events and shows the property page.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string RunHost(const std::string& script, int* status) {
  // One file per test: the tests of this program may run side by side. What the runner says is on its
  // standard output; the standard error (a sanitizer's report) stays out of it.
  const std::string path =
      ::testing::TempDir() + "hookbay_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".script";
  std::ofstream(path) << script;
  std::string out;
  FILE* p = popen((std::string(HOSTRUN) + " " + path + " 2>/dev/null").c_str(), "r");
  char buf[4096];
  for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  *status = p ? pclose(p) : -1;
  return out;
}

TEST(HostRunnerContainer, ConnectsRunsACommandAnswersAPickAndShowsThePropertyPage) {
  const std::string image = ::testing::TempDir() + "hookbay_script_page.png";
  const std::string design = ::testing::TempDir() + "hookbay_script_design.png";
  std::filesystem::remove(image);
  std::filesystem::remove(design);
  int status = 0;
  std::string out = RunHost(
      "new one.dwg\n"
      "register " HOOKBAY
      "\n"
      "container TeskarEvents.Control.1\n"
      "container-call Connect\n"
      "container-call AddKeyboardCommand 5 hb\n"
      "key HB\n"
      "container-call RequestPick input 7\n"
      "point 1 2 3\n"
      "container-call RequestDraw input 8\n"
      "point 4 5\n"
      "cancel\n"
      "answer-dialog any image " +
          image +
          "; expect 12320 General; ok\n"
          "container-verb properties\n"
          "expect-answers-used\n"
          "expect-ui-journal \"TeskarEvents Control Properties\"\n"
          "container-call Disconnect\n"
          "unload 1\n"
          "container-call InstanceID\n"
          "container-draw " +
          design + " 48 48\ncontainer-close\n",
      &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out,
            "container holds TeskarEvents.Control.1\n"
            "event Load (object)\n"
            "Connect -> TRUE\n"
            "AddKeyboardCommand -> TRUE\n"
            "event Command 5\n"
            "RequestPick -> TRUE\n"
            "event PickPoint (1,2,3) 7\n"
            "RequestDraw -> TRUE\n"
            "event DrawPick (4,5,0) 1 8\n"
            "event DrawCancel 8\n"
            "Disconnect\n"
            "event Unload\n"
            "InstanceID -> 0\n");
  EXPECT_TRUE(std::filesystem::exists(image));
  EXPECT_TRUE(std::filesystem::exists(design));
}

TEST(HostRunnerContainer, AnUnknownProgIdOrMemberFailsItsLine) {
  int status = 0;
  std::string out = RunHost("register " HOOKBAY
                            "\n"
                            "container Nothing.Here.1\n"
                            "container TeskarEvents.Control.1\n"
                            "container-call Launch\n",
                            &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("line 2: container failed: cannot create Nothing.Here.1"), std::string::npos) << out;
  EXPECT_NE(out.find("line 4: container-call failed: the control has no member Launch"), std::string::npos) << out;
}

}  // namespace
