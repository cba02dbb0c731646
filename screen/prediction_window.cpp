// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/prediction_window.h"

#include "screen/accessible_text.h"

#include <QAccessible>
#include <QTimer>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "ephemeris/units.h"
#include "platform/qt/qt_notification_role.h"
#include "screen/report_options_dialog.h"

namespace velmora {
namespace {

constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerTwentyMinutes = 20;
constexpr int kGraphUpDownMinutes = 10;  // the up and down arrows on the graph
// After the window has come to the front, when the grid gets the focus: after the console's
// reply, which waits 0.7 s for the windows to settle.
constexpr int kGridFocusDelayMs = 1200;

// A key that types a character of a command (not a blank, not with Ctrl or Alt).
bool IsCommandKey(const QKeyEvent& key) {
  const QString text = key.text();
  return !text.isEmpty() && text.at(0).isPrint() && text != QStringLiteral(" ") &&
         (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
}

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The pixel rectangle between two corners (either order).
QRectF Corners(double x1, double y1, double x2, double y2) {
  return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)),
                QPointF(std::max(x1, x2), std::max(y1, y2)));
}

MouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      return MouseButton::Left;
  }
}

const char* BoxName(DateBoxKind k) {
  switch (k) {
    case DateBoxKind::Year:
      return "txtYear";
    case DateBoxKind::Month:
      return "txtMonth";
    case DateBoxKind::Day:
      return "txtDay";
  }
  return "txtYear";
}

void SetBackground(QWidget* w, QColor colour) {
  if (w->autoFillBackground() && w->palette().color(QPalette::Window) == colour) return;
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, colour);
  pal.setColor(QPalette::WindowText, Qt::black);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

}  // namespace

// ---------------------------------------------------------------- graph

GraphWidget::GraphWidget(PredictionWindowModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

double GraphWidget::SecondsAt(double px) const {
  return width() > 0 ? px * kSecondsWide / width() : 0.0;
}

double GraphWidget::PixelAt(double seconds) const { return seconds * width() / kSecondsWide; }

void GraphWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const double w = width(), h = height();
  const auto X = [&](GraphSpace s, double x) {
    return x * w / (s == GraphSpace::Minutes ? kMinutesWide : kSecondsWide);
  };
  const auto Y = [&](GraphSpace s, double y) {
    return s == GraphSpace::Minutes ? (1.0 - y) * h : y * h / kSecondsSpaceHeight;
  };
  QFont font = p.font();
  for (const GraphItem& item : model_.Graph().Items()) {
    std::visit(
        [&](const auto& it) {
          using T = std::decay_t<decltype(it)>;
          if constexpr (std::is_same_v<T, GraphBox>) {
            p.fillRect(Corners(X(it.space, it.x1), Y(it.space, it.y1), X(it.space, it.x2),
                               Y(it.space, it.y2)),
                       ToQColor(it.colour));
          } else if constexpr (std::is_same_v<T, GraphLine>) {
            p.setPen(QPen(ToQColor(it.colour), 0));
            p.drawLine(QPointF(X(it.space, it.x1), Y(it.space, it.y1)),
                       QPointF(X(it.space, it.x2), Y(it.space, it.y2)));
          } else {
            font.setPointSizeF(it.fontSize);
            p.setFont(font);
            p.setPen(ToQColor(it.colour));
            const QString text = Q(it.text);
            const QFontMetricsF fm(font);
            // Left edge at the centre less half the text's width.
            const double left = X(GraphSpace::Seconds, it.centreX) - fm.horizontalAdvance(text) / 2;
            const double top = Y(GraphSpace::Seconds, it.top);
            p.drawText(QPointF(left, top + fm.ascent()), text);
          }
        },
        item);
  }
  if (hasFocus()) {
    // The keyboard cursor: the minute whose values the read-outs show.
    const double x = PixelAt(model_.PointerX);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawLine(QPointF(x, 0), QPointF(x, h));
    p.setPen(QPen(palette().highlight().color(), 2));
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
  }
}

void GraphWidget::mouseMoveEvent(QMouseEvent* event) {
  model_.GraphPointerMoved(SecondsAt(event->position().x()));
}

void GraphWidget::mousePressEvent(QMouseEvent* event) {
  menuPoint_ = event->globalPosition().toPoint();
  model_.GraphPressed(ButtonOf(event->button()), SecondsAt(event->position().x()));
}

void GraphWidget::CursorMenu() {
  menuPoint_ = mapToGlobal(QPoint(static_cast<int>(PixelAt(model_.PointerX)), height() / 2));
  model_.GraphPressed(MouseButton::Right, model_.PointerX);
}

