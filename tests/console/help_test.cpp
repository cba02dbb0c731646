// SPDX-License-Identifier: GPL-3.0-or-later
// Help reading with F1 and Escape, the letter-by-letter reading of the command box, and the
// spoken predictions of a day.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "console/speech_text.h"
#include "console_fixture.h"
#include "prediction/daily.h"

namespace velmora::testing_console {
namespace {

// Checks what the console says aloud: its help texts, the spelled-out command box and the
// predictions of a day. The help tests write a help file into the fixture's folder first, because
// Load is what reads it, then press keys and compare the texts the fake voice collected. The hook
// on pending events is how a test presses Escape, F1 or Q in the middle of a reading, since the
// console runs those events between spoken lines. The last test loads the real help files from
// data/.
constexpr const char* kHelp =
    "\\\\ Normal mode help\r\n"
    "One.\r\n"
    "ab\r\n"
    "Two.\r\n"
    "   \r\n"
    "Three.\r\n";

// The comment line and the two-letter "ab" are dropped, so one sentence plus the two added empty
// lines gives three entries.
TEST(Help, LoadingKeepsSentencesAndAddsTwoEmptyLines) {
  Fixture f;
  f.folder.Write("SpkHlp.txt", "\\\\ comment\r\nab\r\nType T for the time.\r\n");
  ConsoleModel& c = f.Load();
  EXPECT_EQ(c.Help().Lines, (std::vector<std::string>{"Type T for the time.", "", ""}));
  // No prediction help file: 1001 empty lines.
  EXPECT_EQ(c.PredictHelp().Lines, std::vector<std::string>(1001));
}

TEST(Help, F1ReadsTheLinesInOrder) {
  Fixture f;
  f.folder.Write("SpkHlp.txt", kHelp);
  ConsoleModel& c = f.Load();
  c.KeyReleased(Key::Help);
  EXPECT_EQ(f.voice.Texts(), (std::vector<std::string>{"One.", "Two.", "Three."}));
  for (const auto& u : f.voice.heard) EXPECT_EQ(u.mode, SpeakMode::Wait);
  // A reading that ran to the end leaves the index at 1; F1 starts from line 0 again.
  EXPECT_EQ(c.Help().Index, 1);
  // Emptied so that the next check sees only what SpeakHelp adds. It speaks the single line at
  // Index: 1 gives "Two.", where 0 would give "One.".
  f.voice.heard.clear();
  EXPECT_TRUE(c.SpeakHelp());
  EXPECT_EQ(f.voice.Texts(), std::vector<std::string>{"Two."});
  f.voice.heard.clear();
  c.KeyReleased(Key::Help);
  EXPECT_EQ(f.voice.Texts(), (std::vector<std::string>{"One.", "Two.", "Three."}));
}

TEST(Help, EscapeStopsAfterTheCurrentLine) {
  Fixture f;
  f.folder.Write("SpkHlp.txt", kHelp);
  ConsoleModel& c = f.Load();
  // The hook runs after a line has been spoken, so a count of 2 means "Two." was just heard.
  // Escape then has to keep "Three." from starting.
  f.pending.onRun = [&](int) {
    if (f.voice.heard.size() == 2) c.KeyReleased(Key::Escape);
  };
  c.KeyReleased(Key::Help);
  EXPECT_EQ(f.voice.Texts(), (std::vector<std::string>{"One.", "Two."}));
  EXPECT_FALSE(c.Box().StopSpeech);  // the help operation that found it set cleared it
  // Replies are heard again.
  f.pending.onRun = {};
  EXPECT_EQ(f.Reply("J"), "Jupiter Menu");
}

TEST(Help, F1AfterAnEscapeReadsTheWholeHelp) {
  Fixture f;
  f.folder.Write("SpkHlp.txt", kHelp);
  ConsoleModel& c = f.Load();
  // Escape with nothing being read leaves a stop request behind. F1 must discard it, or the new
  // reading would end before its first line.
  c.KeyReleased(Key::Escape);
  c.KeyReleased(Key::Help);
  EXPECT_EQ(f.voice.Texts(), (std::vector<std::string>{"One.", "Two.", "Three."}));
  EXPECT_FALSE(c.Box().StopSpeech);
}

TEST(Help, F1AgainDuringTheReadingDoesNotStartASecondOne) {
  Fixture f;
  f.folder.Write("SpkHlp.txt", kHelp);
  ConsoleModel& c = f.Load();
  // F1 arrives again at every run of pending events. A nested reading would repeat lines in the
  // list below, or never end.
  f.pending.onRun = [&](int) { c.KeyReleased(Key::Help); };
  c.KeyReleased(Key::Help);
  EXPECT_EQ(f.voice.Texts(), (std::vector<std::string>{"One.", "Two.", "Three."}));
}

TEST(Help, PredictionModeReadsThePredictionHelp) {
  Fixture f;
  f.folder.Write("SpkHlp.txt", kHelp);
  f.folder.Write("PredictHlp.txt", "Type R to hear the predictions.\nType N for normal mode.\n");
  ConsoleModel& c = f.Load();
  f.Enter("P");
  f.voice.heard.clear();
  c.KeyReleased(Key::Help);
  EXPECT_EQ(f.voice.Texts(), (std::vector<std::string>{"Type R to hear the predictions.",
                                                       "Type N for normal mode."}));
  // Each mode has its own position, so reading the prediction help leaves the normal help at 0.
  EXPECT_EQ(c.PredictHelp().Index, 1);
  EXPECT_EQ(c.Help().Index, 0);
}

TEST(Help, MissingFileRunsThroughEmptyLinesSilently) {
  Fixture f;
  ConsoleModel& c = f.Load();
  // Counted from here because loading may run pending events too. Empty lines are not spoken but
  // still let events run, once per line, hence 1001.
  const int before = f.pending.calls;
  c.KeyReleased(Key::Help);
  EXPECT_TRUE(f.voice.heard.empty());
  EXPECT_EQ(f.pending.calls - before, 1001);
  EXPECT_EQ(c.Help().Index, 1);
}

// A FIFO or a device where a help file should be is taken as a missing file at once, never
// waited on.
TEST(Help, AFifoOrADeviceIsNoHelpFile) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "/dev/zero");
    Fixture f;
    // Opening a FIFO for reading blocks until a writer appears, and /dev/zero never ends, so a
    // plain open and read would hang Load in either case.
    if (fifo) {
      ASSERT_EQ(::mkfifo(f.folder.File("SpkHlp.txt").c_str(), 0644), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", f.folder.File("SpkHlp.txt"));
    }
    ConsoleModel& c = f.Load();
    EXPECT_EQ(c.Help().Lines, std::vector<std::string>(1001));
  }
}

