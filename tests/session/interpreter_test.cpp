// SPDX-License-Identifier: GPL-3.0-or-later
// The command interpreter over small fake ports and tables: what it decides by itself (value
// or command word, the pending value prompt, the menu prefix, the help hint, prediction mode
// with and without a prediction day, how a reply is heard and what happens to the box).
#include "session/interpreter.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ephemeris/numtext.h"
#include "session/observation.h"

namespace velmora {
namespace {

// Records what is said and asked, in order.
class RecordingPorts : public Speaker, public ConsoleControl {
 public:
  // The prefix names the channel, so comparing one list checks the wording, the channel and the
  // order together.
  void Speak(const std::string& text) override { log.push_back("say " + text); }
  void SpeakInBackground(const std::string& text) override { log.push_back("background " + text); }
  // The rewriting for speech shows in the reply: "EL:" becomes "elevation".
  void SpeakReply(std::string& text) override {
    // The text is changed in place, so the caller's reply changes as well: "Jupiter EL: 12" comes
    // back from Execute as "Jupiter elevation 12". This happens before the mute test, so a muted
    // reply is rewritten too.
    if (const size_t at = text.find("EL:"); at != std::string::npos) text.replace(at, 3, "elevation");
    if (!muted()) log.push_back("reply " + text);
  }
  void SpeakDay(DateTime, const EventTable&) override { log.push_back("day"); }
  void SetTimerEnabled(bool) override {}
  DateTime SystemNowGmt() const override { return {}; }
  DateTime SystemNow() const override { return {}; }
  void SwitchToFixedTime() override { log.push_back("fixed time"); }
  void ReturnFocusToMainWindow() override { log.push_back("focus"); }
  void ReadHelp() override { log.push_back("help"); }
  void ClearCommandBox() override { ++clears; }
  void CommandAnswered() override { ++answered; }
  void CloseProgram() override { log.push_back("close"); }
  bool Unloaded() const override { return false; }

