// Emission modes: the mode table read from the mode file, and the activity test of one mode
// for a whole-degree CML III and Io phase.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

class MessageBoxes;

// Records the mode table has room for (numbered 1..kMaxModes).
inline constexpr int kMaxModes = 10;
// Mode rows of the activity flags, the event table and the graph legend. Modes 7..10 of a mode
// file are kept in the table (named, counted in ModeCount) but never flagged or predicted.
inline constexpr int kFlagModes = 6;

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

  // Record m (1..kMaxModes); an empty record for any other m.
  const EmissionMode& Mode(int m) const;
  // Modes that have flag rows and event rows: min(ModeCount, kFlagModes) once a file was read
  // without error, 0 while ModesLoaded is false (the records of a failed read are not used).
  int PredictedModeCount() const;
};

// Reads the mode file into the table. Returns 0 on success, else the run-time error number
// (53 missing file, 62 input past end, 6 a number outside -32768..32767, 70 permission denied,
// 76 path not found, ...) after showing the "FILE ERROR!" message box. On failure ModesLoaded
// keeps its value, ModeCount is 10 when the file was opened (else unchanged) and the records
// read before the error stay.
int LoadModeFile(const std::string& fileName, ModeTable& table, MessageBoxes& boxes);

// The "FILE ERROR!" message text for an error number and file name.
std::string ModeFileErrorText(int errorNumber, const std::string& fileName);

// Activity test of mode m (1..ModeCount) for whole-degree cml (0..360) and io (0..360).
// False for a mode number outside 1..kMaxModes.
bool ModeActiveAt(const ModeTable& table, int m, int cml, int io);
bool ModeActiveAt(const EmissionMode& mode, int cml, int io);

}  // namespace velmora
