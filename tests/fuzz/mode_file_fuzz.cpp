// SPDX-License-Identifier: GPL-3.0-or-later
// The mode-file reader fed any bytes as the file. Invariants: the result is 0 exactly when the
// file was read (ModesLoaded, ModeCount 1..10, no message) and otherwise one of the reader's
// error numbers, shown once in the "FILE ERROR!" box with ModeCount 10 and ModesLoaded as it
// was; a second reading gives the same table; CR LF line ends read as LF does; trailing blank
// lines change nothing; the activity flags of the table are 0/1 in the predicted rows only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ephemeris/visible_text.h"
#include "errors/error_text.h"
#include "fuzz_support.h"
#include "platform/message_box.h"
#include "prediction/minute_table.h"
#include "prediction/modes.h"
#include "tests/support/shown_status.h"
#include "tests/support/recording_message_boxes.h"

using namespace velmora;
using velmora::fuzz::Visible;

namespace {

// Error number of a bound that is not a whole number.
constexpr int kTypeMismatch = 13;

struct Loaded {
  int result = 0;
  ModeTable table;
  RecordingMessageBoxes boxes;
};

void Load(const fuzz::ScratchFolder& folder, const std::string& bytes, bool loadedBefore,
          Loaded& out) {
  folder.Write("modes.jmf", bytes);
  out.table.ModesLoaded = loadedBefore;
  out.table.ModeCount = 3;  // a value from before: kept only when the file cannot be opened
  out.result = LoadModeFileShown(folder.File("modes.jmf"), out.table, out.boxes);
}

bool SameTable(const ModeTable& a, const ModeTable& b) {
  if (a.ModeCount != b.ModeCount || a.ModesLoaded != b.ModesLoaded) return false;
  for (int i = 1; i <= kMaxModes; ++i) {
    const EmissionMode &x = a.Modes[i], &y = b.Modes[i];
    if (x.Name != y.Name || x.CMLLow != y.CMLLow || x.CMLHigh != y.CMLHigh ||
        x.IoLow != y.IoLow || x.IoHigh != y.IoHigh) {
      return false;
    }
  }
  return true;
}

std::string Describe(const Loaded& l) {
  std::string s = "result " + std::to_string(l.result) + ", ModeCount " +
                  std::to_string(l.table.ModeCount) + ", loaded " +
                  (l.table.ModesLoaded ? "yes" : "no") + ", names";
  for (int i = 1; i <= kMaxModes; ++i) s += " " + Visible(l.table.Modes[i].Name);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ScratchFolder folder("modes");
  if (size > 64 * 1024) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = folder.File("modes.jmf");
  const std::string input = "input " + Visible(bytes);

  Loaded first;
  Load(folder, bytes, false, first);
  const ModeTable& t = first.table;
  if (first.result == 0) {
    FUZZ_CHECK(first.boxes.shown.empty(), input);
    FUZZ_CHECK(t.ModesLoaded, input);
    FUZZ_CHECK(t.ModeCount >= 1 && t.ModeCount <= kMaxModes, Describe(first));
    for (int i = t.ModeCount + 1; i <= kMaxModes; ++i) {
      FUZZ_CHECK(t.Modes[i].Name.empty(), Describe(first));
    }
    // A name that was read never holds a control character, nor more than the longest name.
    for (int i = 1; i <= t.ModeCount; ++i) {
      FUZZ_CHECK(FirstControlCharacter(t.Modes[i].Name) < 0, Describe(first));
      FUZZ_CHECK(t.Modes[i].Name.size() <= kMaxModeNameBytes, Describe(first));
    }
    FUZZ_CHECK(t.Problem.empty() && t.ProblemLine == 0, Describe(first));
  } else {
    FUZZ_CHECK(first.result == err::kInputPastEnd || first.result == err::kOverflow ||
                   first.result == kTypeMismatch,
               Describe(first) + " for " + input);
    FUZZ_CHECK(!t.ModesLoaded, Describe(first));
    FUZZ_CHECK(t.ModeCount == kMaxModes, Describe(first));
    FUZZ_CHECK(first.boxes.shown.size() == 1, input);
    const auto& box = first.boxes.shown[0];
    FUZZ_CHECK(box.title == "FILE ERROR!", box.title);
    FUZZ_CHECK(box.icon == MessageIcon::Exclamation, input);
    // The error's two lines, then the problem in the user's words (a line's problem names the
    // line it is on, within the file's lines).
    FUZZ_CHECK(!t.Problem.empty(), Describe(first));
    FUZZ_CHECK(box.text == ModeFileErrorText(first.result, path) + "\r\n" + t.Problem,
               Visible(box.text));
    FUZZ_CHECK(t.ProblemLine >= 0, Describe(first));
    FUZZ_CHECK(t.ProblemLine == 0 ||
                   t.Problem.rfind("line " + std::to_string(t.ProblemLine) + ",", 0) == 0 ||
                   t.Problem.rfind("line " + std::to_string(t.ProblemLine) + ":", 0) == 0,
               t.Problem);
    FUZZ_CHECK(FirstControlCharacter(t.Problem) < 0, Visible(t.Problem));
    FUZZ_CHECK(!ErrorText(first.result).empty(), Describe(first));
  }
  for (int i = 1; i <= kMaxModes; ++i) {
    FUZZ_CHECK(t.Modes[i].Name.size() <= size, Describe(first));
  }
  FUZZ_CHECK(t.PredictedModeCount() >= 0 && t.PredictedModeCount() <= kFlagModes,
             Describe(first));

  // A failed reading leaves ModesLoaded as it was, also when it was true.
  Loaded again;
  Load(folder, bytes, true, again);
  FUZZ_CHECK(again.result == first.result, Describe(again) + " / " + Describe(first));
  again.table.ModesLoaded = first.table.ModesLoaded;
  FUZZ_CHECK(SameTable(again.table, first.table), Describe(again) + " / " + Describe(first));

  // LF and CR LF line ends read alike (without quotes, where a line end may be inside a name).
  if (bytes.find('"') == std::string::npos && bytes.find('\r') == std::string::npos &&
      bytes.find('\x1a') == std::string::npos) {
    std::string crlf;
    for (char c : bytes) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    Loaded dos;
    Load(folder, crlf, false, dos);
    FUZZ_CHECK(dos.result == first.result && SameTable(dos.table, first.table),
               "CR LF: " + Describe(dos) + " / LF: " + Describe(first));
    FUZZ_CHECK(dos.table.Problem == first.table.Problem &&
                   dos.table.ProblemLine == first.table.ProblemLine,
               "CR LF: " + dos.table.Problem + " / LF: " + first.table.Problem);
  }

  // Blank lines after a file that was read are the end of the file.
  if (first.result == 0 && bytes.find('\x1a') == std::string::npos) {
    Loaded padded;
    Load(folder, bytes + "\r\n \n\t\r\n", false, padded);
    FUZZ_CHECK(padded.result == 0 && SameTable(padded.table, first.table),
               "padded: " + Describe(padded) + " / " + Describe(first));
  }

  // The flags of the table: 0 or 1 in the predicted rows, other rows left as they were.
  MinuteTable minutes;
  for (int i = 1; i <= kMinutesPerDay; ++i) {
    minutes.CML[static_cast<size_t>(i)] = static_cast<int16_t>((i * 7) % 361);
    minutes.Io[static_cast<size_t>(i)] = static_cast<int16_t>((i * 13) % 361);
  }
  ActivityFlags flags;
  flags.Flags.fill(7);
  ComputeActivityFlags(minutes, t, flags);
  const int rows = t.PredictedModeCount();
  for (int m = 1; m <= kFlagModes; ++m) {
    for (int i = 1; i <= kMinutesPerDay; ++i) {
      const int16_t f = flags.Get(m, i);
      if (m <= rows) {
        FUZZ_CHECK(f == (ModeActiveAt(t, m, minutes.CML[static_cast<size_t>(i)],
                                      minutes.Io[static_cast<size_t>(i)]) ? 1 : 0),
                   Describe(first));
      } else {
        FUZZ_CHECK(f == 7, Describe(first));
      }
    }
  }
  return 0;
}
