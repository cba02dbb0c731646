// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console_model.h"
#include "console/screen_reader_command.h"

#include <cmath>
#include <cstdint>

#include "console/next_storm_command.h"
#include "console/speech_text.h"
#include "console/storm_notices.h"
#include "ephemeris/numtext.h"
#include "ephemeris/steps.h"
#include "ephemeris/textformat.h"
#include "ephemeris/units.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/pending_events.h"
#include "platform/settings_store.h"
#include "platform/voice.h"
#include "prediction/daily.h"
#include "prediction/mode_status.h"
#include "prediction/speaking.h"
#include "session/datetime_entry.h"
#include "session/session.h"

namespace velmora {
namespace {

// The quantity labels and the read-out quantity each one shows.
struct SkyLabel {
  Quantity quantity;
  std::string ConsoleModel::*caption;
};
constexpr SkyLabel kSkyLabels[] = {
    {Quantity::SunElevation, &ConsoleModel::SunElevationCaption},
    {Quantity::SunAzimuth, &ConsoleModel::SunAzimuthCaption},
    {Quantity::SunHourAngle, &ConsoleModel::SunHourAngleCaption},
    {Quantity::SunRightAscension, &ConsoleModel::SunRightAscensionCaption},
    {Quantity::SunDeclination, &ConsoleModel::SunDeclinationCaption},
    {Quantity::SunRise, &ConsoleModel::SunRiseCaption},
    {Quantity::SunSet, &ConsoleModel::SunSetCaption},
    {Quantity::JupiterElevation, &ConsoleModel::JupiterElevationCaption},
    {Quantity::JupiterAzimuth, &ConsoleModel::JupiterAzimuthCaption},
    {Quantity::JupiterHourAngle, &ConsoleModel::JupiterHourAngleCaption},
    {Quantity::JupiterRightAscension, &ConsoleModel::JupiterRightAscensionCaption},
    {Quantity::JupiterDeclination, &ConsoleModel::JupiterDeclinationCaption},
    {Quantity::JupiterRise, &ConsoleModel::JupiterRiseCaption},
    {Quantity::JupiterSet, &ConsoleModel::JupiterSetCaption},
    {Quantity::IoPhase, &ConsoleModel::IoPhaseCaption},
    {Quantity::CentralMeridian, &ConsoleModel::CentralMeridianCaption},
};

}  // namespace

DateTime LocalToGmt(DateTime local, double tzOffsetHours) {
  if (!std::isfinite(tzOffsetHours)) return local;
  return DateTime(local.Days() - tzOffsetHours / 24.0).RoundedToSecond();
}

DateTime GmtToLocal(DateTime gmt, double tzOffsetHours) {
  if (!std::isfinite(tzOffsetHours)) return gmt;
  return DateTime(gmt.Days() + tzOffsetHours / 24.0).RoundedToSecond();
}

ConsoleModel::ConsoleModel(Session& session)
    : Storms([this](DateTime date) { return SessionStormsOf(session_, date); }, 0),
      session_(session),
      interpreter_(session.Observing, normalTable_, *this, *this) {
  WriteSkyCaptions();
}

void ConsoleModel::LoadStormSettings() {
  const double lead = session_.Settings.Number(keys::AlertLeadMinutes);
  Storms.SetLeadMinutes(std::isfinite(lead) ? static_cast<int>(lead) : 0);
  Storms.SetProgram(session_.StormRunner, SplitCommandLine(session_.Settings.Text(keys::StormCommand)));
}

void ConsoleModel::StepStorms() {
  const std::string source = SessionStormSource(session_);
  if (source != stormSource_) {
    stormSource_ = source;
    Storms.Recompute();
  }
  const double tz = session_.Observing.ShownZone();
  for (const WatchNotice& notice : Storms.Step(SystemNowGmt())) {
    if (auto sentence = StormNoticeSentence(notice, session_.UseGMT, tz)) {
      session_.SpeechVoice.Speak(*sentence, SpeakMode::Background);
    }
  }
}

DateTime& ConsoleModel::Moment() { return session_.Observing.Moment(); }
DateTime ConsoleModel::Moment() const { return session_.Observing.Moment(); }

DateTime ConsoleModel::SystemNowGmt() const { return session_.SystemClock.Now().RoundedToSecond(); }

DateTime ConsoleModel::SystemNow() const {
  return GmtToLocal(SystemNowGmt(), session_.Observing.Site.TZOffset);
}

void ConsoleModel::UseSite(const NamedSite& site) {
  ChooseZone(site_.Use(site, session_.Observing.Site, session_.Zones));
  FillObLabel();
}

void ConsoleModel::UseStoredSite() {
  ChooseZone(site_.UseStored(session_.Settings, session_.Observing.Site, session_.Zones));
  FillObLabel();
}

void ConsoleModel::ChooseZone(std::optional<ZoneChoice> zone) {
  zone_.Choose(std::move(zone), SystemNowGmt(), session_.Zones, session_.Observing.Site.TZOffset);
}

void ConsoleModel::Notify() {
  if (view_) view_->Refresh();
}

void ConsoleModel::SetTimerEnabled(bool enabled) {
  // Nothing starts the clock again once the window is unloading.
  if (enabled && session_.Closing) return;
  // A running clock ends a fixed time.
  if (enabled) session_.Observing.ClockRuns();
  if (ClockRunning == enabled) return;
  ClockRunning = enabled;
  if (view_) view_->TimerChanged();
}

void ConsoleModel::SetCommandBox(std::string text) {
  CommandText = std::move(text);
  if (view_) view_->CommandBoxChanged();
}

// ---------------------------------------------------------------- start-up and shutdown

void ConsoleModel::Load() {
  if (loaded_) return;
  loaded_ = true;
  Session& p = session_;
  // The help texts F1 reads, and the installed voices (the voice keeps its default voice and
  // rate).
  LoadSpeechHelp();
  LoadPredictHelp();
  VoiceNames = p.SpeechVoice.VoiceDescriptions();
  // The session's start: settings, modes, site, zone, the moment and the data server. A mode
  // file that cannot be used is told as it is met, in a box (the terminal says it), and leaves
  // ModesLoaded false.
  StartOptions start;
  start.site = site_.StartSite;
  start.storedZone = true;
  start.startDataServer = true;
  start.modeFileFailed = [&p](const Status& status) { ShowStatus(p.Boxes, status); };
  const StartResult started = p.Start(start);
  // The operating system's zone is read again at every tick; local times follow it until the
  // user chooses one.
  zone_.Start(started.systemZone, started.zone);
  site_.Started();
  steps::Set(announcements_.Delay, p.Settings.Number(keys::AnnounceDelay));
  // Today's flags, and the storms followed on the clock: the warning's lead and the storm
  // program.
  if (p.Modes.ModesLoaded) RefreshTodayFlags();
  LoadStormSettings();
  // The one-second clock.
  ClockInterval = kTimerInterval;
  SetTimerEnabled(true);
  // The caption as it stood until now, the date boxes and the site.
  DisplayCaption();
  ArrangeDateBoxes();
  FillObLabel();
  // The caption from the version numbers; it shows from the first resize on.
  CaptionText = std::string(kCaptionTitle) + FormatNumber(p.Version.Major, "##") + "." +
                FormatNumber(p.Version.Minor, "#0") + "." + FormatNumber(p.Version.Revision, "#0");
  // The greeting, then what is wrong with the stored settings.
  SpeakThis(WelcomeText());
  TellSettingsStore(true);
  if (view_) view_->FocusCommandBox();
}

void ConsoleModel::TellSettingsStore(bool startUp) {
  SettingsStore& store = session_.Settings;
  if (startUp) {
    for (const std::string& problem : store.StoredValueProblems()) SpeakThis(problem);
  }
  if (const auto why = store.TakeSaveFailureNotice()) {
    session_.SpeechVoice.Speak(kSettingsNotSavedText + *why + kSettingsNotSavedEnd,
                               SpeakMode::Background);
  }
}

void ConsoleModel::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  session_.Closing = true;
  SetTimerEnabled(false);
  session_.Jis().StopJIS();
  // A storm program still running is not left behind.
  Storms.Stop();
  if (view_) view_->CloseOtherWindows();
  SpeakThis(kClosingText);
}

