// The person at the screen, scripted: queued answers to dialogs, message boxes and file dialogs, the
// steps a script takes on a window, the journal of everything shown, and the help calls.
#include "user_internal.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>

namespace w32u {
namespace {

enum class AnswerKind { Dialog, MessageBox, File };

// The kind decides which fields count: templateId and steps for Dialog, button for MessageBox,
// cancel and path for File.
struct Answer {
  AnswerKind kind = AnswerKind::Dialog;
  // 0 lets the answer serve a dialog of any template.
  int templateId = 0;
  std::string steps;
  int button = 0;
  bool cancel = false;
  std::string path;
};

// The queue is built on first use. Its users hold Lock() while they touch it, because the
// reference itself gives no protection.
std::deque<Answer>& Answers() {
  static std::deque<Answer> answers;
  return answers;
}

std::string& JournalText() {
  static std::string text;
  return text;
}

// Cleared when a file dialog call starts and set on its failures, so a cancelled dialog leaves 0
// and the caller can tell the two apart.
DWORD gFileDialogError = 0;

using Step = std::vector<std::string>;

// Steps separated by ';', words by blanks, texts in double quotes with \" \\ \n \t escapes.
bool ParseSteps(const std::string& text, std::vector<Step>* steps, std::string* error) {
  Step step;
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i <= text.size(); ++i) {
    // One ';' is imagined past the end, so the last word and step are stored by the same code as
    // the others.
    char c = i < text.size() ? text[i] : ';';
    if (c == '"') {
      // The quote itself starts a word, so "" yields an empty one: set 5 "" has its three words
      // and empties the field.
      inWord = true;
      for (++i;; ++i) {
        if (i >= text.size()) {
          *error = "a text is not closed";
          return false;
        }
        if (text[i] == '"') break;
        if (text[i] == '\\' && i + 1 < text.size()) {
          char n = text[++i];
          // An escaped quote or backslash takes the last case, which keeps the character as it
          // stands.
          word += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
          word += text[i];
        }
      }
      // The closing quote doesn't end the word; a blank or ';' does. ab"c d"e is the single word
      // abc de.
      continue;
    }
    if (c == ' ' || c == '\t' || c == ';' || c == '\r' || c == '\n') {
      if (inWord) step.push_back(word);
      word.clear();
      inWord = false;
      // Empty steps are dropped, so "ok;;" is one step. A line break parts words, not steps.
      if (c == ';' && !step.empty()) {
        steps->push_back(step);
        step.clear();
      }
      continue;
    }
    word += c;
    inWord = true;
  }
  // The counts include the verb: "set" has 3 words, being the verb, a control id and the text.
  struct Arity {
    const char* verb;
    size_t low, high;
  };
  static constexpr Arity kVerbs[] = {{"set", 3, 3},    {"check", 2, 2},  {"uncheck", 2, 2}, {"click", 2, 2},
                                     {"ok", 1, 1},     {"cancel", 1, 1}, {"enter", 1, 1},   {"escape", 1, 1},
                                     {"close", 1, 1},  {"help", 1, 2},   {"focus", 2, 2},   {"tab", 1, 1},
                                     {"hover", 2, 2},  {"select", 3, 3}, {"drag", 5, 5},    {"expect", 3, 3},
                                     {"image", 2, 2}};
  // Checked before any step runs, so a mistake in the last step stops the whole script. RunStep
  // indexes its words without looking at the count and depends on this.
  for (const Step& s : *steps) {
    const Arity* a = std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Arity& v) { return s[0] == v.verb; });
    if (a == std::end(kVerbs)) {
      *error = "unknown step \"" + s[0] + "\"";
      return false;
    }
    if (s.size() < a->low || s.size() > a->high) {
      *error = "step \"" + s[0] + "\" takes " + std::to_string(a->low - 1) + " word(s)";
      return false;
    }
  }
  return true;
}

// The whole text must be the number: "12" passes, while "12x", "" and " 12" fail.
bool ToInt(const std::string& s, int* v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), *v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

struct Target {
  HWND window = nullptr;
  std::string cls;
  bool usable = false;
};

