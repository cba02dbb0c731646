// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes of a run without windows: one line each on a stream.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/screen_reader_voice.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_voice.h"
#include "tests/support/shown_text.h"

namespace velmora {
namespace {

TEST(StreamMessageBoxes, EachMessageIsOneLineAfterThePrefix) {
  struct Row {
    std::string text;
    std::string line;
  };
  const Row rows[] = {
      {"Error  53 Occurred Loading m.jmf.\r\nFile Not Found",
       "velmora predict: Error  53 Occurred Loading m.jmf. File Not Found\n"},
      {"a\r\nb\r\nc", "velmora predict: a b c\n"},
      // Anything else that would move the cursor or drive the terminal is shown instead.
      {"CR\ralone and LF\nalone are shown", "velmora predict: CR\\x0Dalone and LF\\x0Aalone are shown\n"},
      {"ends in a break\r\n", "velmora predict: ends in a break \n"},
      {"\r", "velmora predict: \\x0D\n"},
      {"Loading \x1b]0;PWNED\x07\x1b[2J.jmf.", "velmora predict: Loading \\x1B]0;PWNED\\x07\\x1B[2J.jmf.\n"},
      {"C1 \xc2\x9b" "2J and DEL \x7f", "velmora predict: C1 \\u009B2J and DEL \\x7F\n"},
      {"", "velmora predict: \n"},
  };
  for (const Row& r : rows) {
    std::ostringstream err;
    StreamMessageBoxes boxes(err, "velmora predict: ");
    boxes.Show(r.text, "FILE ERROR!", MessageIcon::Exclamation);
    EXPECT_EQ(err.str(), r.line) << "text " << testing::Shown(r.text) << "\n got "
                                 << testing::Shown(err.str());
    EXPECT_EQ(boxes.Count(), 1);
  }
}

TEST(StreamMessageBoxes, MessagesFollowOneAnotherAndAreCounted) {
  std::ostringstream err;
  StreamMessageBoxes boxes(err, "> ");
  EXPECT_EQ(boxes.Count(), 0);
  boxes.Show("one", "", MessageIcon::None);
  // The count goes up per message, not per line of its text.
  boxes.Show("two\r\nlines", "", MessageIcon::Information);
  EXPECT_EQ(err.str(), "> one\n> two lines\n");
  EXPECT_EQ(boxes.Count(), 2);
}

// The window's boxes: the text is spoken as the box is shown, before it waits for its OK, in
// the background and on one line; the box itself shows the text as it came.
TEST(SpeakingMessageBoxes, TheTextIsSpokenAsTheBoxIsShown) {
  struct Row {
    std::string text;
    std::string spoken;
  } rows[] = {
      {"Error  13 Occurred Loading /d/bad.jmf.\r\nline 3, CML III high: 'x2' is not a whole number",
       "Error  13 Occurred Loading /d/bad.jmf. line 3, CML III high: 'x2' is not a whole number"},
      {"Report 20270104JP.TXT Canceled by User.", "Report 20270104JP.TXT Canceled by User."},
      {"a\nb", "a b"},
  };
  for (const Row& r : rows) {
    std::vector<std::string> order;
    struct Voice : RecordingVoice {
      std::vector<std::string>* order = nullptr;
      void Speak(const std::string& text, SpeakMode mode) override {
        RecordingVoice::Speak(text, mode);
        order->push_back("spoken");
      }
    } voice;
    voice.order = &order;
    struct Boxes : RecordingMessageBoxes {
      std::vector<std::string>* order = nullptr;
      void Show(const std::string& text, const std::string& title, MessageIcon icon) override {
        RecordingMessageBoxes::Show(text, title, icon);
        order->push_back("shown");
      }
    } shown;
    shown.order = &order;
    SpeakingMessageBoxes boxes(voice, shown);
    boxes.Show(r.text, "FILE ERROR!", MessageIcon::Exclamation);
    ASSERT_EQ(voice.heard.size(), 1u);
    EXPECT_EQ(voice.heard[0].text, r.spoken);
    EXPECT_EQ(voice.heard[0].mode, SpeakMode::Background);
    ASSERT_EQ(shown.shown.size(), 1u);
    EXPECT_EQ(shown.shown[0].text, r.text);
    EXPECT_EQ(shown.shown[0].title, "FILE ERROR!");
    EXPECT_EQ(order, (std::vector<std::string>{"spoken", "shown"}));
  }
}

// While replies go through the screen reader it reads the box (an alert) itself: the text is
// handed over once, by the box, not a second time as a reply.
TEST(SpeakingMessageBoxes, ThroughTheScreenReaderOnlyTheBoxSaysIt) {
  struct Route : ScreenReaderRoute {
    bool on = false;
    bool ThroughScreenReader() const override { return on; }
    void SetThroughScreenReader(bool v) override { on = v; }
  };
  for (const bool through : {false, true}) {
    RecordingVoice voice;
    RecordingMessageBoxes shown;
    Route route;
    route.on = through;
    SpeakingMessageBoxes boxes(voice, shown, &route);
    boxes.Show("Invalid End Year.", "Velmora Speaking Edition", MessageIcon::Exclamation);
    EXPECT_EQ(voice.heard.size(), through ? 0u : 1u) << through;
    ASSERT_EQ(shown.shown.size(), 1u);
    EXPECT_EQ(shown.shown[0].text, "Invalid End Year.");
  }
}

}  // namespace
}  // namespace velmora
