// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QFrame>
#include <algorithm>
#include <cmath>
#include <functional>

#include "console/accessible_text.h"
#include "ephemeris/units.h"

namespace velmora {
namespace {

// Builds a Qt main window over a model, copies the model's captions into labels and boxes, and
// sends key, timer and window events back to it. The constructor creates the controls, installs
// the event filters, registers the window as the model's view and only then fills in the text.
// After that, the model calls the view methods to refresh text, timer, focus or other windows.
// Spoken text takes its own path: it gathers in pendingReply_, waits on replyTimer_ until the
// model has finished answering and the windows are quiet, and then appears in one of a ring of
// notification labels.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Label texts as shown: the site label's CR LF is a line break.
QString Shown(const std::string& s) {
  QString t = Q(s);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

constexpr const char* kCommandName = "Command";
// How often a reply that is still being answered is looked at again.
constexpr int kReplyPollMs = 20;
// How long the program's windows must have stayed as they are before a reply is shown (the
// screen reader has read the window that opened, or came to the front, by then).
constexpr int kWindowSettleMs = 700;

// Watches every event of the program: a window shown or activated restarts `changed`; Tab and
// Shift+Tab call `tabbed` before the focus moves.
class AppWatch : public QObject {
 public:
  AppWatch(QObject* parent, QElapsedTimer& changed, std::function<void()> tabbed)
      : QObject(parent), changed_(changed), tabbed_(std::move(tabbed)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::WindowActivate:
        // Only top-level widgets count. Child widgets get Show events too, and a reply notice
        // being shown would otherwise restart the settling time for the next reply.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
          changed_.start();
        }
        break;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt passes a key press to the native window object before the widget, and a filter on the
        // application sees both deliveries. The widget test ignores the first of them.
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && watched->isWidgetType()) tabbed_();
        break;
      }
      default:
        break;
    }
    // Never consumes the event, so Tab still moves the focus after the callback has run.
    return false;
  }

 private:
  QElapsedTimer& changed_;
  std::function<void()> tabbed_;
};
constexpr const char* kCommandHelp =
    "Type a command and press Enter. F1 reads the help, Escape stops the speech, "
    "the backquote key spells the line.";

// The names returned here are used as keys into boxes_, so they must match the names in
// DateBoxes(). A mismatch would make boxes_[...] insert a null pointer.
const char* DateBoxName(DateBox b) {
  switch (b) {
    case DateBox::Year:
      return "txtY";
    case DateBox::Month:
      return "txtM";
    case DateBox::Day:
      return "txtD";
  }
  // Reached only for a value outside the three enumerators.
  return "txtY";
}

}  // namespace

JupiterPicture::JupiterPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PicJupIcon"));
  setAccessibleName(QStringLiteral("Possible activity"));
  setAccessibleDescription(QStringLiteral("Shown while an emission mode is active"));
  setToolTip(QStringLiteral("Possible activity"));
  setFixedSize(sizeHint());
}