  // Asked at the moment of each reply, not once at the start. Rig replaces this default with a
  // look at the box's StopSpeech.
  std::function<bool()> muted = [] { return false; };
  std::vector<std::string> log;
  // Counted apart from the log, so that the expected lists of heard texts need not mention the
  // box.
  int clears = 0, answered = 0;
};

// A normal mode with a few rows: menu words, a value command, a menu letter, the screen
// reader toggle and "Q"; "SITE name" answered after the rows.
class FakeNormal : public CommandTable {
 public:
  // The words are matched in capitals, and nullopt means that the word is not a row of this table.
  // The replies carry raw captions such as "EL:", which SpeakReply rewrites later.
  std::optional<Reply> Run(const std::string& C, std::string_view) override {
    if (C == "JE") return Reply{"Jupiter EL: 12"};
    if (C == "SE") return Reply{"Sun EL: -3"};
    if (C == "JI") return Reply{"Io Phase: 200"};
    if (C == "LAT") {
      // Leaving the word in LastCommand is what opens the prompt: the next line is offered to
      // TakeValue with "LAT" as pending.
      box->LastCommand = C;
      return Reply{"Latitude 29.6"};
    }
    if (C == "J" || C == "S") {
      // A selected menu is kept in the same field as a value prompt. Only AsksForValue tells them
      // apart: it is true for "LAT" and false for "J" and "S".
      box->LastCommand = C;
      return Reply{C == "J" ? "Jupiter Menu" : "Sun Menu"};
    }
    if (C == "READER") return Reply{"Replies through the screen reader."};
    if (C == "Q") return Reply{"", ReplyVoice::None};
    // Escape pressed while the command's events ran.
    if (C == "MUTE") {
      // Set during Run, after the interpreter has cleared any earlier stop, so it still stands
      // when SpeakReply asks muted().
      box->StopSpeech = true;
      return Reply{"not heard"};
    }
    return std::nullopt;
  }
  std::optional<std::string> TakeValue(const std::string& pending, const std::string& C) override {
    if (pending != "LAT") return std::nullopt;
    std::string number = C;
    // The suffix is dropped only for reading the number; the answer quotes C whole, so "29.6S"
    // gives "Latitude changed to 29.6S". The length test leaves a lone "S" as it is.
    if (number.size() > 1 && number.back() == 'S') number.pop_back();
    if (!IsNumberText(number)) return C + " is not a latitude.";
    const double v = ReadNumber(number);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    // A refusal is a text and not nullopt: the table has answered, and the prompt is used up.
    if (!(v >= -90 && v <= 90)) return C + " is out of range. Latitude is from -90 to 90 degrees.";
    return "Latitude changed to " + C;
  }
  bool AsksForValue(std::string_view word) const override { return word == "LAT"; }
  // Claims texts that are not plain numbers, such as "29.6S". A lone "S" is left out, so the Sun
  // menu's letter is not taken for a latitude.
  bool IsValueOf(std::string_view pending, const std::string& C) const override {
    return pending == "LAT" && C.size() > 1 && C.back() == 'S';
  }
  std::optional<std::string> Fallback(const std::string& C) override {
    // The match is at the start only and includes the space, so "SITE" alone is not answered;
    // substr(5) skips those five characters.
    if (C.rfind("SITE ", 0) == 0) return "Site " + C.substr(5);
    return std::nullopt;
  }
  // Not owned. It must be set before "LAT", "J", "S" or "MUTE" is run, which Rig's constructor
  // does.
  CommandBoxState* box = nullptr;
};

// A prediction day with "N", a duration "D" and its value.
class FakeDay : public PredictionDay {
 public:
  explicit FakeDay(CommandBoxState& box) : box_(box) {}
  void ShowPredictionScreen() override { ++shown; }
  std::optional<Reply> Run(const std::string& C, std::string_view) override {
    if (C == "N") {
      // The day's own "N" has to leave the mode itself; the reply text alone changes nothing.
      box_.PredictMode = false;
      return Reply{kNormalModeResumed};
    }
    if (C == "D") {
        box_.LastCommand = "D";
      // The cast drops the fraction, so 1.0 is said as "Duration 1".
      return Reply{"Duration " + std::to_string(static_cast<int>(box_.PredictDays))};
    }
    return std::nullopt;
  }
  std::optional<std::string> TakeValue(const std::string& pending, const std::string& C) override {
    if (pending != "D") return std::nullopt;
    box_.PredictDays = ReadNumber(C);
    return "Duration changed to " + C;
  }
  bool AsksForValue(std::string_view word) const override { return word == "D"; }
  int shown = 0;

 private:
  CommandBoxState& box_;
};

// The order of the members matters: the interpreter is built from the observation, the table and
// the ports declared before it, and the day needs the interpreter's box. The constructor's body
// runs once all of them exist.
struct Rig {
  Rig() {
    normal.box = &interpreter.Box();
    // The closure holds this Rig's address, so a Rig must stay where it was made and not be copied
    // or moved.
    ports.muted = [this] { return interpreter.Box().StopSpeech; };
  }
  // The reply's text.
  std::string Type(const std::string& typed) { return interpreter.Execute(typed).text; }
  CommandBoxState& box() { return interpreter.Box(); }

