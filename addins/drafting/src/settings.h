// The settings file "keltools.ini" (a bare name, so it lies in the Windows directory): the switches read
// at load, the tools' parameters read again at every command, and what the parameter dialogs write.
#pragma once

#include <string>

inline constexpr char kSettingsFile[] = "keltools.ini";

// The counts the dialogs accept, and a stored count is held to.
inline constexpr int kMinCount = 1;
inline constexpr int kMaxCount = 1000;
// The largest centre-line percentage the Setup dialog accepts.
inline constexpr double kMaxPercent = 1000.0;

// A value of the file read whole, however long; the default when the key is missing or empty.
std::string ReadSetting(const char* section, const char* key, const char* fallback);
// "Configuration" / key reads exactly "On" (also when missing or empty, its default).
bool SwitchIsOn(const char* key);

// The parameters of the tools' sections, in the order of the file's table, into ToolSettings. A length
// that is not above 0, and any value that is no finite number, takes its default; counts are held to
// kMinCount..kMaxCount.
void LoadToolParameters();
// The centre-line and painter settings of the Setup dialog, under "Center Line Parameters".
void LoadCenterLineParameters();

// Each writes its dialog's keys from ToolSettings, reals as "%f", counts as "%d".
void SaveCircularPattern();
void SaveCopyLine();
void SavePlaceBlock();
void SaveDrawEllipse();
void SaveCenterLineParameters();

// Text to number the way the run-time library reads it, in the "C" locale whatever the process's:
// leading blanks skipped, the longest number at the start taken; 0.0 when none.
double TextToReal(const char* text);
// "%f" in the "C" locale.
std::string RealToText(double value);
