// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a model: its state, the captions of its labels and boxes, and
// its procedures: start-up and shutdown, speech, the command box, the clock tick, the display
// and the activity alert. The Qt window (console_window.h) renders what this holds and
// forwards keys and ticks; it decides nothing.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/normal_commands.h"
#include "ephemeris/datetime.h"
#include "ephemeris/textformat.h"
#include "prediction/minute_table.h"
#include "session/activity_alert.h"
#include "session/announcements.h"
#include "session/help_reader.h"
#include "session/interpreter.h"
#include "session/jis_service.h"
#include "session/observation.h"
#include "session/readout.h"
#include "session/shown_zone.h"
#include "session/site_in_use.h"
#include "session/sites.h"
#include "session/storm_watch.h"
#include "platform/zone_rules.h"

namespace velmora {

class Session;
class EventTable;

inline constexpr int kTimerInterval = 1000;  // milliseconds between clock ticks
inline constexpr const char* kWelcomeText = "Welcome to Velmora Speech Edition. For Help Press F1.";
inline constexpr const char* kPredictionEnteredText =
    "Prediction Moded Entered.  Press F1 for Prediction Mode Help.";
// The same on a terminal, where the help is typed as HELP.
inline constexpr const char* kTypedHelpWelcomeText =
    "Welcome to Velmora Speech Edition. For Help type HELP.";
inline constexpr const char* kTypedHelpPredictionEnteredText =
    "Prediction Moded Entered.  Type HELP for Prediction Mode Help.";
// Said once when the settings store could not save a value, before the reason.
inline constexpr const char* kSettingsNotSavedText = "Settings cannot be saved: ";
inline constexpr const char* kSettingsNotSavedEnd = ". Changed values hold until the program closes.";
inline constexpr const char* kClosingText = "Velmora Speech Edition Closing.";
inline constexpr const char* kCaptionTitle = "Velmora Speech Edition.  ";
inline constexpr const char* kSpeechHelpFile = "SpkHlp.txt";
inline constexpr const char* kPredictHelpFile = "PredictHlp.txt";
inline constexpr const char* kActivityPrefix = "Possible Activity:  ";
// What "M", "J*" and the announcements say while no mode is active: at the running clock, and
// at a fixed time (followed by the moment as the display shows it, "MM/DD/YYYY HH:nn", and ".").
inline constexpr const char* kNoStormNow = "No storm predicted now.";
inline constexpr const char* kNoStormAt = "No storm predicted at ";

using DateBox = DateField;

// What the model asks of its window. Every call is a notice; none of them calls back.
class ConsoleView {
 public:
  virtual ~ConsoleView() = default;
  // Captions, boxes, the activity picture or the window caption changed.
  virtual void Refresh() = 0;
  // ClockRunning or ClockInterval changed.
  virtual void TimerChanged() = 0;
  // CommandText was set by the model (the caret goes after the last character).
  virtual void CommandBoxChanged() = 0;
  virtual void FocusCommandBox() = 0;
  // Makes the main window the active window again.
  virtual void ActivateMainWindow() = 0;
  // Closes the program's other windows, the most recently opened first.
  virtual void CloseOtherWindows() = 0;
  // Closes the main window (which unloads it and ends the program).
  virtual void CloseMainWindow() = 0;
};

// The console is the presenter of the command interpreter it holds: its voice (Speaker) and
// its clock, focus, help and end (ConsoleControl). The interpreter holds the command box's
// state (PredictMode, StopSpeech, LastCommand, ...).
class ConsoleModel : public Speaker, public ConsoleControl {
 public:
  explicit ConsoleModel(Session& session);
  ConsoleModel(const ConsoleModel&) = delete;
  ConsoleModel& operator=(const ConsoleModel&) = delete;

