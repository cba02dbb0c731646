// SPDX-License-Identifier: GPL-3.0-or-later
// The JIS data server over real loopback sockets: records on connection, on request and by
// push, one client at a time, the 16-bit reading of its settings, listening failures, and
// clients that misbehave.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/jis_server.h"
#include "platform/clock.h"
#include "platform/pending_events.h"
#include "platform/settings_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_settings_backend.h"
#include "tests/support/scripted_pending_events.h"

using namespace velmora;

namespace {

// What a record is built from in the socket tests, and the text it must give.
JisRecordInput SampleInput() {
  JisRecordInput in;
  in.Moment = *DateTime::FromParts(2024, 3, 5, 7, 8, 9);
  in.Sky.JupAlt = 25.4;
  in.Sky.JupAz = 359.6;
  in.Sky.SunAlt = -5.3;
  in.Sky.SunAz = 4.6;
  in.Sky.CML3 = 123.44f;
  in.Sky.IoPhase = 5.06f;
  in.LMSTCaption = " LMST: 07:59:56";
  return in;
}

const char* const kSampleRecord =
    "Year = 2024\r\nMonth = 03\r\nDay = 05\r\nHour = 07\r\nMinute = 08\r\nSecond = 09\r\n"
    "JUPALT = 25\r\nJUPAZ = 360\r\nSUNALT = -05\r\nSUNAZ = 005\r\nCML3 = 123.4\r\n"
    "IOPHASE = 005.1\r\nLMSTTIME =  LMST: 07:59:56\r\nACTIVEMODE = NONE\r\n";

// Expected, got and where they first differ.
QByteArray Difference(const std::string& expected, const std::string& got) {
  size_t i = 0;
  while (i < expected.size() && i < got.size() && expected[i] == got[i]) ++i;
  QByteArray text = "expected [" + QByteArray::fromStdString(expected) + "]\n   got [" +
                    QByteArray::fromStdString(got) + "]\n   first difference at byte " +
                    QByteArray::number(static_cast<qulonglong>(i));
  return text.replace("\r", "\\r").replace("\n\\r", "\n").replace("\\r\n", "\\r\\n");
}

// Runs events until the condition holds or the time is up. Deferred deletions run too, as
// they do each time control is back in the program's event loop.
bool WaitUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qSleep(1);
  }
  return true;
}

// Runs events for a while (to see that nothing more arrives).
void Settle(int ms) {
  WaitUntil([] { return false; }, ms);
}

// A loopback port that fits the 16-bit "JISPort" and is free now.
// Ports are tried in a random order: tests running in parallel that scanned upwards from
// nearby starting points would find the same port and then race to listen on it.
qint16 FreePort() {
  for (int attempt = 0; attempt < 3000; ++attempt) {
    const int p = QRandomGenerator::global()->bounded(20000, 32768);
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHost, static_cast<quint16>(p))) {
      return static_cast<qint16>(p);
    }
  }
  return 0;
}

// A test client that keeps everything it receives.
struct Client {
  QTcpSocket socket;
  std::string received;

  Client() {
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                     [this] { received += socket.readAll().toStdString(); });
  }
  bool Connect(quint16 port, const QHostAddress& to = QHostAddress::LocalHost) {
    socket.connectToHost(to, port);
    return WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
  }
  int Records() const {
    int n = 0;
    for (size_t at = received.find("Year = "); at != std::string::npos;
         at = received.find("Year = ", at + 1)) {
      ++n;
    }
    return n;
  }
  bool WaitRecords(int n, int ms = 3000) {
    return WaitUntil([&] { return Records() >= n; }, ms);
  }
  bool Gone() const { return socket.state() == QAbstractSocket::UnconnectedState; }
  void Send(const QByteArray& bytes) {
    socket.write(bytes);
    socket.flush();
  }
};

// One server with a fake clock, pending events that really run, and a counting provider.
struct Rig {
  FakeClock clock{*DateTime::FromParts(2024, 3, 5, 12, 0, 0)};
  ScriptedPendingEvents pending;
  JisRecordInput input = SampleInput();
  int provided = 0;
  std::ostringstream errors;
  std::unique_ptr<JisServer> server;
  qint16 port = FreePort();

  // retryInterval: the server's time between attempts to listen after a failure.
  explicit Rig(std::chrono::milliseconds retryInterval = std::chrono::seconds(kJisRetrySeconds)) {
    pending.onRun = [](int) { QCoreApplication::processEvents(); };
    server = std::make_unique<JisServer>(
        clock, pending,
        [this] {
          ++provided;
          return input;
        },
        errors, retryInterval);
    server->JISIP = "127.0.0.1";
    server->JISPort = port;
  }
  bool Start() {
    server->StartJIS();
    return server->JISRunning && server->Listening();
  }
  quint16 Port() const { return static_cast<quint16>(port); }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

class JisServerTest : public QObject {
  Q_OBJECT

