#include "prediction/modes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include "ephemeris/numtext.h"
#include "errors/error_text.h"
#include "platform/message_box.h"

namespace velmora {
namespace {

// Error number of a numeric field that does not hold a whole number.
inline constexpr int kTypeMismatch = 13;
// A DOS end-of-file mark; what follows it is not read.
inline constexpr int kCtrlZ = 0x1A;

const char* const kFileErrorTitle = "FILE ERROR!";

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Error number of a file that could not be opened.
int OpenErrorNumber(const std::string& fileName, int e) {
  if (e == ENOENT) {
    // A missing folder on the way is "Path Not Found", a missing file "File Not Found".
    const auto slash = fileName.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
      std::error_code ec;
      if (!std::filesystem::is_directory(fileName.substr(0, slash), ec)) return err::kPathNotFound;
    }
    return err::kFileNotFound;
  }
  return ErrorNumberFromErrno(e);
}

// Reads the mode file field by field: fields are separated by commas or line breaks (LF or
// CR LF), blanks before a field are skipped, a name may be quoted (and must be when it holds
// a comma). A failed read is reported by number.
class FieldReader {
 public:
  explicit FieldReader(std::FILE* f) : f_(f) {}

  // The next field's text; false with error() set when nothing is left or reading failed.
  bool Next(std::string& field, bool& quoted) {
    field.clear();
    quoted = false;
    int c = Get();
    // Blanks before a field, and the line breaks of empty lines between records.
    while (c == ' ' || c == '\t' || (atLineStart_ && (c == '\r' || c == '\n'))) c = Get();
    if (c == EOF) return Fail(err::kInputPastEnd);
    if (c == '"') {
      quoted = true;
      for (c = Get(); c != EOF && c != '"'; c = Get()) field += static_cast<char>(c);
      if (c == EOF) return Fail(err::kInputPastEnd);
      // Whatever stands between the closing quote and the delimiter is not part of the field.
      for (c = Get(); c != EOF && c != ',' && c != '\n' && c != '\r'; c = Get()) {
      }
    } else {
      for (; c != EOF && c != ',' && c != '\n' && c != '\r'; c = Get()) field += static_cast<char>(c);
      while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
    }
    if (error_ != 0) return false;
    EndDelimiter(c);
    return true;
  }

  // True when only blanks and line breaks are left (the end of the file).
  bool AtEnd() {
    int c = Get();
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = Get();
    if (c == EOF) return error_ == 0;
    Unget(c);
    atLineStart_ = true;
    return false;
  }

  int error() const { return error_; }

 private:
  int Get() {
    if (pushed_ != EOF) {
      const int c = pushed_;
      pushed_ = EOF;
      return c;
    }
    if (ended_) return EOF;
    const int c = std::getc(f_);
    if (c == EOF || c == kCtrlZ) {
      ended_ = true;
      if (c == EOF && std::ferror(f_)) error_ = ErrorNumberFromErrno(errno);
      return EOF;
    }
    return c;
  }
  void Unget(int c) { pushed_ = c; }

  // Consumes the delimiter that ended a field; a CR LF pair counts as one line break.
  void EndDelimiter(int c) {
    if (c == '\r') {
      const int n = Get();
      if (n != '\n' && n != EOF) Unget(n);
    }
    atLineStart_ = (c == '\r' || c == '\n');
  }

  bool Fail(int e) {
    if (error_ == 0) error_ = e;
    return false;
  }

  std::FILE* f_;
  int pushed_ = EOF;
  bool ended_ = false;
  bool atLineStart_ = true;
  int error_ = 0;
};

// A whole number of degrees that fits 16 bits; the error number otherwise.
int ParseBound(const std::string& field, int16_t& out) {
  size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  if (i == field.size()) return kTypeMismatch;
  long long v = 0;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c < '0' || c > '9') return kTypeMismatch;
    v = v * 10 + (c - '0');
    if (v > 100000) return err::kOverflow;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) {
    return err::kOverflow;
  }
  out = static_cast<int16_t>(v);
  return 0;
}

// A UTF-8 byte-order mark at the start of the file (Windows editors save one) is not part of
// the first name; anything else is read from the start.
void SkipByteOrderMark(std::FILE* f) {
  static constexpr unsigned char kMark[] = {0xef, 0xbb, 0xbf};
  unsigned char got[3];
  const size_t n = std::fread(got, 1, 3, f);
  if (n == 3 && std::equal(got, got + 3, kMark)) return;
  std::clearerr(f);
  std::rewind(f);
}

// Reads the records into the table; returns the error number, 0 at a clean end.
int ReadRecords(std::FILE* f, ModeTable& table) {
  SkipByteOrderMark(f);
  FieldReader reader(f);
  std::string field;
  bool quoted = false;
  for (int i = 1; i <= kMaxModes; ++i) {
    EmissionMode& mode = table.Modes[i];
    if (!reader.Next(field, quoted)) return reader.error();
    mode.Name = field;
    int16_t* bounds[] = {&mode.CMLLow, &mode.CMLHigh, &mode.IoLow, &mode.IoHigh};
    for (int16_t* bound : bounds) {
      if (!reader.Next(field, quoted)) return reader.error();
      if (const int e = ParseBound(field, *bound); e != 0) return e;
    }
    if (reader.AtEnd()) {
      table.ModeCount = static_cast<int16_t>(i);
      break;
    }
    if (reader.error() != 0) return reader.error();
  }
  return 0;
}

}  // namespace

const EmissionMode& ModeTable::Mode(int m) const {
  static const EmissionMode kNone{};
  return m >= 1 && m <= kMaxModes ? Modes[m] : kNone;
}

int ModeTable::PredictedModeCount() const {
  if (!ModesLoaded || ModeCount < 0) return 0;
  return ModeCount < kFlagModes ? ModeCount : kFlagModes;
}

std::string ModeFileErrorText(int errorNumber, const std::string& fileName) {
  return "Error " + StrNumber(errorNumber) + " Occurred Loading " + fileName + ".\r\n" +
         ErrorText(errorNumber);
}

int LoadModeFile(const std::string& fileName, ModeTable& table, MessageBoxes& boxes) {
  for (int i = 1; i <= kMaxModes; ++i) table.Modes[i].Name.clear();
  int result = 0;
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(fileName.c_str(), "rb"));
  if (!f) {
    result = OpenErrorNumber(fileName, errno);
  } else {
    table.ModeCount = kMaxModes;
    result = ReadRecords(f.get(), table);
  }
  if (result == 0) {
    table.ModesLoaded = true;
    return 0;
  }
  boxes.Show(ModeFileErrorText(result, fileName), kFileErrorTitle, MessageIcon::Exclamation);
  return result;
}

bool ModeActiveAt(const ModeTable& table, int m, int cml, int io) {
  if (m < 1 || m > kMaxModes) return false;
  return ModeActiveAt(table.Modes[m], cml, io);
}

}  // namespace velmora