void ConsoleModel::DisplayCaption() {
  WindowCaption = CaptionText;
  Notify();
}

void ConsoleModel::Resized() { DisplayCaption(); }

void ConsoleModel::Activated() {
  if (session_.Observing.RealTimeDisplay) SetTimerEnabled(true);
}

void ConsoleModel::GotFocus() {
  Activated();
  if (view_) view_->FocusCommandBox();
}

void ConsoleModel::ReturnFocusToMainWindow() {
  if (view_) view_->ActivateMainWindow();
  Activated();
  GotFocus();
}

void ConsoleModel::ArrangeDateBoxes() {
  const auto layout = DateBoxLayoutFor(session_.Dates.DateFormatCode);
  if (!layout) return;  // any other code leaves caption and boxes unchanged
  DateFormatCaption = layout->label;
  DateBoxOrder = layout->order;
  Notify();
}

// ---------------------------------------------------------------- speech

void ConsoleModel::SpeakThis(const std::string& M) { velmora::SpeakThis(session_.SpeechVoice, M); }

void ConsoleModel::SpeakCaption(std::string& T) {
  session_.Pending.RunPending();
  RewriteCaption(T);
  session_.Pending.RunPending();
  // An empty reply ("VER", "J*", "S*") has nothing to say.
  if (!Box().StopSpeech && !T.empty()) SpeakThis(T);
}