// Everything is placed as a fraction of `disc`. At the fixed size of 56 by 52 the disc starts at
// (3, 5) and is 50 wide and 42 high, so the band at 0.16 begins at y = 5 + 0.16 * 42 = 11.72.
void JupiterPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The planet is slightly flattened at the poles.
  const QRectF disc(3, 5, width() - 6, height() - 10);
  QPainterPath planet;
  planet.addEllipse(disc);
  // The light centre is moved up and left by a fifth of the disc, here from (28, 26) to (18,
  // 17.6), which makes the planet look lit from that side.
  QRadialGradient shade(disc.center() - QPointF(disc.width() * 0.2, disc.height() * 0.2),
                        disc.width() * 0.75);
  shade.setColorAt(0.0, QColor(250, 236, 206));
  shade.setColorAt(1.0, QColor(196, 160, 112));
  p.fillPath(planet, shade);
  p.save();
  // The bands are plain rectangles as wide as the disc; the clip gives them their round ends.
  p.setClipPath(planet);
  // Belts and zones, north to south.
  struct Band {
    double top, height;
    QColor colour;
  };
  const Band bands[] = {
      {0.16, 0.08, QColor(170, 120, 80)},  {0.30, 0.10, QColor(150, 95, 60)},
      {0.55, 0.12, QColor(160, 105, 65)},  {0.74, 0.07, QColor(175, 130, 90)},
  };
  for (const Band& b : bands) {
    p.fillRect(QRectF(disc.left(), disc.top() + b.top * disc.height(), disc.width(),
                      b.height * disc.height()),
               b.colour);
  }
  // The Great Red Spot in the southern belt.
  p.setBrush(QColor(190, 70, 50));
  p.setPen(Qt::NoPen);
  // The spot covers 0.56 to 0.66 of the height, inside the third band, which covers 0.55 to 0.67.
  p.drawEllipse(QRectF(disc.left() + 0.58 * disc.width(), disc.top() + 0.56 * disc.height(),
                       0.2 * disc.width(), 0.1 * disc.height()));
  // Drops the clip before the outline is drawn; with it, the outer half of the line would be cut
  // off.
  p.restore();
  p.setPen(QPen(QColor(120, 90, 60), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(disc);
}

// The model is held by reference and must outlive the window. The order of the steps matters:
// labels and boxes must exist before the filters are installed and before Refresh looks them up by
// name, and Refresh must set the headings before AlignDateColumn measures them.
ConsoleWindow::ConsoleWindow(ConsoleModel& model, QWidget* parent) : QMainWindow(parent), model_(model) {
  setObjectName(QStringLiteral("Form1"));
  timer_.setObjectName(QStringLiteral("Timer1"));
  connect(&timer_, &QTimer::timeout, this, [this] { model_.Tick(); });

  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* outer = new QVBoxLayout(central);
  // Built top to bottom: a screen reader reads the window's children in the order they are made.
  BuildCommandRow(*outer);
  BuildClockRow(*outer);
  BuildSunAndJupiterGroups(*outer);
  DescribeInfoLabels();
  AddReplyNotices(*outer);
  AddVoiceStatus(*outer);
  AddQuitShortcut();
  WatchKeys();

  // Needed although ArrangeBoxes has already called it: at that time the sidereal time, site,
  // activity, Sun and Jupiter labels did not exist, so their links were skipped.
  SetTabOrder();
  model_.SetView(this);
  Refresh();
  AlignDateColumn();
  resize(sizeHint().expandedTo(QSize(640, 380)));
}

// Detaches the view so that the model does not keep a pointer to a destroyed window.
ConsoleWindow::~ConsoleWindow() { model_.SetView(nullptr); }

void ConsoleWindow::BuildCommandRow(QVBoxLayout& outer) {
  auto* commandRow = new QHBoxLayout;
  auto* commandLabel = new QLabel(QStringLiteral("&Command:"), this);
  commandBox_ = new QLineEdit(this);
  commandBox_->setObjectName(QStringLiteral("txtIn"));
  commandBox_->setAccessibleName(QString::fromUtf8(kCommandName));
  commandBox_->setAccessibleDescription(QString::fromUtf8(kCommandHelp));
  commandBox_->setToolTip(QString::fromUtf8(kCommandHelp));
  commandBox_->setMaxLength(32767);
  commandLabel->setBuddy(commandBox_);
  commandRow->addWidget(commandLabel);
  commandRow->addWidget(commandBox_, 1);
  outer.addLayout(commandRow);
}

// Only creates the boxes and files them in boxes_ by name; the callers put them into the grid.
// Creation order is the order in which a screen reader meets them, so the date boxes come before
// the time boxes.
void ConsoleWindow::AddClockBoxes() {
  for (const auto* list : {&DateBoxes(), &TimeBoxes()}) {
    for (const BoxInfo& b : *list) {
      // A framed label: it looks like a box, and a screen reader reads its name and value
      // once on Tab instead of the selection chatter of a read-only text box.
      auto* box = new QLabel(this);
      box->setObjectName(QString::fromUtf8(b.name));
      box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      box->setAutoFillBackground(true);
      box->setBackgroundRole(QPalette::Base);
      box->setFocusPolicy(Qt::TabFocus);
      box->setToolTip(QString::fromUtf8(b.toolTip));
      box->setAccessibleName(QString::fromUtf8(b.toolTip));
      box->setAccessibleDescription(QString::fromUtf8(b.toolTip));
      box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
      box->setAlignment(Qt::AlignCenter);
      boxes_[b.name] = box;
    }
  }
}

// The grid has headings in column 0 and boxes in columns 1 to 3. Row 0 holds the date format, row
// 1 the date, row 2 the time field names and row 3 the time. The labels are created before the
// boxes and only then placed, because creation order and grid position serve different purposes.
void ConsoleWindow::BuildClockRow(QVBoxLayout& outer) {
  // The date and time boxes under their headings; the date boxes' row follows the date order.
  auto* clockRow = new QHBoxLayout;
  auto* clockGrid = new QGridLayout;
  dateGrid_ = clockGrid;
  clockGrid->setHorizontalSpacing(DateBoxGap());
  QLabel* dateHeading = AddLabel("LBLDate", nullptr, false);
  QLabel* dateFormat = AddLabel("LBLDateFormat", nullptr, false);
  QLabel* timeHeading = AddLabel("Label5", nullptr, false);
  QLabel* timeFields = AddLabel("Label6", nullptr, false);
  AddClockBoxes();
  clockGrid->addWidget(dateFormat, 0, 1, 1, 3);
  clockGrid->addWidget(dateHeading, 1, 0);
  clockGrid->addWidget(timeFields, 2, 1, 1, 3);
  clockGrid->addWidget(timeHeading, 3, 0);
  for (int i = 0; i < 3; ++i) {
    clockGrid->addWidget(boxes_[TimeBoxes()[static_cast<size_t>(i)].name], 3, i + 1);
  }
  // Puts the date boxes into row 1; it needs dateGrid_ and the boxes to be set up already.
  ArrangeBoxes();
  clockRow->addLayout(clockGrid);
  clockRow->addSpacing(16);
  clockRow->addLayout(BuildInfoColumn(), 1);
  outer.addLayout(clockRow);
}

QLayout* ConsoleWindow::BuildInfoColumn() {
  // Sidereal time, site, and the activity with its picture.
  auto* infoColumn = new QVBoxLayout;
  infoColumn->addWidget(AddLabel("LBLLMST", nullptr, false));
  infoColumn->addWidget(AddLabel("LBLOB", nullptr, false));
  auto* activityRow = new QHBoxLayout;
  activityRow->addWidget(AddLabel("LBLQ", nullptr, false), 1);
  picture_ = new JupiterPicture(this);
  picture_->setVisible(false);
  activityRow->addWidget(picture_);
  infoColumn->addLayout(activityRow);
  return infoColumn;
}

// The first entry of each list is its heading: it is bold and takes no focus. The entries after it
// are quantities that Tab can reach. Refresh and SetTabOrder rely on the same convention.
void ConsoleWindow::BuildSunAndJupiterGroups(QVBoxLayout& outer) {
  // Two columns, each a bold heading over its quantities.
  auto* groups = new QHBoxLayout;
  for (const auto* list : {&SunLabels(), &JupiterLabels()}) {
    auto* column = new QVBoxLayout;
    bool heading = true;
    for (const LabelInfo& l : *list) {
      QLabel* label = AddLabel(l.name, l.toolTip, !heading);
      if (heading) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setFocusPolicy(Qt::NoFocus);
      }
      column->addWidget(label);
      heading = false;
    }
    column->addStretch(1);
    groups->addLayout(column, 1);
  }
  outer.addLayout(groups, 1);
}

