// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes through Qt Widgets: a modal box with the text, the title, the icon and an
// OK button.
#pragma once

#include "platform/message_box.h"

class QWidget;

namespace velmora {

class QtMessageBoxes : public MessageBoxes {
 public:
  // parent: the window the boxes belong to (may be null, and may be set later).
  explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  void Show(const std::string& text, const std::string& title, MessageIcon icon) override;

 private:
  QWidget* parent_;
};

}  // namespace velmora
