#include "console/console_model.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "console/datetime_entry.h"
#include "console/prediction_hooks.h"
#include "console/program.h"
#include "console/screen_reader_command.h"
#include "console/speech_text.h"
#include "ephemeris/numtext.h"
#include "ephemeris/steps.h"
#include "ephemeris/textformat.h"
#include "platform/clock.h"
#include "platform/pending_events.h"
#include "platform/settings_store.h"
#include "platform/voice.h"
#include "prediction/daily.h"
#include "prediction/speaking.h"

namespace velmora {
namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr const char* kMomentMask = "MM/DD/YYYY HH:nn:ss";
constexpr const char* kDateMask = "MM/DD/YYYY";

bool IsOneOf(const std::string& c, std::initializer_list<const char*> words) {
  for (const char* w : words) {
    if (c == w) return true;
  }
  return false;
}

std::string WithoutChars(std::string s, std::string_view chars) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    if (chars.find(ch) == std::string_view::npos) out += ch;
  }
  return out;
}

// Whole seconds from a to b (both whole-second clock readings).
double SecondsBetween(DateTime a, DateTime b) {
  return std::round((b.Days() - a.Days()) * kSecondsPerDay);
}

// Hours of a rise or set time shown in local time: offset added, then brought back by one day.
double RiseSetForDisplay(double hours, bool useGmt, double tzOffset) {
  if (useGmt) return hours;
  double h = hours + tzOffset;
  if (h < 0) {
    h += 24;
  } else if (h > 24) {
    h -= 24;
  }
  return h;
}

double HourAngleForDisplay(double lst, double ra) {
  double ha = lst - ra;
  if (ha < -12) ha += 24;
  return ha;
}

std::string TwoDigits(double v) { return FormatNumber(v, "00"); }

}  // namespace

DateTime LocalToGmt(DateTime local, double tzOffsetHours) {
  if (!std::isfinite(tzOffsetHours)) return local;
  return DateTime(local.Days() - tzOffsetHours / 24.0).RoundedToSecond();
}

DateTime GmtToLocal(DateTime gmt, double tzOffsetHours) {
  if (!std::isfinite(tzOffsetHours)) return gmt;
  return DateTime(gmt.Days() + tzOffsetHours / 24.0).RoundedToSecond();
}

ConsoleModel::ConsoleModel(Program& program) : program_(program) {}

DateTime& ConsoleModel::Moment() { return program_.engine.sky.Moment; }
DateTime ConsoleModel::Moment() const { return program_.engine.sky.Moment; }

DateTime ConsoleModel::SystemNow() const { return program_.SystemClock.Now().RoundedToSecond(); }

DateTime ConsoleModel::SystemNowGmt() const {
  return LocalToGmt(SystemNow(), program_.Site.TZOffset);
}

void ConsoleModel::Notify() {
  if (view_) view_->Refresh();
}

void ConsoleModel::SetTimerEnabled(bool enabled) {
  // Nothing starts the clock again once the window is unloading.
  if (enabled && program_.Closing) return;
  if (Timer1Enabled == enabled) return;
  Timer1Enabled = enabled;
  if (view_) view_->TimerChanged();
}

void ConsoleModel::SetCommandBox(std::string text) {
  txtIn = std::move(text);
  if (view_) view_->CommandBoxChanged();
}

// ---------------------------------------------------------------- start-up and shutdown

