// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/transcript_voice.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/regular_file.h"

namespace velmora {

std::string EscapeTranscriptText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string TranscriptLine(SpeakMode mode, const std::string& text) {
  return std::string(SpeakModeName(mode)) + '\t' + EscapeTranscriptText(text);
}

TranscriptVoice::TranscriptVoice(std::unique_ptr<Voice> inner, const std::string& path,
                                 SilenceProbe silence)
    : inner_(std::move(inner)), silence_(std::move(silence)), path_(path) {
  file_ = OpenRegularFileToAppend(path, openProblem_);
  NoteSilence();
}

TranscriptVoice::~TranscriptVoice() {
  // The voice first: it may still speak what is queued, and note its silence here.
  inner_.reset();
  if (file_ != nullptr) std::fclose(file_);
}

void TranscriptVoice::WriteLine(const std::string& line) {
  if (file_ == nullptr || writeFailed_) return;
  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                       std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  if (written) return;
  // Once: a braille user who reads the transcript must know that lines are missing from now
  // on. Said after the utterance being written, and on standard error.
  const int e = errno != 0 ? errno : EIO;
  writeFailed_ = true;
  failureNotice_ = "The speech transcript " + path_ + " cannot be written (" + std::strerror(e) +
                   "); later lines are not kept.";
  std::fprintf(stderr, "velmora: %s\n", failureNotice_.c_str());
}

void TranscriptVoice::SayFailureNotice() {
  if (failureNotice_.empty()) return;
  const std::string notice = std::move(failureNotice_);
  failureNotice_.clear();
  inner_->Speak(notice, SpeakMode::Background);
}

void TranscriptVoice::NoteSilence() {
  if (!silence_) return;
  const std::string why = silence_();
  if (why.empty()) {
    // Voiced again (a slow engine that answered after all): its next silence is noted anew.
    silenceNoted_ = false;
    return;
  }
  if (silenceNoted_) return;
  silenceNoted_ = true;
  WriteLine(std::string(kTranscriptSilentTag) + '\t' + EscapeTranscriptText(why));
}

void TranscriptVoice::Speak(const std::string& text, SpeakMode mode) {
  NoteSilence();  // the voice may have died since (speaking in the background)
  // Written before the voice gets it: a line is there even if speaking never returns.
  WriteLine(TranscriptLine(mode, text));
  inner_->Speak(text, mode);
  SayFailureNotice();
  NoteSilence();  // ... or while it spoke this one
}

}  // namespace velmora
