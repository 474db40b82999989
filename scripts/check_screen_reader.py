"""Walks Quillmoor's three windows with the keyboard while Orca listens, then reads what Orca
said from its debug log and fails when a step's expected phrase is missing.

Run by scripts/check-screen-reader on a virtual screen, with Orca running on an accessibility
bus; the walk starts the program with demo.sfc (quillmoor_make_demo_image):

  check_screen_reader.py walk TIMES_FILE PROGRAM IMAGE
                                             starts PROGRAM with IMAGE, presses the keys, writes
                                             when each step began
  check_screen_reader.py read TIMES_FILE ORCA_LOG
                                             prints what Orca said in each step and checks it

Orca writes its log only when it ends, so the walk and the reading are two runs: the walk
notes the time of each step, and each utterance in the log belongs to the step whose time it
follows (so a walk must not run over midnight). Steps wait for Orca a fixed while; nothing
here needs to know Orca's inner workings. The walk also notes the time of each line the program
writes on its error output: while the user moves through the records at speed, a key event that
the accessibility bus left unanswered ("NoReply") is a reader that fell behind.
"""
import datetime
import json
import os
import re
import subprocess
import sys
import threading
import time

# Seconds given to Orca after each key (it answers in well under a tenth of a second).
SETTLE = 0.9

# Record 2 of the demo image, which the walk goes to: an Item, sprite 73 ("Lever (down)"), text
# pointer byte +12 C4, move 0, item 75, event flag 2E 56, facing up; record 3 after it shows
# sprite 110 ("Young woman (sitting)"). The demo-image tool writes the same image every time.
RECORD_2 = "F8BB8"
# Record 42, from which the walk moves down 20 records at speed: records 42 to 62 all have valid
# codes, so no message box stops the moving. Record 42 shows sprite "Toddler (sleeping)",
# record 62, the 63rd of the 1582 entries, "Sea serpent".
RECORD_42 = "F8E60"
# Record 17 has a direction code without an entry: showing it brings up a message box.
RECORD_17 = "F8CB7"


def now():
    """The time of day as Orca's log writes it."""
    return datetime.datetime.now().strftime("%H:%M:%S.%f")


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=False, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def window_id(title, seconds=15.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.2)
    sys.exit("check-screen-reader: no window %r after %.0f s" % (title, seconds))


def alt_menu(*keys_after):
    """Alt alone moves into the menu bar (held a moment, or Qt takes it for a modifier)."""
    def press():
        xdotool("keydown", "Alt_L")
        time.sleep(0.3)
        xdotool("keyup", "Alt_L")
        time.sleep(0.5)
        for name in keys_after:
            xdotool("key", name)
            time.sleep(0.4)
    return press


def focus(title):
    """Gives the window the keyboard, as a window manager does when the user clicks it."""
    xdotool("windowfocus", "--sync", window_id(title))


def key(*names):
    def press():
        for name in names:
            xdotool("key", "--clearmodifiers", name)
            time.sleep(0.15)
    return press


def typed(text):
    return lambda: xdotool("type", "--delay", "120", text)


def go_to(offset):
    """Tools, GoTo shown again, where GO TO IT! still has the focus: Shift+Tab to the offset,
    which selects it, the offset typed over it and GO TO IT! pressed. The main window comes to
    the front by itself, unless the record shown brings up a message box, which comes first."""
    def press():
        key("ctrl+g")()
        time.sleep(SETTLE)
        key("shift+Tab")()
        time.sleep(0.3)
        typed(offset.lower())()
        time.sleep(0.3)
        key("Tab", "space")()
    return press


def at_speed(name, count, seconds):
    """`count` presses of the key, evenly over `seconds`, as a user moves through a list."""
    def press():
        for _ in range(count):
            xdotool("key", "--clearmodifiers", name)
            time.sleep(seconds / count)
    return press


def drive_of(path):
    """The mount point that holds path: the drive the Open ROM dialog starts on there."""
    path = os.path.realpath(path)
    while not os.path.ismount(path):
        path = os.path.dirname(path)
    return path