  void SetView(ConsoleView* view) { view_ = view; }
  // The command interpreter the command box's Enter runs, and the state it holds.
  CommandInterpreter& Interpreter() { return interpreter_; }
  CommandBoxState& Box() { return interpreter_.Box(); }
  const CommandBoxState& Box() const { return interpreter_.Box(); }
  // The interpreter and the ports the prediction screen talks to.
  ConsolePorts Ports() { return {interpreter_, *this, *this}; }

  // ---- Main-window state ----
  // The clock's periodic spoken reports (AS, AJ, AD).
  PeriodicAnnouncements& Announcements() { return announcements_; }
  const PeriodicAnnouncements& Announcements() const { return announcements_; }
  std::vector<std::string> VoiceNames;  // descriptions of the installed voices
  std::string CaptionText;         // the normal window caption, built at start-up
  // The help F1 reads in normal mode and in prediction mode: the lines and the line next.
  HelpReader& Help() { return help_; }
  const HelpReader& Help() const { return help_; }
  HelpReader& PredictHelp() { return predictHelp_; }
  const HelpReader& PredictHelp() const { return predictHelp_; }
  // The shown zone: the operating system's, read at every tick, until the user chooses one
  // (TZ, the stored ShownZone, a named site). ChooseZone takes one (or, with none, the
  // operating system's again) as the observation's offset.
  ShownZone& Zone() { return zone_; }
  const ShownZone& Zone() const { return zone_; }
  void ChooseZone(std::optional<ZoneChoice> zone);
  // The site in use: the stored one or a named site for this run (SITE, velmora --site: its
  // latitude, longitude and zone; the stored site and zone stay as they are). Load takes
  // Site().StartSite; UseSite and UseStoredSite switch and show the new site and zone.
  SiteInUse& Site() { return site_; }
  const SiteInUse& Site() const { return site_; }
  void UseSite(const NamedSite& site);
  void UseStoredSite();
  // The console runs on a terminal: the replies that name the help key say "type HELP".
  bool HelpIsTyped = false;

  // ---- Clock display and alert ----
  // The flags the activity alert tests: today's and the fixed time's day's.
  ActivityAlert& Alert() { return alert_; }
  const ActivityAlert& Alert() const { return alert_; }

  // ---- Storms followed on the clock ----
  // Warnings AlertLeadMinutes before each storm of today's and tomorrow's prediction (the
  // prediction window's limits), a storm running at start-up, and the StormCommand program at
  // each begin and end. Stepped by the clock's tick while it runs.
  StormWatch Storms;
  // AlertLeadMinutes and StormCommand from the settings (at start-up).
  void LoadStormSettings();
  // One step of Storms at the clock's time (GMT); what it brings is said.
  void StepStorms();

  // ---- Controls: texts as the window shows them ----
  std::string CommandText;               // the command box
  std::string YearText, MonthText, DayText, HourText, MinuteText, SecondText;  // date and time boxes
  std::string SiderealTimeCaption;             // sidereal time (the read-out's caption, DisplayTimes)
  std::string SiteCaption;               // site (two lines, CR LF)
  std::string ActivityCaption;                // activity
  bool ActivityPictureVisible = false;  // the activity picture
  std::string SunHeading = "Sun";
  std::string JupiterHeading = "Jupiter";
  // The quantities' captions, the read-out's (DisplayInfo); before the first reading the
  // labels' names ("SUN ALT:", "JUP RA:" ...).
  std::string SunElevationCaption;
  std::string SunAzimuthCaption;
  std::string SunHourAngleCaption;
  std::string SunRightAscensionCaption;
  std::string SunDeclinationCaption;
  std::string SunRiseCaption;
  std::string SunSetCaption;
  std::string JupiterElevationCaption;
  std::string JupiterAzimuthCaption;
  std::string JupiterHourAngleCaption;
  std::string JupiterRightAscensionCaption;
  std::string JupiterDeclinationCaption;
  std::string JupiterRiseCaption;
  std::string JupiterSetCaption;
  std::string IoPhaseCaption;
  std::string CentralMeridianCaption;
  std::string TimeHeading = "Time";
  std::string DateHeading = "Date";
  std::string TimeFieldsCaption = "HH  MM  SS";
  std::string DateFormatCaption = "YYYY  MM  DD";  // above the date boxes (ArrangeDateBoxes)
  std::array<DateBox, 3> DateBoxOrder{DateBox::Year, DateBox::Month, DateBox::Day};
  std::string WindowCaption;       // the caption the window shows
  bool Minimized = false;          // set by the window
  bool ClockRunning = false;
  int ClockInterval = 0;          // milliseconds