void GraphWidget::keyPressEvent(QKeyEvent* event) {
  const int step = event->modifiers() & Qt::ShiftModifier ? kMinutesPerTwentyMinutes : 1;
  switch (event->key()) {
    case Qt::Key_Left:
      model_.MovePointerMinutes(-step);
      break;
    case Qt::Key_Right:
      model_.MovePointerMinutes(step);
      break;
    case Qt::Key_PageUp:
      model_.MovePointerMinutes(-kMinutesPerHour);
      break;
    case Qt::Key_PageDown:
      model_.MovePointerMinutes(kMinutesPerHour);
      break;
    case Qt::Key_Up:
      model_.MovePointerMinutes(-kGraphUpDownMinutes);
      break;
    case Qt::Key_Down:
      model_.MovePointerMinutes(kGraphUpDownMinutes);
      break;
    case Qt::Key_Home:
      model_.SetPointerMinute(0);
      break;
    case Qt::Key_End:
      model_.SetPointerMinute(kMinutesPerDay - 1);
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  update();
}

void GraphWidget::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse's right button is handled on press; this is the keyboard's menu key.
  if (event->reason() == QContextMenuEvent::Keyboard) CursorMenu();
}

void GraphWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  model_.GraphPointerMoved(model_.PointerX);
  update();
}

void GraphWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

SunStripWidget::SunStripWidget(PredictionWindowModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SunStripWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const double w = width(), h = height();
  for (const StripBox& b : model_.Graph().Strip()) {
    p.fillRect(Corners(b.x1 * w / kMinutesWide, (1.0 - b.y1) * h, b.x2 * w / kMinutesWide,
                       (1.0 - b.y2) * h),
               ToQColor(b.colour));
  }
}

// ---------------------------------------------------------------- window

PredictionWindow::PredictionWindow(PredictionWindowModel& model, QWidget* parent) : QMainWindow(parent), model_(model) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QString::fromUtf8(kPredictionWindowTitle));
  SetBackground(this, ToQColor(kWindowGrey));
  BuildLayout();
  SetTabOrder();
  Refresh();
}

PredictionWindow::~PredictionWindow() {
  // A window closed earlier may go after a new one has opened: only its own link is cut.
  if (model_.View() == this) model_.SetView(nullptr);
}

QLabel* PredictionWindow::AddLabel(const std::string& name, const QString& text) {
  auto* label = new QLabel(text, this);
  label->setObjectName(Q(name));
  controls_[name] = label;
  return label;
}

namespace {

// The letter of each button that Alt and the letter press (underlined in the caption; the
// caption's text stays as it is).
struct Mnemonic {
  const char* name;
  char letter;
};
constexpr Mnemonic kMnemonics[] = {
    {"cmdNow", 'n'},    {"CmdPredict", 'P'},      {"CmdNextDay", 'D'},      {"CmdPrevious", 'v'},
    {"CmdReport", 'R'}, {"CmdCancelReport", 'C'}, {"CmdPredictPrint", 'i'}, {"CmdExit", 'x'},
};

QString WithMnemonic(const std::string& name, const char* caption) {
  QString text = QString::fromUtf8(caption);
  for (const Mnemonic& m : kMnemonics) {
    if (name != m.name) continue;
    const qsizetype at = text.indexOf(QLatin1Char(m.letter));
    if (at >= 0) text.insert(at, QLatin1Char('&'));
  }
  return text;
}

}  // namespace

QPushButton* PredictionWindow::AddButton(const std::string& name, const char* caption) {
  auto* button = new QPushButton(WithMnemonic(name, caption), this);
  button->setObjectName(Q(name));
  button->setAutoDefault(false);
  button->installEventFilter(this);
  controls_[name] = button;
  return button;
}

QLineEdit* PredictionWindow::AddBox(const std::string& name, const QString& accessibleName) {
  auto* box = new QLineEdit(this);
  box->setObjectName(Q(name));
  box->setAccessibleName(accessibleName);
  box->setProperty("spokenName", accessibleName);
  box->installEventFilter(this);
  controls_[name] = box;
  return box;
}

void PredictionWindow::NameBox(QLineEdit* box) {
  // The value in the name (a screen reader cuts the box's own text by its last character);
  // not changed while the box has the focus, where every keystroke would be announced again.
  if (box->hasFocus()) return;
  const QString name = box->property("spokenName").toString() + QLatin1Char(' ') + box->text();
  if (box->accessibleName() != name.trimmed()) box->setAccessibleName(name.trimmed());
}

int PredictionWindow::DateBoxGap() const {
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  return std::max(1, static_cast<int>(std::lround(kDateBoxGapTwips * dpi / kTwipsPerInch)));
}

