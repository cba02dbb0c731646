// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction screen (object name Form3) on Qt Widgets. It paints the graph and the Sun
// strip from the model's drawing data, shows the model's texts and grid, and forwards clicks,
// pointer moves, keys and closing to the model; it decides nothing.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPoint>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "screen/prediction_window_model.h"

class QMenu;
class QKeyEvent;
class QHBoxLayout;
class QLayout;
class QVBoxLayout;

namespace velmora {

// The day graph (object name Picture1). Focusable: the arrow keys move a minute cursor whose values the
// read-outs show; the context-menu key opens the menu for the cursor's moment.
class GraphWidget : public QWidget {
 public:
  GraphWidget(PredictionWindowModel& model, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {760, 228}; }
  QSize minimumSizeHint() const override { return {480, 152}; }
  // Pixel column of x seconds, and the seconds under a pixel column.
  double SecondsAt(double px) const;
  double PixelAt(double seconds) const;
  // Where the last pop-up menu request came from (the pointer, or the keyboard cursor).
  QPoint MenuPoint() const { return menuPoint_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void CursorMenu();
  PredictionWindowModel& model_;
  QPoint menuPoint_;
};

// The Sun visibility strip (object name PicSunAlt).
class SunStripWidget : public QWidget {
 public:
  SunStripWidget(PredictionWindowModel& model, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {760, 12}; }
  QSize minimumSizeHint() const override { return {480, 10}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PredictionWindowModel& model_;
};

// Frames a running report shows in a second: the day it computes, its boxes, grid and graph.
inline constexpr int kReportFramesPerSecond = 4;

class PredictionWindow : public QMainWindow, public PredictionWindowView {
 public:
  explicit PredictionWindow(PredictionWindowModel& model, QWidget* parent = nullptr);
  ~PredictionWindow() override;
  PredictionWindow(const PredictionWindow&) = delete;
  PredictionWindow& operator=(const PredictionWindow&) = delete;

  // PredictionWindowView
  void Refresh() override;
  void GraphChanged() override;
  void FocusPredictButton() override;
  void HideWindow() override;
  void PopupOtherScreensMenu() override;
  void PopupGridActionsMenu() override;
  void ShowReportOptions(ReportOptionsModel& dialog) override;
  // A running report's day is shown at most kReportFramesPerSecond times a second.
  bool ReportFrameDue() override;

  // Activates the window and puts the focus on the grid of the day's events (its first cell is
  // read; a letter typed there goes on to the console).
  void FocusEvents();
  // Called after the report button's dialog and report have ended.
  void SetReportDone(std::function<void()> done) { onReportDone_ = std::move(done); }
  // Receives a letter typed on the grid, the graph or a button (a command for the console).
  void SetTypeToConsole(std::function<void(const QKeyEvent&)> type) {
    typeToConsole_ = std::move(type);
  }

  // Controls by their object names (txtYear, CmdPredict, LBLMode0 ... LBLMode5, Grid1, ...).
  QWidget* Control(const std::string& name) const;
  QLineEdit* Box(const std::string& name) const;
  QPushButton* Button(const std::string& name) const;
  QLabel* Label(const std::string& name) const;
  QTableWidget* Grid() const { return grid_; }
  GraphWidget* Graph() const { return graph_; }
  SunStripWidget* Strip() const { return strip_; }
  QMenu* OtherScreensMenu() const { return otherScreensMenu_; }
  QMenu* GridActionsMenu() const { return gridActionsMenu_; }
  PredictionWindowModel& Model() { return model_; }
  // Pixels of the 50-twip gap between the date label and the boxes.
  int DateBoxGap() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* AddLabel(const std::string& name, const QString& text);
  QPushButton* AddButton(const std::string& name, const char* caption);
  QLineEdit* AddBox(const std::string& name, const QString& accessibleName);
  // Builds the window top to bottom from its parts.
  void BuildLayout();
  void BuildDateRow(QVBoxLayout& outer);
  void AddDateBoxes();
  void AddDayButtons(QHBoxLayout& dateRow);
  void BuildGraphAndStrip(QVBoxLayout& outer);
  QLayout* BuildLegend();
  QWidget* AddGraph();
  void BuildReadOuts(QVBoxLayout& outer);
  void BuildLimits(QVBoxLayout& outer);
  void BuildButtonsAndGrid(QVBoxLayout& outer);
  QLayout* BuildReportButtons();
  QWidget* AddEventGrid();
  void BuildMenus();
  // Names the cells of the rows left and arrived at, then tells the model of the new cell.
  void CurrentCellChanged(int row, int col, int previousRow);
  void ArrangeBoxes();
  void SetTabOrder();
  void RefreshGrid();
  void NameBox(QLineEdit* box);
  bool GridPress(QObject* watched, QMouseEvent* event);

  PredictionWindowModel& model_;
  std::map<std::string, QWidget*> controls_;
  QHBoxLayout* dateBoxRow_ = nullptr;
  GraphWidget* graph_ = nullptr;
  SunStripWidget* strip_ = nullptr;
  QLabel* wait_ = nullptr;
  QLabel* cursorNotice_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QMenu* otherScreensMenu_ = nullptr;
  QMenu* gridActionsMenu_ = nullptr;
  std::array<DateBoxKind, 3> shownOrder_{};
  QElapsedTimer reportFrame_;  // since the last frame of a running report
  bool arranged_ = false;
  bool refreshing_ = false;
  // The row just arrived at with Up, Down or the focus (0-based; -1 none) and the column of its
  // current cell: a screen reader then reads the whole row, which that cell says as one
  // sentence while the row's other cells say nothing. Left and Right (the row stays) read
  // each cell by its own name.
  int rowRead_ = -1;
  int rowReadColumn_ = -1;
  QString SpokenCell(int row, int column) const;  // 0-based
  void NameCell(int row, int column);
  std::function<void()> onReportDone_;
  std::function<void(const QKeyEvent&)> typeToConsole_;
};

}  // namespace velmora
