// SPDX-License-Identifier: GPL-3.0-or-later
// velmora [--config-dir DIR] [--transcript FILE] [--quiet]: the speaking console window.
#include <QApplication>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/commands.h"
#include "app/session_services.h"
#include "app/speech_options.h"
#include "console/console_window.h"
#include "platform/program_path.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_pending_events.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_voice.h"
#include "platform/screen_reader_voice.h"
#include "platform/settings_store.h"
#include "prediction/report.h"
#include "program/program.h"
#include "screen/prediction_screen.h"

#ifndef VELMORA_VERSION_MAJOR
#define VELMORA_VERSION_MAJOR 1
#define VELMORA_VERSION_MINOR 0
#define VELMORA_VERSION_PATCH 1
#endif

namespace velmora::app {
namespace {

// The application object as the installed program: settled, linked to its menu entry
// (velmora.desktop) on Wayland and in task switchers, so it gets that entry's name and icon,
// and with the window's icon where the window system shows no menu entry's icon (X11 task
// bars, Alt-Tab).
void SettleAsTheInstalledProgram(const std::string& dataFolder) {
  SettleQtApplication();
  QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
  QApplication::setWindowIcon(ProgramIcon(dataFolder));
}

// Replies through the user's screen reader, when chosen: the window's reply notice.
// Once the program closes its window (Q, Ctrl+Q, the close box) there is no notice left to
// read: the goodbye is said by the program's own voice.
void RouteRepliesThroughWindow(ScreenReaderVoice& reader, ConsoleWindow& window, Program& program,
                               QtVoice* qtVoice) {
  reader.SetAnnounce([&window, &program, qtVoice](const std::string& text, SpeakMode mode) {
    if (program.console.Unloaded()) {
      qtVoice->Speak(text, mode);
      return;
    }
    window.AnnounceToScreenReader(text);
  });
  reader.SetWithdraw([&window] { window.WithdrawFromScreenReader(); });
  program.session.ReaderRoute = &reader;
}

// Shows the speech engine's state in the window now and whenever it changes; the installed
// voices are known only once the engine is there. Returns the listener's number.
int FollowVoiceStatus(QtVoice* qtVoice, ConsoleWindow& window, Program& program) {
  auto showVoiceStatus = [&window, &program, qtVoice] {
    if (!qtVoice->Starting()) program.console.VoiceNames = qtVoice->VoiceDescriptions();
    window.ShowVoiceStatus(VoiceStatusText(qtVoice->Starting(), qtVoice->SilentReason()));
  };
  const int listener = qtVoice->AddStatusListener(showVoiceStatus);
  showVoiceStatus();
  return listener;
}

// The route through the screen reader never chosen: when a screen reader runs, the voice
// proposes it, once.
void ProposeScreenReaderRoute(ConsoleWindow& window, Program& program, SettingsStore& settings) {
  AskScreenReaderRunning(&window, [&program, &settings](bool running) {
    if (!running || program.console.Unloaded()) return;
    settings.SetText(keys::SpeakThroughScreenReader, "False");
    program.console.SpeakThis(kScreenReaderProposal);
  });
}

}  // namespace

int RunWindow(int argc, char** argv, CliContext& ctx) {
  // The window system takes its own options (-platform, -display, ...) out of argv first.
  QApplication app(argc, argv);
  SettleAsTheInstalledProgram(ctx.dataFolder);
  // The program's options (checked before the window system started); the toolkit's went to
  // the application object.
  const std::vector<std::string> rest = SplitWindowArguments(ctx.args).ours;
  SpeechOptions options;
  if (!ParseSpeechOptions(rest, "", options, ctx.err)) return kExitUsage;

  const std::string startupFolder = StartupFolder(options);

  // The speech engine starts in the background (it takes seconds, or never answers): the
  // window is shown at once, and what is said meanwhile is spoken when the voice is ready.
  QtVoice* qtVoice = nullptr;
  ScreenReaderVoice* reader = nullptr;
  std::unique_ptr<Voice> voice =
      MakeProgramVoice(options.transcript, options.quiet, &qtVoice, &reader);
  QtMessageBoxes shownBoxes;
  // Every message box of the window is also spoken as it is shown (the screen reader reads it
  // itself while replies go through it).
  SpeakingMessageBoxes boxes(*voice, shownBoxes, reader);
  QtPendingEvents pending;
  Program program(ProgramPlatform{ctx.settings, *voice, ctx.clock, boxes, pending, {}},
                  ProgramVersion{VELMORA_VERSION_MAJOR, VELMORA_VERSION_MINOR,
                                 VELMORA_VERSION_PATCH},
                  ctx.dataFolder);
  // The data server's notices are spoken; the error stream has their lines too.
  SessionServices services(program, pending, *voice, ctx.err, ctx.site);

  ConsoleWindow window(program.console);
  shownBoxes.SetParent(&window);
  RouteRepliesThroughWindow(*reader, window, program, qtVoice);
  const std::optional<bool> throughReader =
      ctx.settings.Boolean(keys::SpeakThroughScreenReader);
  if (throughReader.value_or(false)) reader->SetThroughScreenReader(true);
  // The prediction screen, opened by the console's "P". Its report files go to the folder of
  // the ReportFolder setting (by default the user's documents folder).
  QtPrinter printer(&window);
  PredictionScreen screen(program.session, program.console.Ports(), printer,
                          ReportFolderOf(ctx.settings.Text(keys::ReportFolder), startupFolder));
  const int voiceListener = FollowVoiceStatus(qtVoice, window, program);
  program.console.Load();
  // The first tick's values are there before the window takes a key.
  if (program.console.ClockRunning && !program.console.Unloaded()) program.console.Tick();
  window.show();
  window.FocusCommandBox();
  if (!throughReader) ProposeScreenReaderRoute(window, program, ctx.settings);
  const int code = QApplication::exec();
  // A window system that ended the loop without closing the window still gets the goodbye.
  program.console.Unload();
  qtVoice->RemoveStatusListener(voiceListener);
  return code;
}

}  // namespace velmora::app
