// SPDX-License-Identifier: GPL-3.0-or-later
// The real prediction screen and report options dialog, offscreen: opened from the console
// with "P", its buttons, grid, graph, menus, the report with its dialog, and printing to PDF.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "ephemeris/numtext.h"
#include "platform/qt/qt_printer.h"
#include "screen/accessible_text.h"
#include "screen/report_options_dialog.h"
#include "screen_rig.h"

namespace velmora::testing_screen {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Binary mode hands over the bytes as they stand, which the checks for "\r\n" in the reports
// depend on. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs `step` on the modal dialog as soon as it is shown (polling, at most 5 s).
void OnModal(std::function<void(QWidget*)> step) {
  // The timer and the clock must outlive this function: it returns at once, and the dialog opens
  // only later, from the caller's next click. So call it before that click. The step is copied,
  // but what it captures by reference has to stay alive until the dialog closes.
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, step, started] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      // Stopped before the step runs, because a step may let events run while the dialog is still
      // open, and another tick would then run it a second time. The timer is deleted later, not
      // here, as this code runs from its own signal.
      timer->stop();
      timer->deleteLater();
      step(modal);
    } else if (started->elapsed() > 5000) {
      // After five seconds the poll gives up without failing the test. A test that must know its
      // step ran sets a flag in it, as with dialogSeen.
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

QString PdfToText(const QStringList& args) {
  QProcess p;
  p.start("pdftotext", args);
  // The wait is also false when the program could not be started, so a failed start and a run of
  // over 20 seconds both give an empty text. The killed process gets two more seconds to end
  // before its QProcess is destroyed.
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished(2000);
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The defaults lie far off any page, so a word that was not found fails the position checks
// instead of passing as one at the top left corner.
struct PdfWord {
  double x0 = -1000, y0 = -1000, x1 = -1000, y1 = -1000;
  QString text;
};

// The words of a PDF with their boxes in points, in reading order.
std::vector<PdfWord> PdfWords(const QString& pdf) {
  std::vector<PdfWord> out;
  // Coordinates are matched as digits and points only, so a box with a negative coordinate is left
  // out. Compiled once for all calls.
  static const QRegularExpression re(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  // The final "-" makes pdftotext write to standard output, where PdfToText reads it.
  auto it = re.globalMatch(PdfToText({"-bbox", pdf, "-"}));
  while (it.hasNext()) {
    const auto m = it.next();
    out.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                   m.captured(4).toDouble(), m.captured(5)});
  }
  return out;
}

// Types the text as key strokes, so the box passes through the same edit signals and key handling
// as under a user's hands; setText would skip textEdited. The old text is selected and erased
// first, as keyClicks only adds at the cursor.
void SetBox(QLineEdit* box, const QString& text) {
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, text);
}

}  // namespace

