// SPDX-License-Identifier: GPL-3.0-or-later
// The JIS data server: hands the live sky values to one TCP client at a time, as a text
// record on connection, on request (any message with a capital J) and by periodic push.
//
// One listening server and one client connection. The accepted connection needs no port of
// its own on a TCP stack (it shares the listening port), so nothing is prepared for
// "JISPort" + 1.
//
// The header is plain C++; the sockets (Qt Network) live behind Impl in jis_server.cpp.
// Socket events arrive on the window thread through the Qt event loop.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "ephemeris/datetime.h"
#include "session/jis_service.h"

namespace velmora {

class Clock;
class PendingEvents;

// The record text: fourteen "NAME = value" lines, each ended by CR LF, in the fixed order
// Year, Month, Day, Hour, Minute, Second (of Moment, GMT), JUPALT, JUPAZ, SUNALT, SUNAZ,
// CML3, IOPHASE, LMSTTIME (the sidereal-time caption unchanged), ACTIVEMODE ("NONE" or the
// activity names text).
std::string BuildJisRecord(const JisRecordInput& in);

// Output that has not yet left for the client above this many bytes (a record is about
// 200 bytes, so about five records): a further record is dropped for that client instead of
// being queued.
inline constexpr std::int64_t kJisMaxUnsentBytes = 1024;
// Bytes read from the client per read call; nothing of the client's text is kept.
inline constexpr std::int64_t kJisReadChunk = 4096;
// Received bytes the connection buffers before it waits for them to be read.
inline constexpr std::int64_t kJisReadBufferSize = 64 * 1024;

// Seconds between attempts to listen after a failure that may pass.
inline constexpr int kJisRetrySeconds = 30;

class JisServer : public JisService {
 public:
  // clock: the system clock (local time), for LastJISSend. pending: "let pending events
  // run", used twice by the accept handler. record: the console's live values at the last
  // tick or fixed-time computation; it is called from socket handlers and must not let
  // events run itself. errors: where a failure to listen or to read a setting is written,
  // one line each (standard error when not given). retryInterval: how long between attempts
  // to listen after a failure that may pass.
  JisServer(const Clock& clock, PendingEvents& pending, std::function<JisRecordInput()> record,
            std::ostream& errors,
            std::chrono::milliseconds retryInterval = std::chrono::seconds(kJisRetrySeconds));
  JisServer(const Clock& clock, PendingEvents& pending, std::function<JisRecordInput()> record);
  ~JisServer() override;
  JisServer(const JisServer&) = delete;
  JisServer& operator=(const JisServer&) = delete;

  // Reads "RunJIS", "PushJIS", "JISIP", "JISPort", "JISMin" in that order, the numbers as
  // whole numbers (lenient reading, halves to even) within their ranges of the settings
  // table: a stored number outside its range gives the key's default (the store reports it).
  // The port is a TCP port, 1 to 65535; the other numbers are 16-bit.
  void LoadJISSettings(const SettingsStore& settings) override;
  bool RunJISSetting() const override { return RunJIS != 0; }
  // Drops a connected client and listens on JISIP:JISPort. A failure (address that cannot
  // be bound, port in use, port outside 1 to 65535) is written to the error stream as one line
  // and said through Notice; the caller goes on. A failure to listen that may pass (the port in
  // use, the address not there yet) is tried again every retry interval until the server
  // listens, which Notice says too ("Data server: listening on port 4711."), or until StopJIS
  // or the next StartJIS. JISRunning is true only while the server listens.
  void StartJIS() override;
  // Drops a connected client; the server keeps listening but refuses new connections.
  void StopJIS() override;
  // Sends one record to the connected client, if any, and then sets LastJISSend.
  void SendJISInfo() override;
  // Sends when PushJIS is non-zero and systemNow is more than JISMin minutes (counted in
  // whole seconds) after LastJISSend.
  void PeriodicPush(DateTime systemNow) override;

  // Settings as read by LoadJISSettings.
  std::int16_t RunJIS = 0;
  std::int16_t PushJIS = 0;
  std::string JISIP;
  std::int32_t JISPort = 0;  // 1 to 65535 when read from the store
  std::int16_t JISMin = 0;

  // Where the server's state is told to the user ("Data server: port 4711 is in use; retrying
  // every 30 seconds."): the program speaks and prints it. Not set: only the error stream.
  std::function<void(const std::string&)> Notice;
  // System clock time of the last record sent (0 until one is sent).
  DateTime LastJISSend;
  bool JISRunning = false;

  // Diagnostics for tests and the stress host.
  bool Listening() const;
  std::uint16_t ListeningPort() const;  // 0 when not listening
  bool ClientConnected() const;
  std::int64_t UnsentBytes() const;     // output of the client not yet handed to the system
  std::size_t RecordsSent() const { return recordsSent_; }
  std::size_t RecordsDropped() const { return recordsDropped_; }
  std::size_t ConnectionsAccepted() const { return connectionsAccepted_; }
  std::size_t ConnectionsRefused() const { return connectionsRefused_; }
  std::uint64_t BytesReceived() const { return bytesReceived_; }
  // Client connection objects alive (the current one and dropped ones not yet deleted).
  std::size_t ConnectionObjects() const;

 private:
  struct Impl;
  void OnNewConnection();
  void RetryListen();
  std::string ListenFailureSentence(const std::string& where) const;
  bool retrying_ = false;
  void AcceptOne();
  void DropClient();
  void OnDataArrival();

  const Clock& clock_;
  PendingEvents& pending_;
  std::function<JisRecordInput()> record_;
  std::ostream& errors_;
  std::chrono::milliseconds retryInterval_;
  std::unique_ptr<Impl> impl_;
  // Connection requests are handled one at a time: a request that arrives while the accept
  // handler lets pending events run is taken up by that handler when it has finished.
  bool accepting_ = false;
  // Cleared by the destructor, so a handler that lets events run notices when the server
  // went away meanwhile.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::size_t recordsSent_ = 0;
  std::size_t recordsDropped_ = 0;
  std::size_t connectionsAccepted_ = 0;
  std::size_t connectionsRefused_ = 0;
  std::uint64_t bytesReceived_ = 0;
};

}  // namespace velmora
