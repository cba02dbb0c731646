// SPDX-License-Identifier: GPL-3.0-or-later
// The minute table of one GMT day (CML III, Io phase, the elevations of the Sun and Jupiter,
// Jupiter's hour angle, minute by minute) and the per-minute activity flags of the modes.
#pragma once

#include <array>
#include <cstdint>

#include "ephemeris/datetime.h"
#include "prediction/modes.h"

namespace velmora {

class Engine;

inline constexpr int kMinutesPerDay = 1440;
// Start instant of a day's table: 0h 00m GMT. Minute i of the flags then describes the minute
// that begins i - 1 minutes after midnight, the minute a begin or end time "hh:mm" names.
inline constexpr double kMinuteTableStart = 0.0;  // day fraction

// Columns indexed 0..1440; 1..1440 are filled, index 0 stays 0.
// SunAlt, JupAlt and JupHA element i belong to S + i minutes; CML and Io element i to
// S + (i - 1) minutes, where S is the day's date + kMinuteTableStart.
struct MinuteTable {
  std::array<int16_t, kMinutesPerDay + 1> CML{};     // CML III, whole degrees 0..360
  std::array<int16_t, kMinutesPerDay + 1> Io{};      // Io phase, whole degrees 0..360
  std::array<int16_t, kMinutesPerDay + 1> SunAlt{};  // Sun elevation, degrees, floor
  std::array<int16_t, kMinutesPerDay + 1> JupAlt{};  // Jupiter elevation, degrees, floor
  std::array<float, kMinutesPerDay + 1> JupHA{};     // Jupiter hour angle, hours -12..+12

  // Under the precise model every column of minute i is taken at S + (i - 1) minutes, and the
  // real values below are what the flags and limits test; the whole-degree columns above then
  // hold their floors (for the graph). Under the classic model these stay empty.
  bool Precise = false;
  std::array<float, kMinutesPerDay + 1> CMLReal{};      // degrees, as the sky state holds it
  std::array<float, kMinutesPerDay + 1> IoReal{};
  std::array<double, kMinutesPerDay + 1> SunAltReal{};  // degrees
  std::array<double, kMinutesPerDay + 1> JupAltReal{};

  friend bool operator==(const MinuteTable&, const MinuteTable&) = default;
};

// Fills the table for the GMT date of `day` (its time of day does not count). Leaves the
// engine's LMST and Moment as they were; JD0, DaysSince1900, SiderealTimeAt0h and the other
// sky fields describe the table afterwards (positions, CML3, IoPhase, rise and set for the
// start instant; elevations and azimuths for the last minute).
void ComputeMinuteTable(Engine& engine, MinuteTable& table, DateTime day);
// The same under the precise model (ComputeMinuteTable calls it when the engine's site asks
// for that model). The sky fields describe the day's first minute afterwards.
void ComputePreciseMinuteTable(Engine& engine, MinuteTable& table, DateTime day);

// Signed flags by mode row (1..kFlagModes) and minute (0..1440), minute-major: the element of
// mode m at minute i is Flags[(m - 1) + 6 * i]. 1 = the mode's window is met, 0 = not; the
// daily prediction also writes -1 (met, but the minute is excluded by an elevation limit).
// Minute 0 is never written.
struct ActivityFlags {
  static constexpr int kSize = kFlagModes * (kMinutesPerDay + 1);
  std::array<int16_t, kSize> Flags{};

  static constexpr int Position(int m, int i) { return (m - 1) + kFlagModes * i; }
  static constexpr bool InRange(int m, int i) {
    return m >= 1 && m <= kFlagModes && i >= 0 && i <= kMinutesPerDay;
  }
  // The flag of mode m at minute i; 0 for a mode or minute outside the table.
  int16_t Get(int m, int i) const { return InRange(m, i) ? Flags[Position(m, i)] : 0; }
  // Writes the flag; a mode or minute outside the table is ignored (never another's element).
  void Set(int m, int i, int16_t value) {
    if (InRange(m, i)) Flags[Position(m, i)] = value;
  }
  void Clear() { Flags.fill(0); }

  friend bool operator==(const ActivityFlags&, const ActivityFlags&) = default;
};

// Flags of minutes 1..1440 for modes 1..PredictedModeCount() (1 when ModeActiveAt holds for the
// minute's CML and Io, else 0). Rows of modes beyond the loaded ones are left as they are.
void ComputeActivityFlags(const MinuteTable& minutes, const ModeTable& modes,
                          ActivityFlags& flags);
// The same on the real angles of a precise table (ModeActiveOnAngles).
void ComputePreciseActivityFlags(const MinuteTable& minutes, const ModeTable& modes,
                                 ActivityFlags& flags);
// The elevation rule of a precise table on its real altitudes: a flag 1 becomes -1 where
// Jupiter is below jupAltMin or the Sun above sunAltMax.
void ApplyPreciseLimits(const MinuteTable& minutes, int modeCount, float jupAltMin,
                        float sunAltMax, ActivityFlags& flags);

}  // namespace velmora