void PredictionWindow::BuildLayout() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* outer = new QVBoxLayout(central);
  // Built top to bottom: a screen reader reads the window's children in the order they are made.
  BuildDateRow(*outer);
  BuildGraphAndStrip(*outer);
  BuildReadOuts(*outer);
  BuildLimits(*outer);
  BuildButtonsAndGrid(*outer);
  outer->addWidget(AddLabel("Label3", QString::fromUtf8(kLabel3)));
  outer->addWidget(cursorNotice_);
  BuildMenus();
  ArrangeBoxes();
}

void PredictionWindow::BuildDateRow(QVBoxLayout& outer) {
  // The date label, the boxes under their order label, and the four day buttons.
  auto* dateRow = new QHBoxLayout;
  dateRow->setSpacing(DateBoxGap());
  QLabel* lblDate = AddLabel("LBLDate", QString::fromUtf8(kLBLDate));
  dateRow->addWidget(lblDate, 0, Qt::AlignBottom);
  auto* boxColumn = new QVBoxLayout;
  boxColumn->setSpacing(0);
  boxColumn->addWidget(AddLabel("LBLDateFormat", Q(model_.DateFormatCaption)));
  dateBoxRow_ = new QHBoxLayout;
  dateBoxRow_->setSpacing(DateBoxGap());
  AddDateBoxes();
  boxColumn->addLayout(dateBoxRow_);
  dateRow->addLayout(boxColumn);
  dateRow->addSpacing(12);
  AddDayButtons(*dateRow);
  dateRow->addStretch(1);
  outer.addLayout(dateRow);
}

void PredictionWindow::AddDateBoxes() {
  // Placed in their row, in the date order, by ArrangeBoxes.
  const QFontMetrics fm(font());
  for (auto [name, caption, chars] :
       {std::tuple{"txtYear", "GMT Date: Year", 6}, std::tuple{"txtMonth", "GMT Date: Month", 4},
        std::tuple{"txtDay", "GMT Date: Day", 4}}) {
    QLineEdit* box = AddBox(name, QString::fromUtf8(caption));
    box->setMaximumWidth(fm.horizontalAdvance(QString(chars, QLatin1Char('0'))) + 16);
    box->setAccessibleDescription(QStringLiteral("Day to predict, GMT"));
    connect(box, &QLineEdit::textEdited, this, [this, n = std::string(name)](const QString& t) {
      std::string& target = n == "txtYear" ? model_.YearText
                            : n == "txtMonth" ? model_.MonthText
                                              : model_.DayText;
      target = t.toStdString();
    });
    // Enter in a date box predicts that day.
    connect(box, &QLineEdit::returnPressed, this, [this] { model_.PredictEvents(); });
  }
}

void PredictionWindow::AddDayButtons(QHBoxLayout& dateRow) {
  for (auto [name, caption] : {std::pair{"cmdNow", kCmdNow}, std::pair{"CmdPredict", kCmdPredict},
                               std::pair{"CmdNextDay", kCmdNextDay},
                               std::pair{"CmdPrevious", kCmdPrevious}}) {
    dateRow.addWidget(AddButton(name, caption), 0, Qt::AlignBottom);
  }
  connect(Button("cmdNow"), &QPushButton::clicked, this, [this] { model_.ShowToday(); });
  connect(Button("CmdPredict"), &QPushButton::clicked, this, [this] { model_.PredictEvents(); });
  connect(Button("CmdNextDay"), &QPushButton::clicked, this, [this] { model_.NextDay(); });
  connect(Button("CmdPrevious"), &QPushButton::clicked, this,
          [this] { model_.PreviousDay(); });
}

void PredictionWindow::BuildGraphAndStrip(QVBoxLayout& outer) {
  // The legend column and the graph, then the Sun strip under the graph.
  auto* graphGrid = new QGridLayout;
  graphGrid->setHorizontalSpacing(4);
  graphGrid->setVerticalSpacing(2);
  graphGrid->addLayout(BuildLegend(), 0, 0);
  graphGrid->addWidget(AddGraph(), 0, 1);

  QLabel* sunLabel = AddLabel("LabelSun", QString::fromUtf8(kSunStripLabel));
  sunLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  graphGrid->addWidget(sunLabel, 1, 0);
  strip_ = new SunStripWidget(model_, this);
  strip_->setObjectName(QStringLiteral("PicSunAlt"));
  strip_->setAccessibleName(QString::fromUtf8(kSunStripLabel));
  controls_["PicSunAlt"] = strip_;
  graphGrid->addWidget(strip_, 1, 1);
  graphGrid->setColumnStretch(1, 1);
  outer.addLayout(graphGrid, 1);
}