  Observation observation;
  RecordingPorts ports;
  FakeNormal normal;
  CommandInterpreter interpreter{observation, normal, ports, ports};
  FakeDay day{interpreter.Box()};
};

struct Step {
  const char* typed;
  const char* reply;
  const char* pending;  // LastCommand afterwards
};

// The steps share one Rig, so each line meets the prompt, menu and hint state left by the lines
// before it. The expected replies are the texts after SpeakReply's rewriting.
void RunSteps(Rig& r, const std::vector<Step>& steps, const char* name) {
  for (const Step& s : steps) {
    EXPECT_EQ(r.Type(s.typed), s.reply) << name << ": typed [" << s.typed << "]";
    EXPECT_EQ(r.box().LastCommand, s.pending) << name << ": typed [" << s.typed << "]";
  }
}

TEST(CommandInterpreter, TheValuePromptHoldsForExactlyTheNextLine) {
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"value next",
       {{"lat", "Latitude 29.6", "LAT"}, {" 45 ", "Latitude changed to 45", ""}}},
      {"a second value has no command",
       {{"LAT", "Latitude 29.6", "LAT"}, {"45", "Latitude changed to 45", ""},
        {"46", "46 not recognized.", ""}}},
      {"another command in between ends the prompt",
       {{"LAT", "Latitude 29.6", "LAT"}, {"JE", "Jupiter elevation 12", ""},
        {"45", "45 not recognized.", ""}}},
      {"a refused value ends it too, with the row's refusal",
       {{"LAT", "Latitude 29.6", "LAT"},
        {"95", "95 is out of range. Latitude is from -90 to 90 degrees.", ""},
        {"45", "45 not recognized.", ""}}},
      {"a text the table calls a value",
       {{"LAT", "Latitude 29.6", "LAT"}, {"29.6s", "Latitude changed to 29.6S", ""}}},
      {"the same text without the prompt is a command word",
       {{"29.6s", "29.6s not recognized. You are in Normal Mode. Type HELP or press F1 for help.",
         ""}}},
      {"dates and times are values",
       {{"LAT", "Latitude 29.6", "LAT"}, {"12/25/2026", "12/25/2026 is not a latitude.", ""}}},
  };
  // Each case needs a new Rig, because the help hint is given once per interpreter: a shared one
  // would leave it out of later expected replies.
  for (const auto& c : cases) {
    Rig r;
    RunSteps(r, c.steps, c.name);
  }
}

// "E" is looked up as "SE" while LastCommand is "S" and as "JE" otherwise, even with no menu
// chosen. A menu outlasts the letters typed in it, whereas a value prompt is gone after one line.
TEST(CommandInterpreter, MenuPrefixFollowsTheSelectedMenu) {
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"Jupiter without a menu", {{"e", "Jupiter elevation 12", ""}}},
      {"Sun menu", {{"S", "Sun Menu", "S"}, {"E", "Sun elevation -3", "S"}}},
      {"Jupiter menu", {{"J", "Jupiter Menu", "J"}, {"e", "Jupiter elevation 12", "J"}}},
      {"I belongs to the Jupiter menu only while selected",
       {{"I", "I not recognized. You are in Normal Mode. Type HELP or press F1 for help.", ""},
        {"J", "Jupiter Menu", "J"}, {"I", "Io Phase: 200", "J"}}},
      {"a value prompt is not a menu",
       {{"LAT", "Latitude 29.6", "LAT"}, {"E", "Jupiter elevation 12", ""}}},
      {"a value ends the menu too",
       {{"S", "Sun Menu", "S"}, {"7", "7 not recognized.", ""}, {"E", "Jupiter elevation 12", ""}}},
      {"three letters are never prefixed",
       {{"S", "Sun Menu", "S"},
        {"JEE", "JEE not recognized. You are in Normal Mode. Type HELP or press F1 for help.",
         "S"}}},
  };
  for (const auto& c : cases) {
    Rig r;
    RunSteps(r, c.steps, c.name);
  }
}

TEST(CommandInterpreter, TheHelpHintIsSaidOnceAcrossBothModes) {
  for (const bool predictionFirst : {false, true}) {
    Rig r;
    r.box().PredictMode = predictionFirst;
    const std::string first = r.Type("xyz");
    // The same Rig changes mode between the two lines, so the missing hint in the second reply
    // shows that both modes share one memory of it. The outer loop tries both orders.
    r.box().PredictMode = !predictionFirst;
    const std::string second = r.Type("xyz");
    const std::string normal = "xyz not recognized. You are in Normal Mode.";
    const std::string predict = "xyz not recognized. You are in Predict Mode. Type N for normal mode.";
    const std::string hint = " Type HELP or press F1 for help.";
    EXPECT_EQ(first, (predictionFirst ? predict : normal) + hint);
    EXPECT_EQ(second, predictionFirst ? normal : predict);
  }
}

