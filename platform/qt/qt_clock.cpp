// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_clock.h"

#include <QDateTime>

namespace velmora {

// Takes one reading of the clock, so date and time cannot straddle midnight; DateTime(0.0) stands
// in when FromParts gives nothing.
DateTime QtClock::Now() const {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QDate d = now.date();
  const QTime t = now.time();
  auto v = DateTime::FromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
  return v ? *v : DateTime(0.0);
}

}  // namespace velmora
