// The accessor exports over the real sample drawings: what the files hold is what the exports answer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "test_files.h"
#include "zebcore.h"

namespace {

// Radians in one degree, to about twelve digits. 270 times this is off by less than 2e-11, well
// inside the 1e-9 tolerance used for angles.
constexpr double kDegree = 0.01745329251988889;

// Owns one open sample drawing and the entity grips taken from it. Tests borrow both and must not
// release them.
class Sample {
 public:
  explicit Sample(const std::string& name) : path_(std::string(ZEB_FIXTURES) + "/dwg-samples/" + name) {
    // A failed open leaves the pointer null. The constructor does not report it, so tests check
    // drawing() first.
    drawing_ = ZEB_OpenDrawing(path_.c_str());
  }
  ~Sample() {
    // Entity grips are released before the drawing they belong to is closed.
    for (Grip* e : entities_) ZEB_ReleaseGrip(e);
    if (drawing_) ZEB_CloseDrawing(drawing_);
  }
  // A copy would release the same grips and close the same drawing a second time.
  Sample(const Sample&) = delete;
  Sample& operator=(const Sample&) = delete;
  Grip* drawing() const { return drawing_; }
  // The entities of the entity section, in file order.
  const std::vector<Grip*>& entities() {
    // The section is read on the first call and kept, so repeated calls return the same grips.
    if (entities_.empty() && drawing_) {
      Grip* it = ZEB_OpenEntitySection(drawing_);
      while (Grip* e = ZEB_GetNextEntity(it)) entities_.push_back(e);
      // Only the iterator is released here. The entity grips stay in use until the destructor
      // runs.
      ZEB_ReleaseGrip(it);
    }
    return entities_;
  }

