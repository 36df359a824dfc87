// Reading half of the plot import: HP-GL and HP-GL/2 files are read as instructions and numbers,
// interpreted into pen moves, point runs, arcs, circles and labels, and point runs are reduced to
// lines, arcs, circles and polylines. Everything here runs without a host.
#pragma once

#include <afx.h>

#include <cstddef>
#include <cstdint>

struct HpglPoint {
  double x;
  double y;
};

// Results of CHpglConverter::NextEntity.
enum HpglEntityKind : int {
  kHpglEnd = -4,          // end of the input
  kHpglReadError = -2,    // the file could not be read
  kHpglNothing = 0,
  kHpglLine = 1,          // run points 0 and 1
  kHpglArc = 2,           // arc state
  kHpglCircle = 3,        // arc state centre and radius
  kHpglEllipse = 4,       // closed elliptical run: the run points
  kHpglPolyline = 5,      // the run points
  kHpglPenSelected = 6,
  kHpglLabel = 7,
  kHpglPolygonMode0 = 8,
  kHpglPolygonMode2 = 9,
  kHpglPoint = 10,        // one-point run
  kHpglPenColour = 11,
  kHpglColourRange = 12,  // CR without arc data
  kHpglWedge = 13,        // arc state and a three-point run: start point, centre, end point
  kHpglScaling = 14,
  kHpglFillPolygon = 16,
  kHpglNewPlot = 17,
  kHpglFillColour = 18,
  kHpglOther = 19,
};

// Arc or circle of the last arc instruction; angles in degrees.
struct HpglArc {
  double cx = 0, cy = 0;
  double radius = 0;
  double start = 0, end = 0;
};

struct HpglPen {
  bool draws = true;
  double width = 0.013779527559055118;  // inches (0.35 mm)
};

// The converter is also the plot file: it opens, seeks and reads it through the class library's file.
class CHpglConverter : public CFile {
 public:
  static constexpr int kBlockBytes = 5000;
  static constexpr int kRunCapacity = 500;
  static constexpr int kLabelCapacity = 260;    // text plus terminator
  static constexpr int kNumberCapacity = 20;    // digits plus terminator
  static constexpr int kParameterCapacity = 100;
  static constexpr int kPenCount = 256;

  CHpglConverter();
  ~CHpglConverter();
  CHpglConverter(const CHpglConverter&) = delete;
  CHpglConverter& operator=(const CHpglConverter&) = delete;

  // ---- input ----
  bool OpenInput(const char* path, int mode);
  bool OpenMemory(const void* data, size_t size);  // reads a plot held in memory (tests, fuzzing)
  void CloseInput();
  long SeekInput(long offset, int origin);
  int ReadBytes(void* buffer, int count);
  int FillBuffer();
  // The next character; line ends are passed over outside PE. A plain byte of the block in hand is
  // taken here, as most are.
  int ReadChar(char& c) {
    if (pos_ < blockSize_) {
      unsigned char b = block_[pos_];
      if (b != 0 && b != '\r' && b != '\n') {
        ++pos_;
        c = static_cast<char>(b);
        return 0;
      }
    }
    return ReadCharFromAnyBlock(c);
  }
  void UnreadChar();
  bool AtEnd() const { return end_; }

  // ---- tokenizer ----
  int NextToken();
  int ReadValue(double& value);
  int ReadNumber(int& value);
  int SkipParameters();
  int CurrentInstruction() const { return current_; }
  bool ValueMissing() const { return missing_; }
  bool MoreValues() const { return more_; }
  bool PeMode() const { return peMode_; }
  const char* ParameterText() const { return parameterText_; }

  // ---- interpreter ----
  void InitDefaults();
  void ResetState();
  HpglEntityKind NextEntity();

  // ---- run reduction ----
  HpglEntityKind FlushRun();
  void ComputeRunExtents();
  bool IsCollinear();
  bool PointsOnArc();
  bool FitArc();
  int CircleFrom3Points(HpglPoint a, HpglPoint b, HpglPoint c, double& cx, double& cy, double& r) const;
  bool FitEllipse();
  void MergeClosePoints();
  bool ClipSegment(HpglPoint& a, HpglPoint& b) const;

  // ---- run buffer (plotter units until a result scales it) ----
  int RunCount() const { return runCount_; }
  const HpglPoint* RunPoints() const { return run_; }
  void SetRun(const HpglPoint* points, int count);

