// The simulated host CAD program: its automation object model ("Teskar.Application"), the add-in loader
// and menus, and the interaction engine that answers picks, drags and selections from a script or a test.
//
// One Host per process at a time: it registers the Application class while it lives. Every call runs on
// the thread that made the Host.
#pragma once

#include <ole2.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#define HOST_API __attribute__((visibility("default")))

namespace host {

struct Point {
  double x = 0, y = 0, z = 0;
};

// What a test or a person sees of one entity of a drawing.
struct EntityView {
  int type = 0;      // the host entity type (0 line, 1 point, 2 circle, 4 text, 5 arc, ...)
  std::string kind;  // "LINE", "CIRCLE", ...
  std::vector<Point> points;  // the entity's points, in a fixed order per kind
  std::vector<double> numbers;  // radius, angles, height ... in a fixed order per kind
  std::string text;  // a text's string or an insert's block name
  int color = 256;
  std::string layer;
};

// One call of a host member, as it arrived.
struct CallRecord {
  std::string interface;
  std::string member;
  std::vector<VARTYPE> types;      // each argument's type as sent
  std::vector<std::string> values;  // each argument as text
};

struct MenuItem {
  int addin = 0;
  int command = 0;
  std::string text;
  std::string status;
  std::vector<MenuItem> children;
};

enum class Request { None, Pick, Draw, Select, SingleSelect };

// The add-in's entry points; the last four may be missing.
struct EntryPoints {
  int (*load)(int) = nullptr;
  int (*command)(int, int) = nullptr;
  int (*pick)(int, int, const double*, int) = nullptr;
  int (*draw)(int, int, const double*, int, int) = nullptr;
  int (*select)(int, int, int) = nullptr;
  int (*unload)() = nullptr;
};

class HostState;

class HOST_API Host {
 public:
  Host();
  // Unloads every add-in, closes every drawing and withdraws the Application class.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // ---- Drawings ----
  // Opens an empty drawing and makes it active; answers its 1-based number.
  int NewDocument(const std::string& path, const std::string& title);
  int DocumentCount() const;
  int ActiveDocument() const;  // 0 when none is open
  bool Activate(int document);
  bool CloseDocument(int document);
  // A DXF drawing as a new active document, and a document written as DXF, through the drawing engine;
  // 0 or false with the reason in error.
  int OpenDrawing(const std::string& path, std::string* error = nullptr);
  bool SaveDrawing(int document, const std::string& path, std::string* error = nullptr);
  std::vector<EntityView> Entities(int document) const;
  // A line drawn by the user in the active drawing (an undoable step); false when none is open.
  bool DrawLine(const Point& from, const Point& to);
  // A linear dimension placed by the user (type 19): its definition and text points and its rotation.
  bool DrawDimension(const Point& definition, const Point& text, double rotation);
  std::vector<int> Selection(int document) const;  // 1-based entity numbers
  // The entities of a block definition of the drawing (none when it has no such block).
  std::vector<EntityView> BlockEntities(int document, const std::string& block) const;
  // The undoable steps, oldest first: "add LINE", "select 2", ... with " [group]" when inside a group.
  std::vector<std::string> UndoJournal(int document) const;
  // How deep the drawing is inside undo groups that were opened and not yet closed.
  int OpenUndoGroups(int document) const;
  // The title and prompt that the active drawing's next or pending selection shows.
  std::string SelectionTitle() const;
  std::string SelectionPrompt() const;
  std::vector<std::string> Layers(int document) const;
  // A linetype the drawing defines, as one read from a file would; false when it has one of exactly
  // this name already.
  bool AddLinetype(int document, const std::string& name);
  std::string StatusText() const;
  // Distances with this many decimals; angles in degrees or radians.
  void SetUnits(int document, int decimals, bool radians);
  void SetSnapAngle(int document, double radians);
  void SetFrameWindow(LONG hwnd);
  int ZoomCount(int document) const;  // how often the drawing was zoomed to its extents

  // ---- Add-ins ----
  // Loads an add-in library (local symbol scope) and calls its tkLoad; answers its InstanceID, or 0 with
  // the reason in error (library not found, entry point missing, tkLoad refused).
  int LoadAddIn(const std::string& path, std::string* error = nullptr);
  // The same for entry points already in this process (tests).
  int AttachAddIn(const EntryPoints& entries, std::string* error = nullptr);
  // Cancels the add-in's pending requests, calls tkUnload when exported, then unloads the library.
  bool UnloadAddIn(int id);
  std::vector<int> AddIns() const;
  bool RunCommand(int id, int command);
  bool RunMenu(const std::string& text);  // the first command whose menu text is this
  bool RunKeyboard(const std::string& keys);
  std::vector<MenuItem> Menu() const;
  std::map<std::string, std::pair<int, int>> KeyboardCommands() const;  // keys -> (add-in, command)

  // ---- Answers to the active drawing's pending request ----
  // Given while an event is being delivered, an answer waits until that event returns. Each answers
  // false when the pending request (or the lack of one) cannot take it.
  Request Pending() const;
  bool AnswerPoint(const Point& p);
  bool AnswerDone();
  bool AnswerCancel();
  bool AnswerProperties();
  bool AnswerUndo();
  // Entities by their 1-based numbers in the active drawing. A multiple selection answers with the set
  // as given; a single selection adds its entity to the current set, as a pick of one entity does.
  bool AnswerSelect(const std::vector<int>& entities);

  // ---- Test hooks ----
  void FailMember(const std::string& interface, const std::string& member, bool fail = true);
  void FailApplicationCreation(bool fail);
  const std::vector<CallRecord>& Calls() const;
  void ClearCalls();
  // Calls are recorded from the start; off, they are not (long imports, benchmarks).
  void RecordCalls(bool on);
  // Live host objects in the process, in total and by interface.
  static int LiveObjects();
  static std::map<std::string, int> Census();

 private:
  std::shared_ptr<HostState> state_;
};

// Runs a script of host commands and answers (one per line, as "hostrun --help" lists them);
// what it does is written to out. Answers whether every line succeeded.
HOST_API bool RunScript(Host& host, const std::string& script, std::string* out);

}  // namespace host
