// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/modes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include "ephemeris/numtext.h"
#include "ephemeris/visible_text.h"
#include "errors/error_text.h"
#include "platform/regular_file.h"

namespace velmora {
namespace {

// Error number of a numeric field that does not hold a whole number.
inline constexpr int kTypeMismatch = 13;
// A DOS end-of-file mark; what follows it is not read.
inline constexpr int kCtrlZ = 0x1A;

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
  // A folder opened as a file: the C library of Windows refuses it as "permission denied".
  std::error_code ec;
  if (e == EACCES && std::filesystem::is_directory(fileName, ec)) return err::kPathFileAccess;
  return ErrorNumberFromErrno(e);
}

// Reads the mode file's bytes field by field: fields are separated by commas or line breaks
// (LF, CR LF or CR), blanks before a field are skipped, a name may be quoted (and must be when
// it holds a comma). A failed read is reported by number; the line of the field read last is
// kept for the message.
class FieldReader {
 public:
  explicit FieldReader(const std::string& bytes) : bytes_(bytes) {}

  // The next field's text; false with error() set when nothing is left.
  bool Next(std::string& field, bool& quoted) {
    field.clear();
    quoted = false;
    int c = Get();
    // Blanks before a field, and the line breaks of empty lines between records.
    while (c == ' ' || c == '\t' || (atLineStart_ && (c == '\r' || c == '\n'))) c = Get();
    fieldLine_ = line_;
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
    EndDelimiter(c);
    return true;
  }

  // True when only blanks and line breaks are left (the end of the file).
  bool AtEnd() {
    int c = Get();
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = Get();
    if (c == EOF) return true;
    Unget(c);
    atLineStart_ = true;
    return false;
  }

  int error() const { return error_; }
  // The 1-based line the last field began on.
  int FieldLine() const { return fieldLine_; }

