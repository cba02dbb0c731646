// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction graph as data: the boxes, lines and texts of the day picture (object name Picture1) and of
// the Sun visibility strip (PicSunAlt), in the coordinates they were drawn in. The window paints
// them at whatever size it has, so the drawing survives covering and resizing; tests read them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <deque>
#include <variant>
#include <vector>

#include "prediction/daily.h"
#include "prediction/minute_table.h"

namespace velmora {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The two coordinate systems of the day picture; both run from 0h to 24h GMT left to right.
enum class GraphSpace {
  Minutes,  // the background: x minutes 0..1440, y 1 at the top and 0 at the bottom
  Seconds,  // everything else: x seconds 0..86400, y 0 at the top and 9.5 at the bottom
};

inline constexpr double kMinutesWide = 1440.0;
inline constexpr double kSecondsWide = 86400.0;
inline constexpr double kSecondsSpaceHeight = 9.5;
// Vertical layout of the seconds space.
inline constexpr double kGmtBandBottom = 1.5;   // GMT hour band 0..1.5
inline constexpr double kLocalBandTop = 8.0;    // local hour band 8.0..9.5
inline constexpr double kTickTop = 1.0;         // ticks run from 1 to 8
inline constexpr double kTickBottom = 8.0;
inline constexpr double kHourTextTopGmt = 0.05;
inline constexpr double kHourTextTopLocal = 8.05;
inline constexpr double kHourTextSize = 10.0;   // points

// Colours of the picture.
inline constexpr Rgb kBelowHorizonBlue{0, 0, 255};
inline constexpr Rgb kTickGrey{192, 192, 192};
inline constexpr Rgb kHourTickRed{128, 0, 0};
inline constexpr Rgb kGmtBandGreen{0, 128, 0};
inline constexpr Rgb kLocalBandGrey{128, 128, 128};
inline constexpr Rgb kHourTextBlack{0, 0, 0};
inline constexpr Rgb kSunBelowBlack{0, 0, 0};
inline constexpr Rgb kWindowGrey{192, 192, 192};
// Legend label colours, slot 1..6: yellow, magenta, red, cyan, green, orange.
inline constexpr std::array<Rgb, kFlagModes> kLegendColours{
    Rgb{255, 255, 0}, Rgb{255, 0, 255}, Rgb{255, 0, 0},
    Rgb{0, 255, 255}, Rgb{0, 255, 0},   Rgb{255, 128, 0}};

// Colour of a body at altitude a degrees above the horizon (a >= 0): 255, 0.6a + 200, 2.8a, each
// to the nearest whole number; `below` when a < 0.
Rgb AltitudeColour(double a, Rgb below);

// A filled box between two corners.
struct GraphBox {
  GraphSpace space;
  double x1, y1, x2, y2;
  Rgb colour;
};
// A line between two points.
struct GraphLine {
  GraphSpace space;
  double x1, y1, x2, y2;
  Rgb colour;
};
// A text in the seconds space, its top at `top`, centred on `centreX` (its left edge is centreX
// less half its width at the size the picture is painted).
struct GraphText {
  double centreX;
  double top;
  std::string text;
  Rgb colour;
  double fontSize;  // points
};
using GraphItem = std::variant<GraphBox, GraphLine, GraphText>;

// The Sun strip's boxes: x minutes 0..1440, y 1 at the top, 0 at the bottom.
struct StripBox {
  double x1, y1, x2, y2;
  Rgb colour;
};

// The drawing steps of the daily prediction, kept as data.
class PredictionGraph : public PredictionDrawing {
 public:
  PredictionGraph();

  // ---- PredictionDrawing ----
  void ClearGraphAndShowWait() override;
  void DrawBackgroundAndTicks(const MinuteTable& minutes) override;
  void DrawModeBars(const ActivityFlags& flags) override;
  void SetLegendCaption(int index, const std::string& name) override;
  void DrawHourBands(double tzOffset) override;
  void DrawSunStrip(const MinuteTable& minutes) override;
  void HideWaitAndSolidLines() override;

  // Clears the picture (the strip keeps its drawing until the next prediction draws it).
  void Clear();

  // The picture in drawing order (later items cover earlier ones), and the strip.
  const std::deque<GraphItem>& Items() const { return items_; }
  const std::vector<StripBox>& Strip() const { return strip_; }
  // Changes with every change of the drawing (the window repaints when it differs).
  uint64_t Revision() const { return revision_; }

  // Legend labels LBLMode(0..5): caption and background; the bars take the label's colour.
  std::array<std::string, kFlagModes> LegendCaption;
  std::array<Rgb, kFlagModes> LegendColour = kLegendColours;
  bool WaitVisible = false;  // LBLWait
  bool SolidLines = true;    // the picture's line style

 private:
  void Changed() { ++revision_; }

  std::deque<GraphItem> items_;
  std::vector<StripBox> strip_;
  uint64_t revision_ = 0;
};

// The pointer read-outs for the pointer at x seconds after 0h GMT (the seconds space).
struct PointerReadOut {
  std::string TimeAxisCaption;    // "GMT: hh:nn"
  std::string JupiterHourAngleCaption;   // "Jup HA " + hour angle "00.0"
  std::string JupiterElevationCaption;  // "Jup Alt " + altitude "00" + " deg."
  std::string SunElevationCaption;  // "Sun Alt " + altitude "00" + " deg"
};
// Minute k = x / 60 rounded half to even (0..1440); minute 0 is the table's never-filled element.
int PointerMinute(double x);
PointerReadOut ReadOutAt(const MinuteTable& minutes, double x);

}  // namespace velmora
