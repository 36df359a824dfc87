// Numbers several parts of the engine and its display compute with, defined once. The angle constants are
// the short decimal forms the drawing formats were always read and written with, not the full-precision
// ones: changing a digit changes the bytes of written files and the points of drawn curves.
#pragma once

#include <cstdint>

inline constexpr double kPi = 3.14159265358;
inline constexpr double kHalfPi = 1.57079632679;
inline constexpr double kQuarterPi = 0.785398163395;
inline constexpr double kTwoPi = 6.28318530716;
inline constexpr double kInversePi = 0.31830988618478295;
inline constexpr double kInverseTwoPi = 0.15915494309239148;

// Radians to degrees, as the DXF writer stores angles.
inline constexpr double kRadToDeg = 57.295779513260925;
// Degrees to radians: header variables, vertex tangents and text strokes use the first, entity angles
// read from DXF the second (they differ in the last bit, and drawings read back depend on both).
inline constexpr double kDegree = 0.017453292519888888;
inline constexpr double kEntityDegree = 0.01745329251988889;
