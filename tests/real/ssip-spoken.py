#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The texts a client handed to speech-dispatcher, one a line, from what ssip-proxy.py logged.
   ssip-spoken.py LOG"""
import sys

lines = open(sys.argv[1], "rb").read().decode("utf-8", "replace").split("\r\n")
inside, text = False, []
for line in lines:
    if not inside:
        if line.strip().upper() == "SPEAK":
            inside, text = True, []
        continue
    if line == ".":
        print(" ".join(text))
        inside = False
    else:
        text.append(line[1:] if line.startswith("..") else line)