void ConsoleModel::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  Program& p = program_;
  // 1. Every key is addressed by the application title (kSettingsApplication).
  // 2. The program's entry point makes the program folder the current directory.
  // 3. Help texts.
  LoadSpeechHelp();
  LoadPredictHelp();
  // 4. The operating system's zone, as hours east.
  steps::Set(DetectedTZOffset, -p.SystemTZOffset());
  // 5. The installed voices; the voice keeps its default voice and rate.
  VoiceNames = p.SpeechVoice.VoiceDescriptions();
  // 6. Version text.
  p.VersionText = VersionTextOf(p.Version);
  // 7. Settings.
  if (auto code = p.Settings.Integer16(keys::DFormat)) p.Dates.DateFormatCode = *code;
  p.ModeFileName = p.Settings.Text(keys::ModeFileName);
  p.UseGMT = p.Settings.Boolean(keys::UseGMT).value_or(false);
  p.DisplayWest = p.Settings.Text(keys::DisplayWest);
  steps::Set(AnnounceDelay, p.Settings.Number(keys::AnnounceDelay));
  // 8.
  p.RealTimeDisplay = true;
  // 9. Mode table (a failure shows its message box and leaves ModesLoaded false).
  LoadModeFile(p.ModeFileName, p.Modes, p.Boxes);
  // 10., 11. Site and zone.
  steps::Set(p.Site.Latitude, p.Settings.Number(keys::Latitude));
  steps::Set(p.Site.Longitude, p.Settings.Number(keys::Longitude));
  p.Site.TZOffset = DetectedTZOffset;
  // 12., 13. The present moment in GMT and its sidereal time.
  Moment() = SystemNowGmt();
  p.engine.ComputeSiderealTime();
  // 14. Today's flags.
  if (p.Modes.ModesLoaded) RefreshTodayFlags();
  // 15. JIS server.
  p.Jis().LoadJISSettings(p.Settings);
  if (p.Jis().RunJISSetting()) p.Jis().StartJIS();
  // 16. Clock.
  Timer1Interval = kTimerInterval;
  SetTimerEnabled(true);
  // 17. Caption (still the text before step 18), date boxes, site.
  DisplayCaption();
  ArrangeDateBoxes();
  FillObLabel();
  // 18. The caption from the version numbers; it shows from the first resize on.
  CaptionText = std::string(kCaptionTitle) + FormatNumber(p.Version.Major, "##") + "." +
                FormatNumber(p.Version.Minor, "#0") + "." + FormatNumber(p.Version.Revision, "#0");
  // 19., 20.
  SpeakThis(kWelcomeText);
  if (view_) view_->FocusCommandBox();
}

void ConsoleModel::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  program_.Closing = true;
  SetTimerEnabled(false);
  program_.Jis().StopJIS();
  if (view_) view_->CloseOtherWindows();
  SpeakThis(kClosingText);
}

void ConsoleModel::DisplayCaption() {
  WindowCaption = CaptionText;
  Notify();
}

void ConsoleModel::Form_Resize() { DisplayCaption(); }

void ConsoleModel::Form_Activate() {
  if (program_.RealTimeDisplay) SetTimerEnabled(true);
}

void ConsoleModel::Form_GotFocus() {
  Form_Activate();
  if (view_) view_->FocusCommandBox();
}

void ConsoleModel::ReturnFocusToMainWindow() {
  if (view_) view_->ActivateMainWindow();
  Form_Activate();
  Form_GotFocus();
}

void ConsoleModel::ArrangeDateBoxes() {
  const auto layout = DateBoxLayoutFor(program_.Dates.DateFormatCode);
  if (!layout) return;  // any other code leaves caption and boxes unchanged
  LBLDateFormat = layout->label;
  DateBoxOrder = layout->order;
  Notify();
}

// ---------------------------------------------------------------- speech

void ConsoleModel::SpeakThis(const std::string& M) { velmora::SpeakThis(program_.SpeechVoice, M); }

void ConsoleModel::SpeakCaption(std::string& T) {
  program_.Pending.RunPending();
  RewriteCaption(T);
  program_.Pending.RunPending();
  // An empty reply ("VER", "J*", "S*") has nothing to say.
  if (!StopSpeech && !T.empty()) SpeakThis(T);
}

void ConsoleModel::SpeakCharacters(const std::string& M) {
  velmora::SpeakCharacters(program_.SpeechVoice, M);
}

void ConsoleModel::SpeakSunAll() {
  SpeakCaption("Sun " + LBLSunAlt);
  SpeakCaption("Sun " + LbLSunAz);
  SpeakCaption("Sun " + LBLSunHA);
  SpeakCaption("Sun " + LbLSunRA);
  SpeakCaption("Sun " + LBLSunDec);
  SpeakCaption("Sun " + LbLSunRise + " " + LbLSunSet);
}

void ConsoleModel::SpeakJupAll() {
  SpeakCaption("Jupiter " + LblJUPAZ);
  SpeakCaption("Jupiter " + LBLJupAlt);
  SpeakCaption("Jupiter " + LBLJupHA);
  SpeakCaption("Jupiter " + LblJupRA);
  SpeakCaption("Jupiter " + LblJupDEC);
  SpeakCaption("Jupiter " + LbLJupRise + "  " + LbLJupSet);
  SpeakCaption("Jupiter " + LBLQ);
  SpeakCaption(LbLSGC);
  SpeakCaption(LBlCMIII);
}

