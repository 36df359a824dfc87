// Built against an installed tree: a string of the class library, changed and read back.
#include <cstdio>

#include <utilix.h>

int main() {
  P_STRING text("Layer");
  text += " 0";
  text.Upper();
  std::printf("%s (%d)\n", text.GetASCII(), text.Length());
  return 0;
}