  // ---- Start-up and shutdown ----
  void Load();
  void Unload();
  void DisplayCaption();
  void Resized();
  void Activated();
  void GotFocus();
  void ArrangeDateBoxes();
  bool Unloaded() const override { return unloaded_; }

  // ---- Speech ----
  void SpeakThis(const std::string& M);
  // Rewrites T in place (unless it contains "recognized") and speaks it unless StopSpeech.
  void SpeakCaption(std::string& T);
  void SpeakCaption(const std::string& T) {
    std::string copy = T;
    SpeakCaption(copy);
  }
  void SpeakCharacters(const std::string& M);
  void SpeakSunAll();
  void SpeakJupAll();
  // Jupiter's activity as spoken: "Jupiter " and the activity label while a mode is active,
  // otherwise the sentence that no storm is predicted now or at the fixed time shown.
  std::string ActivitySentence() const;
  // The clock stands at a fixed time (FT, or a moment handed over by the prediction screen).
  bool FixedTimeShown() const;
  // The events of day pDay as the prediction grid shows them.
  void SpeakPrediction(DateTime pDay, const EventTable& grid);
  bool SpeakHelp(std::optional<int> NewRun = std::nullopt);
  bool SpeakPredictHelp(std::optional<int> NewRun = std::nullopt);
  void LoadSpeechHelp();
  void LoadPredictHelp();
  // A key released: Escape stops what is spoken and sets StopSpeech; Help (F1) reads the help
  // of the current mode.
  void KeyReleased(Key key);

  // ---- Speaker ----
  void Speak(const std::string& text) override { SpeakThis(text); }
  void SpeakInBackground(const std::string& text) override;
  void SpeakReply(std::string& text) override { SpeakCaption(text); }
  void SpeakDay(DateTime day, const EventTable& grid) override { SpeakPrediction(day, grid); }

  // ---- Command box ----
  // Runs a typed line through the interpreter, as Enter in the command box does.
  Reply Execute(std::string_view typed) { return interpreter_.Execute(typed); }
  // Puts text into the command box without its backquotes and spells it character by
  // character, punctuation marks as words.
  void Spell(std::string_view text);
  // A key pressed in the command box: Enter runs the box (Execute), Spell spells it. Other
  // keys are typed into the box by the window.
  void CommandBoxKey(Key key);
  // Removes a backquote that reached the box.
  void CommandBoxKeyReleased();
  // Closes the main window, which ends the program.
  void CloseProgram() override;
  // The greeting, and the reply to "P", naming the help key of this console.
  const char* WelcomeText() const { return HelpIsTyped ? kTypedHelpWelcomeText : kWelcomeText; }
  const char* PredictionEnteredText() const {
    return HelpIsTyped ? kTypedHelpPredictionEnteredText : kPredictionEnteredText;
  }

