// Layer files (".lyr"): one line per layer of a drawing, name, on, frozen, colour and linetype name
// separated by TABs and ended by CR LF.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct LayerRecord {
  std::string name;
  int on = 1;
  int frozen = 0;
  int color = 7;  // 16-bit
  std::string linetype;
  friend bool operator==(const LayerRecord&, const LayerRecord&) = default;
};

std::string FormatLayerFile(const std::vector<LayerRecord>& layers);

// The records of a layer file, or nothing with the number of the first line that is no record. Fields are
// split at TABs, so names with blanks read back whole; a line without TABs is split at blanks. Blank lines
// are passed over; the last line needs no line end.
struct LayerFileParse {
  std::optional<std::vector<LayerRecord>> records;
  int badLine = 0;
};
LayerFileParse ParseLayerFile(const std::string& text);

// The name proposed for a drawing's layer file: its path in lower case with the last ".dwg" (or, when it
// has none, the last ".dxf") replaced by ".lyr"; ".lyr" is appended to any other path.
std::string DefaultLayerFileName(const std::string& drawingPath);
