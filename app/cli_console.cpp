// SPDX-License-Identifier: GPL-3.0-or-later
// velmora [--config-dir DIR] console [--transcript FILE] [--quiet]: the speaking console on a
// terminal, with the same interpreter, clock, JIS server and prediction mode as the window.
#include <QCoreApplication>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli_console.h"
#include "app/commands.h"
#include "app/session_services.h"
#include "app/speech_options.h"
#include "console/terminal_console.h"
#include "console/terminal_output.h"
#include "platform/program_path.h"
#include "platform/posix/terminal_io.h"
#include "platform/qt/qt_pending_events.h"
#include "platform/qt/qt_voice.h"
#include "platform/settings_store.h"
#include "platform/transcript_voice.h"
#include "prediction/report.h"
#include "program/program.h"
#include "screen/prediction_window_model.h"
#include "screen/prediction_commands.h"

namespace velmora::app {
namespace {

constexpr const char* kHistoryFileName = "console_history";

// Line editing and the first hint when both ends are a terminal, with the history beside the
// settings file.
TerminalOptions TerminalOf(const SettingsStore& settings) {
  TerminalOptions terminal;
  terminal.editing = IsTerminal(kStandardInput) && IsTerminal(kStandardOutput);
  terminal.hint = terminal.editing;
  if (terminal.editing) {
    const std::filesystem::path settingsFile(settings.Location());
    if (settingsFile.is_absolute() && settingsFile.has_parent_path()) {
      std::error_code ec;
      std::filesystem::create_directories(settingsFile.parent_path(), ec);
      terminal.historyFile = (settingsFile.parent_path() / kHistoryFileName).string();
    }
  }
  return terminal;
}

}  // namespace

TerminalPredictionScreen::TerminalPredictionScreen(PredictionWindowModel& model) : model_(model) {
  model_.SetHost(this);
}

TerminalPredictionScreen::~TerminalPredictionScreen() { model_.SetHost(nullptr); }

void TerminalPredictionScreen::OpenScreen() {
  if (!model_.Loaded()) model_.Load();
  opened_ = true;
}

void TerminalPredictionScreen::CloseScreen() {
  // A running report is cancelled first; the screen closes when it has ended.
  if (model_.QueryUnload()) model_.Unload();
}

std::vector<std::string> TerminalPredictionScreen::AfterCommand() {
  const bool opened = opened_;
  opened_ = false;
  return table_.AfterCommand(model_.Loaded(), opened, model_.ShownDate(), model_.EventGrid());
}

void TerminalPredictionScreen::Interrupt() {
  if (model_.ReportRunning()) model_.CancelReport();
}

int RunConsole(int argc, char** argv, CliContext& ctx) {
  SpeechOptions options;
  if (!ParseSpeechOptions(ctx.args, "console", options, ctx.err)) return kExitUsage;
  // A closed standard input, output or error becomes /dev/null before anything else opens a
  // file: otherwise the event loop's own descriptors would take their numbers, and the console
  // would wait for lines from one of them (a closed input is an input that has ended).
  OpenClosedStandardStreams();
  QCoreApplication app(argc, argv);
  SettleQtApplication();
  // As the window does.
  const std::string startupFolder = StartupFolder(options);

  QtVoice* qtVoice = nullptr;
  TerminalVoice voice(MakeProgramVoice(options.transcript, options.quiet, &qtVoice));
  if (!options.quiet) {
    const std::string why = qtVoice->SilentReason();
    if (!why.empty()) ctx.err << "velmora console: " << why << "\n";
  }
  TerminalMessageBoxes boxes(voice);
  QtPendingEvents pending;
  Program program(ProgramPlatform{ctx.settings, voice, ctx.clock, boxes, pending, {}},
                  ProgramVersion{VELMORA_VERSION_MAJOR, VELMORA_VERSION_MINOR,
                                 VELMORA_VERSION_PATCH},
                  ctx.dataFolder);
  // The data server's notices are spoken and printed.
  SessionServices services(program, pending, voice, ctx.err, ctx.site);
  // The speech engine starts in the background; its voices are known once it is there.
  const int voiceListener = qtVoice->AddStatusListener([&program, qtVoice] {
    if (!qtVoice->Starting()) program.console.VoiceNames = qtVoice->VoiceDescriptions();
  });

  // Reports go where the window's go.
  NoPrinter printer;
  PredictionWindowModel screenModel(program.session, program.console, printer,
                         ReportFolderOf(ctx.settings.Text(keys::ReportFolder), startupFolder));
  TerminalPredictionScreen screen(screenModel);
  PredictionModeTable modeTable(program.session, program.console.Ports(), screenModel, screen);

  const TerminalOptions terminal = TerminalOf(ctx.settings);
  int code = kExitOk;
  {
    // The line editor drives the terminal through the C library's own stream; piped output
    // goes through the caller's, which keeps the reason a write failed.
    TerminalConsole console(program.console, voice, &screen, terminal, kStandardInput,
                            terminal.editing ? stdout : ctx.outFile);
    code = console.Run();
  }
  qtVoice->RemoveStatusListener(voiceListener);
  std::cout.flush();
  return code;
}

}  // namespace velmora::app
