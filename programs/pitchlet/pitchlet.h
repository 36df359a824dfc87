// The promotional form program: one form, Form1, built by the forms run time from its description.
#pragma once

#include <span>
#include <string>

#include "forms.h"

namespace pitchlet {

// The settings file beside the other programs' settings, in the Windows directory.
constexpr char kSettingsFile[] = "pitchlet.ini";
constexpr char kSettingsSection[] = "Pitchlet";
constexpr char kFirmKey[] = "FirmName";
constexpr char kWebKey[] = "WebAddress";
constexpr char kDefaultFirm[] = "Example Software";
constexpr char kDefaultWeb[] = "www.example.com";

const forms::FormDescription& Form1();
std::span<const forms::Binding> Bindings();
std::span<const forms::ProcedureEntry> Procedures();

// The event procedures: Form1's Load fills in the settings, OK closes the form.
void Command1_Click(forms::Form& form);
void Form1_Event(forms::Form& form);

}  // namespace pitchlet

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandTail, int showCommand);