 private slots:
  void recordText_data();
  void recordText();
  void recordFieldsAreDocumented();
  void loadSettings_data();
  void loadSettings();
  void startListensOnConfiguredLoopbackOnly();
  void connectGivesExactlyOneRecord();
  void requests_data();
  void requests();
  void megabytesWithoutJGiveNothing();
  void textBeforeAcceptIsRead();
  void pushEveryJISMin_data();
  void pushEveryJISMin();
  void secondClientDropsFirst();
  void noRecordWithoutClient();
  void listenFailures_data();
  void listenFailures();
  void listenFailureIsToldAndRetried();
  void connectionsDuringAcceptWaitTheirTurn();
  void hundredsOfConnectionsEachDropThePrevious();
  void vanishingClients();
  void stopRefusesNewClients();
  void nonReadingClientIsBounded();
  void serverDestroyedWhileAccepting();
};

// ---- The record text -------------------------------------------------------------------

void JisServerTest::recordText_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("expected");
  QTest::newRow("no mode active; rounding, signs, padding") << 0 << QString(kSampleRecord);
  QTest::newRow("two modes; moment rounds into the next year")
      << 1
      << QString(
             "Year = 2024\r\nMonth = 01\r\nDay = 01\r\nHour = 00\r\nMinute = 00\r\n"
             "Second = 00\r\nJUPALT = 90\r\nJUPAZ = 000\r\nSUNALT = -46\r\nSUNAZ = 180\r\n"
             "CML3 = 360.0\r\nIOPHASE = 000.0\r\nLMSTTIME =  LMST: 00:00:00\r\n"
             "ACTIVEMODE =    Io-B   Non-Io-A\r\n");
  QTest::newRow("one mode; values below ten")
      << 2
      << QString(
             "Year = 1999\r\nMonth = 12\r\nDay = 31\r\nHour = 23\r\nMinute = 05\r\n"
             "Second = 07\r\nJUPALT = 03\r\nJUPAZ = 012\r\nSUNALT = -89\r\nSUNAZ = 099\r\n"
             "CML3 = 009.9\r\nIOPHASE = 359.9\r\nLMSTTIME =  LMST: 23:59:59\r\n"
             "ACTIVEMODE =    Io-A\r\n");
}

void JisServerTest::recordText() {
  QFETCH(int, row);
  QFETCH(QString, expected);
  JisRecordInput in = SampleInput();
  if (row == 1) {
    in.Moment = DateTime(DateTime::FromParts(2023, 12, 31, 23, 59, 59)->Days() + 0.6 / 86400.0);
    in.Sky.JupAlt = 89.7;
    in.Sky.JupAz = 0.0;
    in.Sky.SunAlt = -45.6;
    in.Sky.SunAz = 180.2;
    in.Sky.CML3 = 359.96f;
    in.Sky.IoPhase = 0.04f;
    in.LMSTCaption = " LMST: 00:00:00";
    in.ActiveNames = "   Io-B   Non-Io-A";
  } else if (row == 2) {
    in.Moment = *DateTime::FromParts(1999, 12, 31, 23, 5, 7);
    in.Sky.JupAlt = 3.2;
    in.Sky.JupAz = 11.5001;
    in.Sky.SunAlt = -89.3;
    in.Sky.SunAz = 98.7;
    in.Sky.CML3 = 9.94f;
    in.Sky.IoPhase = 359.91f;
    in.LMSTCaption = " LMST: 23:59:59";
    in.ActiveNames = "   Io-A";
  }
  const std::string got = BuildJisRecord(in);
  QVERIFY2(got == expected.toStdString(), Difference(expected.toStdString(), got).constData());
}

// The README's and the manual page's description of the record name every field of it, in
// the record's order, and their example sessions show records of its form.
void JisServerTest::recordFieldsAreDocumented() {
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string readme = read(std::string(VELMORA_SOURCE_DIR) + "/README.md");
  const std::string page = read(std::string(VELMORA_SOURCE_DIR) + "/packaging/velmora.1");
  const size_t readmeAt = readme.find("## Data server (JIS)");
  const size_t pageAt = page.find(".SH DATA SERVER");
  QVERIFY(readmeAt != std::string::npos);
  QVERIFY(pageAt != std::string::npos);
  const std::string readmeSection = readme.substr(readmeAt, readme.find("\n## ", readmeAt + 1) - readmeAt);
  const std::string pageSection = page.substr(pageAt, page.find("\n.SH ", pageAt + 1) - pageAt);
  // The record's fields, in order.
  std::vector<std::string> names;
  std::istringstream lines(BuildJisRecord(SampleInput()));
  for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.find(" = ")));
  QCOMPARE(names.size(), size_t{14});
  size_t tableAt = 0, exampleAt = readmeSection.find("    Year = ");
  size_t pageExampleAt = pageSection.find("\nYear = ");
  QVERIFY(exampleAt != std::string::npos);
  QVERIFY(pageExampleAt != std::string::npos);
  for (const std::string& name : names) {
    const size_t row = readmeSection.find("| `" + name + "` |", tableAt);
    QVERIFY2(row != std::string::npos, ("README's table, in order: " + name).c_str());
    tableAt = row;
    QVERIFY2(pageSection.find(name) != std::string::npos, ("manual page: " + name).c_str());
    // The example records: the field's line, after the one before it.
    exampleAt = readmeSection.find("    " + name + " = ", exampleAt);
    QVERIFY2(exampleAt != std::string::npos, ("README's example, in order: " + name).c_str());
    pageExampleAt = pageSection.find("\n" + name + " = ", pageExampleAt);
    QVERIFY2(pageExampleAt != std::string::npos, ("manual page's example, in order: " + name).c_str());
  }
}

