// What the drafting tools' tests share: a host with one drawing, a Windows directory of the test's own
// for "keltools.ini", and the add-in's code either as the built library or as the copy linked into the
// test (whose state the test can see).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "entry/entry.h"
#include "host_fixture.h"
#include "temp_folder.h"
#include "toolpack.h"

extern "C" {
int tkLoad(int);
int tkCommand(int, int);
int tkUnload();
int tkPickEvent(int, int, const double*, int);
int tkDrawEvent(int, int, const double*, int, int);
int tkSelectEvent(int, int, int);
}

namespace drafting_test {

struct DraftingFixture : hosttest::HostFixture {
  testsupport::TempFolder folder{"drafting"};
  std::string dir = folder.root();
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    w32_SetWindowsDirectory(dir.c_str());
    w32_ClearAnswers();
    w32_ClearJournal();
    ToolSettings = ToolSettingsRecord{};
    HostFixture::SetUp();
  }
  void TearDown() override {
    tkUnload();  // the linked copy lets go of the host before the host goes
    ToolSettings = ToolSettingsRecord{};
    w32_ClearAnswers();
    w32_ClearJournal();
    w32_SetWindowsDirectory(nullptr);
  }
  // The add-in's code linked into the test, loaded into the host as the library would be.
  int AttachLinked() {
    host::EntryPoints e;
    e.load = tkLoad;
    e.command = tkCommand;
    e.pick = tkPickEvent;
    e.draw = tkDrawEvent;
    e.select = tkSelectEvent;
    e.unload = tkUnload;
    std::string error;
    int id = host.AttachAddIn(e, &error);
    EXPECT_NE(id, 0) << error;
    return id;
  }
  void WriteIni(const std::string& text) { std::ofstream(dir + "/keltools.ini") << text; }
  // The file's text, its CR LF line ends as LF.
  std::string Ini() {
    std::ifstream in(dir + "/keltools.ini");
    std::string text(std::istreambuf_iterator<char>(in), {});
    std::erase(text, '\r');
    return text;
  }
  bool IniExists() { return std::filesystem::exists(dir + "/keltools.ini"); }
  static std::string Journal() {
    std::string text(w32_Journal(nullptr, 0) + 1, '\0');
    text.resize(size_t(w32_Journal(text.data(), int(text.size()))));
    return text;
  }
  std::vector<std::string> Members() {
    std::vector<std::string> out;
    for (auto& c : host.Calls()) out.push_back(c.interface + "::" + c.member);
    return out;
  }
};

}  // namespace drafting_test
