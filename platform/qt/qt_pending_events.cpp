// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_pending_events.h"

#include <QCoreApplication>

namespace velmora {

// Runs the events Qt has waiting, and does nothing when there is no application object.
void QtPendingEvents::RunPending() {
  if (QCoreApplication::instance() == nullptr) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace velmora
