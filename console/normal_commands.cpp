// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/normal_commands.h"

#include <cmath>

#include "console/console_model.h"
#include "console/next_storm_command.h"
#include "console/screen_reader_command.h"
#include "console/storm_notices.h"
#include "console/speech_text.h"
#include "ephemeris/numtext.h"
#include "ephemeris/textformat.h"
#include "ephemeris/units.h"
#include "platform/settings_store.h"
#include "platform/voice.h"
#include "prediction/mode_status.h"
#include "session/datetime_entry.h"
#include "session/session.h"

namespace velmora {
namespace {

using Typed = std::string_view;

DateTime& MomentOf(ConsoleModel& m) { return m.session().Observing.Moment(); }
// The moment as the clock replies speak it, with its time base: the moment is always GMT.
std::string MomentText(ConsoleModel& m) { return FormatDate(MomentOf(m), kMomentMask) + " GMT"; }

// ---- value entries

std::optional<std::string> TakeLatitude(ConsoleModel& m, const std::string& C) {
  Session& p = m.session();
  const CoordinateEntry entry = ReadLatitudeEntry(C);
  if (entry.error == CoordinateError::Form) return C + " " + std::string(kLatitudeForms);
  if (entry.error != CoordinateError::None) return std::nullopt;
  const float v = entry.value;
  p.Observing.Site.Latitude = v;
  m.FillObLabel();
  p.Settings.SetSingle(keys::Latitude, v);
  m.SiteOrZoneChanged();
  return "Latitude changed to " + SpokenLatitude(v);
}

std::optional<std::string> TakeLongitude(ConsoleModel& m, const std::string& C) {
  Session& p = m.session();
  const CoordinateEntry entry = ReadLongitudeEntry(C);
  if (entry.error == CoordinateError::Form) return C + " " + std::string(kLongitudeForms);
  if (entry.error != CoordinateError::None) return std::nullopt;
  const float v = entry.value;
  p.Observing.Site.Longitude = v;
  m.FillObLabel();
  p.Settings.SetSingle(keys::Longitude, v);
  m.SiteOrZoneChanged();
  return "Longitude changed to " + SpokenLongitude(v);
}

std::optional<std::string> TakeTimeZone(ConsoleModel& m, const std::string& C) {
  Session& p = m.session();
  if (C == "SYSTEM") {
    // Back to the operating system's zone, which the shown zone follows again.
    m.ChooseZone(std::nullopt);
    p.Settings.SetText(keys::ShownZone, "");
    m.SiteOrZoneChanged();
    return "Time Zone follows the system, " + PlainNumber(p.Observing.Site.TZOffset);
  }
  if (LooksLikeZoneName(C)) {
    // A zone name, in any case: kept with its own spelling and followed across its
    // daylight-saving changes.
    const auto zone = ReadZoneChoice(C, p.Zones);
    if (!zone) return C + " is not a time zone this system knows.";
    m.ChooseZone(zone);
    p.Settings.SetText(keys::ShownZone, zone->name);
    m.SiteOrZoneChanged();
    return "Time Zone changed to " + zone->name + ", " + PlainNumber(p.Observing.Site.TZOffset);
  }
  const double v = ReadNumber(C);
  if (!(v >= -24.0 && v <= 24.0)) return std::nullopt;
  ZoneChoice hours;
  hours.hours = v;
  m.ChooseZone(hours);
  // The zone typed is kept for the next start (ShownZone).
  p.Settings.SetText(keys::ShownZone, PlainNumber(v));
  m.SiteOrZoneChanged();
  return "Time Zone changed to " + C;
}

// Times shown in GMT or in the shown zone's local time, stored (UseGMT).
std::string SetTimeBase(ConsoleModel& m, bool gmt) {
  Session& p = m.session();
  p.UseGMT = gmt;
  p.Settings.SetText(keys::UseGMT, gmt ? "True" : "False");
  m.DisplayTimes();
  m.DisplayInfo();
  return gmt ? "Times in GMT." : "Times in local time.";
}

std::optional<std::string> TakeAnnounceDelay(ConsoleModel& m, const std::string& C) {
  const double v = ReadNumber(C);
  if (!keys::AnnounceDelay.InRange(v)) return std::nullopt;  // the stored key's range
  m.Announcements().Delay = v;
  m.session().Settings.SetNumber(keys::AnnounceDelay, v);
  return "Announce Delay changed to " + C + "minutes.";
}

std::optional<std::string> TakeSpeechRate(ConsoleModel& m, const std::string& C) {
  const double v = ReadNumber(C);
  const auto rate = RoundHalfEven(v, -10, 10);
  if (!(v >= -10.0 && v <= 10.0) || !rate) return std::nullopt;
  m.session().SpeechVoice.SetRate(static_cast<int>(*rate));
  return "Speech Rate changed to " + C;
}

std::optional<std::string> TakeVoice(ConsoleModel& m, const std::string& C) {
  Session& p = m.session();
  const double v = ReadNumber(C);
  const double last = static_cast<double>(m.VoiceNames.size()) - 1.0;
  const auto index = RoundHalfEven(v, 0, static_cast<long long>(m.VoiceNames.size()) - 1);
  if (!(v >= 0.0 && v <= last) || !index) return std::nullopt;
  p.SpeechVoice.SelectVoice(static_cast<int>(*index));
  return "Speech Voice changed to " + p.SpeechVoice.CurrentVoiceDescription();
}

std::optional<std::string> TakeFixedTime(ConsoleModel& m, const std::string& C) {
  std::string text = C;
  // A time alone is a time of the day shown.
  if (C.find('/') == std::string::npos) text = FormatDate(MomentOf(m), kDateMask) + "  " + C;
  const auto parts = MomentOf(m).Parts();
  const auto t = DateTimeFromText(text, parts ? parts->year : 2000);
  if (!t) return std::nullopt;
  MomentOf(m) = *t;
  m.NewTime();
  return "New Fixed Time. " + FormatDate(m.session().Observing.FixedMoment, kMomentMask) + " GMT";
}

std::optional<std::string> TakeStormWarning(ConsoleModel& m, const std::string& C) {
  const double v = ReadNumber(C);
  if (!keys::AlertLeadMinutes.InRange(v) || v != std::floor(v)) return std::nullopt;
  const int minutes = static_cast<int>(v);
  m.Storms.SetLeadMinutes(minutes);
  m.session().Settings.SetNumber(keys::AlertLeadMinutes, minutes);
  return StormWarningReply(minutes);
}

// The sky model the console computes with, as said.
std::string SkyModelReply(ConsoleModel& m) {
  return std::string("Sky model ") + SkyModelName(m.session().Observing.Site.Model) + ".";
}

// Switches the sky model: stored, then today's flags, the fixed day's and the shown values
// computed again under it.
std::string SwitchSkyModel(ConsoleModel& m, SkyModel model) {
  Session& p = m.session();
  p.Observing.Site.Model = model;
  p.Settings.SetText(keys::SkyModelKey, StoredSkyModelText(model));
  if (p.Modes.ModesLoaded) m.RefreshTodayFlags();
  if (p.Observing.RealTimeDisplay) {
    p.Observing.engine.ComputeSiderealTime();
    p.Observing.engine.ComputeSkyState();
    m.DisplayInfo();
  } else {
    m.NewTime();
  }
  return SkyModelReply(m);
}

// ---- command words

std::string SetsLastCommand(ConsoleModel& m, const std::string& C, std::string reply) {
  m.Box().LastCommand = C;
  return reply;
}

// The normal mode's commands, in lookup order. Each reply function does what its command does
// and returns the text to speak; a command that asks for a value stores the word in
// LastCommand and names its value row. The quantity commands say the read-out's sentence, in
// words already (rewriting it again as a caption leaves it as it is).
constexpr NormalCommandRow kNormalCommands[] = {
    {{"JE"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::JupiterElevation); }},
    {{"VER"},
     [](ConsoleModel& m, auto&, Typed) {
       m.SpeakThis("Version ");
       m.SpeakCharacters(m.session().VersionText);
       return std::string();
     }},
    {{"P"},
     [](ConsoleModel& m, auto&, Typed) {
       m.Box().PredictMode = true;
       m.SwitchToFixedTime();
       // The prediction window takes the keyboard: the console does not take it back in
       // between (with a window manager each change of window is read out again).
       if (!m.Interpreter().ShowPredictionScreen()) m.ReturnFocusToMainWindow();
       std::string reply = m.PredictionEnteredText();
       // The window's grid is empty without modes: the reply says why.
       if (!m.session().Modes.ModesLoaded) reply += " " + NoModesLoadedText(m.session().Modes);
       return reply;
     }},
    {{"T"},
     [](ConsoleModel& m, auto&, Typed) {
       // The mode the clock is in: stopped by FT, or showing a fixed moment.
       return std::string(m.FixedTimeShown() ? "Fixed Time Mode. " : "Real Time Mode. ") +
              " Current Time " + MomentText(m);
     }},
    {{"FIX", "FT", "FIXED"},
     [](ConsoleModel& m, auto& C, Typed) {
       // The reply names the moment at which the clock stops.
       std::string reply = SetsLastCommand(m, C, "Fixed Time Mode.  Current Time " + MomentText(m));
       m.SwitchToFixedTime();
       return reply;
     },
     {TakeFixedTime,
      "is not a date or time. Fixed time is a date such as 12/25/2026, a time such as 14:30, "
      "or both."}},
    {{"REAL", "RT", "REALTIME", "REAL TIME"},
     [](ConsoleModel& m, auto& C, Typed) {
       m.Box().LastCommand = C;
       m.SwitchToRealTime();
       return "Real Time Mode.  Current Time " + MomentText(m);
     }},
    {{"J*"},
     [](ConsoleModel& m, auto&, Typed) {
       m.SpeakJupAll();
       m.Box().StopSpeech = false;
       return std::string();
     }},
    {{"S*"},
     [](ConsoleModel& m, auto&, Typed) {
       m.SpeakSunAll();
       m.Box().StopSpeech = false;
       return std::string();
     }},
    {{"LAT", "LT"},
     [](ConsoleModel& m, auto& C, Typed) {
       return SetsLastCommand(m, C, "Latitude " + SpokenLatitude(m.session().Observing.Site.Latitude));
     },
     {TakeLatitude, "is out of range. Latitude is from -90 to 90 degrees."}},
    {{"VR"},
     [](ConsoleModel& m, auto& C, Typed) {
       return SetsLastCommand(m, C, "Speech Rate " + StrNumber(m.session().SpeechVoice.Rate()));
     },
     {TakeSpeechRate, "is out of range. Speech rate is from -10 to 10."}},
    {{"VT"},
     [](ConsoleModel& m, auto& C, Typed) {
       std::string reply = "Speech Type " + m.session().SpeechVoice.CurrentVoiceDescription() +
                           ". available voices are ";
       for (size_t i = 0; i < m.VoiceNames.size(); ++i) {
         reply += StrNumber(static_cast<double>(i)) + "  " + m.VoiceNames[i] + ". ";
       }
       return SetsLastCommand(m, C, reply);
     },
     {TakeVoice, "is out of range. Voice number is from 0 to {last voice}."}},
    {{"LNG", "LG", "LONG"},
     [](ConsoleModel& m, auto& C, Typed) {
       return SetsLastCommand(m, C,
                              "Longitude " + SpokenLongitude(m.session().Observing.Site.Longitude));
     },
     {TakeLongitude, "is out of range. Longitude is from -360 to 360 degrees."}},
    {{"TIME ZONE", "TZ"},
     [](ConsoleModel& m, auto& C, Typed) {
       const double hours = m.session().Observing.Site.TZOffset;
       const std::optional<ZoneChoice>& chosen = m.Zone().Chosen();
       if (chosen && !chosen->hours) {
         return SetsLastCommand(m, C, "Time Zone " + chosen->name + ", " + PlainNumber(hours));
       }
       return SetsLastCommand(m, C, "Time Zone " + StrNumber(hours));
     },
     {TakeTimeZone, "is out of range. Time zone is from -24 to 24 hours."}},
    // The time base of the clock and the answers: GMT or local time, read or set.
    {{"TB", "TIME BASE"},
     [](ConsoleModel& m, auto&, Typed) {
       return std::string(m.session().UseGMT ? "Times in GMT." : "Times in local time.");
     }},
    {{"GMT", "UTC"}, [](ConsoleModel& m, auto&, Typed) { return SetTimeBase(m, true); }},
    {{"LOCAL", "LOCAL TIME"}, [](ConsoleModel& m, auto&, Typed) { return SetTimeBase(m, false); }},
    {{"AS"},
     [](ConsoleModel& m, auto&, Typed) {
       m.Announcements().Sun = true;
       return std::string("Announce Sun ON.");
     }},
    {{"NAS"},
     [](ConsoleModel& m, auto&, Typed) {
       m.Announcements().Sun = false;
       return std::string("Announce Sun OFF.");
     }},
    {{"AJ"},
     [](ConsoleModel& m, auto&, Typed) {
       m.Announcements().Jupiter = true;
       return std::string("Announce Jupiter ON.");
     }},
    {{"NAJ"},
     [](ConsoleModel& m, auto&, Typed) {
       m.Announcements().Jupiter = false;
       return std::string("Announce Jupiter OFF.");
     }},
    {{"AD"},
     [](ConsoleModel& m, auto& C, Typed) {
       return SetsLastCommand(m, C, "Announce Delay." + StrNumber(m.Announcements().Delay) + " minutes.");
     },
     {TakeAnnounceDelay, "is out of range. Announce delay is from 0 to 1440 minutes."}},
    // The warning said before each predicted storm: its lead in minutes, 0 for none.
    {{"SW", "WARN", "WARNING", "STORM WARNING"},
     [](ConsoleModel& m, auto& C, Typed) {
       return SetsLastCommand(m, C, StormWarningReply(m.Storms.LeadMinutes()));
     },
     {TakeStormWarning, "is out of range. Storm warning is from 0 to 240 minutes."}},
    {{"SE"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::SunElevation); }},
    {{"JA"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::JupiterAzimuth); }},
    {{"SA"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::SunAzimuth); }},
    {{"JHA", "JH"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::JupiterHourAngle); }},
    {{"SHA", "SH"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::SunHourAngle); }},
    {{"JRA"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::JupiterRightAscension); }},
    {{"SRA"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::SunRightAscension); }},
    {{"JD"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::JupiterDeclination); }},
    {{"SD"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::SunDeclination); }},
    {{"LS", "LST", "ST", "LMST"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::SiderealTime); }},
    {{"JRS"},
     [](ConsoleModel& m, auto&, Typed) { return m.Readout().SpokenRiseAndSet(Body::Jupiter); }},
    {{"SRS"},
     [](ConsoleModel& m, auto&, Typed) { return m.Readout().SpokenRiseAndSet(Body::Sun); }},
    {{"M", "JS", "MODE"}, [](ConsoleModel& m, auto&, Typed) { return m.ActivitySentence(); }},
    {{"JI"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::IoPhase); }},
    {{"S3", "JC"}, [](ConsoleModel& m, auto&, Typed) { return m.Readout().Spoken(Quantity::CentralMeridian); }},
    // The next predicted storms from the console's moment (the clock's, or the fixed one).
    {{"NS", "NEXT", "NEXT STORM"},
     [](ConsoleModel& m, auto&, Typed) { return NextStormCommandReply(m.session(), MomentOf(m)); }},
    // The storms of the coming night, in local time.
    {{"TONIGHT", "TN"},
     [](ConsoleModel& m, auto&, Typed) { return TonightCommandReply(m.session(), MomentOf(m)); }},
    {{"J"},
     [](ConsoleModel& m, auto&, Typed) {
       m.Box().LastCommand = "J";
       return std::string("Jupiter Menu");
     }},
    {{"S"},
     [](ConsoleModel& m, auto&, Typed) {
       m.Box().LastCommand = "S";
       return std::string("Sun Menu");
     }},
    // The named sites: which one is in use and which are stored; SITE and a name switches.
    {{"SITE", "SITES"},
     [](ConsoleModel& m, auto&, Typed) {
       const Session& p = m.session();
       const std::string& name = m.Site().Name();
       const std::string inUse = name.empty() ? std::string("the stored site") : name;
       return "Site in use: " + inUse + ". " + SitesListSentence(StoredSites(p.Settings, p.Zones));
     }},
    // The sky model: said, or switched.
    {{"SKY", "SKY MODEL"}, [](ConsoleModel& m, auto&, Typed) { return SkyModelReply(m); }},
    {{"SKY PRECISE", "SKY MODEL PRECISE"},
     [](ConsoleModel& m, auto&, Typed) { return SwitchSkyModel(m, SkyModel::Precise); }},
    {{"SKY CLASSIC", "SKY MODEL CLASSIC"},
     [](ConsoleModel& m, auto&, Typed) { return SwitchSkyModel(m, SkyModel::Classic); }},
    // Replies through the user's screen reader on or off, said the new way.
    {{"READER", "SCREEN READER"},
     [](ConsoleModel& m, auto&, Typed) { return ToggleScreenReaderReplies(m.session()); }},
    // Reads the help, as F1 does.
    {{"HELP"},
     [](ConsoleModel& m, auto&, Typed) {
       m.KeyReleased(Key::Help);
       return std::string();
     }},
    // Ends the program; the closing sentence is spoken by the unload.
    {{"Q"},
     [](ConsoleModel& m, auto&, Typed) {
       m.CloseProgram();
       return std::string();
     },
     {},
     ReplyVoice::None},
};