# What Orca says with its default settings; the phrases a step expects, each found among the
# step's utterances joined by spaces. Where Orca reads Where Am I (KP_Enter), it reads the
# focused control again. A step may also expect more of what it hears (`heard`): the phrase its
# last utterance holds ("last"), the most seconds before the first ("within"), and no key event
# left unanswered on the program's error output ("answered").
#   (what the step does, its action, [expected phrases], optionally {heard})
def went_to(offset, name):
    return "Went to the record at offset %s: %s." % (offset, name)


def steps():
    return [
        ("Sprite # read again (Where Am I)", key("KP_Enter"), ["Sprite # text. -1."]),
        ("Tools, GoTo (Ctrl+G)", key("ctrl+g"), ["GoTo dialog.", "Offset to go to? text."]),
        ("the offset typed", typed(RECORD_2.lower()), []),
        ("the offset read again", key("KP_Enter"), ["Offset to go to? text. " + RECORD_2 + "."]),
        ("Tab to GO TO IT!", key("Tab"), ["GO TO IT! push button."]),
        # The record reached is announced, and the main window comes back with the focus where
        # it was.
        ("GO TO IT! pressed: back in the main window", key("space"),
         [went_to(RECORD_2, "Lever (down)"), "Quillmoor frame.", "Sprite # text. 73."]),
        ("Tab to the first text pointer byte", key("Tab"), ["Text Pointer, byte +12 text. C4 selected."]),
        ("Tab to the move number", key("Tab", "Tab", "Tab"), ["Move # text. 0 selected."]),
        ("Tab to Save it!", key("Tab"), ["Save it! push button."]),
        # The button keeps the focus; the save is announced.
        ("Save it! pressed", key("space"), ["Saved the record at offset " + RECORD_2 + "."]),
        ("Tab to the record selector", key("Tab"), ["Sprite Name combo box collapsed Lever (down)"]),
        ("Down in the record selector", key("Down"), ["Young woman (sitting)"]),
        ("Up in the record selector", key("Up"), ["Lever (down)"]),
        # A message box is spoken when it opens, and Return closes it; then the record reached.
        ("GoTo record 17: a message box", go_to(RECORD_17), ["Direction is screwed!"]),
        ("the message box closed (Return)", key("Return"),
         [went_to(RECORD_17, "Bee (hopping)"), "Sprite Name combo box collapsed Bee (hopping)"]),
        ("GoTo record 42, back in the record selector", go_to(RECORD_42),
         [went_to(RECORD_42, "Toddler (sleeping)"), "Sprite Name combo box collapsed Toddler (sleeping)"]),
        # Orca keeps up: each record heard, the last the one shown, and every key answered.
        ("20 records down in four seconds", at_speed("Down", 20, 4.0), ["Sea serpent."],
         {"last": "Sea serpent.", "answered": True}),
        ("the record selector read again (Where Am I)", key("KP_Enter"), ["Sea serpent.", "63 of 1582."],
         {"within": 0.3}),
        ("GoTo record 2 again", go_to(RECORD_2), ["Sprite Name combo box collapsed Lever (down)"]),
        ("Tab to Item #", key("Tab"), ["Item # text. 75 selected."]),
        ("Tab to the type selector", key("Tab"), ["Type combo box collapsed Item."]),
        ("Down in the type selector", key("Down"), ["Object."]),
        ("Up in the type selector", key("Up"), ["Item."]),
        ("Tab to the first event flag byte", key("Tab"), ["Event Flag, byte +7 text. 2E selected."]),
        ("Tab to the second event flag byte", key("Tab"), ["Event Flag, byte +8 text. 56 selected."]),
        ("Tab to the direction selector", key("Tab"), ["Dir? combo box collapsed Up."]),
        ("Tab to Random Offset", key("Tab"), ["Random Offset push button.", "Picks a random offset."]),
        # The lock's state is announced; the lock that disables the box with the focus says
        # where the focus went (the item data's last box is the last of the order).
        ("Safety Lock off (Ctrl+L)", key("ctrl+l"), ["Safety lock off."]),
        ("Tab to the item data's last byte", key("Tab"), ["Other Item Data?, byte +17 text."]),
        ("Safety Lock on (Ctrl+L): the box disabled", key("ctrl+l"),
         ["Safety lock on. The focus moved to Sprite #.", "Sprite # text. 73 selected."]),
        ("Tools, down to Safety Lock?", alt_menu("Right", "Down", "Down"), ["Safety Lock? check box checked."]),
        ("Safety Lock? chosen (Return)", key("Return"), ["Safety lock off."]),
        ("Tools, down to Safety Lock? again", alt_menu("Right", "Down", "Down"), ["Safety Lock? check box not checked."]),
        ("Safety Lock? chosen again (Return)", key("Return"), ["Safety lock on."]),
        ("File, Load", alt_menu("Down", "Return"), ["Open ROM dialog.", "Files.", "No file selected."]),
        ("Down in the file list", key("Down"), ["demo.sfc"]),
        # The entries say where they stand: the chain down to the current directory, then its
        # subdirectories.
        ("Tab to the directory list", key("Tab"),
         ["Directories.", os.path.basename(os.getcwd()) + ". Current directory."]),
        ("Up in the directory list", key("Up"), ["Directory above the current one."]),
        ("Down in the directory list", key("Down"), ["Current directory."]),
        ("Tab to the drive list", key("Tab"), ["Drives combo box collapsed " + drive_of(os.getcwd())]),
        ("Tab to OPEN", key("Tab"), ["OPEN push button."]),
    ]


