// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes that are recorded instead of shown: text, title and icon of each, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace velmora {

class RecordingMessageBoxes : public MessageBoxes {
 public:
  struct Message {
    std::string text;
    std::string title;
    MessageIcon icon;
  };
  void Show(const std::string& text, const std::string& title, MessageIcon icon) override {
    shown.push_back({text, title, icon});
  }
  std::vector<Message> shown;
};

}  // namespace velmora
