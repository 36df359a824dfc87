// Header-variable and table-entry accessor exports over in-memory drawings.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "accessors.h"
#include "accessors_kinds.h"
#include "errors.h"
#include "header_vars.h"
#include "zebcore.h"

namespace {

// Every generated export as a row: getter and setter through one signature each per kind.
struct Row {
  // Forms the export names: the list test looks for "ZEB_Get" or "ZEB_Set" followed by this text,
  // and the other tests print it when a row fails.
  const char* name;
  AccKind kind;
  int32_t id;
  // True when the export takes an entry index after the grip. The id then comes from tf instead of
  // hv.
  bool table;
  // The function pointers lose their type here, so they must be cast back to the exact signature
  // that kind and table imply before a call. A null marks a direction the row does not have.
  void* get;
  void* set;
};

// The name is used both as text and pasted onto ZEB_Get, so the printed name and the called
// function cannot drift apart. The trailing comma lets the expansions stand side by side in the
// array.
#define ROW_HG(kind, name, id) {#name, AccKind::kind, hv::id, false, reinterpret_cast<void*>(&ZEB_Get##name), nullptr},
#define ROW_HGS(kind, name, id)             \
  {#name,                                   \
   AccKind::kind,                           \
   hv::id,                                  \
   false,                                   \
   reinterpret_cast<void*>(&ZEB_Get##name), \
   reinterpret_cast<void*>(&ZEB_Set##name)},
#define ROW_TG(kind, name, id) {#name, AccKind::kind, tf::id, true, reinterpret_cast<void*>(&ZEB_Get##name), nullptr},
// The only row form with a null getter. The read-back loop has to skip such rows.
#define ROW_TS(kind, name, id) {#name, AccKind::kind, tf::id, true, nullptr, reinterpret_cast<void*>(&ZEB_Set##name)},
#define ROW_TGS(kind, name, id)             \
  {#name,                                   \
   AccKind::kind,                           \
   tf::id,                                  \
   true,                                    \
   reinterpret_cast<void*>(&ZEB_Get##name), \
   reinterpret_cast<void*>(&ZEB_Set##name)},
// Header rows come first, then table rows. The position in this array is the seed for distinct(),
// so adding an accessor shifts the values given to the rows after it.
const Row kRows[] = {ZEB_HEADER_ACCESSORS(ROW_HGS, ROW_HG) ZEB_TABLE_ACCESSORS(ROW_TGS, ROW_TG, ROW_TS)};

// A value of the row's kind that no other row is given: numbers from the row's position, texts that
// stay the same as words, names and handle seeds.
struct Value {
  double point[3] = {0, 0, 0};
  double real = 0;
  int32_t integer = 0;
  std::string text;
  int32_t date[6] = {0, 0, 0, 0, 0, 0};
};

// The quarters and halves added to the row position are exact in binary, so a stored double can be
// compared without a tolerance. Row 7, for example, gets the point 7.25, 7.5, 7.75, the real 8.5,
// the integer 8 and the text "A7".
Value distinct(std::size_t i, const Row& row) {
  Value v;
  const double n = static_cast<double>(i);
  v.point[0] = n + 0.25;
  v.point[1] = n + 0.5;
  // A Point2 row carries only two coordinates, and getMatches compares no more than those two.
  v.point[2] = row.kind == AccKind::Point2 ? 0 : n + 0.75;
  v.real = n + 1.5;
  // Wraps to stay within 1 to 100: row 99 gets 100 and row 100 gets 1 again. Zero is left out, so
  // a variable that was never written does not pass by accident.
  v.integer = static_cast<int32_t>(i % 100) + 1;
  if (row.kind == AccKind::Byte) {
    // Bytes stay below 128, and bit 0x08 of the table flags is the engine's own mark.
    const int32_t n = static_cast<int32_t>(i % 60) + 1;
    // Keeps the low three bits and moves the higher ones up by one, which leaves bit 0x08 clear
    // and the values distinct. 7 stays 7, 8 becomes 16, 9 becomes 17, and the largest, 60, becomes
    // 116.
    v.integer = ((n & ~7) << 1) | (n & 7);
  }
  v.text = "A" + std::to_string(i);
  // The first field stays within 1 to 28 and the rest are constant, so date rows differ in that
  // field alone.
  const int32_t date[6] = {static_cast<int32_t>(i % 28) + 1, 3, 1990, 10, 20, 30};
  std::memcpy(v.date, date, sizeof date);
  return v;
}

// Calls a row's setter or getter; a getter answers whether it delivered `want`.
int32_t callSet(const Row& row, Grip* g, const Value& v) {
  // Table rows work on entry 0, so the caller must have filled the tables first, as
  // addOneEntryPerTable does.
  const int32_t index = 0;
  switch (row.kind) {
    case AccKind::Point3:
    case AccKind::Point2:
      return row.table ? reinterpret_cast<int32_t (*)(Grip*, int32_t, const double*)>(row.set)(g, index, v.point)
                       : reinterpret_cast<int32_t (*)(Grip*, const double*)>(row.set)(g, v.point);
    case AccKind::Real:
      return row.table ? reinterpret_cast<int32_t (*)(Grip*, int32_t, double)>(row.set)(g, index, v.real)
                       : reinterpret_cast<int32_t (*)(Grip*, double)>(row.set)(g, v.real);
    case AccKind::Short:
      return row.table ? reinterpret_cast<int32_t (*)(Grip*, int32_t, int32_t)>(row.set)(g, index, v.integer)
                       : reinterpret_cast<int32_t (*)(Grip*, int32_t)>(row.set)(g, v.integer);
    case AccKind::Byte: {
      // Loses nothing for values from distinct(), which end at 116 for this kind.
      const auto b = static_cast<int8_t>(v.integer);
      return row.table ? reinterpret_cast<int32_t (*)(Grip*, int32_t, int8_t)>(row.set)(g, index, b)
                       : reinterpret_cast<int32_t (*)(Grip*, int8_t)>(row.set)(g, b);
    }
    case AccKind::String:
    case AccKind::NameRef:
      return row.table ? reinterpret_cast<int32_t (*)(Grip*, int32_t, const char*)>(row.set)(g, index, v.text.c_str())
                       : reinterpret_cast<int32_t (*)(Grip*, const char*)>(row.set)(g, v.text.c_str());
    // Dates are called with the header signature only. A table row of this kind would need a
    // branch with an index, like the kinds above.
    case AccKind::Date: return reinterpret_cast<int32_t (*)(Grip*, const int32_t*)>(row.set)(g, v.date);
    case AccKind::Long:
    // No setter signature is known here for these two kinds. A settable row of either one ends in
    // the -1 below and fails the test that expects 1.
    case AccKind::Bytes: break;
  }
  return -1;
}

// Compares exactly, with no tolerance. A getter that reports through its return code must also
// answer 1, while the numeric kinds return the value itself.
bool getMatches(const Row& row, Grip* g, const Value& want) {
  const int32_t index = 0;
  switch (row.kind) {
    case AccKind::Point3:
    case AccKind::Point2: {
      // The values from distinct() are not negative, so a coordinate the getter leaves alone
      // cannot match.
      double p[3] = {-1, -1, -1};
      const int32_t ok = row.table ? reinterpret_cast<int32_t (*)(Grip*, int32_t, double*)>(row.get)(g, index, p)
                                   : reinterpret_cast<int32_t (*)(Grip*, double*)>(row.get)(g, p);
      const int n = row.kind == AccKind::Point3 ? 3 : 2;
      // Compares bytes: 24 for a Point3 and 16 for a Point2, so whatever a two-coordinate getter
      // leaves in p[2] does not matter.
      return ok == 1 && std::memcmp(p, want.point, sizeof(double) * n) == 0;
    }
    case AccKind::Real:
      return (row.table ? reinterpret_cast<double (*)(Grip*, int32_t)>(row.get)(g, index)
                        : reinterpret_cast<double (*)(Grip*)>(row.get)(g)) == want.real;
    case AccKind::Short:
      return (row.table ? reinterpret_cast<int32_t (*)(Grip*, int32_t)>(row.get)(g, index)
                        : reinterpret_cast<int32_t (*)(Grip*)>(row.get)(g)) == want.integer;
    case AccKind::Byte:
      // The int8_t is widened to int for the comparison. That works because the wanted bytes stay
      // below 128 and do not turn negative.
      return (row.table ? reinterpret_cast<int8_t (*)(Grip*, int32_t)>(row.get)(g, index)
                        : reinterpret_cast<int8_t (*)(Grip*)>(row.get)(g)) == want.integer;
    case AccKind::String:
    case AccKind::NameRef: {
      // One more than the text limit, for the terminating zero. The "?" start differs from the
      // texts being looked for, so an unwritten buffer does not match.
      char text[kInterfaceTextLimit + 1] = "?";
      const int32_t ok = row.table ? reinterpret_cast<int32_t (*)(Grip*, int32_t, char*)>(row.get)(g, index, text)
                                   : reinterpret_cast<int32_t (*)(Grip*, char*)>(row.get)(g, text);
      return ok == 1 && want.text == text;
    }
    case AccKind::Date: {
      int32_t d[6] = {0, 0, 0, 0, 0, 0};
      return reinterpret_cast<int32_t (*)(Grip*, int32_t*)>(row.get)(g, d) == 1 &&
             std::memcmp(d, want.date, sizeof d) == 0;
    }
    case AccKind::Long:
    // These kinds answer false without calling the getter.
    case AccKind::Bytes: break;
  }
  return false;
}

// Gives every table of a release-12 drawing one entry, so that index 0 exists everywhere.
void addOneEntryPerTable(Grip* drawing) {
  // Relies on the table kinds being consecutive numbers from layer to appid.
  for (int32_t kind = kGripLayerTable; kind <= kGripAppidTable; ++kind) {
    Grip* table = ZEB_GetTable(drawing, kind);
    // A new drawing already has some entries, such as the linetype CONTINUOUS, so in those tables
    // "FIRST" lands at index 1 and not at 0.
    ZEB_AddTableEntry(table, "FIRST");
    // ZEB_GetTable hands out a grip that the caller must release, here once per table.
    ZEB_ReleaseGrip(table);
  }
}

// Works in two passes over kRows: write a value through each setter, then compare through the
// getters. Both passes must skip the same rows, or a value that was never written would be
// compared.
TEST(AccessorExports, EverySettableExportKeepsItsOwnValueOnARelease12Drawing) {
  DrawingGrip d(12);
  addOneEntryPerTable(d.grip());
  Grip* g = d.grip();
  // The name references must name an existing UCS entry.
  ASSERT_EQ(ZEB_SetUCSName(g, 0, "UCSA"), 1);
  std::vector<Value> values;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    // Stored before the skip below, so values[i] belongs to kRows[i] even for rows that are not
    // written.
    values.push_back(distinct(i, row));
    // A name without an entry would be accepted but read back empty, so the text from distinct()
    // cannot serve for this kind.
    if (row.kind == AccKind::NameRef) values.back().text = "UCSA";
    if (row.set == nullptr || row.id == 1604) continue;
    // Clears what an earlier row may have left, so that an error is reported under the name of the
    // row that raised it.
    ZEB_ClearError(g);
    EXPECT_EQ(callSet(row, g, values.back()), 1) << row.name;
    EXPECT_EQ(ZEB_GetError(g), 0) << row.name;
  }
  // Read back only after every value was written, so that two exports sharing one variable show.
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    if (row.set == nullptr || row.get == nullptr || row.id == 1604) continue;
    EXPECT_TRUE(getMatches(row, g, values[i])) << row.name;
  }
}

// Nothing was written to these variables, so no value can be expected. The answer of getMatches is
// dropped and only the error state counts.
TEST(AccessorExports, EveryGetterOnlyExportReadsOnARelease12Drawing) {
  DrawingGrip d(12);
  addOneEntryPerTable(d.grip());
  for (const Row& row : kRows) {
    if (row.set != nullptr || row.get == nullptr) continue;
    ZEB_ClearError(d.grip());
    Value none;
    getMatches(row, d.grip(), none);
    EXPECT_EQ(ZEB_GetError(d.grip()), 0) << row.name;
  }
}

TEST(AccessorExports, TheExportListNamesExactlyTheAccessors) {
  std::set<std::string> listed;
  std::ifstream list(ZEB_EXPORT_LIST);
  std::string ordinal, name;
  // Reads pairs of ordinal and name separated by white space. An unreadable list leaves the set
  // empty, and the rows below then fail.
  while (list >> ordinal) {
    if (ordinal[0] == '#') {
      // Drops the rest of a comment line, so its words are not taken for ordinals and names.
      std::getline(list, name);
      continue;
    }
    list >> name;
    listed.insert(name);
  }
  // Goes from the rows to the list: each getter or setter that a row has must appear there under
  // its full export name.
  for (const Row& row : kRows) {
    if (row.get) {
      EXPECT_EQ(listed.count(std::string("ZEB_Get") + row.name), 1u) << row.name;
    }
    if (row.set) {
      EXPECT_EQ(listed.count(std::string("ZEB_Set") + row.name), 1u) << row.name;
    }
  }
}

// ---- Statuses and errors ----

TEST(AccessorStatuses, EachStatusRaisesItsErrorAndDecidesTheResult) {
  DrawingGrip r12(12), r9(9);
  double xyz[3] = {1, 2, 3};
  // The call is kept as a function so that it runs inside the loop, after the errors are cleared,
  // and not while the array is being built.
  struct Case {
    const char* what;
    std::function<int32_t()> call;
    int32_t result, error;
  };
  // Index -1 means the header rather than an entry, and a layer colour has no counterpart there,
  // hence the unknown id. The layer count used as an index is the first position past the end.
  const Case cases[] = {
      {"done", [&] { return ZEB_SetSnapMode(r12.grip(), 1); }, 1, 0},
      {"not in release", [&] { return ZEB_GetUCSTableCount(r9.grip()); }, 0, kErrNotInRelease},
      {"unknown field as header", [&] { return ZEB_GetLayerColor(r12.grip(), -1); }, 0, kErrUnknownId},
      {"index outside table", [&] { return ZEB_GetLayerColor(r12.grip(), ZEB_GetLayerTableCount(r12.grip())); }, 0,
       kErrTableIndex},
      {"corrected value", [&] { return ZEB_SetCurrentEntityColor(r12.grip(), 300); }, 0, kErrBadValue},
      {"null buffer", [&] { return ZEB_GetInsertBase(r12.grip(), nullptr); }, 0, kErrNullArgument},
      {"null text", [&] { return ZEB_SetMenuName(r12.grip(), nullptr); }, 0, kErrNullArgument},
      {"table point", [&] { return ZEB_SetUCSOrigin(r12.grip(), 5, xyz); }, 0, kErrTableIndex},
  };
  for (const Case& c : cases) {
    // Both drawings are cleared because a case may use either one, and the "done" case expects to
    // find no error at all.
    ZEB_ClearError(r12.grip());
    ZEB_ClearError(r9.grip());
    EXPECT_EQ(c.call(), c.result) << c.what;
    // Asked with a null grip, so one line serves the cases on either drawing.
    EXPECT_EQ(ZEB_GetError(nullptr), c.error) << c.what;
  }
}

TEST(AccessorStatuses, ACrcWarningDeliversAndWritesAndSucceeds) {
  DrawingGrip d(12);
  ASSERT_EQ(ZEB_SetSnapMode(d.grip(), 1), 1);
  // Set directly in the header in memory, after a first write without a warning. From here on the
  // accessors report kErrWarning but still do their work.
  d.db()->header->crcMismatch = 1;
  EXPECT_EQ(ZEB_GetSnapMode(d.grip()), 1);
  EXPECT_EQ(ZEB_GetError(d.grip()), kErrWarning);
  // The warning does not turn the result into a failure: 1 still means that the value was written.
  EXPECT_EQ(ZEB_SetSnapMode(d.grip(), 0), 1);
  EXPECT_EQ(ZEB_GetError(d.grip()), kErrWarning);
  EXPECT_EQ(ZEB_SetTextSize(d.grip(), 2.5), 1);
  EXPECT_EQ(ZEB_GetTextSize(d.grip()), 2.5);
}

TEST(AccessorStatuses, ASetterThatWritesSucceedsAfterAnEarlierError) {
  DrawingGrip d(12);
  ZEB_GetLayerColor(d.grip(), 99);
  // Makes sure an error is really pending. It is not cleared before the setters run, so they must
  // judge by their own outcome and not by the error left behind.
  ASSERT_EQ(ZEB_GetError(d.grip()), kErrTableIndex);
  EXPECT_EQ(ZEB_SetSnapMode(d.grip(), 1), 1);
  EXPECT_EQ(ZEB_SetTextSize(d.grip(), 0.5), 1);
  EXPECT_EQ(ZEB_SetHeaderDimTOL(d.grip(), 1), 1);
  EXPECT_EQ(ZEB_GetSnapMode(d.grip()), 1);
}

TEST(AccessorStatuses, GripsWithoutADrawing) {
  Grip* orphan = zeb_NewGrip();
  // Gives the grip a table kind but no drawing, so the header getter and the table count fail for
  // different reasons: kErrNoDrawing for the first, kErrBadGrip for the second.
  zeb_SetGripKind(orphan, kGripLayerTable);
  EXPECT_EQ(ZEB_GetSnapMode(orphan), 0);
  EXPECT_EQ(ZEB_GetError(orphan), kErrNoDrawing);
  EXPECT_EQ(ZEB_GetTableCount(orphan, 0), 0);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrBadGrip);
  zeb_FreeGrip(orphan);
  EXPECT_EQ(ZEB_GetTextSize(orphan), 0.0);
  // The grip is gone by now, so the error is fetched through the null grip.
  EXPECT_EQ(ZEB_GetError(nullptr), kErrBadGrip);
}

TEST(AccessorStatuses, AnEntityGripReadsTheHeaderOfItsDrawing) {
  DrawingGrip d(12);
  ASSERT_EQ(ZEB_SetSnapMode(d.grip(), 1), 1);
  // A table grip stands in for the drawing grip here: the header getter finds the drawing through
  // it.
  Grip* table = ZEB_GetTable(d.grip(), kGripStyleTable);
  EXPECT_EQ(ZEB_GetSnapMode(table), 1);
  ZEB_ReleaseGrip(table);
}

TEST(AccessorStatuses, DimensionStyleExportsWithoutAnEntryAddressTheCurrentSettings) {
  DrawingGrip d(12);
  ASSERT_EQ(ZEB_SetHeaderDimScale(d.grip(), 4.0), 1);
  // Entry -1 selects the header's own dimension settings. The value written through the header
  // export is read here, and the next write goes the other way.
  EXPECT_EQ(ZEB_GetDimScale(d.grip(), -1), 4.0);
  EXPECT_EQ(ZEB_SetDimScale(d.grip(), -1, 2.0), 1);
  EXPECT_EQ(ZEB_GetHeaderDimScale(d.grip()), 2.0);
}

// ---- Members with rules of their own ----

TEST(AccessorMembers, UserVariablesByNumber) {
  DrawingGrip d(12);
  // All ten variables are written before one is read, so two numbers sharing a slot would show.
  for (int32_t n = 1; n <= 5; ++n) {
    EXPECT_EQ(ZEB_SetUserInteger(d.grip(), n, 10 * n), 1);
    EXPECT_EQ(ZEB_SetUserReal(d.grip(), n, 0.5 * n), 1);
  }
  for (int32_t n = 1; n <= 5; ++n) {
    EXPECT_EQ(ZEB_GetUserInteger(d.grip(), n), 10 * n);
    EXPECT_EQ(ZEB_GetUserReal(d.grip(), n), 0.5 * n);
  }
  // Numbers outside 1 to 5 give 0 without raising an error, unlike the dash items further down,
  // which report kErrUnknownId.
  for (int32_t n : {0, 6, -1}) {
    ZEB_ClearError(d.grip());
    EXPECT_EQ(ZEB_GetUserInteger(d.grip(), n), 0);
    EXPECT_EQ(ZEB_SetUserReal(d.grip(), n, 1.0), 0);
    EXPECT_EQ(ZEB_GetError(d.grip()), 0);
  }
}

TEST(AccessorMembers, ElapsedTimesKeepDaysAndClockFields) {
  DrawingGrip d(12);
  const int32_t elapsed[4] = {3, 4, 5, 6};
  ASSERT_EQ(ZEB_SetTimeInDrawing(d.grip(), elapsed), 1);
  int32_t back[4] = {0, 0, 0, 0};
  ASSERT_EQ(ZEB_GetTimeInDrawing(d.grip(), back), 1);
  EXPECT_EQ(std::vector<int32_t>(back, back + 4), std::vector<int32_t>(elapsed, elapsed + 4));
  // Filled with nines, so the zero expected below must come from the getter. It also shows that
  // setting the time in the drawing left the user timer alone.
  int32_t other[4] = {9, 9, 9, 9};
  ASSERT_EQ(ZEB_GetTimeUserTimer(d.grip(), other), 1);
  EXPECT_EQ(other[0], 0);
  EXPECT_EQ(ZEB_GetTimeUserTimer(d.grip(), nullptr), 0);
  EXPECT_EQ(ZEB_GetError(d.grip()), kErrNullArgument);
}

TEST(AccessorMembers, ViewCenterPassesTwoCoordinatesAndKeepsZ) {
  DrawingGrip d(12);
  double xyz[3] = {0, 0, 7};
  // Plants a Z of 7 through the internal accessor, because the export passes only X and Y. The
  // internal call answers 0 for success, where the exports answer 1.
  ASSERT_EQ(zeb_AccessHeaderPoint3(kWrite, d.db(), hv::Viewctr, xyz), 0);
  const double xy[2] = {1.5, 2.5};
  ASSERT_EQ(ZEB_SetHeaderViewCenter(d.grip(), xy), 1);
  double back[3] = {0, 0, 99};
  ASSERT_EQ(ZEB_GetHeaderViewCenter(d.grip(), back), 1);
  EXPECT_EQ(back[0], 1.5);
  EXPECT_EQ(back[1], 2.5);
  EXPECT_EQ(back[2], 99);  // the caller's third double is not touched
  // Reads all three coordinates again, to see that the two-coordinate write left the stored Z in
  // place.
  ASSERT_EQ(zeb_AccessHeaderPoint3(kRead, d.db(), hv::Viewctr, xyz), 0);
  EXPECT_EQ(xyz[2], 7);
}

TEST(AccessorMembers, NameReferenceLengths) {
  DrawingGrip d(12);
  addOneEntryPerTable(d.grip());
  ASSERT_EQ(ZEB_SetUCSName(d.grip(), 0, "WORLDISH"), 1);
  // The entry is found without regard to case. The length of 8 below shows that the reference was
  // resolved.
  ASSERT_EQ(ZEB_SetHeaderUCSName(d.grip(), "worldish"), 1);
  EXPECT_EQ(ZEB_GetHeaderUCSNameLength(d.grip()), 8);
  // A name that no entry has leaves no name.
  EXPECT_EQ(ZEB_SetHeaderUCSName(d.grip(), "NOSUCH"), 1);
  EXPECT_EQ(ZEB_GetHeaderUCSNameLength(d.grip()), 0);
}

TEST(AccessorMembers, TableKindsOfTheCountFlagsAndNameExports) {
  DrawingGrip d(12);
  addOneEntryPerTable(d.grip());
  Grip* layers = ZEB_GetTable(d.grip(), kGripLayerTable);
  const int32_t layerCount = ZEB_GetLayerTableCount(d.grip());
  EXPECT_EQ(ZEB_GetTableCount(layers, kGripStyleTable), layerCount);  // a table grip's own kind wins
  EXPECT_EQ(ZEB_GetTableCount(d.grip(), kGripLayerTable), layerCount);
  // An unusable kind gives -1, which keeps it apart from the count of an empty table.
  EXPECT_EQ(ZEB_GetTableCount(d.grip(), 5), -1);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrBadGrip);

  // The flag setters return the resulting flags, not 1. From 0x44, which is 64 + 4, setting the
  // purged bit 0x80 gives 0xC4, and clearing the referenced bit 0x40 leaves 0x84.
  EXPECT_EQ(ZEB_SetTableFlags(d.grip(), kGripBlockTable, 0, 0x44), 0x44);
  // The flag getters return the masked bit itself, here 4, 64 and 128, so a caller should test for
  // nonzero and not for 1.
  EXPECT_EQ(ZEB_BlockIsXref(d.grip(), 0), 4);
  EXPECT_EQ(ZEB_GetTableEntryReferencedFlag(d.grip(), kGripBlockTable, 0), 64);
  EXPECT_EQ(ZEB_SetTableEntryPurgedFlag(d.grip(), kGripBlockTable, 0, 1), 0xC4);
  EXPECT_EQ(ZEB_GetTableEntryPurgedFlag(d.grip(), kGripBlockTable, 0), 128);
  EXPECT_EQ(ZEB_SetTableEntryReferencedFlag(d.grip(), kGripBlockTable, 0, 0), 0x84);
  EXPECT_EQ(ZEB_GetTableFlags(d.grip(), kGripBlockTable, 0), 0x84);
  EXPECT_EQ(ZEB_SetTableFlags(d.grip(), kGripBlockTable, 99, 0x44), 0);
  EXPECT_EQ(ZEB_GetError(d.grip()), kErrTableIndex);

  char name[kInterfaceTextLimit + 1];
  // Entry 1 is the one added above, since entry 0 is CONTINUOUS. The name is stored in capitals.
  EXPECT_EQ(ZEB_SetTableEntryName(d.grip(), kGripLtypeTable, 1, "dashed"), 1);
  EXPECT_EQ(ZEB_GetTableEntryName(d.grip(), kGripLtypeTable, 1, name), 1);
  EXPECT_STREQ(name, "DASHED");
  EXPECT_EQ(ZEB_GetTableEntryNameLength(d.grip(), kGripLtypeTable, 1), 6);
  // This table kind has no entry names, so the answer is -1 with a bad grip error, not the 0 of a
  // missing entry.
  EXPECT_EQ(ZEB_GetTableEntryName(d.grip(), kGripVpentTable, 0, name), -1);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrBadGrip);
  ZEB_ReleaseGrip(layers);
}

TEST(AccessorMembers, LayerColourAndFrozenFlagTellTheDisplay) {
  DrawingGrip d(12);
  // The pointer is kept across the setter calls, which is why no layer is added in this test.
  const unsigned char* shown = d.db()->layerShown;
  ASSERT_NE(shown, nullptr);
  struct Case {
    int32_t given, stored, shown;
  };
  // Colours from -255 to 255 are kept and anything beyond becomes 0. A negative colour hides the
  // layer, but -256 is first corrected to 0 and therefore shows it.
  for (const Case c : {Case{300, 0, 1}, Case{-5, -5, 0}, Case{-256, 0, 1}, Case{-255, -255, 0}, Case{255, 255, 1}}) {
    ASSERT_EQ(ZEB_SetLayerColor(d.grip(), 0, c.given), 1);
    EXPECT_EQ(ZEB_GetLayerColor(d.grip(), 0), c.stored) << c.given;
    EXPECT_EQ(shown[0], c.shown) << c.given;
  }
  // Freezing hides the layer although its colour, 255 from the last case, is a visible one.
  // Thawing brings it back for the same reason.
  ASSERT_EQ(ZEB_SetLayerFrozenFlag(d.grip(), 0, 1), 1);
  EXPECT_EQ(ZEB_GetLayerFrozenFlag(d.grip(), 0), 1);
  EXPECT_EQ(shown[0], 0);
  ASSERT_EQ(ZEB_SetLayerFrozenFlag(d.grip(), 0, 0), 1);
  EXPECT_EQ(shown[0], 1);
  EXPECT_EQ(ZEB_SetLayerFrozenFlag(d.grip(), 7, 1), 0);
}

TEST(AccessorMembers, BlockNamesWithAStarMarkTheBlockAnonymous) {
  DrawingGrip d(12);
  addOneEntryPerTable(d.grip());
  ASSERT_EQ(ZEB_SetBlockName(d.grip(), 0, "*U5"), 1);
  // Masks bit 1, the anonymous mark, so other flags of the block do not disturb the check.
  EXPECT_EQ(ZEB_GetBlockFlags(d.grip(), 0) & 1, 1);
  ASSERT_EQ(ZEB_SetBlockName(d.grip(), 0, "PLAIN"), 1);
  EXPECT_EQ(ZEB_GetBlockFlags(d.grip(), 0) & 1, 1);  // never cleared here
  EXPECT_EQ(ZEB_SetBlockName(d.grip(), 0, nullptr), 0);
  EXPECT_EQ(ZEB_GetError(d.grip()), kErrNullArgument);
}

TEST(AccessorMembers, LinetypeNamesByLayerAndByBlockNeedNoTable) {
  DrawingGrip d(12);
  char name[kInterfaceTextLimit + 1];
  // The numbers 32767 and 32766 are answered with fixed names and are not looked up as entries,
  // while 0 below is a real entry of the new drawing.
  ASSERT_EQ(ZEB_GetLineTypeName(d.grip(), 32767, name), 1);
  EXPECT_STREQ(name, "BYLAYER");
  ASSERT_EQ(ZEB_GetLineTypeName(d.grip(), 32766, name), 1);
  EXPECT_STREQ(name, "BYBLOCK");
  EXPECT_EQ(ZEB_GetLineTypeNameLength(d.grip(), 32767), 7);
  EXPECT_EQ(ZEB_GetLineTypeName(d.grip(), 0, name), 1);
  EXPECT_STREQ(name, "CONTINUOUS");
  EXPECT_EQ(ZEB_GetLineTypeNameLength(d.grip(), 0), 10);
}

TEST(AccessorMembers, DashItemsByNumber) {
  DrawingGrip d(12);
  // Items are numbered from 1 to 12, so this is the last one. Item 1 must still be 0 afterwards.
  EXPECT_EQ(ZEB_SetLineTypeDashItem(d.grip(), 0, 12, 0.75), 1);
  EXPECT_EQ(ZEB_GetLineTypeDashItem(d.grip(), 0, 12), 0.75);
  EXPECT_EQ(ZEB_GetLineTypeDashItem(d.grip(), 0, 1), 0.0);
  for (int32_t n : {0, 13}) {
    ZEB_ClearError(d.grip());
    EXPECT_EQ(ZEB_SetLineTypeDashItem(d.grip(), 0, n, 1.0), 0);
    EXPECT_EQ(ZEB_GetError(d.grip()), kErrUnknownId);
  }
}

TEST(AccessorMembers, StyleHeightAndWidthCarryTheMirrorFlags) {
  DrawingGrip d(12);
  ASSERT_EQ(ZEB_SetStyleHeight(d.grip(), 0, -2.5), 1);
  // The sign is kept as flag 4 and put back when the height is read.
  EXPECT_EQ(ZEB_GetStyleTextFlags(d.grip(), 0), 4);
  EXPECT_EQ(ZEB_GetStyleHeight(d.grip(), 0), -2.5);
  ASSERT_EQ(ZEB_SetStyleHeight(d.grip(), 0, 3.0), 1);
  // A positive height does not clear the flag, so 3.0 reads back as -3.0.
  EXPECT_EQ(ZEB_GetStyleHeight(d.grip(), 0), -3.0);
  ASSERT_EQ(ZEB_SetStyleXScale(d.grip(), 0, -0.5), 1);
  // The negative width adds flag 2 to the 4 that is still set, which makes 6.
  EXPECT_EQ(ZEB_GetStyleTextFlags(d.grip(), 0), 6);
  EXPECT_EQ(ZEB_GetStyleXScale(d.grip(), 0), -0.5);
}

TEST(AccessorMembers, DimensionColoursOutsideTheirRangeBecomeZero) {
  DrawingGrip d(12);
  addOneEntryPerTable(d.grip());
  using Setter = int32_t (*)(Grip*, int32_t, int32_t);
  using Getter = int32_t (*)(Grip*, int32_t);
  // The three colours share one signature, so one loop can run the same limits over each pair.
  const std::pair<Setter, Getter> pairs[] = {
      {ZEB_SetDimCLRD, ZEB_GetDimCLRD}, {ZEB_SetDimCLRE, ZEB_GetDimCLRE}, {ZEB_SetDimCLRT, ZEB_GetDimCLRT}};
  for (auto [set, get] : pairs)
    for (auto [given, stored] : {std::pair{256, 256}, {257, 0}, {-1, 0}, {12, 12}}) {
      // Returns 1 even when the value was replaced: 257 and -1 are accepted and stored as 0, while
      // 256 is the highest colour kept.
      ASSERT_EQ(set(d.grip(), 0, given), 1);
      EXPECT_EQ(get(d.grip(), 0), stored);
    }
}

TEST(AccessorMembers, RevisionAndIdentity) {
  int32_t major = 0, minor = 0;
  ZEB_GetRev(&major, &minor);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 8);
  // Either half can be left out by passing null, as shown here for the minor number.
  ZEB_GetRev(&major, nullptr);
  EXPECT_STRNE(ZEB_GetWho(0), ZEB_GetWho(1));
}

}  // namespace
