// SPDX-License-Identifier: GPL-3.0-or-later
// Qt TextToSpeech as a SpeechEngine. The QTextToSpeech object lives in a thread of its own:
// creating it blocks for seconds (speech-dispatcher lists thousands of voices), and a
// speech-dispatcher that hangs (no audio server) blocks every later client inside the
// library. In its own thread a hang costs the program nothing: the creation is given up
// after a time limit, and calls to a hung engine are only queued.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/qt/speech_engine.h"

class QObject;

namespace velmora {

struct QtSpeechEngineOptions {
  // Empty: "speechd" where that plug-in is installed, otherwise the platform's default engine.
  std::string engine;
  // Empty: the system's locale when the engine has voices for its language, else en_US.
  std::string locale;
  // How long the creation may take before the engine is given up.
  int startTimeoutMs = 20000;
};

// The engine, or null with the reason in *why ("no speech engine", "no voices", ...).
// Needs a QCoreApplication; call it on the thread that will use the engine.
std::unique_ptr<SpeechEngine> CreateQtSpeechEngine(const QtSpeechEngineOptions& options,
                                                   std::string* why);

// What a background start reports: the engine, or null and the reason.
using EngineStarted = std::function<void(std::unique_ptr<SpeechEngine>, std::string why)>;

// Starts creating the engine in its speech thread and returns at once. `done` is called once,
// on the calling thread through its event loop, when the engine is ready, has failed or has
// not answered within the time limit; never after `owner` has been destroyed.
void StartQtSpeechEngine(const QtSpeechEngineOptions& options, QObject* owner,
                         EngineStarted done);

}  // namespace velmora