QLayout* PredictionWindow::BuildLegend() {
  auto* legend = new QVBoxLayout;
  legend->setSpacing(0);
  legend->setContentsMargins(0, 0, 0, 0);
  const QFontMetrics fm(font());
  // Rows of the seconds space: GMT band 1.5, six mode rows of 1, a gap of 0.5, local band 1.5.
  QLabel* gmt = AddLabel("Label7", QString::fromUtf8(kLabel7));
  gmt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  gmt->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  legend->addWidget(gmt, 15);
  for (int i = 0; i < kFlagModes; ++i) {
    QLabel* l = AddLabel("LBLMode" + std::to_string(i), QString());
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    l->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("Non-Io-A  ")));
    l->setContentsMargins(4, 0, 4, 0);
    QSizePolicy keep = l->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    l->setSizePolicy(keep);
    SetBackground(l, ToQColor(kLegendColours[static_cast<size_t>(i)]));
    legend->addWidget(l, 10);
  }
  legend->addStretch(5);
  QLabel* local = AddLabel("Label2", QString::fromUtf8(kLabel2));
  local->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  local->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  legend->addWidget(local, 15);
  return legend;
}

QWidget* PredictionWindow::AddGraph() {
  graph_ = new GraphWidget(model_, this);
  graph_->installEventFilter(this);
  // The cursor's values for a screen reader, each move shown anew as a notification (a
  // screen reader does not read a name change of the graph here).
  InstallNotificationRole();
  cursorNotice_ = new QLabel(this);
  cursorNotice_->setObjectName(QStringLiteral("cursorNotice"));
  cursorNotice_->setProperty(kNotificationProperty, true);
  cursorNotice_->setVisible(false);
  graph_->setObjectName(QStringLiteral("Picture1"));
  graph_->setAccessibleName(QStringLiteral("Prediction graph, 24 hours GMT"));
  graph_->setAccessibleDescription(
      QStringLiteral("Left and right arrows move one minute, up and down arrows ten minutes, "
                     "Page Up and Page Down one hour, End to 23:59; the context menu key shows "
                     "the views for that time."));
  controls_["Picture1"] = graph_;
  // "Please wait", over the middle of the graph while it is drawn.
  wait_ = new QLabel(QString::fromUtf8(kWaitText), graph_);
  wait_->setObjectName(QStringLiteral("LBLWait"));
  SetBackground(wait_, Qt::white);
  wait_->setMargin(6);
  wait_->hide();
  controls_["LBLWait"] = wait_;
  return graph_;
}

void PredictionWindow::BuildReadOuts(QVBoxLayout& outer) {
  // The values at the pointer or the cursor, under the graph and clear of the legend.
  const QFontMetrics fm(font());
  auto* readOuts = new QHBoxLayout;
  readOuts->addSpacing(fm.horizontalAdvance(QStringLiteral("Non-Io-A  ")) + 12);
  for (const char* name : {"LBLTime", "LBLJupHA", "LBLJupAlt", "LBLSunAlt"}) {
    QLabel* l = AddLabel(name, QString());
    l->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("Jup Alt -00 deg.  ")));
    readOuts->addWidget(l);
  }
  readOuts->addStretch(1);
  outer.addLayout(readOuts);
}

void PredictionWindow::BuildLimits(QVBoxLayout& outer) {
  // The Sun's highest and Jupiter's lowest elevation, each a label, a box and its unit.
  const QFontMetrics fm(font());
  auto* limits = new QGridLayout;
  limits->setHorizontalSpacing(6);
  const struct {
    const char* label;
    const char* labelText;
    const char* box;
    const char* unit;
  } rows[] = {{"Label6", kLabel6, "txtSunAltMax", "Label8"},
              {"Label9", kLabel9, "txtJupAltMin", "Label10"}};
  int r = 0;
  for (const auto& row : rows) {
    QLabel* l = AddLabel(row.label, QString::fromUtf8(row.labelText));
    QLineEdit* box = AddBox(row.box, QString::fromUtf8(row.labelText));
    box->setMaximumWidth(fm.horizontalAdvance(QStringLiteral("-00.00")) + 16);
    // No buddy: a screen reader would take the label's text as the box's name, without the
    // value the name carries.
    QLabel* unit = AddLabel(row.unit, QString::fromUtf8(kDegLabel));
    limits->addWidget(l, r, 0, Qt::AlignRight);
    limits->addWidget(box, r, 1);
    limits->addWidget(unit, r, 2);
    connect(box, &QLineEdit::textEdited, this, [this, n = std::string(row.box)](const QString& t) {
      (n == "txtSunAltMax" ? model_.SunMaximumText() : model_.JupiterMinimumText()) = t.toStdString();
    });
    connect(box, &QLineEdit::returnPressed, this, [this] { model_.PredictEvents(); });
    ++r;
  }
  limits->setColumnStretch(3, 1);
  outer.addLayout(limits);
}

