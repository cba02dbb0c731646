// SPDX-License-Identifier: GPL-3.0-or-later
// A program runner that runs nothing: it keeps every request, and the test says how each run
// ends (Finish), which the next Poll tells.
#pragma once

#include <vector>

#include "platform/program_runner.h"

namespace velmora {

class RecordingProgramRunner : public ProgramRunner {
 public:
  int Start(const ProgramRequest& request) override {
    requests.push_back(request);
    ++running_;
    return static_cast<int>(requests.size());
  }
  std::vector<ProgramOutcome> Poll() override {
    std::vector<ProgramOutcome> out = std::move(finished_);
    finished_.clear();
    running_ -= static_cast<int>(out.size());
    return out;
  }
  int Running() const override { return running_; }
  std::vector<ProgramOutcome> StopAll() override {
    ++stopAllCalls;
    return Poll();
  }
  // Run `id` (1, 2, ...) ends as told at the next Poll.
  void Finish(int id, ProgramEnd end, int status = 0, std::string error = {}) {
    finished_.push_back(ProgramOutcome{id, end, status, std::move(error)});
  }
  // The value of an environment variable of request `k` (empty when not set).
  std::string Env(std::size_t k, const std::string& name) const {
    for (const auto& [n, v] : requests.at(k).environment) {
      if (n == name) return v;
    }
    return {};
  }

  std::vector<ProgramRequest> requests;
  int stopAllCalls = 0;

 private:
  std::vector<ProgramOutcome> finished_;
  int running_ = 0;
};

}  // namespace velmora