TEST(Help, ClosingDuringTheReadingEndsIt) {
  Fixture f;
  f.folder.Write("SpkHlp.txt", kHelp);
  ConsoleModel& c = f.Load();
  // The hook can run again after Q has closed the console, so the guard keeps it from entering a
  // second command there.
  f.pending.onRun = [&](int) {
    if (!c.Unloaded()) f.Enter("Q");
  };
  c.KeyReleased(Key::Help);
  EXPECT_EQ(f.voice.Texts(),
            (std::vector<std::string>{"One.", "Velmora Speech Edition Closing."}));
}

TEST(Backquote, SpellsTheBoxWithPunctuation) {
  struct Row {
    const char* box;
    std::vector<std::string> heard;
    const char* after;
  };
  // Backquotes are removed before spelling and stay out of the box: "`a`b`" is heard as a, b and
  // leaves "ab". The row of escaped bytes holds a two-byte and a three-byte UTF-8 character, each
  // of which must be spoken whole rather than byte by byte.
  const Row rows[] = {
      {"ab`", {"a", "b"}, "ab"},
      {"1.0", {"1", ".", "0"}, "1.0"},
      {"`a`b`", {"a", "b"}, "ab"},
      {"LAT 4", {"L", "A", "T", " ", "4"}, "LAT 4"},
      {"\xC3\xA9\xE2\x82\xAC", {"\xC3\xA9", "\xE2\x82\xAC"}, "\xC3\xA9\xE2\x82\xAC"},
      {"", {}, ""},
      {"```", {}, ""},
  };
  for (const Row& row : rows) {
    Fixture f;
    ConsoleModel& c = f.Load();
    c.CommandText = row.box;
    c.CommandBoxKey(Key::Spell);
    EXPECT_EQ(f.voice.Texts(), row.heard) << "box [" << row.box << "]";
    for (const auto& u : f.voice.heard) EXPECT_EQ(u.mode, SpeakMode::Punctuation);
    EXPECT_EQ(c.CommandText, row.after);
  }
}

TEST(Backquote, KeyUpRemovesABackquoteThatReachedTheBox) {
  Fixture f;
  ConsoleModel& c = f.Load();
  c.CommandText = "a`b";
  const int before = f.view.boxChanges;
  c.CommandBoxKeyReleased();
  EXPECT_EQ(c.CommandText, "ab");
  EXPECT_EQ(f.view.boxChanges, before + 1);
  c.CommandBoxKeyReleased();
  EXPECT_EQ(f.view.boxChanges, before + 1);  // nothing to remove: the caret stays where it is
  EXPECT_TRUE(f.voice.heard.empty());
}

TEST(SpeakCharacters, DotIsSpokenAsAWord) {
  Fixture f;
  ConsoleModel& c = f.Load();
  // Here the dot becomes the word "dot", whereas the Spell key passes "." itself and relies on the
  // punctuation mode.
  c.SpeakCharacters("1.0.1");
  EXPECT_EQ(f.voice.Texts(), (std::vector<std::string>{"1", "dot", "0", "dot", "1"}));
  f.voice.heard.clear();
  c.SpeakCharacters("");
  EXPECT_TRUE(f.voice.heard.empty());
}