// Finds the control for an id, with id 0 meaning the dialog itself. A hidden or disabled control
// still succeeds here; t->usable records its state for callers that care.
bool Control(HWND dialog, const std::string& idText, Target* t, std::string* error) {
  int id;
  if (!ToInt(idText, &id)) {
    *error = "\"" + idText + "\" is no control id";
    return false;
  }
  t->window = id == 0 ? dialog : GetDlgItem(dialog, id);
  if (!t->window) {
    *error = "no control " + idText;
    return false;
  }
  // The Window is read under the lock and its class name copied out, so the target stays usable
  // after the lock is released.
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = FindWindow(t->window);
  t->cls = w->cls->name;
  t->usable = IsWindowVisible(t->window) && !(w->style & WS_DISABLED);
  return true;
}

// For steps that need a control a person could operate. help, hover and expect call Control
// instead, so they also work on disabled or hidden controls.
bool UsableControl(HWND dialog, const std::string& idText, Target* t, std::string* error) {
  if (!Control(dialog, idText, t, error)) return false;
  if (!t->usable) {
    *error = "control " + idText + " is disabled or hidden";
    return false;
  }
  return true;
}

// Sends the command straight to the dialog without clicking. A disabled button swallows it
// silently; a missing button doesn't stop it, and the message then carries a null handle.
void Command(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

int CheckOf(HWND button) { return int(SendMessageA(button, BM_GETCHECK, 0, 0)); }

POINT CentreOnScreen(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Carries out one step that ParseSteps has accepted. On failure it returns false with the reason
// in *error; RunSteps puts the step's text in front of it.
bool RunStep(HWND dialog, const Step& s, std::string* error) {
  const std::string& verb = s[0];
  Target t;
  if (verb == "set") {
    if (!UsableControl(dialog, s[1], &t, error)) return false;
    if (strcasecmp(t.cls.c_str(), "EDIT") != 0) {
      *error = "control " + s[1] + " is no edit field";
      return false;
    }
    SetFocus(t.window);
    // Selects the whole text so that the backspace below deletes it, then types the new text one
    // character message at a time, so the control handles it like keyboard input.
    SendMessageA(t.window, EM_SETSEL, 0, -1);
    SendMessageA(t.window, WM_CHAR, '\b', 0);
    // The cast keeps bytes above 0x7F positive: 0xE9 is sent as 233 and not sign-extended into a
    // huge WPARAM.
    for (char c : s[2]) SendMessageA(t.window, WM_CHAR, WPARAM((unsigned char)c), 0);
    return true;
  }
  if (verb == "check" || verb == "uncheck") {
    if (!UsableControl(dialog, s[1], &t, error)) return false;
    int want = verb == "check" ? 1 : 0;
    // Clicks until the wanted state shows, three times at most. A three-state box that goes 0, 1,
    // 2, 0 needs two clicks to get from 1 to 0. The click may also destroy the button, hence
    // IsWindow.
    for (int i = 0; i < 3 && CheckOf(t.window) != want && IsWindow(t.window); ++i) SendMessageA(t.window, BM_CLICK, 0, 0);
    // A button that vanished during the clicks counts as done, since it has no state left to
    // compare.
    if (IsWindow(t.window) && CheckOf(t.window) != want) {
      *error = "control " + s[1] + " does not " + verb;
      return false;
    }
    return true;
  }
  if (verb == "click") {
    if (!UsableControl(dialog, s[1], &t, error)) return false;
    SendMessageA(t.window, BM_CLICK, 0, 0);
    return true;
  }
  if (verb == "ok" || verb == "cancel") {
    int id = verb == "ok" ? IDOK : IDCANCEL;
    HWND button = GetDlgItem(dialog, id);
    // An existing button must be usable or the step fails with a reason. Without such a button the
    // command goes to the dialog directly.
    if (button) {
      if (!UsableControl(dialog, std::to_string(id), &t, error)) return false;
      SendMessageA(button, BM_CLICK, 0, 0);
    } else {
      Command(dialog, id);
    }
    return true;
  }
  if (verb == "enter") {
    HWND focus = GetFocus();
    bool focusedButton = false;
    {
      // Held just for looking at the focus window. It is released before the messages below, whose
      // handlers can run arbitrary dialog code.
      std::lock_guard<std::recursive_mutex> guard(Lock());
      Window* f = FindWindow(focus);
      focusedButton = f && f->parent == dialog && IsPushButton(f);
    }
    if (focusedButton) {
      SendMessageA(focus, BM_CLICK, 0, 0);
      return true;
    }
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    // Without a focused push button, Enter means the dialog's default button. If the dialog
    // reports none, IDOK is sent.
    Command(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
    return true;
  }
  if (verb == "escape") {
    Command(dialog, IDCANCEL);
    return true;
  }
  if (verb == "close") {
    if (!(GetWindowLongA(dialog, GWL_STYLE) & WS_SYSMENU)) {
      *error = "the window has no close button";
      return false;
    }
    SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  if (verb == "help") {
    // Without an id the help request goes to the focus window. If there is no focus, or it lies
    // outside this dialog, the dialog itself is asked.
    HWND target = GetFocus();
    if (s.size() == 2) {
      if (!Control(dialog, s[1], &t, error)) return false;
      target = t.window;
    }
    if (!target || (target != dialog && !IsChild(dialog, target))) target = dialog;
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(target), target, 0, CentreOnScreen(target)};
    SendMessageA(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    return true;
  }
  if (verb == "focus") {
    if (!UsableControl(dialog, s[1], &t, error)) return false;
    SetFocus(t.window);
    return true;
  }
  if (verb == "tab") {
    // Moves forward from the focus. A dialog with no tab stop to go to is left as it is, and the
    // step still succeeds.
    HWND next = GetNextDlgTabItem(dialog, GetFocus(), FALSE);
    if (next) SetFocus(next);
    return true;
  }
  if (verb == "hover") {
    if (!Control(dialog, s[1], &t, error)) return false;
    POINT p = CentreOnScreen(t.window);
    // The cursor is placed before the messages, so a handler that asks for its position sees the
    // new one.
    SetCursorPos(p.x, p.y);
    SendMessageA(t.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(t.window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // A window that has captured the mouse gets the move instead of the control. The point is
    // converted to the client area of whichever window receives it.
    HWND to = GetCapture() ? GetCapture() : t.window;
    ScreenToClient(to, &p);
    SendMessageA(to, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    return true;
  }
  if (verb == "select") {
    if (!UsableControl(dialog, s[1], &t, error)) return false;
    if (strcasecmp(t.cls.c_str(), WC_TREEVIEWA) == 0) return TreeSelectPath(t.window, s[2], error);
    if (strcasecmp(t.cls.c_str(), WC_LISTVIEWA) == 0) return ListSelect(t.window, s[2], error);
    *error = "control " + s[1] + " is no tree or list";
    return false;
  }
  // Words 1 and 3 are the ids of the list and the tree; words 2 and 4 say what to take from the
  // one and where to drop it in the other.
  if (verb == "drag") {
    Target to;
    if (!UsableControl(dialog, s[1], &t, error) || !UsableControl(dialog, s[3], &to, error)) return false;
    if (strcasecmp(t.cls.c_str(), WC_LISTVIEWA) != 0 || strcasecmp(to.cls.c_str(), WC_TREEVIEWA) != 0) {
      *error = "a drag goes from a list to a tree";
      return false;
    }
    return DragListToTree(t.window, s[2], to.window, s[4], error);
  }
  if (verb == "expect") {
    if (!Control(dialog, s[1], &t, error)) return false;
    std::string shown;
    bool checkable = false;
    {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      Window* w = FindWindow(t.window);
      DWORD type = ButtonType(w);
      // Check boxes and radio buttons are compared by state, as in expect 5 1. Push buttons, group
      // boxes and other classes are compared by their text.
      checkable = IsSystemClass(w, "BUTTON") && type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX;
      shown = checkable ? std::to_string(w->check) : w->text;
    }
    if (shown != s[2]) {
      *error = "control " + s[1] + " shows " + Quote(shown) + ", not " + Quote(s[2]);
      return false;
    }
    return true;
  }
  // The word is a file name here, not a control id.
  if (verb == "image") {
    if (!w32_SaveWindowImage(dialog, s[1].c_str())) {
      *error = "cannot save the picture to " + s[1];
      return false;
    }
    return true;
  }
  *error = "unknown step";
  return false;
}

std::string StepText(const Step& s) {
  std::string line = s[0];
  for (size_t i = 1; i < s.size(); ++i) {
    // An empty word needs quotes too, or it would vanish from the line. The words set, 5 and a b
    // come out as set 5 "a b".
    bool plain = !s[i].empty() && s[i].find_first_of(" \t;\"\\\n") == std::string::npos;
    line += " " + (plain ? s[i] : Quote(s[i]));
  }
  return line;
}

// A modal dialog that has ended counts as closed even while its window still exists. A window
// without dialog data is closed when it is gone.
bool Closed(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = FindWindow(window);
  if (!w) return true;
  DialogData* d = DataOf<DialogData>(w);
  return d && d->ended && d->modal;
}

// Takes the first queued answer of a kind (for dialogs: of this template or of any).
bool Take(AnswerKind kind, int templateId, Answer* out) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  auto& q = Answers();
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (it->kind != kind) continue;
    // An answer meant for another template is passed over and stays queued. With answers for 7 and
    // 0 waiting, template 9 takes the second, and 7 can still take the first.
    if (kind == AnswerKind::Dialog && it->templateId != 0 && it->templateId != templateId) continue;
    *out = *it;
    q.erase(it);
    return true;
  }
  return false;
}

const char* ButtonName(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDHELP: return "Help";
    default: return "?";
  }
}

// The first button matters: MessageBoxA falls back on it when the box offers none of Cancel, No
// and OK.
std::vector<int> Buttons(UINT type) {
  std::vector<int> b;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: b = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: b = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: b = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: b = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: b = {IDRETRY, IDCANCEL}; break;
    default: b = {IDOK}; break;
  }
  if (type & MB_HELP) b.push_back(IDHELP);
  return b;
}

const char* IconName(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return " (stop)";
    case MB_ICONQUESTION: return " (question)";
    case MB_ICONEXCLAMATION: return " (exclamation)";
    case MB_ICONASTERISK: return " (information)";
    default: return "";
  }
}

std::string FilterText(LPCSTR filter) {
  std::string text;
  // The filter is a run of strings ended by an empty one: "Text", "*.txt", "" becomes Text|*.txt.
  // A null filter gives an empty text.
  for (const char* p = filter; p && *p; p += std::strlen(p) + 1) text += std::string(text.empty() ? "" : "|") + p;
  return text;
}

BOOL FileDialog(LPOPENFILENAMEA ofn, bool save) {
  gFileDialogError = 0;
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
    gFileDialogError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    gFileDialogError = CDERR_INITIALIZATION;
    return FALSE;
  }
  std::string title = ofn->lpstrTitle ? ofn->lpstrTitle : save ? "Save As" : "Open";
  std::string head = std::string(save ? "save" : "open") + " file dialog " + Quote(title) + " filter " +
                     Quote(FilterText(ofn->lpstrFilter)) + " name " + Quote(ofn->lpstrFile);
  // Each round uses up one file answer. A refused overwrite or a missing file asks again, as a
  // dialog that stays open would, and an empty queue cancels, so the loop ends.
  for (;;) {
    Answer a;
    if (!Take(AnswerKind::File, 0, &a)) {
      Journal(head + ": no answer left: cancelled");
      return FALSE;
    }
    if (a.cancel) {
      Journal(head + ": cancelled");
      return FALSE;
    }
    std::string path = a.path;
    size_t name = path.find_last_of("\\/:") + 1;  // npos + 1 == 0
    std::string ext = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    // The dot is looked for in the file name alone, so with extension txt the path a.b\c becomes
    // a.b\c.txt. Appending at the end leaves the offset in name valid.
    if (path.find('.', name) == std::string::npos && !ext.empty()) path += "." + ext;
    bool exists = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && exists) {
      Journal(head + ": " + path);
      // The question takes its own answer from the message box queue. With none queued it falls
      // back to No, and the next file answer is tried.
      if (MessageBoxA(ofn->hwndOwner, (path + " already exists.\nDo you want to replace it?").c_str(), title.c_str(),
                      MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        continue;
    } else if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
      Journal(head + ": " + path);
      MessageBoxA(ofn->hwndOwner,
                  (path + "\nFile not found.\nPlease verify the correct file name was given.").c_str(), title.c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
      continue;
    } else {
      Journal(head + ": " + path);
    }
    // The terminator needs room too: a buffer of 10 holds a path of 9. This is tested before the
    // copy, so the caller's name is left as it was.
    if (path.size() + 1 > ofn->nMaxFile) {
      gFileDialogError = FNERR_BUFFERTOOSMALL;
      Journal("  the path does not fit the caller's buffer of " + std::to_string(ofn->nMaxFile));
      return FALSE;
    }
    CopyText(path, ofn->lpstrFile, int(ofn->nMaxFile));
    size_t dot = path.find('.', name);
    size_t lastDot = path.find_last_of('.');
    ofn->nFileOffset = WORD(name);
    // The extension starts after the last dot: C:\a\b.tar.gz gives name offset 5 and extension
    // offset 11. Without a dot in the name it points at the terminator.
    ofn->nFileExtension = WORD(dot == std::string::npos ? path.size() : lastDot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle)
      CopyText(path.substr(name), ofn->lpstrFileTitle, int(ofn->nMaxFileTitle));
    return TRUE;
  }
}

}  // namespace

// The lock is recursive, so a caller that already holds it can write a line too.
void Journal(const std::string& line) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  JournalText() += line + "\n";
}

