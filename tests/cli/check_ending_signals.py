#!/usr/bin/env python3
"""SIGTERM, SIGINT, SIGHUP and SIGQUIT end the running program as Quit does, without its question:
it exits by itself with status 128 plus the signal's number, instead of being killed by the
signal. Each signal sent during a save waits for the save to end: the record is written whole,
and while the save runs every thread of the program, Qt's own among them, blocks all four.
Sent while an import writes, each stops it once the record being written is written whole: the
records after it are not written, the import says which records hold the new values, and it
exits by itself with status 128 plus the signal's number.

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


def start_slowed(command: list, image: str, env: dict, stdout):
    """Writes an empty image at IMAGE and starts the command, which writes it slowly; the process
    once its first write has started, or None (its error output printed) when it never does."""
    started = image + ".started"
    with open(image, "wb") as out:
        out.write(bytes(IMAGE_SIZE))
    process = subprocess.Popen(command, env=dict(env, QUILLMOOR_SAVE_STARTED=started), stdout=stdout,
                               stderr=subprocess.PIPE)
    if wait_for(lambda: os.path.exists(started), process):
        return process
    process.kill()
    print(process.communicate()[1].decode(errors="replace"))
    return None


def during_a_save(editor: str, env: dict, work: str, failures: list) -> None:
    """Each signal, sent while a slowed save writes, waits for the save to end."""
    held = 0
    for sig in SIGNALS:
        held |= bit(sig)
    for sig in SIGNALS:
        image = os.path.join(work, f"{sig.name}.sfc")
        process = start_slowed([editor, image], image, env, subprocess.DEVNULL)
        if process is None:
            failures.append(f"{sig.name}: the save did not start")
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


def during_an_import(editor: str, env: dict, work: str, failures: list) -> None:
    """Each signal, sent while a slowed import writes its first record, ends the import once that
    record is written: the report says so, and the records after it keep their bytes."""
    held = 0
    for sig in SIGNALS:
        held |= bit(sig)
    table = os.path.join(work, "moves.csv")
    with open(table, "w", encoding="ascii") as out:
        out.write("Position,Move #\n0,201\n1,202\n2,203\n")
    for sig in SIGNALS:
        image = os.path.join(work, f"import-{sig.name}.sfc")
        process = start_slowed([editor, "import", image, table], image, env, subprocess.PIPE)
        if process is None:
            failures.append(f"{sig.name}: the import did not start writing")
            continue
        blocked = mask(process.pid, "SigBlk") & held == held
        sent = time.monotonic()
        process.send_signal(sig)
        try:
            _, err = process.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
            err = b""
        took = time.monotonic() - sent
        with open(image, "rb") as written:
            table_bytes = written.read()[TABLE:TABLE + 3 * 17]
        moves = [table_bytes[17 * record + 4] for record in range(3)]
        whole = moves == [201, 0, 0] and table_bytes.count(0) == 3 * 17 - 1
        said = err.decode(errors="replace").strip()
        print(f"{sig.name} during an import: {'blocked' if blocked else 'not blocked'}; exit status "
              f"{process.returncode} after {took:.2f} s; moves {moves} {'as told' if whole else 'torn'}; said {said!r}")
        if not blocked:
            failures.append(f"{sig.name}: the import's writes do not block the ending signals")
        if process.returncode != 128 + sig:
            failures.append(f"{sig.name} during an import: exit status {process.returncode}, expected {128 + sig}")
        if took > 1.5:
            failures.append(f"{sig.name} during an import: it ended {took:.2f} s after the signal")
        if not whole:
            failures.append(f"{sig.name} during an import: the records hold moves {moves}")
        if "the record at offset F8B96, the first of the 3 records to change, holds the new values" not in said:
            failures.append(f"{sig.name} during an import: the report is missing")


def main() -> int:
    program, editor = sys.argv[1], sys.argv[2]
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    failures = []
    idle(program, env, failures)
    with tempfile.TemporaryDirectory() as work:
        env["XDG_STATE_HOME"] = os.path.join(work, "state")  # the journal of the writes, in the scratch
        during_a_save(editor, env, work, failures)
        during_an_import(editor, env, work, failures)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
