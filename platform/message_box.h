// Message boxes (text, title, icon, OK button).
#pragma once

#include <string>
#include <vector>

namespace velmora {

enum class MessageIcon { None, Exclamation, Information, Critical };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows the message and returns when the user has pressed OK.
  virtual void Show(const std::string& text, const std::string& title, MessageIcon icon) = 0;
};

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
