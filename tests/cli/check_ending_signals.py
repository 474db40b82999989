#!/usr/bin/env python3
"""SIGTERM, SIGINT and SIGHUP end the running program as Quit does, without its question: it
exits by itself with status 128 plus the signal's number, instead of being killed by the signal.

Usage: check_ending_signals.py PROGRAM
"""
import os
import signal
import subprocess
import sys
import time


def catches(pid: int, number: int) -> bool:
    """Whether the process has a handler of its own for the signal (its SigCgt mask)."""
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("SigCgt:"):
                return (int(line.split()[1], 16) >> (number - 1)) & 1 == 1
    return False


def main() -> int:
    program = sys.argv[1]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    failures = []
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while not catches(process.pid, sig) and process.poll() is None and time.monotonic() < deadline:
            time.sleep(0.02)
        process.send_signal(sig)
        try:
            status = process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
            status = "did not end"
        expected = 128 + int(sig)
        print(f"{sig.name}: exit status {status}, expected {expected}")
        if status != expected:
            failures.append(sig.name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
