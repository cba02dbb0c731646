// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's pieces without a terminal: printed utterances, message boxes, the activity
// sentence, the Ctrl-C rule, piped lines, typed-line kinds and the printed prediction table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/terminal_output.h"
#include "tests/support/recording_voice.h"

namespace velmora {
namespace {

// Feeds the terminal's classes rows of made-up input and compares the lines, sentences or answers
// that come back. Printed lines are caught by a callback that appends to a vector, spoken ones by
// a RecordingVoice whose heard list the test reads. ActivityWatch, InterruptRule and TablePrinter
// remember earlier calls, so their steps run on one object in the order written, and moving a step
// can change the answers expected after it. LineSplitter is fed its chunks first and emptied with
// Next afterwards. Show joins lines into one quoted text for the failure messages.
std::string Show(const std::vector<std::string>& lines) {
  std::string out = "[";
  // The comma goes in front of all items but the first. No lines give [] and one empty line gives
  // [""], so a failure message keeps the two apart.
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? ", \"" : "\"") + lines[i] + "\"";
  return out + "]";
}

// ---------------------------------------------------------------- TerminalVoice

struct Utterance {
  std::string text;
  SpeakMode mode;
};

struct VoiceRow {
  const char* name;
  std::vector<Utterance> said;
  std::vector<std::string> printed;  // after a final Flush
};

// One-character utterances said with Wait or Punctuation are held back and joined until a longer
// utterance or a Flush ends the run. Under Wait the word "dot" joins as a point, so "1", "dot",
// "0", "dot", "1" print as 1.0.1. Background utterances are not joined: "5" and "6" give two
// lines. Characters are counted, not bytes, so the two-byte "é" joins a run as well.
TEST(TerminalVoice, PrintsOneLinePerUtteranceAndGathersSpelledCharacters) {
  const SpeakMode W = SpeakMode::Wait, B = SpeakMode::Background, P = SpeakMode::Punctuation;
  // Literals such as "\x9b" "2J" are split because a hex escape takes all the hex digits that
  // follow it and would swallow the 2.
  const std::vector<VoiceRow> rows = {
      {"reply", {{"Announce Sun ON.", W}}, {"Announce Sun ON."}},
      {"blanks kept", {{" Predictions for 03/15/2024 .", W}, {"Version ", W}},
       {" Predictions for 03/15/2024 .", "Version "}},
      {"version spelled", {{"Version ", W}, {"1", W}, {"dot", W}, {"0", W}, {"dot", W}, {"1", W}},
       {"Version ", "1.0.1"}},
      {"backquote spelling", {{"a", P}, {" ", P}, {",", P}, {"é", P}}, {"a ,é"}},
      {"a run ends at the next utterance", {{"4", W}, {"2", W}, {"Sun Menu", W}, {"7", W}},
       {"42", "Sun Menu", "7"}},
      {"background one character is a reply", {{"5", B}, {"6", B}}, {"5", "6"}},
      {"dot alone in the background is a word", {{"dot", B}}, {"dot"}},
      {"dot with punctuation is the character's word", {{"dot", P}}, {"dot"}},
      {"line breaks become blanks", {{"FILE ERROR!\r\nUFMODES.JMF\nend\rx", W}},
       {"FILE ERROR! UFMODES.JMF end x"}},
      // Shown, never acted on: no escape sequence reaches the terminal.
      {"C0 controls and DEL become visible escapes", {{"Io\x1b[2J-B\x07\x7f", W}},
       {"Io\\x1B[2J-B\\x07\\x7F"}},
      {"a title-setting sequence is shown", {{"\x1b]0;PWNED\x07", W}}, {"\\x1B]0;PWNED\\x07"}},
      {"C1 controls in UTF-8 become visible escapes", {{"a\xc2\x9b" "2J\xc2\x9d" "0;x\xc2\x9c", W}},
       {"a\\u009B2J\\u009D0;x\\u009C"}},
      {"a lone C1 byte becomes a visible escape", {{"a\x9b" "2J", W}}, {"a\\x9B2J"}},
      {"other UTF-8 passes", {{"\xc2\xb0 \xc3\xa9 \xe2\x82\xac", W}}, {"\xc2\xb0 \xc3\xa9 \xe2\x82\xac"}},
      {"tab becomes a blank", {{"a\tb", W}}, {"a b"}},
      {"empty utterance is an empty line", {{"", W}}, {""}},
  };
  for (const VoiceRow& row : rows) {
    auto inner = std::make_unique<RecordingVoice>();
    // Taken before the move leaves inner null. TerminalVoice owns the recorder from then on, so
    // this pointer is used only while voice is in scope.
    RecordingVoice* heard = inner.get();
    // Declared before voice and so destroyed after it: a TerminalVoice still prints a pending run
    // through the callback when it ends.
    std::vector<std::string> printed;
    TerminalVoice voice(std::move(inner), [&](const std::string& l) { printed.push_back(l); });
    for (const Utterance& u : row.said) voice.Speak(u.text, u.mode);
    // Nothing longer follows the last run to end it; without this call the "7" after "Sun Menu"
    // would still be pending at the comparison.
    voice.Flush();
    EXPECT_EQ(printed, row.printed) << row.name << ": expected " << Show(row.printed) << ", got "
                                    << Show(printed);
    // The voice hears exactly what was said, unchanged and in order.
    ASSERT_EQ(heard->heard.size(), row.said.size()) << row.name;
    // The size assertion above leaves the test on a mismatch, so the index stays inside both
    // lists.
    for (size_t i = 0; i < row.said.size(); ++i) {
      EXPECT_EQ(heard->heard[i].text, row.said[i].text) << row.name << " utterance " << i;
      EXPECT_EQ(heard->heard[i].mode, row.said[i].mode) << row.name << " utterance " << i;
    }
  }
}

TEST(TerminalVoice, PrintsBeforeTheVoiceSpeaks) {
  // A reader sees the line while it is being spoken, not after.
  std::vector<std::string> log;
  // Writes into the same log as the print callback, which makes the order of the two visible; two
  // separate lists could not show it.
  class LogVoice : public RecordingVoice {
   public:
    explicit LogVoice(std::vector<std::string>& l) : log_(l) {}
    void Speak(const std::string& text, SpeakMode mode) override {
      log_.push_back("spoken " + text);
      RecordingVoice::Speak(text, mode);
    }

   private:
    std::vector<std::string>& log_;
  };
  TerminalVoice voice(std::make_unique<LogVoice>(log),
                      [&](const std::string& l) { log.push_back("printed " + l); });
  // A longer utterance is printed within the call; a single character would be held back for its
  // run.
  voice.Speak("Sun Menu", SpeakMode::Wait);
  EXPECT_EQ(log, (std::vector<std::string>{"printed Sun Menu", "spoken Sun Menu"}));
}

TEST(TerminalVoice, UnflushedRunIsPrintedWhenTheVoiceEnds) {
  std::vector<std::string> printed;
  {
    TerminalVoice voice(std::make_unique<RecordingVoice>(),
                        [&](const std::string& l) { printed.push_back(l); });
    voice.Speak("x", SpeakMode::Wait);
    // The single character has opened a run that could still grow, so nothing is out until the
    // closing brace destroys the voice.
    EXPECT_TRUE(printed.empty());
  }
  EXPECT_EQ(printed, std::vector<std::string>{"x"});
}

// The one utterance holds the message alone: neither the title nor the icon is spoken.
TEST(TerminalMessageBoxes, MessageIsSaidAndWaitedFor) {
  RecordingVoice voice;
  TerminalMessageBoxes boxes(voice);
  boxes.Show("Dates Prior to 1900 are not permitted.", "Velmora", MessageIcon::Exclamation);
  ASSERT_EQ(voice.heard.size(), 1u);
  EXPECT_EQ(voice.heard[0].text, "Dates Prior to 1900 are not permitted.");
  EXPECT_EQ(voice.heard[0].mode, SpeakMode::Wait);
}

// ---------------------------------------------------------------- ActivityWatch

TEST(ActivityWatch, SaysTheLabelWhenItChangesAndTheEndWhenItEmpties) {
  const std::string ioB = "Possible Activity:     Io-B";
  const std::string both = "Possible Activity:     Io-B   Io-A";
  // An empty label is a tick without activity. A said of nullopt means that nothing is to be
  // spoken, which is not equal to an empty text.
  struct Step {
    std::string label;
    std::optional<std::string> said;
  };
  const std::vector<std::pair<const char*, std::vector<Step>>> rows = {
      {"quiet start", {{"", std::nullopt}, {"", std::nullopt}}},
      {"active at the first tick", {{ioB, ioB}, {ioB, std::nullopt}}},
      {"begins, goes on, ends",
       {{"", std::nullopt}, {ioB, ioB}, {ioB, std::nullopt}, {"", kActivityEndedText},
        {"", std::nullopt}}},
      {"a second mode joins and leaves", {{ioB, ioB}, {both, both}, {ioB, ioB}, {"", kActivityEndedText}}},
  };
  for (const auto& [name, steps] : rows) {
    // A new watch for each row starts out quiet, so an empty first label says nothing and a filled
    // one is said at once.
    ActivityWatch watch;
    for (size_t i = 0; i < steps.size(); ++i) {
      const auto said = watch.AfterTick(steps[i].label);
      EXPECT_EQ(said, steps[i].said) << name << " tick " << i << ": expected "
                                     << steps[i].said.value_or("(nothing)") << ", got "
                                     << said.value_or("(nothing)");
    }
  }
}

// ---------------------------------------------------------------- InterruptRule

TEST(InterruptRule, SecondPressWithinTwoSecondsQuits) {
  // Times are in seconds. 122.5 comes 2.5 after 120, past the window, so it does not quit but
  // opens a window of its own, and 123.0 falls inside that one. 129 after 130 gives a negative
  // distance and counts as a first press.
  const std::vector<std::pair<double, bool>> presses = {
      {100.0, false}, {101.0, true},                  // twice: quit
      {110.0, false}, {112.0, true},                  // exactly at the window's end
      {120.0, false}, {122.5, false}, {123.0, true},  // too late, but that press counts anew
      {130.0, false}, {129.0, false},                 // a clock that went back starts anew
  };
  // One rule takes all the presses, so the groups lie at least 7 seconds apart; closer together,
  // the last press of one could pair with the first of the next.
  InterruptRule rule;
  for (const auto& [at, quits] : presses) {
    EXPECT_EQ(rule.Press(at), quits) << "press at " << at;
  }
}

// ---------------------------------------------------------------- LineSplitter

TEST(LineSplitter, WholeLinesFromChunks) {
  struct Row {
    const char* name;
    std::vector<std::string> chunks;
    // Stands for the end of input: with it the unended "NA" becomes a line, without it that text
    // stays pending.
    bool finish;
    std::vector<std::string> lines;
  };
  // Ten bytes over the limit. The excess is dropped and does not come out as a line of its own, so
  // the next line got is "AS".
  const std::string longLine(kMaxLineBytes + 10, 'x');
  const std::string cut(kMaxLineBytes, 'x');
  const std::vector<Row> rows = {
      {"lines with LF", {"AS\nNAS\n"}, false, {"AS", "NAS"}},
      {"CR LF", {"AS\r\nNAS\r\n"}, false, {"AS", "NAS"}},
      {"split across chunks", {"A", "S\r", "\nN", "AS\n"}, false, {"AS", "NAS"}},
      {"empty lines are lines", {"\n\nAS\n"}, false, {"", "", "AS"}},
      {"last line without an end waits", {"AS\nNA"}, false, {"AS"}},
      {"last line without an end at the end of input", {"AS\nNA"}, true, {"AS", "NA"}},
      {"nothing pending at the end", {"AS\n"}, true, {"AS"}},
      {"blanks kept", {"  lat \n"}, false, {"  lat "}},
      {"a CR inside a line stays", {"a\rb\n"}, false, {"a\rb"}},
      {"too long a line is cut", {longLine + "\nAS\n"}, false, {cut, "AS"}},
      {"a line of the limit with CR LF", {cut + "\r\n"}, false, {cut}},
  };
  for (const Row& row : rows) {
    LineSplitter s;
    // A CR at the end of a chunk cannot be judged until the next byte is there: "S\r" and then
    // "\nN" end the line "AS", while the CR in "a\rb" is kept as text.
    for (const std::string& c : row.chunks) s.Feed(c.data(), c.size());
    if (row.finish) s.Finish();
    std::vector<std::string> got;
    while (auto line = s.Next()) got.push_back(*line);
    EXPECT_EQ(got.size(), row.lines.size()) << row.name;
    if (got.size() == row.lines.size()) {
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].size(), row.lines[i].size()) << row.name << " line " << i;
        // Compared as a truth value with the first 40 characters shown, because EXPECT_EQ would
        // print whole lines of up to kMaxLineBytes.
        EXPECT_TRUE(got[i] == row.lines[i]) << row.name << " line " << i << ": expected \""
                                            << row.lines[i].substr(0, 40) << "\", got \""
                                            << got[i].substr(0, 40) << "\"";
      }
    }
    // Empty is about whole lines waiting for Next: it holds even in the row where "NA" is still
    // pending.
    EXPECT_TRUE(s.Empty()) << row.name;
  }
}