  // ---- Clock, display and alert ----
  void Tick();
  // True while a command, the help or the clock's announcement is being answered: what it
  // says is one reply until it has ended.
  bool Answering() const { return interpreter_.Running() || readingHelp_ || ticking_; }
  void DisplayTimes();
  void DisplayInfo();
  void PutDateInBox(DateTime tDate);
  void PutTimeInBox(DateTime tDate);
  void FillObLabel();
  // The site or the shown zone changed: the sky, the displays and the alert follow at once, so
  // the very next reply speaks of the new site or zone (live values at the new site, or the
  // fixed moment's sky kept again there).
  void SiteOrZoneChanged();
  // Today's flags for the clock's GMT day, made on the session's engine and tables.
  void RefreshTodayFlags();
  void VisualAlert();
  // The moment is the fixed time's (FT with a value): the sky kept, the flags of its day, the
  // displays and the alert.
  void NewTime();
  void SwitchToFixedTime() override;
  void SwitchToRealTime();

  // ---- ConsoleControl, for the interpreter and the prediction screen ----
  void SetTimerEnabled(bool enabled) override;
  // Reads the help of the current mode, as F1 does.
  void ReadHelp() override { KeyReleased(Key::Help); }
  void ClearCommandBox() override { SetCommandBox(""); }
  // What the settings store has to tell after a command (a value it could not save).
  void CommandAnswered() override { TellSettingsStore(false); }
  // Gives the keyboard focus back to the main window, which activates it (the clock starts
  // again while RealTimeDisplay is true).
  void ReturnFocusToMainWindow() override;
  // The system clock time shown as local time (GMT plus TZOffset hours, whole seconds), and the
  // clock time itself, in GMT.
  DateTime SystemNow() const override;
  DateTime SystemNowGmt() const override;
  // The live values of a JIS record.
  JisRecordInput JisRecord() const;
  // The sky as the labels show it and the replies say it, read at the last tick or change.
  const SkyReadout& Readout() const { return readout_; }
  Session& session() { return session_; }

 private:
  // What the settings store has to tell: a value it could not save (once), and at start-up
  // the stored values it could not use.
  void TellSettingsStore(bool startUp);
  // Reads the help lines of the current mode until they end or Escape stops them.
  void ReadHelpLines();
  void SetCommandBox(std::string text);
  void Notify();
  DateTime& Moment();
  DateTime Moment() const;
  // What follows a new fixed moment: the flags, FixedFlags, the displays and the alert.
  void FixedTimeFlagsAndDisplays();

  Session& session_;
  ConsoleView* view_ = nullptr;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool readingHelp_ = false;
  bool ticking_ = false;  // the clock's tick is running
  int fixedSwitches_ = 0;  // SwitchToFixedTime calls, so a tick can tell one happened meanwhile
  std::string stormSource_;  // what Storms' predictions were made for (SessionStormSource)
  NormalCommandTable normalTable_{*this};
  CommandInterpreter interpreter_;
  SkyReadout readout_;
  PeriodicAnnouncements announcements_;
  ActivityAlert alert_;
  ShownZone zone_;
  SiteInUse site_;
  HelpReader help_;
  HelpReader predictHelp_;
  // The quantity labels' captions from readout_.
  void WriteSkyCaptions();
};

// The quantity labels, headings and boxes with their tool tips, in reading order: what the
// window shows and what a screen reader says for each.
struct LabelInfo {
  const char* name;     // the control's name
  const char* toolTip;  // also its accessible description
  std::string ConsoleModel::*caption;
};
const std::vector<LabelInfo>& SunLabels();      // heading first, then the Sun's quantities
const std::vector<LabelInfo>& JupiterLabels();  // heading first, then Jupiter's quantities
struct BoxInfo {
  const char* name;
  const char* toolTip;
  std::string ConsoleModel::*text;
};
const std::vector<BoxInfo>& DateBoxes();  // the boxes named txtY, txtM, txtD
const std::vector<BoxInfo>& TimeBoxes();  // the boxes named txtH, txtN, txtS

// GMT from a local clock time and an offset in hours east (exact, then to the whole second).
DateTime LocalToGmt(DateTime local, double tzOffsetHours);
// Local time from GMT: the reverse.
DateTime GmtToLocal(DateTime gmt, double tzOffsetHours);

}  // namespace velmora