 private:
  std::string path_;
  Grip* drawing_ = nullptr;
  std::vector<Grip*> entities_;
};

// Takes any point getter wrapped in a lambda. Its return code is ignored: a getter that writes
// nothing leaves -99, which fails the comparison.
std::vector<double> xy(std::function<int32_t(double*)> get) {
  double p[3] = {-99, -99, -99};
  get(p);
  // Z is dropped, so samples with and without heights can share the same expected values.
  return {p[0], p[1]};
}

// The parameter is the file name of a sample.
class SampleDrawings : public ::testing::TestWithParam<const char*> {};

// The first entities are the same in every sample of the set: POINT, LINE, ARC, CIRCLE, TEXT.
TEST_P(SampleDrawings, HeaderAndFirstEntitiesReadAsTheFileHoldsThem) {
  Sample s(GetParam());
  // Without a drawing there is no grip to ask, so the error is fetched through null.
  ASSERT_NE(s.drawing(), nullptr) << GetParam() << " error " << ZEB_GetError(nullptr);
  double limits[2];
  ASSERT_EQ(ZEB_GetLimitsMax(s.drawing(), limits), 1);
  EXPECT_EQ(limits[0], 12.0);
  EXPECT_EQ(limits[1], 9.0);
  EXPECT_EQ(ZEB_GetTextSize(s.drawing()), 0.2);
  EXPECT_GE(ZEB_GetLayerTableCount(s.drawing()), 1);
  char name[257];
  ASSERT_EQ(ZEB_GetLayerName(s.drawing(), 0, name), 1);
  EXPECT_STREQ(name, "0");

  const std::vector<Grip*>& e = s.entities();
  // Must stop the test when it fails, because the lines below index e[0] to e[4] directly.
  ASSERT_GE(e.size(), 5u);
  EXPECT_EQ(ZEB_GetEntityType(e[0]), 2);
  EXPECT_EQ(xy([&](double* p) { return ZEB_GetPointFirst(e[0], p); }), (std::vector<double>{1, 2}));
  EXPECT_EQ(xy([&](double* p) { return ZEB_GetLineFirst(e[1], p); }), (std::vector<double>{2, 3}));
  EXPECT_EQ(xy([&](double* p) { return ZEB_GetLineSecond(e[1], p); }), (std::vector<double>{3, 4}));
  EXPECT_EQ(xy([&](double* p) { return ZEB_GetArcCenter(e[2], p); }), (std::vector<double>{5, 5}));
  EXPECT_EQ(ZEB_GetArcRadius(e[2]), 1.0);
  // Angles come back in radians, so the 270 degrees are converted before the comparison.
  EXPECT_NEAR(ZEB_GetArcStartAngle(e[2]), 270 * kDegree, 1e-9);
  EXPECT_EQ(ZEB_GetArcEndAngle(e[2]), 0.0);
  EXPECT_EQ(xy([&](double* p) { return ZEB_GetCircleCenter(e[3], p); }), (std::vector<double>{3, 1}));
  EXPECT_EQ(ZEB_GetCircleRadius(e[3]), 1.0);
  ASSERT_EQ(ZEB_GetTextString(e[4], name), 1);
  EXPECT_STREQ(name, "FOO");
  EXPECT_EQ(ZEB_GetTextStringLength(e[4]), 3);
  EXPECT_EQ(ZEB_GetTextHeight(e[4]), 0.75);
  EXPECT_EQ(ZEB_GetTextHorzJust(e[4]), 3);
  double align[3];
  EXPECT_EQ(ZEB_GetTextAlignPoint(e[4], align), 1);
  EXPECT_EQ(align[0], 3.0);
  EXPECT_EQ(ZEB_GetEntityLayerNameLength(e[0]), 1);
  EXPECT_EQ(ZEB_GetEntityColor(e[0]), 256);
  // Comes after all the getters above, so an error that any of them left on its entity shows here.
  for (Grip* g : e) EXPECT_EQ(ZEB_GetError(g), 0);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleDrawings,
                         ::testing::Values("ac1003-entities.dxf", "ac1004-entities.dxf", "ac1009-entities-2d.dxf"),
                         zebtest::SampleName());

// The release-11 sample carries heights of the points and the attributes.
TEST(SampleDrawing2d, PointsInsertsAndAttributes) {
  Sample s("ac1009-entities-2d.dxf");
  ASSERT_NE(s.drawing(), nullptr);
  const std::vector<Grip*>& e = s.entities();
  // Returns the entity number n of a type, counting from 0, or null. The countdown runs only on a
  // matching type: for ofType(14, 1) the first INSERT lowers n to 0 and the second is returned.
  auto ofType = [&](int32_t type, int n) -> Grip* {
    for (Grip* g : e)
      if (ZEB_GetEntityType(g) == type && n-- == 0) return g;
    return nullptr;
  };
  double p[3];
  ASSERT_EQ(ZEB_GetLineSecond(ofType(1, 0), p), 1);
  // The second point of the line is 3, 4 in the shared test as well, but this sample also holds a
  // height of 5.
  EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{3, 4, 5}));

  Grip* insert = ofType(14, 0);
  ASSERT_NE(insert, nullptr);
  char name[257];
  ASSERT_EQ(ZEB_GetInsertBlockName(insert, name), 1);
  EXPECT_STREQ(name, "BLOCK1");
  EXPECT_EQ(ZEB_GetInsertBlockNameLength(insert), 6);
  ASSERT_EQ(ZEB_GetInsertScale(insert, p), 1);
  EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{0.5, 0.5, 0.5}));
  EXPECT_NEAR(ZEB_GetInsertRotation(insert), 30 * kDegree, 1e-9);
  // The first INSERT stands without attributes, while the second is followed by them.
  EXPECT_EQ(ZEB_AttributesFollowEntity(insert), 0);
  EXPECT_EQ(ZEB_AttributesFollowEntity(ofType(14, 1)), 1);

  Grip* solid = ofType(11, 0);
  ASSERT_EQ(ZEB_GetSolidPoint(solid, 4, p), 1);
  EXPECT_EQ(p[0], 8.0);
  EXPECT_EQ(p[1], 4.0);

  Grip* attdef = ofType(15, 0);
  // The same buffer serves several texts, so each read is asserted before its comparison.
  // Otherwise an earlier text could be compared.
  ASSERT_EQ(ZEB_GetAttdefTag(attdef, name), 1);
  EXPECT_STREQ(name, "ATTR1");
  ASSERT_EQ(ZEB_GetAttdefPrompt(attdef, name), 1);
  EXPECT_STREQ(name, "PROMPT");
  EXPECT_EQ(ZEB_GetAttdefHeight(attdef), 0.2);
  EXPECT_NEAR(ZEB_GetAttdefRotation(attdef), 60 * kDegree, 1e-9);

  Grip* attrib = ofType(16, 0);
  ASSERT_EQ(ZEB_GetAttribString(attrib, name), 1);
  EXPECT_STREQ(name, "4");
  ASSERT_EQ(ZEB_GetAttribTag(attrib, name), 1);
  EXPECT_STREQ(name, "ATTR2");
  // The prompt getter of ATTDEF is called on an ATTRIB on purpose and answers 0.
  EXPECT_EQ(ZEB_GetAttdefPromptLength(attrib), 0);  // an ATTRIB has no prompt of its own
}

}  // namespace
