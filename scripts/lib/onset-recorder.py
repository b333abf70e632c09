#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Records a PulseAudio source (a sink's monitor) and prints, on CLOCK_MONOTONIC in ms, each moment sound
# begins after at least GAP ms of silence: when the samples reached this recorder.
#   onset-recorder.py SOURCE [GAP]      (for example @DEFAULT_MONITOR@; ends on SIGTERM)
import signal
import subprocess
import sys
import time

source = sys.argv[1]
gap_ms = float(sys.argv[2]) if len(sys.argv) > 2 else 150
rec = subprocess.Popen(
    ["parec", "-d", source, "--raw", "--format=s16le", "--rate=48000",
     "--channels=1", "--latency-msec=2"], stdout=subprocess.PIPE)
signal.signal(signal.SIGTERM, lambda *_: (rec.terminate(), sys.exit(0)))
print("ready", flush=True)
last_sound = -1e9
chunk = 96  # 1 ms of samples
while True:
    data = rec.stdout.read(chunk * 2)
    if not data:
        break
    now = time.clock_gettime(time.CLOCK_MONOTONIC) * 1000
    loud = any(abs(int.from_bytes(data[i:i + 2], "little", signed=True)) > 64
               for i in range(0, len(data), 2))
    if loud:
        if now - last_sound > gap_ms:
            print("%.3f" % now, flush=True)
        last_sound = now
