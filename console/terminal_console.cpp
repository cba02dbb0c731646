#include "console/terminal_console.h"

#include <editline/readline.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include "ephemeris/numtext.h"

namespace velmora {
namespace {

// A signal handler can reach nothing but what is static: the write end of the pipe through
// which the signals reach the event loop. libedit's line handler is a plain function as well,
// and libedit keeps one editor per process, so the console that edits is static too. Both are
// set only while TerminalConsole::Run runs.
int signalPipeWrite = -1;
TerminalConsole* editingConsole = nullptr;

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT};
constexpr int kHistoryLines = 1000;
constexpr const char* kNormalPrompt = "> ";
constexpr const char* kPredictionPrompt = "P> ";
constexpr const char* kHelpLine = "HELP";

extern "C" void OnSignalCaught(int signal) {
  const int saved = errno;
  if (signalPipeWrite >= 0) {
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = write(signalPipeWrite, &byte, 1);
  }
  errno = saved;
}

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

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The signals' handlers for the time of one run, and the pipe they write to.
class SignalPipe {
 public:
  SignalPipe() {
    if (pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) {
      fds_[0] = fds_[1] = -1;
      return;
    }
    signalPipeWrite = fds_[1];
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
      struct sigaction sa {};
      sa.sa_handler = OnSignalCaught;
      sigemptyset(&sa.sa_mask);
      sa.sa_flags = SA_RESTART;
      sigaction(kHandledSignals[i], &sa, &saved_[i]);
    }
    // A reader that went away (a closed pipe on standard output) is no reason to die.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &savedPipe_);
  }
  ~SignalPipe() {
    if (fds_[0] < 0) return;
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
      sigaction(kHandledSignals[i], &saved_[i], nullptr);
    }
    sigaction(SIGPIPE, &savedPipe_, nullptr);
    signalPipeWrite = -1;
    close(fds_[0]);
    close(fds_[1]);
  }
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  int ReadEnd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
  struct sigaction saved_[std::size(kHandledSignals)] {};
  struct sigaction savedPipe_ {};
};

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
  rl_callback_handler_install(model_.PredictMode ? kPredictionPrompt : kNormalPrompt,
                              OnEditedLine);
  promptShown_ = true;
  if (!prefill_.empty()) {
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

void TerminalConsole::OnInputReadable() {
  if (!Idle()) return;
  if (options_.editing) {
    rl_callback_read_char();
    if (helpKey_) {
      helpKey_ = false;
      HidePrompt();
      // The prompt's line shows the line that runs, as if typed.
      std::fputs("\r\033[K", out_);
      std::fputs(model_.PredictMode ? kPredictionPrompt : kNormalPrompt, out_);
      std::fputs(kHelpLine, out_);
      std::fputc('\n', out_);
      std::fflush(out_);
      lines_.push_back(kHelpLine);
    }
    // A whole line was typed: the terminal goes back to its line mode while the line runs.
    if (!lines_.empty()) HidePrompt();
  } else {
    char buffer[4096];
    const ssize_t n = read(input_, buffer, sizeof buffer);
    if (n > 0) {
      splitter_.Feed(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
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
      model_.Form_KeyUp(Key::Help);
      break;
    case TerminalLineKind::Spell:
      model_.Spell(line);
      // The spelled text stays in the box, as in the window: the next line starts with it.
      if (options_.editing) prefill_ = model_.txtIn;
      break;
    case TerminalLineKind::Command:
      model_.Execute(line);
      break;
  }
  voice_.Flush();
  if (screen_ != nullptr && !model_.Unloaded()) {
    for (const std::string& l : screen_->AfterCommand()) PrintLine(l);
  }
  // Ctrl-C silences the line it interrupted, never the next one's reply.
  model_.StopSpeech = false;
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
  if (model_.Timer1Enabled) {
    timer_.start(model_.Timer1Interval > 0 ? model_.Timer1Interval : kTimerInterval);
  } else {
    timer_.stop();
  }
}

void TerminalConsole::TickOnce() {
  model_.Timer1_Timer();
  // The window shows the alert; the terminal says it when it changes.
  if (auto sentence = activity_.AfterTick(model_.LBLQ)) voice_.Speak(*sentence, SpeakMode::Background);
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
  if (busy_ > 0) model_.Form_KeyUp(Key::Escape);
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
  model_.StopSpeech = true;
  if (busy_ == 0) QTimer::singleShot(0, &loop_, [this] { Pump(); });
}

void TerminalConsole::OnSignal() {
  unsigned char caught[64];
  const ssize_t n = read(signalRead_, caught, sizeof caught);
  for (ssize_t i = 0; i < n; ++i) {
    switch (caught[i]) {
      case SIGINT:
        Interrupt();
        break;
      case SIGTERM:
      case SIGHUP:
        voice_.Stop();
        RequestQuit();
        break;
      case SIGWINCH:
        if (promptShown_) rl_resize_terminal();
        break;
      case SIGCONT:
        // Back from Ctrl-Z: the shell has set the terminal to its own mode meanwhile.
        if (promptShown_) {
          HidePrompt();
          ShowPrompt();
        }
        break;
      default:
        break;
    }
  }
}

void TerminalConsole::CloseOtherWindows() {
  if (screen_ != nullptr) screen_->CloseScreen();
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
  model_.Form_Unload();
  voice_.Flush();
  timer_.stop();
  --busy_;
  loop_.exit(0);
}

int TerminalConsole::Run() {
  SignalPipe signalPipe;
  signalRead_ = signalPipe.ReadEnd();
  if (signalRead_ >= 0) {
    signalNotifier_ = std::make_unique<QSocketNotifier>(signalPipe.ReadEnd(), QSocketNotifier::Read);
    QObject::connect(signalNotifier_.get(), &QSocketNotifier::activated, [this] { OnSignal(); });
  }
  if (options_.editing) {
    rl_readline_name = "velmora";
    rl_catch_signals = 0;
    rl_inhibit_completion = 1;
    rl_initialize();
    for (const HelpKeySequence& key : kHelpKeySequences) {
      rl_add_defun(key.function, OnHelpKey, key.last);
      // rl_add_defun binds the character alone too: it is typed as itself again.
      const std::string self = std::string("bind ") + static_cast<char>(key.last) + " ed-insert";
      rl_parse_and_bind(self.c_str());
      const std::string bind = std::string("bind ") + key.sequence + " " + key.function;
      rl_parse_and_bind(bind.c_str());
    }
    using_history();
    stifle_history(kHistoryLines);
    if (!options_.historyFile.empty()) read_history(options_.historyFile.c_str());
  }
  model_.SetView(this);

  ++busy_;
  model_.Form_Load();
  voice_.Flush();
  if (options_.hint) PrintLine(kTerminalHint);
  // The first tick at once rather than a second later: commands piped in are read as soon as
  // the loop runs, and they must find the sky state of the moment, not the empty captions.
  if (model_.Timer1Enabled && !model_.Unloaded()) TickOnce();
  --busy_;

  if (fcntl(input_, F_GETFD) == -1) {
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
  signalRead_ = -1;
  if (options_.editing) {
    if (!options_.historyFile.empty()) write_history(options_.historyFile.c_str());
    editingConsole = nullptr;
  }
  model_.SetView(nullptr);
  return code;
}

}  // namespace velmora