// The refusal text of a value row, with the last voice number filled in.
std::string RefusalText(std::string_view refusal, size_t voiceCount) {
  constexpr std::string_view kLastVoice = "{last voice}";
  std::string text(refusal);
  const size_t at = text.find(kLastVoice);
  if (at == std::string::npos) return text;
  if (voiceCount == 0) return "is out of range. No voices are installed.";
  text.replace(at, kLastVoice.size(), std::to_string(voiceCount - 1));
  return text;
}

}  // namespace

std::span<const NormalCommandRow> NormalCommands() { return kNormalCommands; }

std::optional<Reply> NormalCommandTable::Run(const std::string& C, std::string_view typed) {
  const NormalCommandRow* row = FindCommand(NormalCommands(), C);
  if (row == nullptr) return std::nullopt;
  return Reply{row->reply(console_, C, typed), row->voice};
}

std::optional<std::string> NormalCommandTable::TakeValue(const std::string& pending,
                                                         const std::string& C) {
  const NormalCommandRow* row = FindCommand(NormalCommands(), pending);
  if (row == nullptr || row->value.apply == nullptr) return std::nullopt;
  if (auto reply = row->value.apply(console_, C)) return reply;
  return RefusedValue(C, RefusalText(row->value.refusal, console_.VoiceNames.size()));
}

