// SPDX-License-Identifier: GPL-3.0-or-later
// A speech-dispatcher of the test's own: private runtime, home and configuration folders
// (set in this process's environment, so the speech library finds it), started as a child and
// ended by its pid. With NullAudio it speaks into libao's null driver (utterances end quickly
// and nothing is heard); with NoAudioServer it is left on PulseAudio with no PulseAudio
// running, where it stays "speaking" forever.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace velmora::testing {

class PrivateSpeechDispatcher {
 public:
  enum class Audio { NullAudio, NoAudioServer };

  static bool Installed();

  explicit PrivateSpeechDispatcher(Audio audio);
  ~PrivateSpeechDispatcher();
  PrivateSpeechDispatcher(const PrivateSpeechDispatcher&) = delete;
  PrivateSpeechDispatcher& operator=(const PrivateSpeechDispatcher&) = delete;

  // False (and Error() says why) when the server did not come up.
  bool Running() const { return pid_ > 0 && error_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& Dir() const { return dir_; }

 private:
  void SetEnv(const char* name, const std::string& value);

  std::string dir_;
  std::string error_;
  pid_t pid_ = -1;
  std::vector<std::pair<std::string, std::string>> savedEnv_;  // name, old value ("\x01" unset)
};

}  // namespace velmora::testing
