// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/report_options_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {
namespace {

// Builds the report options window from the model's control table and keeps the two in step.
// Typing and ticking write straight into the model's members, while Refresh carries values the
// other way. The map filled during construction links object names to widgets; tab order,
// refreshing and the return to a faulty box go through it. OK lets the model check, refreshes, and
// then closes only if the model reports itself unloaded. The model must outlive the window and be
// loaded before it is built, or the window refreshed afterwards.
QString Q(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// An unknown name yields an entry of empty texts, so callers can use the caption and tip without a
// check.
const ReportOptionsControl& Info(const std::string& name) {
  for (const auto& c : ReportOptionsControls()) {
    if (name == c.name) return c;
  }
  static const ReportOptionsControl none{"", "", ""};
  return none;
}

}  // namespace

ReportOptionsDialog::ReportOptionsDialog(ReportOptionsModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("formReportOptions"));
  setWindowTitle(Q(kReportOptionsTitle));
  setAccessibleName(Q(kReportOptionsTitle));
  setModal(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);
  setAutoFillBackground(true);

  auto label = [this](const std::string& name) {
    auto* l = new QLabel(Q(Info(name).caption), this);
    l->setObjectName(Q(name));
    controls_[name] = l;
    return l;
  };
  // The member pointer selects the model string this box edits. The fixed spoken name is kept as a
  // property because NameBox later rebuilds the accessible name from it and the current value.
  auto box = [this](const std::string& name, const QString& accessibleName, int chars,
                    std::string ReportOptionsModel::*field) {
    auto* b = new QLineEdit(this);
    b->setObjectName(Q(name));
    b->setProperty("spokenName", accessibleName);
    b->setAccessibleName(accessibleName);
    b->installEventFilter(this);
    const char* tip = Info(name).toolTip;
    if (*tip) {
      b->setToolTip(Q(tip));
      b->setAccessibleDescription(Q(tip));
    }
    b->setMaximumWidth(fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + 16);
    // textEdited fires for the user's typing but not for setText, so Refresh does not write back
    // into the model.
    connect(b, &QLineEdit::textEdited, this,
            [this, field](const QString& t) { model_.*field = t.toStdString(); });
    controls_[name] = b;
    return b;
  };
  auto check = [this](const std::string& name, int ReportOptionsModel::*field) {
    auto* c = new QCheckBox(Q(Info(name).caption), this);
    c->setObjectName(Q(name));
    c->setToolTip(Q(Info(name).toolTip));
    c->setAccessibleDescription(Q(Info(name).toolTip));
    // toggled also fires for setChecked, which is why Refresh blocks signals.
    connect(c, &QCheckBox::toggled, this,
            [this, field](bool on) { model_.*field = on ? 1 : 0; });
    controls_[name] = c;
    return c;
  };
  auto button = [this](const std::string& name) {
    // Alt and the first letter presses the button; the caption reads as before.
    auto* b = new QPushButton(QStringLiteral("&") + Q(Info(name).caption), this);
    b->setObjectName(Q(name));
    controls_[name] = b;
    return b;
  };

  auto* outer = new QVBoxLayout(this);
  // The date boxes under their order label; start and end rows at the same positions.
  auto* dates = new QGridLayout;
  dates->setHorizontalSpacing(6);
  dates->addWidget(label("LBLDateFormat"), 0, 1, 1, 3);
  dates->addWidget(label("LBLstart"), 1, 0);
  dates->addWidget(box("txtSYear", QStringLiteral("Report starts, year"), 6, &ReportOptionsModel::StartYearText), 1, 1);
  dates->addWidget(box("txtSMonth", QStringLiteral("Report starts, month"), 4, &ReportOptionsModel::StartMonthText), 1, 2);
  dates->addWidget(box("txtSDay", QStringLiteral("Report starts, day"), 4, &ReportOptionsModel::StartDayText), 1, 3);
  dates->addWidget(label("Label5"), 2, 0);
  dates->addWidget(box("txtEYear", QStringLiteral("Report ends, year"), 6, &ReportOptionsModel::EndYearText), 2, 1);
  dates->addWidget(box("txtEMonth", QStringLiteral("Report ends, month"), 4, &ReportOptionsModel::EndMonthText), 2, 2);
  dates->addWidget(box("txtEDay", QStringLiteral("Report ends, day"), 4, &ReportOptionsModel::EndDayText), 2, 3);
  // The empty column 4 takes the spare width and keeps the boxes together.
  dates->setColumnStretch(4, 1);
  outer->addLayout(dates);

  auto* duration = new QHBoxLayout;
  QLabel* label2 = label("Label2");
  duration->addWidget(label2);
  QLineEdit* min = box("txtMin", QStringLiteral("Report events that are at least, minutes"), 6,
                       &ReportOptionsModel::MinimumDurationText);
  label2->setBuddy(min);
  duration->addWidget(min);
  duration->addWidget(label("Label3"));
  duration->addStretch(1);
  outer->addLayout(duration);

  outer->addWidget(check("chkHA", &ReportOptionsModel::chkHA));
  outer->addWidget(check("chkIoOnly", &ReportOptionsModel::chkIoOnly));
  outer->addWidget(check("chkNoNONE", &ReportOptionsModel::chkNoNONE));
  outer->addWidget(check("chkHeader", &ReportOptionsModel::chkHeader));

  QLabel* note = label("Label1");
  note->setWordWrap(true);
  outer->addWidget(note);

