// SPDX-License-Identifier: GPL-3.0-or-later
// The main window (object name Form1) on Qt Widgets. It shows what ConsoleModel holds and
// forwards the keys of the command box, the window's key-up events, its activation, resizing,
// minimizing and closing, and the one-second clock timer to the model; it decides nothing.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <map>
#include <string>

#include "console/console_model.h"
#include "platform/qt/qt_notification_role.h"

class QGridLayout;
class QLayout;
class QVBoxLayout;

namespace velmora {

// The activity picture: a small Jupiter with its cloud bands and the Great Red Spot.
class JupiterPicture : public QWidget {
 public:
  explicit JupiterPicture(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {56, 52}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class ConsoleWindow : public QMainWindow, public ConsoleView {
 public:
  explicit ConsoleWindow(ConsoleModel& model, QWidget* parent = nullptr);
  ~ConsoleWindow() override;
  ConsoleWindow(const ConsoleWindow&) = delete;
  ConsoleWindow& operator=(const ConsoleWindow&) = delete;

  // ConsoleView
  void Refresh() override;
  void TimerChanged() override;
  void CommandBoxChanged() override;
  void FocusCommandBox() override;
  void ActivateMainWindow() override;
  void CloseOtherWindows() override;
  void CloseMainWindow() override;

  // Shows `text` in a reply notice and tells the screen reader, which reads it (the notice is
  // a notification, shown anew for each reply). What one command, the help or one clock
  // announcement says is one text, shown when it has ended. The screen reader reads a
  // notification's text when it comes to it, which may be after the next reply: each reply
  // has a notice of its own (a few are kept in turn), so none is read with another's text.
  void AnnounceToScreenReader(const std::string& text);
  // Drops what was announced but not shown yet (Escape during a reply).
  void WithdrawFromScreenReader();
  // The notice shown last (the first one before any reply).
  QLabel* ReplyNotice() const { return replyNotices_[shownNotice_]; }

  // The line under the display that says how the voice is (starting, or silent and why).
  void ShowVoiceStatus(const std::string& text);
  QLabel* VoiceStatus() const { return voiceStatus_; }

  QLineEdit* CommandBox() const { return commandBox_; }
  // A label or box by its control name (LBLSunAlt, txtY, ...); null when there is none.
  QLabel* Label(const std::string& name) const;
  // The clock boxes are framed labels: read-only values that a screen reader reads by name.
  QLabel* Box(const std::string& name) const;
  QWidget* ActivityPicture() const { return picture_; }
  const QTimer& ClockTimer() const { return timer_; }
  ConsoleModel& Model() { return model_; }
  // Pixels of the 50-twip gap between the date label and the boxes.
  int DateBoxGap() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The parts of the window, built top to bottom in the constructor.
  void BuildCommandRow(QVBoxLayout& outer);
  void BuildClockRow(QVBoxLayout& outer);
  void AddClockBoxes();
  QLayout* BuildInfoColumn();
  void BuildSunAndJupiterGroups(QVBoxLayout& outer);
  void DescribeInfoLabels();
  void AddReplyNotices(QVBoxLayout& outer);
  void AddVoiceStatus(QVBoxLayout& outer);
  void AddQuitShortcut();
  void WatchKeys();
  void AlignDateColumn();
  // Shows the reply gathered so far in the next notice, once the command has ended and the
  // windows have settled; until then it looks again later.
  void ShowPendingReply();
  QLabel* AddLabel(const std::string& name, const char* toolTip, bool quantity);
  void ArrangeBoxes();
  void SetTabOrder();
  void SyncCommandBox();
  // Sets the accessible name of `w` (the control `name`) unless it ticks with the clock and has
  // the focus: a screen reader would read each second's change; it reads the name on Tab.
  void Name(QWidget* w, const std::string& name, const std::string& caption);
  bool IsOwnWidget(QObject* object) const;

  ConsoleModel& model_;
  QTimer timer_;
  QLineEdit* commandBox_ = nullptr;
  QGridLayout* dateGrid_ = nullptr;
  JupiterPicture* picture_ = nullptr;
  QLabel* voiceStatus_ = nullptr;
  std::array<QLabel*, 4> replyNotices_{};
  std::size_t shownNotice_ = 0;
  bool anyNoticeShown_ = false;
  QString pendingReply_;   // utterances of the command being answered
  QTimer replyTimer_;      // shows them when the command has ended
  // Since a window of the program was last shown or activated: a screen reader gets a burst
  // of events then, and may drop a notification shown in the middle of it.
  QElapsedTimer windowsChanged_;
  QObject* appWatch_ = nullptr;  // sees the program's window changes and the Tab key
  std::map<std::string, QLabel*> labels_;
  std::map<std::string, QLabel*> boxes_;
  std::array<DateBox, 3> shownOrder_{};
  bool arranged_ = false;
};

}  // namespace velmora