// ---- Settings --------------------------------------------------------------------------

void JisServerTest::loadSettings_data() {
  // Stored texts (a null QString: key not stored), then the values as read.
  QTest::addColumn<QString>("run");
  QTest::addColumn<QString>("push");
  QTest::addColumn<QString>("ip");
  QTest::addColumn<QString>("port");
  QTest::addColumn<QString>("min");
  QTest::addColumn<int>("wantRun");
  QTest::addColumn<int>("wantPush");
  QTest::addColumn<QString>("wantIp");
  QTest::addColumn<int>("wantPort");
  QTest::addColumn<int>("wantMin");
  QTest::addColumn<int>("errorLines");
  const QString none;
  QTest::newRow("empty store: defaults") << none << none << none << none << none << 0 << 0
                                         << "127.0.0.1" << 4711 << 10 << 0;
  QTest::newRow("all stored") << "1"
                              << " 1"
                              << "192.168.1.5"
                              << "4712"
                              << "5" << 1 << 1 << "192.168.1.5" << 4712 << 5 << 0;
  QTest::newRow("port 32767 fits") << "1" << "0" << none << "32767" << "3" << 1 << 0
                                   << "127.0.0.1" << 32767 << 3 << 0;
  // A number outside its key's range gives the key's default (the store tells the user at
  // start-up); the reading goes on.
  QTest::newRow("port 32768 is a port") << "1" << "1" << none << "32768" << "7" << 1 << 1
                                        << "127.0.0.1" << 32768 << 7 << 0;
  QTest::newRow("port 65535 is a port") << "1" << "1" << "10.0.0.1" << "65535" << "7" << 1
                                        << 1 << "10.0.0.1" << 65535 << 7 << 0;
  QTest::newRow("port 65536: the default") << "1" << "1" << "10.0.0.1" << "65536" << "7" << 1
                                           << 1 << "10.0.0.1" << 4711 << 7 << 0;
  QTest::newRow("port 0: the default") << "1" << "1" << none << "0" << "7" << 1 << 1
                                       << "127.0.0.1" << 4711 << 7 << 0;
  QTest::newRow("-32768 fits RunJIS, not the port nor JISMin")
      << "-32768" << "0" << none << "-32768" << "-32768" << -32768 << 0 << "127.0.0.1" << 4711
      << 10 << 0;
  QTest::newRow("-32769: the default, the rest read") << "1" << "-32769" << "10.0.0.1" << "4711"
                                                      << "5" << 1 << 0 << "10.0.0.1" << 4711
                                                      << 5 << 0;
  QTest::newRow("RunJIS too large: the default") << "70000" << "1" << "10.0.0.1" << "4711" << "5"
                                                 << 0 << 1 << "10.0.0.1" << 4711 << 5 << 0;
  QTest::newRow("exponent form too large") << "1" << "1E6" << none << none << none << 1 << 0
                                           << "127.0.0.1" << 4711 << 10 << 0;
  QTest::newRow("JISMin too large: the default") << "1" << "1" << none << "4711" << "99999" << 1
                                                 << 1 << "127.0.0.1" << 4711 << 10 << 0;
  QTest::newRow("not a number reads 0 and goes on") << "yes" << "1" << none << "abc" << "5" << 0
                                                    << 1 << "127.0.0.1" << 4711 << 5 << 0;
  QTest::newRow("leading number of a text") << " 12abc" << "1" << none << "4711 " << "2" << 12 << 1
                                            << "127.0.0.1" << 4711 << 2 << 0;
  QTest::newRow("halves round to even") << "1.5" << "2.5" << none << "4710.5" << "4711.5" << 2 << 2
                                        << "127.0.0.1" << 4710 << 4712 << 0;
  QTest::newRow("JISMin 32767.4 fits, 32767.5 does not") << "1" << "1" << none << "32767.4"
                                                         << "32767.5" << 1 << 1 << "127.0.0.1"
                                                         << 32767 << 10 << 0;
}

