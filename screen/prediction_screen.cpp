#include "screen/prediction_screen.h"

#include <utility>

#include "console/program.h"

namespace velmora {

PredictionScreen::PredictionScreen(Program& program, Printer& printer, std::string reportFolder)
    : program_(program),
      model_(program, printer, std::move(reportFolder)),
      table_(program.Form1, model_, *this) {
  model_.SetHost(this);
  program_.Form1.SetPredictionHooks(&table_);
}

PredictionScreen::~PredictionScreen() {
  if (program_.Form1.PredictionHooks() == &table_) program_.Form1.SetPredictionHooks(nullptr);
  model_.SetView(nullptr);
  delete window_.data();
}

void PredictionScreen::OpenScreen() {
  if (!window_) {
    window_ = new Form3Window(model_);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    model_.SetView(window_.data());
  }
  if (!model_.Loaded()) model_.Form_Load();
  window_->Refresh();
  window_->GraphChanged();
  window_->show();
  window_->raise();
}

void PredictionScreen::CloseScreen() {
  // A running report is cancelled first; the screen closes when it has ended.
  if (!model_.QueryUnload()) return;
  model_.Form_Unload();
  model_.SetView(nullptr);
  if (window_) {
    window_->hide();
    window_->deleteLater();
    window_ = nullptr;
  }
}

}  // namespace velmora