// BuildInfoColumn makes these labels without a tooltip and without focus, so both are added here.
// It must run after BuildClockRow, because labels_[...] yields null for a name not yet created.
void ConsoleWindow::DescribeInfoLabels() {
  labels_["LBLLMST"]->setToolTip(QStringLiteral("Local Mean Sidereal Time"));
  labels_["LBLLMST"]->setAccessibleDescription(QStringLiteral("Local Mean Sidereal Time"));
  labels_["LBLOB"]->setToolTip(QStringLiteral("Observer site"));
  labels_["LBLOB"]->setAccessibleDescription(QStringLiteral("Observer site"));
  labels_["LBLQ"]->setToolTip(QStringLiteral("Activity"));
  labels_["LBLQ"]->setAccessibleDescription(QStringLiteral("Activity"));
  for (const char* name : {"LBLLMST", "LBLOB", "LBLQ"}) {
    labels_[name]->setFocusPolicy(Qt::TabFocus);
  }
}

// Creates the ring of hidden labels that ShowPendingReply uses in turn. InstallNotificationRole
// comes first, and each label is marked with the notification property before it is ever shown.
void ConsoleWindow::AddReplyNotices(QVBoxLayout& outer) {
  InstallNotificationRole();
  for (QLabel*& notice : replyNotices_) {
    notice = new QLabel(this);
    notice->setProperty(kNotificationProperty, true);
    notice->setObjectName(QStringLiteral("replyNotice"));
    notice->setWordWrap(true);
    notice->setVisible(false);
    outer.addWidget(notice);
  }
  replyTimer_.setSingleShot(true);
  connect(&replyTimer_, &QTimer::timeout, this, [this] { ShowPendingReply(); });
}

