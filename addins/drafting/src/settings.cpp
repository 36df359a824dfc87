// Reading and writing "keltools.ini".
#include "settings.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "toolpack.h"

namespace {

// Values travel between the settings file and the shared ToolSettings record, with bad input
// replaced or clamped on the way in. The load functions go through small typed readers, which
// fetch text with ReadSetting, convert it with TextToReal and test the range; counts and flags use
// the Windows integer call. The save functions write the same sections and keys back. A load
// overwrites its fields in the record, so a changed value has to be saved before the next load or
// it is lost.
constexpr char kConfiguration[] = "Configuration";
constexpr char kPlaceBlock[] = "Place Block Parameters";
constexpr char kDrawEllipse[] = "Draw Ellipse Parameters";
constexpr char kCopyLine[] = "Copy Line Parameters";
constexpr char kCircularPattern[] = "Circular Pattern Parameters";
constexpr char kCenterLine[] = "Center Line Parameters";

// A value is held whole: the settings files are at most 64 KB, so a buffer of that size always holds it.
constexpr DWORD kLongestValue = 65536;

double Real(const char* section, const char* key, const char* fallback) {
  return TextToReal(ReadSetting(section, key, fallback).c_str());
}

// A length: above 0 and finite, else its default.
double Length(const char* section, const char* key, const char* fallback) {
  double v = Real(section, key, fallback);
  // The parser accepts "inf" and "nan", hence the test for finite values. A stored "-3" with the
  // fallback "10.0" gives 10.0.
  return std::isfinite(v) && v > 0 ? v : TextToReal(fallback);
}

// Zero and negative angles are valid, so unreadable text such as "abc" counts as 0.0 here and does
// not bring the fallback back.
double Angle(const char* section, const char* key, const char* fallback) {
  double v = Real(section, key, fallback);
  return std::isfinite(v) ? v : TextToReal(fallback);
}

int Count(const char* section, const char* key) {
  // A missing key reads as 1. The clamp then turns 0 into 1 and 5000 into 1000, which keeps the
  // loops that use the count bounded.
  int v = int(GetPrivateProfileIntA(section, key, 1, kSettingsFile));
  return v < kMinCount ? kMinCount : v > kMaxCount ? kMaxCount : v;
}

BOOL Flag(const char* section, const char* key, BOOL fallback) {
  // Any number other than 0 switches the flag on, so a stored 2 counts as set.
  return GetPrivateProfileIntA(section, key, fallback, kSettingsFile) != 0;
}

void WriteReal(const char* section, const char* key, double value) {
  WritePrivateProfileStringA(section, key, RealToText(value).c_str(), kSettingsFile);
}

void WriteInt(const char* section, const char* key, int value) {
  WritePrivateProfileStringA(section, key, std::to_string(value).c_str(), kSettingsFile);
}

}  // namespace

double TextToReal(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  // The sign is taken off by hand because from_chars accepts no leading plus.
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  // Without this test "--5" would pass: from_chars would read "-5" and the negation below would
  // make it 5.
  if (*p == '+' || *p == '-') return 0.0;  // one sign only
  const char* end = p;
  while (*end) ++end;
  double value = 0.0;
  // Text after the number is ignored, so "12.5mm" gives 12.5. A number too large for a double,
  // such as "1e999", is reported as an error and also gives 0.0.
  if (std::from_chars(p, end, value, std::chars_format::general).ec != std::errc()) return 0.0;
  return negative ? -value : value;
}

std::string RealToText(double value) {
  // The largest double has 309 digits before the point; with sign, point and six decimals that
  // makes 317 characters, so the conversion cannot run out of room.
  char text[400];
  auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return std::string(text, r.ptr);
}

std::string ReadSetting(const char* section, const char* key, const char* fallback) {
  // The common short value fits at once; a longer one is read again into a buffer that holds it.
  std::vector<char> text(16);
  for (;;) {
    DWORD n = GetPrivateProfileStringA(section, key, fallback, text.data(), DWORD(text.size()), kSettingsFile);
    // A cut-off value comes back as the buffer size less one, so a smaller count proves that the
    // value fitted. A value of exactly 15 characters looks cut off in the first buffer of 16 and
    // is simply read again.
    if (n + 1 < text.size() || text.size() >= kLongestValue) {
      if (n + 1 >= text.size()) return fallback;  // longer than any settings file can hold
      return n == 0 ? std::string(fallback) : std::string(text.data(), n);
    }
    // The buffer grows from 16 through 64, 256, 1024, 4096 and 16384 to 65536, where the loop
    // ends.
    text.resize(text.size() * 4 > kLongestValue ? kLongestValue : text.size() * 4);
  }
}

// The comparison respects case, so "on" or "ON" leaves the switch off.
bool SwitchIsOn(const char* key) { return ReadSetting(kConfiguration, key, "On") == "On"; }