void ConsoleModel::SpeakInBackground(const std::string& text) {
  session_.SpeechVoice.Speak(text, SpeakMode::Background);
}

void ConsoleModel::SpeakCharacters(const std::string& M) {
  velmora::SpeakCharacters(session_.SpeechVoice, M);
}

// Each sentence is read from the read-out when its turn comes: a tick run while the one before
// was spoken gives the next its new value.
void ConsoleModel::SpeakSunAll() {
  SpeakCaption(readout_.Spoken(Quantity::SunElevation));
  SpeakCaption(readout_.Spoken(Quantity::SunAzimuth));
  SpeakCaption(readout_.Spoken(Quantity::SunHourAngle));
  SpeakCaption(readout_.Spoken(Quantity::SunRightAscension));
  SpeakCaption(readout_.Spoken(Quantity::SunDeclination));
  SpeakCaption(readout_.SpokenRiseAndSet(Body::Sun));
}

void ConsoleModel::SpeakJupAll() {
  SpeakCaption(readout_.Spoken(Quantity::JupiterAzimuth));
  SpeakCaption(readout_.Spoken(Quantity::JupiterElevation));
  SpeakCaption(readout_.Spoken(Quantity::JupiterHourAngle));
  SpeakCaption(readout_.Spoken(Quantity::JupiterRightAscension));
  SpeakCaption(readout_.Spoken(Quantity::JupiterDeclination));
  SpeakCaption(readout_.SpokenRiseAndSet(Body::Jupiter));
  SpeakCaption(ActivitySentence());
  SpeakCaption(readout_.Spoken(Quantity::IoPhase));
  SpeakCaption(readout_.Spoken(Quantity::CentralMeridian));
}

bool ConsoleModel::FixedTimeShown() const { return session_.Observing.FixedTimeShown(); }

std::string ConsoleModel::ActivitySentence() const {
  // Without modes there is no prediction: that is said, never "No storm predicted".
  if (!session_.Modes.ModesLoaded) return NoModesLoadedText(session_.Modes);
  if (!ActivityCaption.empty()) return "Jupiter " + ActivityCaption;
  if (!FixedTimeShown()) return kNoStormNow;
  const Session& p = session_;
  const Observation& obs = p.Observing;
  const DateTime shown = p.UseGMT ? obs.FixedMoment : GmtToLocal(obs.FixedMoment, obs.ShownZone());
  return kNoStormAt + FormatDate(shown, "MM/DD/YYYY HH:nn") + " " +
         TimeBaseText(p.UseGMT, obs.ShownZone()) + ".";
}

void ConsoleModel::SpeakPrediction(DateTime pDay, const EventTable& grid) {
  std::string intro = " Predictions for " + FormatDate(pDay, kDateMask) + " .";
  const CommandBoxState& box = Box();
  if (box.SpeakIoOnly) intro = "'I' 'O' related " + intro;
  SpeakThis(intro);
  for (int row = 1; row < grid.Rows(); ++row) {
    if (box.StopSpeech || unloaded_) break;
    if (box.SpeakIoOnly && !IsIoRelated(session_.Modes.Mode(row))) continue;
    std::string prefix;
    for (int col = 0; col < EventTable::kColumns; ++col) {
      session_.Pending.RunPending();
      if (col == 0) {
        prefix = "Mode ";
      } else if (col <= 6) {
        prefix = col % 2 == 1 ? "Begins " : "Ends ";
      }
      const std::string& cell = grid.Cell(row, col);
      if (cell.empty()) continue;
      session_.Pending.RunPending();
      SpeakThis(cell.find(kNoEventText) != std::string::npos ? cell : prefix + cell);
    }
  }
}

