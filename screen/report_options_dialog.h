// SPDX-License-Identifier: GPL-3.0-or-later
// The report options dialog (formReportOptions) on Qt Widgets: shows the model's boxes and
// check boxes, writes what the user types back into it, and forwards OK, Cancel and the close
// box; it decides nothing.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>
#include <string>

#include "screen/report_options.h"

namespace velmora {

class ReportOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ReportOptionsDialog(ReportOptionsModel& model, QWidget* parent = nullptr);

  QWidget* Control(const std::string& name) const;
  QLineEdit* Box(const std::string& name) const;
  QCheckBox* Check(const std::string& name) const;
  QPushButton* Button(const std::string& name) const;
  // Shows the model's values again.
  void Refresh();

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OK();
  void Cancel();
  // The box's name with its value ("Report starts, year 2027"), unless it has the focus (a
  // screen reader would read every keystroke's change again).
  void NameBox(QLineEdit* box);

  ReportOptionsModel& model_;
  std::map<std::string, QWidget*> controls_;
};

}  // namespace velmora