 private:
  int Get() {
    if (pushed_ != EOF) {
      const int c = pushed_;
      pushed_ = EOF;
      return c;
    }
    if (at_ >= bytes_.size()) return EOF;
    const int c = static_cast<unsigned char>(bytes_[at_]);
    if (c == kCtrlZ) {
      at_ = bytes_.size();
      return EOF;
    }
    ++at_;
    // A line ends at LF, and at a CR that no LF follows.
    if (c == '\n' || (c == '\r' && (at_ >= bytes_.size() || bytes_[at_] != '\n'))) ++line_;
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

  const std::string& bytes_;
  size_t at_ = 0;
  int pushed_ = EOF;
  bool atLineStart_ = true;
  int line_ = 1;
  int fieldLine_ = 1;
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
void SkipByteOrderMark(std::string& bytes) {
  static constexpr char kMark[] = "\xef\xbb\xbf";
  if (bytes.compare(0, 3, kMark) == 0) bytes.erase(0, 3);
}

// A field's text as the message quotes it: control characters as escapes, a long text cut.
std::string Quoted(const std::string& field) {
  constexpr size_t kMostShown = 40;
  std::string shown = VisibleControls(field.substr(0, kMostShown));
  if (field.size() > kMostShown) shown += "...";
  return "'" + shown + "'";
}

// Why the read failed: the error number, the line, the field (kFieldNames) and the words of
// ModeTable::Problem.
struct Failure {
  int number = 0;
  int line = 0;
  std::string problem;
  std::string field;
};

constexpr const char* kFieldNames[] = {"name", "CML III low", "CML III high", "Io phase low",
                                       "Io phase high"};

std::string LinePrefix(int line, int field) {
  return "line " + std::to_string(line) + ", " + kFieldNames[field] + ": ";
}

// Reads the records into the table; a failure with number 0 at a clean end.
Failure ReadRecords(std::string bytes, ModeTable& table) {
  SkipByteOrderMark(bytes);
  FieldReader reader(bytes);
  std::string field;
  bool quoted = false;
  for (int i = 1; i <= kMaxModes; ++i) {
    EmissionMode& mode = table.Modes[i];
    for (int k = 0; k < 5; ++k) {
      if (!reader.Next(field, quoted)) {
        if (i == 1 && k == 0) return {reader.error(), 0, "the file holds no mode", ""};
        return {reader.error(), reader.FieldLine(),
                "line " + std::to_string(reader.FieldLine()) + ": the file ends before the " +
                    kFieldNames[k] + " of mode " + std::to_string(i),
                kFieldNames[k]};
      }
      const int line = reader.FieldLine();
      if (k == 0) {
        if (field.size() > kMaxModeNameBytes) {
          return {err::kOverflow, line,
                  LinePrefix(line, k) + "longer than " + std::to_string(kMaxModeNameBytes) +
                      " characters",
                  kFieldNames[k]};
        }
        if (const int c = FirstControlCharacter(field); c >= 0) {
          char code[16];
          std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(c));
          return {kTypeMismatch, line,
                  LinePrefix(line, k) + Quoted(field) + " holds the control character 0x" +
                      code,
                  kFieldNames[k]};
        }
        mode.Name = field;
        continue;
      }
      int16_t* bounds[] = {&mode.CMLLow, &mode.CMLHigh, &mode.IoLow, &mode.IoHigh};
      if (const int e = ParseBound(field, *bounds[k - 1]); e != 0) {
        return {e, line,
                LinePrefix(line, k) + Quoted(field) +
                    (e == kTypeMismatch ? " is not a whole number"
                                        : " is outside -32768 to 32767"),
                kFieldNames[k]};
      }
    }
    if (reader.AtEnd()) {
      table.ModeCount = static_cast<int16_t>(i);
      return {};
    }
  }
  // Ten records and more after them: the rest is never read.
  table.MoreModesInFile = true;
  return {};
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

Status LoadModeFile(const std::string& fileName, ModeTable& table) {
  for (int i = 1; i <= kMaxModes; ++i) table.Modes[i].Name.clear();
  table.MoreModesInFile = false;
  Failure failure;
  bool read = false;      // the file's bytes were read: a failure is in what they hold
  std::string fileLine;   // the message's own line on the problem, naming the file
  const BoundedRead file = ReadRegularFile(fileName, kMaxModeFileBytes);
  switch (file.outcome) {
    case BoundedRead::Outcome::OpenFailed:
      failure.number = OpenErrorNumber(fileName, file.error);
      failure.problem = ErrorText(failure.number);
      break;
    case BoundedRead::Outcome::NotRegular:
      table.ModeCount = kMaxModes;
      // A folder is refused as the C library of Windows refuses it.
      failure.number = err::kPathFileAccess;
      failure.problem = file.folder ? "the name is a folder, not a regular file"
                                    : "the name is not a regular file";
      fileLine = fileName + (file.folder ? " is a folder, not a regular file"
                                        : " is not a regular file");
      break;
    case BoundedRead::Outcome::TooLarge:
      table.ModeCount = kMaxModes;
      failure.number = err::kOverflow;
      failure.problem = "the file is larger than " + std::to_string(kMaxModeFileBytes) +
                        " bytes, the most a mode file may hold";
      fileLine = fileName + " is larger than " + std::to_string(kMaxModeFileBytes) +
                " bytes, the most a mode file may hold";
      break;
    case BoundedRead::Outcome::Read:
      table.ModeCount = kMaxModes;
      failure = ReadRecords(file.bytes, table);
      read = true;
      fileLine = failure.problem;
      break;
  }
  if (failure.number == 0) {
    table.ModesLoaded = true;
    table.Problem.clear();
    table.ProblemLine = 0;
    return {};
  }
  table.Problem = failure.problem;
  table.ProblemLine = failure.line;
  Status status;
  status.code = read ? StatusCode::ModeFileInvalid : StatusCode::ModeFileNotRead;
  status.errorNumber = failure.number;
  status.message = ModeFileErrorText(failure.number, fileName);
  if (!fileLine.empty()) status.message += "\r\n" + fileLine;
  status.file = fileName;
  status.line = failure.line;
  status.field = failure.field;
  return status;
}

bool ModeActiveAt(const ModeTable& table, int m, int cml, int io) {
  if (m < 1 || m > kMaxModes) return false;
  return ModeActiveAt(table.Modes[m], cml, io);
}

}  // namespace velmora