bool ConsoleModel::SpeakHelp(std::optional<int> NewRun) {
  return help_.Step(NewRun, Box().StopSpeech, *this, session_.Pending);
}

bool ConsoleModel::SpeakPredictHelp(std::optional<int> NewRun) {
  return predictHelp_.Step(NewRun, Box().StopSpeech, *this, session_.Pending);
}

void ConsoleModel::LoadSpeechHelp() {
  LoadHelpFile(session_.ProgramFolder + "/" + kSpeechHelpFile, help_.Lines);
}

void ConsoleModel::LoadPredictHelp() {
  LoadHelpFile(session_.ProgramFolder + "/" + kPredictHelpFile, predictHelp_.Lines);
}

void ConsoleModel::ReadHelpLines() {
  // F1 pressed again while the help is read (between two lines) does not start a second reading.
  if (readingHelp_) return;
  // An Escape pressed before F1 stopped what was spoken then, not this reading.
  if (!interpreter_.Running()) Box().StopSpeech = false;
  readingHelp_ = true;
  const bool predict = Box().PredictMode;
  auto step = [&](std::optional<int> newRun) {
    return predict ? SpeakPredictHelp(newRun) : SpeakHelp(newRun);
  };
  if (step(0)) {
    while (!unloaded_ && step(std::nullopt)) {
    }
  }
  readingHelp_ = false;
}

void ConsoleModel::KeyReleased(Key key) {
  if (key == Key::Escape) {
    Box().StopSpeech = true;
    session_.SpeechVoice.Stop();
  } else if (key == Key::Help) {
    interpreter_.EndValuePrompt();
    ReadHelpLines();
  }
}

// ---------------------------------------------------------------- command box

void ConsoleModel::CommandBoxKey(Key key) {
  if (key == Key::Spell) {
    Spell(CommandText);
  } else if (key == Key::Enter) {
    interpreter_.Execute(CommandText);
  }
}

void ConsoleModel::Spell(std::string_view text) {
  const std::string box = WithoutChars(std::string(text), "`");
  SetCommandBox(box);
  for (const std::string& ch : Utf8Characters(box)) {
    session_.SpeechVoice.Speak(ch, SpeakMode::Punctuation);
  }
}

void ConsoleModel::CommandBoxKeyReleased() {
  if (CommandText.find('`') != std::string::npos) SetCommandBox(WithoutChars(CommandText, "`"));
}

void ConsoleModel::CloseProgram() {
  if (view_) {
    view_->CloseMainWindow();
  } else {
    Unload();
  }
}

// ---------------------------------------------------------------- clock, display and alert

void ConsoleModel::Tick() {
  Session& p = session_;
  SetTimerEnabled(false);
  struct Ticking {
    bool& flag;
    bool was;
    explicit Ticking(bool& f) : flag(f), was(f) { flag = true; }
    ~Ticking() { flag = was; }
  } ticking(ticking_);
  const int fixedSwitchesBefore = fixedSwitches_;
  zone_.Follow(p.SystemZone(), SystemNowGmt(), p.Zones, p.Observing.Site.TZOffset);
  Moment() = SystemNowGmt();
  // The first tick of a new GMT day makes today's flags again.
  if (p.Modes.ModesLoaded && alert_.NewDayAt(Moment())) RefreshTodayFlags();
  VisualAlert();
  p.Observing.engine.ComputeSiderealTime();
  DisplayTimes();
  p.Observing.engine.ComputeSkyState();
  DisplayInfo();
  // The periodic report, measured on the GMT clock.
  const DateTime now = SystemNowGmt();
  if (announcements_.DueAt(now)) {
    // An Escape pressed before the announcement does not mute it; one pressed during it
    // stops the rest. A tick inside a running command or help reading leaves its stop alone.
    const bool nested = interpreter_.Running() || readingHelp_;
    if (!nested) Box().StopSpeech = false;
    if (announcements_.Sun) SpeakSunAll();
    if (announcements_.Jupiter) SpeakJupAll();
    announcements_.Made(now);
    if (!nested) Box().StopSpeech = false;
  }
  p.Jis().PeriodicPush(now);
  StepStorms();
  // A fixed time set while the tick let events run keeps the clock stopped.
  if (fixedSwitches_ == fixedSwitchesBefore) SetTimerEnabled(true);
}