# Four keys a second: the pause after each key of the walk at speed.
AT_SPEED = 0.25

# The walk at speed, from the Open ROM dialog that the steps above leave up (OPEN focused,
# demo.sfc selected): each entry is a key, "WAI" for Where Am I (KP_Enter), a text typed, or
# ("alt",) for Alt alone; each Where Am I is answered within 0.3 s, and no key event goes
# unanswered on the accessibility bus (NoReply) from the first key to the last.
def at_speed_walk():
    where_am_i = "WAI"
    walk = ["space", where_am_i]  # OPEN: loaded, the main window back on Sprite #
    # Record 0 (no type) under the lock: ten controls take the focus, the tenth Tab is back on
    # Sprite #.
    for _ in range(10):
        walk += ["Tab", where_am_i]
    # A GoTo (GO TO IT! keeps the focus from the last time), back on Sprite #.
    walk += ["ctrl+g", "shift+Tab", ("type", RECORD_2.lower()), "Tab", "space", where_am_i]
    walk += ["Tab"] * 5 + [where_am_i, "space", where_am_i]  # Save it!, read, pressed: a save
    # A wrong entry and its box: the move number typed past what a byte holds, Save it!,
    # the box read and closed; the move number put back.
    walk += ["shift+Tab", ("type", "999"), "Tab", "space", where_am_i, "Return", where_am_i]
    walk += ["shift+Tab", ("type", "0"), where_am_i]
    # Open ROM and its three lists, each read, and a load from it.
    walk += [("alt",), "Down", "Return", where_am_i]
    for _ in range(3):
        walk += ["shift+Tab", where_am_i]
    walk += ["Tab", "Tab", "Tab", where_am_i, "space", where_am_i]
    return walk


def walk_at_speed(marks):
    for entry in at_speed_walk():
        if entry == "WAI":
            marks.append({"what": "Where Am I", "at": now(), "where_am_i": True})
            xdotool("key", "--clearmodifiers", "KP_Enter")
        elif isinstance(entry, tuple) and entry[0] == "type":
            marks.append({"what": "typed " + entry[1], "at": now()})
            xdotool("type", "--delay", str(int(AT_SPEED * 1000)), entry[1])
        elif isinstance(entry, tuple) and entry[0] == "alt":
            marks.append({"what": "Alt", "at": now()})
            xdotool("keydown", "Alt_L")
            time.sleep(0.1)
            xdotool("keyup", "Alt_L")
        else:
            marks.append({"what": entry, "at": now()})
            xdotool("key", "--clearmodifiers", entry)
        time.sleep(AT_SPEED)


