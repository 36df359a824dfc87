// The host's script: one command or answer per line, so that a person (or a test) can drive add-ins.
#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <windows.h>

#include "container.h"
#include "host/host.h"

namespace host {
namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string w;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t' || c == ',')) {
      if (!w.empty()) words.push_back(std::move(w));
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

// True only when the whole word is one number: "2.5" passes, while "2.5x" and an empty word fail.
// from_chars ignores the locale, so the decimal sign is a point everywhere, and it takes no
// leading plus sign.
bool ToNumber(const std::string& s, double* d) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), *d);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// The same whole-word rule for integers: "2.5" stops at the point and fails, and so does a number
// too large for an int.
bool ToInt(const std::string& s, int* n) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), *n);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Points as "x y [z]" groups separated by ";".
bool ToPoints(const std::vector<std::string>& w, size_t from, std::vector<Point>* out) {
  std::vector<double> nums;
  // Ends a group. An empty one is accepted, so a closing or doubled ";" does no harm; otherwise it
  // needs two or three numbers, and a missing z becomes 0.
  auto flush = [&] {
    if (nums.empty()) return true;
    if (nums.size() < 2 || nums.size() > 3) return false;
    out->push_back({nums[0], nums[1], nums.size() == 3 ? nums[2] : 0});
    nums.clear();
    return true;
  };
  for (size_t i = from; i < w.size(); ++i) {
    std::string s = w[i];
    // The ";" may end a number or stand alone as a word. In "0 0; 10 5 2" the word "0;" closes
    // (0,0,0), and the rest makes (10,5,2).
    bool end = !s.empty() && s.back() == ';';
    if (end) s.pop_back();
    double d;
    if (!s.empty()) {
      if (!ToNumber(s, &d)) return false;
      nums.push_back(d);
    }
    if (end && !flush()) return false;
  }
  // The last group needs no ";" after it, and a list without a single point is refused.
  return flush() && !out->empty();
}

// Six significant digits hide rounding noise, so 0.1 + 0.2 shows as 0.3, but 1234567 shows as
// 1.23457e+06.
std::string Num(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", d);
  return buf;
}

void Describe(const Host& host, std::string* out) {
  int n = 0;
  for (const EntityView& e : host.Entities(host.ActiveDocument())) {
    std::string line = "  " + std::to_string(++n) + " " + e.kind;
    for (const Point& p : e.points) line += " (" + Num(p.x) + "," + Num(p.y) + "," + Num(p.z) + ")";
    for (double d : e.numbers) line += " " + Num(d);
    if (!e.text.empty()) line += " \"" + e.text + "\"";
    line += " layer " + e.layer + " color " + std::to_string(e.color) + "\n";
    *out += line;
  }
}

// Calls itself for the children one level deeper, so each level is indented by two more blanks.
void DescribeMenu(const std::vector<MenuItem>& items, int depth, std::string* out) {
  for (const MenuItem& m : items) {
    *out += std::string(size_t(2 + 2 * depth), ' ') + m.text + " (add-in " + std::to_string(m.addin) + ", command " +
            std::to_string(m.command) + ")\n";
    DescribeMenu(m.children, depth + 1, out);
  }
}

// The line after its first `n` words (quotes kept), for steps that carry their own texts.
std::string After(const std::string& line, size_t n) {
  // Only blanks and tabs end a word here, not commas as in Words. A quoted word with blanks counts
  // as one: skipping two words of window "My Form" press OK leaves press OK.
  size_t i = 0;
  for (size_t word = 0; word < n; ++word) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) quoted ^= line[i++] == '"';
  }
  // Trims both ends; when nothing follows the skipped words the result is empty.
  size_t b = line.find_first_not_of(" \t", i), e = line.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : line.substr(b, e - b + 1);
}

std::string JournalText() {
  // The first call only asks for the length. The buffer has one more character for the terminator,
  // and the second call's count cuts the text to what was written.
  std::string text(size_t(w32_Journal(nullptr, 0)) + 1, '\0');
  text.resize(size_t(w32_Journal(text.data(), int(text.size()))));
  return text;
}

// Matches without regard to case. 0 stands for an unknown name and is no button's id, so the
// caller can use the result as a condition.
int ButtonOf(const std::string& name) {
  static const std::pair<const char*, int> kButtons[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"abort", IDABORT},
                                                         {"retry", IDRETRY}, {"ignore", IDIGNORE}, {"yes", IDYES},
                                                         {"no", IDNO},       {"help", IDHELP}};
  for (auto& [n, id] : kButtons)
    if (strcasecmp(n, name.c_str()) == 0) return id;
  return 0;
}

}  // namespace

