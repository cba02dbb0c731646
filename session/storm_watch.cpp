// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/storm_watch.h"

#include <cmath>

namespace velmora {

// Follows predicted storms on the caller's clock and runs the user's program at their begins and
// ends. Step renews the schedule when the date changes, turns due events into notices, starts the
// runs and then polls the runner. The map runs_ ties a run's id to its event from the start until
// Outcomes reports it, so that an outcome can name its storm.
std::optional<StormProgram> SplitCommandLine(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char ch : text) {
    if (quote != 0) {
      if (ch == quote) {
        quote = 0;
      } else {
        // The other kind of quote is plain text here, and so are blanks; a quote left open runs to
        // the end of the text.
        word += ch;
      }
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
      // Set at the quote itself, so that an empty pair of quotes still counts as a word and gives
      // an empty argument.
      inWord = true;
    } else if (ch == ' ' || ch == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += ch;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  if (words.empty()) return std::nullopt;
  StormProgram p;
  p.program = words.front();
  p.arguments.assign(words.begin() + 1, words.end());
  return p;
}

std::vector<std::pair<std::string, std::string>> StormEnvironment(const StormEvent& event) {
  const PredictedStorm& s = event.storm;
  return {
      {"VELMORA_EVENT", event.kind == StormEventKind::End ? "end" : "begin"},
      {"VELMORA_MODE", s.mode},
      {"VELMORA_BEGIN", FormatIso8601(s.begin)},
      {"VELMORA_END", FormatIso8601(s.end)},
      {"VELMORA_DURATION_MINUTES", std::to_string(s.DurationMinutes())},
      {"VELMORA_CML3", std::to_string(s.cml3)},
      {"VELMORA_IO_PHASE", std::to_string(s.ioPhase)},
  };
}

StormWatch::StormWatch(StormsOfDate storms, int leadMinutes)
    : storms_(std::move(storms)), schedule_(leadMinutes) {}

void StormWatch::SetProgram(ProgramRunner* runner, std::optional<StormProgram> program) {
  runner_ = runner;
  program_ = std::move(program);
}

std::vector<WatchNotice> StormWatch::Step(DateTime now) {
  std::vector<WatchNotice> notices;
  const DateTime date = now.Date();
  // Done before Advance, so that a new date's events come from its own predictions. Recompute also
  // leads here, by clearing predictedDate_.
  if (!predictedDate_ || *predictedDate_ != date) {
    // A new GMT date (or the first step, or a clock set to another day).
    schedule_.SetStorms(storms_ ? storms_(date) : std::vector<PredictedStorm>{});
    predictedDate_ = date;
  }
  for (const StormEvent& e : schedule_.Advance(now)) {
    WatchNotice n;
    n.event = e;
    notices.push_back(n);
    const bool runs = e.kind == StormEventKind::Begin || e.kind == StormEventKind::End;
    if (!runs || runner_ == nullptr || !program_) continue;
    ProgramRequest request;
    request.program = program_->program;
    request.arguments = program_->arguments;
    request.environment = StormEnvironment(e);
    request.timeoutSeconds = program_->timeoutSeconds;
    const int id = runner_->Start(request);
    // Entered before the Poll below, so that a run already over in this same step still finds its
    // event.
    runs_[id] = e;
    WatchNotice started;
    started.kind = WatchNotice::Kind::ProgramStarted;
    started.event = e;
    started.outcome.id = id;
    notices.push_back(started);
  }
  if (runner_ != nullptr) {
    for (WatchNotice& n : Outcomes(runner_->Poll())) notices.push_back(std::move(n));
  }
  return notices;
}

std::vector<WatchNotice> StormWatch::Stop() {
  if (runner_ == nullptr) return {};
  return Outcomes(runner_->StopAll());
}

std::vector<WatchNotice> StormWatch::Outcomes(const std::vector<ProgramOutcome>& outcomes) {
  std::vector<WatchNotice> notices;
  for (const ProgramOutcome& o : outcomes) {
    WatchNotice n;
    n.outcome = o;
    // An id that is not in the map leaves the notice's event at its default. A found entry is
    // erased, so the map does not grow with runs already reported.
    if (const auto run = runs_.find(o.id); run != runs_.end()) {
      n.event = run->second;
      runs_.erase(run);
    }
    switch (o.end) {
      case ProgramEnd::Exited:
        n.kind = o.status == 0 ? WatchNotice::Kind::ProgramEnded : WatchNotice::Kind::ProgramFailed;
        break;
      case ProgramEnd::Signalled:
        n.kind = WatchNotice::Kind::ProgramFailed;
        break;
      case ProgramEnd::TimedOut:
        n.kind = WatchNotice::Kind::ProgramTimedOut;
        break;
      case ProgramEnd::NotStarted:
        n.kind = WatchNotice::Kind::ProgramNotStarted;
        break;
    }
    notices.push_back(std::move(n));
  }
  return notices;
}

}  // namespace velmora
