#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Bounded stress of the JIS data server on loopback (127.0.0.1 only).

Runs against a server that is already running (--pid PID of its process, for the memory
figures) or starts the stand-in host itself (--launch PATH/TO/jis_host, which also reports
how late its 1-second tick fired and the longest stall of its event loop).

Phases (each bounded in count and time):
  cycles     N connect / first record / "J" / second record / disconnect cycles
  burst      a burst of binary bytes without J (default 10 MB), then "J": one record
  jburst     a burst of capital J's (default 10 MB) while reading: records delivered
  nonreader  a client that never reads and keeps asking; then a new client must be served
  vanish     clients that connect and close at once, or reset, without reading
  silent     a client that sends nothing receives exactly one record

Reports records delivered, errors, connect-to-record latency, the tick's longest delay and
the server's peak memory. Exit code 0 when there were no errors.

  LANG=C.UTF-8 python3 bench/jis_stress.py --launch build-jis/tests/console/jis_host --port 24711
"""

import argparse
import os
import select
import socket
import struct
import subprocess
import sys
import threading
import time

ADDRESS = "127.0.0.1"
NAMES = [b"Year = ", b"Month = ", b"Day = ", b"Hour = ", b"Minute = ", b"Second = ",
         b"JUPALT = ", b"JUPAZ = ", b"SUNALT = ", b"SUNAZ = ", b"CML3 = ", b"IOPHASE = ",
         b"LMSTTIME = ", b"ACTIVEMODE = "]
RECORD_LINES = len(NAMES)


class Stats:
    def __init__(self):
        self.records = 0
        self.errors = 0
        self.error_kinds = {}
        self.latencies = []
        self.lock = threading.Lock()

    def error(self, kind):
        with self.lock:
            self.errors += 1
            self.error_kinds[kind] = self.error_kinds.get(kind, 0) + 1

    def delivered(self, n=1):
        with self.lock:
            self.records += n


def well_formed(record):
    lines = record.split(b"\r\n")
    if len(lines) != RECORD_LINES + 1 or lines[-1] != b"":
        return False
    return all(line.startswith(name) for line, name in zip(lines, NAMES))


class RecordReader:
    """Splits the received stream into records (14 CR LF lines each)."""

    def __init__(self, sock):
        self.sock = sock
        self.buf = b""

    def next_record(self, timeout):
        deadline = time.monotonic() + timeout
        while True:
            end = 0
            for _ in range(RECORD_LINES):
                at = self.buf.find(b"\r\n", end)
                if at < 0:
                    end = -1
                    break
                end = at + 2
            if end > 0:
                record, self.buf = self.buf[:end], self.buf[end:]
                return record
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no record in time")
            # select, not the socket's own timeout: another thread may be sending on it.
            readable, _, _ = select.select([self.sock], [], [], left)
            if not readable:
                continue
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("closed by the server")
            self.buf += chunk


def connect(port, timeout=5.0, rcvbuf=None):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if rcvbuf:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, rcvbuf)
    s.settimeout(timeout)
    s.connect((ADDRESS, port))
    return s


def take_record(reader, stats, timeout, kind):
    try:
        rec = reader.next_record(timeout)
    except (OSError, TimeoutError, ConnectionError) as e:
        stats.error(f"{kind}: {type(e).__name__}")
        return None
    if not well_formed(rec):
        stats.error(f"{kind}: malformed record")
        return None
    stats.delivered()
    return rec


def phase_cycles(port, count, stats, deadline):
    done = 0
    for _ in range(count):
        if time.monotonic() > deadline:
            stats.error("cycles: time limit")
            break
        try:
            t0 = time.monotonic()
            s = connect(port)
        except OSError as e:
            stats.error(f"cycles connect: {type(e).__name__}")
            continue
        with s:
            reader = RecordReader(s)
            if take_record(reader, stats, 5.0, "cycles first") is None:
                continue
            stats.latencies.append(time.monotonic() - t0)
            try:
                s.sendall(b"J")
            except OSError as e:
                stats.error(f"cycles send: {type(e).__name__}")
                continue
            if take_record(reader, stats, 5.0, "cycles request") is None:
                continue
        done += 1
    return done


def phase_burst(port, megabytes, stats):
    junk = bytes((i * 7919) % 251 for i in range(65536)).replace(b"J", b"K")
    s = connect(port, timeout=30.0)
    with s:
        reader = RecordReader(s)
        if take_record(reader, stats, 5.0, "burst first") is None:
            return None
        t0 = time.monotonic()
        try:
            for _ in range(megabytes * 16):  # 16 blocks of 64 KiB per MiB
                s.sendall(junk)
            s.sendall(b"J")
        except OSError as e:
            stats.error(f"burst send: {type(e).__name__}")
            return None
        if take_record(reader, stats, 10.0, "burst request") is None:
            return None
        elapsed = time.monotonic() - t0
        # Nothing else may follow: the binary bytes asked for nothing.
        s.settimeout(0.3)
        try:
            extra = s.recv(65536)
            if extra:
                stats.error("burst: unexpected bytes")
        except socket.timeout:
            pass
        return elapsed


def phase_jburst(port, megabytes, stats):
    s = connect(port, timeout=30.0)
    got = {"records": 0, "malformed": 0}
    stop = threading.Event()

    def read():
        reader = RecordReader(s)
        while not stop.is_set():
            try:
                rec = reader.next_record(0.5)
            except TimeoutError:
                continue
            except (OSError, ConnectionError):
                return
            if well_formed(rec):
                got["records"] += 1
            else:
                got["malformed"] += 1

    t = threading.Thread(target=read, daemon=True)
    t.start()
    block = b"J" * 65536
    t0 = time.monotonic()
    try:
        for _ in range(megabytes * 16):
            s.sendall(block)
    except OSError as e:
        stats.error(f"jburst send: {type(e).__name__}")
    elapsed = time.monotonic() - t0
    time.sleep(1.0)
    stop.set()
    t.join(5.0)
    s.close()
    stats.delivered(got["records"])
    if got["malformed"]:
        stats.error("jburst: malformed record")
    if got["records"] < 1:
        stats.error("jburst: no record")
    return got["records"], elapsed


def phase_nonreader(port, seconds, stats):
    stuck = connect(port, rcvbuf=4096)
    stuck.setblocking(False)
    sent = 0
    t_end = time.monotonic() + seconds
    while time.monotonic() < t_end:
        try:
            stuck.send(b"J")
            sent += 1
        except BlockingIOError:
            pass
        except OSError as e:
            stats.error(f"nonreader send: {type(e).__name__}")
            break
        time.sleep(0.0001)
    # The stuck client is dropped by the next one, which is served at once.
    t0 = time.monotonic()
    try:
        fresh = connect(port)
    except OSError as e:
        stats.error(f"nonreader fresh connect: {type(e).__name__}")
        stuck.close()
        return sent, None
    with fresh:
        ok = take_record(RecordReader(fresh), stats, 5.0, "nonreader fresh") is not None
    latency = time.monotonic() - t0 if ok else None
    stuck.close()
    return sent, latency


def phase_vanish(port, count, stats, deadline):
    linger_reset = struct.pack("ii", 1, 0)
    slowest = 0.0
    slow = 0
    for i in range(count):
        if time.monotonic() > deadline:
            stats.error("vanish: time limit")
            break
        try:
            t0 = time.monotonic()
            s = connect(port)
            took = time.monotonic() - t0
            slowest = max(slowest, took)
            slow += took > 0.5
            if i % 2:
                s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, linger_reset)
            s.close()
        except OSError as e:
            stats.error(f"vanish connect: {type(e).__name__}")
    try:
        with connect(port) as s:
            take_record(RecordReader(s), stats, 5.0, "vanish after")
    except OSError as e:
        stats.error(f"vanish after: {type(e).__name__}")
    return slowest, slow


def phase_silent(port, seconds, exact, stats):
    """A client that sends nothing: one record, and more only when the server pushes."""
    count = 0
    with connect(port) as s:
        reader = RecordReader(s)
        t_end = time.monotonic() + seconds
        while True:
            left = t_end - time.monotonic()
            if left <= 0:
                break
            try:
                rec = reader.next_record(left)
            except TimeoutError:
                break
            except (OSError, ConnectionError) as e:
                stats.error(f"silent: {type(e).__name__}")
                break
            if not well_formed(rec):
                stats.error("silent: malformed record")
                break
            count += 1
    stats.delivered(count)
    if count == 0 or (exact and count != 1):
        stats.error(f"silent: {count} records")
    return count


class MemorySampler(threading.Thread):
    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.max_rss_kb = 0
        self.first_rss_kb = None
        self.last_rss_kb = None
        self.stop = threading.Event()

    def status(self, field):
        try:
            with open(f"/proc/{self.pid}/status") as f:
                for line in f:
                    if line.startswith(field + ":"):
                        return int(line.split()[1])
        except OSError:
            return None
        return None

    def run(self):
        while not self.stop.is_set():
            rss = self.status("VmRSS")
            if rss is not None:
                if self.first_rss_kb is None:
                    self.first_rss_kb = rss
                self.last_rss_kb = rss
                self.max_rss_kb = max(self.max_rss_kb, rss)
            self.stop.wait(0.1)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--port", type=int, default=4711)
    group = ap.add_mutually_exclusive_group(required=True)
    group.add_argument("--launch", help="path of jis_host to start on the port")
    group.add_argument("--pid", type=int, help="process id of a running server")
    ap.add_argument("--push-min", type=int, default=1, help="push interval given to jis_host")
    ap.add_argument("--push-every-tick", action="store_true",
                    help="the running server (--pid) pushes every tick (PushJIS set, JISMin 0)")
    ap.add_argument("--cycles", type=int, default=2000)
    ap.add_argument("--burst-mb", type=int, default=10)
    ap.add_argument("--vanish", type=int, default=1000)
    ap.add_argument("--nonreader-seconds", type=float, default=8.0)
    ap.add_argument("--time-limit", type=float, default=240.0, help="seconds for all phases")
    args = ap.parse_args()
    if not 0 < args.port <= 32767:
        sys.exit("the port must be 1..32767 (the server reads it as a 16-bit integer)")

    host = None
    if args.launch:
        host = subprocess.Popen(
            [args.launch, "--port", str(args.port), "--push-min", str(args.push_min),
             "--seconds", str(int(args.time_limit) + 60)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        ready = [None]

        def first_line():
            ready[0] = host.stdout.readline()

        t = threading.Thread(target=first_line, daemon=True)
        t.start()
        t.join(10.0)
        if not ready[0] or not ready[0].startswith("listening"):
            host.kill()
            sys.exit(f"jis_host did not start listening: {ready[0]!r}")
        pid = host.pid
    else:
        pid = args.pid

    sampler = MemorySampler(pid)
    sampler.start()
    time.sleep(0.3)
    stats = Stats()
    deadline = time.monotonic() + args.time_limit
    figures = {}
    t_all = time.monotonic()

    def timed(name, fn, *a):
        t0 = time.monotonic()
        try:
            result = fn(*a)
        except OSError as e:
            stats.error(f"{name}: {type(e).__name__}")
            result = None
        figures[name + "_seconds"] = round(time.monotonic() - t0, 2)
        return result

    figures["cycles_completed"] = timed("cycles", phase_cycles, args.port, args.cycles, stats,
                                        deadline)
    burst = timed("burst", phase_burst, args.port, args.burst_mb, stats)
    figures["burst_mb"] = args.burst_mb
    figures["burst_to_record_ms"] = None if burst is None else round(burst * 1000, 1)
    jb = timed("jburst", phase_jburst, args.port, args.burst_mb, stats)
    figures["jburst_records"] = None if jb is None else jb[0]
    figures["jburst_send_ms"] = None if jb is None else round(jb[1] * 1000, 1)
    nr = timed("nonreader", phase_nonreader, args.port, args.nonreader_seconds, stats)
    figures["nonreader_requests_sent"] = None if nr is None else nr[0]
    figures["nonreader_next_client_latency_ms"] = (
        None if nr is None or nr[1] is None else round(nr[1] * 1000, 1))
    va = timed("vanish", phase_vanish, args.port, args.vanish, stats, deadline)
    if va:
        figures["vanish_slowest_connect_ms"] = round(va[0] * 1000, 1)
        figures["vanish_connects_over_500ms"] = va[1]
    # Pushes reach a silent client only when the server pushes every tick.
    exact = not args.push_every_tick and not (args.launch and args.push_min == 0)
    figures["silent_records_in_3s"] = timed("silent", phase_silent, args.port, 3.0, exact, stats)
    figures["total_seconds"] = round(time.monotonic() - t_all, 1)

    hwm = sampler.status("VmHWM")
    sampler.stop.set()
    sampler.join(2.0)

    host_figures = {}
    if host:
        try:
            out, _ = host.communicate("quit\n", timeout=15)
        except subprocess.TimeoutExpired:
            host.kill()
            out, _ = host.communicate()
            stats.error("host did not end")
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 2:
                host_figures[parts[0]] = parts[1]

    lat = sorted(stats.latencies)
    print("JIS stress on %s:%d" % (ADDRESS, args.port))
    print(f"records_delivered {stats.records}")
    print(f"errors {stats.errors}")
    for kind, n in sorted(stats.error_kinds.items()):
        print(f"  error {kind}: {n}")
    if lat:
        print(f"connect_to_record_ms median {lat[len(lat) // 2] * 1000:.2f} "
              f"p99 {lat[int(len(lat) * 0.99)] * 1000:.2f} max {lat[-1] * 1000:.2f}")
    for k, v in figures.items():
        print(f"{k} {v}")
    print(f"server_rss_kb first {sampler.first_rss_kb} last {sampler.last_rss_kb} "
          f"max_sampled {sampler.max_rss_kb} peak_hwm {hwm}")
    if host:
        for k in ("tick_max_delay_ms", "tick_max_work_ms", "loop_max_stall_ms", "ticks",
                  "records_sent", "records_dropped", "connections_accepted",
                  "connections_refused", "bytes_received", "connection_objects_at_end",
                  "peak_rss_kb"):
            print(f"host_{k} {host_figures.get(k)}")
    else:
        print("tick delay: measured only with --launch (the stand-in host reports it)")
    return 0 if stats.errors == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
