/*
 * Describes one form with its icon, logo and event procedures, and runs it through the forms
 * library. WinMain loads the form, whose Load procedure puts the configured firm and web texts
 * into two labels before the window is shown. It then waits for the OK button, or writes an image
 * and closes at once. Pictures and tables are built once as static objects, since the form keeps
 * pointers and references to them.
 */
#include "pitchlet.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace pitchlet {
namespace {

using forms::Font;
using forms::Kind;

const Font kHeadline{"MS Sans Serif", 22.5, FW_NORMAL, true, false, false, ANSI_CHARSET};
const Font kBody{"MS Sans Serif", 9.75, FW_NORMAL, false, false, false, ANSI_CHARSET};
const Font kFormDefault{"MS Sans Serif", 8.25, FW_NORMAL, false, false, false, ANSI_CHARSET};

constexpr char kProductLine[] = "Solvane by ";
constexpr char kInvitation[] =
    "To learn more, either do a Custom install from the Teskar CD and choose the Solvane demo or visit ";
constexpr char kInvitationEnd[] = " on the Web.";

// The 32 x 32 form icon in the 16 standard colours: concentric squares, one colour each.
forms::Icon MakeIcon() {
  // At 4 bits per pixel a colour row takes 16 bytes, a mask row 4. The mask stays zero, so the
  // whole square is opaque.
  forms::Icon icon{32, 32, 4, std::vector<BYTE>(32 * 4, 0), std::vector<BYTE>(32 * 16, 0)};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The larger distance from the centre at 15.5 makes the rings square: column 0 gives 15 and
      // column 15 gives 0, so the colour index falls from 15 in the middle to 0 at the edge.
      int ring = int(std::max(std::abs(x - 15.5), std::abs(y - 15.5)));  // 0 .. 15
      BYTE index = BYTE(15 - ring);
      // Two pixels share a byte, the left one in the high half.
      icon.xorBits[y * 16 + x / 2] |= BYTE(x % 2 ? index : index << 4);
    }
  return icon;
}

// The 88 x 52 logo with 8 bits per pixel and a palette of 250 colours: a diagonal ramp with a disc.
forms::Dib MakeLogo() {
  constexpr int kWidth = 88, kHeight = 52, kColours = 250;
  forms::Dib dib{};
  dib.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 8, BI_RGB, kWidth * kHeight, 0, 0,
                                kColours, 0};
  // RGBQUAD starts with blue: entry 0 is blue 255, green 96, red 0, and entry 249 is blue 6, green
  // 255, red 249.
  for (int i = 0; i < kColours; ++i)
    dib.palette.push_back(RGBQUAD{BYTE(255 - i), BYTE(96 + i * 159 / 249), BYTE(i), 0});
  // A width of 88 is a multiple of 4, so the rows need no padding.
  dib.bits.resize(size_t(kWidth) * kHeight);
  for (int row = 0; row < kHeight; ++row) {
    int y = kHeight - 1 - row;  // rows are stored bottom-up
    for (int x = 0; x < kWidth; ++x) {
      // The weights add up to 1, so the index runs from 0 at the top left to 249 at the bottom
      // right and stays inside the palette. The disc takes the mirrored index, 249 less the ramp.
      int ramp = int(std::lround((x * 0.7 / (kWidth - 1) + y * 0.3 / (kHeight - 1)) * (kColours - 1)));
      bool disc = std::hypot(x - 44.0, y - 26.0) < 18;
      dib.bits[size_t(row) * kWidth + x] = BYTE(disc ? kColours - 1 - ramp : ramp);
    }
  }
  return dib;
}

std::string Setting(const char* key, const char* fallback) {
  char value[256];
  // The fallback is used when the file or the key is absent; longer values are cut to 255
  // characters.
  GetPrivateProfileStringA(kSettingsSection, key, fallback, value, sizeof value, kSettingsFile);
  return value;
}

}  // namespace

const forms::FormDescription& Form1() {
  static const forms::Icon icon = MakeIcon();
  static const forms::Dib logo = MakeLogo();
  // Controls are created by tab index, not in this order: Picture1 with 0 comes first, Command1
  // with 7 last.
  static const forms::FormDescription form{
      "Form1",
      "Solvane",
      1080, 1485, 6510, 3345,
      kFormDefault,
      &icon,
      {
          {1, "Command1", Kind::CommandButton, "OK", 2400, 2760, 1455, 375, 7, {}, nullptr},
          {2, "Picture1", Kind::PictureBox, "", 240, 1080, 600, 600, 0, {}, &logo},
          {3, "Label6", Kind::Label, std::string(kInvitation) + kDefaultWeb + kInvitationEnd, 120, 2160, 6255,
           495, 6, {}, nullptr},
          {4, "Label5", Kind::Label, "Microsoft Access, Excel or Word.", 1800, 1800, 3015, 375, 5, kBody, nullptr},
          {5, "Label4", Kind::Label, "automatically in seconds with Teskar and Solvane!", 1080, 1440, 4935, 255, 4,
           kBody, nullptr},
          {6, "Label3", Kind::Label, "Use Microsoft Office 97 to create new AutoCAD drawings", 1080, 1200, 5055,
           255, 3, kBody, nullptr},
          {7, "Label2", Kind::Label, std::string(kProductLine).append(kDefaultFirm), 1920, 840, 2535, 255, 2, {},
           nullptr},
          {8, "Label1", Kind::Label, "Instant AutoCAD Drawings!", 240, 240, 5775, 615, 1, kHeadline, nullptr},
      }};
  return form;
}

std::span<const forms::Binding> Bindings() {
  static const forms::Binding bindings[] = {{"Command1", "Click", "Command1_Click"},
                                            {"Form1", "Load", "Form1_Event"}};
  return bindings;
}

std::span<const forms::ProcedureEntry> Procedures() {
  static const forms::ProcedureEntry procedures[] = {{"Command1_Click", Command1_Click},
                                                     {"Form1_Event", Form1_Event}};
  return procedures;
}

void Command1_Click(forms::Form& form) { form.Unload(); }

// Both labels must exist under these names.
void Form1_Event(forms::Form& form) {
  SetWindowTextA(form.Control("Label2"), (kProductLine + Setting(kFirmKey, kDefaultFirm)).c_str());
  SetWindowTextA(form.Control("Label6"),
                 (kInvitation + Setting(kWebKey, kDefaultWeb) + kInvitationEnd).c_str());
}

}  // namespace pitchlet

int WinMain(HINSTANCE, HINSTANCE, LPSTR commandTail, int) {
  forms::Form* form = forms::Form::Load(pitchlet::Form1(), pitchlet::Bindings(), pitchlet::Procedures());
  if (!form) return 1;
  // "--png FILE" draws the form into an image instead of waiting for a click.
  std::string_view tail = commandTail ? commandTail : "";
  // The option must end there or be followed by a blank or control character, so "--pngx" is not
  // taken for it. The sixth character is looked at only when there is one.
  if (tail.starts_with("--png") && (tail.size() == 5 || (tail[5] >= 1 && tail[5] <= ' '))) {
    const char* file = w32_CommandLineTail(commandTail);
    // An empty name fails without trying to save. The image needs the window, so it is made before
    // Unload.
    BOOL ok = *file && w32_SaveWindowImage(form->Window(), file);
    if (!ok) std::fprintf(stderr, "pitchlet: cannot write the image \"%s\"\n", file);
    form->Unload();
    // No form is open any more, so this skips the loop and only frees the form.
    forms::Run();
    return ok ? 0 : 2;
  }
  return forms::Run();
}