  auto* buttons = new QHBoxLayout;
  QPushButton* ok = button("cmdOK");
  QPushButton* cancel = button("cmdCancel");
  ok->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  outer->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });

  // Keyboard order: OK, Cancel, the six date boxes, the four check boxes, the duration.
  const char* order[] = {"cmdOK",    "cmdCancel", "txtSYear",  "txtSMonth", "txtSDay",
                         "txtEYear", "txtEMonth", "txtEDay",   "chkHA",     "chkIoOnly",
                         "chkNoNONE", "chkHeader", "txtMin"};
  // Each pass links a neighbouring pair, so 13 names need 12 passes. The widgets must already be
  // in controls_. txtMin was created before the check boxes but comes last here.
  for (size_t i = 1; i < std::size(order); ++i) {
    QWidget::setTabOrder(Control(order[i - 1]), Control(order[i]));
  }
  // Half the note's one-line width plus 40 pixels lets the wrapped note fit in about two lines.
  setMinimumWidth(fontMetrics().horizontalAdvance(Q(Info("Label1").caption)) / 2 + 40);
  // Refresh needs all the text and check boxes registered, so it comes after them.
  Refresh();
}

QWidget* ReportOptionsDialog::Control(const std::string& name) const {
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}
// The cast gives null for a widget of another kind, as in Box("chkHA"), and for an unknown name.
QLineEdit* ReportOptionsDialog::Box(const std::string& name) const {
  return qobject_cast<QLineEdit*>(Control(name));
}
QCheckBox* ReportOptionsDialog::Check(const std::string& name) const {
  return qobject_cast<QCheckBox*>(Control(name));
}
QPushButton* ReportOptionsDialog::Button(const std::string& name) const {
  return qobject_cast<QPushButton*>(Control(name));
}

void ReportOptionsDialog::Refresh() {
  for (auto [name, field] : {std::pair{"txtSYear", &ReportOptionsModel::StartYearText},
                             std::pair{"txtSMonth", &ReportOptionsModel::StartMonthText},
                             std::pair{"txtSDay", &ReportOptionsModel::StartDayText},
                             std::pair{"txtEYear", &ReportOptionsModel::EndYearText},
                             std::pair{"txtEMonth", &ReportOptionsModel::EndMonthText},
                             std::pair{"txtEDay", &ReportOptionsModel::EndDayText},
                             std::pair{"txtMin", &ReportOptionsModel::MinimumDurationText}}) {
    const QString text = Q(model_.*field);
    // setText moves the caret and drops the undo history, so an unchanged box is left alone.
    if (Box(name)->text() != text) Box(name)->setText(text);
    NameBox(Box(name));
  }
  for (auto [name, field] : {std::pair{"chkHA", &ReportOptionsModel::chkHA},
                             std::pair{"chkIoOnly", &ReportOptionsModel::chkIoOnly},
                             std::pair{"chkNoNONE", &ReportOptionsModel::chkNoNONE},
                             std::pair{"chkHeader", &ReportOptionsModel::chkHeader}}) {
    // The values come from the model, so the toggled handler need not write them back.
    const QSignalBlocker block(Check(name));
    Check(name)->setChecked(model_.*field == 1);
  }
}

void ReportOptionsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The dialog opens on its first field, the report's first day (the keyboard order still
  // starts at OK, so Shift+Tab reaches the buttons at once).
  Box("txtSYear")->setFocus(Qt::OtherFocusReason);
}

void ReportOptionsDialog::NameBox(QLineEdit* box) {
  if (box->hasFocus()) return;
  // For an empty box, trimming removes the joining blank and leaves just the spoken name.
  const QString name =
      (box->property("spokenName").toString() + QLatin1Char(' ') + box->text()).trimmed();
  if (box->accessibleName() != name) box->setAccessibleName(name);
}

bool ReportOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (auto* box = qobject_cast<QLineEdit*>(watched)) {
    // Qt selects the text on Tab focus after this filter has run, so the caret move waits for the
    // event loop. With the box as context, the call is dropped if the box is destroyed first.
    if (event->type() == QEvent::FocusIn) {
      // A box's text selected on focus is read by a screen reader as a selection, cut by its
      // last character, after the name: the caret goes to the end instead.
      QTimer::singleShot(0, box, [box] { box->end(false); });
    } else if (event->type() == QEvent::FocusOut) {
      // The name was left alone during typing; this brings it up to the value just entered.
      NameBox(box);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ReportOptionsDialog::OK() {
  model_.Accept();
  // Comes before the result is looked at, since Accept may turn a negative duration into 0 and
  // still refuse the dates.
  Refresh();
  if (model_.Unloaded()) {
    accept();
    return;
  }
  // Refused: after the message the focus goes to the box at fault, which is read with its
  // value, so the user knows what to correct.
  if (QLineEdit* faulty = Box(model_.FaultyBox())) {
    // Must precede setFocus, because NameBox does nothing for a box that has the focus.
    NameBox(faulty);
    faulty->setFocus(Qt::OtherFocusReason);
  }
}

void ReportOptionsDialog::Cancel() {
  model_.Cancel();
  // The base version is called directly; the override below would also report a close box press to
  // the model.
  QDialog::reject();
}

void ReportOptionsDialog::reject() {
  // Escape and the close box: unloaded, nothing stored.
  model_.CloseBoxPressed();
  // The base call hides the window with the result Rejected; a plain reject() would call this
  // override again.
  QDialog::reject();
}

}  // namespace velmora
