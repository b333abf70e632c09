#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A speech server that has hung: it accepts every connection and never answers.
   mute-speechd.py SOCKET_PATH"""
import os
import socket
import sys
import time

path = sys.argv[1]
if os.path.exists(path):
    os.unlink(path)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(16)
held = []
while True:
    conn, _ = server.accept()
    held.append(conn)  # kept open, never read, never written