def accessibility_bus():
    """The address of the accessibility bus, or None."""
    found = subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply=literal",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True, text=True)
    return found.stdout.strip() or None


def walk(times_file, program, image):
    marks = [{"what": "the program started", "at": now(), "expected": ["Quillmoor frame.", "Sprite # text. -1."]}]
    # With BUS=1, every call on the accessibility bus and its answer, with their times: what Orca
    # asked the program, and how long the program took to answer. (A monitor of the bus slows
    # every call a little, so it watches only when asked.)
    bus = accessibility_bus() if os.environ.get("BUS") == "1" else None
    monitor = None
    if bus:
        monitor = subprocess.Popen(["dbus-monitor", "--address", bus, "--profile"],
                                   stdout=open(os.path.join(os.path.dirname(times_file), "bus.log"), "w"),
                                   stderr=subprocess.DEVNULL)
    quillmoor = subprocess.Popen([program, image], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 text=True, errors="replace",
                                 env=dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    errors = []

    def note_errors():
        for line in quillmoor.stderr:
            errors.append({"at": now(), "line": line.rstrip("\n")})
    noting = threading.Thread(target=note_errors, daemon=True)
    noting.start()
    window_id("Quillmoor")
    time.sleep(2 * SETTLE)
    for what, action, expected, *heard in steps():
        marks.append({"what": what, "at": now(), "expected": expected, "heard": heard[0] if heard else {}})
        action()
        time.sleep(SETTLE)
    fast = []
    walk_at_speed(fast)
    time.sleep(2 * SETTLE)
    marks.append({"what": "end", "at": now(), "expected": []})
    quillmoor.terminate()
    quillmoor.wait(10)
    noting.join(5)
    if monitor:
        monitor.terminate()
        monitor.wait(10)
    with open(times_file, "w", encoding="utf-8") as out:
        json.dump({"steps": marks, "fast": fast, "errors": errors}, out, indent=1)


UTTERANCE = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*)'\s*(\{.*\})?\s*$")


