// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/prediction_screen.h"

#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "screen/accessible_text.h"
#include "session/interpreter.h"
#include "session/session.h"

namespace velmora {

PredictionScreen::PredictionScreen(Session& session, ConsolePorts console, Printer& printer,
                                   std::string reportFolder)
    : session_(session),
      console_(console),
      model_(session, console.console, printer, std::move(reportFolder)),
      table_(session, console, model_, *this) {
  model_.SetHost(this);
}

PredictionScreen::~PredictionScreen() {
  model_.SetView(nullptr);
  delete window_.data();
  for (const QPointer<PredictionWindow>& w : closing_) delete w.data();
}

void PredictionScreen::OpenScreen() {
  if (!window_) {
    window_ = new PredictionWindow(model_);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    model_.SetView(window_.data());
    window_->SetTypeToConsole([this](const QKeyEvent& key) { TypeToConsole(key); });
    window_->SetReportDone([this] {
      console_.speaker.Speak(ReportResultText(model_.ReportCanceled(), model_.ReportFileName()));
    });
  }
  if (!model_.Loaded()) model_.Load();
  window_->Refresh();
  window_->GraphChanged();
  window_->show();
  window_->raise();
  // The keyboard goes to the window just opened, once the console (which gives itself the
  // focus back after "P") has finished with the command.
  QTimer::singleShot(0, window_.data(), [w = window_] {
    if (w && w->isVisible()) w->FocusEvents();
  });
}

void PredictionScreen::TypeToConsole(const QKeyEvent& key) {
  console_.console.ReturnFocusToMainWindow();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() != QStringLiteral("Form1")) continue;
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtIn"));
    if (box == nullptr) return;
    box->setFocus(Qt::OtherFocusReason);
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                   static_cast<ushort>(key.count()));
    QCoreApplication::sendEvent(box, &copy);
    return;
  }
}

void PredictionScreen::CloseScreen() {
  // A running report is cancelled first; the screen closes when it has ended.
  if (!model_.QueryUnload()) return;
  // Closing the screen (its Exit button, or the window's close) leaves prediction mode as "N"
  // does, saying so; "N" itself has left the mode already.
  CommandBoxState& box = console_.interpreter.Box();
  if (box.PredictMode && !session_.Closing) {
    box.PredictMode = false;
    std::string resumed = kNormalModeResumed;
    console_.speaker.SpeakReply(resumed);
  }
  model_.Unload();
  model_.SetView(nullptr);
  if (window_) {
    window_->hide();
    window_->deleteLater();
    closing_.push_back(window_);
    window_ = nullptr;
  }
}

}  // namespace velmora