// Escapes line breaks as well as quotes, so a text of several lines stays on one journal line.
std::string Quote(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    switch (c) {
      case '"': q += "\\\""; break;
      case '\\': q += "\\\\"; break;
      case '\n': q += "\\n"; break;
      case '\r': q += "\\r"; break;
      case '\t': q += "\\t"; break;
      default: q += c;
    }
  }
  return q + "\"";
}

// Returns false and leaves *steps alone when no queued answer fits this template.
bool NextDialogAnswer(int templateId, std::string* steps) {
  Answer a;
  if (!Take(AnswerKind::Dialog, templateId, &a)) return false;
  *steps = a.steps;
  return true;
}

bool RunSteps(HWND window, const std::string& text, std::string* error) {
  std::vector<Step> steps;
  // The whole script is parsed first, so a faulty one changes nothing in the window.
  if (!ParseSteps(text, &steps, error)) return false;
  for (size_t i = 0; i < steps.size(); ++i) {
    // Asked before each step, because the one before may have closed the window. Steps left over
    // are journaled and don't count as a failure.
    if (Closed(window)) {
      Journal("  the window has closed: " + std::to_string(steps.size() - i) + " step(s) not taken");
      return true;
    }
    // Written before the step runs, so whatever the step brings up is journaled beneath it.
    Journal("  " + StepText(steps[i]));
    std::string why;
    bool ok = RunStep(window, steps[i], &why);
    // Posted messages are handled before the result is judged, even after a failed step, so the
    // next step meets the window in its settled state.
    PumpPosted();
    if (!ok) {
      *error = StepText(steps[i]) + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace w32u

using namespace w32u;

extern "C" {

BOOL w32_AnswerDialog(int templateId, LPCSTR actions) {
  std::vector<Step> steps;
  std::string error;
  // Parsed here just to reject a bad script while its author is calling. The text is what gets
  // queued, and RunSteps parses it again. An empty text is accepted and takes no steps.
  if (!actions || !ParseSteps(actions, &steps, &error)) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Answer a;
  a.kind = AnswerKind::Dialog;
  a.templateId = templateId;
  a.steps = actions;
  Answers().push_back(a);
  return TRUE;
}

BOOL w32_AnswerMessageBox(int button) {
  // Tests the range of button ids only. Whether the box offers the button isn't known until
  // MessageBoxA takes the answer.
  if (button < IDOK || button > IDHELP) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Answer a;
  a.kind = AnswerKind::MessageBox;
  a.button = button;
  Answers().push_back(a);
  return TRUE;
}

BOOL w32_AnswerFileDialog(LPCSTR path) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Answer a;
  a.kind = AnswerKind::File;
  // A null path queues a cancel.
  a.cancel = path == nullptr;
  a.path = path ? path : "";
  Answers().push_back(a);
  return TRUE;
}

int w32_PendingAnswers(void) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return int(Answers().size());
}

void w32_ClearAnswers(void) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Answers().clear();
}

// Runs the steps at once on an open window, without the queue. An empty reason means success, so
// null actions on an existing window succeed and do nothing.
BOOL w32_Act(HWND window, LPCSTR actions, LPSTR error, int errorSize) {
  std::string why;
  if (!IsWindow(window)) {
    why = "no such window";
  } else if (actions) {
    // The title is copied under the lock, which is released again before the steps run.
    Journal("window " + Quote([&] {
              std::lock_guard<std::recursive_mutex> guard(Lock());
              return FindWindow(window)->text;
            }()));
    if (RunSteps(window, actions, &why)) why.clear();
    else Journal("  " + why);
  }
  CopyText(why, error, errorSize);
  return why.empty();
}

int w32_Journal(LPSTR buffer, int size) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  CopyText(JournalText(), buffer, size);
  // The full length, whatever the buffer's size, so a caller can tell that the text was cut and
  // ask again with more room.
  return int(JournalText().size());
}

