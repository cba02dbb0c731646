// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces both modes' tables are made of: the keys the console handles, a reply and how it
// is spoken, a command row with its words and value entry, and the state of the command box
// that the interpreter holds and both modes read and set.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

// The keys the console handles itself; every other key is typed into the command box.
enum class Key {
  Enter,   // runs the command box
  Escape,  // stops what is being spoken or read
  Help,    // F1: reads the help of the current mode
  Spell,   // the backquote: spells the command box character by character
};

// How a reply is spoken.
enum class ReplyVoice {
  Caption,     // rewritten for speech (labels to words) and silent while Escape mutes
  Background,  // spoken as it stands, without waiting for the end (the value entries)
  None,        // not spoken, and the command box keeps its text ("Q")
};

struct Reply {
  // The reply, after the rewriting of a caption; while Escape mutes the console a caption
  // reply is not heard.
  std::string text;
  ReplyVoice voice = ReplyVoice::Caption;
  bool operator==(const Reply&) const = default;
};

// The words of one command: its name and aliases, in capitals, unused places empty.
inline constexpr std::size_t kMaxCommandWords = 5;
using CommandWords = std::array<std::string_view, kMaxCommandWords>;

constexpr bool HasWord(const CommandWords& words, std::string_view c) {
  for (std::string_view w : words) {
    if (!w.empty() && w == c) return true;
  }
  return false;
}

// The value typed after a command word (a number, date or time).
template <class Model>
struct ValueRow {
  // Takes the value C (in capitals, without outer blanks). Returns the reply, or nothing when
  // C is outside the accepted range or form; then nothing has changed.
  std::optional<std::string> (*apply)(Model&, const std::string& C) = nullptr;
  // What follows the refused value in the reply, e.g. "is out of range. Latitude is from -90
  // to 90 degrees.".
  std::string_view refusal;
};

// One command. To add a command, add a row to the mode's table: its words, a function giving
// the reply (and doing what the command does), and, when it asks for a value, the value row.
// A command that asks for a value sets the command box's LastCommand to the word typed; the
// interpreter then hands the value to the row that lists that word.
template <class Model>
struct CommandRow {
  CommandWords words;
  // Does what the command does and returns the reply. C is the command in capitals without
  // outer blanks; typed is the text as it was typed.
  std::string (*reply)(Model&, const std::string& C, std::string_view typed);
  ValueRow<Model> value{};
  ReplyVoice voice = ReplyVoice::Caption;
};

// The first row of `table` that lists the word c.
template <class Model>
const CommandRow<Model>* FindCommand(std::span<const CommandRow<Model>> table,
                                     std::string_view c) {
  for (const CommandRow<Model>& row : table) {
    if (HasWord(row.words, c)) return &row;
  }
  return nullptr;
}

// The reply to a refused value: the value, a blank and the row's refusal text.
inline std::string RefusedValue(const std::string& C, std::string_view refusal) {
  return C + " " + std::string(refusal);
}

// The command box's state shared by its two modes (normal and prediction), held by the
// command interpreter.
struct CommandBoxState {
  bool PredictMode = false;   // the command box is in prediction mode
  // Escape: mutes SpeakCaption and ends the help or prediction reading that runs; the next
  // command, help reading or announcement starts heard again.
  bool StopSpeech = false;
  double PredictDays = 0.0;   // prediction duration in days, raised to 1 on first use
  bool SpeakIoOnly = false;   // spoken predictions limited to Io-related modes
  std::string LastCommand;    // pending value command or menu letter
};

}  // namespace velmora