// Runs from replyTimer_ and either re-arms it or shows the whole pending text. Each early return
// for a wait must restart the timer, since it is single-shot and the text would otherwise stay
// pending until the next announcement.
void ConsoleWindow::ShowPendingReply() {
  if (pendingReply_.isEmpty()) return;
  // The events a reply lets run between its parts come here too: the reply is shown whole.
  if (model_.Answering()) {
    replyTimer_.start(kReplyPollMs);
    return;
  }
  // Waits only for the rest of the settling time: if a window opened 250 ms ago, it looks again in
  // 450 ms. Before any window event the timer is invalid and there is no wait.
  if (windowsChanged_.isValid() && windowsChanged_.elapsed() < kWindowSettleMs) {
    replyTimer_.start(static_cast<int>(kWindowSettleMs - windowsChanged_.elapsed()));
    return;
  }
  QLabel* previous = replyNotices_[shownNotice_];
  // The first reply uses notice 0 and later ones move on by one, so with four notices the order is
  // 0, 1, 2, 3, 0. A label's text is therefore replaced only by the fourth reply after its own.
  if (anyNoticeShown_) shownNotice_ = (shownNotice_ + 1) % replyNotices_.size();
  anyNoticeShown_ = true;
  QLabel* notice = replyNotices_[shownNotice_];
  // Shown (again): the screen reader is told of a notification being shown.
  notice->hide();
  notice->setText(pendingReply_);
  notice->setAccessibleName(pendingReply_);
  // Cleared before the notice is shown, so text announced from then on starts a new reply.
  pendingReply_.clear();
  // On the very first reply both pointers are the same label, which must not be hidden as the old
  // one.
  if (previous != notice) previous->hide();
  notice->show();
}

void ConsoleWindow::AddVoiceStatus(QVBoxLayout& outer) {
  voiceStatus_ = new QLabel(this);
  voiceStatus_->setObjectName(QStringLiteral("voiceStatus"));
  voiceStatus_->setAccessibleDescription(QStringLiteral("Voice"));
  voiceStatus_->setVisible(false);
  outer.addWidget(voiceStatus_);
}

void ConsoleWindow::AddQuitShortcut() {
  // Ctrl+Q quits from any window of the program, as Q does: the goodbye is said.
  auto* quit = new QAction(QStringLiteral("Quit"), this);
  quit->setObjectName(QStringLiteral("actQuit"));
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit->setShortcutContext(Qt::ApplicationShortcut);
  connect(quit, &QAction::triggered, this, [this] { model_.CloseProgram(); });
  // The shortcut works only once the action belongs to a widget, hence addAction.
  addAction(quit);
}

