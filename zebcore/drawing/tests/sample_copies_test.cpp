// The sample drawings, each copied through the exports as ASCII DXF, binary DXF and DWG at its own
// release, give the very bytes they gave when the engine's internals were last reworked: the reference
// checksums below hold those outputs. A change meant to leave behaviour alone must leave them alone;
// a change that is meant to alter the output updates them (ZEB_PRINT_COPY_SUMS=1 prints the new table).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_files.h"
#include "writer_support.h"
#include "zebcore.h"

namespace {

struct CopyCase {
  const char* source;  // a file of the samples folder
  int32_t format;      // as ZEB_CreateDrawing takes it: 17 ASCII DXF, 18 binary DXF, 19 DWG
  uint64_t checksum;   // FNV-1a over the output
  size_t size;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.source << " as format " << c.format; }

// clang-format off
const CopyCase kCases[] = {
    {"ac1003-entities.dwg", 17, 0x57f4fc5c7f0907af, 6426},
    {"ac1003-entities.dwg", 18, 0x8792264a26edc92c, 4004},
    {"ac1003-entities.dwg", 19, 0xe3bb658079e5be2b, 3226},
    {"ac1003-entities.dxf", 17, 0x39ab076ae99cd47e, 6468},
    {"ac1003-entities.dxf", 18, 0x0b5b14de2aa41d3f, 4054},
    {"ac1003-entities.dxf", 19, 0x94ea929dffa9b106, 3181},
    {"ac1004-entities.dwg", 17, 0x4c07d8ced21d3e71, 6744},
    {"ac1004-entities.dwg", 18, 0xaae0cf03d55368e1, 4175},
    {"ac1004-entities.dwg", 19, 0x85e3ab7739b82e1d, 3361},
    {"ac1004-entities.dxf", 17, 0xdc9929adfade7dd9, 6787},
    {"ac1004-entities.dxf", 18, 0x22e9cf8dd437b3d2, 4225},
    {"ac1004-entities.dxf", 19, 0x226e84cd87b64caa, 3316},
    {"ac1006-line.dwg", 17, 0xebeb6b824e475aed, 4568},
    {"ac1006-line.dwg", 18, 0x7784b1c657b93736, 2737},
    {"ac1006-line.dwg", 19, 0xb26967bc6bcecc75, 2393},
    {"ac1006-line.dxf", 17, 0xbf6ddc8e1e9b08aa, 4568},
    {"ac1006-line.dxf", 18, 0xf7040f4cd03d6c6a, 2737},
    {"ac1006-line.dxf", 19, 0x4c335be77082c384, 2144},
    {"ac1009-entities-2d.dwg", 17, 0x12144eb6d5d9ba97, 8533},
    {"ac1009-entities-2d.dwg", 18, 0xa34e7b9e4c4f0107, 5352},
    {"ac1009-entities-2d.dwg", 19, 0xc8cb731d511fef50, 5289},
    {"ac1009-entities-2d.dxf", 17, 0xed2927347f0d5025, 8586},
    {"ac1009-entities-2d.dxf", 18, 0xd0da413586cd9cdd, 5411},
    {"ac1009-entities-2d.dxf", 19, 0xd80e4fc8ebee0e25, 4981},
};
// clang-format on

uint64_t fnv1a(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

class SampleCopies : public ::testing::TestWithParam<CopyCase> {
 protected:
  zebtest::PathState paths_;
};

TEST_P(SampleCopies, AreByteIdenticalToTheReference) {
  const CopyCase& c = GetParam();
  zebtest::TempDir dir;
  const std::string copy = dir.path(c.format == 19 ? "copy.dwg" : "copy.dxf");
  ASSERT_EQ(zebtest::copyThroughExports(std::string(ZEB_FIXTURES) + "/dwg-samples/" + c.source, copy, c.format), 0);
  const std::string bytes = zebtest::readFile(copy);
  if (std::getenv("ZEB_PRINT_COPY_SUMS"))
    std::printf("    {\"%s\", %d, 0x%016" PRIx64 ", %zu},\n", c.source, c.format, fnv1a(bytes), bytes.size());
  EXPECT_EQ(bytes.size(), c.size);
  EXPECT_EQ(fnv1a(bytes), c.checksum);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleCopies, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<CopyCase>& info) {
      std::string name = zebtest::SampleName()(::testing::TestParamInfo<const char*>(info.param.source, info.index));
      return name + (info.param.format == 17 ? "_ascii_dxf" : info.param.format == 18 ? "_binary_dxf" : "_dwg");
    });

}  // namespace