void JisServerTest::loadSettings() {
  QFETCH(QString, run);
  QFETCH(QString, push);
  QFETCH(QString, ip);
  QFETCH(QString, port);
  QFETCH(QString, min);
  QFETCH(int, wantRun);
  QFETCH(int, wantPush);
  QFETCH(QString, wantIp);
  QFETCH(int, wantPort);
  QFETCH(int, wantMin);
  QFETCH(int, errorLines);
  MemorySettingsBackend backend;
  auto put = [&](const SettingKey& k, const QString& v) {
    if (!v.isNull()) backend.Write(k.section, k.key, v.toStdString());
  };
  put(keys::RunJIS, run);
  put(keys::PushJIS, push);
  put(keys::JISIP, ip);
  put(keys::JISPort, port);
  put(keys::JISMin, min);
  SettingsStore store(backend, "/nonexistent");
  Rig rig;
  // Values of an earlier reading do not survive into this one.
  rig.server->RunJIS = 99;
  rig.server->JISMin = 99;
  rig.server->JISIP = "stale";
  rig.server->LoadJISSettings(store);
  QCOMPARE(int(rig.server->RunJIS), wantRun);
  QCOMPARE(int(rig.server->PushJIS), wantPush);
  QCOMPARE(QString::fromStdString(rig.server->JISIP), wantIp);
  QCOMPARE(int(rig.server->JISPort), wantPort);
  QCOMPARE(int(rig.server->JISMin), wantMin);
  QCOMPARE(rig.server->RunJISSetting(), wantRun != 0);
  QCOMPARE(int(Lines(rig.errors.str()).size()), errorLines);
}

void JisServerTest::startListensOnConfiguredLoopbackOnly() {
  Rig rig;
  QVERIFY(rig.port > 0);
  MemorySettingsBackend backend;
  backend.Write("Settings", "RunJIS", "1");
  backend.Write("Settings", "JISPort", std::to_string(rig.port));
  SettingsStore store(backend, "/nonexistent");
  rig.server->LoadJISSettings(store);
  QVERIFY(rig.server->RunJISSetting());
  QVERIFY(rig.Start());
  QCOMPARE(rig.server->ListeningPort(), rig.Port());
  QCOMPARE(QString::fromStdString(rig.errors.str()), QString());
  Client c;
  QVERIFY(c.Connect(rig.Port()));
  QVERIFY(c.WaitRecords(1));
  // 127.0.0.2 is the loopback interface too: a server listening on every address would
  // accept it; one on 127.0.0.1 alone refuses.
  QTcpSocket other;
  other.connectToHost(QHostAddress("127.0.0.2"), rig.Port());
  QVERIFY(WaitUntil([&] { return other.state() == QAbstractSocket::UnconnectedState; }));
  QCOMPARE(other.error(), QAbstractSocket::ConnectionRefusedError);
  QCOMPARE(rig.server->ConnectionsAccepted(), size_t(1));
}

// ---- Records on connection and on request ---------------------------------------------

void JisServerTest::connectGivesExactlyOneRecord() {
  Rig rig;
  QVERIFY(rig.Start());
  Client c;
  QVERIFY(c.Connect(rig.Port()));
  QVERIFY(c.WaitRecords(1));
  Settle(300);
  QCOMPARE(c.Records(), 1);
  QVERIFY2(c.received == kSampleRecord, Difference(kSampleRecord, c.received).constData());
  QCOMPARE(rig.provided, 1);
  QCOMPARE(rig.server->LastJISSend.Days(), rig.clock.now.Days());
  // The accept handler let pending events run twice.
  QCOMPARE(rig.pending.calls, 2);
}

void JisServerTest::requests_data() {
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<int>("more");
  QTest::newRow("J") << QByteArray("J") << 1;
  QTest::newRow("J inside a text") << QByteArray("send me JIS data please\r\n") << 1;
  QTest::newRow("several J in one message") << QByteArray("JJJ") << 1;
  QTest::newRow("J among binary bytes") << QByteArray("\x00\xff\x80J\x01", 5) << 1;
  QTest::newRow("lower-case j") << QByteArray("j") << 0;
  QTest::newRow("text without J") << QByteArray("hello jupiter\r\n") << 0;
  QByteArray binary;
  for (int i = 0; i < 256; ++i) {
    if (i != 'J') binary.append(static_cast<char>(i));
  }
  QTest::newRow("every byte but J") << binary << 0;
}