void ConsoleWindow::WatchKeys() {
  // Tab or Shift+Tab, in any window of the program, ends what is being said: the screen
  // reader reads the control the focus goes to at once, not after the rest of a reply.
  appWatch_ = new AppWatch(this, windowsChanged_, [this] { model_.KeyReleased(Key::Escape); });

  // The window sees the key events of its controls first.
  commandBox_->installEventFilter(this);
  // Covers only the boxes and labels that exist now; one added later needs its own filter. No
  // entry may be null.
  for (auto& [name, box] : boxes_) box->installEventFilter(this);
  for (auto& [name, label] : labels_) label->installEventFilter(this);
  installEventFilter(this);
}

// The width is measured once, from the captions that Refresh has just set, and both headings get
// the larger value. A longer caption set later does not widen the column.
void ConsoleWindow::AlignDateColumn() {
  // The date label ends where its column ends, so the first box starts one gap after it.
  QLabel* dateHeading = labels_["LBLDate"];
  QLabel* timeHeading = labels_["Label5"];
  const int firstColumn =
      std::max(dateHeading->sizeHint().width(), timeHeading->sizeHint().width());
  dateHeading->setFixedWidth(firstColumn);
  timeHeading->setFixedWidth(firstColumn);
}

QLabel* ConsoleWindow::AddLabel(const std::string& name, const char* toolTip, bool quantity) {
  auto* label = new QLabel(this);
  label->setObjectName(Q(name));
  if (toolTip != nullptr) {
    label->setToolTip(QString::fromUtf8(toolTip));
    label->setAccessibleDescription(QString::fromUtf8(toolTip));
  }
  if (quantity) {
    QFont arial(QStringLiteral("Arial"));
    // A font sized in pixels reports a point size of -1, so 11 is used then. Otherwise the label
    // is one point larger than the default, for example 10 instead of 9.
    arial.setPointSize(label->font().pointSize() > 0 ? label->font().pointSize() + 1 : 11);
    label->setFont(arial);
    // Tab reaches every quantity, so a screen reader can read the display value by value.
    label->setFocusPolicy(Qt::TabFocus);
  }
  labels_[name] = label;
  return label;
}

// Converts twips, of which there are 1440 to an inch, to pixels. At 96 dpi the 50 twips give 50 *
// 96 / 1440 = 3.33, rounded to 3; at 144 dpi they give 5. The result is at least 1.
int ConsoleWindow::DateBoxGap() const {
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  return std::max(1, static_cast<int>(std::lround(kDateBoxGapTwips * dpi / kTwipsPerInch)));
}

// Moves the date boxes into the model's order, so Day, Month, Year puts txtD in column 1. It is
// called on every Refresh and returns at once when the order is unchanged; `arranged_` makes the
// first call do the layout whatever shownOrder_ holds.
void ConsoleWindow::ArrangeBoxes() {
  if (arranged_ && shownOrder_ == model_.DateBoxOrder) return;
  for (int i = 0; i < 3; ++i) {
    QLabel* box = boxes_[DateBoxName(model_.DateBoxOrder[static_cast<size_t>(i)])];
    dateGrid_->removeWidget(box);
    dateGrid_->addWidget(box, 1, i + 1);
  }
  shownOrder_ = model_.DateBoxOrder;
  arranged_ = true;
  // The focus must follow the new order on screen, so the tab chain is rebuilt with it.
  SetTabOrder();
}

// Chains the command box, date boxes in shown order, time boxes, information labels and then the
// quantities.
void ConsoleWindow::SetTabOrder() {
  std::vector<QWidget*> order = {commandBox_};
  for (DateBox b : model_.DateBoxOrder) order.push_back(boxes_[DateBoxName(b)]);
  for (const BoxInfo& b : TimeBoxes()) order.push_back(boxes_[b.name]);
  for (const char* name : {"LBLLMST", "LBLOB", "LBLQ"}) order.push_back(labels_[name]);
  for (const auto* list : {&SunLabels(), &JupiterLabels()}) {
    // Starts at 1 to leave out the heading, which takes no focus.
    for (size_t i = 1; i < list->size(); ++i) order.push_back(labels_[(*list)[i].name]);
  }
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    // During construction, labels not made yet are null here, and links to them are left out.
    if (order[i] != nullptr && order[i + 1] != nullptr) setTabOrder(order[i], order[i + 1]);
  }
}

