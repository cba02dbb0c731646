// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/interpreter.h"

#include "ephemeris/numtext.h"
#include "session/datetime_entry.h"
#include "session/observation.h"

namespace velmora {
namespace {

template <std::size_t N>
bool IsOneOf(std::string_view c, const std::array<std::string_view, N>& words) {
  for (std::string_view w : words) {
    if (c == w) return true;
  }
  return false;
}

bool IsMenuLetter(const std::string& word) { return word == "J" || word == "S"; }

}  // namespace

CommandInterpreter::CommandInterpreter(const Observation& observation, CommandTable& normal,
                                       Speaker& speaker, ConsoleControl& console)
    : observation_(observation), normal_(normal), speaker_(speaker), console_(console) {}

bool CommandInterpreter::ShowPredictionScreen() {
  if (prediction_ == nullptr) return false;
  prediction_->ShowPredictionScreen();
  return true;
}

std::string CommandInterpreter::NotRecognized(std::string reply) {
  if (!helpHinted_) {
    helpHinted_ = true;
    reply += kHelpHint;
  }
  return reply;
}

void CommandInterpreter::EndValuePrompt() {
  // The menu letters ("J", "S") stay: the next menu word still belongs to their menu.
  std::string& pending = box_.LastCommand;
  if (pending.empty() || IsMenuLetter(pending)) return;
  if (!box_.PredictMode && !normal_.AsksForValue(pending)) return;
  pending.clear();
}

Reply CommandInterpreter::Execute(std::string_view typedText) {
  // An Escape pressed before this command stopped what was spoken then; this reply is heard.
  // A command typed while another one still reads (its events run) leaves that stop alone.
  if (depth_ == 0) box_.StopSpeech = false;
  struct Running {
    int& depth;
    explicit Running(int& d) : depth(d) { ++depth; }
    ~Running() { --depth; }
  } running(depth_);
  // After the reply, whichever way it ends, the console says what it has to tell.
  struct AfterReply {
    ConsoleControl& console;
    ~AfterReply() { console.CommandAnswered(); }
  } afterReply{console_};
  const std::string typed(typedText);
  // The command is taken: the box is empty while it is answered (a key typed meanwhile starts
  // the next command instead of joining this one).
  console_.ClearCommandBox();
  const std::string C = Trim(ToUpper(typed));
  const std::string V = WithoutChars(C, ":/");
  const auto parts = observation_.Moment().Parts();
  const int referenceYear = parts ? parts->year : 2000;
  if (IsNumberText(V) || IsNumberText(C) || IsDateTimeText(C, referenceYear) ||
      normal_.IsValueOf(box_.LastCommand, C)) {
    // Replies to values are spoken in the background, without rewriting or muting.
    Reply reply{ValueEntry(C), ReplyVoice::Background};
    speaker_.SpeakInBackground(reply.text);
    console_.ClearCommandBox();
    box_.LastCommand = "";
    return reply;
  }
  // A value is taken for the command that asked for it only when it comes next: any other
  // input ends the prompt (a command that asks again sets it anew).
  EndValuePrompt();
  Reply reply = box_.PredictMode ? PredictionCommand(C, typed) : NormalCommand(C, typed);
  if (reply.voice == ReplyVoice::None) return reply;
  speaker_.SpeakReply(reply.text);
  console_.ClearCommandBox();
  return reply;
}

Reply CommandInterpreter::NormalCommand(std::string C, std::string_view typed) {
  // The menu prefix: the one- and two-letter words of the Jupiter and Sun menus.
  const std::string& menu = box_.LastCommand;
  if (!C.empty() && C.size() <= 2 &&
      (IsOneOf(C, kMenuWords) || (IsOneOf(C, kJupiterMenuOnlyWords) && menu == "J"))) {
    C = (IsMenuLetter(menu) ? menu : std::string("J")) + C;
  }
  if (auto reply = normal_.Run(C, typed)) return *reply;
  if (auto reply = normal_.Fallback(C)) return {*reply};
  return {NotRecognized(std::string(typed) + kNotRecognizedNormal)};
}

Reply CommandInterpreter::PredictionCommand(const std::string& C, std::string_view typed) {
  if (!(box_.PredictDays >= 1)) box_.PredictDays = 1;
  // The way replies are heard is chosen the same way in both modes: by normal mode's row.
  if (C == "READER" || C == "SCREEN READER") {
    if (auto reply = normal_.Run(C, typed)) return *reply;
  }
  if (prediction_ != nullptr) {
    if (auto reply = prediction_->Run(C, typed)) return *reply;
    return {NotRecognized(std::string(typed) + kNotRecognizedPredict)};
  }
  // Without a prediction screen the mode can only be left again.
  if (C == "N") {
    box_.PredictMode = false;
    return {kNormalModeResumed};
  }
  if (C == "P") return {kInPredictionMode};
  return {NotRecognized(std::string(typed) + kNotRecognizedPredict)};
}

std::string CommandInterpreter::ValueEntry(const std::string& C) {
  // In prediction mode its own value commands come first; normal mode's stay available.
  if (box_.PredictMode && prediction_ != nullptr) {
    if (auto reply = prediction_->TakeValue(box_.LastCommand, C)) return *reply;
  }
  // The value goes to the command that asked for it.
  if (auto reply = normal_.TakeValue(box_.LastCommand, C)) return *reply;
  return C + " not recognized.";
}

}  // namespace velmora