void ConsoleModel::SpeakPrediction(DateTime pDay, const EventTable& grid) {
  std::string intro = " Predictions for " + FormatDate(pDay, kDateMask) + " .";
  if (SpeakIoOnly) intro = "'I' 'O' related " + intro;
  SpeakThis(intro);
  for (int row = 1; row < grid.Rows(); ++row) {
    if (StopSpeech || unloaded_) break;
    if (SpeakIoOnly && ToUpper(grid.Cell(row, 0)).find("IO") == std::string::npos) continue;
    std::string prefix;
    for (int col = 0; col < EventTable::kColumns; ++col) {
      program_.Pending.RunPending();
      if (col == 0) {
        prefix = "Mode ";
      } else if (col <= 6) {
        prefix = col % 2 == 1 ? "Begins " : "Ends ";
      }
      const std::string& cell = grid.Cell(row, col);
      if (cell.empty()) continue;
      program_.Pending.RunPending();
      SpeakThis(cell.find(kNoEventText) != std::string::npos ? cell : prefix + cell);
    }
  }
}

namespace {

// One step of help reading over `lines` with its index.
bool SpeakHelpStep(ConsoleModel& console, const std::vector<std::string>& lines, int& index,
                   std::optional<int> NewRun, PendingEvents& pending) {
  if (NewRun) index = *NewRun;
  const int upper = static_cast<int>(lines.size()) - 1;
  if (upper <= 0) return false;
  if (console.StopSpeech) {
    console.StopSpeech = false;
    return false;
  }
  if (index >= 0 && index <= upper && !Trim(lines[static_cast<size_t>(index)]).empty()) {
    console.SpeakThis(lines[static_cast<size_t>(index)]);
  }
  pending.RunPending();
  ++index;
  if (index > upper) {
    index = 1;
    return false;
  }
  return true;
}

}  // namespace

bool ConsoleModel::SpeakHelp(std::optional<int> NewRun) {
  return SpeakHelpStep(*this, SpeechHelpLines, HelpIndex, NewRun, program_.Pending);
}

bool ConsoleModel::SpeakPredictHelp(std::optional<int> NewRun) {
  return SpeakHelpStep(*this, PredictHelpLines, PredictHelpIndex, NewRun, program_.Pending);
}

void ConsoleModel::LoadSpeechHelp() {
  LoadHelpFile(program_.ProgramFolder + "/" + kSpeechHelpFile, SpeechHelpLines);
}

void ConsoleModel::LoadPredictHelp() {
  LoadHelpFile(program_.ProgramFolder + "/" + kPredictHelpFile, PredictHelpLines);
}

void ConsoleModel::ReadHelp() {
  // F1 pressed again while the help is read (between two lines) does not start a second reading.
  if (readingHelp_) return;
  readingHelp_ = true;
  const bool predict = PredictMode;
  auto step = [&](std::optional<int> newRun) {
    return predict ? SpeakPredictHelp(newRun) : SpeakHelp(newRun);
  };
  if (step(0)) {
    while (!unloaded_ && step(std::nullopt)) {
    }
  }
  readingHelp_ = false;
}

void ConsoleModel::Form_KeyUp(int keyCode) {
  if (keyCode == kKeyEscape) {
    StopSpeech = true;
  } else if (keyCode == kKeyF1) {
    ReadHelp();
  }
}

// ---------------------------------------------------------------- command box

void ConsoleModel::txtIn_KeyPress(int keyAscii) {
  if (keyAscii == kKeyBackquote) {
    SetCommandBox(WithoutChars(txtIn, "`"));
    const std::string text = txtIn;
    for (const std::string& ch : Utf8Characters(text)) {
      program_.SpeechVoice.Speak(ch, SpeakMode::Punctuation);
    }
    return;
  }
  if (keyAscii == kKeyEnter) HandleEnter();
}

void ConsoleModel::txtIn_KeyUp() {
  if (txtIn.find('`') != std::string::npos) SetCommandBox(WithoutChars(txtIn, "`"));
}

