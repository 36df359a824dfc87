// Draws a generated 20 MB R12 drawing (mostly polylines, some wide or bulged, and lines, circles,
// arcs, texts, solids, inserts and arrays of a nested block) into a 1600 x 1200 window through the window output layer and writes the PNG. Target: at most
// 2 seconds per drawing.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "zebview.h"

namespace {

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
  group(0, "ENDSEC");
  group(0, "SECTION");
  group(2, "BLOCKS");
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
      case 4 + 8:
        group(0, "TEXT");
        group(8, layer);
        real(10, x);
        real(20, y);
        real(30, 0);
        real(40, 2.5);
        group(1, "Part " + std::to_string(i));
        break;
      case 5:
      case 5 + 8:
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
      case 7:
      case 7 + 8:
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

void BM_DrawToPng(benchmark::State& state) {
  const std::string dir = "/tmp/bench_display_" + std::to_string(getpid());
  const std::string dxf = dir + ".dxf", png = dir + ".png";
  {
    std::string text = Generate(20u << 20);
    FILE* f = std::fopen(dxf.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = Plain;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "BenchDrawing";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "BenchDrawing", "", WS_POPUP, 0, 0, 1600, 1200, nullptr, nullptr, nullptr, nullptr);
  for (auto _ : state) {
    Grip* drawing = ZEB_OpenDrawing(dxf.c_str());
    Grip* display = ZEBV_OpenDisplay(drawing);
    TOV_StartWindowsDisplay(display, 256, 1);
    ZEBV_SetWindow(display, 0, 0, 1600, 1200);
    ZEBV_SetExtents(display);
    while (TOV_DisplayStuff(display, window, 1000)) {
    }
    TOV_EndWindowsDisplay(display);
    if (!w32_SaveWindowImage(window, png.c_str())) state.SkipWithError("no picture");
    ZEBV_CloseDisplay(display);
    ZEB_CloseDrawing(drawing);
  }
  DestroyWindow(window);
  std::remove(dxf.c_str());
  std::remove(png.c_str());
}
BENCHMARK(BM_DrawToPng)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
