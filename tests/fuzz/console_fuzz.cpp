// SPDX-License-Identifier: GPL-3.0-or-later
// The console's command interpreter fed typed lines, command words with values, keys, clock
// ticks and the prediction screen's buttons, in normal and prediction mode, on a recording
// voice and a fake clock. "Let pending events run" delivers what the input says would arrive
// meanwhile: a clock tick, a nested command, Escape or the report's cancel button, as the
// window system does while a command speaks or writes.
//
// Invariants after every step: LastCommand is one of its documented states; the command box
// is empty after Enter; the site, zone, delay and rate stay inside the ranges their commands
// accept, and the stored latitude, longitude and delay agree with them; after a tick the clock
// runs again, the date and time boxes hold digits and no label shows a non-number; no report
// is left running; nothing spoken holds "nan" or "inf" unless the input did; the JIS record
// has its fourteen lines. A command that never lets events run while it takes long is found
// by libFuzzer's timeout (the user could not even press Escape).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/console_model.h"
#include "console/jis_server.h"
#include "ephemeris/numtext.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pending_events.h"
#include "platform/printer.h"
#include "platform/settings_store.h"
#include "platform/voice.h"
#include "program/program.h"
#include "screen/prediction_window_model.h"
#include "screen/prediction_commands.h"
#include "tests/support/fake_clock.h"
#include "tests/support/headless_screen.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_printer.h"
#include "tests/support/recording_voice.h"
#include "tests/support/scripted_pending_events.h"

using namespace velmora;
using velmora::fuzz::Visible;

