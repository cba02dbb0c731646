// SPDX-License-Identifier: GPL-3.0-or-later
// The command box in normal mode: the command table, the menu prefix, the value entries and
// their ranges, and input that must never upset the console.
#include <gtest/gtest.h>

#include <cmath>

#include "command_rows.h"
#include "console_fixture.h"
#include "ephemeris/numtext.h"
#include "session/interpreter.h"

namespace velmora::testing_console {
namespace {

// Drives the console through its command box, as typed text and key presses, and checks what is
// spoken, what state remains and what is saved. A typed line goes through the interpreter to a
// fake voice that records each utterance with its mode. LastCommand links one line to the next: it
// holds a menu letter or the command waiting for a value, so the order of entries matters in
// nearly every test. Settings and modes are put in place before the console loads, and the known
// label values after it. The last test builds its own fixtures, because it needs a mode table that
// fails to load.
struct CommandFixture : ::testing::Test {
  // GoogleTest runs this before each test on a new fixture object, so voices, settings, clock and
  // menu state do not carry over from one test to another.
  void SetUp() override {
    f.voice.voices = {"English", "German"};
    f.voice.current = 0;
    // 12:00 local, five hours west: the clock reads 17:00 GMT.
    f.systemTZ = 5.0;
    // The system zone counts hours west as positive, while the console's zone counts them as
    // negative: 5.0 here is answered as "Time Zone -5", and 17:00 GMT is 12:00 local.
    f.clock.now = Gmt(2006, 6, 1, 17, 0, 0);
    // The leading space is the form in which the console itself writes a positive latitude, as the
    // settings test below expects.
    f.settings.SetText(keys::Latitude, " 40.5");
    f.settings.SetText(keys::Longitude, " 75.25");
    f.ModeFile("Io-B,105,185,80,110\n");  // modes loaded: M speaks the activity label
    f.Load();
    // This comes last because it overwrites the sky values behind the labels. Whatever
    // recalculates the sky later replaces them, so a test that changes the zone or the mode has to
    // call it again before it expects these replies.
    SetKnownLabels(f.console());
  }
  Fixture f;
};

// Rows do not share a menu or prompt, yet their order still counts: the first unrecognized word
// gets the longer answer with the help hint, and each announcement switched on is switched off by
// a later row.
TEST_F(CommandFixture, CommandTableReplies) {
  const std::vector<CommandRow>& rows = CommandTableRows();

  ConsoleModel& c = f.console();
  for (const CommandRow& row : rows) {
    // A menu letter or value prompt left by the row before would change how this row's text is
    // read; under the Sun menu, for instance, "a" means the Sun's azimuth.
    c.Box().LastCommand = "";
    f.voice.heard.clear();
    c.CommandText = row.typed;
    c.CommandBoxKey(Key::Enter);
    // The fatal form is needed because the next lines read heard[0]. With an empty list they would
    // index past its end.
    ASSERT_EQ(f.voice.heard.size(), 1u) << "typed [" << row.typed << "]";
    EXPECT_EQ(f.voice.heard[0].text, row.reply) << "typed [" << row.typed << "]";
    // Replies to commands are spoken in Wait mode, while replies to values use Background, as the
    // value test checks.
    EXPECT_EQ(f.voice.heard[0].mode, SpeakMode::Wait) << "typed [" << row.typed << "]";
    EXPECT_EQ(c.Box().LastCommand, row.lastCommand) << "typed [" << row.typed << "]";
    EXPECT_EQ(c.CommandText, "") << "typed [" << row.typed << "]";
  }
  // NAS follows AS and NAJ follows AJ in the table, so both switches must have ended up off.
  EXPECT_TRUE(c.Announcements().Jupiter == false && c.Announcements().Sun == false);
}

// The two switches are independent: turning the Sun off must leave Jupiter on. The table test
// cannot show this, since it only looks at the switches at the end.
TEST_F(CommandFixture, AnnounceSwitches) {
  ConsoleModel& c = f.console();
  f.Enter("AS");
  f.Enter("AJ");
  EXPECT_TRUE(c.Announcements().Sun);
  EXPECT_TRUE(c.Announcements().Jupiter);
  f.Enter("NAS");
  EXPECT_FALSE(c.Announcements().Sun);
  EXPECT_TRUE(c.Announcements().Jupiter);
  f.Enter("NAJ");
  EXPECT_FALSE(c.Announcements().Jupiter);
}

TEST_F(CommandFixture, RepliesLetPendingEventsRunAndEscapeMutesOnlyWhatItInterrupts) {
  ConsoleModel& c = f.console();
  const int before = f.pending.calls;
  EXPECT_EQ(f.Reply("JE"), "Jupiter  elevation  12.3");
  // One reply lets pending events run twice. The Escape cases below depend on this, as their hook
  // presses the key from inside such a run.
  EXPECT_EQ(f.pending.calls - before, 2);
  // Escape between two commands stops the voice; the next reply is heard.
  const int stops = f.voice.stops;
  c.KeyReleased(Key::Escape);
  // With no reply under way, Escape still stops the voice once, but it must leave no muting behind
  // for the next command.
  EXPECT_EQ(f.voice.stops, stops + 1);
  EXPECT_EQ(f.Reply("JE"), "Jupiter  elevation  12.3");
  EXPECT_EQ(f.Reply("SE"), "Sun  elevation  -5.3");
  // Escape while a reply is prepared (its events run before it is spoken) mutes that reply,
  // and only that one.
  f.pending.onRun = [&](int) { c.KeyReleased(Key::Escape); };
  // "<nothing>" is what Reply gives when no utterance was heard. The command still ran to its end,
  // as the emptied box on the next line shows.
  EXPECT_EQ(f.Reply("JE"), "<nothing>");
  EXPECT_EQ(c.CommandText, "");
  f.pending.onRun = {};
  EXPECT_EQ(f.Reply("JE"), "Jupiter  elevation  12.3");
  // Value replies bypass the muting.
  f.Enter("TZ");
  f.pending.onRun = [&](int) { c.KeyReleased(Key::Escape); };
  EXPECT_EQ(f.Reply("2"), "Time Zone changed to 2");
  f.pending.onRun = {};
  SetKnownLabels(c);  // the new zone refreshed the labels
  // Escape during J* stops the rest of the report; the next command is heard.
  bool pressed = false;
  // Escape is pressed at the first run of events that finds two utterances heard. The count stays
  // at two once the report stops, so without the flag the key would be pressed again at later
  // runs.
  f.pending.onRun = [&](int) {
    if (f.voice.heard.size() == 2 && !pressed) {
      pressed = true;
      c.KeyReleased(Key::Escape);
    }
  };
  // The hook counts from this list, so anything left in it would move the moment at which Escape
  // is pressed.
  f.voice.heard.clear();
  f.Enter("J*");
  EXPECT_EQ(f.voice.Texts(), (std::vector<std::string>{"Jupiter  azimuth  123.4",
                                                       "Jupiter  elevation  12.3"}));
  // The hook refers to a local variable of this test, while f outlives the test body, so it is
  // emptied before the end.
  f.pending.onRun = {};
  // The mute request must not survive the report it stopped; if it did, the next command would be
  // silent.
  EXPECT_FALSE(c.Box().StopSpeech);
  EXPECT_EQ(f.Reply("JE"), "Jupiter  elevation  12.3");
}

// The rows run as one conversation, with LastCommand carried from each to the next, so moving a
// row changes what the later ones mean.
TEST_F(CommandFixture, MenuPrefix) {
  // Under a menu the short word is read with the menu's letter in front: "rs" after S answers as
  // SRS does, and after J as JRS does. With no menu, "a" and "e" fall back on Jupiter, but "i"
  // does not, although JI is a command. An unrecognized word is repeated as typed, without the
  // letter.
  const CommandRow rows[] = {
      {"a", "Jupiter  azimuth  123.4", ""},
      {"e", "Jupiter  elevation  12.3", ""},
      {"i", "i not recognized. You are in Normal Mode. Type HELP or press F1 for help.", ""},
      {"S", "Sun Menu", "S"},
      {"a", "Sun  azimuth  301.0", "S"},
      {"e", "Sun  elevation  -5.3", "S"},
      {"h", "Sun  hour angle  -1 hours and 5 minutes.", "S"},
      {"ha", "Sun  hour angle  -1 hours and 5 minutes.", "S"},
      {"ra", "Sun  Right Ascension  4 hours and 40 minutes.", "S"},
      {"d", "Sun  Declination  22 degrees and 5 minutes.", "S"},
      {"rs", "Sun Rise: 04:30 Set: 19:25", "S"},
      {"i", "i not recognized. You are in Normal Mode.", "S"},
      {"c", "c not recognized. You are in Normal Mode.", "S"},
      {"J", "Jupiter Menu", "J"},
      {"i", "Io Phase: 123.45", "J"},
      {"c", " System three longitude   200.5", "J"},
      {"rs", "Jupiter Rise: 05:12  Set: 17:40", "J"},
      {"S", "Sun Menu", "S"},
      {"LAT", "Latitude 40 degrees 30 minutes North", "LAT"},
      {"a", "Jupiter  azimuth  123.4", ""},  // any other input ends LAT's value prompt
      {"S", "Sun Menu", "S"},
      {"1", "1 not recognized.", ""},  // any value entry forgets the menu
      {"a", "Jupiter  azimuth  123.4", ""},
  };
  ConsoleModel& c = f.console();
  for (const CommandRow& row : rows) {
    EXPECT_EQ(f.Reply(row.typed), row.reply) << "typed [" << row.typed << "]";
    EXPECT_EQ(c.Box().LastCommand, row.lastCommand) << "typed [" << row.typed << "]";
  }
}

TEST_F(CommandFixture, StarSpeaksTheWholeMenu) {
  // The two reports differ in order as well as in length: the Sun's begins with the elevation,
  // Jupiter's with the azimuth. The lists are compared whole, so a missing, extra or moved line
  // fails.
  const std::vector<std::string> sun = {
      "Sun  elevation  -5.3",
      "Sun  azimuth  301.0",
      "Sun  hour angle  -1 hours and 5 minutes.",
      "Sun  Right Ascension  4 hours and 40 minutes.",
      "Sun  Declination  22 degrees and 5 minutes.",
      "Sun Rise: 04:30 Set: 19:25",
  };
  const std::vector<std::string> jupiter = {
      "Jupiter  azimuth  123.4",
      "Jupiter  elevation  12.3",
      "Jupiter  hour angle  1 hours and 15 minutes.",
      "Jupiter  Right Ascension  12 hours and 34 minutes.",
      "Jupiter  Declination  -13 degrees and 45 minutes.",
      "Jupiter Rise: 05:12  Set: 17:40",
      "Jupiter Possible Activity:     Io-B",
      "Io Phase: 123.45",
      " System three longitude   200.5",
  };
  EXPECT_EQ(f.Say("S*"), sun);
  EXPECT_EQ(f.Say("J*"), jupiter);
  // With no menu open, a bare star means Jupiter; once S has been entered it means the Sun.
  EXPECT_EQ(f.Say("*"), jupiter);
  f.Enter("S");
  EXPECT_EQ(f.Say("*"), sun);
}

TEST_F(CommandFixture, VersionIsSpelled) {
  // The version 1.0.1 is spoken in pieces, with each dot as a word of its own, so this list has to
  // change together with the version number.
  const std::vector<std::string> expected = {"Version ", "1", "dot", "0", "dot", "1"};
  EXPECT_EQ(f.Say("VER"), expected);
  for (const auto& u : f.voice.heard) EXPECT_EQ(u.mode, SpeakMode::Wait);
}

TEST_F(CommandFixture, FixedAndRealTimeCommands) {
  ConsoleModel& c = f.console();
  Session& p = f.program->session;
  EXPECT_EQ(f.Reply("FIX"), "Fixed Time Mode.  Current Time 06/01/2006 17:00:00 GMT");
  EXPECT_EQ(c.Box().LastCommand, "FIX");
  EXPECT_FALSE(c.ClockRunning);
  // The moment kept for fixed mode and the one the sky was computed for must be the same when the
  // clock stops.
  EXPECT_EQ(p.Observing.FixedMoment, p.Observing.engine.sky.Moment);
  // The clock moved on; the stopped console keeps its moment.
  f.clock.Advance(3600);
  EXPECT_EQ(f.Reply("T"), "Fixed Time Mode.  Current Time 06/01/2006 17:00:00 GMT");
  for (const char* word : {"REAL", "RT", "REALTIME", "real time"}) {
    // The clock moves a minute before each word, so an answer that repeats the previous time
    // fails. After the hour above, the first word must give 18:01:00 and the last 18:04:00.
    f.clock.Advance(60);
    const std::string now = FormatDate(f.clock.Now(), "MM/DD/YYYY HH:nn:ss");
    EXPECT_EQ(f.Reply(word), "Real Time Mode.  Current Time " + now + " GMT") << word;
    // LastCommand holds the word in capitals, whatever was typed: "real time" is kept as "REAL
    // TIME".
    EXPECT_EQ(c.Box().LastCommand, ToUpper(word));
    EXPECT_TRUE(c.ClockRunning);
  }
  for (const char* word : {"FT", "FIXED"}) {
    // Finding the text at position 0 makes this a "starts with" check; the time that follows is
    // left unchecked.
    EXPECT_EQ(f.Reply(word).rfind("Fixed Time Mode.  Current Time ", 0), 0u);
    EXPECT_EQ(c.Box().LastCommand, word);
    EXPECT_FALSE(c.ClockRunning);
  }
  // A value after a real-time command is not one of its values.
  f.Enter("RT");
  // Numbers and times take the value path, whose refusal is shorter than the one for words: it
  // names no mode and gives no help hint.
  EXPECT_EQ(f.Reply("14:30"), "14:30 not recognized.");
}

// Prediction mode as the window hands it over.
class FakeHooks : public PredictionDay {
 public:
  void ShowPredictionScreen() override { ++shown; }
  // Records both forms it is given, joined by a bar: the command word in capitals without outer
  // spaces, and the text exactly as typed. " xyz " becomes "XYZ| xyz ".
  std::optional<Reply> Run(const std::string& C, std::string_view typed) override {
    commands.push_back(C + "|" + std::string(typed));
    return Reply{"prediction reply " + C};
  }
  // Claims a value only after D. The empty result hands any other value back to the normal
  // commands, which is how a time zone can still be set in prediction mode.
  std::optional<std::string> TakeValue(const std::string& lastCommand,
                                       const std::string& C) override {
    values.push_back(lastCommand + "|" + C);
    if (lastCommand == "D") return "duration " + C;
    return std::nullopt;
  }
  // Has to agree with TakeValue: D is the one word for which this fake accepts a value.
  bool AsksForValue(std::string_view word) const override { return word == "D"; }
  int shown = 0;
  std::vector<std::string> commands, values;
};

TEST_F(CommandFixture, PredictionModeWithoutAScreen) {
  ConsoleModel& c = f.console();
  EXPECT_EQ(f.Reply("P"), "Prediction Moded Entered.  Press F1 for Prediction Mode Help.");
  EXPECT_TRUE(c.Box().PredictMode);
  // P stops the clock, then the focus returns to the main window and starts it again.
  EXPECT_TRUE(c.ClockRunning);
  EXPECT_EQ(f.view.activations, 1);
  // Entering the mode leaves the count at zero. By the time the two words below have been answered
  // it is 1, and the next test shows -3 raised to 1 in the same way.
  EXPECT_EQ(c.Box().PredictDays, 0.0);
  // The help hint comes once here too, so the second unknown word gets the shorter answer.
  EXPECT_EQ(f.Reply("a"),
            "a not recognized. You are in Predict Mode. Type N for normal mode. Type HELP or press "
            "F1 for help.");
  EXPECT_EQ(f.Reply("b"), "b not recognized. You are in Predict Mode. Type N for normal mode.");
  EXPECT_EQ(c.Box().PredictDays, 1.0);
  EXPECT_EQ(f.Reply("P"), "You are in prediction mode.");
  EXPECT_EQ(f.Reply("n"), "Normal Mode Resumed. ");
  EXPECT_FALSE(c.Box().PredictMode);
  // The values are set afresh so that the azimuth read next does not depend on what the mode
  // changes left in the sky state.
  SetKnownLabels(c);
  EXPECT_EQ(f.Reply("a"), "Jupiter  azimuth  123.4");
}

TEST_F(CommandFixture, PredictionModeGoesThroughTheHooks) {
  FakeHooks hooks;
  ConsoleModel& c = f.console();
  c.Interpreter().SetPredictionDay(&hooks);
  f.Enter("P");
  EXPECT_EQ(hooks.shown, 1);
  EXPECT_EQ(f.Reply(" xyz "), "prediction reply XYZ");
  // The list holds this one entry, so the P that entered the mode was not passed to Run.
  EXPECT_EQ(hooks.commands, std::vector<std::string>{"XYZ| xyz "});
  c.Box().PredictDays = -3;
  f.Enter("R");
  EXPECT_EQ(c.Box().PredictDays, 1.0);
  // The prediction mode's own values, then the normal ones.
  c.Box().LastCommand = "D";
  EXPECT_EQ(f.Reply("3"), "duration 3");
  EXPECT_EQ(c.Box().LastCommand, "");
  c.Box().LastCommand = "TZ";
  EXPECT_EQ(f.Reply("3"), "Time Zone changed to 3");
  // Both values were offered to the hooks first. D's was taken there; TZ's was declined and went
  // on to the normal time zone command.
  EXPECT_EQ(hooks.values, (std::vector<std::string>{"D|3", "TZ|3"}));
  // F1 in prediction mode reads the prediction help (empty here: no file).
  EXPECT_EQ(f.program->session.Observing.Site.TZOffset, 3.0);
}

// One value entry: the command that asks for it, the text typed next, and the exact reply to that
// text.
struct ValueRow {
  const char* command;
  const char* value;
  const char* reply;
};

// Rows build on each other. A refused value must leave the setting as the row before left it,
// which is why 95 degrees is followed by a check for 90.
TEST_F(CommandFixture, ValueEntriesAndTheirRanges) {
  ConsoleModel& c = f.console();
  Session& p = f.program->session;
  struct Row {
    ValueRow in;
    std::function<void()> check;
  };
  // A negative longitude with a colon is turned into degrees west, 360 - 75.5 = 284.5, while the
  // decimal -75.5 keeps its sign and reads as East. The speech rate goes to the nearest whole
  // number, with halves to the even one: 2.5 gives 2 and 3.5 gives 4. A voice number is checked
  // before it is rounded: 0.6 selects voice 1, but 1.4 is refused although it would round to 1.
  // For 12:30:36 the sum is 12 + 30/60 + 36/3600 = 12.51.
  const std::vector<Row> rows = {
      {{"LAT", "40:30", "Latitude changed to 40 degrees 30 minutes North"},
       [&] { EXPECT_EQ(p.Observing.Site.Latitude, 40.5f); }},
      {{"LT", "-33.8", "Latitude changed to 33 degrees 48 minutes South"},
       [&] { EXPECT_EQ(p.Observing.Site.Latitude, -33.8f); }},
      {{"LAT", "-90", "Latitude changed to 90 degrees 0 minutes South"}, [&] { EXPECT_EQ(p.Observing.Site.Latitude, -90.0f); }},
      {{"LAT", "90", "Latitude changed to 90 degrees 0 minutes North"}, [&] { EXPECT_EQ(p.Observing.Site.Latitude, 90.0f); }},
      {{"LAT", "95", "95 is out of range. Latitude is from -90 to 90 degrees."}, [&] { EXPECT_EQ(p.Observing.Site.Latitude, 90.0f); }},
      {{"LAT", "90:00:01", "90:00:01 is out of range. Latitude is from -90 to 90 degrees."}, [&] { EXPECT_EQ(p.Observing.Site.Latitude, 90.0f); }},
      {{"LNG", "-75:30", "Longitude changed to 284 degrees 30 minutes West"},
       [&] { EXPECT_EQ(p.Observing.Site.Longitude, 284.5f); }},
      {{"LG", "-75.5", "Longitude changed to 75 degrees 30 minutes East"},
       [&] { EXPECT_EQ(p.Observing.Site.Longitude, -75.5f); }},
      {{"LNG", "360", "Longitude changed to 360 degrees 0 minutes West"}, [&] { EXPECT_EQ(p.Observing.Site.Longitude, 360.0f); }},
      {{"LNG", "-360", "Longitude changed to 360 degrees 0 minutes East"},
       [&] { EXPECT_EQ(p.Observing.Site.Longitude, -360.0f); }},
      {{"LNG", "400", "400 is out of range. Longitude is from -360 to 360 degrees."}, [&] { EXPECT_EQ(p.Observing.Site.Longitude, -360.0f); }},
      {{"LONG", "12:30:36", "Longitude changed to 12 degrees 30 minutes 36 seconds West"},
       [&] { EXPECT_FLOAT_EQ(p.Observing.Site.Longitude, 12.51f); }},
      {{"TZ", "-5", "Time Zone changed to -5"}, [&] { EXPECT_EQ(p.Observing.Site.TZOffset, -5.0); }},
      {{"TZ", "5:30", "Time Zone changed to 5:30"}, [&] { EXPECT_EQ(p.Observing.Site.TZOffset, 5.0); }},
      {{"TIME ZONE", "9.5", "Time Zone changed to 9.5"},
       [&] { EXPECT_EQ(p.Observing.Site.TZOffset, 9.5); }},
      {{"TZ", "24", "Time Zone changed to 24"}, [&] { EXPECT_EQ(p.Observing.Site.TZOffset, 24.0); }},
      {{"TZ", "-24.5", "-24.5 is out of range. Time zone is from -24 to 24 hours."}, [&] { EXPECT_EQ(p.Observing.Site.TZOffset, 24.0); }},
      {{"AD", "15", "Announce Delay changed to 15minutes."},
       [&] { EXPECT_EQ(c.Announcements().Delay, 15.0); }},
      {{"AD", "1440", "Announce Delay changed to 1440minutes."},
       [&] { EXPECT_EQ(c.Announcements().Delay, 1440.0); }},
      {{"AD", "0", "Announce Delay changed to 0minutes."},
       [&] { EXPECT_EQ(c.Announcements().Delay, 0.0); }},
      {{"AD", "-1", "-1 is out of range. Announce delay is from 0 to 1440 minutes."}, [&] { EXPECT_EQ(c.Announcements().Delay, 0.0); }},
      {{"AD", "1441", "1441 is out of range. Announce delay is from 0 to 1440 minutes."}, [&] { EXPECT_EQ(c.Announcements().Delay, 0.0); }},
      {{"VR", "2.5", "Speech Rate changed to 2.5"}, [&] { EXPECT_EQ(f.voice.rate, 2); }},
      {{"VR", "3.5", "Speech Rate changed to 3.5"}, [&] { EXPECT_EQ(f.voice.rate, 4); }},
      {{"VR", "-10", "Speech Rate changed to -10"}, [&] { EXPECT_EQ(f.voice.rate, -10); }},
      {{"VR", "11", "11 is out of range. Speech rate is from -10 to 10."}, [&] { EXPECT_EQ(f.voice.rate, -10); }},
      {{"VT", "1", "Speech Voice changed to German"}, [&] { EXPECT_EQ(f.voice.current, 1); }},
      {{"VT", "0.5", "Speech Voice changed to English"}, [&] { EXPECT_EQ(f.voice.current, 0); }},
      {{"VT", "0.6", "Speech Voice changed to German"}, [&] { EXPECT_EQ(f.voice.current, 1); }},
      {{"VT", "1.4", "1.4 is out of range. Voice number is from 0 to 1."}, [&] { EXPECT_EQ(f.voice.current, 1); }},
      {{"VT", "2", "2 is out of range. Voice number is from 0 to 1."}, [&] { EXPECT_EQ(f.voice.current, 1); }},
      {{"VT", "-1", "-1 is out of range. Voice number is from 0 to 1."}, [&] { EXPECT_EQ(f.voice.current, 1); }},
      {{"AS", "5", "5 not recognized."}, [] {}},
      {{"REAL", "5", "5 not recognized."}, [] {}},
  };
  for (const Row& row : rows) {
    f.Enter(row.in.command);
    // Drops the answer to the command itself, so that heard[0] is the answer to the value.
    f.voice.heard.clear();
    c.CommandText = row.in.value;
    c.CommandBoxKey(Key::Enter);
    const std::string where = std::string(row.in.command) + " then " + row.in.value;
    ASSERT_EQ(f.voice.heard.size(), 1u) << where;
    EXPECT_EQ(f.voice.heard[0].text, row.in.reply) << where;
    EXPECT_EQ(f.voice.heard[0].mode, SpeakMode::Background) << where;
    // The prompt is gone after a refused value as well, so another try needs the command again.
    EXPECT_EQ(c.Box().LastCommand, "") << where;
    EXPECT_EQ(c.CommandText, "") << where;
    row.check();
  }
}

// A value goes to the command that asked for it only when it comes next: an unknown word,
// another command, an empty line or the help in between ends the prompt, and the number is
// then no one's.
TEST_F(CommandFixture, AValuePromptEndsWithAnyOtherInput) {
  ConsoleModel& c = f.console();
  Session& p = f.program->session;
  // The value -3.5 is valid both as a latitude and as a time zone, so if it went to the wrong
  // command it would be accepted and show up in the reply or the latitude.
  struct Row {
    const char* what;
    std::vector<std::string> before;  // typed before the value; "<F1>" is the help key
    std::string reply;                // to "-3.5"
    float latitude;
  } rows[] = {
      {"directly after LAT", {"LAT"}, "Latitude changed to 3 degrees 30 minutes South", -3.5f},
      {"LAT asked twice", {"LAT", "LAT"}, "Latitude changed to 3 degrees 30 minutes South", -3.5f},
      {"an unknown word in between", {"LAT", "SM"}, "-3.5 not recognized.", 40.5f},
      {"the help in between", {"LAT", "<F1>"}, "-3.5 not recognized.", 40.5f},
      {"another command in between", {"LAT", "AS"}, "-3.5 not recognized.", 40.5f},
      {"an empty line in between", {"LAT", ""}, "-3.5 not recognized.", 40.5f},
      {"another value prompt in between", {"LAT", "TZ"}, "Time Zone changed to -3.5", 40.5f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Rows that accept the value change the latitude, so it is put back for each row; otherwise a
    // row that expects 40.5 would see the one before.
    p.Observing.Site.Latitude = 40.5f;
    c.Box().LastCommand.clear();
    for (const std::string& typed : r.before) {
      if (typed == "<F1>") {
        // Help arrives as a key release and not as a typed line, yet it must end the prompt just
        // the same.
        c.KeyReleased(Key::Help);
      } else {
        f.Enter(typed);
      }
    }
    EXPECT_EQ(f.Reply("-3.5"), r.reply);
    EXPECT_EQ(p.Observing.Site.Latitude, r.latitude);
  }
  // A menu letter stays: the next menu word still belongs to the Sun's menu.
  c.Box().LastCommand.clear();
  f.Enter("S");
  f.Enter("XYZ");
  // The unknown word would have ended a value prompt, but the menu letter is still there.
  EXPECT_EQ(c.Box().LastCommand, "S");
}

TEST_F(CommandFixture, VoiceRateAndSelectionAfterTheCommands) {
  // The replies name the voice and rate the voice now has.
  f.Enter("VT");
  EXPECT_EQ(f.Reply("1"), "Speech Voice changed to German");
  // The list numbers voices from 0, and those are the numbers VT accepts, so 1 selects German.
  EXPECT_EQ(f.Reply("VT"), "Speech Type German. available voices are  0  English.  1  German. ");
  f.Enter("VR");
  f.Enter("-3");
  EXPECT_EQ(f.Reply("VR"), "Speech Rate -3");
}

TEST_F(CommandFixture, SettingsAreWrittenWhereTheCommandsSay) {
  // Loading may already have written settings; only writes caused by the commands below are to be
  // compared.
  f.backend.writes.clear();
  f.Enter("LAT");
  f.Enter("40.5");
  f.Enter("LNG");
  f.Enter("-75:30");
  f.Enter("AD");
  f.Enter("2.5");
  f.Enter("TZ");
  f.Enter("3");
  f.Enter("VR");
  f.Enter("2");
  f.Enter("LAT");
  f.Enter("95");  // out of range: nothing written
  // The whole list is compared, so order and exact text count, and so does what is absent: the
  // speech rate and the refused latitude write nothing. The longitude is saved in its converted
  // form, -75:30 as 284.5, and the zone is saved without the leading space the other numbers have.
  const std::vector<std::vector<std::string>> expected = {
      {"Settings", "Latitude", " 40.5"},
      {"Settings", "Longitude", " 284.5"},
      {"Startup", "AnnounceDelay", " 2.5"},
      {"Settings", "ShownZone", "3"},
  };
  EXPECT_EQ(f.backend.writes, expected);
  // The site label follows at once.
  EXPECT_EQ(f.console().SiteCaption, "Lat : 40:30:00.0\r\nLong: 284:30:00.0 W");
}

TEST_F(CommandFixture, NoVoicesMeansNoVoiceValueIsInRange) {
  // A second fixture is used because SetUp has already given f two voices. With an empty list even
  // 0 is no valid number, and the refusal says why instead of naming a range.
  Fixture g;
  g.Load();
  EXPECT_EQ(g.Reply("VT"), "Speech Type . available voices are ");
  EXPECT_EQ(g.Reply("0"), "0 is out of range. No voices are installed.");
}

TEST_F(CommandFixture, FixedTimeValues) {
  ConsoleModel& c = f.console();
  Session& p = f.program->session;
  // A time alone keeps the date already fixed, and a date alone means midnight, so each row starts
  // from the moment the previous one left. That is why "23:59:59" lands on 01/02/2007. The
  // two-digit year 07 is read as 2007, but the year 100 stays 100.
  const ValueRow rows[] = {
      {"FT", "14:30", "New Fixed Time. 06/01/2006 14:30:00 GMT"},
      {"FT", "2:30 pm", "New Fixed Time. 06/01/2006 14:30:00 GMT"},
      {"FT", "12/25/2006 08:00:05", "New Fixed Time. 12/25/2006 08:00:05 GMT"},
      {"FT", "12/25/2006", "New Fixed Time. 12/25/2006 00:00:00 GMT"},
      {"FIX", "1/2/07 3:04", "New Fixed Time. 01/02/2007 03:04:00 GMT"},
      {"FIXED", "23:59:59", "New Fixed Time. 01/02/2007 23:59:59 GMT"},
      {"FT", "12/31/9999 23:59:59", "New Fixed Time. 12/31/9999 23:59:59 GMT"},
      {"FT", "1/1/100", "New Fixed Time. 01/01/0100 00:00:00 GMT"},
      {"FT", "5", "5 is not a date or time. Fixed time is a date such as 12/25/2026, a time such as 14:30, or both."},
      {"FT", "02/30/2006", "02/30/2006 is not a date or time. Fixed time is a date such as 12/25/2026, a time such as 14:30, or both."},
      {"FT", "25:00", "25:00 is not a date or time. Fixed time is a date such as 12/25/2026, a time such as 14:30, or both."},
  };
  for (const ValueRow& row : rows) {
    f.Enter(row.command);
    // Taken after the command and before the value, so a refused value is measured against the
    // moment it must leave alone.
    const DateTime before = p.Observing.engine.sky.Moment;
    const std::string reply = f.Reply(row.value);
    const std::string where = std::string(row.command) + " then " + row.value;
    EXPECT_EQ(reply, row.reply) << where;
    if (reply.rfind("New Fixed Time. ", 0) == 0) {
      // Cuts the 16 characters of "New Fixed Time. " from the front and the 4 of " GMT" from the
      // end. The 19 left are the date and time, which must match the sky's moment.
      EXPECT_EQ(FormatDate(p.Observing.engine.sky.Moment, "MM/DD/YYYY HH:nn:ss"), reply.substr(16, reply.size() - 16 - 4)) << where;
      EXPECT_EQ(p.Observing.FixedMoment, p.Observing.engine.sky.Moment) << where;
    } else {
      EXPECT_EQ(p.Observing.engine.sky.Moment, before) << where;
    }
    EXPECT_FALSE(c.ClockRunning) << where;
  }
}

TEST_F(CommandFixture, FixedTimeShowsTheSkyOfThatMoment) {
  ConsoleModel& c = f.console();
  f.Enter("FT");
  f.Enter("06/01/2006 03:12:00");
  EXPECT_EQ(c.YearText + c.MonthText + c.DayText + " " + c.HourText + c.MinuteText + c.SecondText, "20060601 031200");
  // The labels are those of the engine at that moment.
  Session& p = f.program->session;
  // Compared with the engine's own values instead of written numbers, so this checks that the
  // labels follow the engine, not that the astronomy is right.
  EXPECT_EQ(c.JupiterRightAscensionCaption, "RA: " + p.Observing.engine.sky.JupRAText);
  EXPECT_EQ(c.CentralMeridianCaption, "CML: " + StrSingle(p.Observing.engine.sky.CML3));
  EXPECT_EQ(p.Observing.FixedSnapshot.CML3, p.Observing.engine.sky.CML3);
}

// Text that is no command and values far out of range: every one is answered, the box is
// emptied, and the site, zone, delay and rate stay within their ranges.
TEST_F(CommandFixture, BadInputNeverUpsetsTheConsole) {
  ConsoleModel& c = f.console();
  Session& p = f.program->session;
  const std::string longDigits(10000, '9');
  // Between them these cover huge and tiny numbers, empty fields, impossible dates, control
  // characters and broken UTF-8. The text with a zero byte is built with a length of 3, since it
  // would otherwise end at that byte, and its literal is split so that the second 5 is not read as
  // part of the escape.
  const std::vector<std::string> values = {
      "",
      std::string(10000, 'x'),
      longDigits,
      "-" + longDigits,
      "1:" + longDigits,
      longDigits + ":" + longDigits + ":" + longDigits,
      "." + longDigits,
      std::string(5000, ':'),
      std::string(5000, '/'),
      "1e308",
      "-1e308",
      "1e999",
      "-1e-999",
      "1d300",
      "99/99/9999",
      "12/31/9999 23:59:59",
      "1/1/100",
      "01/01/0001",
      "0:0",
      "23:59:59",
      "\x01\x02\x03\t\r\n\x7f",
      std::string("5\0" "5", 3),
      "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8D",
      "\xFF\xFE\xC3",
      "`",
      "-0",
      "+5",
      "--5",
      "5-",
      " 1 2 ",
      "NaN",
      "inf",
  };
  // Besides the commands that take a value, the list has one that takes none, both menus and an
  // empty line, so each text is also tried where nothing is waiting for it.
  const std::vector<std::string> commands = {"LAT", "LT", "LNG", "LG", "LONG", "TZ",
                                             "TIME ZONE", "AD", "VR", "VT", "FT", "FIX",
                                             "FIXED", "REAL", "J", "S", ""};
  // Nothing is reset between pairs, so settings build up, and the checks after each pair name the
  // first one that breaks a range.
  for (const std::string& command : commands) {
    for (const std::string& value : values) {
      f.Enter(command);
      f.voice.heard.clear();
      f.Enter(value);
      const std::string where = command + " then [" + value.substr(0, 20) + "]";
      EXPECT_FALSE(f.voice.heard.empty()) << where;
      EXPECT_EQ(c.CommandText, "") << where;
      // A comparison with NaN is false, so these range checks also fail if a value such as "NaN"
      // or "inf" leads to NaN in a setting.
      EXPECT_TRUE(p.Observing.Site.Latitude >= -90 && p.Observing.Site.Latitude <= 90) << where;
      EXPECT_TRUE(p.Observing.Site.Longitude >= -360 && p.Observing.Site.Longitude <= 360) << where;
      EXPECT_TRUE(p.Observing.Site.TZOffset >= -24 && p.Observing.Site.TZOffset <= 24) << where;
      EXPECT_TRUE(c.Announcements().Delay >= 0 && c.Announcements().Delay <= 1440) << where;
      EXPECT_TRUE(f.voice.rate >= -10 && f.voice.rate <= 10) << where;
    }
  }
  // The clock still ticks and the display still fills.
  f.Enter("REAL");
  c.Tick();
  EXPECT_FALSE(c.YearText.empty());
  EXPECT_EQ(c.SunElevationCaption.rfind("EL: ", 0), 0u);
  // Commands in prediction mode too.
  f.Enter("P");
  for (const std::string& value : values) {
    f.voice.heard.clear();
    f.Enter(value);
    EXPECT_FALSE(f.voice.heard.empty());
  }
}

TEST_F(CommandFixture, ZoneFractionsApplyExactlyToTheWholeSecond) {
  ConsoleModel& c = f.console();
  Session& p = f.program->session;
  // The boxes must show zone time here; in GMT the zone would not move them and the test would
  // prove nothing.
  p.UseGMT = false;  // local time shown
  f.Enter("TZ");
  f.Enter("5.5");
  c.Tick();
  // The zone moves only what is shown: 17:00 GMT is 22:30 at 5.5 hours east.
  EXPECT_EQ(FormatDate(p.Observing.engine.sky.Moment, "HH:nn:ss"), "17:00:00");
  EXPECT_EQ(c.HourText + ":" + c.MinuteText + ":" + c.SecondText, "22:30:00");
  f.Enter("TZ");
  f.Enter("-3.123456");
  c.Tick();
  // 3.123456 hours is 3 h 7 min 24.4416 s: 13:52:35.5584, shown to the whole second.
  EXPECT_EQ(FormatDate(p.Observing.engine.sky.Moment, "HH:nn:ss"), "17:00:00");
  EXPECT_EQ(c.HourText + ":" + c.MinuteText + ":" + c.SecondText, "13:52:36");
  // The formatted time is whole seconds and could hide a small shift. The count of seconds itself
  // must be whole, so the zone's odd 0.4416 s must not have reached the stored moment.
  const double seconds = p.Observing.engine.sky.Moment.Days() * 86400.0;
  EXPECT_NEAR(seconds, std::round(seconds), 1e-4);
}

// A mode file that could not be read leaves no modes: every answer about storms says so
// instead of sounding like a quiet sky, whichever line the reader found the problem on.
TEST(NoModes, EveryStormAnswerSaysThatNoModesAreLoaded) {
  struct Row {
    int problemLine;  // as the reader reports it
    const char* said;
  } rows[] = {
      {3, "No modes loaded: the mode file has an error at line 3."},
      {12, "No modes loaded: the mode file has an error at line 12."},
      {0, "No modes loaded: the mode file could not be read."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.problemLine);
    Fixture f;
    // The first two lines are well formed, but "x2" in the third is no number. One bad line must
    // leave no modes at all, not the two good ones.
    f.ModeFile("Io-A,200,270,205,260\nIo-B,105,185,80,110\nIo-C,300,x2,225,260\n");
    ConsoleModel& c = f.Load();
    ASSERT_FALSE(f.program->session.Modes.ModesLoaded);
    // The line number is replaced after loading so that one mode text serves every wording. Zero
    // stands for a problem with no line to name.
    f.program->session.Modes.ProblemLine = r.problemLine;
    // The tick refreshes the activity label, which then takes up the line number just set.
    c.Tick();
    EXPECT_EQ(c.ActivityCaption, r.said) << "the activity label, which the terminal says as its alert";
    EXPECT_FALSE(c.ActivityPictureVisible);
    for (const char* word : {"M", "JS", "MODE", "NS"}) EXPECT_EQ(f.Reply(word), r.said) << word;
    const std::vector<std::string> all = f.Say("J*");
    // The report keeps its nine lines without modes; the message takes the activity's place,
    // seventh in order and so index 6. The size check is fatal because that index is read next.
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[6], r.said);
    // At a fixed time too.
    f.Enter("FT");
    f.Enter("14:30");
    EXPECT_EQ(f.Reply("M"), r.said);
    EXPECT_EQ(c.ActivityCaption, r.said);
    f.Enter("RT");
    // Returning to real time refreshes the label again, and the message must still be there.
    EXPECT_EQ(c.ActivityCaption, r.said);
    // Prediction mode (no screen here) names it as it is entered.
    EXPECT_EQ(f.Reply("P"), std::string(kPredictionEnteredText) + " " + r.said);
  }
}

}  // namespace
}  // namespace velmora::testing_console
