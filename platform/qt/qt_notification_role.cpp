// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_notification_role.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace velmora {

const char* const kNotificationProperty = "velmoraNotification";

namespace {

// A notice label as a screen reader sees it: a notification. Qt's own interface for a label
// would make it static text.
QAccessibleInterface* NotificationInterface(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || !widget->property(kNotificationProperty).toBool()) return nullptr;
  return new QAccessibleWidget(widget, QAccessible::Notification);
}

}  // namespace

void InstallNotificationRole() {
  static const bool installed = [] {
    QAccessible::installFactory(&NotificationInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace velmora