void ConsoleModel::PutDateInBox(DateTime tDate) {
  YearText = FormatDate(tDate, "yyyy");
  MonthText = FormatDate(tDate, "mm");
  DayText = FormatDate(tDate, "dd");
}

void ConsoleModel::PutTimeInBox(DateTime tDate) {
  HourText = FormatDate(tDate, "hh");
  MinuteText = FormatDate(tDate, "nn");
  SecondText = FormatDate(tDate, "ss");
}

void ConsoleModel::DisplayTimes() {
  const Session& p = session_;
  const Observation& obs = p.Observing;
  // The moment in the shown zone: the clock's time while it runs, the stopped moment after
  // FT (not the clock, which goes on meanwhile), the fixed moment once the display is fixed.
  const DateTime moment = obs.ShownMoment();
  const DateTime shown = p.UseGMT ? moment : GmtToLocal(moment, obs.ShownZone());
  PutDateInBox(shown);
  PutTimeInBox(shown);
  readout_.ReadSiderealTime(obs);
  SiderealTimeCaption = readout_.Caption(Quantity::SiderealTime);
  Notify();
}

void ConsoleModel::DisplayInfo() {
  readout_.ReadSky(session_.Observing, session_.UseGMT);
  WriteSkyCaptions();
  Notify();
}

void ConsoleModel::WriteSkyCaptions() {
  for (const SkyLabel& label : kSkyLabels) this->*label.caption = readout_.Caption(label.quantity);
}

void ConsoleModel::FillObLabel() {
  const Session& p = session_;
  const std::string lon = ShownLongitudeText(p.Observing.Site.Longitude, p.DisplayWest);
  SiteCaption = "Lat : " + FormatLatitude(p.Observing.Site.Latitude) + "\r\n" + "Long: " + lon;
  Notify();
}

void ConsoleModel::SiteOrZoneChanged() {
  Observation& obs = session_.Observing;
  if (obs.RealTimeDisplay) {
    obs.engine.ComputeSiderealTime();
    obs.engine.ComputeSkyState();
  } else {
    const DateTime moment = Moment();
    Moment() = obs.FixedMoment;
    obs.KeepFixedMoment();
    Moment() = moment;
  }
  DisplayTimes();
  DisplayInfo();
  VisualAlert();
}

void ConsoleModel::RefreshTodayFlags() {
  Session& p = session_;
  Moment() = SystemNowGmt();
  alert_.RefreshToday(p.Observing.engine, p.Minutes, p.Flags, p.Modes);
}

void ConsoleModel::VisualAlert() {
  // The activity label says that there are no modes, so the window, the screen reader and the
  // terminal's alert line never look like a quiet sky.
  ActivityCaption = session_.Modes.ModesLoaded ? "" : NoModesLoadedText(session_.Modes);
  // The moment the window shows: the live one, or the fixed one once the display is fixed.
  const std::string names = alert_.ActiveModes(session_.Observing.ShownMoment(), session_.Modes);
  if (!names.empty()) {
    ActivityCaption = kActivityPrefix + names;
    if (Minimized) WindowCaption = names;
    ActivityPictureVisible = true;
  } else {
    ActivityPictureVisible = false;
    WindowCaption = CaptionText;
  }
  Notify();
}

void ConsoleModel::NewTime() {
  // The sky at the moment, kept as the fixed moment's.
  session_.Observing.KeepFixedMoment();
  FixedTimeFlagsAndDisplays();
}

void ConsoleModel::FixedTimeFlagsAndDisplays() {
  Session& p = session_;
  ComputeActivityFlags(p.Minutes, p.Modes, p.Flags);
  // The alert, M and the JIS record test the modes for the fixed moment, on its own GMT day.
  alert_.ComputeFixed(p.Observing.Site, p.Observing.FixedMoment, p.Modes);
  DisplayTimes();
  DisplayInfo();
  VisualAlert();
}

