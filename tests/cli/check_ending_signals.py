#!/usr/bin/env python3
"""SIGTERM, SIGINT, SIGHUP and SIGQUIT end the running program as Quit does, without its question:
it exits by itself with status 128 plus the signal's number, instead of being killed by the
signal. Each signal sent during a save waits for the save to end: the record is written whole,
and while the save runs every thread of the program, Qt's own among them, blocks all four.

Usage: check_ending_signals.py PROGRAM SLOW_SAVE_EDITOR
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT)
TABLE = 0xF8B96
IMAGE_SIZE = TABLE + 1582 * 17 + 64


def mask(pid: int, field: str, tid: int = 0) -> int:
    """A signal mask of the process (or one of its threads) from /proc."""
    path = f"/proc/{pid}/task/{tid}/status" if tid else f"/proc/{pid}/status"
    with open(path, encoding="ascii") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1], 16)
    return 0


def bit(number: int) -> int:
    return 1 << (int(number) - 1)


def wait_for(condition, process, seconds=20) -> bool:
    deadline = time.monotonic() + seconds
    while not condition():
        if process.poll() is not None or time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


def finish(process) -> object:
    try:
        return process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        return "did not end"


def idle(program: str, env: dict, failures: list) -> None:
    """Each signal ends a program that has just started, with no image."""
    for sig in SIGNALS:
        process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: mask(process.pid, "SigBlk") & bit(sig), process)
        process.send_signal(sig)
        status = finish(process)
        print(f"{sig.name}, no image: exit status {status}, expected {128 + sig}")
        if status != 128 + sig:
            failures.append(f"{sig.name} without an image")


def during_a_save(editor: str, env: dict, work: str, failures: list) -> None:
    """Each signal, sent while a slowed save writes, waits for the save to end."""
    held = 0
    for sig in SIGNALS:
        held |= bit(sig)
    for sig in SIGNALS:
        image = os.path.join(work, f"{sig.name}.sfc")
        started = os.path.join(work, f"{sig.name}.started")
        with open(image, "wb") as out:
            out.write(bytes(IMAGE_SIZE))
        process = subprocess.Popen([editor, image], env=dict(env, QUILLMOOR_SAVE_STARTED=started),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if not wait_for(lambda: os.path.exists(started), process):
            failures.append(f"{sig.name}: the save did not start")
            process.kill()
            print(process.communicate()[1].decode(errors="replace"))
            continue
        threads = sorted(int(tid) for tid in os.listdir(f"/proc/{process.pid}/task"))
        unblocked = [tid for tid in threads if mask(process.pid, "SigBlk", tid) & held != held]
        process.send_signal(sig)
        status = finish(process)
        with open(image, "rb") as written:
            record = written.read()[TABLE:TABLE + 17]
        whole = record[4] == 201 and record[11] == 0x7A and record.count(0) == 15
        print(f"{sig.name} during a save: {len(threads)} threads, {len(unblocked)} not blocking the four; "
              f"exit status {status}, expected {128 + sig}; record {record.hex()} {'whole' if whole else 'torn'}")
        if len(threads) < 2:
            failures.append(f"{sig.name}: the program runs no thread besides its own")
        if unblocked:
            failures.append(f"{sig.name}: threads {unblocked} do not block the ending signals")
        if status != 128 + sig:
            failures.append(f"{sig.name} during a save: exit status {status}")
        if not whole:
            failures.append(f"{sig.name} during a save: the record is {record.hex()}")


def main() -> int:
    program, editor = sys.argv[1], sys.argv[2]
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    failures = []
    idle(program, env, failures)
    with tempfile.TemporaryDirectory() as work:
        during_a_save(editor, env, work, failures)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