void JisServerTest::requests() {
  QFETCH(QByteArray, message);
  QFETCH(int, more);
  Rig rig;
  QVERIFY(rig.Start());
  Client c;
  QVERIFY(c.Connect(rig.Port()));
  QVERIFY(c.WaitRecords(1));
  const double connectedAt = rig.server->LastJISSend.Days();
  rig.clock.Advance(5);
  c.Send(message);
  if (more > 0) QVERIFY(c.WaitRecords(1 + more));
  Settle(300);
  QCOMPARE(c.Records(), 1 + more);
  QCOMPARE(rig.server->LastJISSend.Days(), more > 0 ? rig.clock.now.Days() : connectedAt);
  // The connection still answers.
  c.Send("J");
  QVERIFY(c.WaitRecords(2 + more));
  Settle(100);
  QCOMPARE(c.Records(), 2 + more);
}

void JisServerTest::megabytesWithoutJGiveNothing() {
  Rig rig;
  QVERIFY(rig.Start());
  Client c;
  QVERIFY(c.Connect(rig.Port()));
  QVERIFY(c.WaitRecords(1));
  QByteArray junk(4 * 1024 * 1024, '\0');
  for (qsizetype i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) % 251);
  junk.replace('J', 'K');
  c.socket.write(junk);
  QVERIFY(WaitUntil([&] { return c.socket.bytesToWrite() == 0; }, 10000));
  Settle(200);
  QCOMPARE(c.Records(), 1);
  c.Send("J");
  QVERIFY(c.WaitRecords(2));
  Settle(100);
  QCOMPARE(c.Records(), 2);
}

void JisServerTest::textBeforeAcceptIsRead() {
  // The client sends a megabyte ending in J before the server gets to accept it.
  Rig rig;
  QVERIFY(rig.Start());
  Client c;
  QByteArray early(1024 * 1024, 'x');
  early.append('J');
  rig.pending.onRun = [&](int call) {
    if (call == 1) {
      c.socket.write(early);
      WaitUntil([&] { return c.socket.bytesToWrite() == 0; });
      Settle(100);
    }
    QCoreApplication::processEvents();
  };
  c.socket.connectToHost(QHostAddress::LocalHost, rig.Port());
  QVERIFY(c.WaitRecords(2));  // the connection's record and the request's
  QVERIFY(WaitUntil([&] { return rig.server->BytesReceived() == quint64(early.size()); }));
  Settle(200);
  QCOMPARE(c.Records(), 2);
  // Reading goes on after the full buffer was emptied.
  c.Send("J");
  QVERIFY(c.WaitRecords(3));
}

// ---- Push ------------------------------------------------------------------------------

void JisServerTest::pushEveryJISMin_data() {
  QTest::addColumn<int>("push");
  QTest::addColumn<int>("minutes");
  // Ticks (seconds after the connection's record) and the records received after each.
  QTest::addColumn<QList<int>>("ticks");
  QTest::addColumn<QList<int>>("records");
  QTest::newRow("every 10 minutes, strictly later")
      << 1 << 10 << QList<int>{1, 599, 600, 601, 1200, 1201, 1202}
      << QList<int>{1, 1, 1, 2, 2, 2, 3};
  QTest::newRow("push off") << 0 << 10 << QList<int>{601, 100000} << QList<int>{1, 1};
  QTest::newRow("JISMin 0: every new second") << 1 << 0 << QList<int>{0, 1, 1, 2}
                                              << QList<int>{1, 2, 2, 3};
  QTest::newRow("JISMin 1, PushJIS any non-zero value")
      << 7 << 1 << QList<int>{30, 60, 61, 90, 121, 122} << QList<int>{1, 1, 2, 2, 2, 3};
  // A clock stepped back an hour restarts the period at the step: the next push comes
  // JISMin later, not when the clock has caught up with the last send.
  QTest::newRow("clock stepped back an hour")
      << 1 << 10 << QList<int>{-3600, -3000, -2999, -2398} << QList<int>{1, 1, 2, 3};
  // One stepped forward by a day sends once, then keeps its period from there.
  QTest::newRow("clock stepped forward a day")
      << 1 << 10 << QList<int>{86400, 86401, 87000, 87001} << QList<int>{2, 2, 2, 3};
}

void JisServerTest::pushEveryJISMin() {
  QFETCH(int, push);
  QFETCH(int, minutes);
  QFETCH(QList<int>, ticks);
  QFETCH(QList<int>, records);
  Rig rig;
  rig.server->PushJIS = static_cast<std::int16_t>(push);
  rig.server->JISMin = static_cast<std::int16_t>(minutes);
  QVERIFY(rig.Start());
  Client c;
  QVERIFY(c.Connect(rig.Port()));
  QVERIFY(c.WaitRecords(1));
  const DateTime t0 = rig.clock.now;
  for (int i = 0; i < ticks.size(); ++i) {
    rig.clock.now = t0;
    rig.clock.Advance(ticks[i]);
    rig.server->PeriodicPush(rig.clock.now);
    if (records[i] > c.Records()) QVERIFY(c.WaitRecords(records[i]));
    Settle(50);
    QVERIFY2(c.Records() == records[i],
             qPrintable(QString("tick +%1 s: expected %2 records, got %3")
                            .arg(ticks[i])
                            .arg(records[i])
                            .arg(c.Records())));
  }
}