  // ---- state the import reads or sets ----
  double tolerance = 0.02;       // plotter units
  int minimumVertices = 20;
  double unitsPerInch = 1016;
  double xScale = 1 / 1016.0;    // plotter units to drawing units
  double yScale = 1 / 1016.0;

  HpglPoint pen{0, 0};
  int penDown = 0;
  bool relativeMode = false;
  int currentPen = 0;
  HpglPen pens[kPenCount];
  HpglArc arc;

  double sx = 1, sy = 1, ox = 0, oy = 0;  // user units to plotter units
  bool scalingPointsSet = false;  // IP gave P1 and P2
  double p1x = -1, p1y = -1, p2x = -1, p2y = -1;
  double xSpan = 41144, ySpan = 32144;
  bool clipping = false;
  double windowMinX = 0, windowMinY = 0, windowMaxX = 0, windowMaxY = 0;

  double labelDirection = 0;     // degrees
  int labelOrigin = 1;
  unsigned char labelTerminator = 3;
  double charWidth = 0.1, charHeight = 0.1597222222222222;
  double lineSpacing = 2.5;
  double labelOffsetX = 0, labelOffsetY = 0;
  char label[kLabelCapacity] = {};
  int labelLength = 0;
  int pageCount = 0;

  double runMinX = 0, runMinY = 0, runMaxX = 0, runMaxY = 0;
  int BlockCount() const { return blockCount_; }
  bool ReadFailed() const { return error_; }

 private:
  enum : int { kPointRead = 0, kPointFailed = 1, kPointMissing = 2 };

  bool PenDraws() const;
  int ReadByte(char& c);  // next byte without skipping line ends
  int ReadCharFromAnyBlock(char& c);
  int SkipEscape();
  int SkipQuoted();
  int ReadDecimal(double& value, bool integer);
  bool ReadPlainValue(double& value);
  int ReadEncoded(double& value, bool integer);
  int ReadPoint(bool absolute, HpglPoint& p, bool& wasAbsolute);
  bool ContinuesRun(int code) const;
  HpglEntityKind Execute(bool& done);
  HpglEntityKind Finish();
  HpglEntityKind DeliverRun();
  void StartInput();
  HpglEntityKind Plot(bool absolute, bool penDownFirst, bool& done);
  HpglEntityKind PlotAbsolute(bool& done);   // PA
  HpglEntityKind PlotRelative(bool& done);   // PR and PE points
  HpglEntityKind AppendPoint(bool& done);    // PD
  HpglEntityKind PenUp(bool& done);
  HpglEntityKind ArcAroundCentre(bool relative);
  HpglEntityKind ArcAbsolute() { return ArcAroundCentre(false); }
  HpglEntityKind ArcRelative() { return ArcAroundCentre(true); }
  HpglEntityKind ArcThroughPoints(bool relative);
  HpglEntityKind ArcThreePoint() { return ArcThroughPoints(false); }
  HpglEntityKind ArcThreePointRelative() { return ArcThroughPoints(true); }
  HpglEntityKind CircleParameters();
  HpglEntityKind ArcRadiusAngles();
  HpglEntityKind WedgeParameters();
  HpglEntityKind Rectangle(bool relative);
  HpglEntityKind Label();
  HpglEntityKind ArcResult(HpglEntityKind kind);
  int ReadValues(double* values, int count);
  void AddRunPoint(HpglPoint p, bool absolute);
  void SetLinetype();
  void ScalePoints();
  HpglEntityKind ReduceAngles();

  // input
  const unsigned char* memory_ = nullptr;
  size_t memorySize_ = 0;
  size_t memoryPos_ = 0;
  long blockStart_ = 0;  // file offset of block_[0]
  unsigned char block_[kBlockBytes + 1] = {};
  int blockSize_ = 0;
  int pos_ = 0;
  int blockCount_ = 0;
  bool end_ = false;
  bool error_ = false;

  // tokenizer
  bool peMode_ = false;
  bool sevenBit_ = false;
  int fractionalBits_ = 0;
  bool peAbsolute_ = false;
  int current_ = 0;
  bool repeat_ = false;
  bool missing_ = false;
  bool more_ = false;
  char parameterText_[kParameterCapacity + 1] = {};
  char numberText_[kNumberCapacity] = {};

  // run buffer
  HpglPoint run_[kRunCapacity];
  int runCount_ = 0;
  bool runDelivered_ = false;
};
