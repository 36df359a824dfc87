// A small forms run time: makes a window and its controls from a stored form description (positions and
// sizes in twips), calls the program's event procedures bound to them by name, and runs until the last
// form closes.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace forms {

constexpr int kTwipsPerPixel = 15;  // 1440 twips per inch at 96 pixels per inch

struct Font {
  std::string face;
  double points;
  LONG weight;
  bool italic, underline, strikeOut;
  BYTE charSet;
};

// A device-independent bitmap as a form description stores it: header, palette, bottom-up rows.
struct Dib {
  BITMAPINFOHEADER header;
  std::vector<RGBQUAD> palette;
  std::vector<BYTE> bits;
};

// An icon as CreateIcon takes it: AND mask and XOR image, rows padded to 16 bits.
struct Icon {
  int width, height;
  BYTE bitsPixel;
  std::vector<BYTE> andBits, xorBits;
};

enum class Kind { CommandButton, PictureBox, Label };

struct ControlDescription {
  int id;
  std::string name;
  Kind kind;
  std::string caption;
  int left, top, width, height;  // twips, from the form's client area
  int tabIndex;
  std::optional<Font> font;      // none: the form's font
  const Dib* picture = nullptr;  // picture boxes
};

struct FormDescription {
  std::string name;
  std::string caption;
  int left, top, width, height;  // the client area in twips, from the screen's corner
  Font font;                     // the default of its controls
  const Icon* icon = nullptr;
  std::vector<ControlDescription> controls;
};

class Form;
using Procedure = void (*)(Form&);

struct ProcedureEntry {
  const char* name;
  Procedure procedure;
};

// Event "Load" belongs to the form, "Click" to command buttons.
struct Binding {
  std::string object;
  std::string event;
  std::string procedure;
};

class Form {
 public:
  // Creates the form and its controls, calls the form's Load procedure and shows it. Answers null (and
  // leaves no window) when a binding names an object, event or procedure that does not exist.
  static Form* Load(const FormDescription& description, std::span<const Binding> bindings,
                    std::span<const ProcedureEntry> procedures);
  // Closes the form; the run loop ends when no form is left.
  void Unload();

  ~Form();

  HWND Window() const { return window_; }
  HWND Control(const std::string& name) const;
  const FormDescription& Description() const { return description_; }

 private:
  struct Bound {
    std::string object, event;
    Procedure procedure;
  };
  explicit Form(const FormDescription& description) : description_(description) {}
  bool Create();
  void Fire(const std::string& object, const std::string& event);
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  const FormDescription& description_;
  std::vector<Bound> bound_;
  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  std::vector<HGDIOBJ> objects_;  // fonts and bitmaps the controls show
};

// Runs the message loop until the last loaded form has closed, then frees the forms; answers the exit code.
int Run();

// The number of loaded forms.
int OpenForms();

}  // namespace forms
