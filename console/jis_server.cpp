// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/jis_server.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "ephemeris/numtext.h"
#include "ephemeris/units.h"
#include "platform/clock.h"
#include "platform/pending_events.h"
#include "platform/settings_store.h"

namespace velmora {

namespace {

constexpr const char* kLineEnd = "\r\n";

void AddLine(std::string& out, const char* name, const std::string& value) {
  out += name;
  out += value;
  out += kLineEnd;
}

}  // namespace

std::string BuildJisRecord(const JisRecordInput& in) {
  std::string r;
  r.reserve(256);
  AddLine(r, "Year = ", FormatDate(in.Moment, "YYYY"));
  AddLine(r, "Month = ", FormatDate(in.Moment, "MM"));
  AddLine(r, "Day = ", FormatDate(in.Moment, "DD"));
  AddLine(r, "Hour = ", FormatDate(in.Moment, "HH"));
  AddLine(r, "Minute = ", FormatDate(in.Moment, "nn"));
  AddLine(r, "Second = ", FormatDate(in.Moment, "ss"));
  AddLine(r, "JUPALT = ", FormatNumber(in.Sky.JupAlt, "00"));
  AddLine(r, "JUPAZ = ", FormatNumber(in.Sky.JupAz, "000"));
  AddLine(r, "SUNALT = ", FormatNumber(in.Sky.SunAlt, "00"));
  AddLine(r, "SUNAZ = ", FormatNumber(in.Sky.SunAz, "000"));
  AddLine(r, "CML3 = ", FormatSingle(in.Sky.CML3, "000.0"));
  AddLine(r, "IOPHASE = ", FormatSingle(in.Sky.IoPhase, "000.0"));
  AddLine(r, "LMSTTIME = ", in.LMSTCaption);
  AddLine(r, "ACTIVEMODE = ", in.ActiveNames.empty() ? std::string("NONE") : in.ActiveNames);
  return r;
}

namespace {

// The listener. A connection waiting to be accepted already receives: its buffer is bounded
// from the start, as the accepted connection's is.
class JisListener : public QTcpServer {
 protected:
  void incomingConnection(qintptr handle) override {
    auto* s = new QTcpSocket(this);
    s->setReadBufferSize(kJisReadBufferSize);
    if (!s->setSocketDescriptor(handle)) {
      delete s;
      return;
    }
    addPendingConnection(s);
  }
};

}  // namespace

struct JisServer::Impl {
  // Element 0 of the socket pair: the listener. Element 1: the one client connection.
  std::unique_ptr<QTcpServer> server = std::make_unique<JisListener>();
  QPointer<QTcpSocket> client;
  QHostAddress address;
  quint16 port = 0;
  // Listening again after a failure that may pass (the port in use).
  QTimer retry;
  // Connections closed but not yet deleted. They go when control is back in the event loop,
  // or at the latest when the next connection request is handled: a handler that lets
  // events run defers deletions until it returns, and a burst of requests would otherwise
  // pile them up.
  std::vector<QPointer<QTcpSocket>> closed;

  void Retire(QTcpSocket* s) {
    s->deleteLater();
    closed.emplace_back(s);
  }
  // Only where no signal of a closed connection can be on the way (the listener's handler).
  void DeleteClosed() {
    for (QPointer<QTcpSocket>& s : closed) delete s.data();
    closed.clear();
  }
};

JisServer::JisServer(const Clock& clock, PendingEvents& pending,
                     std::function<JisRecordInput()> record, std::ostream& errors,
                     std::chrono::milliseconds retryInterval)
    : clock_(clock),
      pending_(pending),
      record_(std::move(record)),
      errors_(errors),
      retryInterval_(retryInterval),
      impl_(std::make_unique<Impl>()) {
  QObject::connect(impl_->server.get(), &QTcpServer::newConnection, impl_->server.get(),
                   [this] { OnNewConnection(); });
  impl_->retry.setSingleShot(false);
  QObject::connect(&impl_->retry, &QTimer::timeout, [this] { RetryListen(); });
}

JisServer::JisServer(const Clock& clock, PendingEvents& pending,
                     std::function<JisRecordInput()> record)
    : JisServer(clock, pending, std::move(record), std::cerr) {}

JisServer::~JisServer() {
  *alive_ = false;
  DropClient();
  QTcpServer* server = impl_->server.release();
  QObject::disconnect(server, nullptr, nullptr, nullptr);
  server->close();
  // Destroyed from inside the accept handler (while it let events run): the listener is
  // still emitting its signal, so it goes when control is back in the event loop.
  if (accepting_) {
    server->deleteLater();
  } else {
    delete server;
  }
}

void JisServer::LoadJISSettings(const SettingsStore& settings) {
  RunJIS = 0;
  PushJIS = 0;
  JISIP.clear();
  JISPort = 0;
  JISMin = 0;
  // A number that does not fit a 16-bit integer ends the reading at its key.
  auto read16 = [&](const SettingKey& key, std::int16_t& out) {
    const double value = settings.Number(key);
    const std::optional<long long> whole = RoundHalfEven(value, -32768, 32767);
    if (!whole) {
      // The value as the file holds it, on the one line: control characters shown as "?".
      std::string shown = Trim(settings.Text(key));
      for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
      }
      errors_ << "JIS settings: \"" << key.key << "\" value \"" << shown
              << "\" does not fit a 16-bit integer; the JIS settings from it on are not read"
              << std::endl;
      return false;
    }
    out = static_cast<std::int16_t>(*whole);
    return true;
  };
  if (!read16(keys::RunJIS, RunJIS)) return;
  if (!read16(keys::PushJIS, PushJIS)) return;
  JISIP = settings.Text(keys::JISIP);
  if (const auto port = RoundHalfEven(settings.Number(keys::JISPort), 1, 65535)) {
    JISPort = static_cast<std::int32_t>(*port);
  }
  read16(keys::JISMin, JISMin);
}

