#!/usr/bin/env python3
"""Hostile traffic against a local sirens-server, with figures.

  server_abuse.py SERVER_BINARY [bombs|slow|burst|all]

Starts its own server on a free loopback port over a throwaway SQLite file, sends the traffic and
prints one line per check, then "abuse: ok" or "abuse: FAILED". Everything goes to 127.0.0.1 and
every check is bounded in connections and time.
"""
import gzip
import os
import resource
import socket
import subprocess
import sys
import tempfile
import threading
import time

HOST = "127.0.0.1"


def free_port():
    with socket.socket() as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, binary, folder):
        self.port = free_port()
        self.process = subprocess.Popen(
            [binary, "--port", str(self.port), "--db", os.path.join(folder, "abuse.sqlite")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            try:
                socket.create_connection((HOST, self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("the server did not start")

    def peak_rss_mb(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
        return -1

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def status_of(reply):
    try:
        return int(reply.split(b" ", 2)[1])
    except (IndexError, ValueError):
        return 0


def send_and_status(port, head, body_chunks=(), seconds=30):
    """Sends a head and body pieces, stopping when the server answers; returns the status."""
    with socket.create_connection((HOST, port), timeout=seconds) as s:
        s.settimeout(seconds)
        try:
            s.sendall(head)
            for chunk in body_chunks:
                s.sendall(chunk)
        except (BrokenPipeError, ConnectionResetError):
            pass
        try:
            return status_of(s.recv(4096))
        except (socket.timeout, ConnectionResetError):
            return 0


def get_ms(port, path="/BlacklistedVersions.json"):  # a normal read of the store
    start = time.monotonic()
    with socket.create_connection((HOST, port), timeout=5) as s:
        s.sendall(f"GET {path} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n".encode())
        status = status_of(s.recv(4096))
    return status, (time.monotonic() - start) * 1000


def gzip_bomb():
    # 1000 MiB of spaces compress to about 1 MB; generated once, in pieces.
    out = gzip.compress(b" " * (1 << 20), 9)
    return out, 1000  # the compressed MiB, repeated as a stream of members


def check_bombs(server, report):
    put = "PUT /db/Players/x/GameData HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
    member, repeats = gzip_bomb()
    bomb = member * repeats
    cases = {
        "gzip_bomb": (put + f"Content-Encoding: gzip\r\nContent-Length: {len(bomb)}\r\n\r\n",
                      [bomb], (413, 415)),
        "chunked_300MiB": (put + "Transfer-Encoding: chunked\r\n\r\n",
                           (b"100000\r\n" + b" " * (1 << 20) + b"\r\n" for _ in range(300)),
                           (413,)),
        # Without a length a request has no body: the bytes after it are read as the next
        # request and refused, never buffered.
        "no_length_300MiB": (put + "\r\n", (b" " * (1 << 20) for _ in range(300)),
                             (400, 401, 411, 413)),
        "header_lines_1M": ("GET /healthz HTTP/1.1\r\nHost: x\r\n",
                            (b"X-A: b\r\n" * 10000 for _ in range(100)), (431,)),
        "header_line_8MiB": ("GET /healthz HTTP/1.1\r\nHost: x\r\nX-Long: ",
                             (b"a" * (1 << 20) for _ in range(8)), (431,)),
    }
    ok = True
    for name, (head, chunks, wanted) in cases.items():
        status = send_and_status(server.port, head.encode(), chunks)
        good = status in wanted
        ok &= good
        report(f"{name} status={status} {'ok' if good else 'BAD'}")
    rss = server.peak_rss_mb()
    report(f"bombs peak_rss_mb={rss:.0f} {'ok' if rss < 100 else 'BAD'}")
    return ok and rss < 100


def check_slow(server, report, connections=200, seconds=6):
    stop = threading.Event()
    sockets = []
    for _ in range(connections):
        s = socket.create_connection((HOST, server.port), timeout=5)
        s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n")
        sockets.append(s)

    def drip():
        while not stop.is_set():
            for s in sockets:
                try:
                    s.sendall(b"X-Slow: 1\r\n")
                except OSError:
                    pass
            stop.wait(1)

    dripper = threading.Thread(target=drip)
    dripper.start()
    worst = 0.0
    failures = 0
    end = time.time() + seconds
    while time.time() < end:
        try:
            status, ms = get_ms(server.port)
            worst = max(worst, ms)
            failures += status != 200
        except OSError:
            failures += 1
        time.sleep(0.2)
    stop.set()
    dripper.join()
    for s in sockets:
        s.close()
    good = worst <= 100 and failures == 0
    report(f"slow_connections={connections} worst_get_ms={worst:.1f} failures={failures} "
           f"{'ok' if good else 'BAD'}")
    return good


def check_burst(server, report, connections=3000):
    """All connections open at once (connected together, then each asks once)."""
    results = []
    lock = threading.Lock()
    start = threading.Barrier(connections + 1)
    connected = threading.Barrier(connections + 1)

    def one():
        status = 0
        start.wait()
        try:
            s = socket.create_connection((HOST, server.port), timeout=10)
        except OSError:
            s = None
        connected.wait()
        if s:
            try:
                s.sendall(b"GET /BlacklistedVersions.json HTTP/1.1\r\nHost: x\r\n"
                          b"Connection: close\r\n\r\n")
                status = status_of(s.recv(4096))
            except OSError:
                pass
            s.close()
        with lock:
            results.append(status)

    threads = [threading.Thread(target=one) for _ in range(connections)]
    for t in threads:
        t.start()
    start.wait()
    connected.wait()
    for t in threads:
        t.join()
    timeouts = sum(1 for s in results if s != 200)
    report(f"concurrent_connections={connections} timeouts={timeouts} "
           f"{'ok' if timeouts == 0 else 'BAD'}")
    return timeouts == 0


def allow_connections(wanted=8192):
    # The burst holds 3,000 sockets on each side; a default soft limit of 1,024 descriptors would
    # fail it for the machine's sake, not the server's. The server inherits the raised limit.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    target = wanted if hard == resource.RLIM_INFINITY else min(wanted, hard)
    if soft < target:
        resource.setrlimit(resource.RLIMIT_NOFILE, (target, hard))


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    allow_connections()
    which = sys.argv[2] if len(sys.argv) > 2 else "all"
    checks = {"bombs": check_bombs, "slow": check_slow, "burst": check_burst}
    ok = True
    with tempfile.TemporaryDirectory() as folder:
        for name, check in checks.items():
            if which not in (name, "all"):
                continue
            server = Server(sys.argv[1], folder)  # a fresh process, so peak memory is its own
            try:
                ok &= check(server, lambda line: print(line, flush=True))
            finally:
                server.stop()
    print("abuse: ok" if ok else "abuse: FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