def utterances(log):
    """(time, text) of every utterance in Orca's log; key echoes ("tab ") left out."""
    said = []
    with open(log, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            match = UTTERANCE.match(line)
            if match and not match.group(2).endswith(" "):
                said.append((match.group(1), match.group(2)))
    return said


def seconds_between(earlier, later):
    """Seconds from one time of day as Orca's log writes it to a later one."""
    day = datetime.datetime.strptime
    return (day(later, "%H:%M:%S.%f") - day(earlier, "%H:%M:%S.%f")).total_seconds()


WHERE_AM_I = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - INFO: Handler is Perform the basic Where Am I operation")


def where_am_i_times(log):
    """The time of day of each Where Am I that Orca carried out."""
    with open(log, encoding="utf-8", errors="replace") as lines:
        return [match.group(1) for match in map(WHERE_AM_I.match, lines) if match]


def slowest_answers(bus_log, start, end, count=8):
    """The calls made on the accessibility bus between two times of day (Orca's questions to
    the program among them) that waited longest for their answers: (seconds, member, path)."""
    calls = {}
    waits = []
    with open(bus_log, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 6:
                continue
            kind, stamp, serial, sender, destination = fields[:5]
            try:
                at = datetime.datetime.fromtimestamp(float(stamp)).strftime("%H:%M:%S.%f")
            except ValueError:
                continue
            if kind == "mc" and len(fields) >= 8:
                calls[(sender, serial)] = (float(stamp), at, fields[7], fields[5])
            elif kind in ("mr", "err"):
                call = calls.pop((destination, fields[5]), None)
                if call and start <= call[1] <= end:
                    waits.append((float(stamp) - call[0], call[2], call[3]))
    return sorted(waits, reverse=True)[:count], len(waits)


def read_at_speed(walked, log, bus_log):
    """Prints each Where Am I of the walk at speed with what Orca said first and after how
    long; returns what was not as expected."""
    fast = walked.get("fast", [])
    if not fast:
        return ["the walk at speed: not walked"]
    missing = []
    said = utterances(log)
    handled = where_am_i_times(log)
    start, end = fast[0]["at"], walked["steps"][-1]["at"]
    print("the walk at speed, four keys a second (%d keys):" % len(fast))
    where = [i for i, mark in enumerate(fast) if mark.get("where_am_i")]
    for number, i in enumerate(where):
        mark = fast[i]
        before = ["after %d keys, %s" % (i, fast[i - 1]["what"] if i > 0 else "the start")]
        until = fast[where[number + 1]]["at"] if number + 1 < len(where) else end
        carried = [at for at in handled if mark["at"] <= at < until]
        first = [(at, text) for at, text in said if carried and carried[0] <= at < until]
        if not first:
            print("  %-28s (no Where Am I heard)" % (" ".join(before) + ":"))
            missing.append("the walk at speed: Where Am I after %s unanswered" % " ".join(before))
            continue
        seconds = seconds_between(mark["at"], first[0][0])
        print("  %-28s %.3f s  %s" % (" ".join(before) + ":", seconds, " | ".join(text for _, text in first[:3])))
        if seconds > 0.3:
            missing.append("the walk at speed: Where Am I after %s answered after %.3f s" % (" ".join(before), seconds))
    unanswered = [e for e in walked["errors"] if start <= e["at"] <= end and "NoReply" in e["line"]]
    print("  %d key events unanswered (NoReply)" % len(unanswered))
    if unanswered:
        missing.append("the walk at speed: every key event answered (%d NoReply)" % len(unanswered))
    if bus_log and os.path.exists(bus_log):
        waits, total = slowest_answers(bus_log, start, end)
        print("  the longest waits for an answer on the accessibility bus, of %d calls:" % total)
        for seconds, member, path in waits:
            print("    %.3f s  %s %s" % (seconds, member, path))
    return missing


def read(times_file, log, bus_log=None):
    with open(times_file, encoding="utf-8") as marks_file:
        walked = json.load(marks_file)
    marks = walked["steps"]
    said = utterances(log)
    missing = []
    for step, following in zip(marks, marks[1:]):
        timed = [(at, text) for at, text in said if step["at"] <= at < following["at"]]
        heard = [text for at, text in timed]
        spoken = " ".join(heard)
        print("%-48s %s" % (step["what"] + ":", " | ".join(heard) if heard else "(nothing)"))
        for phrase in step["expected"]:
            if phrase not in spoken:
                missing.append("%s: %r" % (step["what"], phrase))
        more = step.get("heard", {})
        if "last" in more and (not heard or more["last"] not in heard[-1]):
            missing.append("%s: %r last" % (step["what"], more["last"]))
        if "within" in more:
            first = seconds_between(step["at"], timed[0][0]) if timed else None
            print("%-48s %s" % ("", "first heard after %.3f s" % first if timed else ""))
            if first is None or first > more["within"]:
                missing.append("%s: anything within %.1f s" % (step["what"], more["within"]))
        if more.get("answered"):
            unanswered = [e for e in walked["errors"] if step["at"] <= e["at"] < following["at"] and "NoReply" in e["line"]]
            print("%-48s %d key events unanswered (NoReply)" % ("", len(unanswered)))
            if unanswered:
                missing.append("%s: every key event answered (%d NoReply)" % (step["what"], len(unanswered)))
    missing += read_at_speed(walked, log, bus_log)
    noreply = sum(1 for e in walked["errors"] if "NoReply" in e["line"])
    print("key events unanswered (NoReply) in the whole walk: %d" % noreply)
    if missing:
        print("check-screen-reader: Orca did not say or hear as expected")
        for what in missing:
            print("  " + what)
        return 1
    print("check-screen-reader: Orca said every expected phrase")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "walk":
        walk(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) in (4, 5) and sys.argv[1] == "read":
        sys.exit(read(*sys.argv[2:]))
    else:
        sys.exit("usage: check_screen_reader.py walk TIMES_FILE PROGRAM IMAGE | read TIMES_FILE ORCA_LOG [BUS_LOG]")
