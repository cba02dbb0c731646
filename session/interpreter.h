// SPDX-License-Identifier: GPL-3.0-or-later
// The command box's interpreter: a typed line in, a reply out. It holds the command box's
// state (the mode, the pending value prompt, the menu letter, Escape's mute, the prediction
// duration and the Io-only choice), decides whether a line is a value or a command word,
// applies the Jupiter and Sun menus' prefix, and runs the line through the table of the
// current mode. The console and the prediction screen are presenters it talks to through
// small ports: the Speaker (how replies are heard), the ConsoleControl (the console's clock,
// focus, help and the program's end) and the PredictionDay (the prediction screen's table).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ephemeris/datetime.h"
#include "session/commands.h"

namespace velmora {

class EventTable;
class Observation;

// Added to the first "not recognized" reply to a command word of a session.
inline constexpr const char* kHelpHint = " Type HELP or press F1 for help.";
inline constexpr const char* kNormalModeResumed = "Normal Mode Resumed. ";
inline constexpr const char* kInPredictionMode = "You are in prediction mode.";
inline constexpr const char* kNotRecognizedNormal = " not recognized. You are in Normal Mode.";
inline constexpr const char* kNotRecognizedPredict =
    " not recognized. You are in Predict Mode. Type N for normal mode.";

// The one- and two-letter words of the Jupiter and Sun menus: typed alone they are prefixed
// with the menu selected by "J" or "S" (Jupiter unless the Sun menu is selected). "I" and
// "C" belong to the Jupiter menu only, and only while it is selected.
inline constexpr std::array<std::string_view, 8> kMenuWords = {"A", "E",  "H", "HA",
                                                               "RS", "RA", "D", "*"};
inline constexpr std::array<std::string_view, 2> kJupiterMenuOnlyWords = {"I", "C"};

// How replies are heard.
class Speaker {
 public:
  virtual ~Speaker() = default;
  // Speaks a text as it stands, waiting for the end.
  virtual void Speak(const std::string& text) = 0;
  // Speaks a text as it stands without waiting (the replies to values).
  virtual void SpeakInBackground(const std::string& text) = 0;
  // Rewrites a reply for speech in place (labels to words) and speaks it, unless Escape has
  // muted the command box meanwhile.
  virtual void SpeakReply(std::string& text) = 0;
  // Speaks the events of day `day` as the prediction grid shows them.
  virtual void SpeakDay(DateTime day, const EventTable& grid) = 0;
};

// What the interpreter and the prediction screen ask of the console besides its voice.
class ConsoleControl {
 public:
  virtual ~ConsoleControl() = default;
  // Stops (false) or starts (true) the console's clock.
  virtual void SetTimerEnabled(bool enabled) = 0;
  // The clock now in GMT, and as the shown zone shows it (whole seconds).
  virtual DateTime SystemNowGmt() const = 0;
  virtual DateTime SystemNow() const = 0;
  // The clock stops at the observation's moment and shows it as a fixed time.
  virtual void SwitchToFixedTime() = 0;
  // Gives the keyboard focus back to the console's window.
  virtual void ReturnFocusToMainWindow() = 0;
  // Reads the help of the current mode, as F1 does.
  virtual void ReadHelp() = 0;
  // The command box was taken: it is emptied.
  virtual void ClearCommandBox() = 0;
  // A command has been answered (the settings store may have something to say).
  virtual void CommandAnswered() = 0;
  // Closes the console's window, which ends the program; Unloaded: it has been closed.
  virtual void CloseProgram() = 0;
  virtual bool Unloaded() const = 0;
};

// A mode's command table as the interpreter runs it.
class CommandTable {
 public:
  virtual ~CommandTable() = default;
  // Runs the row that lists the word C (in capitals, without outer blanks; typed: as it stood
  // in the box), or nothing when no row lists it.
  virtual std::optional<Reply> Run(const std::string& C, std::string_view typed) = 0;
  // The reply to the value C typed after the command word `pending`: the row's reply, or its
  // refusal; nothing when no row of this table takes a value for that word.
  virtual std::optional<std::string> TakeValue(const std::string& pending,
                                               const std::string& C) = 0;
  // The word names a command of this table that asks for a value (asked of normal mode's
  // table, whose value prompt ends in prediction mode too).
  virtual bool AsksForValue(std::string_view /*word*/) const { return false; }
  // After the command `pending`, C is its value although it is not a number, date or time
  // (a coordinate with a hemisphere letter, a zone name).
  virtual bool IsValueOf(std::string_view /*pending*/, const std::string& /*C*/) const {
    return false;
  }
  // The reply to a command that no row lists but that this table still answers ("NS IO-B",
  // "SITE PERTH").
  virtual std::optional<std::string> Fallback(const std::string& /*C*/) { return std::nullopt; }
};

// The prediction screen's side of prediction mode: its table, and the screen shown by "P".
class PredictionDay : public CommandTable {
 public:
  // "P" in normal mode: shows the prediction screen without waiting for it.
  virtual void ShowPredictionScreen() = 0;
};

class CommandInterpreter {
 public:
  // `normal`: normal mode's table; `observation`: its moment gives the year of a date typed
  // without one. The speaker and the console are the console's presenter.
  CommandInterpreter(const Observation& observation, CommandTable& normal, Speaker& speaker,
                     ConsoleControl& console);
  CommandInterpreter(const CommandInterpreter&) = delete;
  CommandInterpreter& operator=(const CommandInterpreter&) = delete;

  // Runs a typed line in the current mode, as Enter in the command box does: a value entry or
  // a command word, looked up in the mode's table. The reply is spoken (as Reply::voice says)
  // and the box is emptied, except after "Q", which closes the program.
  Reply Execute(std::string_view typed);

  CommandBoxState& Box() { return box_; }
  const CommandBoxState& Box() const { return box_; }
  // A command is being answered (one can run inside another's events).
  bool Running() const { return depth_ > 0; }

  // The prediction screen's table, or none: then prediction mode knows only "N" and "P".
  void SetPredictionDay(PredictionDay* day) { prediction_ = day; }
  PredictionDay* Prediction() const { return prediction_; }
  // Shows the prediction screen; false when there is none.
  bool ShowPredictionScreen();

  // Forgets the command that asked for a value (LastCommand), leaving a menu letter.
  void EndValuePrompt();

 private:
  // The "not recognized" reply, with kHelpHint after it the first time in the session (in
  // either mode).
  std::string NotRecognized(std::string reply);
  Reply NormalCommand(std::string C, std::string_view typed);
  Reply PredictionCommand(const std::string& C, std::string_view typed);
  std::string ValueEntry(const std::string& C);

  const Observation& observation_;
  CommandTable& normal_;
  Speaker& speaker_;
  ConsoleControl& console_;
  PredictionDay* prediction_ = nullptr;
  CommandBoxState box_;
  int depth_ = 0;            // Execute calls running
  bool helpHinted_ = false;  // the help hint was said after a "not recognized"
};

// What the prediction screen is handed to reach the command box and the console.
struct ConsolePorts {
  CommandInterpreter& interpreter;
  Speaker& speaker;
  ConsoleControl& console;
};

}  // namespace velmora
