// The printer as the prediction printout uses it: the printer dialog, and a character-cell page
// printed line by line from texts, tab columns and blanks in the current font size.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// One item of a printed line.
struct PrintItem {
  enum class Kind {
    Text,  // the text, printed at the current position
    Tab,   // move to print column `count` (1 = the left margin of the printable area)
    Spc,   // `count` blanks
  };
  Kind kind = Kind::Text;
  int count = 0;
  std::string text;

  static PrintItem Text(std::string t) { return {Kind::Text, 0, std::move(t)}; }
  static PrintItem Tab(int column) { return {Kind::Tab, column, {}}; }
  static PrintItem Spc(int blanks) { return {Kind::Spc, blanks, {}}; }
};

// Units of the current position.
enum class PrinterUnit {
  Twips,   // 1/1440 inch (the printer's unit until another is set)
  Inches,
};

// Each call returns false when the printer failed it; the caller may go on with the next one.
class Printer {
 public:
  virtual ~Printer() = default;
  // Shows the printer dialog. False when the user cancels it: nothing is printed then.
  virtual bool ShowPrinterDialog() = 0;
  virtual bool SetScaleMode(PrinterUnit unit) = 0;
  // The current position in the current unit, from the top left of the printable area.
  virtual bool SetCurrentX(double x) = 0;
  virtual bool SetCurrentY(double y) = 0;
  virtual double CurrentX() const = 0;
  virtual double CurrentY() const = 0;
  virtual bool SetFontSize(double points) = 0;
  virtual bool SetFontBold(bool bold) = 0;
  // Prints the items from the current position and ends the line: the position moves to the
  // left margin of the printable area, one line height (of the current font) further down.
  // A tab to a column left of the current position continues on the next line.
  virtual bool PrintLine(const std::vector<PrintItem>& items) = 0;
  // Ends the document and sends the page to the printer.
  virtual bool EndDoc() = 0;
};

// Prints nothing and keeps what would have been printed, laid out in character columns: for
// tests. Positions are kept in inches; a line is 1/6 inch per 12 points of font size.
class RecordingPrinter : public Printer {
 public:
  struct Line {
    double x = 0.0;        // inches, where the line started
    double y = 0.0;        // inches
    double fontSize = 0.0;
    bool bold = false;
    std::string text;      // column 1 is the first character; blanks fill the tabs
  };

  bool ShowPrinterDialog() override;
  bool SetScaleMode(PrinterUnit unit) override;
  bool SetCurrentX(double x) override;
  bool SetCurrentY(double y) override;
  double CurrentX() const override;
  double CurrentY() const override;
  bool SetFontSize(double points) override;
  bool SetFontBold(bool bold) override;
  bool PrintLine(const std::vector<PrintItem>& items) override;
  bool EndDoc() override;

  // The answer the dialog gives (true: OK).
  bool dialogAnswer = true;
  int dialogsShown = 0;
  // Operations whose names are listed here fail ("SetFontSize", "PrintLine", ...).
  std::vector<std::string> failing;
  // Every operation in order, as "Name(argument)".
  std::vector<std::string> calls;
  // The printed lines of the documents ended so far, and of the one in progress.
  std::vector<std::vector<Line>> documents;
  std::vector<Line> page;

 private:
  bool Record(const std::string& name, const std::string& argument);
  double Scale() const { return unit_ == PrinterUnit::Inches ? 1.0 : 1440.0; }

  PrinterUnit unit_ = PrinterUnit::Twips;
  double x_ = 0.0;  // inches
  double y_ = 0.0;  // inches
  double fontSize_ = 10.0;
  bool bold_ = false;
};

}  // namespace velmora
