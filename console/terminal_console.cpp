// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal_console.h"

#include <editline/readline.h>

#include <chrono>
#include <string_view>
#include <utility>
#include <cstdlib>

#include "ephemeris/numtext.h"
#include "platform/posix/terminal_io.h"
#include "platform/regular_file.h"
#include "platform/report_file.h"

namespace velmora {
namespace {

// libedit's line handler is a plain function, and libedit keeps one editor per process, so
// the console that edits is static. Set only while TerminalConsole::Run runs.
TerminalConsole* editingConsole = nullptr;

constexpr int kHistoryLines = 1000;
constexpr const char* kNormalPrompt = "> ";
constexpr const char* kPredictionPrompt = "P> ";
constexpr const char* kHelpLine = "HELP";

// F1 as the terminals send it: ESC O P (xterm and its kin, tmux, VTE), ESC [ 1 1 ~ (rxvt, the
// old VT220 keypad). libedit calls a bound function with the sequence's last character; each
// of those characters gets its own function name, and typed alone is inserted as before.
struct HelpKeySequence {
  const char* sequence;  // in libedit's bind notation
  const char* function;
  int last;
};
constexpr HelpKeySequence kHelpKeySequences[] = {
    {"'\\eOP'", "velmora-help-ss3", 'P'},
    {"'\\e[11~'", "velmora-help-csi", '~'},
};

extern "C" int OnHelpKey(int, int) {
  if (editingConsole != nullptr) editingConsole->HelpKeyTyped();
  return 0;
}

extern "C" void OnEditedLine(char* line) {
  if (editingConsole != nullptr) editingConsole->LineTyped(line);
  std::free(line);
}

// libedit asks for each typed character here: the console hands it the bytes it has read, so
// that it can keep an overlong line away from the editor.
extern "C" int OnEditorGetc(FILE*) {
  return editingConsole != nullptr ? editingConsole->NextCharacter() : -1;
}

// Ctrl-U, bound to the editor's function that drops the whole line.
constexpr char kKillLineKey = 0x15;

bool IsLineEnd(unsigned char b) { return b == '\r' || b == '\n'; }
// A byte that begins a printable character (not a UTF-8 continuation byte, not a control).
bool BeginsPrintable(unsigned char b) { return b >= 0x20 && b != 0x7f && (b < 0x80 || b >= 0xc0); }

// The history file's first line, as libedit writes it.
constexpr std::string_view kHistoryFileHeader = "_HiStOrY_V2_";

// One line of libedit's history file: blanks, tabs and line breaks as octal escapes ("\040"),
// a backslash doubled, other control characters as "\^X", "\M-x" or "\M-^X".
std::string DecodedHistoryLine(std::string_view s) {
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const char n = s[i + 1];
    if (i + 3 < s.size() && octal(n) && octal(s[i + 2]) && octal(s[i + 3])) {
      out += static_cast<char>(((n - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
      i += 3;
    } else if (n == 'M' && i + 3 < s.size() && s[i + 2] == '-') {
      if (s[i + 3] == '^' && i + 4 < s.size()) {
        out += static_cast<char>(0x80 | (s[i + 4] == '?' ? 0x7f : (s[i + 4] & 0x1f)));
        i += 4;
      } else {
        out += static_cast<char>(0x80 | static_cast<unsigned char>(s[i + 3]));
        i += 3;
      }
    } else if (n == '^' && i + 2 < s.size()) {
      out += static_cast<char>(s[i + 2] == '?' ? 0x7f : (s[i + 2] & 0x1f));
      i += 2;
    } else {
      out += n;  // "\\" and anything else: the character itself
      i += 1;
    }
  }
  return out;
}

// The history file as it may be loaded: at most this many bytes.
constexpr std::size_t kMaxHistoryFileBytes = 8u * 1024 * 1024;

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TerminalConsole::TerminalConsole(ConsoleModel& model, TerminalVoice& voice,
                                 TerminalScreen* screen, TerminalOptions options, int input,
                                 std::FILE* out)
    : model_(model),
      voice_(voice),
      screen_(screen),
      options_(std::move(options)),
      input_(input),
      out_(out) {
  timer_.setObjectName(QStringLiteral("Timer1"));
  QObject::connect(&timer_, &QTimer::timeout, [this] { OnTick(); });
  voice_.SetSink([this](const std::string& line) { PrintLine(line); });
  model_.HelpIsTyped = true;
}

TerminalConsole::~TerminalConsole() {
  voice_.Flush();
  voice_.SetSink({});
  model_.SetView(nullptr);
}

// ---------------------------------------------------------------- output

void TerminalConsole::PrintLine(const std::string& line) {
  if (promptShown_) {
    // Above the line being edited, which is drawn again below.
    std::fputs("\r\033[K", out_);
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
    rl_forced_update_display();
  } else {
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
  }
  std::fflush(out_);
}

void TerminalConsole::ShowPrompt() {
  if (!options_.editing || promptShown_ || quitting_ || inputEnded_) return;
  editingConsole = this;
  rl_callback_handler_install(model_.Box().PredictMode ? kPredictionPrompt : kNormalPrompt,
                              OnEditedLine);
  promptShown_ = true;
  lineCharacters_ = 0;
  lineTooLong_ = false;
  // Lines typed ahead (a paste of several lines) go on as soon as the loop has had its turn.
  if (typedAt_ < typed_.size()) {
    QTimer::singleShot(0, &loop_, [this] {
      if (!Idle() || !promptShown_) return;
      FeedEditor();
      UpdateInput();
      Pump();
    });
  }
  if (!prefill_.empty()) {
    if (prefill_.size() > kMaxEditedLine) prefill_.resize(kMaxEditedLine);
    lineCharacters_ = Utf8Length(prefill_);
    rl_insert_text(prefill_.c_str());
    // The line is drawn again from its start, with the text.
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    rl_forced_update_display();
    prefill_.clear();
  }
}

void TerminalConsole::HidePrompt() {
  if (!promptShown_) return;
  // Back to the terminal's own line mode (typed keys wait there, echoed, until the next prompt).
  rl_callback_handler_remove();
  promptShown_ = false;
}

// ---------------------------------------------------------------- input

void TerminalConsole::UpdateInput() {
  if (inputNotifier_) {
    inputNotifier_->setEnabled(Idle() && !inputEnded_ && lines_.empty());
  }
}

void TerminalConsole::LineTyped(const char* line) {
  if (line == nullptr) {
    // End of input at the prompt (Ctrl-D): the program's lines start on a line of their own.
    inputEnded_ = true;
    HidePrompt();
    std::fputc('\n', out_);
    std::fflush(out_);
    return;
  }
  std::string text = line;
  // A line repeated at once is kept in the history only once.
  if (!Trim(text).empty() && text != lastHistory_) {
    add_history(line);
    lastHistory_ = text;
  }
  lines_.push_back(std::move(text));
}

void TerminalConsole::HelpKeyTyped() {
  // The text typed so far waits for the next prompt; the line editor ends this line as HELP.
  prefill_.assign(rl_line_buffer != nullptr ? rl_line_buffer : "", static_cast<size_t>(rl_end));
  rl_replace_line("", 0);
  helpKey_ = true;
}

int TerminalConsole::NextByte() {
  if (typedAt_ < typed_.size()) {
    const auto b = static_cast<unsigned char>(typed_[typedAt_++]);
    if (typedAt_ == typed_.size()) {
      typed_.clear();
      typedAt_ = 0;
    }
    return b;
  }
  // The rest of a key's sequence or of a character that has not arrived yet: waited for, as
  // the editor itself would.
  for (;;) {
    char c = 0;
    const InputRead got = ReadAvailable(input_, &c, 1);
    if (got.bytes == 1) return static_cast<unsigned char>(c);
    if (got.ended) return -1;
    // Nothing there yet (an input set not to block): waited for, not spun on.
    WaitForInput(input_, 100);
  }
}

int TerminalConsole::NextCharacter() {
  const int lead = NextByte();
  if (lead < 0) return -1;
  int code = lead;
  // A UTF-8 character becomes its code point (the editor takes one wide character per call).
  int more = lead > 0xf4 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc2 ? 1 : 0;
  if (more > 0) {
    code = lead & (0x3f >> more);
    for (; more > 0; --more) {
      const int next = NextByte();
      if (next < 0) return -1;
      if ((next & 0xc0) != 0x80) {
        // Not UTF-8: the lead byte as it is, the other one read next.
        typed_.insert(typed_.begin() + static_cast<long>(typedAt_), static_cast<char>(next));
        code = lead;
        break;
      }
      code = (code << 6) | (next & 0x3f);
    }
  }
  if (IsLineEnd(static_cast<unsigned char>(lead)) || lead == 0x15 /* Ctrl-U */) {
    lineCharacters_ = 0;
  } else if (lead == 0x7f || lead == 0x08) {
    if (lineCharacters_ > 0) --lineCharacters_;
  } else {
    ++lineCharacters_;
  }
  return code;
}

void TerminalConsole::FeedEditor() {
  while (typedAt_ < typed_.size() && promptShown_ && lines_.empty() && !helpKey_ &&
         !inputEnded_) {
    const auto b = static_cast<unsigned char>(typed_[typedAt_]);
    if (lineTooLong_) {
      // Dropped up to the line's end; the line itself never runs.
      const size_t end = typed_.find_first_of("\r\n", typedAt_);
      if (end == std::string::npos) {
        typed_.clear();
        typedAt_ = 0;
        break;
      }
      // The line's end becomes the editor's "kill the whole line" key: the part it holds is
      // dropped (libedit's rl_replace_line leaves a line as it is when given an empty text).
      typed_[end] = kKillLineKey;
      typedAt_ = end;
      lineTooLong_ = false;
      rl_callback_read_char();
      lineCharacters_ = 0;
      voice_.Speak(kLineTooLongNote, SpeakMode::Background);
      voice_.Flush();
      continue;
    }
    if (BeginsPrintable(b) && lineCharacters_ >= kMaxEditedLine) {
      lineTooLong_ = true;
      continue;
    }
    const size_t before = typed_.size() - typedAt_;
    rl_callback_read_char();
    // The editor takes its characters from typed_ (OnEditorGetc); should it ever not, the
    // bytes are left for the next turn rather than the loop spinning.
    if (typed_.size() - typedAt_ == before && typedAt_ < typed_.size()) break;
    if (helpKey_) {
      helpKey_ = false;
      HidePrompt();
      // The prompt's line shows the line that runs, as if typed.
      std::fputs("\r\033[K", out_);
      std::fputs(model_.Box().PredictMode ? kPredictionPrompt : kNormalPrompt, out_);
      std::fputs(kHelpLine, out_);
      std::fputc('\n', out_);
      std::fflush(out_);
      lines_.push_back(kHelpLine);
    }
  }
  // A whole line was typed: the terminal goes back to its line mode while the line runs.
  if (!lines_.empty()) HidePrompt();
}

void TerminalConsole::OnInputReadable() {
  if (!Idle()) return;
  if (options_.editing) {
    // Read in bulk: a paste of a megabyte is a few hundred reads, and what goes past the
    // longest line is dropped without reaching the editor.
    char buffer[65536];
    const InputRead got = ReadAvailable(input_, buffer, sizeof buffer);
    if (got.bytes > 0) {
      typed_.append(buffer, got.bytes);
    } else if (got.ended) {
      LineTyped(nullptr);
    }
    FeedEditor();
  } else {
    char buffer[4096];
    const InputRead got = ReadAvailable(input_, buffer, sizeof buffer);
    if (got.bytes > 0) {
      splitter_.Feed(buffer, got.bytes);
    } else if (got.ended) {
      splitter_.Finish();
      inputEnded_ = true;
    }
    while (auto line = splitter_.Next()) lines_.push_back(std::move(*line));
  }
  UpdateInput();
  Pump();
}

void TerminalConsole::Pump() {
  if (!Idle()) return;
  if (!lines_.empty()) {
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    RunLine(line);
    // The next line after the event loop has had its turn (ticks, sockets, Ctrl-C).
    if (!lines_.empty() || inputEnded_ || quitRequested_) {
      QTimer::singleShot(0, &loop_, [this] { Pump(); });
    }
    return;
  }
  if (inputEnded_ || quitRequested_) Quit();
}

void TerminalConsole::RunLine(const std::string& line) {
  ++busy_;
  UpdateInput();
  HidePrompt();
  switch (ClassifyLine(line)) {
    case TerminalLineKind::Help:
      model_.KeyReleased(Key::Help);
      break;
    case TerminalLineKind::Spell:
      model_.Spell(line);
      // The spelled text stays in the box, as in the window: the next line starts with it.
      if (options_.editing) prefill_ = model_.CommandText;
      break;
    case TerminalLineKind::Command:
      model_.Interpreter().Execute(line);
      break;
  }
  voice_.Flush();
  if (screen_ != nullptr && !model_.Unloaded()) {
    for (const std::string& l : screen_->AfterCommand()) PrintLine(l);
  }
  // Ctrl-C silences the line it interrupted, never the next one's reply.
  model_.Box().StopSpeech = false;
  --busy_;
  if (quitRequested_ || model_.Unloaded()) {
    Quit();
    return;
  }
  UpdateInput();
  ShowPrompt();
}

// ---------------------------------------------------------------- clock

void TerminalConsole::TimerChanged() {
  if (model_.ClockRunning) {
    timer_.start(model_.ClockInterval > 0 ? model_.ClockInterval : kTimerInterval);
  } else {
    timer_.stop();
  }
}

void TerminalConsole::TickOnce() {
  model_.Tick();
  // The window shows the alert; the terminal says it when it changes.
  if (auto sentence = activity_.AfterTick(model_.ActivityCaption)) voice_.Speak(*sentence, SpeakMode::Background);
  voice_.Flush();
}

void TerminalConsole::OnTick() {
  if (quitting_) return;
  ++busy_;
  UpdateInput();
  TickOnce();
  --busy_;
  UpdateInput();
  if (quitRequested_ && busy_ == 0) QTimer::singleShot(0, &loop_, [this] { Pump(); });
}

// ---------------------------------------------------------------- keys and signals

void TerminalConsole::Interrupt() {
  const bool second = interrupts_.Press(SteadySeconds());
  if (quitting_) {
    voice_.Stop();  // the closing sentence
    return;
  }
  // The Escape key: what is being read, spoken or written stops.
  if (busy_ > 0) model_.KeyReleased(Key::Escape);
  voice_.Stop();
  if (screen_ != nullptr) screen_->Interrupt();
  if (second) {
    RequestQuit();
    return;
  }
  if (promptShown_) {
    // The line being typed is dropped, as a shell does.
    HidePrompt();
    std::fputs("^C\n", out_);
    PrintLine(kInterruptHint);
    ShowPrompt();
  } else {
    PrintLine(kInterruptHint);
  }
}

void TerminalConsole::RequestQuit() {
  quitRequested_ = true;
  model_.Box().StopSpeech = true;
  if (busy_ == 0) QTimer::singleShot(0, &loop_, [this] { Pump(); });
}

void TerminalConsole::OnSignal() {
  if (signals_ == nullptr) return;
  for (const TerminalSignal caught : signals_->TakeCaught()) {
    switch (caught) {
      case TerminalSignal::Interrupt:
        Interrupt();
        break;
      case TerminalSignal::Terminate:
      case TerminalSignal::HangUp:
        // Within a second whatever runs: a report or a help reading stops as with the Escape
        // key (a report keeps what it wrote under its partial name), then the program ends.
        if (busy_ > 0 && !quitting_) model_.KeyReleased(Key::Escape);
        voice_.Stop();
        if (screen_ != nullptr) screen_->Interrupt();
        RequestQuit();
        break;
      case TerminalSignal::WindowResized:
        if (promptShown_) rl_resize_terminal();
        break;
      case TerminalSignal::Continued:
        // Back from Ctrl-Z: the shell has set the terminal to its own mode meanwhile.
        if (promptShown_) {
          HidePrompt();
          ShowPrompt();
        }
        break;
    }
  }
}

void TerminalConsole::CloseOtherWindows() {
  if (screen_ != nullptr) screen_->CloseScreen();
}

// ---------------------------------------------------------------- history

void TerminalConsole::LoadHistory() {
  if (options_.historyFile.empty()) return;
  // Only a regular file of bounded size. Its lines are decoded here and added one by one:
  // libedit's own reader overruns its buffer on a line of 1024 bytes and more.
  const BoundedRead file = ReadRegularFile(options_.historyFile, kMaxHistoryFileBytes);
  if (file.outcome != BoundedRead::Outcome::Read) return;
  size_t at = 0;
  bool first = true;
  while (at < file.bytes.size()) {
    size_t end = file.bytes.find('\n', at);
    if (end == std::string::npos) end = file.bytes.size();
    const std::string_view encoded(file.bytes.data() + at, end - at);
    at = end + 1;
    // The first line names the format.
    if (std::exchange(first, false) && encoded == kHistoryFileHeader) continue;
    const std::string line = DecodedHistoryLine(encoded);
    if (line.empty() || Utf8Length(line) > kMaxEditedLine) continue;
    add_history(line.c_str());
    lastHistory_ = line;
  }
}

void TerminalConsole::SaveHistory() {
  if (options_.historyFile.empty() || ExistsAndIsNotRegular(options_.historyFile)) return;
  write_history(options_.historyFile.c_str());
}

// ---------------------------------------------------------------- run

void TerminalConsole::Quit() {
  if (quitting_) return;
  quitting_ = true;
  ++busy_;
  UpdateInput();
  if (promptShown_) {
    // The closing sentence takes the place of the prompt.
    HidePrompt();
    std::fputs("\r\033[K", out_);
  }
  model_.Unload();
  voice_.Flush();
  timer_.stop();
  --busy_;
  loop_.exit(0);
}

int TerminalConsole::Run() {
  SignalPipe signalPipe;
  signals_ = &signalPipe;
  if (signalPipe.ReadEnd() >= 0) {
    signalNotifier_ = std::make_unique<QSocketNotifier>(signalPipe.ReadEnd(), QSocketNotifier::Read);
    QObject::connect(signalNotifier_.get(), &QSocketNotifier::activated, [this] { OnSignal(); });
  }
  if (options_.editing) {
    rl_readline_name = "velmora";
    rl_catch_signals = 0;
    rl_inhibit_completion = 1;
    // Before rl_initialize, which hands the function to the editor.
    rl_getc_function = OnEditorGetc;
    editingConsole = this;
    rl_initialize();
    for (const HelpKeySequence& key : kHelpKeySequences) {
      rl_add_defun(key.function, OnHelpKey, key.last);
      // rl_add_defun binds the character alone too: it is typed as itself again.
      const std::string self = std::string("bind ") + static_cast<char>(key.last) + " ed-insert";
      rl_parse_and_bind(self.c_str());
      const std::string bind = std::string("bind ") + key.sequence + " " + key.function;
      rl_parse_and_bind(bind.c_str());
    }
    // Whatever the user's editrc says: the console drops an overlong line with it.
    rl_parse_and_bind("bind ^U em-kill-line");
    using_history();
    stifle_history(kHistoryLines);
    LoadHistory();
  }
  model_.SetView(this);

  ++busy_;
  model_.Load();
  voice_.Flush();
  if (options_.hint) PrintLine(kTerminalHint);
  // The first tick at once rather than a second later: commands piped in are read as soon as
  // the loop runs, and they must find the sky state of the moment, not the empty captions.
  if (model_.ClockRunning && !model_.Unloaded()) TickOnce();
  --busy_;

  if (!IsOpenDescriptor(input_)) {
    // No input at all (a closed standard input): as at its end.
    inputEnded_ = true;
    QTimer::singleShot(0, &loop_, [this] { Pump(); });
  } else {
    inputNotifier_ = std::make_unique<QSocketNotifier>(input_, QSocketNotifier::Read);
    QObject::connect(inputNotifier_.get(), &QSocketNotifier::activated,
                     [this] { OnInputReadable(); });
  }
  UpdateInput();
  ShowPrompt();
  int code = 0;
  if (!quitRequested_ && !model_.Unloaded()) {
    code = loop_.exec();
  } else {
    Quit();
  }

  HidePrompt();
  inputNotifier_.reset();
  signalNotifier_.reset();
  signals_ = nullptr;
  if (options_.editing) {
    SaveHistory();
    editingConsole = nullptr;
  }
  model_.SetView(nullptr);
  return code;
}

}  // namespace velmora