void ConsoleModel::HandleEnter() {
  const std::string typed = txtIn;
  const std::string C = Trim(ToUpper(typed));
  const std::string V = WithoutChars(C, ":/");
  const auto parts = Moment().Parts();
  const int referenceYear = parts ? parts->year : 2000;
  if (IsNumberText(V) || IsNumberText(C) || IsDateTimeText(C, referenceYear)) {
    const std::string reply = ValueEntry(C);
    // Replies to values are spoken in the background, without rewriting or muting.
    program_.SpeechVoice.Speak(reply, SpeakMode::Background);
    SetCommandBox("");
    LastCommand = "";
    return;
  }
  if (!PredictMode && C == "Q") {
    // Ends the program without a reply (the closing sentence is spoken by the unload).
    if (view_) {
      view_->CloseMainWindow();
    } else {
      Form_Unload();
    }
    return;
  }
  std::string reply = PredictMode ? PredictionCommand(C, typed) : NormalCommand(C, typed);
  SpeakCaption(reply);
  SetCommandBox("");
}

std::string ConsoleModel::NormalCommand(std::string C, const std::string& typed) {
  Program& p = program_;
  // Menu prefix: the one- and two-letter words of the Jupiter and Sun menus.
  if (!C.empty() && C.size() <= 2 &&
      (IsOneOf(C, {"A", "E", "H", "HA", "RS", "RA", "D", "*"}) ||
       (IsOneOf(C, {"I", "C"}) && LastCommand == "J"))) {
    C = (LastCommand == "J" || LastCommand == "S" ? LastCommand : std::string("J")) + C;
  }

  if (C == "JE") return "Jupiter " + LBLJupAlt;
  if (IsOneOf(C, {"READER", "SCREEN READER"})) return ToggleScreenReaderReplies(p);
  if (C == "VER") {
    SpeakThis("Version ");
    SpeakCharacters(p.VersionText);
    return "";
  }
  if (C == "P") {
    PredictMode = true;
    SwitchToFixedTime();
    if (hooks_) hooks_->ShowPredictionScreen();
    ReturnFocusToMainWindow();
    return "Prediction Moded Entered.  Press F1 for Prediction Mode Help.";
  }
  if (C == "T") {
    return std::string(p.RealTimeDisplay ? "Real Time Mode. " : "Fixed Time Mode. ") +
           " Current Time " + FormatDate(Moment(), kMomentMask);
  }
  if (IsOneOf(C, {"FIX", "FT", "FIXED"})) {
    LastCommand = C;
    std::string reply = "Fixed Time Mode.  Current Time " + FormatDate(Moment(), kMomentMask);
    SwitchToFixedTime();
    return reply;
  }
  if (IsOneOf(C, {"REAL", "RT", "REALTIME", "REAL TIME"})) {
    LastCommand = C;
    SwitchToRealTime();
    return "Real Time Mode.  Current Time " + FormatDate(Moment(), kMomentMask);
  }
  if (C == "J*") {
    SpeakJupAll();
    StopSpeech = false;
    return "";
  }
  if (C == "S*") {
    SpeakSunAll();
    StopSpeech = false;
    return "";
  }
  if (IsOneOf(C, {"LAT", "LT"})) {
    LastCommand = C;
    std::string text = FormatLatitude(p.Site.Latitude);
    return "Latitude " + cvtLngSpoken(text);
  }
  if (C == "VR") {
    LastCommand = C;
    return "Speech Rate " + StrNumber(p.SpeechVoice.Rate());
  }
  if (C == "VT") {
    LastCommand = C;
    std::string reply = "Speech Type " + p.SpeechVoice.CurrentVoiceDescription() +
                        ". available voices are ";
    for (size_t i = 0; i < VoiceNames.size(); ++i) {
      reply += StrNumber(static_cast<double>(i)) + "  " + VoiceNames[i] + ". ";
    }
    return reply;
  }
  if (IsOneOf(C, {"LNG", "LG", "LONG"})) {
    LastCommand = C;
    std::string text = FormatLongitude(p.Site.Longitude);
    return "Longitude " + cvtLngSpoken(text);
  }
  if (IsOneOf(C, {"TIME ZONE", "TZ"})) {
    LastCommand = C;
    return "Time Zone " + StrNumber(p.Site.TZOffset);
  }
  if (C == "AS") {
    AnnounceSun = true;
    return "Announce Sun ON.";
  }
  if (C == "NAS") {
    AnnounceSun = false;
    return "Announce Sun OFF.";
  }
  if (C == "AJ") {
    AnnounceJupiter = true;
    return "Announce Jupiter ON.";
  }
  if (C == "NAJ") {
    AnnounceJupiter = false;
    return "Announce Jupiter OFF.";
  }
  if (C == "AD") {
    LastCommand = C;
    return "Announce Delay." + StrNumber(AnnounceDelay) + " minutes.";
  }
  if (C == "SE") return "Sun " + LBLSunAlt;
  if (C == "JA") return "Jupiter " + LblJUPAZ;
  if (C == "SA") return "Sun " + LbLSunAz;
  if (IsOneOf(C, {"JHA", "JH"})) return "Jupiter " + LBLJupHA;
  if (IsOneOf(C, {"SHA", "SH"})) return "Sun " + LBLSunHA;
  if (C == "JRA") return "Jupiter " + LblJupRA;
  if (C == "SRA") return "Sun " + LbLSunRA;
  if (C == "JD") return "Jupiter " + LblJupDEC;
  if (C == "SD") return "Sun " + LBLSunDec;
  if (IsOneOf(C, {"LS", "LST", "ST", "LMST"})) return LBLLMST;
  if (C == "JRS") return "Jupiter " + LbLJupRise + "  " + LbLJupSet;
  if (C == "SRS") return "Sun " + LbLSunRise + " " + LbLSunSet;
  if (IsOneOf(C, {"M", "JS", "MODE"})) return "Jupiter " + LBLQ;
  if (C == "JI") return LbLSGC;
  if (IsOneOf(C, {"S3", "JC"})) return LBlCMIII;
  if (C == "J") {
    LastCommand = "J";
    return "Jupiter Menu";
  }
  if (C == "S") {
    LastCommand = "S";
    return "Sun Menu";
  }
  return typed + " not recognized. You are in Normal Mode.";
}