void JisServer::StartJIS() {
  // A connected client is dropped.
  DropClient();
  impl_->retry.stop();
  retrying_ = false;
  // Listen on JISIP:JISPort. The connection socket needs no address of its own.
  const std::string where = JISIP + ":" + std::to_string(JISPort);
  auto fail = [&](const std::string& why) {
    JISRunning = false;
    errors_ << "JIS server: cannot listen on " << where << ": " << why << std::endl;
    // An address or port that can never be listened on is said once.
    if (Notice) Notice("Data server: cannot listen on " + where + ": " + why + ".");
  };
  QHostAddress address;
  if (!address.setAddress(QString::fromStdString(Trim(JISIP)))) {
    impl_->server->close();
    fail("not a numeric local address");
    return;
  }
  if (JISPort <= 0 || JISPort > 65535) {
    impl_->server->close();
    fail("not a listening port (1 to 65535)");
    return;
  }
  const auto port = static_cast<quint16>(JISPort);
  QTcpServer& server = *impl_->server;
  if (!(server.isListening() && impl_->address == address && impl_->port == port)) {
    server.close();
    impl_->address = address;
    impl_->port = port;
    if (!server.listen(address, port)) {
      JISRunning = false;
      errors_ << "JIS server: cannot listen on " << where << ": "
              << server.errorString().toStdString() << std::endl;
      // The port may come free (another program ends): tried again until it does, and the
      // user is told both times.
      if (Notice) Notice(ListenFailureSentence(where));
      retrying_ = true;
      impl_->retry.start(retryInterval_);
      return;
    }
  }
  JISRunning = true;
}

std::string JisServer::ListenFailureSentence(const std::string& where) const {
  const std::string again =
      "; retrying every " + std::to_string(kJisRetrySeconds) + " seconds.";
  if (impl_->server->serverError() == QAbstractSocket::AddressInUseError) {
    return "Data server: port " + std::to_string(JISPort) + " is in use" + again;
  }
  return "Data server: cannot listen on " + where + " (" +
         impl_->server->errorString().toStdString() + ")" + again;
}

void JisServer::RetryListen() {
  if (!retrying_) return;
  QTcpServer& server = *impl_->server;
  if (!server.listen(impl_->address, impl_->port)) return;  // quietly again later
  impl_->retry.stop();
  retrying_ = false;
  JISRunning = true;
  if (Notice) Notice("Data server: listening on port " + std::to_string(JISPort) + ".");
}

void JisServer::StopJIS() {
  DropClient();
  impl_->retry.stop();
  retrying_ = false;
  JISRunning = false;
}

void JisServer::OnNewConnection() {
  // A request that arrives while a previous one is being handled (the handler lets events
  // run) waits in the listener's queue; the loop below takes it up next.
  if (accepting_) return;
  accepting_ = true;
  const std::shared_ptr<bool> alive = alive_;
  while (impl_->server->hasPendingConnections()) {
    AcceptOne();
    if (!*alive) return;  // the server went away while events ran
  }
  accepting_ = false;
}