namespace {

// Command words of both modes, and values typed after them.
const char* const kWords[] = {
    "A", "E", "H", "HA", "RS", "RA", "D", "*", "I", "C", "JE", "VER", "P", "T", "FIX", "FT",
    "FIXED", "REAL", "RT", "REALTIME", "REAL TIME", "J*", "S*", "LAT", "LT", "VR", "VT", "LNG",
    "LG", "LONG", "TIME ZONE", "TZ", "AS", "NAS", "AJ", "NAJ", "AD", "SE", "JA", "SA", "JHA",
    "JH", "SHA", "SH", "JRA", "SRA", "JD", "SD", "LS", "LST", "ST", "LMST", "JRS", "SRS", "M",
    "JS", "MODE", "JI", "S3", "JC", "J", "S", "N", "NI", "NXT", "FN", "F", "SR", "R", " p ",
    "", "x", "Q"};
const char* const kValues[] = {
    "40:30", "-75:30", "95", "-12:30:36", "12,5", "5:30", "-5", "0", "1", "2", "3", "15",
    "1440", "-10", "10", "0.5", "2.5", "14:30", "12/31/2005", "1/1", "2/29/2000 13:05:09",
    "12:00 PM", "1e308", "-1e308", "99999999999999999999", "366", "1E+20", ".5", "6/1/2006",
    "9999", "12/31/9999 23:59:59", "1/1/100", "23:59:59", "1/1/1900", "-999", "2958465",
    "-657434", "1e6", "-3", "90", "-90", "360", "-360", "24", "-24", "12/31/1899"};
template <typename T, size_t N>
constexpr size_t Count(const T (&)[N]) { return N; }

// The documented states of LastCommand (both modes).
const std::set<std::string>& LastCommandStates() {
  static const std::set<std::string> states = {
      "", "J", "S", "LAT", "LT", "LNG", "LG", "LONG", "TZ", "TIME ZONE", "AD", "VR", "VT", "FT",
      "FIX", "FIXED", "REAL", "RT", "REALTIME", "REAL TIME", "D", "T"};
  return states;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The program folder: the shipped help files and a small mode file, made once.
struct Folder {
  fuzz::ScratchFolder scratch{"console"};
  Folder() {
    const std::filesystem::path data = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";
    for (const char* f : {"SpkHlp.txt", "PredictHlp.txt"}) {
      std::error_code ec;
      std::filesystem::copy_file(data / f, scratch.Dir() / f,
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    scratch.Write("modes.jmf",
                  "Io-B,105,185,80,110\nNon-Io-A,230,280,0,360\nIo-Wide,0,360,0,180\n"
                  "Never,10,20,200,100\n");
    scratch.Write("broken.jmf", "Io-B,105,185,80\n");
    std::filesystem::create_directories(scratch.Dir() / "reports");
  }
  std::string Reports() const { return (scratch.Dir() / "reports").string(); }
};

class View : public ConsoleView {
 public:
  explicit View(ConsoleModel& m) : model_(m) {}
  void Refresh() override {}
  void TimerChanged() override {}
  void CommandBoxChanged() override {}
  void FocusCommandBox() override {}
  void ActivateMainWindow() override {}
  void CloseOtherWindows() override {}
  void CloseMainWindow() override { model_.Unload(); }

 private:
  ConsoleModel& model_;
};

class FuzzSession {
 public:
  FuzzSession(const Folder& folder, fuzz::Input& in, const std::string& whole)
      : folder_(folder), in_(in), whole_(Lower(whole)) {}

  void Run();

 private:
  void Setup();
  void Op(int depth);
  void Enter(const std::string& text, int depth);
  void Tick(int depth);
  void OnPending();
  void Check(const char* after);

  ConsoleModel& console() { return program_->console; }

  const Folder& folder_;
  fuzz::Input& in_;
  const std::string whole_;  // the input in small letters, for the "nan"/"inf" rule

  MemorySettingsBackend backend_;
  std::unique_ptr<SettingsStore> settings_;
  RecordingVoice voice_;
  FakeClock clock_;
  RecordingMessageBoxes boxes_;
  ScriptedPendingEvents pending_;
  double systemTZ_ = 0.0;
  std::unique_ptr<Program> program_;
  std::unique_ptr<View> view_;
  RecordingPrinter printer_;
  std::unique_ptr<PredictionWindowModel> screen_;
  std::unique_ptr<HeadlessScreen> host_;
  std::unique_ptr<PredictionModeTable> table_;

  // Pending events of the current top-level step.
  int pendingCalls_ = 0;
  int escapeAfter_ = 0;   // Escape and the cancel button arrive after this many
  int tickEvery_ = 0;     // a clock tick arrives every this many (0: never)
  int nestedAt_ = -1;     // the next op of the input arrives at this call (-1: none)
  int armed_ = -1;        // nestedAt_ of the next step
  int depth_ = 0;
  int nestedRan_ = 0;
  bool displayed_ = false;
  bool reportAsked_ = false;  // "SR" was typed since the last check
  size_t heardChecked_ = 0;
};

void FuzzSession::Setup() {
  settings_ = std::make_unique<SettingsStore>(backend_, folder_.scratch.Dir().string());
  const uint8_t flags = in_.Byte();
  const uint8_t more = in_.Byte();
  const bool hooks = (flags & 1) != 0;
  settings_->SetText(keys::UseGMT, (flags & 2) ? "True" : "False");
  settings_->SetNumber(keys::DFormat, (flags >> 2) & 3);
  settings_->SetText(keys::DisplayWest, (flags & 16) ? "W" : "E");
  if (flags & 32) voice_.voices = {"Voice one", "Voice two", "Voice three"};
  settings_->SetNumber(keys::AnnounceDelay, (flags & 64) ? 1 : 0);
  const int modeFile = more % 3;
  settings_->SetText(keys::ModeFileName,
                     modeFile == 0   ? folder_.scratch.File("modes.jmf")
                     : modeFile == 1 ? folder_.scratch.File("broken.jmf")
                                     : folder_.scratch.File("missing.jmf"));
  settings_->SetNumber(keys::Latitude, 29.6);
  settings_->SetNumber(keys::Longitude, 81.5);
  settings_->SetText(keys::ReportIncludeHA, (more & 4) ? " 1" : " 0");
  settings_->SetText(keys::ReportJupAltMin, (more & 8) ? "10" : "0");
  settings_->SetText(keys::ReportSunAltMax, (more & 16) ? "-5" : "0");
  // The clock: a day from 1950 to about 2059, any second of it.
  const uint16_t day = in_.Word();
  const uint8_t second = in_.Byte();
  clock_.now = DateTime::FromParts(1950, 1, 1 + day % 40000, 0, 0, second * 339).value();
  systemTZ_ = static_cast<double>(static_cast<int>(in_.Byte() % 49) - 24) / 2.0;
  escapeAfter_ = 20 + in_.Byte() * 2;
  const uint8_t t = in_.Byte();
  tickEvery_ = t < 128 ? 0 : 1 + t % 64;

  pending_.onRun = [this](int) { OnPending(); };
  program_ = std::make_unique<Program>(
      ProgramPlatform{*settings_, voice_, clock_, boxes_, pending_, [this] { return -systemTZ_; }},
      ProgramVersion{}, folder_.scratch.Dir().string());
  view_ = std::make_unique<View>(console());
  console().SetView(view_.get());
  if (hooks) {
    screen_ = std::make_unique<PredictionWindowModel>(program_->session, console(), printer_, folder_.Reports());
    host_ = std::make_unique<HeadlessScreen>(*screen_);
    table_ = std::make_unique<PredictionModeTable>(program_->session, console().Ports(), *screen_, *host_);
  }
}

void FuzzSession::OnPending() {
  ++pendingCalls_;
  if (pendingCalls_ >= escapeAfter_) {
    // The user gives up: Escape, and the report's cancel button.
    console().KeyReleased(Key::Escape);
    if (screen_ && screen_->ReportRunning()) screen_->CancelReport();
  }
  if (tickEvery_ > 0 && pendingCalls_ % tickEvery_ == 0 && console().ClockRunning &&
      !console().Unloaded()) {
    clock_.Advance(1);
    console().Tick();
  }
  if (pendingCalls_ == nestedAt_ && depth_ < 2 && !in_.Empty()) {
    nestedAt_ = -1;
    ++nestedRan_;
    Op(depth_ + 1);
  }
}

void FuzzSession::Enter(const std::string& text, int depth) {
  if (Trim(ToUpper(text)) == "SR") reportAsked_ = true;
  console().CommandText = text;
  console().CommandBoxKey(Key::Enter);
  if (depth == 0 && !console().Unloaded()) {
    FUZZ_CHECK(console().CommandText.empty(), "after Enter on " + Visible(text) + " the box holds " +
                                            Visible(console().CommandText));
  }
}

void FuzzSession::Tick(int depth) {
  if (!console().ClockRunning || console().Unloaded()) return;
  const int nestedBefore = nestedRan_;
  console().Tick();
  displayed_ = true;
  if (depth == 0 && nestedRan_ == nestedBefore && !program_->session.Closing) {
    FUZZ_CHECK(console().ClockRunning, "the clock stayed stopped after a tick");
  }
  const ConsoleModel& c = console();
  for (const std::string* box : {&c.YearText, &c.MonthText, &c.DayText, &c.HourText, &c.MinuteText, &c.SecondText}) {
    FUZZ_CHECK(!box->empty() && std::all_of(box->begin(), box->end(),
                                            [](char ch) { return ch >= '0' && ch <= '9'; }),
               "date or time box " + Visible(*box));
  }
}

void FuzzSession::Op(int depth) {
  const int saveDepth = depth_;
  depth_ = depth;
  const uint8_t op = in_.Byte();
  switch (op % 10) {
    case 0:
    case 1:
      Enter(in_.Line(40), depth);
      break;
    case 2:
      Enter(kWords[in_.Byte() % Count(kWords)], depth);
      break;
    case 3: {
      Enter(kWords[in_.Byte() % Count(kWords)], depth);
      if (!console().Unloaded()) Enter(kValues[in_.Byte() % Count(kValues)], depth);
      break;
    }
    case 4: {
      const uint8_t k = in_.Byte();
      if (k % 4 == 0) {
        console().KeyReleased(Key::Escape);
      } else if (k % 4 == 1) {
        console().KeyReleased(Key::Help);
      } else {
        // Text typed, a backquote among it, the box spelled.
        console().CommandText = in_.Line(12) + "`";
        console().CommandBoxKey(Key::Spell);
        console().CommandBoxKeyReleased();
      }
      break;
    }
    case 5: {
      // The clock moves on by seconds, minutes, hours or days, then ticks.
      const uint16_t n = in_.Word();
      const double unit[] = {1, 60, 3600, 86400};
      clock_.Advance((n % 4096) * unit[n >> 14]);
      Tick(depth);
      break;
    }
    case 6: {
      const int ticks = 1 + in_.Byte() % 16;
      for (int i = 0; i < ticks; ++i) {
        clock_.Advance(59);
        Tick(depth);
      }
      break;
    }
    case 7:
      // Something arrives while the next command lets events run.
      armed_ = 1 + in_.Byte() % 64;
      break;
    case 8: {
      const uint8_t w = in_.Byte();
      switch (w % 5) {
        case 0:
          console().Activated();
          break;
        case 1:
          console().GotFocus();
          break;
        case 2:
          console().Minimized = !console().Minimized;
          console().Resized();
          break;
        case 3:
          console().KeyReleased(Key::Help);
          break;
        default:
          console().SetTimerEnabled(true);
          break;
      }
      break;
    }
    default: {
      // The prediction screen's own controls, while it is loaded.
      if (!screen_ || !screen_->Loaded()) break;
      const uint8_t w = in_.Byte();
      switch (w % 8) {
        case 0:
          screen_->CloseBoxPressed();
          break;
        case 1:
          screen_->Exit();
          break;
        case 2:
          screen_->NextDay();
          break;
        case 3:
          screen_->PreviousDay();
          break;
        case 4:
          screen_->CancelReport();
          break;
        case 5:
          screen_->YearText = in_.Line(6);
          screen_->MonthText = in_.Line(4);
          screen_->DayText = in_.Line(4);
          break;
        case 6:
          screen_->JupiterMinimumText() = in_.Line(8);
          screen_->SunMaximumText() = in_.Line(8);
          break;
        default:
          screen_->ShowToday();
          break;
      }
      break;
    }
  }
  depth_ = saveDepth;
}

void FuzzSession::Check(const char* after) {
  const ConsoleModel& c = console();
  const Session& p = program_->session;
  const std::string where = std::string(" (after ") + after + ")";
  FUZZ_CHECK(LastCommandStates().count(c.Box().LastCommand) == 1,
             "LastCommand " + Visible(c.Box().LastCommand) + where);
  FUZZ_CHECK(p.Observing.Site.Latitude >= -90 && p.Observing.Site.Latitude <= 90,
             "latitude " + std::to_string(p.Observing.Site.Latitude) + where);
  FUZZ_CHECK(p.Observing.Site.Longitude >= -360 && p.Observing.Site.Longitude <= 360,
             "longitude " + std::to_string(p.Observing.Site.Longitude) + where);
  FUZZ_CHECK(p.Observing.Site.TZOffset >= -24 && p.Observing.Site.TZOffset <= 24,
             "zone " + std::to_string(p.Observing.Site.TZOffset) + where);
  FUZZ_CHECK(c.Announcements().Delay >= 0 && c.Announcements().Delay <= 1440,
             "delay " + std::to_string(c.Announcements().Delay) + where);
  FUZZ_CHECK(voice_.rate >= -10 && voice_.rate <= 10, "rate " + std::to_string(voice_.rate));
  FUZZ_CHECK(std::isfinite(c.Box().PredictDays), "PredictDays " + std::to_string(c.Box().PredictDays));
  // The store holds what the site uses (single precision).
  // (Single values are stored with seven significant digits.)
  FUZZ_CHECK(std::fabs(ReadNumber(settings_->Text(keys::Latitude)) - p.Observing.Site.Latitude) <= 1e-4,
             "stored latitude " + Visible(settings_->Text(keys::Latitude)) + " vs " +
                 std::to_string(p.Observing.Site.Latitude) + where);
  FUZZ_CHECK(std::fabs(ReadNumber(settings_->Text(keys::Longitude)) - p.Observing.Site.Longitude) <= 1e-4,
             "stored longitude " + Visible(settings_->Text(keys::Longitude)) + where);
  FUZZ_CHECK(std::fabs(ReadNumber(settings_->Text(keys::AnnounceDelay)) - c.Announcements().Delay) <=
                 1e-12 * std::max(1.0, c.Announcements().Delay),
             "stored delay " + Visible(settings_->Text(keys::AnnounceDelay)) + where);
  if (screen_) FUZZ_CHECK(!screen_->ReportRunning(), "a report is still running" + where);

  // Labels: never a non-number; once the display was computed, a value in each.
  std::vector<std::string> labels = {c.SiderealTimeCaption, c.SiteCaption, c.ActivityCaption};
  for (const auto* list : {&SunLabels(), &JupiterLabels()}) {
    for (const LabelInfo& l : *list) labels.push_back(c.*(l.caption));
  }
  for (const std::string& l : labels) {
    const std::string low = Lower(l);
    FUZZ_CHECK(low.find("nan") == std::string::npos && low.find("inf") == std::string::npos,
               "label " + Visible(l) + where);
  }
  if (displayed_) {
    for (const std::string* l : {&c.SunElevationCaption, &c.SunAzimuthCaption, &c.JupiterElevationCaption, &c.JupiterAzimuthCaption,
                                 &c.CentralMeridianCaption, &c.IoPhaseCaption, &c.JupiterHourAngleCaption, &c.SunHourAngleCaption}) {
      FUZZ_CHECK(std::any_of(l->begin(), l->end(), [](char ch) { return ch >= '0' && ch <= '9'; }),
                 "label without a value " + Visible(*l) + where);
    }
  }
  // What was spoken since the last check.
  std::vector<std::string> saved;
  bool canceled = false;
  for (; heardChecked_ < voice_.heard.size(); ++heardChecked_) {
    const std::string& text = voice_.heard[heardChecked_].text;
    const std::string low = Lower(text);
    for (const char* word : {"nan", "inf"}) {
      FUZZ_CHECK(low.find(word) == std::string::npos || whole_.find(word) != std::string::npos,
                 "spoken " + Visible(text) + where);
    }
    if (reportAsked_ && text.rfind(kSavedReport, 0) == 0 &&
        text.find(" not recognized.") == std::string::npos) {
      saved.push_back(text.substr(std::string(kSavedReport).size()));
    }
    if (text == "Report Generation Canceled." || text == kPredictionCanceled) canceled = true;
  }
  reportAsked_ = false;
  // A report called saved is there; one not canceled is whole.
  for (const std::string& reply : saved) {
    // "NAME in FOLDER. Predicted times GMT."
    const size_t in_ = reply.find(" in ");
    const size_t end_ = reply.rfind(". Predicted times GMT.");
    FUZZ_CHECK(in_ != std::string::npos && end_ != std::string::npos && end_ > in_,
               "\"Saved Report\" names its file and folder: " + Visible(reply) + where);
    const std::string name = reply.substr(in_ + 4, end_ - in_ - 4) + "/" + reply.substr(0, in_);
    std::ifstream in(name, std::ios::binary);
    FUZZ_CHECK(in.good(), "\"Saved Report\" names a file that is not there: " + Visible(name) + where);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string end = "End of Report\r\n\r\n";
    FUZZ_CHECK(canceled || (text.size() >= end.size() &&
                            text.compare(text.size() - end.size(), end.size(), end) == 0),
               "\"Saved Report\" of an unfinished file " + Visible(name) + where);
  }
  // The JIS record of the live values.
  const std::string record = BuildJisRecord(console().JisRecord());
  FUZZ_CHECK(std::count(record.begin(), record.end(), '\n') == 14, Visible(record));
}

void FuzzSession::Run() {
  Setup();
  console().Load();
  Check("start-up");
  for (int step = 0; step < 48 && !in_.Empty() && !console().Unloaded(); ++step) {
    pendingCalls_ = 0;
    nestedAt_ = armed_;
    armed_ = -1;
    Op(0);
    Check("a step");
  }
  if (!console().Unloaded()) console().Unload();
  Check("unload");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Folder folder;
  if (size > 2048) return 0;
  fuzz::Input in(data, size);
  {
    FuzzSession session(folder, in, std::string(reinterpret_cast<const char*>(data), size));
    session.Run();
  }
  // Reports written by SR go; the next input starts with an empty folder.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder.Reports(), ec)) {
    std::filesystem::remove(e.path(), ec);
  }
  return 0;
}