// Row 0 holds the titles. Column 0 is the mode, columns 1 and 2 the first begin and end, columns 3
// and 4 the second. "Other" leaves the second pair empty, and nothing is spoken for it.
EventTable DayGrid() {
  EventTable t;
  t.SetRows(4);
  for (int col = 0; col < EventTable::kColumns; ++col) t.SetCell(0, col, kEventTableTitles[col]);
  t.SetCell(1, 0, "Io-A");
  t.SetCell(1, 1, "NONE");
  t.SetCell(2, 0, "Io-B");
  t.SetCell(2, 1, "03:12");
  t.SetCell(2, 2, "04:00");
  t.SetCell(2, 3, "10:00");
  t.SetCell(2, 4, "10:30");
  t.SetCell(3, 0, "Other");
  t.SetCell(3, 1, "01:00");
  t.SetCell(3, 2, "02:00");
  return t;
}

TEST(SpeakPrediction, SpeaksTheGridRowByRow) {
  Fixture f;
  ConsoleModel& c = f.Load();
  c.SpeakPrediction(*DateTime::FromDate(2006, 3, 5), DayGrid());
  const std::vector<std::string> expected = {
      " Predictions for 03/05/2006 .", "Mode Io-A", "NONE", "Mode Io-B", "Begins 03:12",
      "Ends 04:00", "Begins 10:00", "Ends 10:30", "Mode Other", "Begins 01:00", "Ends 02:00"};
  EXPECT_EQ(f.voice.Texts(), expected);
  for (const auto& u : f.voice.heard) EXPECT_EQ(u.mode, SpeakMode::Wait);
}

TEST(SpeakPrediction, IoOnlyAndEscape) {
  // Io-related is the mode's Io window: "B" has one, "Non-Io-A" (Io 0 to 360) has none.
  Fixture f;
  // The last two numbers are the Io window. The names are chosen to mislead: "B" is read because
  // of its 80 to 110, while "Non-Io-A" is skipped although its name contains Io.
  f.ModeFile("Io-A,200,270,205,260\nB,105,185,80,110\nNon-Io-A,230,280,0,360\n");
  ConsoleModel& c = f.Load();
  c.Box().SpeakIoOnly = true;
  EventTable grid = DayGrid();
  grid.SetCell(2, 0, "B");
  grid.SetCell(3, 0, "Non-Io-A");
  c.SpeakPrediction(*DateTime::FromDate(2006, 3, 5), grid);
  const std::vector<std::string> expected = {
      "'I' 'O' related  Predictions for 03/05/2006 .", "Mode Io-A", "NONE", "Mode B",
      "Begins 03:12", "Ends 04:00", "Begins 10:00", "Ends 10:30"};
  EXPECT_EQ(f.voice.Texts(), expected);
  // Escape while the first row is spoken: the reading ends after that row.
  f.voice.heard.clear();
  c.Box().SpeakIoOnly = false;
  // The second text heard is "Mode Io-A", after the heading. The stop is obeyed only between rows,
  // so "NONE" still follows.
  f.pending.onRun = [&](int) {
    if (f.voice.heard.size() == 2) c.KeyReleased(Key::Escape);
  };
  c.SpeakPrediction(*DateTime::FromDate(2006, 3, 5), DayGrid());
  EXPECT_EQ(f.voice.Texts(),
            (std::vector<std::string>{" Predictions for 03/05/2006 .", "Mode Io-A", "NONE"}));
  // Unlike a help reading, this one leaves the stop request set.
  EXPECT_TRUE(c.Box().StopSpeech);
}

}  // namespace
}  // namespace velmora::testing_console

namespace velmora::testing_console {
namespace {

// The help files shipped in data/: read as the program reads them, short lines, in order.
TEST(ShippedHelp, LoadsAndReadsToTheEnd) {
  struct Row {
    const char* file;
    const char* last;
  };
  const Row rows[] = {{"SpkHlp.txt", "End of help."}, {"PredictHlp.txt", "End of prediction help."}};
  for (const Row& row : rows) {
    std::vector<std::string> lines;
    LoadHelpFile(std::string(VELMORA_SOURCE_DIR) + "/data/" + row.file, lines);
    // Must stop the test on failure: front() needs a line, and size() - 3 would wrap around on a
    // shorter list.
    ASSERT_GE(lines.size(), 12u) << row.file;
    EXPECT_EQ(lines.front().rfind("Welcome to the help", 0), 0u) << row.file;
    // Loading adds two empty lines, so the last sentence is third from the end: index 11 of 14
    // lines.
    EXPECT_EQ(lines[lines.size() - 3], row.last) << row.file;
    // Skips the two added empty lines. The limit below counts bytes, not characters.
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 260u) << row.file << " line " << i;
      EXPECT_EQ(lines[i].find('\t'), std::string::npos) << row.file << " line " << i;
    }
  }
}

}  // namespace
}  // namespace velmora::testing_console
