#!/usr/bin/env bash
# On a disk that takes names without case (exFAT through exfat-fuse, which
# also gives every spelling of a name an inode number of its own), no part
# replaces its source, and case twins of any script get names of their own.
# What is on the disk is read back after a fresh mount, past the kernel's
# cache of names. Needs root, a loop device and FUSE; skipped (exit 77) where
# the machine cannot mount.
# Usage: split_case_folding.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

img="$tmp/stick.img"
m="$tmp/m"
loop=""
cleanup() {
    mountpoint -q "$m" 2>/dev/null && umount "$m"
    [ -n "$loop" ] && losetup -d "$loop"
    rm -rf "$tmp"
}
trap cleanup EXIT
skip() {
    echo "SKIP: $1"
    exit 77
}
[ "$(id -u)" -eq 0 ] || skip "mounting an exFAT image needs root"
for tool in mkfs.exfat mount.exfat-fuse losetup; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
mkdir "$m"
truncate -s 32M "$img"
mkfs.exfat "$img" >/dev/null 2>&1 || skip "mkfs.exfat failed"
loop=$(losetup -f --show "$img" 2>/dev/null) || skip "no loop device"
mount.exfat-fuse "$loop" "$m" >/dev/null 2>&1 || skip "exfat-fuse cannot mount here"
remount() {
    umount "$m" && mount.exfat-fuse "$loop" "$m" >/dev/null 2>&1 || { echo "FAIL: remount"; exit 1; }
}

# The disk under test folds case and gives the spellings inodes of their own,
# the condition that defeated a check by inode.
echo x >"$m/Probe"
if [ ! -e "$m/PROBE" ] || [ "$(stat -c %i "$m/Probe")" = "$(stat -c %i "$m/PROBE")" ]; then
    echo "FAIL: the mount does not fold case with an inode per spelling; the test proves nothing here"
    exit 1
fi
rm "$m/Probe"

"$py" - "$data/mpeg25_8k.mp3" "$tmp/short.mp3" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(d * 10)  # 300 frames, 21.6 s
PY
sum=$(md5sum <"$tmp/short.mp3")

# expect_source NAME ARGS...: the split is refused, exit 1, and after a
# fresh mount NAME still holds the source's bytes and nothing else was written.
expect_source() {
    local name=$1
    shift
    "$bin" split "$@" >"$tmp/stdout" 2>"$tmp/stderr"
    local rc=$?
    remount
    if [ $rc -ne 1 ] || ! grep -q "would replace the source file" "$tmp/stderr" ||
       [ "$(md5sum <"$m/$name")" != "$sum" ] || [ "$(ls -A "$m" | grep -c '\.mp3$')" -ne 1 ]; then
        echo "FAIL: split $*: exit $rc, stderr [$(cat "$tmp/stderr")], folder [$(ls -A "$m" | tr '\n' ' ')]"
        fail=1
    fi
}

cp "$tmp/short.mp3" "$m/Song.mp3"
expect_source Song.mp3 "$m/Song.mp3" --parts 2 --name song --output "$m"
expect_source Song.mp3 "$m/Song.mp3" --parts 2 --name "{base}" --output "$m/"
rm "$m/Song.mp3"

cp "$tmp/short.mp3" "$m/Track.mp3"
printf 'FILE "Track.mp3" MP3\n  TRACK 01 AUDIO\n    TITLE "track"\n    INDEX 01 00:00:00\n' >"$tmp/track.cue"
printf '  TRACK 02 AUDIO\n    TITLE "Other"\n    INDEX 01 00:05:00\n' >>"$tmp/track.cue"
expect_source Track.mp3 "$m/Track.mp3" --cue "$tmp/track.cue" --name "{title}" --output "$m"
# Chapters into a copy that would be the file itself under another case.
"$bin" chapters "$m/Track.mp3" --parts 2 --output "$m/TRACK.mp3" >/dev/null 2>&1 && {
    echo "FAIL: chapters wrote over its FILE under another case"
    fail=1
}
remount
[ "$(md5sum <"$m/Track.mp3")" = "$sum" ] || { echo "FAIL: chapters changed its FILE"; fail=1; }
rm "$m/Track.mp3"

# Case twins beyond Latin, Greek and Cyrillic, titles of one sheet: every
# listed part is on the disk under its listed name with its listed size.
mkdir "$m/twins"
"$py" - "$tmp/twins.cue" <<'PY'
import sys
titles = ["ա", "Ա", "ⓐ", "Ⓐ", "ⅰ", "Ⅰ", "ǆ", "ǅ", "ａlpha", "Ａlpha"]
s = 'FILE "short.mp3" MP3\n'
for i, t in enumerate(titles):
    s += '  TRACK %02d AUDIO\n    TITLE "%s"\n    INDEX 01 00:%02d:00\n' % (i + 1, t, i * 2)
open(sys.argv[1], "w", encoding="utf-8").write(s)
PY
"$bin" split "$tmp/short.mp3" --cue "$tmp/twins.cue" --name "{title}" --output "$m/twins" >"$tmp/listed" 2>"$tmp/stderr" ||
    { echo "FAIL: twins: $(cat "$tmp/stderr")"; fail=1; }
remount
"$py" - "$tmp/listed" "$m/twins" <<'PY' || fail=1
import os, sys
listed = [line.rsplit(" ", 3) for line in open(sys.argv[1], encoding="utf-8").read().splitlines()]
names = sorted(os.listdir(sys.argv[2]))
bad = len(listed) != 10 or len(names) != 10
for path, first, last, size in listed:
    name = os.path.basename(path)
    if name not in names or os.path.getsize(os.path.join(sys.argv[2], name)) != int(size):
        bad = True
if bad:
    print("FAIL: twins listed %s, on disk %s" % ([os.path.basename(l[0]) for l in listed], names))
    sys.exit(1)
PY

exit $fail