std::string ConsoleModel::PredictionCommand(const std::string& C, const std::string& typed) {
  if (!(PredictDays >= 1)) PredictDays = 1;
  if (hooks_) return hooks_->PredictionCommand(C, typed);
  // Without a prediction screen the mode can only be left again.
  if (C == "N") {
    PredictMode = false;
    return "Normal Mode Resumed. ";
  }
  if (C == "P") return "You are in prediction mode.";
  return typed + " not recognized. You are in Predict Mode. Type N for normal mode.";
}

std::string ConsoleModel::ValueEntry(const std::string& C) {
  Program& p = program_;
  if (PredictMode && hooks_) {
    if (auto reply = hooks_->PredictionValue(LastCommand, C)) return *reply;
  }
  const std::string& L = LastCommand;
  if (IsOneOf(L, {"LAT", "LT"})) {
    std::string parsed = C;
    const float v = ParseLatitude(parsed);
    if (!(v >= -90.0f && v <= 90.0f)) return C;
    p.Site.Latitude = v;
    FillObLabel();
    p.Settings.SetSingle(keys::Latitude, v);
    std::string spoken = C;
    return "Latitude changed to " + cvtLngSpoken(spoken);
  }
  if (IsOneOf(L, {"LNG", "LG", "LONG"})) {
    std::string parsed = C;
    const float v = ParseLongitude(parsed);
    if (!(v >= -360.0f && v <= 360.0f)) return C;
    p.Site.Longitude = v;
    FillObLabel();
    p.Settings.SetSingle(keys::Longitude, v);
    std::string spoken = C;
    return "Longitude changed to " + cvtLngSpoken(spoken);
  }
  if (IsOneOf(L, {"TZ", "TIME ZONE"})) {
    const double v = ReadNumber(C);
    if (!(v >= -24.0 && v <= 24.0)) return C;
    p.Site.TZOffset = v;
    return "Time Zone changed to " + C;
  }
  if (L == "AD") {
    const double v = ReadNumber(C);
    if (!(v >= 0.0 && v <= 1440.0)) return C;
    AnnounceDelay = v;
    p.Settings.SetNumber(keys::AnnounceDelay, v);
    return "Announce Delay changed to " + C + "minutes.";
  }
  if (L == "VR") {
    const auto rate = RoundHalfEven(ReadNumber(C), -10, 10);
    const double v = ReadNumber(C);
    if (!(v >= -10.0 && v <= 10.0) || !rate) return C;
    p.SpeechVoice.SetRate(static_cast<int>(*rate));
    return "Speech Rate changed to " + C;
  }
  if (L == "VT") {
    const double v = ReadNumber(C);
    const double last = static_cast<double>(VoiceNames.size()) - 1.0;
    const auto index = RoundHalfEven(v, 0, static_cast<long long>(VoiceNames.size()) - 1);
    if (!(v >= 0.0 && v <= last) || !index) return C;
    p.SpeechVoice.SelectVoice(static_cast<int>(*index));
    return "Speech Voice changed to " + p.SpeechVoice.CurrentVoiceDescription();
  }
  if (IsOneOf(L, {"FT", "FIX", "FIXED"})) {
    std::string text = C;
    if (C.find('/') == std::string::npos) text = FormatDate(Moment(), kDateMask) + "  " + C;
    const auto parts = Moment().Parts();
    const auto t = DateTimeFromText(text, parts ? parts->year : 2000);
    if (!t) return C;
    Moment() = *t;
    NewTime();
    return "New Fixed Time. " + FormatDate(FixedMoment, kMomentMask);
  }
  return C + " not recognized.";
}

