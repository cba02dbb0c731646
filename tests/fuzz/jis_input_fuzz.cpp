// SPDX-License-Identifier: GPL-3.0-or-later
// The JIS server's data-arrival path fed any bytes by a real client over loopback, in the same
// event loop the program runs: chunks of any content and size, text sent before the
// connection is accepted, a client that goes away in the middle, a second client that takes
// over, the server stopped and started, records pushed. Invariants: the server reads every
// byte that arrives and keeps nothing; it answers a chunk with a capital J with a record and a
// chunk without one with nothing; every client receives whole records only; a new connection
// gets its record; no record is dropped for a client that reads; the closed connections'
// objects go away. A wait that does not end in two seconds is a finding (a hang).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "console/jis_server.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/pending_events.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_pending_events.h"

using namespace velmora;
using velmora::fuzz::Visible;

namespace {

constexpr int kWaitMs = 2000;

JisRecordInput Sample() {
  JisRecordInput in;
  in.Moment = *DateTime::FromParts(2024, 3, 5, 7, 8, 9);
  in.Sky.JupAlt = 25.4;
  in.Sky.JupAz = 359.6;
  in.Sky.SunAlt = -5.3;
  in.Sky.SunAz = 4.6;
  in.Sky.CML3 = 123.44f;
  in.Sky.IoPhase = 5.06f;
  in.LMSTCaption = " LMST: 07:59:56";
  in.ActiveNames = "   Io-B";
  return in;
}

void Spin() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool WaitUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > kWaitMs) return false;
    Spin();
  }
  return true;
}

struct Client {
  QTcpSocket socket;
  std::string received;
  Client() {
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] {
      received += socket.readAll().toStdString();
      QuickAck();
    });
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [this] { QuickAck(); });
  }
  // The client acknowledges at once instead of after the delayed-ACK time (up to 40 ms), so
  // that a record the server's Nagle rule holds back behind the previous one goes out now.
  void QuickAck() {
    const int fd = static_cast<int>(socket.socketDescriptor());
    const int one = 1;
    if (fd >= 0) ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
  }
};

class Rig {
 public:
  Rig() {
    pending_.onRun = [](int) { QCoreApplication::processEvents(); };
    server_ = std::make_unique<JisServer>(clock_, pending_, [] { return Sample(); }, errors_);
    server_->JISIP = "127.0.0.1";
    // Random ports: parallel runs scanning from nearby starting points would collide.
    for (int attempt = 0; attempt < 3000 && port_ == 0; ++attempt) {
      const int p = QRandomGenerator::global()->bounded(20000, 32768);
      QTcpServer probe;
      if (probe.listen(QHostAddress::LocalHost, static_cast<quint16>(p))) port_ = p;
    }
    server_->JISPort = static_cast<std::int16_t>(port_);
    server_->StartJIS();
    FUZZ_CHECK(server_->Listening(), errors_.str());
    record_ = BuildJisRecord(Sample());
  }

  JisServer& server() { return *server_; }

  // The current client, connected and given its first record.
  Client& Connected() {
    if (client_ && client_->socket.state() == QAbstractSocket::ConnectedState &&
        server_->ClientConnected()) {
      return *client_;
    }
    return Connect(nullptr);
  }

  // A new client; `early` is sent before the server has accepted it.
  Client& Connect(const std::string* early) {
    const size_t sentBefore = server_->RecordsSent();
    const size_t acceptedBefore = server_->ConnectionsAccepted();
    const std::uint64_t readBefore = server_->BytesReceived();
    auto c = std::make_unique<Client>();
    c->socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
    // Connected on the client's side; the server has not seen it yet (its events wait).
    FUZZ_CHECK(c->socket.waitForConnected(kWaitMs), "cannot connect");
    if (early) {
      c->socket.write(early->data(), static_cast<qint64>(early->size()));
      c->socket.flush();
    }
    FUZZ_CHECK(WaitUntil([&] { return server_->ConnectionsAccepted() > acceptedBefore; }),
               "connection not accepted");
    FUZZ_CHECK(WaitUntil([&] { return server_->RecordsSent() > sentBefore; }),
               "no record on connection");
    // The early text has been read (and answered) before the records are counted.
    const std::uint64_t early0 = readBefore;
    FUZZ_CHECK(WaitUntil([&] {
                 return server_->BytesReceived() >= early0 + (early ? early->size() : 0);
               }),
               "early text not read");
    if (old_) CheckWhole(*old_, "dropped client");
    old_ = std::move(client_);
    client_ = std::move(c);
    expected_ = server_->RecordsSent() - sentBefore;
    // An early text with J gets its answer too; the connection's record comes once.
    const bool asked = early && early->find('J') != std::string::npos;
    FUZZ_CHECK(asked ? expected_ >= 1 : expected_ == 1,
               std::to_string(expected_) + " records on connecting, early text " +
                   (early ? Visible(*early) : std::string("none")));
    Settle();
    return *client_;
  }