// ---------------------------------------------------------------- ClassifyLine

TEST(ClassifyLine, HelpSpellOrCommand) {
  // Help must be the whole line once outer blanks and case are set aside, so "HELP ME" is a
  // command. A backquote anywhere comes first, which makes "help`" a line to spell.
  const std::vector<std::pair<const char*, TerminalLineKind>> rows = {
      {"HELP", TerminalLineKind::Help},      {"help", TerminalLineKind::Help},
      {"  Help ", TerminalLineKind::Help},   {"?", TerminalLineKind::Help},
      {" ? ", TerminalLineKind::Help},       {"HELP ME", TerminalLineKind::Command},
      {"??", TerminalLineKind::Command},     {"H", TerminalLineKind::Command},
      {"", TerminalLineKind::Command},       {"lat", TerminalLineKind::Command},
      {"40:30`", TerminalLineKind::Spell},   {"`", TerminalLineKind::Spell},
      {"a`b", TerminalLineKind::Spell},      {"help`", TerminalLineKind::Spell},
  };
  for (const auto& [line, kind] : rows) {
    EXPECT_EQ(ClassifyLine(line), kind) << "\"" << line << "\"";
  }
}

// ---------------------------------------------------------------- TablePrinter

EventTable Table(const std::string& ioB) {
  EventTable t;
  t.SetRows(3);
  for (int c = 0; c < EventTable::kColumns; ++c) t.SetCell(0, c, kEventTableTitles[c]);
  t.SetCell(1, 0, "Io-A");
  t.SetCell(1, 1, kNoEventText);
  t.SetCell(2, 0, "Io-B");
  t.SetCell(2, 1, ioB);
  t.SetCell(2, 2, "04:05");
  return t;
}