// ---------------------------------------------------------------- clock, display and alert

void ConsoleModel::Timer1_Timer() {
  Program& p = program_;
  SetTimerEnabled(false);
  const int fixedSwitchesBefore = fixedSwitches_;
  Moment() = SystemNowGmt();
  if (const auto parts = Moment().Parts()) {
    if (p.Modes.ModesLoaded && LastMinuteSeen != parts->minute) {
      if (parts->day != FlagsDay) RefreshTodayFlags();
      LastMinuteSeen = parts->minute;
    }
  }
  VisualAlert();
  p.engine.ComputeSiderealTime();
  DisplayTimes();
  p.engine.ComputeSkyState();
  DisplayInfo();
  const DateTime now = SystemNow();
  if (AnnounceDelay > 0 &&
      (!LastAnnounceTime || SecondsBetween(*LastAnnounceTime, now) > AnnounceDelay * 60.0)) {
    if (AnnounceSun) SpeakSunAll();
    if (AnnounceJupiter) SpeakJupAll();
    LastAnnounceTime = now;
    StopSpeech = false;
  }
  p.Jis().PeriodicPush(now);
  // A fixed time set while the tick let events run keeps the clock stopped.
  if (fixedSwitches_ == fixedSwitchesBefore) SetTimerEnabled(true);
}

void ConsoleModel::PutDateInBox(DateTime tDate) {
  txtY = FormatDate(tDate, "yyyy");
  txtM = FormatDate(tDate, "mm");
  txtD = FormatDate(tDate, "dd");
}

void ConsoleModel::PutTimeInBox(DateTime tDate) {
  txtH = FormatDate(tDate, "hh");
  txtN = FormatDate(tDate, "nn");
  txtS = FormatDate(tDate, "ss");
}

void ConsoleModel::DisplayTimes() {
  const Program& p = program_;
  DateTime shown;
  if (p.RealTimeDisplay) {
    shown = p.UseGMT ? Moment() : SystemNow();
  } else {
    shown = p.UseGMT ? FixedMoment : GmtToLocal(FixedMoment, p.Site.TZOffset);
  }
  PutDateInBox(shown);
  PutTimeInBox(shown);
  const double L = p.RealTimeDisplay ? p.engine.sky.LMST : FixedSnapshot.LMST;
  if (std::isfinite(L) && L >= 0 && L <= 48) {
    const double h = std::trunc(L);
    double f = L - h;
    const double mm = std::trunc(f * 60);
    f -= mm / 60;
    const double ss = std::trunc(f * 3600);
    LBLLMST = " LMST: " + TwoDigits(h) + ":" + TwoDigits(mm) + ":" + TwoDigits(ss);
  }
  Notify();
}