QLabel* ConsoleWindow::Label(const std::string& name) const {
  auto it = labels_.find(name);
  return it == labels_.end() ? nullptr : it->second;
}

QLabel* ConsoleWindow::Box(const std::string& name) const {
  auto it = boxes_.find(name);
  return it == boxes_.end() ? nullptr : it->second;
}

// A name held back while its control has the focus is brought up to date by the first Refresh
// after the focus has left. The text itself is still updated meanwhile.
void ConsoleWindow::Name(QWidget* w, const std::string& name, const std::string& caption) {
  if (TicksWithTheClock(name) && w->hasFocus()) return;
  const QString n = Q(ConsoleAccessibleName(name, caption));
  if (w->accessibleName() != n) w->setAccessibleName(n);
}

// Copies the whole model state to the controls and can be called at any time after they are built.
// Each value is compared first, so an unchanged one causes no repaint and no accessibility event.
void ConsoleWindow::Refresh() {
  // The accessible name is set before the text: a label with a name of its own does not tell a
  // screen reader that its text changed.
  auto set = [this](const std::string& name, const std::string& text, bool named) {
    QLabel* label = labels_[name];
    if (named) Name(label, name, text);
    const QString t = Shown(text);
    if (label->text() != t) label->setText(t);
  };
  for (const auto* list : {&SunLabels(), &JupiterLabels()}) {
    bool heading = true;
    for (const LabelInfo& l : *list) {
      set(l.name, model_.*(l.caption), !heading);
      heading = false;
    }
  }
  set("LBLLMST", model_.SiderealTimeCaption, true);
  set("LBLOB", model_.SiteCaption, true);
  set("LBLQ", model_.ActivityCaption, true);
  set("LBLDate", model_.DateHeading, false);
  set("LBLDateFormat", model_.DateFormatCaption, false);
  set("Label5", model_.TimeHeading, false);
  set("Label6", model_.TimeFieldsCaption, false);
  for (const auto* list : {&DateBoxes(), &TimeBoxes()}) {
    for (const BoxInfo& b : *list) {
      QLabel* box = boxes_[b.name];
      Name(box, b.name, model_.*(b.text));
      const QString t = Q(model_.*(b.text));
      if (box->text() != t) box->setText(t);
    }
  }
  ArrangeBoxes();
  // isVisibleTo tells whether the picture would be visible if the window were. Plain isVisible
  // would be false for as long as the window is hidden or not yet shown.
  if (picture_->isVisibleTo(this) != model_.ActivityPictureVisible) {
    picture_->setVisible(model_.ActivityPictureVisible);
  }
  const QString caption = Q(model_.WindowCaption);
  if (windowTitle() != caption) setWindowTitle(caption);
}

// Collapses line breaks and runs of spaces, then appends to the pending text, so "A" followed by
// "B" becomes "A B". Text that is blank after this is dropped.
void ConsoleWindow::AnnounceToScreenReader(const std::string& text) {
  const QString t = Shown(text).simplified();
  if (t.isEmpty()) return;
  if (!pendingReply_.isEmpty()) pendingReply_ += QLatin1Char(' ');
  pendingReply_ += t;
  // A delay of 0 shows the reply from the event loop, after the current call has returned, so
  // parts announced in one go are joined. A timer already running is left alone to keep its wait.
  if (!replyTimer_.isActive()) replyTimer_.start(0);
}

// A notice already on screen stays there; only text still waiting is dropped.
void ConsoleWindow::WithdrawFromScreenReader() {
  pendingReply_.clear();
  replyTimer_.stop();
}

void ConsoleWindow::ShowVoiceStatus(const std::string& text) {
  voiceStatus_->setText(Q(text));
  voiceStatus_->setVisible(!text.empty());
}

// Starting a running timer restarts its interval, so calling this also resets the time to the next
// tick. An interval of zero or less falls back to kTimerInterval.
void ConsoleWindow::TimerChanged() {
  if (model_.ClockRunning) {
    timer_.start(model_.ClockInterval > 0 ? model_.ClockInterval : kTimerInterval);
  } else {
    timer_.stop();
  }
}