  // Waits until the client holds every record sent to it, and checks they are whole.
  void Settle() {
    FUZZ_CHECK(WaitUntil([&] { return client_->received.size() >= expected_ * record_.size(); }),
               "client got " + std::to_string(client_->received.size()) + " bytes of " +
                   std::to_string(expected_) + " records");
    CheckWhole(*client_, "client");
  }

  void CheckWhole(const Client& c, const char* who) {
    const std::string& r = c.received;
    FUZZ_CHECK(r.size() % record_.size() == 0, std::string(who) + " holds part of a record: " +
                                                    Visible(r.substr(0, 400)));
    for (size_t at = 0; at < r.size(); at += record_.size()) {
      FUZZ_CHECK(r.compare(at, record_.size(), record_) == 0,
                 std::string(who) + " holds " + Visible(r.substr(at, record_.size())));
    }
  }

  // The client sends a chunk; the server reads all of it and answers a J with a record.
  void Send(const std::string& chunk) {
    Client& c = Connected();
    const std::uint64_t readBefore = server_->BytesReceived();
    const size_t sentBefore = server_->RecordsSent();
    c.socket.write(chunk.data(), static_cast<qint64>(chunk.size()));
    c.socket.flush();
    FUZZ_CHECK(WaitUntil([&] { return server_->BytesReceived() >= readBefore + chunk.size(); }),
               "server read " + std::to_string(server_->BytesReceived() - readBefore) + " of " +
                   std::to_string(chunk.size()) + " bytes");
    FUZZ_CHECK(server_->BytesReceived() == readBefore + chunk.size(), "read more than was sent");
    const size_t answers = server_->RecordsSent() - sentBefore;
    const auto js = static_cast<size_t>(std::count(chunk.begin(), chunk.end(), 'J'));
    FUZZ_CHECK(js == 0 ? answers == 0 : answers >= 1 && answers <= js,
               std::to_string(answers) + " records for " + Visible(chunk.substr(0, 200)));
    expected_ += answers;
    Settle();
  }

  void Push() {
    Connected();
    const size_t sentBefore = server_->RecordsSent();
    server_->SendJISInfo();
    FUZZ_CHECK(server_->RecordsSent() == sentBefore + 1, "push not sent");
    ++expected_;
    Settle();
  }

  // The client sends and goes away at once.
  void SendAndLeave(const std::string& chunk) {
    Client& c = Connected();
    c.socket.write(chunk.data(), static_cast<qint64>(chunk.size()));
    c.socket.flush();
    c.socket.abort();
    FUZZ_CHECK(WaitUntil([&] { return !server_->ClientConnected(); }), "server kept the client");
    old_.reset();
  }

  void Restart() {
    server_->StopJIS();
    server_->StartJIS();
    FUZZ_CHECK(server_->Listening() && server_->JISRunning, errors_.str());
    FUZZ_CHECK(WaitUntil([&] { return client_ == nullptr ||
                                      client_->socket.state() != QAbstractSocket::ConnectedState; }),
               "client still connected after the server stopped");
    if (client_) CheckWhole(*client_, "stopped client");
  }

  void EndInput() {
    if (client_) {
      CheckWhole(*client_, "client");
      FUZZ_CHECK(server_->RecordsDropped() == 0, "records dropped for a client that reads");
    }
    FUZZ_CHECK(WaitUntil([&] { return server_->ConnectionObjects() <= 2; }),
               std::to_string(server_->ConnectionObjects()) + " connection objects");
  }

 private:
  FakeClock clock_{*DateTime::FromParts(2024, 3, 5, 12, 0, 0)};
  ScriptedPendingEvents pending_;
  std::ostringstream errors_;
  std::unique_ptr<JisServer> server_;
  int port_ = 0;
  std::string record_;
  std::unique_ptr<Client> client_;
  std::unique_ptr<Client> old_;
  size_t expected_ = 0;  // records the current client must hold
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig rig;
  if (size > 8192) return 0;
  fuzz::Input in(data, size);
  for (int step = 0; step < 24 && !in.Empty(); ++step) {
    const uint8_t op = in.Byte();
    switch (op % 8) {
      case 0:
      case 1:
      case 2: {
        const size_t n = 1 + in.Byte();
        std::string chunk;
        while (chunk.size() < n && !in.Empty()) chunk += static_cast<char>(in.Byte());
        if (!chunk.empty()) rig.Send(chunk);
        break;
      }
      case 3: {
        // A long text without a request, then the rest of the op's bytes.
        const size_t n = 4096u * (1 + in.Byte() % 24);
        std::string chunk(n, 'j');
        chunk += in.Line(16);
        rig.Send(chunk);
        break;
      }
      case 4: {
        const std::string early = in.Line(32);
        rig.Connect(&early);
        break;
      }
      case 5:
        rig.SendAndLeave(in.Line(32));
        break;
      case 6:
        rig.Restart();
        break;
      default:
        rig.Push();
        break;
    }
  }
  rig.EndInput();
  return 0;
}