void ConsoleModel::DisplayInfo() {
  const Program& p = program_;
  const SkyState& sky = p.engine.sky;
  const bool live = p.RealTimeDisplay;
  const double tz = p.Site.TZOffset;
  const SkySnapshot& f = FixedSnapshot;
  const double lst = live ? sky.LMST : f.LMST;
  const double JupHA = HourAngleForDisplay(lst, live ? sky.JupRA : f.JupRA);
  const double SunHA = HourAngleForDisplay(lst, live ? sky.SunRA : f.SunRA);
  const double sunRise = RiseSetForDisplay(live ? sky.SunRise : f.SunRise, p.UseGMT, tz);
  const double sunSet = RiseSetForDisplay(live ? sky.SunSet : f.SunSet, p.UseGMT, tz);
  const double jupRise = RiseSetForDisplay(live ? sky.JupRise : f.JupRise, p.UseGMT, tz);
  const double jupSet = RiseSetForDisplay(live ? sky.JupSet : f.JupSet, p.UseGMT, tz);

  LbLSunRise = "Rise: " + FormatHourMin(sunRise);
  LbLSunSet = "Set: " + FormatHourMin(sunSet);
  LbLJupRise = "Rise: " + FormatHourMin(jupRise);
  LbLJupSet = "Set: " + FormatHourMin(jupSet);
  LBLJupHA = "HA: " + FormatHourMin(JupHA);
  LBLSunHA = "HA: " + FormatHourMin(SunHA);
  if (live) {
    LblJupRA = "RA: " + sky.JupRAText;
    LblJupDEC = "DEC: " + sky.JupDecText;
    LBlCMIII = "CML: " + StrSingle(sky.CML3);
    LbLSGC = "Io Phase: " + FormatSingle(sky.IoPhase, "000.00");
    LbLSunRA = "RA: " + sky.SunRAText;
    LBLSunDec = "DEC: " + sky.SunDecText;
  } else {
    LblJupRA = "RA: " + FormatHourMin(f.JupRA);
    LblJupDEC = "DEC: " + FormatDegMin(f.JupDec);
    LBlCMIII = "CMIII: " + StrSingle(f.CML3);
    LbLSGC = "Io SGC: " + FormatSingle(f.IoPhase, "000.00");
    LbLSunRA = "RA: " + FormatHourMin(f.SunRA);
    LBLSunDec = "DEC: " + FormatDegMin(f.SunDec);
  }
  LBLJupAlt = "EL: " + FormatNumber(live ? sky.JupAlt : f.JupAlt, "00.0");
  LblJUPAZ = "AZ: " + FormatNumber(live ? sky.JupAz : f.JupAz, "000.0");
  LBLSunAlt = "EL: " + FormatNumber(live ? sky.SunAlt : f.SunAlt, "00.0");
  LbLSunAz = "AZ: " + FormatNumber(live ? sky.SunAz : f.SunAz, "000.0");
  Notify();
}

void ConsoleModel::FillObLabel() {
  const Program& p = program_;
  std::string lon = p.DisplayWest == "W" ? FormatLongitude(p.Site.Longitude) + " W"
                                         : FormatLongitude(360.0 - p.Site.Longitude) + " E";
  LBLOB = "Lat : " + FormatLatitude(p.Site.Latitude) + "\r\n" + "Long: " + lon;
  Notify();
}

void ConsoleModel::RefreshTodayFlags() {
  Program& p = program_;
  Moment() = SystemNowGmt();
  ComputeMinuteTable(p.engine, p.Minutes, Moment());
  ComputeActivityFlags(p.Minutes, p.Modes, p.Flags);
  for (int i = 1; i <= p.Modes.ModeCount; ++i) {
    for (int m = 1; m <= kMinutesPerDay; ++m) TodayFlags.Set(i, m, p.Flags.Get(i, m));
  }
  if (const auto parts = Moment().Parts()) FlagsDay = parts->day;
}

void ConsoleModel::CheckForActivity(bool& alrt, std::string& alertstr) const {
  alrt = false;
  const auto parts = Moment().Parts();
  if (!parts) return;
  const int minute = parts->hour * 60 + parts->minute;
  const ModeTable& modes = program_.Modes;
  for (int i = 1; i <= modes.ModeCount; ++i) {
    if (TodayFlags.Get(i, minute) == 1) {
      alrt = true;
      alertstr += "   " + modes.Mode(i).Name;
    }
  }
}

void ConsoleModel::VisualAlert() {
  LBLQ = "";
  bool alrt = false;
  std::string names;
  CheckForActivity(alrt, names);
  if (alrt) {
    LBLQ = kActivityPrefix + names;
    if (Minimized) WindowCaption = names;
    PicJupIconVisible = true;
  } else {
    PicJupIconVisible = false;
    WindowCaption = CaptionText;
  }
  Notify();
}

void ConsoleModel::SetFixedTime() {
  const SkyState& s = program_.engine.sky;
  SkySnapshot& f = FixedSnapshot;
  f.LMST = s.LMST;
  f.JupAz = s.JupAz;
  f.JupAlt = s.JupAlt;
  f.JupRA = s.JupRA;
  f.JupDec = s.JupDec;
  f.SunAz = s.SunAz;
  f.SunAlt = s.SunAlt;
  f.SunRA = s.SunRA;
  f.SunDec = s.SunDec;
  f.SunRise = s.SunRise;
  f.SunSet = s.SunSet;
  f.JupRise = s.JupRise;
  f.JupSet = s.JupSet;
  f.CML3 = s.CML3;
  f.IoPhase = s.IoPhase;
}

