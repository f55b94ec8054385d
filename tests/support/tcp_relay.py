#!/usr/bin/env python3
"""A TCP relay between one client and one server that delays and loses like a slow or lossy path.

    tcp_relay.py LISTEN_HOST:PORT TARGET_HOST:PORT CONTROL_FIFO

Each chunk read on one side is written to the other after the delay. A lost segment is what TCP makes of it:
the bytes come late, by one retransmission time (200 ms, the least a Linux sender waits), and everything
behind them waits too, so the order holds. Lines written to the control FIFO change the path at once for the
bytes read from then on: "delay MS", "loss PERCENT" (a chunk is lost with that chance), "clean". Both sides
keep their own buffers bounded: a side that stops reading holds at most 1 MiB before the relay stops reading
the other. Each connection is relayed on its own thread (a new client while an old connection is dying is the
server's to judge); a client whose path died is dropped as the server drops one (keep-alive, 5 s + 3 x 2 s),
which ends the server's side. Prints "ready" once it listens.
"""

import random
import selectors
import socket
import sys
import threading
import time

RETRANSMISSION_S = 0.2
BUFFER_CAP = 1 << 20


class Path:
    def __init__(self):
        self.lock = threading.Lock()
        self.delay_s = 0.0
        self.loss = 0.0

    def apply(self, line):
        words = line.split()
        with self.lock:
            if words == ["clean"]:
                self.delay_s, self.loss = 0.0, 0.0
            elif len(words) == 2 and words[0] == "delay":
                self.delay_s = float(words[1]) / 1000
            elif len(words) == 2 and words[0] == "loss":
                self.loss = float(words[1]) / 100
            else:
                print(f"tcp_relay: unknown control line {line!r}", file=sys.stderr, flush=True)

    def due(self, now, last_due):
        with self.lock:
            extra = RETRANSMISSION_S if random.random() < self.loss else 0.0
            return max(last_due, now + self.delay_s + extra)


def read_control(path, fifo):
    while True:
        with open(fifo, encoding="utf-8") as control:
            for line in control:
                if line.strip():
                    path.apply(line.strip())


def address(text):
    host, _, port = text.rpartition(":")
    return host, int(port)


class Direction:
    """Bytes read from `source`, written to `sink` once due."""

    def __init__(self, source, sink):
        self.source, self.sink = source, sink
        self.queue = []  # (due, bytes)
        self.queued = 0
        self.last_due = 0.0


def relay(client, server, path):
    directions = [Direction(client, server), Direction(server, client)]
    for sock in (client, server):
        sock.setblocking(False)
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    while True:
        now = time.monotonic()
        for d in directions:
            while d.queue and d.queue[0][0] <= now:
                data = d.queue[0][1]
                try:
                    sent = d.sink.send(data)
                except BlockingIOError:
                    break
                except OSError:
                    return
                d.queued -= sent
                if sent < len(data):
                    d.queue[0] = (d.queue[0][0], data[sent:])
                    break
                d.queue.pop(0)
        readers = [d for d in directions if d.queued < BUFFER_CAP]
        next_due = min((d.queue[0][0] for d in directions if d.queue), default=now + 0.05)
        timeout = max(0.0, min(next_due - now, 0.05))
        with selectors.DefaultSelector() as sel:
            for d in readers:
                sel.register(d.source, selectors.EVENT_READ, d)
            events = sel.select(timeout) if readers else (time.sleep(timeout) or [])
        for key, _ in events:
            d = key.data
            try:
                data = d.source.recv(65536)
            except BlockingIOError:
                continue
            except OSError:
                return
            if not data:
                return
            d.last_due = path.due(time.monotonic(), d.last_due)
            d.queue.append((d.last_due, data))
            d.queued += len(data)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    listen, target, fifo = address(sys.argv[1]), address(sys.argv[2]), sys.argv[3]
    path = Path()
    threading.Thread(target=read_control, args=(path, fifo), daemon=True).start()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(listen)
    listener.listen(1)
    print("ready", flush=True)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, target, path), daemon=True).start()


def serve(client, target, path):
    client.setsockopt(socket.SOL_SOCKET, socket.SO_KEEPALIVE, 1)
    client.setsockopt(socket.IPPROTO_TCP, socket.TCP_KEEPIDLE, 5)
    client.setsockopt(socket.IPPROTO_TCP, socket.TCP_KEEPINTVL, 2)
    client.setsockopt(socket.IPPROTO_TCP, socket.TCP_KEEPCNT, 3)
    client.setsockopt(socket.IPPROTO_TCP, socket.TCP_USER_TIMEOUT, 11000)
    try:
        server = socket.create_connection(target, timeout=2)
    except OSError:
        client.close()
        return
    relay(client, server, path)
    client.close()
    server.close()


if __name__ == "__main__":
    main()