void JisServer::AcceptOne() {
  QTcpServer& server = *impl_->server;
  impl_->DeleteClosed();
  auto refuse = [&] {
    if (QTcpSocket* s = server.nextPendingConnection()) {
      s->abort();
      impl_->Retire(s);
      ++connectionsRefused_;
    }
  };
  if (!JISRunning) {
    refuse();
    return;
  }
  const std::shared_ptr<bool> alive = alive_;
  // The previous client is dropped.
  DropClient();
  pending_.RunPending();
  if (!*alive) return;
  if (!JISRunning) {  // stopped while events ran
    refuse();
    return;
  }
  QTcpSocket* s = server.nextPendingConnection();
  if (s == nullptr) return;  // the listener was restarted while events ran
  DropClient();
  ++connectionsAccepted_;
  if (s->state() != QAbstractSocket::ConnectedState) {  // gone again while events ran
    impl_->Retire(s);
    return;
  }
  impl_->client = s;
  s->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
  QObject::connect(s, &QTcpSocket::readyRead, impl_->server.get(), [this, s] {
    if (s == impl_->client) OnDataArrival();
  });
  QObject::connect(s, &QTcpSocket::disconnected, impl_->server.get(), [this, s] {
    // The client went away: no longer connected; its object goes once events are delivered.
    if (s == impl_->client) impl_->client = nullptr;
    impl_->Retire(s);
  });
  // Text that arrived before the connection was accepted. Its arrival was announced to no
  // one, and a full buffer is not read further until it has been taken.
  if (s->bytesAvailable() > 0) {
    OnDataArrival();
    if (!*alive) return;
  }
  pending_.RunPending();
  if (!*alive) return;
  SendJISInfo();
}

void JisServer::DropClient() {
  QTcpSocket* s = impl_->client;
  impl_->client = nullptr;
  if (s == nullptr) return;
  QObject::disconnect(s, nullptr, impl_->server.get(), nullptr);
  // Orderly close once what was written has gone to the system; a client that does not
  // read (so that output is still waiting) is reset.
  s->flush();
  s->disconnectFromHost();
  if (s->state() != QAbstractSocket::UnconnectedState) s->abort();
  impl_->Retire(s);
}

void JisServer::OnDataArrival() {
  QTcpSocket* s = impl_->client;
  if (s == nullptr) return;
  // Everything that has arrived is consumed; only whether it held a capital J matters.
  bool request = false;
  char chunk[kJisReadChunk];
  for (;;) {
    const qint64 n = s->read(chunk, static_cast<qint64>(sizeof chunk));
    if (n <= 0) break;
    bytesReceived_ += static_cast<std::uint64_t>(n);
    if (std::memchr(chunk, 'J', static_cast<std::size_t>(n)) != nullptr) request = true;
  }
  if (request) SendJISInfo();
}

void JisServer::SendJISInfo() {
  if (!ClientConnected()) return;
  QTcpSocket* s = impl_->client;
  const std::string text = BuildJisRecord(record_());
  const auto size = static_cast<qint64>(text.size());
  // A client that does not take its records gets no more of them until it does.
  if (s->bytesToWrite() + size > kJisMaxUnsentBytes) {
    ++recordsDropped_;
    return;
  }
  if (s->write(text.data(), size) != size) {
    ++recordsDropped_;
    return;
  }
  s->flush();  // hand it to the system now, without waiting
  ++recordsSent_;
  LastJISSend = clock_.Now();
}

void JisServer::PeriodicPush(DateTime systemNow) {
  if (PushJIS == 0) return;
  // Both times are whole seconds of the system clock: compare whole seconds, so that
  // "JISMin minutes later" does not depend on the rounding of day fractions.
  const double elapsed = std::round((systemNow.Days() - LastJISSend.Days()) * kSecondsPerDay);
  if (!std::isfinite(elapsed)) return;
  // A clock stepped back restarts the period (the send time would otherwise lie in the future
  // and nothing be sent until the clock caught up); one stepped forward sends once.
  if (elapsed < 0) {
    LastJISSend = systemNow;
    return;
  }
  if (elapsed > static_cast<double>(JISMin) * 60.0) SendJISInfo();
}

bool JisServer::Listening() const { return impl_->server->isListening(); }

std::uint16_t JisServer::ListeningPort() const {
  return impl_->server->isListening() ? impl_->server->serverPort() : 0;
}

bool JisServer::ClientConnected() const {
  return impl_->client && impl_->client->state() == QAbstractSocket::ConnectedState;
}

std::int64_t JisServer::UnsentBytes() const {
  return impl_->client ? impl_->client->bytesToWrite() : 0;
}

std::size_t JisServer::ConnectionObjects() const {
  return static_cast<std::size_t>(impl_->server->findChildren<QTcpSocket*>().size());
}

}  // namespace velmora
