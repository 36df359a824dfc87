// Colour index to red, green, blue, for clients that draw by themselves.
#pragma once

#include <cstdint>

// The full palette: fixed colours 1..9, the colour wheel 10..249 and the greys 250..255.
// Index 7 stands for the colour that contrasts with the background.
void zeb_ColorToRgb(int32_t index, int32_t lightBackground, int16_t* red, int16_t* green, int16_t* blue);

// The same index mapped onto a 16-colour device palette.
void zeb_ColorToRgb16(int32_t index, int32_t lightBackground, int16_t* red, int16_t* green, int16_t* blue);