TEST(TablePrinter, PrintsTheTableWhenOpenedOrChanged) {
  const DateTime d15 = *DateTime::FromDate(2024, 3, 15);
  const DateTime d16 = *DateTime::FromDate(2024, 3, 16);
  const EventTable a = Table("03:12"), b = Table("03:13");
  struct Step {
    const char* what;
    bool loaded, opened;
    DateTime day;
    const EventTable* grid;
    bool prints;
  };
  // The steps build on each other. Half a day added to d15 is still the same date and prints
  // nothing. The last step prints although day, grid and opened give no cause for it, because
  // closing the screen makes the printer forget what it showed.
  const std::vector<Step> steps = {
      {"closed screen", false, false, d15, &a, false},
      {"P opens it", true, true, d15, &a, true},
      {"a command that changes nothing", true, false, d15, &a, false},
      {"the same day at another time", true, false, d15.AddDays(0.5), &a, false},
      {"NXT: another day", true, false, d16, &a, true},
      {"other events, same day", true, false, d16, &b, true},
      {"P again while open", true, true, d16, &b, true},
      {"N closes it", false, false, d16, &b, false},
      {"opened again on the day printed last", true, false, d16, &b, true},
  };
  TablePrinter printer;
  for (const Step& s : steps) {
    const auto lines = printer.AfterCommand(s.loaded, s.opened, s.day, *s.grid);
    EXPECT_EQ(!lines.empty(), s.prints) << s.what << ": got " << Show(lines);
    if (!lines.empty()) {
      EXPECT_EQ(lines, TablePrinter::TableLines(s.day, *s.grid)) << s.what;
    }
  }
}

// Begin starts in the same column as 03:12 below it, and empty cells at the end of a row leave no
// trailing blanks, so the Io-A row stops after NONE.
TEST(TablePrinter, HeadingAndAlignedRows) {
  const auto lines = TablePrinter::TableLines(*DateTime::FromDate(2024, 3, 15), Table("03:12"));
  const std::vector<std::string> expected = {
      "Predicted events for 03/15/2024 (GMT):",
      "      Begin   End   Begin   End  Begin   End",
      "Io-A  NONE",
      "Io-B  03:12  04:05",
  };
  EXPECT_EQ(lines, expected) << Show(lines);
}

}  // namespace
}  // namespace velmora
