// SPDX-License-Identifier: GPL-3.0-or-later
// A voice that writes down everything it is asked to say: each utterance is appended to a
// file as it is handed on to the real voice, one line each, "<mode><TAB><text>", where mode
// is SpeakModeName(mode) and text is the exact text with CR, LF and backslash written as
// \r, \n and \\ (so an utterance always stays on one line and the text can be read back).
// When the voice cannot speak (no engine, or the engine died), one line
// "silent<TAB><why>" says so, once. Only a regular file is written (it is opened without
// waiting, so a FIFO never blocks); a write that fails (a full disk) is said once through the
// voice and on standard error, and the transcript stops there.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/voice.h"

namespace velmora {

std::string EscapeTranscriptText(const std::string& text);
// One line of the transcript, without its line end.
std::string TranscriptLine(SpeakMode mode, const std::string& text);
inline constexpr const char* kTranscriptSilentTag = "silent";

class TranscriptVoice : public Voice {
 public:
  // Tells why the voice does not speak, or returns an empty text while it does.
  using SilenceProbe = std::function<std::string()>;

  // Appends to `path` (created when missing). When it cannot be opened, IsOpen() is false and
  // the voice only passes everything on.
  TranscriptVoice(std::unique_ptr<Voice> inner, const std::string& path,
                  SilenceProbe silence = {});
  ~TranscriptVoice() override;
  TranscriptVoice(const TranscriptVoice&) = delete;
  TranscriptVoice& operator=(const TranscriptVoice&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // Why the file could not be opened ("... is not a regular file", the system's reason).
  const std::string& OpenProblem() const { return openProblem_; }
  // A write failed (a full disk): it was told once, and nothing more is written.
  bool WriteFailed() const { return writeFailed_; }
  // Writes the silent line now when the voice has become silent (once).
  void NoteSilence();
  Voice& Inner() { return *inner_; }

  void Speak(const std::string& text, SpeakMode mode) override;
  void Stop() override { inner_->Stop(); }
  int Rate() const override { return inner_->Rate(); }
  void SetRate(int rate) override { inner_->SetRate(rate); }
  std::vector<std::string> VoiceDescriptions() const override {
    return inner_->VoiceDescriptions();
  }
  std::string CurrentVoiceDescription() const override {
    return inner_->CurrentVoiceDescription();
  }
  bool SelectVoice(int index) override { return inner_->SelectVoice(index); }

 private:
  void WriteLine(const std::string& line);
  void SayFailureNotice();

  std::unique_ptr<Voice> inner_;
  SilenceProbe silence_;
  std::string path_;
  std::FILE* file_ = nullptr;
  std::string openProblem_;
  bool silenceNoted_ = false;
  bool writeFailed_ = false;
  std::string failureNotice_;  // to be said after the utterance whose line failed
};

}  // namespace velmora