bool NormalCommandTable::AsksForValue(std::string_view word) const {
  const NormalCommandRow* row = FindCommand(NormalCommands(), word);
  return row != nullptr && row->value.apply != nullptr;
}

bool NormalCommandTable::IsValueOf(std::string_view pending, const std::string& C) const {
  // After a latitude or longitude command, a text that starts like a coordinate is its value
  // (also with a hemisphere letter, "29.6S", "E 82:18"), and is taken or refused as one.
  if (IsCoordinateCommand(pending) && LooksLikeCoordinate(C)) return true;
  // After TZ, a zone name ("Australia/Perth", "UTC") or SYSTEM is its value.
  return IsZoneCommand(pending) && LooksLikeZoneName(C);
}

std::optional<std::string> NormalCommandTable::Fallback(const std::string& C) {
  const Session& session = console_.session();
  if (auto reply = NextStormOfModeReply(session, session.Observing.Moment(), C)) return reply;
  return SiteCommandReply(console_, C);
}

std::optional<std::string> SiteCommandReply(ConsoleModel& m, const std::string& C) {
  if (C.rfind("SITE ", 0) != 0) return std::nullopt;
  const std::string name = Trim(C.substr(5));
  if (name.empty()) return std::nullopt;
  const Session& p = m.session();
  if (const auto site = FindSite(p.Settings, name, p.Zones)) {
    m.UseSite(*site);
    m.SiteOrZoneChanged();
    return SiteSentence(*site);
  }
  if (name == "HOME") {
    m.UseStoredSite();
    m.SiteOrZoneChanged();
    NamedSite home;
    home.name = "Home";
    home.latitude = p.Observing.Site.Latitude;
    home.longitude = p.Observing.Site.Longitude;
    home.zone = p.Settings.Text(keys::ShownZone);
    return SiteSentence(home);
  }
  return name + " is not a stored site. " + SitesListSentence(StoredSites(p.Settings, p.Zones));
}

bool IsZoneCommand(std::string_view word) { return word == "TZ" || word == "TIME ZONE"; }

bool LooksLikeZoneName(std::string_view typed) {
  if (typed == "UTC" || typed == "SYSTEM") return true;
  bool letter = false;
  for (char ch : typed) {
    if (ch == ' ') return false;
    letter = letter || (ch >= 'A' && ch <= 'Z');
  }
  return letter && typed.find('/') != std::string_view::npos;
}

bool IsCoordinateCommand(std::string_view word) {
  for (std::string_view w : {"LAT", "LT", "LNG", "LG", "LONG"}) {
    if (word == w) return true;
  }
  return false;
}

}  // namespace velmora