// QTest runs each private slot as a test of its own, and each builds its own WindowRig, so no test
// relies on what another left behind. A failing QCOMPARE or QVERIFY returns from the function it
// stands in: inside a lambda it ends only that lambda, the test is marked failed, and the code
// after the call goes on.
class ScreenWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void openFromTheConsoleWithP() {
    WindowRig r;
    QVERIFY(r.window() == nullptr);
    const auto heard = r.Type("P");
    QCOMPARE(heard, std::vector<std::string>{
                        "Prediction Moded Entered.  Press F1 for Prediction Mode Help."});
    QVERIFY(r.window() != nullptr);
    QVERIFY(r.window()->isVisible());
    QCOMPARE(r.window()->windowTitle(), QStringLiteral("Jupiter Radio Noise Storm Predictions"));
    QCOMPARE(r.window()->Box("txtYear")->text(), QStringLiteral("2006"));
    QCOMPARE(r.window()->Box("txtMonth")->text(), QStringLiteral("3"));
    QCOMPARE(r.window()->Box("txtDay")->text(), QStringLiteral("15"));
    // The grid is compared with the rows the rig gives for the day, not with times written out
    // here.
    QCOMPARE(r.ShownRows(), r.ExpectedRows(Day(2006, 3, 15)));
    // Four modes: four legend labels in their colours, in the grid's order.
    for (int i = 0; i < 6; ++i) {
      QLabel* l = r.window()->Label("LBLMode" + std::to_string(i));
      // Labels 4 and 5 exist but stay hidden, since only four modes are in use.
      QCOMPARE(l->isVisible(), i < 4);
    }
    QCOMPARE(r.window()->Label("LBLMode1")->text(), QStringLiteral("Non-Io-A"));
    QCOMPARE(r.window()->Label("LBLMode1")->palette().color(QPalette::Window), QColor(255, 0, 255));
    // The cancel button is shown only while a report runs; whileAReportRunsOnlyCancelActs checks
    // the other half.
    QVERIFY(!r.window()->Button("CmdCancelReport")->isVisible());
    QCOMPARE(r.window()->palette().color(QPalette::Window), QColor(192, 192, 192));
  }

  // The limits typed into the command box are the window's boxes, and its grid follows them.
  void limitCommandsFillTheWindowsBoxes() {
    WindowRig r;
    r.Type("P");
    PredictionWindow* w = r.window();
    // A limit takes two entries: the command, then its value. Type returns all the sentences
    // heard, and the last one is the confirmation.
    r.Type("JM");
    QCOMPARE(Q(r.Type("10").back()), QStringLiteral("Jupiter Minimum Altitude changed to 10 degrees."));
    r.Type("SM");
    QCOMPARE(Q(r.Type("-18").back()), QStringLiteral("Sun Maximum Altitude changed to -18 degrees."));
    QCOMPARE(w->Box("txtJupAltMin")->text(), QStringLiteral("10"));
    QCOMPARE(w->Box("txtSunAltMax")->text(), QStringLiteral("-18"));
    QCOMPARE(r.ShownRows(), r.ExpectedRows(Day(2006, 3, 15), "10", "-18"));
    // A limit typed into the window's box is what the command reads back.
    SetBox(w->Box("txtJupAltMin"), "5");
    // No button is pressed between the typing and the command, so the typed text alone must be
    // enough to change the limit.
    QCOMPARE(Q(r.Type("JM").back()), QStringLiteral("Jupiter Minimum Altitude is 5 degrees."));
  }

  void stepDaysWithTheButtonsAndNxt() {
    WindowRig r;
    r.Type("P");
    PredictionWindow* w = r.window();
    QTest::mouseClick(w->Button("CmdNextDay"), Qt::LeftButton);
    QCOMPARE(w->Box("txtDay")->text(), QStringLiteral("16"));
    QCOMPARE(r.ShownRows(), r.ExpectedRows(Day(2006, 3, 16)));
    QTest::mouseClick(w->Button("CmdPrevious"), Qt::LeftButton);
    // Two steps back from the 16th pass the 15th and end on the 14th, so both directions are tried
    // across the opening day.
    QTest::mouseClick(w->Button("CmdPrevious"), Qt::LeftButton);
    QCOMPARE(w->Box("txtDay")->text(), QStringLiteral("14"));
    QCOMPARE(r.ShownRows(), r.ExpectedRows(Day(2006, 3, 14)));
    // Typed into the boxes, then "Predict Events".
    SetBox(w->Box("txtYear"), "2024");
    SetBox(w->Box("txtMonth"), "2");
    SetBox(w->Box("txtDay"), "30");
    SetBox(w->Box("txtJupAltMin"), "-120");
    QTest::mouseClick(w->Button("CmdPredict"), Qt::LeftButton);
    // February 2024 has 29 days, so day 30 runs over into 1 March. The grid shows that day while
    // the day box keeps the 30 that was typed. The altitude box is treated otherwise: -120 is
    // replaced by the lowest value, -90.
    QCOMPARE(r.ShownRows(), r.ExpectedRows(Day(2024, 3, 1), "-120"));
    QCOMPARE(w->Box("txtDay")->text(), QStringLiteral("30"));
    QCOMPARE(w->Box("txtJupAltMin")->text(), QStringLiteral("-90"));
    // "NXT" in the console.
    const auto heard = r.Type("nxt");
    // The step starts from the day predicted, 1 March, and not from the 30 still in the box;
    // afterwards the month and day boxes are rewritten to 3/2.
    QCOMPARE(heard, std::vector<std::string>{"Prediction Start Date is Now. 03/02/2024"});
    QCOMPARE(w->Box("txtMonth")->text() + "/" + w->Box("txtDay")->text(), QStringLiteral("3/2"));
    QCOMPARE(r.ShownRows(), r.ExpectedRows(Day(2024, 3, 2), "-90"));
  }

  void nowShowsTheGmtDay() {
    // 22:00 on the 15th at five hours west: the clock reads 03:00 GMT on the 16th.
    WindowRig r(nullptr, Local(2006, 3, 16, 3, 0, 0));
    // The offset is entered before the window opens. With it the local day is still the 15th, so a
    // "now" that took the local day would show 15 and fail below.
    r.Type("tz");
    r.Type("-5");
    r.Type("P");
    QTest::mouseClick(r.window()->Button("cmdNow"), Qt::LeftButton);
    QCOMPARE(r.window()->Box("txtDay")->text(), QStringLiteral("16"));
    QCOMPARE(r.ShownRows(), r.ExpectedRows(Day(2006, 3, 16)));
    // Either answer will do: the application has no focus widget until the window is active, but
    // the window already knows which of its children holds its focus.
    QCOMPARE(QApplication::focusWidget() == r.window()->Button("CmdPredict") ||
                 r.window()->focusWidget() == r.window()->Button("CmdPredict"),
             true);
  }

  void rOverThreeDaysSpeaksThreeDays() {
    WindowRig r;
    r.Type("P");
    // "D" and then 3 set the duration, which "R" uses as the number of days to speak.
    r.Type("D");
    r.Type("3");
    // Forgets the sentences heard so far, so that only those of "R" are left.
    r.f.voice.heard.clear();
    const auto heard = r.Type("R");
    std::vector<std::string> sentences;
    for (const auto& h : heard) {
      // rfind with position 0 can match only at the start, so this is a "starts with" test.
      if (h.rfind(" Predictions for ", 0) == 0) sentences.push_back(h);
    }
    QCOMPARE(sentences, (std::vector<std::string>{" Predictions for 03/15/2006 .",
                                                  " Predictions for 03/16/2006 .",
                                                  " Predictions for 03/17/2006 ."}));
    // Each day is followed by the rows of its own grid.
    QCOMPARE(heard.at(0), std::string("Predicted times GMT."));
    // k walks through all the sentences in the order they were spoken. It starts at 1 because
    // sentence 0, the time zone notice, was checked just above.
    size_t k = 1;
    for (int d = 15; d <= 17; ++d) {
      QVERIFY(k < heard.size());
      ++k;  // the sentence
      const auto rows = r.ExpectedRows(Day(2006, 3, d));
      // Row 0 holds the column titles and is not spoken.
      for (size_t row = 1; row < rows.size(); ++row) {
        QStringList cells = Q(rows[row]).split('|');
        QCOMPARE(Q(heard[k++]), "Mode " + cells[0]);
        for (int c = 1; c < cells.size(); ++c) {
          // Empty cells are passed over in silence, so they must not move k on.
          if (cells[c].isEmpty()) continue;
          // The cells after the mode name come in pairs: odd columns are beginnings, even ones
          // ends. Cell 3 is thus spoken as "Begins ..." and cell 4 as "Ends ...", while NONE is
          // spoken alone.
          const QString expected = cells[c] == "NONE" ? cells[c]
                                   : c % 2           ? "Begins " + cells[c]
                                                     : "Ends " + cells[c];
          QCOMPARE(Q(heard[k++]), expected);
        }
      }
    }
    // Every sentence has been accounted for: one too many at the end would leave k short of the
    // size.
    QCOMPARE(k, heard.size());
    // Speaking three days does not leave the window on the last of them: it shows the 15th, unlike
    // a written report, which ends on its last day.
    QCOMPARE(r.window()->Box("txtDay")->text(), QStringLiteral("15"));
    QCOMPARE(r.ShownRows(), r.ExpectedRows(Day(2006, 3, 15)));
  }

  void srWritesTheReportFile() {
    WindowRig r;
    r.Type("P");
    const auto heard = r.Type("SR");
    QVERIFY(!heard.empty());
    // The file is named after the first day as year, month and day, followed by JP: 15 March 2006
    // gives 20060315JP.TXT.
    QCOMPARE(heard.back(),
             "Saved Report 20060315JP.TXT in " + r.f.folder.Path() + ". Predicted times GMT.");
    const std::string file = ReadFile(r.f.folder.File("20060315JP.TXT"));
    QVERIFY(file.rfind("JUPITER EVENT PREDICTIONS\r\n", 0) == 0);
    // The duration is one day: the report holds the day shown, and only it.
    QVERIFY(file.find("< Year 2006   Month 3   Day 15 >") != std::string::npos);
    QVERIFY(file.find("< Year 2006   Month 3   Day 16 >") == std::string::npos);
    QVERIFY(file.find("End of Report\r\n") != std::string::npos);
    // "F" reads back the name of the report "SR" has just written.
    QCOMPARE(Q(r.Type("F").back()), QStringLiteral("Last Saved Prediction Report was 20060315JP.TXT ."));
  }

  void reportDialogChecksInTheirOrderThenTheReportRuns() {
    WindowRig r;
    r.Type("P");
    r.f.voice.heard.clear();
    std::vector<std::string> messages;
    bool dialogSeen = false;
    QString focusAtOpen;
    QStringList tabOrder;
    // The step is set up here but runs inside the click on CmdReport further down, while the
    // dialog is open. Its checks see the dialog; those after the click see the finished report.
    OnModal([&](QWidget* modal) {
      auto* d = qobject_cast<ReportOptionsDialog*>(modal);
      QVERIFY(d != nullptr);
      dialogSeen = true;
      QCOMPARE(d->windowTitle(), QStringLiteral("Report Options"));
      // The boxes are padded with zeros, so joined together they read as one eight-digit date.
      QCOMPARE(d->Box("txtSYear")->text() + d->Box("txtSMonth")->text() + d->Box("txtSDay")->text(),
               QStringLiteral("20060315"));
      QCOMPARE(d->Box("txtEYear")->text() + d->Box("txtEMonth")->text() + d->Box("txtEDay")->text(),
               QStringLiteral("20060401"));
      QCOMPARE(d->Check("chkHeader")->isChecked(), true);
      QCOMPARE(d->Check("chkIoOnly")->toolTip(),
               QStringLiteral("Only include events that are Io influenced."));
      // Every box wrong, then put right one by one: the messages come in the checks' order.
      const std::vector<std::pair<const char*, const char*>> fixes = {
          {"txtSYear", "2006"}, {"txtEYear", "2006"}, {"txtEMonth", "3"},
          {"txtSMonth", "3"},   {"txtEDay", "16"},    {"txtSDay", "17"}};
      // Each box is named with its value, as it is when the dialog opens.
      QCOMPARE(d->Box("txtSYear")->accessibleName(), QStringLiteral("Report starts, year 2006"));
      QCOMPARE(d->Box("txtEDay")->accessibleName(), QStringLiteral("Report ends, day 01"));
      // The fifth letter of the name tells the kind of box: in "txtSYear" it is Y, in "txtSMonth"
      // M and in "txtEDay" D. Years get 1899, months and days 0.
      for (const auto& [box, good] : fixes) SetBox(d->Box(box), box[4] == 'Y' ? "1899" : "0");
      for (const auto& [box, good] : fixes) {
        const size_t before = r.f.boxes.shown.size();
        // The focus is moved away to OK first, so that finding it on the box at fault below proves
        // that the dialog put it there.
        d->Button("cmdOK")->setFocus();
        QTest::mouseClick(d->Button("cmdOK"), Qt::LeftButton);
        // One message; then the focus is on the box at fault, named with the wrong value.
        QCOMPARE(r.f.boxes.shown.size(), before + 1);
        messages.push_back(r.f.boxes.shown.back().text);
        QVERIFY(d->isVisible());
        QCOMPARE(d->focusWidget(), static_cast<QWidget*>(d->Box(box)));
        // The name is the box's fixed spokenName followed by its present text, so for the start
        // year it ends in " 1899" here.
        QCOMPARE(d->Box(box)->accessibleName(),
                 d->Box(box)->property("spokenName").toString() +
                     QString::fromUtf8(box[4] == 'Y' ? " 1899" : " 0"));
        // Only now can the next message appear, as the dialog stops at the first wrong box it
        // meets.
        SetBox(d->Box(box), good);
      }
      // Start after end: the end's year is the box to look at.
      d->Button("cmdOK")->setFocus();
      QTest::mouseClick(d->Button("cmdOK"), Qt::LeftButton);
      messages.push_back(r.f.boxes.shown.back().text);
      QVERIFY(d->isVisible());
      QCOMPARE(d->focusWidget(), static_cast<QWidget*>(d->Box("txtEYear")));
      QCOMPARE(d->Box("txtEYear")->accessibleName(), QStringLiteral("Report ends, year 2006"));
      SetBox(d->Box("txtSDay"), "15");
      // A negative shortest duration brings no message; it is stored as 0, as checked after the
      // dialog has closed.
      SetBox(d->Box("txtMin"), "-5");
      d->Check("chkNoNONE")->setChecked(true);
      // With 15 to 16 March this click is accepted, the dialog closes and the report starts.
      QTest::mouseClick(d->Button("cmdOK"), Qt::LeftButton);
    });
    // This call returns only when the dialog has closed and the report is done, so the file can be
    // read straight after it.
    QTest::mouseClick(r.window()->Button("CmdReport"), Qt::LeftButton);
    // Without this flag a dialog that never opened would leave the checks inside the step unrun.
    QVERIFY(dialogSeen);
    QCOMPARE(messages, (std::vector<std::string>{
                           "Invalid Start Year", "Invalid End Year", "Invalid End Month",
                           "Invalid Start Month", "Invalid End Day", "Invalid Start Day",
                           "You entered a which occurs ending date before the start date."}));
    QCOMPARE(Q(r.f.settings.Text(keys::ReportMinDuration)), QStringLiteral("0"));
    // The stored text has a blank before the 1, and the comparison includes it.
    QCOMPARE(Q(r.f.settings.Text(keys::ReportNoNONE)), QStringLiteral(" 1"));
    // The report ran over 15 and 16 March, header by the box, no NONE rows.
    const std::string file = ReadFile(r.f.folder.File("20060315JP.TXT"));
    QVERIFY(file.rfind("JUPITER EVENT PREDICTIONS\r\n", 0) == 0);
    QVERIFY(file.find("Day 16 >") != std::string::npos);
    // The end day belongs to the report, the day after it does not.
    QVERIFY(file.find("Day 17 >") == std::string::npos);
    QVERIFY(file.find("NONE") == std::string::npos);
    QVERIFY(file.find("End of Report") != std::string::npos);
    // The report button says what it wrote.
    QCOMPARE(r.f.voice.Texts(), std::vector<std::string>{"Report written: 20060315JP.TXT."});
    // The window stays on the last day of the report. A report writes the day with a leading
    // blank, " 16", where the day buttons write "16".
    QCOMPARE(r.window()->Box("txtDay")->text(), QStringLiteral(" 16"));
  }

  void reportDialogCancelAndTabOrder() {
    WindowRig r;
    r.Type("P");
    QStringList order;
    OnModal([&](QWidget* modal) {
      auto* d = qobject_cast<ReportOptionsDialog*>(modal);
      // Any other modal window is closed, as the click that opened it would otherwise never
      // return.
      if (d == nullptr) {
        modal->close();
        return;
      }
      // On a loaded machine the dialog can be shown before the window system has made it
      // the active window; until then the application has no focus widget, but the dialog
      // already knows its own focus child, which is what Tab moves.
      d->activateWindow();
      (void)QTest::qWaitForWindowActive(d, 2000);
      auto focused = [d] {
        QWidget* f = d->focusWidget();
        return f ? f->objectName() : QStringLiteral("<none>");
      };
      order << focused();
      // Thirteen Tabs pass the thirteen fields and buttons and come back to the first, so the list
      // has fourteen names and its last one proves that the order closes into a ring.
      for (int i = 0; i < 13 && d->focusWidget(); ++i) {
        QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
        order << focused();
      }
      QTest::mouseClick(d->Button("cmdCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(r.window()->Button("CmdReport"), Qt::LeftButton);
    // It opens on its first field; Tab then follows the keyboard order, OK first.
    QCOMPARE(order, (QStringList{"txtSYear", "txtSMonth", "txtSDay", "txtEYear", "txtEMonth",
                                 "txtEDay", "chkHA", "chkIoOnly", "chkNoNONE", "chkHeader",
                                 "txtMin", "cmdOK", "cmdCancel", "txtSYear"}));
    // Cancel must leave no trace on the disk, and the model has to know that the report was called
    // off.
    QVERIFY(!QFile::exists(Q(r.f.folder.File("20060315JP.TXT"))));
    QVERIFY(r.model().ReportCanceled());
  }

  void whileAReportRunsOnlyCancelActs() {
    WindowRig r;
    r.Type("P");
    r.program().session.Report.ReportStartDate = Day(2006, 3, 15);
    bool checked = false;
    OnModal([&](QWidget* modal) {
      auto* d = qobject_cast<ReportOptionsDialog*>(modal);
      // Only the end is changed: from 1 April, by way of 20 April, to 20 March 2006. That leaves a
      // report of six days, enough to be interrupted on its first.
      SetBox(d->Box("txtEDay"), "20");
      SetBox(d->Box("txtEMonth"), "3");
      QTest::mouseClick(d->Button("cmdOK"), Qt::LeftButton);
    });
    // The hook is called whenever the program lets pending events run, which gives the test a look
    // into the middle of a report. The checks are made once, on the first call with a report
    // running; later calls return at once.
    r.f.pending.onRun = [&](int) {
      if (checked || !r.model().ReportRunning()) return;
      checked = true;
      PredictionWindow* w = r.window();
      QVERIFY(w->Button("CmdCancelReport")->isVisible());
      QVERIFY(w->Button("CmdCancelReport")->isEnabled());
      for (const char* name : {"CmdReport", "CmdPredict", "CmdNextDay", "CmdPrevious", "cmdNow",
                               "CmdPredictPrint", "CmdExit", "txtYear", "txtJupAltMin"}) {
        // The control's name is the failure message, as the line number alone would not tell which
        // one was still enabled.
        QVERIFY2(!w->Control(name)->isEnabled(), name);
      }
      // The window shows the day being computed.
      QCOMPARE(w->Box("txtDay")->text(), QStringLiteral(" 15"));
      QCOMPARE(r.ShownRows(), r.ExpectedRows(Day(2006, 3, 15)));
      // Cancelling from inside the hook only asks for the stop; the report loop itself ends the
      // report after the hook has returned.
      QTest::mouseClick(w->Button("CmdCancelReport"), Qt::LeftButton);
    };
    QTest::mouseClick(r.window()->Button("CmdReport"), Qt::LeftButton);
    // The hook refers to locals of this test, some of which are destroyed before the rig, so it is
    // taken out before they go.
    r.f.pending.onRun = nullptr;
    QVERIFY(checked);
    QCOMPARE(Q(r.f.boxes.shown.back().text), QStringLiteral("Report 20060315JP.TXT Canceled by User. "
                                                                 "The part written is kept as 20060315JP.partial.TXT."));
    const std::string file = ReadFile(r.f.folder.File("20060315JP.partial.TXT"));
    // The closing line is written only by a report that reached its end, so its absence marks the
    // part that was kept.
    QVERIFY(file.find("End of Report") == std::string::npos);
    QVERIFY(!r.window()->Button("CmdCancelReport")->isVisible());
    QVERIFY(r.window()->Button("CmdNextDay")->isEnabled());
  }

  void theWindowStaysResponsiveDuringAReport() {
    WindowRig r;
    r.Type("P");
    // Pending events run as the Qt adapter runs them.
    r.f.pending.onRun = [](int) { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    // The end moves from 1 April 2006 to 1 April 2007, which makes the report over a year long and
    // leaves ample time for the timer to fire while it runs.
    OnModal([&](QWidget* modal) {
      auto* d = qobject_cast<ReportOptionsDialog*>(modal);
      SetBox(d->Box("txtEYear"), "2007");
      QTest::mouseClick(d->Button("cmdOK"), Qt::LeftButton);
    });
    // A click queued for the event loop: taken in while the report runs.
    int ticksWhileRunning = 0;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // Ticks before the report starts and after it has ended do not count.
      if (!r.model().ReportRunning()) return;
      ++ticksWhileRunning;
      // Exactly the third tick presses the button, so it is clicked once even if the timer goes on
      // firing while the report winds up.
      if (ticksWhileRunning == 3) QTest::mouseClick(r.window()->Button("CmdCancelReport"), Qt::LeftButton);
    });
    poll.start();
    QTest::mouseClick(r.window()->Button("CmdReport"), Qt::LeftButton);
    poll.stop();
    r.f.pending.onRun = nullptr;
    // The ticks can only have come in if the report let the event loop run between its days.
    QVERIFY(ticksWhileRunning >= 3);
    QCOMPARE(Q(r.f.boxes.shown.back().text), QStringLiteral("Report 20060315JP.TXT Canceled by User. "
                                                                 "The part written is kept as 20060315JP.partial.TXT."));
    const std::string file = ReadFile(r.f.folder.File("20060315JP.partial.TXT"));
    QVERIFY(file.find("End of Report") == std::string::npos);
    QVERIFY(file.find("Day 15 >") != std::string::npos);
    // The report began in March, so a page from December would mean that the cancel was taken up
    // months too late.
    QVERIFY2(file.find("Month 12") == std::string::npos, "stopped long before the end");
  }

  // A long report paints the graph a few times a second, not once a day, and the window ends
  // on the report's last day: its boxes, its grid and its graph painted.
  void aReportPaintsAFewFramesASecondAndEndsOnItsLastDay() {
    WindowRig r;
    r.Type("P");
    // Pending events run as the Qt adapter runs them.
    r.f.pending.onRun = [](int) { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    // Sits in front of the graph and sorts each paint event by whether a report is running at that
    // moment. Returning false passes the event on, so the graph is still painted as usual.
    struct PaintCounter : QObject {
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) (running() ? during : after)++;
        return false;
      }
      std::function<bool()> running;
      int during = 0, after = 0;
    } counter;
    counter.running = [&] { return r.model().ReportRunning(); };
    r.window()->Graph()->installEventFilter(&counter);
    QCoreApplication::processEvents();
    r.Type("D");
    r.Type("400");
    QElapsedTimer clock;
    clock.start();
    r.Type("SR");
    const qint64 ms = clock.elapsed();
    r.f.pending.onRun = nullptr;
    // The first day counts as one of the 400, so the last is 399 days on: 365 days lead to 15
    // March 2007 and the other 34 to 18 April.
    const DateTime last = Day(2006, 3, 15).AddDays(399);  // 2007-04-18
    QCOMPARE(r.window()->Box("txtDay")->text(), QStringLiteral(" 18"));
    QCOMPARE(r.ShownRows(), r.ExpectedRows(last));
    // At most one frame each quarter of a second, the first day's and one more to spare.
    QVERIFY2(counter.during <= 2 + ms / 250 + 1,
             qPrintable(QStringLiteral("%1 paints in %2 ms").arg(counter.during).arg(ms)));
    // The last day's graph is painted once the events run.
    QTRY_VERIFY(counter.after >= 1);
    r.window()->Graph()->removeEventFilter(&counter);
  }

  void graphSurvivesCoveringAndResizing() {
    WindowRig r;
    r.Type("P");
    PredictionWindow* w = r.window();
    const MinuteTable& t = r.program().session.Minutes;
    const ActivityFlags& flags = r.program().session.Flags;
    // Minutes well inside a stretch of one colour and without bars of any mode nearby, so
    // that a pixel column (several minutes wide when the window is narrow) shows that colour.
    auto quiet = [&](int i, bool wantBelow) {
      for (int k = i - 6; k <= i + 6; ++k) {
        if (k < 1 || k > 1440) return false;
        if ((t.JupAlt[k] < 0) != wantBelow) return false;
        if (!wantBelow && t.JupAlt[k] != t.JupAlt[i]) return false;
        for (int m = 1; m <= 6; ++m) {
          if (flags.Get(m, k) != 0) return false;
        }
      }
      return true;
    };
    int below = -1, above = -1;
    // Takes the first fitting minute of each kind. The one above the horizon needs at least 10
    // degrees.
    for (int i = 1; i <= 1440; ++i) {
      if (below < 0 && quiet(i, true)) below = i;
      if (above < 0 && t.JupAlt[i] >= 10 && quiet(i, false)) above = i;
    }
    auto check = [&](const char* when) {
      // A resize or show reaches the graph through events, so these must run before the picture is
      // taken.
      QApplication::processEvents();
      const QImage img = w->Graph()->grab().toImage();
      const double wpx = img.width();
      for (int i : {below, above}) {
        // The middle of minute i, scaled from 1440 minutes to the picture's width: in a picture
        // 1440 wide, minute 720 is at x = 719. Half the height keeps the point clear of the bands
        // at the top and the bottom.
        const int x = static_cast<int>((i - 0.5) * wpx / 1440.0);
        const int y = img.height() / 2;
        // Blue below the horizon; above it the colour grows lighter with Jupiter's altitude. At 10
        // degrees green is 0.6 * 10 + 200 = 206 and blue 2.8 * 10 = 28.
        const QColor expected = t.JupAlt[i] < 0
                                    ? QColor(0, 0, 255)
                                    : QColor(255, qRound(0.6 * t.JupAlt[i] + 200), qRound(2.8 * t.JupAlt[i]));
        QVERIFY2(img.pixelColor(x, y) == expected,
                 qPrintable(QString("%1: minute %2 at %3,%4 is %5, expected %6")
                                .arg(when).arg(i).arg(x).arg(y)
                                .arg(img.pixelColor(x, y).name(), expected.name())));
      }
      // The GMT band on top, the local band at the bottom.
      QCOMPARE(img.pixelColor(2, 2), QColor(0, 128, 0));
      QCOMPARE(img.pixelColor(2, img.height() - 3), QColor(128, 128, 128));
    };
    check("shown");
    w->resize(1200, 800);
    check("wider");
    w->resize(700, 600);
    check("narrower");
    // Hidden and shown again at its last size, the graph has to give the same colours without a
    // new prediction.
    w->hide();
    w->show();
    check("uncovered");
  }

  void pointerReadOutsAndKeyboardCursor() {
    WindowRig r;
    r.Type("P");
    GraphWidget* g = r.window()->Graph();
    // One pixel for each minute of the day.
    g->resize(1440, g->height());
    QApplication::processEvents();
    auto move = [&](double px) {
      // The move is built by hand and sent straight to the graph, so the result does not hang on
      // where the real pointer is. No button is held: hovering alone must change the read-outs.
      QMouseEvent e(QEvent::MouseMove, QPointF(px, 10), g->mapToGlobal(QPointF(px, 10)), Qt::NoButton,
                    Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(g, &e);
    };
    // 43200 seconds is half of the day's 86400, so noon, which is entry 720 in the minute table.
    move(g->PixelAt(43200));
    QCOMPARE(r.window()->Label("LBLTime")->text(), QStringLiteral("GMT: 12:00"));
    const MinuteTable& t = r.program().session.Minutes;
    QCOMPARE(r.window()->Label("LBLJupAlt")->text(),
             Q("Jup Alt " + FormatNumber(t.JupAlt[720], "00") + " deg."));
    // Half a minute after midnight the labels are expected to read zero. The keyboard cursor
    // differs here: at 00:00 it speaks the table's entry 1, as
    // graphNameFollowsTheCursorWithRealValuesAtMidnight checks.
    move(g->PixelAt(30));
    QCOMPARE(r.window()->Label("LBLJupHA")->text(), QStringLiteral("Jup HA 00.0"));
    QCOMPARE(r.window()->Label("LBLSunAlt")->text(), QStringLiteral("Sun Alt 00 deg"));
    // The keyboard moves the same pointer minute by minute.
    g->setFocus();
    // Home goes to 00:00, Page Down adds an hour and Right one minute, which gives 01:01.
    QTest::keyClick(g, Qt::Key_Home);
    QTest::keyClick(g, Qt::Key_PageDown);
    QTest::keyClick(g, Qt::Key_Right);
    QCOMPARE(r.window()->Label("LBLTime")->text(), QStringLiteral("GMT: 01:01"));
    // A screen reader hears the cursor's values through the graph's name.
    QVERIFY(g->accessibleName().startsWith("Prediction graph, 24 hours GMT, 01:01: Jupiter hour angle "));
  }

  void graphMenuHandsTheMomentToTheConsole() {
    WindowRig r;
    r.Type("P");
    PredictionWindow* w = r.window();
    GraphWidget* g = w->Graph();
    QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(g->width() / 2, g->height() / 2));
    QVERIFY(!w->OtherScreensMenu()->isVisible());
    // The time is taken from the graph's own scale at the same x as the click that follows; a
    // quarter of the width is about 06:00.
    const double x = g->SecondsAt(g->width() / 4);
    QTest::mouseClick(g, Qt::RightButton, {}, QPoint(g->width() / 4, g->height() / 2));
    QVERIFY(w->OtherScreensMenu()->isVisible());
    // Whole days come from the date and the fraction from the seconds, x / 86400. The sum must be
    // rounded to the second, because the window title and the fixed moment are both compared with
    // it exactly.
    const DateTime picked = DateTime(Day(2006, 3, 15).Days() + x / 86400).RoundedToSecond();
    QCOMPARE(w->windowTitle(), Q("Velmora Predictions  " + FormatDate(picked, "MM/DD/YYYY HH:nn:ss") + " UT"));
    QCOMPARE(w->OtherScreensMenu()->actions().at(0)->text(),
             QStringLiteral("Show Available Views for this time."));
    w->OtherScreensMenu()->actions().at(0)->trigger();
    // Triggering the action from code does not close the menu, so it is closed here.
    w->OtherScreensMenu()->close();
    // Choosing a moment also ends the live display, or the console would go on following the
    // clock.
    QVERIFY(!r.program().session.Observing.RealTimeDisplay);
    QCOMPARE(r.program().session.Observing.FixedMoment, picked);
  }

  void gridMenuAndTitles() {
    WindowRig r;
    r.Type("P");
    PredictionWindow* w = r.window();
    QTableWidget* g = w->Grid();
    // Row 2 (Non-Io-A) has an event in column 1; row 4 (Never) is NONE.
    QVERIFY(!g->item(1, 0)->text().isEmpty() && g->item(1, 0)->text() != "NONE");
    QCOMPARE(g->item(3, 0)->text(), QStringLiteral("NONE"));
    const QPoint event = g->visualItemRect(g->item(1, 0)).center();
    // Sent to the viewport, as the rectangle of an item is given in the viewport's coordinates.
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, event);
    // The column comes first, then the row.
    QCOMPARE(w->windowTitle(), QStringLiteral("1    2"));
    QVERIFY(w->GridActionsMenu()->isVisible());
    QCOMPARE(w->GridActionsMenu()->actions().at(0)->text(), QStringLiteral("Add Selected Event to Planner"));
    w->GridActionsMenu()->actions().at(0)->trigger();
    w->GridActionsMenu()->close();
    QCOMPARE(w->windowTitle(), g->item(1, 0)->text());
    // NONE: the title, no menu.
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->visualItemRect(g->item(3, 0)).center());
    QCOMPARE(w->windowTitle(), QStringLiteral("1    4"));
    QVERIFY(!w->GridActionsMenu()->isVisible());
    // The title row.
    QHeaderView* h = g->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::RightButton, {},
                      QPoint(h->sectionViewportPosition(2) + 5, h->height() / 2));
    // Section 2 counted from 0 is column 3, and the title row is row 0.
    QCOMPARE(w->windowTitle(), QStringLiteral("3    0"));
    QVERIFY(!w->GridActionsMenu()->isVisible());
    // With this off Tab leaves the grid instead of moving from cell to cell;
    // dateBoxOrderAndTabOrder needs it to get from Grid1 back to the first box.
    QVERIFY(g->tabKeyNavigation() == false);
    QCOMPARE(g->accessibleName().isEmpty(), false);
  }

  void aLetterTypedBeforeTheGridHasTheFocusGoesToTheConsole() {
    WindowRig r;
    // The console has to be the active window first, so that the later change of focus to the
    // prediction window is a real one.
    r.console->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.console.get()));
    r.Type("P");
    // For a moment the window itself holds the focus (a screen reader reads the reply first).
    QTRY_VERIFY_WITH_TIMEOUT(r.window()->isActiveWindow(), 3000);
    QVERIFY(!r.window()->Grid()->hasFocus());
    QTest::keyClicks(r.window(), QStringLiteral("d"));
    QCOMPARE(r.console->CommandBox()->text(), QStringLiteral("d"));
    QTRY_VERIFY_WITH_TIMEOUT(r.console->CommandBox()->hasFocus(), 3000);
    // The grid does not take the keyboard back from the console afterwards.
    QTest::qWait(1500);
    QVERIFY(r.console->CommandBox()->hasFocus());
  }

  void pFocusesTheGridAndALetterThereGoesToTheConsole() {
    WindowRig r;
    r.console->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.console.get()));
    r.Type("P");
    // The focus goes to the window just opened, on its grid, once the command has ended.
    QTRY_VERIFY_WITH_TIMEOUT(r.window()->Grid()->hasFocus(), 3000);
    QCOMPARE(r.window()->Grid()->currentRow(), 0);  // the first mode's row: Io-A is not skipped
    // "SR" typed there is a command for the console: the box gets it, with the focus.
    QTest::keyClicks(r.window()->Grid(), QStringLiteral("s"));
    QCOMPARE(r.console->CommandBox()->text(), QStringLiteral("s"));
    QTRY_VERIFY_WITH_TIMEOUT(r.console->CommandBox()->hasFocus(), 3000);
    // Digits typed into a date box stay there.
    r.window()->Box("txtDay")->setFocus();
    QTest::keyClicks(r.window()->Box("txtDay"), QStringLiteral("7"));
    QCOMPARE(r.console->CommandBox()->text(), QStringLiteral("s"));
  }

  void gridCellsAndTitlesSayModeEventAndBeginOrEnd() {
    WindowRig r;
    r.Type("P");
    QTableWidget* g = r.window()->Grid();
    const EventTable& t = r.model().EventGrid();
    QCOMPARE(g->horizontalHeaderItem(0)->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Event 1 begins"));
    // Section 5 is table column 6, the end of the third pair.
    QCOMPARE(g->horizontalHeaderItem(5)->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Event 3 ends"));
    // Row 0 and column 0 of the table hold the titles and the mode names. The widget has them as
    // headers, hence the 1 taken from both indexes below.
    for (int row = 1; row < t.Rows(); ++row) {
      for (int col = 1; col < EventTable::kColumns; ++col) {
        const QString spoken = g->item(row - 1, col - 1)->data(Qt::AccessibleTextRole).toString();
        const std::string& cell = t.Cell(row, col);
        const QString mode = Q(t.Cell(row, 0));
        QVERIFY2(spoken.startsWith(mode), qPrintable(spoken));
        if (cell == "NONE") {
          QCOMPARE(spoken, mode + QStringLiteral(": no events"));
        } else if (cell.empty()) {
          QVERIFY2(spoken.endsWith(QStringLiteral(": none")), qPrintable(spoken));
        } else {
          // Two columns make one event, so its number is (col + 1) / 2 in whole numbers: columns 5
          // and 6 both give 3, the odd one beginning it and the even one ending it.
          QCOMPARE(spoken, mode + QStringLiteral(", event ") + QString::number((col + 1) / 2) +
                               (col % 2 == 1 ? QStringLiteral(" begins ") : QStringLiteral(" ends ")) +
                               Q(cell));
        }
      }
    }
  }

  void aRowArrivedAtIsOneSentenceAndCellsAlongItKeepTheirNames() {
    WindowRig r;
    r.Type("P");
    QTableWidget* g = r.window()->Grid();
    const EventTable& t = r.model().EventGrid();
    QVERIFY(g->rowCount() >= 3);
    auto spoken = [&](int row, int col) {
      return g->item(row, col)->data(Qt::AccessibleTextRole).toString();
    };
    // The widget's indexes leave out titles and mode names, so one is added to both to get the
    // table's cell.
    auto cellName = [&](int row, int col) { return Q(GridCellAccessibleName(t, row + 1, col + 1)); };
    g->setCurrentCell(0, 0);
    QTest::keyClick(g, Qt::Key_Down);  // arrives at the second row: the row is read
    QCOMPARE(g->currentRow(), 1);
    QCOMPARE(spoken(1, 0), Q(GridRowAccessibleName(t, 2)));
    // The other cells hold a single blank, not an empty text: for an empty accessible text Qt
    // falls back to the text displayed, and the times would be read again after the sentence.
    for (int c = 1; c < g->columnCount(); ++c) QCOMPARE(spoken(1, c), QStringLiteral(" "));
    // The row left keeps its cells' names.
    for (int c = 0; c < g->columnCount(); ++c) QCOMPARE(spoken(0, c), cellName(0, c));
    QTest::keyClick(g, Qt::Key_Right);  // along the row: cell by cell
    QCOMPARE(g->currentColumn(), 1);
    // A move along the row brings back the names of all its cells, the first one included, which
    // held the row's sentence until now.
    for (int c = 0; c < g->columnCount(); ++c) QCOMPARE(spoken(1, c), cellName(1, c));
    QTest::keyClick(g, Qt::Key_Down);
    // The sentence goes to the cell arrived at, here in column 1, and not to the row's first cell;
    // that one is blank this time.
    QCOMPARE(spoken(2, 1), Q(GridRowAccessibleName(t, 3)));
    QCOMPARE(spoken(2, 0), QStringLiteral(" "));
    for (int c = 0; c < g->columnCount(); ++c) QCOMPARE(spoken(1, c), cellName(1, c));
    QTest::keyClick(g, Qt::Key_Left);
    for (int c = 0; c < g->columnCount(); ++c) QCOMPARE(spoken(2, c), cellName(2, c));
  }

  void graphNameFollowsTheCursorWithRealValuesAtMidnight() {
    WindowRig r;
    r.Type("P");
    GraphWidget* g = r.window()->Graph();
    const MinuteTable& t = r.model().Day().Minutes();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Home);
    // At 00:00 the values are those of entry 1, the first minute in the table, so midnight is
    // spoken with real numbers.
    QCOMPARE(g->accessibleName(),
             Q("Prediction graph, 24 hours GMT, 00:00: Jupiter hour angle " +
               FormatSingle(t.JupHA[1], "0.0") + ", Jupiter altitude " +
               FormatNumber(t.JupAlt[1], "0") + " degrees, Sun altitude " +
               FormatNumber(t.SunAlt[1], "0") + " degrees"));
    QTest::keyClick(g, Qt::Key_PageDown);
    QVERIFY2(g->accessibleName().contains(QStringLiteral(", 01:00: Jupiter hour angle ") +
                                          Q(FormatSingle(t.JupHA[60], "0.0"))),
             qPrintable(g->accessibleName()));
    // Each keyboard move is shown as a notification with the cursor's values.
    auto* notice = r.window()->findChild<QLabel*>(QStringLiteral("cursorNotice"));
    QVERIFY(notice != nullptr);
    // The notification appears a little after the key, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 2000);
    QCOMPARE(notice->accessibleName(),
             Q("01:00: Jupiter hour angle " + FormatSingle(t.JupHA[60], "0.0") +
               ", Jupiter altitude " + FormatNumber(t.JupAlt[60], "0") + " degrees, Sun altitude " +
               FormatNumber(t.SunAlt[60], "0") + " degrees"));
    // Every cursor key answers: up and down ten minutes, End the day's last minute.
    struct Row {
      Qt::Key key;
      const char* time;
      int minute;
    };
    // Each key starts from where the one before left the cursor, so the order matters; the first
    // starts at 01:00. The minute is the table entry: 01:10 is 1 * 60 + 10 = 70. Right at 23:59
    // stays there instead of running into the next day, and midnight again reads entry 1.
    const Row rows[] = {{Qt::Key_Down, "01:10", 70}, {Qt::Key_Up, "01:00", 60},
                        {Qt::Key_Up, "00:50", 50},   {Qt::Key_End, "23:59", 1439},
                        {Qt::Key_Right, "23:59", 1439}, {Qt::Key_Home, "00:00", 1}};
    for (const Row& row : rows) {
      QTest::keyClick(g, row.key);
      const QString values = Q(std::string(row.time) + ": Jupiter hour angle " +
                               FormatSingle(t.JupHA[row.minute], "0.0") + ", Jupiter altitude " +
                               FormatNumber(t.JupAlt[row.minute], "0") + " degrees, Sun altitude " +
                               FormatNumber(t.SunAlt[row.minute], "0") + " degrees");
      QTRY_COMPARE_WITH_TIMEOUT(notice->accessibleName(), values, 2000);
    }
  }

  void buttonsHaveMnemonicsAndAltXLeavesPredictionMode() {
    WindowRig r;
    r.Type("P");
    PredictionWindow* w = r.window();
    // The letter after each "&" is the one that works with Alt. The captions are compared in full,
    // so moving a mnemonic to another letter fails here.
    const std::pair<const char*, const char*> captions[] = {
        {"cmdNow", "&now"},       {"CmdPredict", "&Predict Events"}, {"CmdNextDay", "Next &Day"},
        {"CmdPrevious", "Pre&vious Day"}, {"CmdReport", "&Report"},
        {"CmdCancelReport", "&Cancel  Report"}, {"CmdPredictPrint", "Pr&int"},
        {"CmdExit", "E&xit"}};
    for (const auto& [name, caption] : captions) {
      QCOMPARE(w->Button(name)->text(), QString::fromUtf8(caption));
    }
    w->activateWindow();
    // Alt shortcuts work only in the active window, so the key has to wait for that.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!r.f.console().Box().PredictMode, 3000);
  }

  void exitAndCloseBoxUnloadTheScreen() {
    WindowRig r;
    r.Type("P");
    const DateTime opened = r.program().session.Observing.engine.sky.Moment;
    // A QPointer turns null when its window is deleted, which is how the test sees that the window
    // is really gone and not just hidden.
    QPointer<PredictionWindow> w = r.window();
    // Moves the sky three days on while the window is open; leaving the screen must put the old
    // moment back.
    r.program().session.Observing.engine.sky.Moment = DateTime(opened.Days() + 3);
    QTest::mouseClick(w->Button("CmdExit"), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    // Outside a running event loop a deleteLater is not carried out by itself, so the deletion is
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
    QVERIFY(!r.model().Loaded());
    QCOMPARE(r.program().session.Observing.engine.sky.Moment, opened);
    // Exit leaves prediction mode as "N" does, and says so.
    QVERIFY(!r.f.console().Box().PredictMode);
    QCOMPARE(r.f.voice.heard.back().text, std::string("Normal Mode Resumed. "));
    // Closed and opened again before the old window is gone: the new one is kept up to date.
    r.Type("P");
    QPointer<PredictionWindow> old = r.window();
    QTest::mouseClick(old->Button("CmdExit"), Qt::LeftButton);
    // The old window is closed but not yet deleted here. Its deletion on the next line must not
    // cut the new window off from the model, which the Next Day click then proves.
    r.Type("P");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
    QVERIFY(r.window() != nullptr);
    QTest::mouseClick(r.window()->Button("CmdNextDay"), Qt::LeftButton);
    QCOMPARE(r.window()->Box("txtDay")->text(), Q(r.model().DayText));
    QCOMPARE(r.ShownRows(), RowTexts(r.model().EventGrid()));
    // Then the close box.
    QVERIFY(r.window() != nullptr);
    w = r.window();
    // The close box must unload the screen just as the Exit button does.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
    QVERIFY(!r.model().Loaded());
    // "N" leaves the mode.
    r.Type("P");
    r.Type("n");
    QVERIFY(!r.f.console().Box().PredictMode);
    QVERIFY(r.window() == nullptr);
  }

  void dateBoxOrderAndTabOrder() {
    WindowRig r;
    // Set both in the stored settings and in the running session, and before "P", so that the
    // window is laid out with this order from the start.
    r.f.settings.SetText(keys::DFormat, "1");
    r.program().session.Dates.DateFormatCode = 1;
    r.Type("P");
    PredictionWindow* w = r.window();
    QCOMPARE(w->Label("LBLDateFormat")->text(), QStringLiteral("MM  DD  YYYY"));
    // The boxes must really stand in the order the label names, from left to right.
    QVERIFY(w->Box("txtMonth")->x() < w->Box("txtDay")->x());
    QVERIFY(w->Box("txtDay")->x() < w->Box("txtYear")->x());
    QVERIFY(w->Label("LBLDate")->x() + w->Label("LBLDate")->width() < w->Box("txtMonth")->x());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Box("txtMonth")->setFocus();
    QVERIFY(w->focusWidget() != nullptr);
    QStringList order{w->focusWidget()->objectName()};
    // Fifteen Tabs make a list of sixteen names: fourteen stops, then the first two again, which
    // shows that the order starts over.
    for (int i = 0; i < 15; ++i) {
      QVERIFY(w->focusWidget() != nullptr);
      QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
      order << w->focusWidget()->objectName();
    }
    // Cancel  Report is hidden: Tab passes it.
    QCOMPARE(order, (QStringList{"txtMonth", "txtDay", "txtYear", "cmdNow", "CmdPredict",
                                 "CmdNextDay", "CmdPrevious", "Picture1", "txtSunAltMax",
                                 "txtJupAltMin", "CmdReport", "CmdPredictPrint", "CmdExit", "Grid1",
                                 "txtMonth", "txtDay"}));
  }

  void printedPdfHoldsTheDay() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("day.pdf");
    // With false as the second field the print goes straight to the file.
    // cancelledPrinterDialogPrintsNothing leaves that field at its default and gets a print
    // dialog. The printer is declared before the rig that uses it, so it is destroyed after it.
    QtPrinter printer(nullptr, PrintTarget{pdf.toStdString(), false});
    WindowRig r(&printer);
    r.program().session.VersionText = "1.0.1";
    r.Type("P");
    PredictionWindow* w = r.window();
    SetBox(w->Box("txtJupAltMin"), "10");
    SetBox(w->Box("txtSunAltMax"), "90");
    QTest::mouseClick(w->Button("CmdPredict"), Qt::LeftButton);
    const EventTable& g = r.model().EventGrid();
    // A day without events would leave little to compare, so the test first makes sure that the
    // day has some.
    QVERIFY2(g.Cell(2, 1) != "NONE", "the fixture day has events to print");
    QTest::mouseClick(w->Button("CmdPredictPrint"), Qt::LeftButton);
    QVERIFY(QFile::exists(pdf));

    // The text, line by line (pdftotext -layout; runs of blanks compared as one).
    QStringList lines;
    // The width of the gaps is pdftotext's own reckoning, so they are shrunk to one blank here;
    // the real positions are checked further down.
    for (const QString& l : PdfToText({"-layout", pdf, "-"}).split('\n')) {
      const QString simple = l.simplified();
      if (!simple.isEmpty()) lines << simple;
    }
    QStringList expected = {"JUPITER EVENT PREDICTIONS 2006/03/15 GMT",
                            "Reference Coordinates: Longitude 81.5 W Latitude 29.6",
                            "Exclude times when Jupiter is below 10 deg.",
                            "Exclude times when Sun is above 90 deg.",
                            "Velmora Software Version 1.0.1"};
    // Starts at row 0, as the titles are printed too. Empty cells leave no mark in the text and
    // are dropped before joining.
    for (int row = 0; row < g.Rows(); ++row) {
      QStringList cells;
      for (int c = 0; c < EventTable::kColumns; ++c) {
        if (!Trim(g.Cell(row, c)).empty()) cells << Q(Trim(g.Cell(row, c)));
      }
      expected << cells.join(' ');
    }
    QCOMPARE(lines, expected);

    // Where each word stands (pdftotext -bbox, in points from the page's top left).
    const std::vector<PdfWord> words = PdfWords(pdf);
    // Finds occurrence nth of a word, counted from 0. nth goes down only when the text matches,
    // since && does not look at its right side otherwise. Nothing found gives the off-page
    // defaults.
    auto word = [&](const QString& text, int nth = 0) -> PdfWord {
      for (const PdfWord& wd : words) {
        if (wd.text == text && nth-- == 0) return wd;
      }
      return {};
    };
    const PdfWord jupiter = word("JUPITER"), reference = word("Reference");
    // Line 1 at 1 inch from the left and 0.5 inch from the top, in 18 points.
    QVERIFY2(std::abs(jupiter.x0 - 72) < 0.5 && std::abs(jupiter.y0 - 36) < 0.5,
             qPrintable(QString("JUPITER at %1,%2").arg(jupiter.x0).arg(jupiter.y0)));
    const double body = reference.y1 - reference.y0;
    // The heading is in 18 points and the body in 10, so the heights of their word boxes stand as
    // 1.8 to 1.
    QVERIFY(std::abs((jupiter.y1 - jupiter.y0) / body - 1.8) < 0.05);
    // Character columns of the 10-point face; column 1 at the left of the printable area.
    const double cw = (reference.x1 - reference.x0) / 9.0;
    // Columns count from 1. With characters 6 points wide, a word starting at 54 points is in
    // column 54 / 6 + 1 = 10.
    auto column = [&](const PdfWord& wd) { return wd.x0 / cw + 1.0; };
    auto atColumn = [&](const PdfWord& wd, double expectedColumn) {
      return std::abs(column(wd) - expectedColumn) < 0.1;
    };
    QVERIFY2(atColumn(reference, 10), qPrintable(QString::number(column(reference))));
    QVERIFY(atColumn(word("Exclude", 0), 10));
    QVERIFY(atColumn(word("Exclude", 1), 10));
    QVERIFY(atColumn(word("Velmora"), 10));
    // Spc(4) of 18 points between the heading and the date.
    const PdfWord predictions = word("PREDICTIONS"), date = word("2006/03/15");
    // The gap is set in the heading's face, whose characters are 1.8 times as wide as the body's,
    // so it is measured in those.
    QVERIFY(std::abs((date.x0 - predictions.x1) / (cw * 1.8) - 4) < 0.1);
    // The grid: cell c at column 10 (c + 1); " End" keeps its blank.
    QVERIFY(atColumn(word("Begin", 0), 20));
    // Cell 2 starts at column 30, but its leading blank moves the visible word to 31. In the same
    // way the third "End", in cell 6, is at 71 and not 70.
    QVERIFY(atColumn(word("End", 0), 31));
    QVERIFY(atColumn(word("Begin", 1), 40));
    QVERIFY(atColumn(word("End", 2), 71));
    int checked = 0;
    for (int row = 1; row < g.Rows(); ++row) {
      const PdfWord name = word(Q(g.Cell(row, 0)));
      QVERIFY2(atColumn(name, 10), qPrintable(Q(g.Cell(row, 0))));
      for (int c = 1; c < EventTable::kColumns; ++c) {
        const QString cell = Q(g.Cell(row, c));
        if (cell.isEmpty()) continue;
        bool found = false;
        for (const PdfWord& wd : words) {
          // The same time may stand in several rows, so a word counts only if it is also on the
          // line of this mode's name.
          if (wd.text == cell && std::abs(wd.y0 - name.y0) < 0.5) {
            QVERIFY2(atColumn(wd, 10.0 * (c + 1)),
                     qPrintable(QString("row %1 cell %2 %3 at column %4")
                                    .arg(row).arg(c).arg(cell).arg(column(wd))));
            found = true;
            ++checked;
          }
        }
        QVERIFY2(found, qPrintable(cell));
      }
    }
    // Each mode row prints at least one cell, a time or NONE, so fewer matches than mode rows
    // would mean that the loop had passed over some.
    QVERIFY(checked >= g.Rows() - 1);
  }

  void cancelledPrinterDialogPrintsNothing() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("none.pdf");
    QtPrinter printer(nullptr, PrintTarget{pdf.toStdString()});
    WindowRig r(&printer);
    r.Type("P");
    bool seen = false;
    OnModal([&](QWidget* modal) {
      seen = qobject_cast<QPrintDialog*>(modal) != nullptr;
      // Rejecting is what the dialog's Cancel button does. The step does it even when the dialog
      // is not the expected one, so the click below can return.
      static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(r.window()->Button("CmdPredictPrint"), Qt::LeftButton);
    QVERIFY(seen);
    QVERIFY(!QFile::exists(pdf));
  }
};

}  // namespace velmora::testing_screen

QTEST_MAIN(velmora::testing_screen::ScreenWindowTest)
#include "prediction_window_test.moc"