void ConsoleModel::SwitchToFixedTime() {
  ++fixedSwitches_;
  SetTimerEnabled(false);
  session_.Observing.SwitchToFixed();
  FixedTimeFlagsAndDisplays();
  DisplayTimes();
  DisplayInfo();
  DisplayCaption();
  VisualAlert();
}

void ConsoleModel::SwitchToRealTime() {
  session_.Observing.SwitchToReal(SystemNowGmt());
  // The next tick looks at the day again (the flags may be a fixed moment's day).
  alert_.ForgetMinute();
  DisplayTimes();
  DisplayInfo();
  ActivityCaption = session_.Modes.ModesLoaded ? "" : NoModesLoadedText(session_.Modes);
  Notify();
  SetTimerEnabled(true);
}

JisRecordInput ConsoleModel::JisRecord() const {
  // The engine's sky as it stands, also while the display shows a fixed time.
  const SkyState& s = session_.Observing.engine.sky;
  JisRecordInput r;
  r.Moment = s.Moment;
  r.Sky = SnapshotOf(s);
  r.LMSTCaption = readout_.Caption(Quantity::SiderealTime);
  r.ActiveNames = alert_.ActiveModes(Moment(), session_.Modes);
  return r;
}

// ---------------------------------------------------------------- label tables

const std::vector<LabelInfo>& SunLabels() {
  static const std::vector<LabelInfo> labels = {
      {"Label4", "Sun Coordinates", &ConsoleModel::SunHeading},
      {"LBLSunAlt", "Sun Elevation", &ConsoleModel::SunElevationCaption},
      {"LbLSunAz", "Sun Azimuth", &ConsoleModel::SunAzimuthCaption},
      {"LBLSunHA", "Sun Hour Angle", &ConsoleModel::SunHourAngleCaption},
      {"LbLSunRA", "Sun Right Ascension", &ConsoleModel::SunRightAscensionCaption},
      {"LBLSunDec", "Sun Declination", &ConsoleModel::SunDeclinationCaption},
      {"LbLSunRise", "Sun Rise", &ConsoleModel::SunRiseCaption},
      {"LbLSunSet", "Sun Set", &ConsoleModel::SunSetCaption},
  };
  return labels;
}

const std::vector<LabelInfo>& JupiterLabels() {
  static const std::vector<LabelInfo> labels = {
      {"Label1", "Jupiter Coordinates", &ConsoleModel::JupiterHeading},
      {"LBLJupAlt", "Jupiter Elevation", &ConsoleModel::JupiterElevationCaption},
      {"LblJUPAZ", "Jupiter Azimuth", &ConsoleModel::JupiterAzimuthCaption},
      {"LBLJupHA", "Jupiter Hour Angle", &ConsoleModel::JupiterHourAngleCaption},
      {"LblJupRA", "Jupiter Right Ascension", &ConsoleModel::JupiterRightAscensionCaption},
      {"LblJupDEC", "Jupiter Declination", &ConsoleModel::JupiterDeclinationCaption},
      {"LbLJupRise", "Jupiter Rise", &ConsoleModel::JupiterRiseCaption},
      {"LbLJupSet", "Jupiter Set", &ConsoleModel::JupiterSetCaption},
      {"LbLSGC", "Jupiter I O Phase", &ConsoleModel::IoPhaseCaption},
      {"LBlCMIII", "Jupiter Cental Meridian", &ConsoleModel::CentralMeridianCaption},
  };
  return labels;
}

const std::vector<BoxInfo>& DateBoxes() {
  static const std::vector<BoxInfo> boxes = {
      {"txtY", "Year", &ConsoleModel::YearText},
      {"txtM", "Month", &ConsoleModel::MonthText},
      {"txtD", "Day", &ConsoleModel::DayText},
  };
  return boxes;
}

const std::vector<BoxInfo>& TimeBoxes() {
  static const std::vector<BoxInfo> boxes = {
      {"txtH", "Hour", &ConsoleModel::HourText},
      {"txtN", "Minutes", &ConsoleModel::MinuteText},
      {"txtS", "Seconds", &ConsoleModel::SecondText},
  };
  return boxes;
}

}  // namespace velmora
