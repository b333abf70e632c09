#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A pass-through between a speech client and a real speech-dispatcher that logs what the client
   sends: every connection to LISTEN is relayed to SERVER, the client's bytes appended to LOG.
   ssip-proxy.py LISTEN_SOCKET SERVER_SOCKET LOG"""
import os
import selectors
import socket
import sys

listen_path, server_path, log_path = sys.argv[1:4]
if os.path.exists(listen_path):
    os.unlink(listen_path)
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(listen_path)
listener.listen(16)
log = open(log_path, "ab", buffering=0)
sel = selectors.DefaultSelector()
sel.register(listener, selectors.EVENT_READ)
peer = {}

def close(s):
    other = peer.pop(s, None)
    for x in (s, other):
        if x is None:
            continue
        try:
            sel.unregister(x)
        except (KeyError, ValueError):
            pass
        x.close()
        peer.pop(x, None)

while True:
    for key, _ in sel.select():
        s = key.fileobj
        if s is listener:
            client, _ = listener.accept()
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                server.connect(server_path)
            except OSError:
                client.close()
                continue
            peer[client], peer[server] = server, client
            key_data = "client"
            sel.register(client, selectors.EVENT_READ, "client")
            sel.register(server, selectors.EVENT_READ, "server")
            continue
        try:
            data = s.recv(65536)
        except OSError:
            data = b""
        if not data:
            close(s)
            continue
        if key.data == "client":
            log.write(data)
        try:
            peer[s].sendall(data)
        except (OSError, KeyError):
            close(s)