void w32_ClearJournal(void) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  JournalText().clear();
}

void w32_JournalLine(LPCSTR line) { Journal(line ? line : ""); }

// Doesn't wait for anyone: it takes the next queued message box answer, or picks a button itself,
// and journals the outcome in one line.
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  std::vector<int> offered = Buttons(type);
  std::string names;
  for (int b : offered) names += std::string(names.empty() ? "" : " ") + ButtonName(b);
  std::string line = "message box " + Quote(caption ? caption : "Error") + IconName(type) + ": " +
                     Quote(text ? text : "") + " [" + names + "] -> ";
  Answer a;
  int result = 0;
  std::string note;
  if (Take(AnswerKind::MessageBox, 0, &a)) {
    // An answer the box doesn't offer is used up all the same; the note in the journal tells why
    // another button was chosen.
    if (std::find(offered.begin(), offered.end(), a.button) != offered.end()) result = a.button;
    else note = " (the answer " + std::string(ButtonName(a.button)) + " is not offered)";
  } else {
    note = " (no answer)";
  }
  if (!result) {
    // Prefers the most cautious button: a Yes/No box gives No, and a plain one gives OK.
    // Abort/Retry/Ignore has none of the three and gives its first, Abort.
    for (int b : {IDCANCEL, IDNO, IDOK})
      if (!result && std::find(offered.begin(), offered.end(), b) != offered.end()) result = b;
    if (!result) result = offered.front();
  }
  Journal(line + ButtonName(result) + note);
  return result;
}

