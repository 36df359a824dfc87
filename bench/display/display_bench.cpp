// Draws a generated 20 MB R12 drawing (mostly polylines, some wide or bulged, and lines, circles,
// arcs, texts in two styles, attributes, dimensions, solids, inserts and arrays of a nested block)
// into a 1600 x 1200 window through the window output layer and writes the PNG. The two text fonts
// are compiled by the tests' shape compiler into a directory that ACAD names. Target: at most 2
// seconds per drawing, each font file read once per display (counted as the opens of the files).
#include <benchmark/benchmark.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "shape_compiler.h"
#include "zebview.h"

namespace {

constexpr int kDimensionBlocks = 20;

// A text font of the printable characters: each glyph three strokes from its code, then a pen-up
// move to the next character 6 units on (6 above, 2 below).
std::string Font(const char* version) {
  std::vector<shapec::Shape> shapes = {{0, "bench font", {6, 2, 2, 0}}};
  for (int c = 33; c < 127; ++c) {
    const int a = c % 5, b = c % 7, d = c % 3;
    const int8_t x[3] = {static_cast<int8_t>(a), static_cast<int8_t>(4 - a), static_cast<int8_t>(d - 2)};
    const int8_t y[3] = {static_cast<int8_t>(b - 1), static_cast<int8_t>(6 - b), static_cast<int8_t>(-5 + d)};
    std::vector<uint8_t> bytes = {2, 8, 1, 0, 1};
    int px = 1, py = 0;
    for (int k = 0; k < 3; ++k) {
      bytes.insert(bytes.end(), {8, static_cast<uint8_t>(x[k]), static_cast<uint8_t>(y[k])});
      px += x[k], py += y[k];
    }
    bytes.insert(bytes.end(), {2, 8, static_cast<uint8_t>(6 - px), static_cast<uint8_t>(-py), 0});
    shapes.push_back({c, "C" + std::to_string(c), bytes});
  }
  shapes.push_back({32, "SPACE", {2, 8, 6, 0, 0}});
  shapec::FileOptions o;
  o.version = version;
  return shapec::ShapeFile(shapes, o);
}

// Group code and value lines of one R12 drawing of about `bytes` bytes.
std::string Generate(std::size_t bytes) {
  std::string dxf;
  auto group = [&](int code, const std::string& value) {
    dxf += std::to_string(code);
    dxf += '\n';
    dxf += value;
    dxf += '\n';
  };
  auto real = [&](int code, double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    group(code, text);
  };
  group(0, "SECTION");
  group(2, "HEADER");
  group(9, "$ACADVER");
  group(1, "AC1009");
  group(9, "$EXTMIN");
  real(10, 0);
  real(20, 0);
  real(30, 0);
  group(9, "$EXTMAX");
  real(10, 4000);
  real(20, 3000);
  real(30, 0);
  group(0, "ENDSEC");
  group(0, "SECTION");
  group(2, "TABLES");
  group(0, "TABLE");
  group(2, "LAYER");
  group(70, "3");
  for (int i = 0; i < 3; ++i) {
    group(0, "LAYER");
    group(2, i == 0 ? "0" : "L" + std::to_string(i));
    group(70, "0");
    group(62, std::to_string(i + 1));
    group(6, "CONTINUOUS");
  }
  group(0, "ENDTAB");
  group(0, "TABLE");
  group(2, "STYLE");
  group(70, "2");
  for (const char* style : {"STANDARD", "NOTES"}) {
    const bool notes = style[0] == 'N';
    group(0, "STYLE");
    group(2, style);
    group(70, "0");
    real(40, 0);
    real(41, notes ? 0.8 : 1);
    real(50, notes ? 15 : 0);
    group(71, "0");
    real(42, 2.5);
    group(3, notes ? "benchalt" : "benchtxt");
    group(4, "");
  }
  group(0, "ENDTAB");
  group(0, "ENDSEC");
  group(0, "SECTION");
  group(2, "BLOCKS");
  auto text = [&](const std::string& layer, double x, double y, double height, const std::string& value,
                  const char* style) {
    group(0, "TEXT");
    group(8, layer);
    real(10, x);
    real(20, y);
    real(30, 0);
    real(40, height);
    group(1, value);
    group(7, style);
  };
  // A tag block of two attribute definitions, and the blocks of the dimensions: their lines and text.
  group(0, "BLOCK");
  group(8, "0");
  group(2, "TAG");
  group(70, "2");
  real(10, 0);
  real(20, 0);
  real(30, 0);
  group(0, "CIRCLE");
  group(8, "0");
  real(10, 0);
  real(20, 0);
  real(30, 0);
  real(40, 4);
  for (const char* tag : {"NUMBER", "MAKER"}) {
    group(0, "ATTDEF");
    group(8, "0");
    real(10, 5);
    real(20, tag[0] == 'N' ? 1 : -2);
    real(30, 0);
    real(40, 2);
    group(1, "");
    group(3, tag);
    group(2, tag);
    group(70, "0");
  }
  group(0, "ENDBLK");
  group(8, "0");
  for (int d = 0; d < kDimensionBlocks; ++d) {
    const double length = 10 + d;
    group(0, "BLOCK");
    group(8, "0");
    group(2, "*D" + std::to_string(d));
    group(70, "1");
    real(10, 0);
    real(20, 0);
    real(30, 0);
    for (int k = 0; k < 3; ++k) {
      group(0, "LINE");
      group(8, "0");
      real(10, k == 2 ? length : 0);
      real(20, k == 0 ? 6 : 0);
      real(30, 0);
      real(11, k == 1 ? 0 : length);
      real(21, k == 0 ? 6 : 8);
      real(31, 0);
    }
    char value[16];
    std::snprintf(value, sizeof value, "%.2f", length);
    text("0", length / 2 - 4, 7, 1.8, value, "STANDARD");
    group(0, "ENDBLK");
    group(8, "0");
  }
  for (int b = 0; b < 2; ++b) {
    group(0, "BLOCK");
    group(8, "0");
    group(2, b == 0 ? "PART" : "ASSEMBLY");
    group(70, "0");
    real(10, 0);
    real(20, 0);
    real(30, 0);
    if (b == 0) {
      group(0, "CIRCLE");
      group(8, "0");
      real(10, 0);
      real(20, 0);
      real(30, 0);
      real(40, 3);
    } else {
      group(0, "INSERT");
      group(8, "0");
      group(2, "PART");
      real(10, 5);
      real(20, 5);
      real(30, 0);
    }
    group(0, "LINE");
    group(8, "0");
    real(10, -4);
    real(20, 0);
    real(30, 0);
    real(11, 4);
    real(21, 0);
    real(31, 0);
    group(0, "ENDBLK");
    group(8, "0");
  }
  group(0, "ENDSEC");
  group(0, "SECTION");
  group(2, "ENTITIES");
  for (unsigned i = 0; dxf.size() < bytes; ++i) {
    double x = (i * 37) % 4000, y = (i * 91) % 3000;
    std::string layer = "L" + std::to_string(1 + i % 2);
    switch (i % 16) {
      case 0:
      case 1:
      case 2:
      case 8:
      case 9:
      case 10:
      case 11:
      case 14: {
        // A zigzag polyline of six vertices: plain, wide, or with bulges.
        const int kind = i % 3;
        group(0, "POLYLINE");
        group(8, layer);
        group(66, "1");
        real(10, 0);
        real(20, 0);
        real(30, 0);
        if (kind == 1) {
          real(40, 1.5);
          real(41, 1.5);
        }
        for (int v = 0; v < 6; ++v) {
          group(0, "VERTEX");
          group(8, layer);
          real(10, x + v * 8);
          real(20, y + (v & 1) * 6);
          real(30, 0);
          if (kind == 2 && (v & 1)) real(42, 0.4);
        }
        group(0, "SEQEND");
        group(8, layer);
        break;
      }
      case 3:
        group(0, "CIRCLE");
        group(8, layer);
        real(10, x);
        real(20, y);
        real(30, 0);
        real(40, 5 + i % 30);
        break;
      case 4:
        group(0, "ARC");
        group(8, layer);
        real(10, x);
        real(20, y);
        real(30, 0);
        real(40, 10);
        real(50, 30);
        real(51, 200);
        break;
      case 4 + 8: text(layer, x, y, 2.5, "Part " + std::to_string(i), i % 32 < 16 ? "STANDARD" : "NOTES"); break;
      case 5 + 8:
        if (i % 32 >= 16) {  // a tag with its two attributes
          group(0, "INSERT");
          group(8, layer);
          group(66, "1");
          group(2, "TAG");
          real(10, x);
          real(20, y);
          real(30, 0);
          for (const char* tag : {"NUMBER", "MAKER"}) {
            group(0, "ATTRIB");
            group(8, layer);
            real(10, x + 5);
            real(20, y + (tag[0] == 'N' ? 1 : -2));
            real(30, 0);
            real(40, 2);
            group(1, tag[0] == 'N' ? "N-" + std::to_string(i) : "Maker & Co");
            group(2, tag);
            group(7, tag[0] == 'N' ? "STANDARD" : "NOTES");
            group(70, "0");
          }
          group(0, "SEQEND");
          group(8, layer);
          break;
        }
        [[fallthrough]];
      case 5:
        group(0, "SOLID");
        group(8, layer);
        for (int k = 0; k < 4; ++k) {
          real(10 + k, x + (k & 1) * 8);
          real(20 + k, y + (k >> 1) * 8);
          real(30 + k, 0);
        }
        break;
      case 6:
        // A 3 x 2 array of the nested block.
        group(0, "INSERT");
        group(8, layer);
        group(2, "ASSEMBLY");
        real(10, x);
        real(20, y);
        real(30, 0);
        group(70, "3");
        group(71, "2");
        real(44, 20);
        real(45, 20);
        break;
      case 7 + 8: {
        // A linear dimension drawn by its block.
        const int d = static_cast<int>(i / 16 % kDimensionBlocks);
        group(0, "DIMENSION");
        group(8, layer);
        group(2, "*D" + std::to_string(d));
        real(10, x);
        real(20, y);
        real(30, 0);
        real(11, x + 5 + d / 2.0);
        real(21, y + 7);
        real(31, 0);
        group(70, "0");
        group(1, "");
        real(13, x);
        real(23, y);
        real(33, 0);
        real(14, x + 10 + d);
        real(24, y);
        real(34, 0);
        real(50, 0);
        break;
      }
      case 7:
        group(0, "INSERT");
        group(8, layer);
        group(2, "PART");
        real(10, x);
        real(20, y);
        real(30, 0);
        real(50, 30);
        break;
      default:
        group(0, "LINE");
        group(8, layer);
        real(10, x);
        real(20, y);
        real(30, 0);
        real(11, x - 30);
        real(21, y + 10);
        real(31, 0);
        break;
    }
  }
  group(0, "ENDSEC");
  group(0, "EOF");
  return dxf;
}

LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// How often each file of the watched directory was opened since the last call (the most of any).
int MostOpens(int watch) {
  std::map<std::string, int> opens;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
    for (char* p = buffer; p < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if (e->len) ++opens[e->name];
      p += sizeof(inotify_event) + e->len;
    }
  int most = 0;
  for (const auto& [name, count] : opens) most = std::max(most, count);
  return most;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void BM_DrawToPng(benchmark::State& state) {
  const std::string dir = "/tmp/bench_display_" + std::to_string(getpid());
  const std::string dxf = dir + ".dxf", png = dir + ".png";
  int texts = 0;
  {
    std::string text = Generate(20u << 20);
    // Texts of the entity section, attributes, and dimensions (one text each, in their blocks).
    texts = Count(text, "\nTEXT\n") - kDimensionBlocks + Count(text, "\nATTRIB\n") + Count(text, "\nDIMENSION\n");
    FILE* f = std::fopen(dxf.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  std::filesystem::create_directories(dir);
  shapec::Write(dir + "/benchtxt.shx", Font("1.0"));
  shapec::Write(dir + "/benchalt.shx", Font("1.1"));
  setenv("ACAD", dir.c_str(), 1);
  const int watch = inotify_init1(IN_NONBLOCK);
  inotify_add_watch(watch, dir.c_str(), IN_OPEN);
  WNDCLASSA wc{};
  wc.lpfnWndProc = Plain;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "BenchDrawing";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "BenchDrawing", "", WS_POPUP, 0, 0, 1600, 1200, nullptr, nullptr, nullptr, nullptr);
  int fontOpens = 0;
  for (auto _ : state) {
    Grip* drawing = ZEB_OpenDrawing(dxf.c_str());
    Grip* display = ZEBV_OpenDisplay(drawing);
    if (state.range(0) == 0) ZEBV_SetTextLineSize(display, 0);
    TOV_StartWindowsDisplay(display, 256, 1);
    ZEBV_SetWindow(display, 0, 0, 1600, 1200);
    ZEBV_SetExtents(display);
    MostOpens(watch);
    while (TOV_DisplayStuff(display, window, 1000)) {
    }
    TOV_EndWindowsDisplay(display);
    fontOpens = std::max(fontOpens, MostOpens(watch));
    if (!w32_SaveWindowImage(window, png.c_str())) state.SkipWithError("no picture");
    ZEBV_CloseDisplay(display);
    ZEB_CloseDrawing(drawing);
  }
  state.counters["texts"] = texts;
  state.counters["font_file_opens"] = fontOpens;  // the most that one font file was opened in one display
  DestroyWindow(window);
  close(watch);
  unsetenv("ACAD");
  std::filesystem::remove_all(dir);
  std::remove(dxf.c_str());
  if (!std::getenv("BENCH_KEEP_PNG")) std::remove(png.c_str());
}
// Argument: the text line size in pixels (1, the default: smaller texts are drawn as lines; 0: every
// text is stroked glyph by glyph, however small).
BENCHMARK(BM_DrawToPng)->Arg(1)->Arg(0)->ArgName("textline")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
