#include "pitchlet.h"

// The version record, kept in a section of its own in the program file, where tools read it: UTF-16
// (little-endian) texts, each ended by a zero unit, in pairs of key and value, closed by an empty key.
// "Translation" names the language (0409, US English) and the code page (04B0, Unicode).
#ifndef PITCHLET_FILE_NAME
#define PITCHLET_FILE_NAME "pitchlet"
#endif
__attribute__((section(".pitchlet_version"), used)) constexpr char16_t kVersionRecord[] =
    u"ProductName\0demo\0"
    u"FileVersion\0"
    u"1.00\0"
    u"ProductVersion\0"
    u"1.00\0"
    u"InternalName\0Pitchlet\0"
    u"OriginalFilename\0" PITCHLET_FILE_NAME
    "\0"
    u"Translation\0"
    u"040904B0\0";

int main(int argc, char** argv) { return w32_RunWinMain(argc, argv, WinMain); }