BOOL WINAPI MessageBeep(UINT) { return TRUE; }

BOOL WINAPI WinHelpA(HWND, LPCSTR helpFile, UINT command, ULONG_PTR data) {
  static const std::pair<UINT, const char*> kNames[] = {
      {HELP_CONTEXT, "HELP_CONTEXT"},   {HELP_QUIT, "HELP_QUIT"},         {HELP_CONTENTS, "HELP_CONTENTS"},
      {HELP_HELPONHELP, "HELP_HELPONHELP"}, {HELP_CONTEXTPOPUP, "HELP_CONTEXTPOPUP"}, {HELP_FINDER, "HELP_FINDER"},
      {HELP_WM_HELP, "HELP_WM_HELP"},   {HELP_SETINDEX, "HELP_SETINDEX"}};
  // A command missing from the table is journaled by its number.
  std::string name = std::to_string(command);
  for (auto& [c, n] : kNames)
    if (c == command) name = n;
  Journal("help " + Quote(helpFile ? helpFile : "") + " " + name + " " + std::to_string(data));
  // Succeeds when a help file is named; HELP_QUIT needs none.
  return (helpFile && *helpFile) || command == HELP_QUIT;
}

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) { return FileDialog(ofn, false); }
BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) { return FileDialog(ofn, true); }
DWORD WINAPI CommDlgExtendedError(void) { return gFileDialogError; }

}  // extern "C"
