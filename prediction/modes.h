// SPDX-License-Identifier: GPL-3.0-or-later
// Emission modes: the mode table read from the mode file, and the activity test of one mode
// for a whole-degree CML III and Io phase.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "errors/status.h"

namespace velmora {

// Records the mode table has room for (numbered 1..kMaxModes).
inline constexpr int kMaxModes = 10;
// Mode rows of the activity flags, the event table and the graph legend. Modes 7..10 of a mode
// file are kept in the table (named, counted in ModeCount) but never flagged or predicted.
inline constexpr int kFlagModes = 6;
// The largest mode file read (bytes); a larger one is refused before any of it is read. Ten
// records take a few hundred bytes.
inline constexpr std::size_t kMaxModeFileBytes = 1024 * 1024;
// The longest mode name (bytes) read; a longer one is refused.
inline constexpr std::size_t kMaxModeNameBytes = 255;

// One record of the mode file. Bounds are whole degrees.
struct EmissionMode {
  std::string Name;     // as read from the file, spoken and shown
  int16_t CMLLow = 0;   // CML III lower bound
  int16_t CMLHigh = 0;  // CML III upper bound; below CMLLow: the range runs through 360/0
  int16_t IoLow = 0;    // Io phase lower bound
  int16_t IoHigh = 0;   // Io phase upper bound (never wraps through 360)
};

struct ModeTable {
  std::array<EmissionMode, kMaxModes + 1> Modes{};  // index 0 is never used
  int16_t ModeCount = 0;      // valid records 1..ModeCount
  bool ModesLoaded = false;   // true only after a file was read without error
  // Why the last read failed, in the user's words without the file name (for a bad field:
  // "line 3, CML III high: 'x2' is not a whole number"); empty after a read without error.
  std::string Problem;
  // The mode file's line (1-based) the problem is on; 0 when it is not one line's (a missing
  // or unreadable file).
  int ProblemLine = 0;
  // The file holds more than kMaxModes records: only the first kMaxModes were read.
  bool MoreModesInFile = false;

  // Record m (1..kMaxModes); an empty record for any other m.
  const EmissionMode& Mode(int m) const;
  // Modes that have flag rows and event rows: min(ModeCount, kFlagModes) once a file was read
  // without error, 0 while ModesLoaded is false (the records of a failed read are not used).
  int PredictedModeCount() const;
};

// Reads the mode file into the table. Returns Ok, else a status (ModeFileNotRead, or
// ModeFileInvalid once the bytes were read) with the run-time error number (53 missing file,
// 62 input past end, 6 a number outside -32768..32767, a name longer than kMaxModeNameBytes or
// a file larger than kMaxModeFileBytes, 13 a bound that is not a whole number or a name
// holding a control character, 70 permission denied, 75 a folder, FIFO, device or socket, 76
// path not found, ...), the message of the "FILE ERROR!" box naming the file and the problem,
// the file, and the line and field of a bad record. Nothing is shown: the caller shows the
// status. On failure Problem and ProblemLine say why, ModesLoaded keeps its value, ModeCount is
// 10 when the file was opened (else unchanged) and the records read before the error stay.
// The file is opened without waiting (a FIFO never blocks).
Status LoadModeFile(const std::string& fileName, ModeTable& table);

// The "FILE ERROR!" message text for an error number and file name.
std::string ModeFileErrorText(int errorNumber, const std::string& fileName);

// Half of one minute's motion of each angle (0.6045389117618717 and 0.14132278123233466
// degree per minute): with whole-degree values and bounds the test is the same as inclusive
// bounds.
inline constexpr double kCMLMargin = 0.30226945588093584;
inline constexpr double kIoMargin = 0.07066139061616733;

// Activity test of a mode for whole-degree cml (0..360) and io (0..360): Io within its
// bounds (never wrapping), CML within its bounds, through 360/0 when CMLHigh < CMLLow.
inline bool ModeActiveAt(const EmissionMode& mode, int cml, int io) {
  const double c = cml, p = io;
  if (p < mode.IoLow - kIoMargin || p > mode.IoHigh + kIoMargin) return false;
  if (mode.CMLHigh >= mode.CMLLow) {
    return mode.CMLLow - kCMLMargin <= c && c <= mode.CMLHigh + kCMLMargin;
  }
  return (mode.CMLLow - kCMLMargin <= c && c <= 360 + kCMLMargin) || c <= mode.CMLHigh + kCMLMargin;
}

// The activity test in whole degrees: for whole-degree cml and io the margins above make every
// bound inclusive, so the test is a few integer comparisons (exactly ModeActiveAt's result).
struct ModeWindow {
  int cmlLow = 0, cmlHigh = -1, ioLow = 0, ioHigh = -1;
  bool wraps = false;  // CMLHigh < CMLLow: the CML range runs through 360/0

  static ModeWindow Of(const EmissionMode& m) {
    return {m.CMLLow, m.CMLHigh, m.IoLow, m.IoHigh, m.CMLHigh < m.CMLLow};
  }
  bool CmlOk(int cml) const {
    return wraps ? (((cml >= cmlLow) & (cml <= 360)) | (cml <= cmlHigh))
                 : ((cml >= cmlLow) & (cml <= cmlHigh));
  }
  bool IoOk(int io) const { return (io >= ioLow) & (io <= ioHigh); }
  bool Active(int cml, int io) const { return IoOk(io) & CmlOk(cml); }
};

// A mode is Io-related when its Io phase window is narrower than the whole orbit: a mode
// whose window runs from 0 (or below) to 360 (or above) is active at any Io phase, whatever
// its name says ("Non-Io-A" is not, a mode named "A" with Io 195..265 is).
inline bool IsIoRelated(const EmissionMode& mode) { return mode.IoLow > 0 || mode.IoHigh < 360; }

// The activity test on real angles (the precise model): IoLow <= io <= IoHigh and
// CMLLow <= cml <= CMLHigh, through 360/0 when CMLHigh < CMLLow, every bound inclusive.
inline bool ModeActiveOnAngles(const EmissionMode& mode, double cml, double io) {
  if (!(io >= mode.IoLow && io <= mode.IoHigh)) return false;
  if (mode.CMLHigh >= mode.CMLLow) return mode.CMLLow <= cml && cml <= mode.CMLHigh;
  return (mode.CMLLow <= cml && cml <= 360) || cml <= mode.CMLHigh;
}

// The same for mode m (1..ModeCount) of the table; false for m outside 1..kMaxModes.
bool ModeActiveAt(const ModeTable& table, int m, int cml, int io);

}  // namespace velmora