void PredictionWindow::BuildButtonsAndGrid(QVBoxLayout& outer) {
  // The grid with its column of buttons to the left.
  auto* gridRow = new QHBoxLayout;
  gridRow->addLayout(BuildReportButtons());
  gridRow->addWidget(AddEventGrid(), 1);
  outer.addLayout(gridRow);
}

QLayout* PredictionWindow::BuildReportButtons() {
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(AddButton("CmdReport", kCmdReport));
  QPushButton* cancel = AddButton("CmdCancelReport", kCmdCancelReport);
  cancel->setToolTip(QString::fromUtf8(kCmdCancelReportTip));
  cancel->setAccessibleDescription(QString::fromUtf8(kCmdCancelReportTip));
  // Shown only while a report runs; the buttons under it stay where they are.
  QSizePolicy keep = cancel->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  cancel->setSizePolicy(keep);
  buttons->addWidget(cancel);
  buttons->addWidget(AddButton("CmdPredictPrint", kCmdPredictPrint));
  buttons->addWidget(AddButton("CmdExit", kCmdExit));
  buttons->addStretch(1);
  connect(Button("CmdReport"), &QPushButton::clicked, this, [this] {
    model_.StartReport();
    // The report's outcome is said, and the keyboard is back where the user left it.
    if (onReportDone_) onReportDone_();
    if (Button("CmdReport")->isEnabled()) Button("CmdReport")->setFocus(Qt::OtherFocusReason);
  });
  connect(cancel, &QPushButton::clicked, this, [this] { model_.CancelReport(); });
  connect(Button("CmdPredictPrint"), &QPushButton::clicked, this,
          [this] { model_.PrintPrediction(); });
  connect(Button("CmdExit"), &QPushButton::clicked, this, [this] { model_.Exit(); });
  return buttons;
}

QWidget* PredictionWindow::AddEventGrid() {
  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("Grid1"));
  grid_->setAccessibleName(QStringLiteral("Predicted events, GMT"));
  grid_->setAccessibleDescription(
      QStringLiteral("One row per mode: up to three begin and end times, or NONE."));
  grid_->setTabKeyNavigation(false);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->horizontalHeader()->setSectionsClickable(false);
  grid_->verticalHeader()->setSectionsClickable(false);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->setColumnCount(EventTable::kColumns - 1);
  grid_->setMinimumHeight(150);
  controls_["Grid1"] = grid_;
  // Presses on the cells and headers go to the model (GridPress).
  grid_->viewport()->installEventFilter(this);
  grid_->horizontalHeader()->viewport()->installEventFilter(this);
  grid_->verticalHeader()->viewport()->installEventFilter(this);
  grid_->installEventFilter(this);
  connect(grid_, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int previousRow, int) {
            CurrentCellChanged(row, col, previousRow);
          });
  return grid_;
}

void PredictionWindow::CurrentCellChanged(int row, int col, int previousRow) {
  // Named before the screen reader asks (it is told of the new cell after this).
  const int before = rowRead_;
  if (row >= 0 && col >= 0 && row != previousRow) {
    rowRead_ = row;
    rowReadColumn_ = col;
  } else {
    rowRead_ = -1;
  }
  for (int r : {before, rowRead_, row}) {
    if (r < 0 || r >= grid_->rowCount()) continue;
    for (int c = 0; c < grid_->columnCount(); ++c) NameCell(r, c);
  }
  if (!refreshing_ && row >= 0 && col >= 0) model_.GridCellChanged(row + 1, col + 1);
}

void PredictionWindow::BuildMenus() {
  // The pop-up menus of the graph and of the grid.
  otherScreensMenu_ = new QMenu(QString::fromUtf8(kMnuOtherScreens), this);
  otherScreensMenu_->setObjectName(QStringLiteral("mnuOtherScreens"));
  QAction* show = otherScreensMenu_->addAction(QString::fromUtf8(kMnuShowForThisTime));
  show->setObjectName(QStringLiteral("mnuShowForThisTime"));
  connect(show, &QAction::triggered, this, [this] { model_.ShowForThisTime(); });
  gridActionsMenu_ = new QMenu(QString::fromUtf8(kMnuGridActions), this);
  gridActionsMenu_->setObjectName(QStringLiteral("mnuGridActions"));
  QAction* add = gridActionsMenu_->addAction(QString::fromUtf8(kMnuAddToPlanner));
  add->setObjectName(QStringLiteral("mnuAddToPlanner"));
  connect(add, &QAction::triggered, this, [this] { model_.AddToPlanner(); });
}