// Runs the lines in order and goes on after one that fails; the result is true only if every line
// succeeded. Messages collect in one log, in the order of the lines.
bool RunScript(Host& host, const std::string& script, std::string* out) {
  std::istringstream in(script);
  std::string line, log;
  int number = 0;
  bool allOk = true;
  std::map<std::string, int> loaded;  // path -> InstanceID
  Container container;                // the script's form: at most one control at a time
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so that the number in a failure message is the
    // line's place in the script.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a script with CR LF line ends
    // The cut comes before the line is split into words, so a # ends the line even inside quotes.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    // Refers into w, which must stay unchanged until the line's failure message is built.
    const std::string& cmd = w[0];
    std::string error;
    bool ok = true;
    std::vector<Point> pts;
    int a = 0, b = 0;
    double d = 0;
    // Each condition also checks the word count and parses the arguments into a, b, d or pts, so a
    // branch can rely on them.
    if (cmd == "new" && w.size() >= 2) {
      // With a single argument the same word serves as both parameters.
      host.NewDocument(w.size() > 2 ? w[2] : w[1], w[1]);
    } else if (cmd == "activate" && w.size() == 2 && ToInt(w[1], &a)) {
      ok = host.Activate(a);
    } else if (cmd == "close" && w.size() == 2 && ToInt(w[1], &a)) {
      ok = host.CloseDocument(a);
    } else if (cmd == "load" && w.size() == 2) {
      int id = host.LoadAddIn(w[1], &error);
      ok = id != 0;
      if (ok) {
        loaded[w[1]] = id;
        log += "loaded " + w[1] + " as add-in " + std::to_string(id) + "\n";
      }
    } else if (cmd == "unload" && w.size() == 2 && ToInt(w[1], &a)) {
      ok = host.UnloadAddIn(a);
    } else if (cmd == "command" && w.size() == 3 && ToInt(w[1], &a) && ToInt(w[2], &b)) {
      ok = host.RunCommand(a, b);
    } else if (cmd == "menu" && w.size() >= 2) {
      std::string text = line.substr(line.find(w[1].front()));
      text.erase(text.find_last_not_of(" \t\"") + 1);
      if (!text.empty() && text.front() == '"') text.erase(0, 1);
      ok = host.RunMenu(text);
    } else if (cmd == "key" && w.size() == 2) {
      ok = host.RunKeyboard(w[1]);
    } else if (cmd == "point" && ToPoints(w, 1, &pts) && pts.size() == 1) {
      ok = host.AnswerPoint(pts[0]);
    } else if (cmd == "drag" && ToPoints(w, 1, &pts)) {
      // The first refused point stops the rest, and the drag is then not finished with a done.
      for (const Point& p : pts) ok = ok && host.AnswerPoint(p);
      ok = ok && host.AnswerDone();
    } else if (cmd == "line" && ToPoints(w, 1, &pts) && pts.size() == 2) {
      ok = host.DrawLine(pts[0], pts[1]);
    } else if (cmd == "done" && w.size() == 1) {
      ok = host.AnswerDone();
    } else if (cmd == "cancel" && w.size() == 1) {
      ok = host.AnswerCancel();
    } else if (cmd == "properties" && w.size() == 1) {
      ok = host.AnswerProperties();
    } else if (cmd == "undo" && w.size() == 1) {
      ok = host.AnswerUndo();
    } else if (cmd == "select" && w.size() >= 2) {
      std::vector<int> items;
      // The comma expression stores the number and yields true. A word that is no integer ends the
      // loop, and no selection is sent.
      for (size_t i = 1; i < w.size() && ok; ++i) ok = ToInt(w[i], &a) && (items.push_back(a), true);
      ok = ok && host.AnswerSelect(items);
    } else if (cmd == "units" && w.size() == 3 && ToInt(w[1], &a) && (w[2] == "degrees" || w[2] == "radians")) {
      host.SetUnits(host.ActiveDocument(), a, w[2] == "radians");
    } else if (cmd == "list" && w.size() == 1) {
      log += "drawing " + std::to_string(host.ActiveDocument()) + ":\n";
      Describe(host, &log);
    } else if (cmd == "menus" && w.size() == 1) {
      DescribeMenu(host.Menu(), 0, &log);
      for (auto& [keys, c] : host.KeyboardCommands())
        log += "  key " + keys + " (add-in " + std::to_string(c.first) + ", command " + std::to_string(c.second) + ")\n";
    } else if (cmd == "journal" && w.size() == 1) {
      int doc = host.ActiveDocument();
      log += "undo journal of drawing " + std::to_string(doc) + ":\n";
      for (const std::string& step : host.UndoJournal(doc)) log += "  " + step + "\n";
      if (int open = host.OpenUndoGroups(doc)) log += "  (" + std::to_string(open) + " group(s) still open)\n";
    } else if (cmd == "status" && w.size() == 1) {
      log += "status: " + host.StatusText() + "\n";
    } else if (cmd == "expect-entities" && w.size() == 2 && ToInt(w[1], &a)) {
      int have = int(host.Entities(host.ActiveDocument()).size());
      ok = have == a;
      if (!ok) error = "the drawing has " + std::to_string(have) + " entities";
    } else if (cmd == "answer-dialog" && w.size() >= 3 && (w[1] == "any" || ToInt(w[1], &a))) {
      // "any" is passed as 0. The steps come from the raw line because Words would have dropped
      // their quotes and commas.
      ok = w32_AnswerDialog(w[1] == "any" ? 0 : a, After(line, 2).c_str());
      if (!ok) error = "the steps do not parse";
    } else if (cmd == "answer-message" && w.size() == 2 && ButtonOf(w[1])) {
      ok = w32_AnswerMessageBox(ButtonOf(w[1]));
    } else if (cmd == "answer-file" && w.size() == 2) {
      // "cancel" is passed as a null path, so a file of exactly that name cannot be given as the
      // answer.
      ok = w32_AnswerFileDialog(w[1] == "cancel" ? nullptr : w[1].c_str());
    } else if (cmd == "window" && w.size() >= 3) {
      HWND window = FindWindowA(nullptr, w[1].c_str());
      char why[512] = "";
      // Without a window the && skips the action, and the message below says that none is open
      // instead of using the empty buffer.
      ok = window && w32_Act(window, After(line, 2).c_str(), why, sizeof why);
      error = window ? why : "no window \"" + w[1] + "\" is open";
    } else if (cmd == "ui-journal" && w.size() == 1) {
      log += JournalText();
      // Cleared once shown, so the next listing starts from here; expect-ui-journal leaves the
      // journal as it is.
      w32_ClearJournal();
    } else if (cmd == "expect-ui-journal" && w.size() >= 2) {
      std::string want = After(line, 1);
      // Takes off one outer pair of quotes and keeps inner ones. The length check stops a lone
      // quote from counting as both ends.
      if (want.size() >= 2 && want.front() == '"' && want.back() == '"') want = want.substr(1, want.size() - 2);
      ok = JournalText().find(want) != std::string::npos;
      if (!ok) error = "the journal does not show it";
    } else if (cmd == "expect-answers-used" && w.size() == 1) {
      ok = w32_PendingAnswers() == 0;
      if (!ok) error = std::to_string(w32_PendingAnswers()) + " answers were not asked for";
      // Cleared whether or not the check passed, so leftovers do not reach later lines; the count
      // has to be read before this.
      w32_ClearAnswers();
    } else if (cmd == "windows-version" && w.size() == 2 && ToNumber(w[1], &d)) {
      // Two decimals make the minor number. Rounding matters: (3.51 - 3) * 100 lies just below 51
      // and would be cut to 50.
      int major = int(d), minor = int(std::lround((d - major) * 100)) % 100;
      // A single decimal arrives as tens: 6.1 gives 10, which becomes 1, while the 51 of 3.51
      // stays.
      if (minor >= 10 && minor % 10 == 0) minor /= 10;
      // Major in the low byte, minor in the next: 6.1 gives 0x0106 and 3.51 gives 0x3303.
      w32_SetVersion(DWORD(major | minor << 8));
    } else if (cmd == "register" && w.size() == 2) {
      ok = Container::Register(w[1], &error);
    } else if (cmd == "container" && w.size() == 2) {
      ok = container.Create(w[1], &error);
      if (ok) log += "container holds " + w[1] + "\n";
    } else if (cmd == "container-call" && w.size() >= 2) {
      std::string shown;
      ok = container.Call(w[1], std::vector<std::string>(w.begin() + 2, w.end()), &shown, &error);
      // Taken before the result is added, so what the call logged stands above its result.
      log += container.TakeLog();
      if (ok) log += shown + "\n";
    } else if (cmd == "container-verb" && w.size() == 2 && w[1] == "properties") {
      ok = container.Verb(OLEIVERB_PROPERTIES, &error);
    } else if (cmd == "container-draw" && (w.size() == 2 || (w.size() == 4 && ToInt(w[2], &a) && ToInt(w[3], &b)))) {
      // The size is 64 by 64 unless both numbers are given.
      ok = container.Draw(w[1], w.size() == 4 ? a : 64, w.size() == 4 ? b : 64, &error);
    } else if (cmd == "container-close" && w.size() == 1) {
      container.Close();
    } else if (cmd == "open" && w.size() == 2) {
      ok = host.OpenDrawing(w[1], &error) != 0;
    } else if (cmd == "save" && w.size() == 2) {
      ok = host.SaveDrawing(host.ActiveDocument(), w[1], &error);
    } else {
      // Also reached by a known command whose arguments are too few, too many or do not parse.
      ok = false;
      error = "not understood";
    }
    log += container.TakeLog();  // the events that the line brought
    if (!ok) {
      allOk = false;
      log += "line " + std::to_string(number) + ": " + cmd + " failed" + (error.empty() ? "" : ": " + error) + "\n";
    }
  }
  // Appends to what the caller's string already holds; a null out drops the log and keeps the
  // result.
  if (out) *out += log;
  return allOk;
}

}  // namespace host
