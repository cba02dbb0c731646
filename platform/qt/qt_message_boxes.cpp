// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_message_boxes.h"

#include <QMessageBox>
#include <QString>

namespace velmora {

void QtMessageBoxes::Show(const std::string& text, const std::string& title, MessageIcon icon) {
  QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
  switch (icon) {
    case MessageIcon::None:
      qtIcon = QMessageBox::NoIcon;
      break;
    case MessageIcon::Exclamation:
      qtIcon = QMessageBox::Warning;
      break;
    case MessageIcon::Information:
      qtIcon = QMessageBox::Information;
      break;
    case MessageIcon::Critical:
      qtIcon = QMessageBox::Critical;
      break;
  }
  QMessageBox box(qtIcon, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok, parent_);
  // A screen reader reads the box by its title, then the text of its label: the text is not
  // also given as the box's description, which would be read a second time.
  box.setAccessibleName(QString::fromStdString(title));
  box.exec();
}

}  // namespace velmora
