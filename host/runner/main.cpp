// Runs host scripts: loads add-ins, runs their commands and answers their requests, and shows what
// they drew.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "host/host.h"

// The font matcher under the window pictures keeps its caches for the life of the process; the leak
// checker of the sanitizer build is told so, as the test programs that draw windows tell it.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  // The part after "leak:" is matched against the module, function and file names in a leak's
  // stack; the newline ends the entry.
  return "leak:libfontconfig.so\n";
}

namespace {

// The literals join into one string that is printed with fputs, so a percent sign added here would
// need no escaping. The host header refers to this text for the script language, so it has to keep
// step with what RunScript accepts.
const char kUsage[] =
    "usage: hostrun SCRIPT...   (\"-\" reads the script from standard input)\n"
    "script lines (\"#\" starts a comment):\n"
    "  new TITLE [PATH]          open an empty drawing and make it active\n"
    "  open FILE.dxf|FILE.dwg    read a drawing as a new document and make it active\n"
    "  save FILE.dxf             write the active drawing as DXF\n"
    "  activate N | close N      make drawing N active | close it\n"
    "  load LIBRARY              load an add-in and call its tkLoad\n"
    "  unload ID                 unload an add-in\n"
    "  command ID N | menu TEXT | key KEYS   run a command\n"
    "  point X Y [Z]             answer a pick, or give a drag a pick\n"
    "  drag X Y [Z]; X Y [Z] ... give a drag its picks, then finish it\n"
    "  done | cancel | properties | undo     answer the pending request\n"
    "  line X Y [Z]; X Y [Z]     draw a line\n"
    "  select N...               select entities N... (1-based) and finish the selection\n"
    "  units DECIMALS degrees|radians\n"
    "  list | menus | status     show the drawing, the menus, the status text\n"
    "  journal                   show the drawing's undo steps and their groups\n"
    "  expect-entities N         fail unless the drawing has N entities\n"
    "  answer-dialog ID|any STEPS   answer the next modal dialog of template ID with steps separated by\n"
    "                            \";\": set ID TEXT, check ID, uncheck ID, click ID, ok, cancel, enter, escape,\n"
    "                            close, help [ID], focus ID, tab, hover ID, select ID TEXT,\n"
    "                            drag LIST ITEM TREE ITEM, expect ID TEXT, image FILE.png\n"
    "  answer-message OK|Cancel|Yes|No|Abort|Retry|Ignore   answer the next message box\n"
    "  answer-file PATH|cancel   answer the next file dialog\n"
    "  window CAPTION STEPS      take the steps on an open (modeless) window now\n"
    "  ui-journal                show the dialogs, boxes and help calls shown so far, and forget them\n"
    "  expect-ui-journal TEXT    fail unless that journal shows TEXT\n"
    "  expect-answers-used       fail when queued answers were not asked for\n"
    "  windows-version N.M       the Windows version the add-ins see\n"
    "  register SERVER.so        register an in-process server (its DllRegisterServer)\n"
    "  container PROGID          place the control on the test container and listen to its events,\n"
    "                            shown as \"event NAME ARGS\" lines as they come\n"
    "  container-call MEMBER ARG...   call the control's member by name (numbers go as longs, input and\n"
    "                            selector as the active drawing's objects, anything else as text)\n"
    "  container-verb properties show the control's property pages\n"
    "  container-draw FILE.png [W H]   save the control's design view (64 x 64 pixels by default)\n"
    "  container-close           let go of the control\n";

}  // namespace

// Exit status 0 means that each script succeeded, 1 that a script line failed, and 2 that no
// script was named or one could not be read.
int main(int argc, char** argv) {
  // Only the first argument is checked for --help. Asked for, the text goes to stdout with status
  // 0; with no arguments it goes to stderr with status 2.
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  bool ok = true;
  // One host serves all the scripts, so drawings and add-ins left by one are there for the next.
  // Its destructor unloads them on either return below.
  host::Host host;
  for (int i = 1; i < argc; ++i) {
    std::stringstream text;
    std::string name = argv[i];
    if (name == "-") {
      // This reads standard input to its end, so a second "-" gets an empty script.
      text << std::cin.rdbuf();
    } else {
      // Files are opened one at a time, so the scripts before an unreadable one have already run
      // and printed when the run stops.
      std::ifstream file(name);
      if (!file) {
        std::fprintf(stderr, "hostrun: cannot read %s\n", name.c_str());
        return 2;
      }
      text << file.rdbuf();
    }
    std::string out;
    // RunScript stands left of the && so that a script still runs after an earlier one failed.
    // With a failing and then a passing script, both run and ok stays false.
    ok = host::RunScript(host, text.str(), &out) && ok;
    std::fwrite(out.data(), 1, out.size(), stdout);  // all of it, a NUL in it included
  }
  return ok ? 0 : 1;
}
