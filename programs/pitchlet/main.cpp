#include "pitchlet.h"

int main(int argc, char** argv) { return w32_RunWinMain(argc, argv, WinMain); }