void ConsoleModel::NewTime() {
  Program& p = program_;
  p.engine.ComputeSiderealTime();
  FixedMoment = Moment();
  p.engine.ComputeSkyState();
  SetFixedTime();
  ComputeActivityFlags(p.Minutes, p.Modes, p.Flags);
  DisplayTimes();
  DisplayInfo();
}

void ConsoleModel::SwitchToFixedTime() {
  ++fixedSwitches_;
  SetTimerEnabled(false);
  NewTime();
  DisplayTimes();
  DisplayInfo();
  DisplayCaption();
  VisualAlert();
}

void ConsoleModel::SwitchToRealTime() {
  Program& p = program_;
  Moment() = SystemNowGmt();
  p.engine.ComputeSiderealTime();
  p.engine.ComputeSkyState();
  DisplayTimes();
  DisplayInfo();
  LBLQ = "";
  Notify();
  SetTimerEnabled(true);
}

JisRecordInput ConsoleModel::JisRecord() const {
  const SkyState& s = program_.engine.sky;
  JisRecordInput r;
  r.Moment = s.Moment;
  r.JupAlt = s.JupAlt;
  r.JupAz = s.JupAz;
  r.SunAlt = s.SunAlt;
  r.SunAz = s.SunAz;
  r.CML3 = s.CML3;
  r.IoPhase = s.IoPhase;
  r.LMSTCaption = LBLLMST;
  bool active = false;
  std::string names;
  CheckForActivity(active, names);
  if (active) r.ActiveNames = names;
  return r;
}

// ---------------------------------------------------------------- label tables

const std::vector<LabelInfo>& SunLabels() {
  static const std::vector<LabelInfo> labels = {
      {"Label4", "Sun Coordinates", &ConsoleModel::Label4},
      {"LBLSunAlt", "Sun Elevation", &ConsoleModel::LBLSunAlt},
      {"LbLSunAz", "Sun Azimuth", &ConsoleModel::LbLSunAz},
      {"LBLSunHA", "Sun Hour Angle", &ConsoleModel::LBLSunHA},
      {"LbLSunRA", "Sun Right Ascension", &ConsoleModel::LbLSunRA},
      {"LBLSunDec", "Sun Declination", &ConsoleModel::LBLSunDec},
      {"LbLSunRise", "Sun Rise", &ConsoleModel::LbLSunRise},
      {"LbLSunSet", "Sun Set", &ConsoleModel::LbLSunSet},
  };
  return labels;
}

const std::vector<LabelInfo>& JupiterLabels() {
  static const std::vector<LabelInfo> labels = {
      {"Label1", "Jupiter Coordinates", &ConsoleModel::Label1},
      {"LBLJupAlt", "Jupiter Elevation", &ConsoleModel::LBLJupAlt},
      {"LblJUPAZ", "Jupiter Azimuth", &ConsoleModel::LblJUPAZ},
      {"LBLJupHA", "Jupiter Hour Angle", &ConsoleModel::LBLJupHA},
      {"LblJupRA", "Jupiter Right Ascension", &ConsoleModel::LblJupRA},
      {"LblJupDEC", "Jupiter Declination", &ConsoleModel::LblJupDEC},
      {"LbLJupRise", "Jupiter Rise", &ConsoleModel::LbLJupRise},
      {"LbLJupSet", "Jupiter Set", &ConsoleModel::LbLJupSet},
      {"LbLSGC", "Jupiter I O Phase", &ConsoleModel::LbLSGC},
      {"LBlCMIII", "Jupiter Cental Meridian", &ConsoleModel::LBlCMIII},
  };
  return labels;
}

const std::vector<BoxInfo>& DateBoxes() {
  static const std::vector<BoxInfo> boxes = {
      {"txtY", "Year", &ConsoleModel::txtY},
      {"txtM", "Month", &ConsoleModel::txtM},
      {"txtD", "Day", &ConsoleModel::txtD},
  };
  return boxes;
}

const std::vector<BoxInfo>& TimeBoxes() {
  static const std::vector<BoxInfo> boxes = {
      {"txtH", "Hour", &ConsoleModel::txtH},
      {"txtN", "Minutes", &ConsoleModel::txtN},
      {"txtS", "Seconds", &ConsoleModel::txtS},
  };
  return boxes;
}

}  // namespace velmora
