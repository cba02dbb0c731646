// Message boxes of a run without windows: one line each on a stream.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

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
  boxes.Show("two\r\nlines", "", MessageIcon::Information);
  EXPECT_EQ(err.str(), "> one\n> two lines\n");
  EXPECT_EQ(boxes.Count(), 2);
}

}  // namespace
}  // namespace velmora