// ---- One client at a time --------------------------------------------------------------

void JisServerTest::secondClientDropsFirst() {
  Rig rig;
  QVERIFY(rig.Start());
  Client a;
  QVERIFY(a.Connect(rig.Port()));
  QVERIFY(a.WaitRecords(1));
  Client b;
  QVERIFY(b.Connect(rig.Port()));
  QVERIFY(b.WaitRecords(1));
  QVERIFY(WaitUntil([&] { return a.Gone(); }));
  b.Send("J");
  QVERIFY(b.WaitRecords(2));
  Settle(200);
  QCOMPARE(a.Records(), 1);
  QCOMPARE(b.Records(), 2);
  QVERIFY(rig.server->ClientConnected());
}

void JisServerTest::noRecordWithoutClient() {
  Rig rig;
  rig.server->PushJIS = 1;
  rig.server->JISMin = 0;
  QVERIFY(rig.Start());
  rig.clock.Advance(10);
  rig.server->SendJISInfo();
  rig.server->PeriodicPush(rig.clock.now);
  QCOMPARE(rig.server->LastJISSend.Days(), 0.0);
  QCOMPARE(rig.server->RecordsSent(), size_t(0));
  QCOMPARE(rig.provided, 0);

  // A client that has gone is no longer served either.
  {
    Client c;
    QVERIFY(c.Connect(rig.Port()));
    QVERIFY(c.WaitRecords(1));
  }
  QVERIFY(WaitUntil([&] { return !rig.server->ClientConnected(); }));
  const double sentAt = rig.server->LastJISSend.Days();
  rig.clock.Advance(60);
  rig.server->SendJISInfo();
  rig.server->PeriodicPush(rig.clock.now);
  QCOMPARE(rig.server->LastJISSend.Days(), sentAt);
  QCOMPARE(rig.server->RecordsSent(), size_t(1));
  // The next client is served as the first was.
  Client next;
  QVERIFY(next.Connect(rig.Port()));
  QVERIFY(next.WaitRecords(1));
}

// ---- Listening failures ----------------------------------------------------------------

void JisServerTest::listenFailures_data() {
  QTest::addColumn<QString>("address");
  QTest::addColumn<int>("port");  // -1: the rig's port, held by another listener
  QTest::newRow("port in use") << "127.0.0.1" << -1;
  QTest::newRow("not an address") << "999.1.1.1" << 0;
  QTest::newRow("a name, not a numeric address") << "localhost" << 0;
  QTest::newRow("empty address (reading ended early)") << "" << 0;
  QTest::newRow("address not of this machine") << "192.0.2.1" << 0;
  QTest::newRow("port 0") << "127.0.0.1" << 1;
  QTest::newRow("negative port") << "127.0.0.1" << 2;
}

void JisServerTest::listenFailures() {
  QFETCH(QString, address);
  QFETCH(int, port);
  Rig rig;
  QTcpServer holder;
  if (port == -1) QVERIFY(holder.listen(QHostAddress::LocalHost, rig.Port()));
  rig.server->JISIP = address.toStdString();
  if (port == 1) rig.server->JISPort = 0;
  if (port == 2) rig.server->JISPort = -4711;
  rig.server->StartJIS();
  QVERIFY(!rig.server->JISRunning);
  QVERIFY(!rig.server->Listening());
  const std::vector<std::string> lines = Lines(rig.errors.str());
  QCOMPARE(int(lines.size()), 1);
  const std::string head = "JIS server: cannot listen on " + rig.server->JISIP + ":" +
                           std::to_string(rig.server->JISPort) + ": ";
  QVERIFY2(lines[0].rfind(head, 0) == 0 && lines[0].size() > head.size(), lines[0].c_str());
  // Nothing else is affected: with a good configuration the server starts.
  holder.close();
  rig.server->JISIP = "127.0.0.1";
  rig.server->JISPort = rig.port;
  QVERIFY(rig.Start());
  Client c;
  QVERIFY(c.Connect(rig.Port()));
  QVERIFY(c.WaitRecords(1));
}