// Model to box; SyncCommandBox goes the other way. Equal text is not set again, because setText
// clears the undo history, but the cursor goes to the end in either case.
void ConsoleWindow::CommandBoxChanged() {
  const QString t = Q(model_.CommandText);
  if (commandBox_->text() != t) commandBox_->setText(t);
  commandBox_->setCursorPosition(static_cast<int>(commandBox_->text().size()));
}

void ConsoleWindow::FocusCommandBox() { commandBox_->setFocus(Qt::OtherFocusReason); }

void ConsoleWindow::ActivateMainWindow() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void ConsoleWindow::CloseOtherWindows() {
  // Dialogs first (the most recently opened), then the other windows, newest last in the list.
  for (int guard = 0; guard < 16; ++guard) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == this) break;
    modal->close();
  }
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    QWidget* w = *it;
    if (w != this && w->isVisible()) w->close();
  }
}

void ConsoleWindow::CloseMainWindow() { close(); }

void ConsoleWindow::SyncCommandBox() { model_.CommandText = commandBox_->text().toStdString(); }

// isAncestorOf is true only within the same window, so a dialog does not count as part of this
// window even if this window is its parent.
bool ConsoleWindow::IsOwnWidget(QObject* object) const {
  auto* w = qobject_cast<QWidget*>(object);
  return w != nullptr && (w == this || isAncestorOf(w));
}

// Returning true consumes the event; returning false lets the control handle it as usual. The
// command box is handled first, since keys pressed elsewhere are sent on to it and come through
// this filter a second time.
bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event) {
  if (!IsOwnWidget(watched)) return QMainWindow::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == commandBox_) {
      if (enter) {
        // The model must have the current text before it acts on the key, as it works from
        // CommandText and not from the box.
        SyncCommandBox();
        model_.Interpreter().Execute(model_.CommandText);
        return true;
      }
      if (key->text() == QStringLiteral("`")) {
        SyncCommandBox();
        // Consumed, so the backquote itself is never typed into the line.
        model_.CommandBoxKey(Key::Spell);
        return true;
      }
      return false;
    }
    // Typing anywhere else in the window goes to the command box.
    const QString text = key->text();
    // Tab, Escape and Backspace carry control characters as text, which are not printable, so they
    // stay with the focused control. Enter is not printable either and is therefore tested
    // separately.
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    // Combinations with Ctrl or Alt are left alone so that shortcuts keep working.
    if ((enter || printable) && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
      commandBox_->setFocus(Qt::OtherFocusReason);
      QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                     static_cast<ushort>(key->count()));
      // The copy passes through this filter with the command box as its target, so Enter runs the
      // command and a backquote spells the line even when a label had the focus.
      QCoreApplication::sendEvent(commandBox_, &copy);
      return true;
    }
    return false;
  }
  if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == commandBox_) {
      // By the time of the release, the box has taken in the typed character, so this is where
      // ordinary typing reaches the model.
      SyncCommandBox();
      model_.CommandBoxKeyReleased();
    }
    // A held key sends repeated releases; skipping them makes Escape and F1 act once, on the real
    // release.
    if (key->isAutoRepeat()) return false;
    if (key->key() == Qt::Key_Escape) {
      model_.KeyReleased(Key::Escape);
      return true;
    }
    if (key->key() == Qt::Key_F1) {
      model_.KeyReleased(Key::Help);
      return true;
    }
  }
  return false;
}

bool ConsoleWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) model_.Activated();
  return QMainWindow::event(event);
}

void ConsoleWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  model_.Resized();
}

void ConsoleWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  model_.Resized();
}

// Minimized is updated before Resized is called, so the model sees the new state when it reacts.
void ConsoleWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    model_.Minimized = isMinimized();
    model_.Resized();
  }
}

// Closing is always accepted. The timer is stopped after Unload, so it ends up stopped even if the
// model changed it through TimerChanged in the meantime.
void ConsoleWindow::closeEvent(QCloseEvent* event) {
  model_.Unload();
  timer_.stop();
  event->accept();
}

}  // namespace velmora
