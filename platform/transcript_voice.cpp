#include "platform/transcript_voice.h"

#include <utility>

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
    : inner_(std::move(inner)), silence_(std::move(silence)) {
  file_ = std::fopen(path.c_str(), "ab");
  NoteSilence();
}

TranscriptVoice::~TranscriptVoice() {
  // The voice first: it may still speak what is queued, and note its silence here.
  inner_.reset();
  if (file_ != nullptr) std::fclose(file_);
}

void TranscriptVoice::WriteLine(const std::string& line) {
  if (file_ == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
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
  NoteSilence();  // ... or while it spoke this one
}

}  // namespace velmora
