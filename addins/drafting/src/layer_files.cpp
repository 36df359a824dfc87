// Layer files: writing, reading and the proposed file name.
#include "layer_files.h"

#include <cctype>
#include <charconv>

namespace {

// The whole field must be one number within the limits: "1x", "+1" and " 1" fail, and 70000 fails
// the 16-bit range used below. On failure *out may already hold the rejected number, so the caller
// drops the record.
bool Integer(const std::string& field, int low, int high, int* out) {
  const char* end = field.data() + field.size();
  auto [p, ec] = std::from_chars(field.data(), end, *out);
  return ec == std::errc() && p == end && *out >= low && *out <= high;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  if (line.find('\t') != std::string::npos) {
    size_t at = 0;
    // Two TABs in a row yield an empty field, so a missing value keeps its place and is refused
    // later instead of shifting the others.
    for (size_t p; (p = line.find('\t', at)) != std::string::npos; at = p + 1)
      fields.push_back(line.substr(at, p - at));
    fields.push_back(line.substr(at));
    // Blanks at the line's end (before its line end) belong to no field.
    std::string& last = fields.back();
    while (!last.empty() && (last.back() == ' ' || last.back() == '\r')) last.pop_back();
    return fields;
  }
  // Here runs of blanks count as one separator. "WALLS 1 0 7 DASHED" gives five fields, while a
  // name with a blank gives six and is refused.
  size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \r", at);
    if (at == std::string::npos) break;
    size_t end = line.find_first_of(" \r", at);
    fields.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end;
  }
  return fields;
}

}  // namespace

std::string FormatLayerFile(const std::vector<LayerRecord>& layers) {
  std::string out;
  for (const LayerRecord& l : layers)
    out += l.name + '\t' + std::to_string(l.on) + '\t' + std::to_string(l.frozen) + '\t' + std::to_string(l.color) +
           '\t' + l.linetype + "\r\n";
  return out;
}

LayerFileParse ParseLayerFile(const std::string& text) {
  std::vector<LayerRecord> records;
  size_t at = 0;
  int number = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // The position moves on before any continue below, otherwise a blank line would be read
    // forever.
    at = end == std::string::npos ? text.size() : end + 1;
    // Blank lines are counted too, so badLine matches the line number an editor shows.
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::vector<std::string> f = Split(line);
    LayerRecord r;
    if (f.size() != 5 || f[0].empty() || f[4].empty() || !Integer(f[1], -32768, 32767, &r.on) ||
        !Integer(f[2], -32768, 32767, &r.frozen) || !Integer(f[3], -32768, 32767, &r.color))
      return {std::nullopt, number};
    r.name = f[0];
    r.linetype = f[4];
    records.push_back(std::move(r));
  }
  // An empty text, or one of blank lines only, succeeds with no records.
  return {std::move(records), 0};
}

std::string DefaultLayerFileName(const std::string& drawingPath) {
  std::string path = drawingPath;
  // The cast matters because tolower is undefined for negative char values other than EOF, as
  // accented letters can be.
  for (char& c : path) c = char(std::tolower(static_cast<unsigned char>(c)));
  size_t p = path.rfind(".dwg");
  if (p == std::string::npos) p = path.rfind(".dxf");
  if (p == std::string::npos) return path + ".lyr";
  // Both extensions are four characters long, so one replacement serves either: "C:\Plans\A.DWG"
  // becomes "c:\plans\a.lyr".
  return path.replace(p, 4, ".lyr");
}