// With no day set the interpreter answers "P" and "N" itself, "D" is unknown, and "READER" still
// reaches the normal table.
TEST(CommandInterpreter, PredictionModeWithoutAPredictionDay) {
  Rig r;
  r.box().PredictMode = true;
  RunSteps(r,
           {{"P", "You are in prediction mode.", ""},
            {"D",
             "D not recognized. You are in Predict Mode. Type N for normal mode. Type HELP or "
             "press F1 for help.",
             ""},
            {"reader", "Replies through the screen reader.", ""},
            {"n", "Normal Mode Resumed. ", ""}},
           "no day");
  EXPECT_FALSE(r.box().PredictMode);
  EXPECT_EQ(r.box().PredictDays, 1.0) << "raised on the first command of the mode";
  EXPECT_FALSE(r.interpreter.ShowPredictionScreen());
}

TEST(CommandInterpreter, PredictionModeWithAPredictionDay) {
  Rig r;
  r.interpreter.SetPredictionDay(&r.day);
  EXPECT_TRUE(r.interpreter.ShowPredictionScreen());
  EXPECT_EQ(r.day.shown, 1);
  r.box().PredictMode = true;
  // A duration below one day is raised before the first command runs, so "d" answers "Duration 1"
  // and not "Duration -2".
  r.box().PredictDays = -2;
  RunSteps(r,
           {{"d", "Duration 1", "D"},
            {"3", "Duration changed to 3", ""},
            // Any other line ends the day's prompt, as it ends normal mode's.
            {"D", "Duration 3", "D"},
            {"reader", "Replies through the screen reader.", ""},
            // The normal mode's value commands stay available.
            {"LAT", "LAT not recognized. You are in Predict Mode. Type N for normal mode. Type "
                    "HELP or press F1 for help.",
             ""},
            {"reader", "Replies through the screen reader.", ""},
            {"N", "Normal Mode Resumed. ", ""}},
           "with a day");
  EXPECT_FALSE(r.box().PredictMode);
  // Out of prediction mode the day's values are not its.
  r.box().LastCommand = "D";
  // The pending word is set by hand. In normal mode only the normal table is offered the number,
  // and it takes values for "LAT" alone, so the line is refused.
  EXPECT_EQ(r.Type("3"), "3 not recognized.");
  r.box().PredictMode = true;
  r.box().LastCommand = "LAT";
  // In prediction mode a pending "LAT" is still honoured: the day returns nullopt for a word other
  // than "D", and the normal table takes the 45.
  EXPECT_EQ(r.Type("45"), "Latitude changed to 45");
}

// A bare number without a prompt is refused through the background voice, other replies through
// SpeakReply. "mute" still clears the box twice, since its reply is handed to the speaker and only
// silenced there; "q" has ReplyVoice::None and skips the second clearing.
TEST(CommandInterpreter, HowEachReplyIsHeardAndTheBox) {
  const struct {
    const char* typed;
    std::vector<std::string> heard;
    int clears;  // the box is emptied when taken, and again after a spoken reply
  } rows[] = {
      {"JE", {"reply Jupiter elevation 12"}, 2},
      {"45", {"background 45 not recognized."}, 2},
      {"site perth", {"reply Site PERTH"}, 2},
      {"q", {}, 1},
      {"mute", {}, 2},
  };
  for (const auto& row : rows) {
    Rig r;
    r.interpreter.Execute(row.typed);
    EXPECT_EQ(r.ports.log, row.heard) << row.typed;
    EXPECT_EQ(r.ports.clears, row.clears) << row.typed;
    // The answer is reported once for each line, also when nothing is heard.
    EXPECT_EQ(r.ports.answered, 1) << row.typed;
  }
  // "Q" is not spoken and its reply says so.
  Rig r;
  EXPECT_EQ(r.interpreter.Execute("Q"), (Reply{"", ReplyVoice::None}));
}

TEST(CommandInterpreter, EscapeBeforeACommandDoesNotMuteItsReply) {
  Rig r;
  // A stop left over from before the line must be cleared before the reply, or muted() would keep
  // "JE" out of the log. Compare "MUTE", where the stop comes during the command and holds.
  r.box().StopSpeech = true;
  r.Type("JE");
  EXPECT_EQ(r.ports.log, std::vector<std::string>{"reply Jupiter elevation 12"});
  EXPECT_FALSE(r.interpreter.Running());
}

}  // namespace
}  // namespace velmora
