// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the console around the JIS data server, for the stress script
// (bench/jis_stress.py): the server with live sky values, a 1-second tick that is switched
// off while it runs (as the console's clock tick is) and measures how late it fires, and a
// 20 ms probe timer that measures the longest stall of the event loop (what a key press in
// the command box would wait).
//
//   jis_host --port N [--address A] [--push-min M] [--seconds S]
//
// Prints "listening PORT" when ready. Ends when standard input closes (or "quit" is read)
// or after S seconds (default 120, at most 900), then prints its figures, one "name value"
// per line.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "console/jis_server.h"
#include "ephemeris/engine.h"
#include "ephemeris/numtext.h"
#include "platform/pending_events.h"
#include "platform/qt/qt_clock.h"
#include "platform/timezone.h"

using namespace velmora;

namespace {

class ProcessEvents : public PendingEvents {
 public:
  void RunPending() override {
    ++calls;
    QCoreApplication::processEvents();
  }
  long calls = 0;
};

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// " LMST: hh:mm:ss" as the sidereal-time label shows it.
std::string LmstCaption(double lmst) {
  const double h = std::floor(lmst);
  double f = lmst - h;
  const double mm = std::floor(f * 60.0);
  f -= mm / 60.0;
  const double ss = std::floor(f * 3600.0);
  return " LMST: " + FormatNumber(h, "00") + ":" + FormatNumber(mm, "00") + ":" +
         FormatNumber(ss, "00");
}

int Usage() {
  std::cerr << "usage: jis_host --port N [--address A] [--push-min M] [--seconds S]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  long port = 0;
  std::string address = "127.0.0.1";
  long pushMin = -1;
  long seconds = 120;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    const std::string val = argv[i + 1];
    if (opt == "--port") {
      port = std::atol(val.c_str());
    } else if (opt == "--address") {
      address = val;
    } else if (opt == "--push-min") {
      pushMin = std::atol(val.c_str());
    } else if (opt == "--seconds") {
      seconds = std::atol(val.c_str());
    } else {
      return Usage();
    }
  }
  if (port <= 0 || port > 32767 || seconds <= 0) return Usage();
  seconds = std::min(seconds, 900L);

  QtClock clock;
  ProcessEvents pending;
  ObserverSite site;
  site.Latitude = 40.5f;
  site.Longitude = 75.0f;
  site.TZOffset = SystemZoneHoursEast();
  Engine engine(site);

  JisServer server(clock, pending, [&] {
    JisRecordInput in;
    const SkyState& s = engine.sky;
    in.Moment = s.Moment;
    in.Sky = SnapshotOf(s);
    in.LMSTCaption = LmstCaption(static_cast<double>(s.LMST));
    return in;
  });
  server.RunJIS = 1;
  server.PushJIS = pushMin >= 0 ? 1 : 0;
  server.JISMin = static_cast<std::int16_t>(std::max(0L, std::min(pushMin, 32767L)));
  server.JISIP = address;
  server.JISPort = static_cast<std::int16_t>(port);

  auto computeSky = [&] {
    engine.sky.Moment = clock.Now().AddDays(-site.TZOffset / 24.0);
    engine.ComputeSiderealTime();
    engine.ComputeSkyState();
  };
  computeSky();
  server.StartJIS();
  if (!server.Listening()) return 1;
  std::cout << "listening " << server.ListeningPort() << std::endl;

  // The clock tick: off while it runs, on again at its end; lateness = how long after the
  // interval it fired.
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setSingleShot(true);
  tick.setInterval(1000);
  QElapsedTimer since;
  since.start();
  qint64 armedAt = 0;
  qint64 tickMaxDelay = 0;
  qint64 tickWorkMax = 0;
  long ticks = 0;
  QObject::connect(&tick, &QTimer::timeout, &app, [&] {
    const qint64 firedAt = since.elapsed();
    tickMaxDelay = std::max(tickMaxDelay, firedAt - armedAt - 1000);
    ++ticks;
    computeSky();
    server.PeriodicPush(clock.Now());
    tickWorkMax = std::max(tickWorkMax, since.elapsed() - firedAt);
    armedAt = since.elapsed();
    tick.start();
  });
  armedAt = since.elapsed();
  tick.start();

  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(20);
  qint64 probeLast = since.elapsed();
  qint64 loopMaxStall = 0;
  QObject::connect(&probe, &QTimer::timeout, &app, [&] {
    const qint64 now = since.elapsed();
    loopMaxStall = std::max(loopMaxStall, now - probeLast - 20);
    probeLast = now;
  });
  probe.start();

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buf[256];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0 || std::string(buf, static_cast<size_t>(n)).find("quit") != std::string::npos) {
      input.setEnabled(false);
      app.quit();
    }
  });
  QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);

  app.exec();
  std::cout << "ticks " << ticks << "\n"
            << "tick_max_delay_ms " << tickMaxDelay << "\n"
            << "tick_max_work_ms " << tickWorkMax << "\n"
            << "loop_max_stall_ms " << loopMaxStall << "\n"
            << "records_sent " << server.RecordsSent() << "\n"
            << "records_dropped " << server.RecordsDropped() << "\n"
            << "connections_accepted " << server.ConnectionsAccepted() << "\n"
            << "connections_refused " << server.ConnectionsRefused() << "\n"
            << "bytes_received " << server.BytesReceived() << "\n"
            << "connection_objects_at_end " << server.ConnectionObjects() << "\n"
            << "pending_event_runs " << pending.calls << "\n"
            << "peak_rss_kb " << PeakResidentKb() << std::endl;
  return 0;
}