// A port in use when the server starts: the user hears it, the server tries again and says
// when it listens; an address that can never be listened on is said once and not retried.
void JisServerTest::listenFailureIsToldAndRetried() {
  Rig rig(std::chrono::milliseconds(50));
  std::vector<std::string> told;
  rig.server->Notice = [&told](const std::string& s) { told.push_back(s); };
  auto holder = std::make_unique<QTcpServer>();
  QVERIFY(holder->listen(QHostAddress::LocalHost, rig.Port()));
  rig.server->StartJIS();
  QVERIFY(!rig.server->JISRunning);
  const std::string inUse = "Data server: port " + std::to_string(rig.port) +
                            " is in use; retrying every 30 seconds.";
  QCOMPARE(told, std::vector<std::string>{inUse});
  // Still taken: the retries say nothing more.
  Settle(300);
  QCOMPARE(told.size(), size_t(1));
  QVERIFY(!rig.server->Listening());
  // The other program ends: the next attempt listens, and says so.
  holder.reset();
  QVERIFY(WaitUntil([&] { return told.size() == 2; }));
  QCOMPARE(told[1], "Data server: listening on port " + std::to_string(rig.port) + ".");
  QVERIFY(rig.server->JISRunning);
  QVERIFY(rig.server->Listening());
  Client c;
  QVERIFY(c.Connect(rig.Port()));
  QVERIFY(c.WaitRecords(1));

  // Stopped while retrying: no attempt after StopJIS.
  Rig other(std::chrono::milliseconds(50));
  std::vector<std::string> otherTold;
  other.server->Notice = [&otherTold](const std::string& s) { otherTold.push_back(s); };
  QTcpServer taken;
  QVERIFY(taken.listen(QHostAddress::LocalHost, other.Port()));
  other.server->StartJIS();
  other.server->StopJIS();
  taken.close();
  Settle(300);
  QVERIFY(!other.server->Listening());
  QCOMPARE(otherTold.size(), size_t(1));

  // Not an address: said once, never retried.
  Rig bad(std::chrono::milliseconds(50));
  std::vector<std::string> badTold;
  bad.server->Notice = [&badTold](const std::string& s) { badTold.push_back(s); };
  bad.server->JISIP = "localhost";
  bad.server->StartJIS();
  Settle(200);
  QCOMPARE(badTold, std::vector<std::string>{"Data server: cannot listen on localhost:" +
                                             std::to_string(bad.port) +
                                             ": not a numeric local address."});
}

// ---- Connections in quick succession ---------------------------------------------------

void JisServerTest::connectionsDuringAcceptWaitTheirTurn() {
  // Clients B and C connect while the handler for A lets pending events run.
  Rig rig;
  QVERIFY(rig.Start());
  Client a, b, c;
  rig.pending.onRun = [&](int call) {
    if (call == 1) {
      b.socket.connectToHost(QHostAddress::LocalHost, rig.Port());
      c.socket.connectToHost(QHostAddress::LocalHost, rig.Port());
      // Long enough for the listener to announce both while A's handler is still running.
      WaitUntil([&] { return b.socket.state() == QAbstractSocket::ConnectedState &&
                             c.socket.state() == QAbstractSocket::ConnectedState; });
      Settle(100);
    } else {
      QCoreApplication::processEvents();
    }
  };
  // A is served and dropped again inside this wait.
  a.socket.connectToHost(QHostAddress::LocalHost, rig.Port());
  QVERIFY(c.WaitRecords(1));
  QVERIFY(WaitUntil([&] { return a.Gone() && b.Gone(); }));
  Settle(200);
  QCOMPARE(a.Records(), 1);
  QCOMPARE(b.Records(), 1);
  QCOMPARE(c.Records(), 1);
  QVERIFY(c.socket.state() == QAbstractSocket::ConnectedState);
  QCOMPARE(rig.server->ConnectionsAccepted(), size_t(3));
  QCOMPARE(rig.pending.calls, 6);
  QCOMPARE(rig.server->ConnectionObjects(), size_t(1));
  c.Send("J");
  QVERIFY(c.WaitRecords(2));
}

void JisServerTest::hundredsOfConnectionsEachDropThePrevious() {
  Rig rig;
  QVERIFY(rig.Start());
  constexpr int kClients = 300;
  std::vector<std::unique_ptr<Client>> clients;
  // Closed connections are not left to pile up while requests keep arriving, even when
  // deferred deletions do not get their turn (these events run without them).
  size_t mostObjects = 0;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<Client>());
    clients.back()->socket.connectToHost(QHostAddress::LocalHost, rig.Port());
    QCoreApplication::processEvents();
    mostObjects = std::max(mostObjects, rig.server->ConnectionObjects());
  }
  QVERIFY2(mostObjects <= 3, qPrintable(QString("%1 connection objects").arg(mostObjects)));
  QVERIFY(WaitUntil(
      [&] {
        for (int i = 0; i < kClients; ++i) {
          if (clients[i]->Records() < 1) return false;
          if (i + 1 < kClients && !clients[i]->Gone()) return false;
        }
        return true;
      },
      20000));
  Settle(200);
  for (int i = 0; i < kClients; ++i) {
    QVERIFY2(clients[i]->Records() == 1, qPrintable(QString("client %1: %2 records")
                                                        .arg(i)
                                                        .arg(clients[i]->Records())));
  }
  QVERIFY(!clients.back()->Gone());
  QCOMPARE(rig.server->ConnectionsAccepted(), size_t(kClients));
  QCOMPARE(rig.server->ConnectionObjects(), size_t(1));
}

