// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_zone_rules.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <cmath>

namespace velmora {
namespace {

// Days from 1899-12-30 to 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;

// Folds only A to Z, whatever the locale; other bytes must match exactly.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[k]) != lower(b[k])) return false;
  }
  return true;
}

}  // namespace

// Gives back the database's own spelling, so "europe/paris" finds "Europe/Paris".
std::optional<std::string> QtZoneRules::Find(const std::string& name) const {
  if (ids_.empty()) {
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) ids_.push_back(id.toStdString());
  }
  for (const std::string& id : ids_) {
    if (SameIgnoringCase(id, name)) return id;
  }
  return std::nullopt;
}

std::optional<double> QtZoneRules::OffsetHoursAt(const std::string& name, DateTime gmt) const {
  const QTimeZone zone(QByteArray::fromStdString(name));
  if (!zone.isValid() || !std::isfinite(gmt.Days())) return std::nullopt;
  // Day fractions are rarely exact in binary, so the product is rounded to a whole second: 25569.5
  // days gives 43200.
  const double seconds = std::round((gmt.Days() - kUnixEpochDays) * 86400.0);
  // Keeps the cast to qint64 below within range.
  if (std::fabs(seconds) > 1e13) return std::nullopt;
  const QDateTime at = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), Qt::UTC);
  // Qt counts seconds east of UTC, daylight time included: 19800 becomes 5.5.
  return zone.offsetFromUtc(at) / 3600.0;
}

}  // namespace velmora
