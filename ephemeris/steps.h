// SPDX-License-Identifier: GPL-3.0-or-later
// Step helpers of the engine's error model: a step whose result is not finite (or does not
// fit its single-precision target) leaves its target unchanged, and the computation goes on.
#pragma once

#include <cfloat>
#include <cmath>

namespace velmora::steps {

inline void Set(double& target, double value) {
  if (std::isfinite(value)) target = value;
}

inline void Set(float& target, double value) {
  if (std::isfinite(value) && std::fabs(value) <= FLT_MAX) target = static_cast<float>(value);
}

// a / b, or NaN (a failed step) when b is zero: a division by zero is a fault here, not an
// infinity that a following arctangent would quietly turn into a right angle.
inline double Div(double a, double b) { return b == 0.0 ? NAN : a / b; }

// Loops of the form "while v > limit: v -= step" (and the mirror forms) done exactly as
// written while they are short; a value so far out that the loop would run for more than
// kMaxSteps rounds (or never end in floating point) is reduced in closed form instead.
inline constexpr double kMaxSteps = 1.0e6;

template <typename T>
void SubtractWhileAbove(T& v, T limit, T step) {
  if (!std::isfinite(v)) return;
  if ((static_cast<double>(v) - limit) / step > kMaxSteps) {
    const double m = std::fmod(static_cast<double>(v) - limit, static_cast<double>(step));
    v = static_cast<T>(m == 0.0 ? limit : limit - step + m);
  }
  while (v > limit) v = static_cast<T>(v - step);
}

template <typename T>
void AddWhileBelow(T& v, T limit, T step) {
  if (!std::isfinite(v)) return;
  if ((limit - static_cast<double>(v)) / step > kMaxSteps) {
    const double m = std::fmod(limit - static_cast<double>(v), static_cast<double>(step));
    v = static_cast<T>(m == 0.0 ? limit : limit + step - m);
  }
  while (v < limit) v = static_cast<T>(v + step);
}

}  // namespace velmora::steps
