// Build tool of the engine's public interface.
//   zeb_make_api headers DIR          writes the accessors' plain prototypes, made from the accessor lists,
//                                     as zebcore_variable_accessors.h and zebcore_entity_fields.h into DIR
//   zeb_make_api exports LIST HDR...  writes the export list of the prototypes the headers declare with
//                                     ZEB_API: "ordinal name" per line, "-" where no ordinal is fixed
// A prototype's fixed ordinal is the comment "/* ordinal N */" right after its semicolon. A file is
// rewritten only when its text changes, so that nothing that includes it is rebuilt for nothing.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "accessors_lists.h"
#include "header_vars.h"
#include "table_fields.h"

namespace {

#define ZEB_TEXT(...) #__VA_ARGS__
#define ZEB_EXPANDED(...) ZEB_TEXT(__VA_ARGS__)

// ---- The rows of the lists ----

enum class Access { GetSet, Get, Set };

struct VariableRow {
  Access access;
  bool table;
  const char* kind;
  const char* name;
  int id;
  const char* result;    // the getter's result type
  const char* getExtra;  // the getter's parameter after the grip (and index)
  const char* setArg;    // the setter's parameter after the grip (and index)
};

#define ZEB_VARIABLE(access, table, kind, name, id) \
  {Access::access,                                  \
   table,                                           \
   #kind,                                           \
   #name,                                           \
   id,                                              \
   ZEB_EXPANDED(ZEB_GR_##kind),                     \
   ZEB_EXPANDED(ZEB_GA_##kind),                     \
   ZEB_EXPANDED(ZEB_SA_##kind)},
#define ZEB_HEADER_GS(kind, name, id) ZEB_VARIABLE(GetSet, false, kind, name, hv::id)
#define ZEB_HEADER_G(kind, name, id) ZEB_VARIABLE(Get, false, kind, name, hv::id)
#define ZEB_TABLE_GS(kind, name, id) ZEB_VARIABLE(GetSet, true, kind, name, tf::id)
#define ZEB_TABLE_G(kind, name, id) ZEB_VARIABLE(Get, true, kind, name, tf::id)
#define ZEB_TABLE_S(kind, name, id) ZEB_VARIABLE(Set, true, kind, name, tf::id)
const VariableRow kVariableRows[] = {ZEB_HEADER_ACCESSORS(ZEB_HEADER_GS, ZEB_HEADER_G)
                                         ZEB_TABLE_ACCESSORS(ZEB_TABLE_GS, ZEB_TABLE_G, ZEB_TABLE_S)};

enum class Form { P, N, G, R, RA, A, O, S, T, B };

struct FieldRow {
  Form form;
  const char* field;
  const char* name;
  int extra;  // failure value (S) or bit (B)
};

#define ZEB_FIELD(form, field, name, extra) {Form::form, #field, #name, extra},
#define ZEB_FIELD_P(f, field, name) ZEB_FIELD(P, field, name, 0)
#define ZEB_FIELD_N(f, field, name) ZEB_FIELD(N, field, name, 0)
#define ZEB_FIELD_G(f, field, name) ZEB_FIELD(G, field, name, 0)
#define ZEB_FIELD_R(f, field, name) ZEB_FIELD(R, field, name, 0)
#define ZEB_FIELD_RA(f, field, name) ZEB_FIELD(RA, field, name, 0)
#define ZEB_FIELD_A(f, field, name) ZEB_FIELD(A, field, name, 0)
#define ZEB_FIELD_O(f, field, name) ZEB_FIELD(O, field, name, 0)
#define ZEB_FIELD_S(f, field, name, failure) ZEB_FIELD(S, field, name, failure)
#define ZEB_FIELD_T(f, field, name) ZEB_FIELD(T, field, name, 0)
#define ZEB_FIELD_B(f, field, name, bit) ZEB_FIELD(B, field, name, bit)
const FieldRow kFieldRows[] = {ZEB_ENTITY_FIELD_ACCESSORS(ZEB_FIELD_P, ZEB_FIELD_N, ZEB_FIELD_G, ZEB_FIELD_R,
                                                          ZEB_FIELD_RA, ZEB_FIELD_A, ZEB_FIELD_O, ZEB_FIELD_S,
                                                          ZEB_FIELD_T, ZEB_FIELD_B)};

struct StubRow {
  const char* name;
  const char* result;
};
#define ZEB_STUB_I(name) {#name, "int32_t"},
#define ZEB_STUB_D(name) {#name, "double"},
const StubRow kStubRows[] = {ZEB_ENTITY_STUBS(ZEB_STUB_I, ZEB_STUB_D)};

// ---- Words for the comments ----

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// "HeaderDimASZ" -> "header dim ASZ", "VPortLowerLeft" -> "VPort lower left", "UCSXAxis" -> "UCS X axis",
// "Group12" -> "group 12": capitalised words are lowered, runs of capitals (and their digits) stay, a lone
// capital joins the word after it unless it names an axis.
std::string words(const std::string& name) {
  auto upper = [&](std::size_t i) { return i < name.size() && std::isupper(static_cast<unsigned char>(name[i])); };
  auto lower = [&](std::size_t i) { return i < name.size() && std::islower(static_cast<unsigned char>(name[i])); };
  auto digit = [&](std::size_t i) { return i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); };
  auto axis = [&](std::size_t i) { return i < name.size() && std::strchr("XYZ", name[i]) != nullptr; };
  std::string out;
  std::size_t i = 0;
  while (i < name.size()) {
    std::size_t j = i + 1;
    bool capitalised = false;
    if (digit(i)) {
      while (digit(j)) ++j;
    } else if (upper(i) && upper(j)) {
      while (upper(j)) ++j;
      if (lower(j)) {
        --j;
        if (j == i + 1 && !axis(i)) {  // a lone capital: "VPort"
          ++j;
          while (lower(j)) ++j;
        } else if (j > i + 2 && axis(j - 1)) {  // "UCSXAxis"
          --j;
        }
      } else {
        while (digit(j)) ++j;
      }
    } else {
      capitalised = upper(i) && !axis(i);
      while (lower(j)) ++j;
    }
    std::string word = name.substr(i, j - i);
    if (capitalised && word.size() > 1) word[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
    if (!out.empty()) out += ' ';
    out += word;
    i = j;
  }
  return out;
}

struct Prefix {
  const char* prefix;
  const char* what;
};

// The table of a field id, and the name's table prefix.
const Prefix* tableOf(const VariableRow& row) {
  static const Prefix kTables[] = {{"Layer", "LAYER"}, {"LineType", "LTYPE"}, {"Style", "STYLE"},
                                   {"Block", "BLOCK"}, {"View", "VIEW"},      {"VPort", "VPORT"},
                                   {"UCS", "UCS"},     {"Dim", "DIMSTYLE"},   {"AppId", "APPID"}};
  const int n = zeb_FieldTable(row.id) - 1;
  return n >= 0 && n < static_cast<int>(std::size(kTables)) ? &kTables[n] : nullptr;
}

// The entity type an export's name begins with, and its field's words.
const Prefix* entityOf(const std::string& name) {
  static const Prefix kTypes[] = {{"ViewportEntity", "VIEWPORT"},
                                  {"Polymesh", "POLYLINE"},
                                  {"Polyline", "POLYLINE"},
                                  {"Line", "LINE"},
                                  {"Point", "POINT"},
                                  {"Circle", "CIRCLE"},
                                  {"Shape", "SHAPE"},
                                  {"Text", "TEXT"},
                                  {"Arc", "ARC"},
                                  {"Trace", "TRACE"},
                                  {"Solid", "SOLID"},
                                  {"Block", "BLOCK"},
                                  {"Insert", "INSERT"},
                                  {"Attdef", "ATTDEF"},
                                  {"Attrib", "ATTRIB"},
                                  {"Vertex", "VERTEX"},
                                  {"Dimension", "DIMENSION"},
                                  {"Ellipse", "ELLIPSE"},
                                  {"Ray", "RAY"},
                                  {"Xline", "XLINE"},
                                  {"Leader", "LEADER"},
                                  {"MLine", "MLINE"},
                                  {"MText", "MTEXT"},
                                  {"Tolerance", "TOLERANCE"}};
  for (const Prefix& p : kTypes)
    if (startsWith(name, p.prefix)) return &p;
  return nullptr;
}

std::string kindWhat(const std::string& kind) {
  if (kind == "Point3") return "3 doubles";
  if (kind == "Point2") return "2 doubles";
  if (kind == "Real") return "a real";
  if (kind == "Short") return "a 16-bit integer";
  if (kind == "Long") return "a 32-bit integer";
  if (kind == "Byte") return "a byte";
  if (kind == "String") return "a text";
  if (kind == "NameRef") return "an entry's name";
  return "day, month, year, hours, minutes, seconds";
}

// ---- Writing ----

// One generated header: its opening, sections, prototypes and end.
struct Writer {
  std::ostringstream text;
  Writer(const char* guard, const char* what) {
    text << "/* " << what << "\n * Made by the build from the accessor lists of the engine's sources; do not edit. */\n"
         << "#ifndef " << guard << "\n#define " << guard << "\n";
  }
  void section(const std::string& title) { text << "\n/* ---- " << title << " ---- */\n"; }
  void prototype(const std::string& comment, const std::string& declaration) {
    text << "/* " << comment << " */\nZEB_API " << declaration << ";\n";
  }
  std::string end() {
    text << "\n#endif\n";
    return text.str();
  }
};

bool fail(const std::string& message) {
  std::fprintf(stderr, "zeb_make_api: %s\n", message.c_str());
  return false;
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

bool writeIfChanged(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::ostringstream s;
    s << in.rdbuf();
    if (s.str() == text) return true;
  }
  in.close();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return out ? true : fail("cannot write " + path);
}

std::string variableHeader() {
  Writer w("ZEBCORE_VARIABLE_ACCESSORS_H",
           "Header-variable and table-field accessors, one form each (zebcore_accessors.h tells the forms'\n"
           " * rules).");
  const Prefix* section = nullptr;
  bool started = false;
  for (const VariableRow& row : kVariableRows) {
    const Prefix* table = row.table ? tableOf(row) : nullptr;
    if (!started || table != section) {
      w.section(table ? std::string(table->what) + " entries" : "Header variables");
      section = table;
      started = true;
    }
    std::string name = row.name;
    std::string field = name;
    std::string owner = "the drawing's";
    std::string grip = "Grip* grip";
    if (table) {
      if (startsWith(field, table->prefix) && field.size() > std::string(table->prefix).size())
        field = field.substr(std::string(table->prefix).size());
      owner = std::string(table->what[0] == 'A' ? "an " : "a ") + table->what + " entry's";
      grip += ", int32_t index";
    } else if (startsWith(field, "Header")) {
      field = field.substr(6);
    }
    const std::string subject = owner + " " + words(field) + " (" + kindWhat(row.kind) + ")";
    if (row.access != Access::Set)
      w.prototype("Reads " + subject + ".",
                  std::string(row.result) + " ZEB_Get" + name + "(" + grip + row.getExtra + ")");
    if (row.access != Access::Get)
      w.prototype("Writes " + subject + ".", "int32_t ZEB_Set" + name + "(" + grip + row.setArg + ")");
  }
  return w.end();
}

std::string fieldHeader() {
  Writer w("ZEBCORE_ENTITY_FIELDS_H",
           "Per-type entity field accessors, one form each, and the stubs of entity kinds the engine does not\n"
           " * hold (zebcore_entity_accessors.h tells the forms' rules).");
  const Prefix* section = nullptr;
  for (const FieldRow& row : kFieldRows) {
    const std::string name = row.name;
    const Prefix* type = entityOf(name);
    if (type == nullptr) {
      fail("no entity type for " + name);
      return {};
    }
    if (section == nullptr || std::string(type->what) != section->what) {
      w.section(type->what);
      section = type;
    }
    const std::string get = "ZEB_Get" + name + "(Grip* entity";
    const std::string set = "int32_t ZEB_Set" + name + "(Grip* entity";
    std::string field = words(row.field);
    const std::string owner = std::string("the ") + type->what + "'s ";
    switch (row.form) {
      case Form::P:
      case Form::G: {
        const std::size_t n = field.size();
        if (n < 5 || field.compare(n - 5, 5, "point") != 0) field += " point";
        if (row.form == Form::P) {
          w.prototype("Reads " + owner + field + " into xyz.", "int32_t " + get + ", double* xyz)");
          w.prototype("Sets " + owner + field + ".", set + ", const double* xyz)");
        } else {
          w.prototype("Reads " + owner + field + " into xyz; answers whether it is present.",
                      "int32_t " + get + ", double* xyz)");
          w.prototype("Sets " + owner + field + ", present when it is longer than 0.", set + ", const double* xyz)");
        }
        break;
      }
      case Form::N:
        w.prototype("Reads " + owner + "normal into xyz; answers 1 when it is not (0, 0, 1).",
                    "int32_t " + get + ", double* xyz)");
        w.prototype("Sets " + owner + "normal.", set + ", const double* xyz)");
        break;
      case Form::R:
      case Form::RA:
      case Form::A:
      case Form::O: {
        const bool angle = row.form == Form::A || row.form == Form::O;
        const std::string subject = owner + field + (angle ? " in radians" : "");
        const char* stored = row.form == Form::RA  ? ", stored as its absolute value"
                             : row.form == Form::A ? ", stored normalised to 0..2 pi"
                                                   : "";
        w.prototype("Reads " + subject + ".", "double " + get + ")");
        w.prototype("Sets " + subject + stored + ".", set + ", double value)");
        break;
      }
      case Form::S:
        w.prototype("Reads " + owner + field + "; " + std::to_string(row.extra) + " when it cannot be read.",
                    "int32_t " + get + ")");
        w.prototype("Sets " + owner + field + " (16 bits).", set + ", int32_t value)");
        break;
      case Form::T:
        w.prototype("Copies " + owner + field + " into text.", "int32_t " + get + ", char* text)");
        w.prototype("Length of " + owner + field + ".", "int32_t ZEB_Get" + name + "Length(Grip* entity)");
        w.prototype("Sets " + owner + field + ".", set + ", const char* text)");
        break;
      case Form::B: {
        const std::string bit = "bit " + std::to_string(row.extra) + " (" +
                                words(name.substr(std::string(type->prefix).size())) + ") of " + owner + "flags";
        w.prototype("Reads " + bit + ": " + std::to_string(row.extra) + " when set, else 0.", "int32_t " + get + ")");
        w.prototype("Sets " + bit + " when on is non-zero, else clears it.", set + ", int32_t on)");
        break;
      }
    }
  }
  w.section("Entity kinds the engine does not hold");
  for (const StubRow& row : kStubRows) {
    const std::string name = row.name;
    const Prefix* type = entityOf(name.substr(3));
    if (type == nullptr) {
      fail("no entity type for " + name);
      return {};
    }
    const std::string zero = std::string(row.result) == "double" ? "0.0" : "0";
    w.prototype(std::string("No ") + type->what + " is held: answers " + zero + ".",
                std::string(row.result) + " ZEB_" + name + "(Grip* entity, ...)");
  }
  return w.end();
}

// ---- The export list ----

struct Export {
  std::string name;
  std::string ordinal = "-";
};

// The ZEB_API prototypes of one header, outside comments and preprocessor lines.
bool scan(const std::string& path, std::vector<Export>& out) {
  std::string text;
  if (!readFile(path, text)) return false;
  std::string statement;
  bool lineStart = true;
  bool justDeclared = false;  // a ZEB_API prototype ended on this line
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      lineStart = true;
      justDeclared = false;
      statement += ' ';
      continue;
    }
    if (lineStart && c == '#') {  // a preprocessor line and its continuations
      while (i < text.size() && (text[i] != '\n' || text[i - 1] == '\\')) ++i;
      --i;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) lineStart = false;
    if (text.compare(i, 2, "//") == 0) {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
      continue;
    }
    if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) return fail(path + ": unterminated comment");
      const std::string comment = text.substr(i + 2, end - i - 2);
      int ordinal = 0;
      char rest = 0;
      if (std::sscanf(comment.c_str(), " ordinal %d %c", &ordinal, &rest) == 1) {
        if (!justDeclared) return fail(path + ": an ordinal comment that follows no prototype: " + comment);
        out.back().ordinal = std::to_string(ordinal);
      }
      i = end + 1;
      continue;
    }
    if (c != ';') {
      statement += c;
      continue;
    }
    const std::size_t start = statement.find_first_not_of(' ');
    if (start != std::string::npos && statement.compare(start, 8, "ZEB_API ") == 0) {
      const std::size_t paren = statement.find('(');
      std::size_t end = paren;
      while (end > 0 && statement[end - 1] == ' ') --end;
      std::size_t begin = end;
      while (begin > 0 &&
             (std::isalnum(static_cast<unsigned char>(statement[begin - 1])) || statement[begin - 1] == '_'))
        --begin;
      if (paren == std::string::npos || begin == end) return fail(path + ": not a prototype: " + statement);
      out.push_back({statement.substr(begin, end - begin)});
      justDeclared = true;
    } else {
      justDeclared = false;
    }
    statement.clear();
  }
  return true;
}

bool exportList(const std::string& list, const std::vector<std::string>& headers) {
  std::vector<Export> exports;
  for (const std::string& header : headers)
    if (!scan(header, exports)) return false;
  std::set<std::string> names, ordinals;
  std::string text = "# Made by the build from the ZEB_API prototypes of the public headers; do not edit.\n";
  for (const Export& e : exports) {
    if (!names.insert(e.name).second) return fail(e.name + " is declared twice");
    if (e.ordinal != "-" && !ordinals.insert(e.ordinal).second) return fail("ordinal " + e.ordinal + " is used twice");
    text += e.ordinal + " " + e.name + "\n";
  }
  return writeIfChanged(list, text);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "headers" && argc == 3) {
    const std::string dir = argv[2];
    const std::string variables = variableHeader();
    const std::string fields = fieldHeader();
    if (fields.empty()) return 1;
    return writeIfChanged(dir + "/zebcore_variable_accessors.h", variables) &&
                   writeIfChanged(dir + "/zebcore_entity_fields.h", fields)
               ? 0
               : 1;
  }
  if (mode == "exports" && argc >= 4)
    return exportList(argv[2], std::vector<std::string>(argv + 3, argv + argc)) ? 0 : 1;
  std::fprintf(stderr, "usage: zeb_make_api headers DIR | exports LIST HEADER...\n");
  return 2;
}