void JisServerTest::vanishingClients() {
  Rig rig;
  QVERIFY(rig.Start());
  for (int i = 0; i < 50; ++i) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, rig.Port());
    QVERIFY(s.waitForConnected(3000));
    if (i % 2 == 0) {
      s.abort();  // reset at once
    } else {
      s.disconnectFromHost();  // orderly close without reading
    }
    QCoreApplication::processEvents();
  }
  QVERIFY(WaitUntil([&] { return !rig.server->ClientConnected(); }));
  Settle(200);
  QCOMPARE(rig.server->ConnectionObjects(), size_t(0));
  const double sentAt = rig.server->LastJISSend.Days();
  rig.clock.Advance(30);
  rig.server->SendJISInfo();
  QCOMPARE(rig.server->LastJISSend.Days(), sentAt);
  Client c;
  QVERIFY(c.Connect(rig.Port()));
  QVERIFY(c.WaitRecords(1));
}

void JisServerTest::stopRefusesNewClients() {
  Rig rig;
  QVERIFY(rig.Start());
  Client a;
  QVERIFY(a.Connect(rig.Port()));
  QVERIFY(a.WaitRecords(1));
  rig.server->StopJIS();
  QVERIFY(!rig.server->JISRunning);
  QVERIFY(WaitUntil([&] { return a.Gone(); }));
  // Still listening, but a request is not accepted: closed without a record.
  QVERIFY(rig.server->Listening());
  Client b;
  b.socket.connectToHost(QHostAddress::LocalHost, rig.Port());
  QVERIFY(WaitUntil([&] { return rig.server->ConnectionsRefused() == 1; }));
  QVERIFY(WaitUntil([&] { return b.Gone(); }));
  QCOMPARE(b.Records(), 0);
  QCOMPARE(rig.server->ConnectionObjects(), size_t(0));
  rig.server->StartJIS();
  QVERIFY(rig.server->JISRunning);
  Client c;
  QVERIFY(c.Connect(rig.Port()));
  QVERIFY(c.WaitRecords(1));
}

void JisServerTest::nonReadingClientIsBounded() {
  Rig rig;
  QVERIFY(rig.Start());
  // A client with a small receive window that never reads.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  QVERIFY(fd >= 0);
  int small = 2048;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(rig.Port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  QVERIFY(WaitUntil([&] { return rig.server->RecordsSent() == 1; }));

  // Records keep coming (as by requests or pushes) until the system's buffers are full.
  QElapsedTimer t;
  t.start();
  std::int64_t mostUnsent = 0;
  double lastSentAt = 0;
  while (rig.server->RecordsDropped() == 0 && t.elapsed() < 15000) {
    rig.clock.Advance(1);
    const size_t before = rig.server->RecordsSent();
    rig.server->SendJISInfo();
    if (rig.server->RecordsSent() > before) lastSentAt = rig.clock.now.Days();
    mostUnsent = std::max(mostUnsent, rig.server->UnsentBytes());
    QCoreApplication::processEvents();
  }
  QVERIFY2(rig.server->RecordsDropped() > 0,
           qPrintable(QString("%1 records sent, none dropped").arg(rig.server->RecordsSent())));
  QVERIFY(mostUnsent <= kJisMaxUnsentBytes);
  QVERIFY(rig.server->UnsentBytes() <= kJisMaxUnsentBytes);
  // A dropped record is not a record sent.
  QCOMPARE(rig.server->LastJISSend.Days(), lastSentAt);
  // The next client drops the stuck one and is served at once.
  Client c;
  QVERIFY(c.Connect(rig.Port()));
  QVERIFY(c.WaitRecords(1));
  Settle(200);
  QCOMPARE(rig.server->ConnectionObjects(), size_t(1));
  ::close(fd);
}

void JisServerTest::serverDestroyedWhileAccepting() {
  Rig rig;
  QVERIFY(rig.Start());
  rig.pending.onRun = [&](int) { rig.server.reset(); };
  Client a;
  a.socket.connectToHost(QHostAddress::LocalHost, rig.Port());
  QVERIFY(WaitUntil([&] { return rig.server == nullptr; }));
  Settle(200);
  QVERIFY(WaitUntil([&] { return a.Gone(); }));
  QCOMPARE(a.Records(), 0);
}

QTEST_GUILESS_MAIN(JisServerTest)
#include "jis_server_test.moc"
