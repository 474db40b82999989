"""Other programs rewrite the image that Quillmoor shows, the way tools write files: dd with and
without truncation, in 64 KiB and 512-byte chunks, a file written beside it and renamed over it,
a truncation and a write anew after a pause, a delete and a new file, the directory renamed away
and back; each in a loop, then a rebuild loop of rewrites one after another. Reads the window
through AT-SPI as a screen reader does: the Move # box of record 0 and every message box that
comes up (recorded, then closed with its OK button). Prints, for each writer, the boxes raised
and the time from the writer's end until the window shows what it wrote, the program's memory,
descriptors and kernel watches before and after the rebuild loop; then a change made while a box
is up, changes that meet a pending edit (a field left alone follows the file without a box, a
change to the edited field is told once), and the edit saved: a change made while the save asks
is asked about again, No writes nothing, Yes writes the record. Fails when a box comes up where
none should, when the window does not follow within five seconds, when the rebuild loop leaves
more watches or descriptors than it found, when the image's bytes after a loop are not the last
ones written, or when the save writes anything but the record.

Run by scripts/check-follow-rewrites, with the program running the image IMAGE on an
accessibility bus: follow_rewrites.py PID IMAGE
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

import pyatspi

from check_accessibility_tree import children, find

RECORD0 = 0xF8B96
DIRECTION = RECORD0 + 3  # byte +4
MOVE = RECORD0 + 4  # byte +5
POINTER10 = RECORD0 + 9  # byte +10, "Text Pointer, byte +10"


def wait_for(find, what, seconds=15.0, step=0.005, watch=None):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if watch is not None:
            watch()
        found = find()
        if found is not None:
            return found
        time.sleep(step)
    sys.exit("follow-rewrites: no %s after %.0f s" % (what, seconds))


def texts_under(node):
    found = []
    for child in children(node):
        if child.getRoleName() == "label" and child.name:
            found.append(child.name)
        found.extend(texts_under(child))
    return found


class Window:
    """The program as a screen reader meets it."""

    def __init__(self):
        desktop = pyatspi.Registry.getDesktop(0)
        self.app = wait_for(lambda: next((a for a in children(desktop) if a.name == "quillmoor"), None), "program")
        self.main = wait_for(lambda: next((w for w in children(self.app) if w.getRoleName() == "frame"), None),
                             "main window")
        self.move = wait_for(lambda: find(self.main, "text", "Move #"), "Move # box")
        self.boxes = []  # the text of every box that came up

    def text(self, box):
        accessible = box.queryText()
        return accessible.getText(0, accessible.characterCount)

    def shown_move(self):
        return self.text(self.move)

    def open_box(self):
        for window in children(self.app):
            if window.getRoleName() in ("dialog", "alert") and window.getState().contains(pyatspi.STATE_SHOWING):
                return window
        return None

    def close_boxes(self):
        """Records and closes every box that is up."""
        while True:
            box = self.open_box()
            if box is None:
                return
            self.boxes.append(" ".join(texts_under(box)))
            self.answer(box, "OK")

    def answer(self, box, button):
        """Presses the box's button (its name without or with its mnemonic) and waits until the
        box is gone."""
        pressed = find(box, "push button", button) or find(box, "push button", "&" + button)
        pressed.queryAction().doAction(0)
        wait_for(lambda: None if box.getState().contains(pyatspi.STATE_SHOWING) else True, "the box closed",
                 step=0.01)

    def follows(self, move, since):
        """Waits until the window shows the move number, closing boxes meanwhile; the seconds
        since `since`."""
        wait_for(lambda: True if self.shown_move() == str(move) else None, "Move # %d shown" % move, seconds=5.0,
                 watch=self.close_boxes)
        return time.monotonic() - since


def with_move(image, move, direction=None, pointer10=None):
    changed = bytearray(image)
    changed[MOVE] = move
    if direction is not None:
        changed[DIRECTION] = direction
    if pointer10 is not None:
        changed[POINTER10] = pointer10
    return bytes(changed)


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def writers(image_path, scratch):
    directory = os.path.dirname(image_path)
    beside = image_path + ".new"

    def dd(*options):
        return lambda new: run("dd", "if=" + new, "of=" + image_path, "status=none", *options)

    def rename_over(new):
        run("cp", new, beside)
        run("mv", "-f", beside, image_path)

    def truncate_pause_write(new):
        run("truncate", "-s", "0", image_path)
        time.sleep(0.3)  # longer than the settling wait, shorter than the trouble's grace after it
        run("dd", "if=" + new, "of=" + image_path, "status=none", "bs=64K")

    def delete_and_write_anew(new):
        os.remove(image_path)
        run("cp", new, image_path)

    def directory_away_and_back(new):
        away = directory + ".away"
        os.rename(directory, away)
        run("dd", "if=" + new, "of=" + os.path.join(away, os.path.basename(image_path)), "status=none", "bs=64K")
        os.rename(away, directory)

    return [
        ("dd bs=64K (truncate, rewrite)", dd("bs=64K"), 10),
        ("dd bs=512 (truncate, rewrite)", dd("bs=512"), 40),
        ("dd bs=64K conv=notrunc", dd("bs=64K", "conv=notrunc"), 10),
        ("written beside, renamed over", rename_over, 10),
        ("truncated, 0.3 s pause, written anew", truncate_pause_write, 5),
        ("removed, written anew", delete_and_write_anew, 10),
        ("directory renamed away and back", directory_away_and_back, 5),
    ]


def process_figures(pid):
    with open("/proc/%d/status" % pid, encoding="ascii") as status:
        rss = next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))
    descriptors = os.listdir("/proc/%d/fd" % pid)
    watches = 0
    for fd in descriptors:
        try:
            if os.readlink("/proc/%d/fd/%s" % (pid, fd)) != "anon_inode:inotify":
                continue
            with open("/proc/%d/fdinfo/%s" % (pid, fd), encoding="ascii") as info:
                watches += sum(1 for line in info if line.startswith("inotify wd:"))
        except OSError:
            pass
    return rss, len(descriptors), watches


def milliseconds(seconds):
    return "%.0f" % (seconds * 1000)


def main():
    pid, image_path = int(sys.argv[1]), sys.argv[2]
    scratch = os.path.join(os.path.dirname(os.path.dirname(image_path)), "scratch")
    os.makedirs(scratch, exist_ok=True)
    with open(image_path, "rb") as file:
        image = file.read()
    window = Window()
    failures = []
    move = 0

    last = image  # what the other programs wrote last: the editor itself writes nothing until it saves

    def next_file(**changes):
        nonlocal move, last
        move = move % 250 + 1
        path = os.path.join(scratch, "next.sfc")
        last = with_move(image, move, **changes)
        with open(path, "wb") as file:
            file.write(last)
        return path

    def image_holds(what, expected):
        with open(image_path, "rb") as file:
            held = file.read()
        if held != expected:
            differ = [hex(at) for at in range(min(len(held), len(expected))) if held[at] != expected[at]][:8]
            failures.append("%s: the image's bytes are not what they should be (%d bytes, %d expected; differ at %s)"
                            % (what, len(held), len(expected), differ))

    print("%-40s %6s %10s %10s %10s" % ("writer", "boxes", "median ms", "max ms", "rewrites"))
    for name, write, times in writers(image_path, scratch):
        boxes_before = len(window.boxes)
        waits = []
        for _ in range(times):
            new = next_file()
            write(new)
            waits.append(window.follows(move, time.monotonic()))
        boxes = len(window.boxes) - boxes_before
        print("%-40s %6d %10s %10s %10d" % (name, boxes, milliseconds(statistics.median(waits)),
                                             milliseconds(max(waits)), times))
        if boxes:
            failures.append("%s raised %d boxes: %s" % (name, boxes, window.boxes[boxes_before:]))
        image_holds(name, last)

    # A rebuild loop: rewrites one after another, as fast as the writers go.
    for name, write, _ in writers(image_path, scratch)[:4]:
        before = process_figures(pid)
        boxes_before = len(window.boxes)
        started = time.monotonic()
        for _ in range(100):
            new = next_file()
            write(new)
            window.close_boxes()
        ended = time.monotonic()
        wait = window.follows(move, ended)
        after = process_figures(pid)
        boxes = len(window.boxes) - boxes_before
        print("rebuild loop, 100 x %s: %.1f s of rewrites, %d boxes, shown %s ms after the last;"
              " memory %d -> %d KiB, descriptors %d -> %d, kernel watches %d -> %d"
              % (name, ended - started, boxes, milliseconds(wait), before[0], after[0], before[1], after[1],
                 before[2], after[2]))
        if boxes:
            failures.append("the rebuild loop of %s raised %d boxes: %s" % (name, boxes, window.boxes[boxes_before:]))
        image_holds("the rebuild loop of " + name, last)
        if after[1] > before[1] or after[2] > before[2] or after[2] != 2:
            failures.append("the rebuild loop of %s left %d descriptors and %d watches (from %d and %d)"
                            % (name, after[1], after[2], before[1], before[2]))

    # A change made while a box is up shows once it closes.
    bad = next_file(direction=9)
    run("dd", "if=" + bad, "of=" + image_path, "status=none", "bs=64K", "conv=notrunc")
    box = wait_for(window.open_box, "the box for the direction code")
    good = next_file(direction=4)
    run("dd", "if=" + good, "of=" + image_path, "status=none", "bs=64K", "conv=notrunc")
    time.sleep(1.5)
    boxes_before = len(window.boxes)
    window.close_boxes()
    closed = time.monotonic()
    wait = window.follows(move, closed)
    print("a change while %r was up: shown %s ms after the box closed, %d boxes more"
          % (window.boxes[boxes_before], milliseconds(wait), len(window.boxes) - boxes_before - 1))
    if len(window.boxes) != boxes_before + 1:
        failures.append("more boxes after the change made while a box was up: %s" % window.boxes[boxes_before + 1:])

    # A pending edit meets changes, field by field: the field the user left alone (Move #) follows
    # every rewrite without a box; a change to the edited field (Text Pointer, byte +10) is told
    # once, and the edit stays.
    pointer = find(window.main, "text", "Text Pointer, byte +10")
    extents = pointer.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    run("xdotool", "mousemove", str(extents.x + extents.width // 2), str(extents.y + extents.height // 2), "click", "1")
    wait_for(lambda: True if pointer.getState().contains(pyatspi.STATE_FOCUSED) else None, "the focus in the box")
    run("xdotool", "key", "--clearmodifiers", "ctrl+a", "A", "B")
    wait_for(lambda: True if window.text(pointer) == "AB" else None, "the edit typed")
    boxes_before = len(window.boxes)
    for _ in range(10):
        write = writers(image_path, scratch)[3][1]  # renamed over, as a build loop does
        write(next_file())
        window.follows(move, time.monotonic())
    told = window.boxes[boxes_before:]
    kept = window.text(pointer) == "AB"
    print("a pending edit met 10 rewrites of another field: %d box(es) %s, Move # followed, the edit %s"
          % (len(told), told, "kept" if kept else "LOST"))
    if told or not kept:
        failures.append("the pending edit met rewrites of another field: %d boxes, edit kept: %s" % (len(told), kept))
    image_holds("the pending edit met rewrites", last)
    boxes_before = len(window.boxes)
    for pointer10 in (0x44, 0x44, 0x44):
        write = writers(image_path, scratch)[3][1]
        write(next_file(pointer10=pointer10))
        window.follows(move, time.monotonic())
    time.sleep(0.5)
    window.close_boxes()
    told = window.boxes[boxes_before:]
    kept = window.text(pointer) == "AB"
    print("a pending edit met 3 rewrites of its own field: %d box(es) %s, the edit %s"
          % (len(told), told, "kept" if kept else "LOST"))
    if len(told) != 1 or not kept:
        failures.append("the pending edit met rewrites of its field: %d boxes, edit kept: %s" % (len(told), kept))

    # The edit saved: the save asks about the change to the edited field; a change made while it
    # asks is asked about again; No writes nothing, Yes writes the record with the file's move.
    save = find(window.main, "push button", "Save it!")
    extents = save.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    click_save = ("xdotool", "mousemove", str(extents.x + extents.width // 2),
                  str(extents.y + extents.height // 2), "click", "1")
    run(*click_save)
    first = wait_for(window.open_box, "the save's question")
    asked = [" ".join(texts_under(first))]
    run("dd", "if=" + next_file(pointer10=0x45), "of=" + image_path, "status=none", "bs=64K", "conv=notrunc")
    time.sleep(0.5)
    window.answer(first, "Yes")
    again = wait_for(window.open_box, "the question asked again")
    asked.append(" ".join(texts_under(again)))
    window.answer(again, "No")
    time.sleep(0.5)
    print("a change while the save asked: asked again %s" % ("since the last question" in asked[1]))
    if "since the last question" not in asked[1]:
        failures.append("the change made while the save asked was not asked about: %s" % asked)
    image_holds("the save answered No", last)

    run(*click_save)
    window.answer(wait_for(window.open_box, "the save's question once more"), "Yes")
    time.sleep(0.5)
    window.close_boxes()
    with open(image_path, "rb") as file:
        held = file.read()
    outside = held[:RECORD0] + held[RECORD0 + 17:] == last[:RECORD0] + last[RECORD0 + 17:]
    record_ok = held[POINTER10] == 0xAB and held[MOVE] == move and len(held) == len(last)
    print("the save answered Yes: the record %s, the rest of the image %s"
          % ("written" if record_ok else "WRONG", "untouched" if outside else "CHANGED"))
    if not outside or not record_ok:
        failures.append("the save answered Yes wrote %s" % held[RECORD0:RECORD0 + 17].hex())

    shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print("follow-rewrites: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