void PredictionWindow::ArrangeBoxes() {
  if (arranged_ && shownOrder_ == model_.DateBoxOrder) return;
  for (DateBoxKind k : {DateBoxKind::Year, DateBoxKind::Month, DateBoxKind::Day}) {
    dateBoxRow_->removeWidget(Box(BoxName(k)));
  }
  for (DateBoxKind k : model_.DateBoxOrder) {
    QLineEdit* box = Box(BoxName(k));
    dateBoxRow_->addWidget(box);
    // A screen reader's reading order is the order of the window's children: the boxes
    // stand between the date labels and "now", in the order shown.
    box->stackUnder(Button("cmdNow"));
  }
  shownOrder_ = model_.DateBoxOrder;
  arranged_ = true;
  SetTabOrder();
}

void PredictionWindow::SetTabOrder() {
  std::vector<QWidget*> order;
  for (DateBoxKind k : model_.DateBoxOrder) order.push_back(Box(BoxName(k)));
  for (const char* name : {"cmdNow", "CmdPredict", "CmdNextDay", "CmdPrevious", "Picture1",
                           "txtSunAltMax", "txtJupAltMin", "CmdReport", "CmdCancelReport",
                           "CmdPredictPrint", "CmdExit", "Grid1"}) {
    order.push_back(Control(name));
  }
  for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

QWidget* PredictionWindow::Control(const std::string& name) const {
  const auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}
QLineEdit* PredictionWindow::Box(const std::string& name) const {
  return qobject_cast<QLineEdit*>(Control(name));
}
QPushButton* PredictionWindow::Button(const std::string& name) const {
  return qobject_cast<QPushButton*>(Control(name));
}
QLabel* PredictionWindow::Label(const std::string& name) const {
  return qobject_cast<QLabel*>(Control(name));
}

void PredictionWindow::RefreshGrid() {
  const EventTable& t = model_.EventGrid();
  const int rows = std::max(0, t.Rows() - 1);
  if (grid_->rowCount() != rows) grid_->setRowCount(rows);
  QStringList titles;
  for (int c = 1; c < EventTable::kColumns; ++c) titles << Q(t.Cell(0, c));
  for (int c = 0; c < titles.size(); ++c) {
    QTableWidgetItem* h = grid_->horizontalHeaderItem(c);
    if (!h) {
      h = new QTableWidgetItem(titles[c]);
      grid_->setHorizontalHeaderItem(c, h);
    } else if (h->text() != titles[c]) {
      h->setText(titles[c]);
    }
    // Heard without the title's blanks, and each title once: "Event 1 begins".
    h->setData(Qt::AccessibleTextRole, Q(GridColumnAccessibleName(c + 1)));
  }
  for (int r = 1; r <= rows; ++r) {
    const QString name = Q(t.Cell(r, 0));
    QTableWidgetItem* v = grid_->verticalHeaderItem(r - 1);
    if (!v) {
      grid_->setVerticalHeaderItem(r - 1, new QTableWidgetItem(name));
    } else if (v->text() != name) {
      v->setText(name);
    }
    for (int c = 1; c < EventTable::kColumns; ++c) {
      const QString text = Q(t.Cell(r, c));
      QTableWidgetItem* item = grid_->item(r - 1, c - 1);
      if (!item) {
        item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid_->setItem(r - 1, c - 1, item);
      } else if (item->text() != text) {
        item->setText(text);
      }
      NameCell(r - 1, c - 1);
    }
  }
  // The model's current cell, when it is a cell of the table's body. The table has a current
  // cell only while it has the focus: a screen reader takes the current cell as focused.
  if (grid_->hasFocus() && model_.GridRow >= 1 && model_.GridRow <= rows && model_.GridCol >= 1) {
    const int row = model_.GridRow - 1, col = model_.GridCol - 1;
    if (grid_->currentRow() != row || grid_->currentColumn() != col) grid_->setCurrentCell(row, col);
  }
}

QString PredictionWindow::SpokenCell(int row, int column) const {
  const EventTable& t = model_.EventGrid();
  if (row == rowRead_) {
    if (column == rowReadColumn_) return Q(GridRowAccessibleName(t, row + 1));
    // A blank: an empty name would be replaced by the cell's time.
    return QStringLiteral(" ");
  }
  // A listener moving along a row hears the cell's mode, which event and whether it begins or
  // ends (the row headers are not read with the cell), and an empty cell is not silent.
  return Q(GridCellAccessibleName(t, row + 1, column + 1));
}

void PredictionWindow::NameCell(int row, int column) {
  QTableWidgetItem* item = grid_->item(row, column);
  if (item == nullptr) return;
  const QString spoken = SpokenCell(row, column);
  if (item->data(Qt::AccessibleTextRole).toString() != spoken)
    item->setData(Qt::AccessibleTextRole, spoken);
}

void PredictionWindow::Refresh() {
  refreshing_ = true;
  ArrangeBoxes();
  const auto setText = [](QLineEdit* box, const std::string& text) {
    const QString q = Q(text);
    if (box->text() != q) box->setText(q);
  };
  setText(Box("txtYear"), model_.YearText);
  const auto nameBoxes = [this] {
    for (const char* n : {"txtYear", "txtMonth", "txtDay", "txtJupAltMin", "txtSunAltMax"})
      NameBox(Box(n));
  };
  setText(Box("txtMonth"), model_.MonthText);
  setText(Box("txtDay"), model_.DayText);
  setText(Box("txtJupAltMin"), model_.JupiterMinimumText());
  setText(Box("txtSunAltMax"), model_.SunMaximumText());
  nameBoxes();
  Label("LBLDateFormat")->setText(Q(model_.DateFormatCaption));
  const PredictionGraph& g = model_.Graph();
  for (int i = 0; i < kFlagModes; ++i) {
    QLabel* l = Label("LBLMode" + std::to_string(i));
    l->setText(Q(g.LegendCaption[static_cast<size_t>(i)]));
    SetBackground(l, ToQColor(g.LegendColour[static_cast<size_t>(i)]));
    l->setVisible(model_.ModeLabelVisible[static_cast<size_t>(i)]);
  }
  for (auto [name, text] : {std::pair{"LBLTime", &model_.TimeAxisCaption},
                            std::pair{"LBLJupHA", &model_.JupiterHourAngleCaption},
                            std::pair{"LBLJupAlt", &model_.JupiterElevationCaption},
                            std::pair{"LBLSunAlt", &model_.SunElevationCaption}}) {
    Label(name)->setText(Q(*text));
  }
  // The cursor's values as the graph's name: a screen reader reads a name change of the
  // focused object (a description change reaches it without its text).
  const QString graphName = Q(GraphAccessibleName(model_.Day().Minutes(), model_.PointerX));
  if (graph_->accessibleName() != graphName) graph_->setAccessibleName(graphName);
  Button("CmdCancelReport")->setVisible(model_.CancelReportVisible);
  // While a report runs only its cancel button acts.
  const bool idle = !model_.ReportRunning();
  for (const char* name : {"txtYear", "txtMonth", "txtDay", "cmdNow", "CmdPredict", "CmdNextDay",
                           "CmdPrevious", "txtSunAltMax", "txtJupAltMin", "CmdReport",
                           "CmdPredictPrint", "CmdExit"}) {
    Control(name)->setEnabled(idle);
  }
  const QString title = Q(model_.WindowCaption);
  if (windowTitle() != title) setWindowTitle(title);
  RefreshGrid();
  refreshing_ = false;
}

void PredictionWindow::GraphChanged() {
  wait_->setVisible(model_.Graph().WaitVisible);
  if (wait_->isVisible()) {
    wait_->adjustSize();
    wait_->move((graph_->width() - wait_->width()) / 2, (graph_->height() - wait_->height()) / 2);
    wait_->raise();
  }
  graph_->update();
  strip_->update();
}

bool PredictionWindow::ReportFrameDue() {
  constexpr qint64 kFrameMs = 1000 / kReportFramesPerSecond;
  if (reportFrame_.isValid() && reportFrame_.elapsed() < kFrameMs) return false;
  reportFrame_.start();
  return true;
}

void PredictionWindow::FocusPredictButton() { Button("CmdPredict")->setFocus(Qt::OtherFocusReason); }

void PredictionWindow::HideWindow() { hide(); }

void PredictionWindow::PopupOtherScreensMenu() { otherScreensMenu_->popup(graph_->MenuPoint()); }

void PredictionWindow::PopupGridActionsMenu() {
  QPoint at = QCursor::pos();
  const int row = model_.GridRow - 1, col = model_.GridCol - 1;
  if (QTableWidgetItem* item = grid_->item(row, col)) {
    const QRect cell = grid_->visualItemRect(item);
    if (!grid_->viewport()->rect().contains(grid_->viewport()->mapFromGlobal(at))) {
      at = grid_->viewport()->mapToGlobal(cell.center());
    }
  }
  gridActionsMenu_->popup(at);
}

void PredictionWindow::ShowReportOptions(ReportOptionsModel& dialog) {
  ReportOptionsDialog window(dialog, this);
  window.exec();
}

void PredictionWindow::FocusEvents() {
  activateWindow();
  raise();
  // A screen reader reads the window by its title as it comes to the front, then what the
  // console says about it (shown once the windows have settled), then the control with the
  // focus: the focus waits on the window itself for that time, so the grid's reading (table,
  // first row) comes after the reply instead of before it.
  setFocus(Qt::OtherFocusReason);
  QTimer::singleShot(kGridFocusDelayMs, grid_, [this] {
    QWidget* focus = focusWidget();
    if (isVisible() && (focus == nullptr || focus == this)) grid_->setFocus(Qt::OtherFocusReason);
  });
}

bool PredictionWindow::GridPress(QObject* watched, QMouseEvent* event) {
  const MouseButton button = ButtonOf(event->button());
  const QPoint pos = event->position().toPoint();
  if (watched == grid_->viewport()) {
    const QModelIndex index = grid_->indexAt(pos);
    if (!index.isValid()) return false;
    // The press selects the cell first, then the model sees it.
    grid_->setFocus(Qt::MouseFocusReason);
    grid_->setCurrentCell(index.row(), index.column());
    model_.GridPressed(button, index.row() + 1, index.column() + 1);
    return true;
  }
  if (watched == grid_->horizontalHeader()->viewport()) {
    const int col = grid_->horizontalHeader()->logicalIndexAt(pos);
    if (col >= 0) model_.GridPressed(button, 0, col + 1);
    return true;
  }
  if (watched == grid_->verticalHeader()->viewport()) {
    const int row = grid_->verticalHeader()->logicalIndexAt(pos);
    if (row >= 0) model_.GridPressed(button, row + 1, 0);
    return true;
  }
  return false;
}

bool PredictionWindow::eventFilter(QObject* watched, QEvent* event) {
  if (auto* box = qobject_cast<QLineEdit*>(watched)) {
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason) {
      // Tab selects a box's whole text, which a screen reader reads as a selection, cut by
      // its last character: the caret goes to the end instead.
      QTimer::singleShot(0, box, [box] { box->end(false); });
    } else if (event->type() == QEvent::FocusOut) {
      NameBox(box);
    }
    return QMainWindow::eventFilter(watched, event);
  }
  if (event->type() == QEvent::KeyPress && typeToConsole_ &&
      (watched == grid_ || watched == graph_ || qobject_cast<QPushButton*>(watched) != nullptr)) {
    // A letter typed on the grid, the graph or a button is a command for the console: it goes
    // to the console's command box with the focus (the date and limit boxes keep theirs).
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsCommandKey(*key)) {
      typeToConsole_(*key);
      return true;
    }
  }
  if (watched == graph_ && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_PageUp: case Qt::Key_PageDown:
      case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_End:
        // After the graph has moved its cursor.
        QTimer::singleShot(0, cursorNotice_, [this] {
          cursorNotice_->hide();
          const QString values = Q(GraphCursorText(model_.Day().Minutes(), model_.PointerX));
          cursorNotice_->setText(values);
          cursorNotice_->setAccessibleName(values);
          cursorNotice_->show();
        });
        break;
      default:
        break;
    }
  }
  if (event->type() == QEvent::MouseButtonPress) {
    if (GridPress(watched, static_cast<QMouseEvent*>(event))) return true;
  } else if (watched == grid_ && event->type() == QEvent::FocusIn) {
    const int row = std::clamp(model_.GridRow, 1, std::max(1, grid_->rowCount())) - 1;
    const int col = std::clamp(model_.GridCol, 1, EventTable::kColumns - 1) - 1;
    if (grid_->rowCount() > 0) {
      refreshing_ = true;
      grid_->setCurrentCell(row, col);
      refreshing_ = false;
      // Once the table has the focus, its current cell is made current again: a screen reader
      // is told of the cell (it reads the first mode's row) and not only of the table, so the
      // first Down does not seem to skip that row.
      QTimer::singleShot(0, grid_, [this, row, col] {
        if (!grid_->hasFocus()) return;
        refreshing_ = true;
        grid_->setCurrentIndex(QModelIndex());
        grid_->setCurrentCell(row, col);
        refreshing_ = false;
      });
    }
  } else if (watched == grid_ && event->type() == QEvent::FocusOut) {
    refreshing_ = true;
    grid_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    refreshing_ = false;
  } else if (event->type() == QEvent::ContextMenu && watched == grid_) {
    auto* menu = static_cast<QContextMenuEvent*>(event);
    if (menu->reason() == QContextMenuEvent::Keyboard) {
      // The keyboard's menu key on the current cell acts as a right-button press there.
      model_.GridPressed(MouseButton::Right, model_.GridRow, model_.GridCol);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void PredictionWindow::keyPressEvent(QKeyEvent* event) {
  // Only keys received by the window itself, not those of its controls.
  QWidget* focus = focusWidget();
  if (focus == nullptr || focus == this) {
    // The window holds the focus for a moment after it opened: a letter typed then is a
    // command for the console, as on the grid.
    if (typeToConsole_ && IsCommandKey(*event)) {
      typeToConsole_(*event);
      event->accept();
      return;
    }
    model_.KeyReachedWindow();
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void PredictionWindow::closeEvent(QCloseEvent* event) {
  // The owner hides and unloads the window (after a running report has ended).
  event->ignore();
  model_.CloseBoxPressed();
}

}  // namespace velmora
