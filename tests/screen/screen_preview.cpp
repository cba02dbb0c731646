// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction screen alone, on a fixed day and site, for the accessibility check:
//   screen_preview [--report-options]
// shows the screen for 2006-03-15 at 29.6 N, 81.5 W with the shipped mode file, and with
// --report-options opens its report options dialog as the Report button does.
#include <QApplication>
#include <QTimer>
#include <cstring>

#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_pending_events.h"
#include "platform/settings_store.h"
#include "platform/voice.h"
#include "program/program.h"
#include "screen/prediction_screen.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/recording_printer.h"
#include "tests/support/recording_voice.h"

int main(int argc, char** argv) {
  using namespace velmora;
  QApplication app(argc, argv);
  const bool dialog = argc > 1 && std::strcmp(argv[1], "--report-options") == 0;

  MemorySettingsBackend backend;
  SettingsStore settings(backend, VELMORA_SOURCE_DIR "/data");
  settings.SetNumber(keys::Latitude, 29.6);
  settings.SetNumber(keys::Longitude, 81.5);
  RecordingVoice voice;
  FakeClock clock(*DateTime::FromParts(2006, 3, 15, 12, 0, 0));
  QtMessageBoxes boxes;
  QtPendingEvents pending;
  Program program(ProgramPlatform{settings, voice, clock, boxes, pending, [] { return 0.0; }},
                  ProgramVersion{}, VELMORA_SOURCE_DIR "/data");
  RecordingPrinter printer;
  PredictionScreen screen(program.session, program.console.Ports(), printer, "/tmp");
  program.console.Load();
  screen.OpenScreen();
  if (dialog) QTimer::singleShot(300, [&screen] { screen.Model().StartReport(); });
  // Nothing is left running: the preview ends by itself after three minutes (a check on a
  // loaded machine takes a while).
  QTimer::singleShot(180000, &app, &QApplication::quit);
  return QApplication::exec();
}
