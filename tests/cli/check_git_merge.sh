#!/usr/bin/env bash
# The program as git's merge driver and diff text for images, in a scratch repository: two
# branches that changed different records merge cleanly, field by field; two that changed one
# field differently conflict and leave our image as it was; `git diff` reads the images as CSV.
# Then the journal's commands on the merged image: history lists the merge, undo takes it back.
#
# Usage: check_git_merge.sh PROGRAM DEMO_TOOL
set -euo pipefail
program=$1
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
export GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.invalid GIT_COMMITTER_NAME=t \
  GIT_COMMITTER_EMAIL=t@example.invalid
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
fail() { echo "FAILED: $*" >&2; exit 1; }
# The move number (byte +5) of record N of an image, as a number.
move() { od -An -tu1 -j $((0xF8B96 + 17 * $2 + 4)) -N1 "$1" | tr -d ' '; }

cd "$work"
git init -q repo
cd repo
git config merge.quillmoor.name "Quillmoor image merge"
git config merge.quillmoor.driver "$program merge %O %A %B"
git config diff.quillmoor.textconv "$program export"
echo "*.sfc merge=quillmoor diff=quillmoor" > .gitattributes
"$demo" game.sfc > /dev/null
git add .gitattributes game.sfc
git commit -q -m base
base_commit=$(git rev-parse HEAD)
base0=$(move game.sfc 0)

git checkout -q -b theirs
printf 'Position,Move #\n5,55\n' | "$program" import game.sfc - > /dev/null
git commit -q -am "theirs: record 5"
git checkout -q -
git checkout -q -b ours
printf 'Position,Move #\n0,77\n' | "$program" import game.sfc - > /dev/null
git commit -q -am "ours: record 0"
git diff HEAD~1 -- game.sfc | grep -q '^+0,F8B96,.*,77,' || fail "git diff does not show record 0's new row"

git merge -q --no-edit theirs > merge.out 2>&1 || { cat merge.out; fail "the clean merge did not go through"; }
[[ $(move game.sfc 0) == 77 && $(move game.sfc 5) == 55 ]] || fail "the clean merge holds moves $(move game.sfc 0), $(move game.sfc 5)"
echo "clean merge: record 0's move 77 (ours), record 5's 55 (theirs)"

git checkout -q -b conflict "$base_commit"
printf 'Position,Move #\n0,78\n' | "$program" import game.sfc - > /dev/null
git commit -q -am "conflict: record 0 otherwise"
before=$(sha256sum < game.sfc)
if git merge --no-edit ours > conflict.out 2>&1; then fail "the conflicting merge went through"; fi
grep -q "Record 0 at offset F8B96, Move #: base $base0, ours 78, theirs 77" conflict.out ||
  { cat conflict.out; fail "the conflict is not listed"; }
[[ $(sha256sum < game.sfc) == "$before" ]] || fail "the conflicting merge changed our image"
git merge --abort
echo "conflicting merge: listed, our image left as it was"

# The merge into a copy by hand, journaled; history lists it and undo takes it back.
git show "$base_commit":game.sfc > base.sfc
git show ours~1:game.sfc > theirs.sfc
cp game.sfc mine.sfc
printf 'Position,Move #\n9,99\n' | "$program" import mine.sfc - > /dev/null
status=0
"$program" merge base.sfc mine.sfc theirs.sfc > /dev/null 2>&1 || status=$?
[[ $status == 1 ]] || fail "the merge of a conflicting copy gave $status"
"$program" merge base.sfc base.sfc theirs.sfc > /dev/null || fail "a clean merge into base failed"
[[ $(move base.sfc 0) == 77 ]] || fail "the merge by hand did not write"
"$program" history base.sfc | grep -q "merge of the record at offset F8B96" || fail "history does not list the merge"
"$program" undo base.sfc > /dev/null || fail "undo of the merge failed"
[[ $(move base.sfc 0) == "$base0" ]] || fail "undo did not take the merge back"
status=0
"$program" undo base.sfc 2> undo.err || status=$?
[[ $status == 1 ]] || fail "an undo with nothing left gave $status"
echo "history lists the merge; undo takes it back, and says when nothing is left"