void LoadToolParameters() {
  ToolSettingsRecord& s = ToolSettings;
  s.BlockHeight = Length(kPlaceBlock, "Height", "10.0");
  s.BlockWidth = Length(kPlaceBlock, "Width", "10.0");
  s.BlockAngle = Angle(kPlaceBlock, "Angle", "0.0");
  s.EllipseMajorAxis = Length(kDrawEllipse, "Major Axis Length", "10.0");
  s.EllipseMinorAxis = Length(kDrawEllipse, "Minor Axis Length", "5.0");
  s.EllipseAngle = Angle(kDrawEllipse, "Angle", "0.0");
  s.CopyDistance = Length(kCopyLine, "Distance", "1.0");
  s.CopyCount = Count(kCopyLine, "Copies");
  s.PatternLargeRadius = Length(kCircularPattern, "Large Radius", "2.0");
  s.PatternSmallRadius = Length(kCircularPattern, "Small Radius", "1.0");
  s.PatternBaseAngle = Angle(kCircularPattern, "Base Angle", "0.0");
  s.PatternCount = Count(kCircularPattern, "Count");
  // Exactly "TRUE" switches this on; another spelling, even "true" or "1", leaves it off.
  s.PatternInteractive = ReadSetting(kCircularPattern, "Interactive", "FALSE") == "TRUE";
}

void LoadCenterLineParameters() {
  ToolSettingsRecord& s = ToolSettings;
  // Mode 1 is the one value kept; everything else falls back to mode 0.
  s.CentreLineMode = GetPrivateProfileIntA(kCenterLine, "Centerline Mode", 0, kSettingsFile) == 1 ? 1 : 0;
  double overrun = Real(kCenterLine, "Over Run", "1.0");
  // Zero is allowed here, which is why Length is not used. Unreadable text therefore gives an
  // overrun of 0, not the default of 1.
  s.CentreLineOverrun = std::isfinite(overrun) && overrun >= 0 ? overrun : 1.0;
  double percent = Real(kCenterLine, "Percent", "25.0");
  s.CentreLinePercent = std::isfinite(percent) && percent >= 0 && percent <= kMaxPercent ? percent : 25.0;
  // The painter's flags share the centre-line section, so one load brings in both groups.
  s.PaintLayer = Flag(kCenterLine, "Paint Layer", 1);
  s.PaintLinetype = Flag(kCenterLine, "Paint Line Type", 1);
  s.PaintColor = Flag(kCenterLine, "Paint Color", 1);
  s.PaintTextJustification = Flag(kCenterLine, "Paint Text Justification", 0);
  s.PaintPolylineWidth = Flag(kCenterLine, "Paint Polyline Width", 0);
}

void SaveCircularPattern() {
  const ToolSettingsRecord& s = ToolSettings;
  WriteReal(kCircularPattern, "Large Radius", s.PatternLargeRadius);
  WriteReal(kCircularPattern, "Small Radius", s.PatternSmallRadius);
  WriteReal(kCircularPattern, "Base Angle", s.PatternBaseAngle);
  WriteInt(kCircularPattern, "Count", s.PatternCount);
  // Written in the exact words that LoadToolParameters compares with.
  WritePrivateProfileStringA(kCircularPattern, "Interactive", s.PatternInteractive ? "TRUE" : "FALSE", kSettingsFile);
}

void SaveCopyLine() {
  WriteReal(kCopyLine, "Distance", ToolSettings.CopyDistance);
  WriteInt(kCopyLine, "Copies", ToolSettings.CopyCount);
}

void SavePlaceBlock() {
  WriteReal(kPlaceBlock, "Height", ToolSettings.BlockHeight);
  WriteReal(kPlaceBlock, "Width", ToolSettings.BlockWidth);
  WriteReal(kPlaceBlock, "Angle", ToolSettings.BlockAngle);
}

void SaveDrawEllipse() {
  WriteReal(kDrawEllipse, "Major Axis Length", ToolSettings.EllipseMajorAxis);
  WriteReal(kDrawEllipse, "Minor Axis Length", ToolSettings.EllipseMinorAxis);
  WriteReal(kDrawEllipse, "Angle", ToolSettings.EllipseAngle);
}

// The section and key names must stay identical to those in LoadCenterLineParameters, or a saved
// value would be ignored and its default used.
void SaveCenterLineParameters() {
  const ToolSettingsRecord& s = ToolSettings;
  WriteInt(kCenterLine, "Centerline Mode", s.CentreLineMode);
  WriteReal(kCenterLine, "Over Run", s.CentreLineOverrun);
  WriteReal(kCenterLine, "Percent", s.CentreLinePercent);
  WriteInt(kCenterLine, "Paint Layer", s.PaintLayer);
  WriteInt(kCenterLine, "Paint Line Type", s.PaintLinetype);
  WriteInt(kCenterLine, "Paint Color", s.PaintColor);
  WriteInt(kCenterLine, "Paint Text Justification", s.PaintTextJustification);
  WriteInt(kCenterLine, "Paint Polyline Width", s.PaintPolylineWidth);
}
