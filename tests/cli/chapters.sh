#!/usr/bin/env bash
# Chapters: a file whose chapters ffmpeg or mutagen wrote splits at them with
# their titles (--chapters); sarvello chapters writes chapters that ffprobe and
# mutagen list exactly, on the timeline the label export uses, keeps the audio
# and the tag's other frames byte for byte and reads back to the same cut
# lines; the source is never written over without --in-place; timestamp lists
# (--timestamps) give cut lines and titles.
# Usage: chapters.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

src="$data/sample.mp3"

# same WHAT A-ARGS -- B-ARGS: the dry-run tables of the two splits are equal.
same() {
    local what=$1 a=() b=()
    shift
    while [ "$1" != -- ]; do a+=("$1"); shift; done
    shift
    b=("$@")
    "$bin" split "${a[@]}" --dry-run >"$tmp/a.txt" 2>"$tmp/a.err" &&
        "$bin" split "${b[@]}" --dry-run >"$tmp/b.txt" 2>"$tmp/b.err"
    local rc=$?
    if [ $rc -ne 0 ] || ! cmp -s "$tmp/a.txt" "$tmp/b.txt"; then
        echo "FAIL: $what: exit $rc [$(cat "$tmp/a.err" "$tmp/b.err")]"; diff "$tmp/a.txt" "$tmp/b.txt" | head -5; fail=1
    fi
}

# titles FILE MODE...: the titles the mode gives, one a line.
titles() { "$bin" labels "$@" | cut -f3; }

# A file with chapters that ffmpeg wrote from a metadata file.
cat >"$tmp/meta.txt" <<'META'
;FFMETADATA1
title=Whole show
[CHAPTER]
TIMEBASE=1/1000
START=0
END=3000
title=Intro
[CHAPTER]
TIMEBASE=1/1000
START=3000
END=7000
title=Middle part
[CHAPTER]
TIMEBASE=1/1000
START=7000
END=10031
title=Outro
META
ffmpeg -nostdin -loglevel error -y -i "$src" -i "$tmp/meta.txt" -map_metadata 1 -map_chapters 1 -c copy "$tmp/ff.mp3"
same "ffmpeg's chapters" "$tmp/ff.mp3" --chapters -- "$tmp/ff.mp3" --at 0:03,0:07
[ "$(titles "$tmp/ff.mp3" --chapters)" = $'Intro\nMiddle part\nOutro' ] ||
    { echo "FAIL: ffmpeg's chapter titles [$(titles "$tmp/ff.mp3" --chapters)]"; fail=1; }

# mutagen's: a table of contents out of time order that leaves one chapter
# out, an artist, a chapter that overlaps the next (cut at the next one's
# start) and a gap of two seconds (a part of its own, untitled).
cp "$src" "$tmp/mu.mp3"
"$py" - "$tmp/mu.mp3" <<'PY'
import sys
from mutagen.id3 import ID3, CHAP, CTOC, CTOCFlags, TIT2, TPE1
tag = ID3()
tag.add(CTOC(element_id="toc", flags=CTOCFlags.TOP_LEVEL | CTOCFlags.ORDERED, child_element_ids=["b", "a", "c"]))
tag.add(CHAP(element_id="a", start_time=0, end_time=3000, sub_frames=[TIT2(encoding=3, text=["Eins"]), TPE1(encoding=3, text=["Anna"])]))
tag.add(CHAP(element_id="b", start_time=2500, end_time=5000, sub_frames=[TIT2(encoding=3, text=["Zwei \u00e9t\u00e9"])]))
tag.add(CHAP(element_id="c", start_time=7000, end_time=10031, sub_frames=[TIT2(encoding=3, text=["Drei"])]))
tag.add(CHAP(element_id="d", start_time=8000, end_time=10031, sub_frames=[TIT2(encoding=3, text=["Unlisted"])]))
tag.save(sys.argv[1])
PY
same "mutagen's chapters" "$tmp/mu.mp3" --chapters -- "$tmp/mu.mp3" --at 0:02.500,0:05,0:07
"$bin" split "$tmp/mu.mp3" --chapters --dry-run >/dev/null 2>"$tmp/notes"
grep -qx '1 chapter that the table of contents does not list was left out.' "$tmp/notes" &&
    grep -q 'out of time order' "$tmp/notes" || { echo "FAIL: mutagen's notes [$(cat "$tmp/notes")]"; fail=1; }
[ "$(titles "$tmp/mu.mp3" --chapters 2>/dev/null)" = $'Eins\nZwei \u00e9t\u00e9\n\nDrei' ] ||
    { echo "FAIL: mutagen's chapter titles [$(titles "$tmp/mu.mp3" --chapters)]"; fail=1; }
mkdir "$tmp/mu"
"$bin" split "$tmp/mu.mp3" --chapters --id3v2 --output "$tmp/mu" >"$tmp/mu.txt" 2>/dev/null
"$py" - "$tmp/mu.txt" <<'PY' || fail=1
import sys
from mutagen.id3 import ID3
paths = [line.rsplit(" ", 3)[0] for line in open(sys.argv[1])]
got = [(str(ID3(p).get("TIT2")), str(ID3(p).get("TPE1"))) for p in paths]
if [g[0] for g in got] != ["Eins", "Zwei \u00e9t\u00e9", "None", "Drei"] or got[0][1] != "Anna":
    print("FAIL: parts of mutagen's chapters: %r" % got)
    sys.exit(1)
PY

# Chapters written from a timestamp list: what ffprobe and mutagen list, the
# timeline of the label export, the audio and the cut lines read back.
printf 'Show notes:\n00:00 Intro\n0:04 - Zweiter Teil\n[0:07.5] Caf\xc3\xa9 \xe2\x80\x93 Ende\n' >"$tmp/list.txt"
"$bin" chapters "$src" --timestamps "$tmp/list.txt" --output "$tmp/out.mp3" >"$tmp/written.txt" 2>"$tmp/err" ||
    { echo "FAIL: chapters: exit $? [$(cat "$tmp/err")]"; fail=1; }
grep -qx 'Line 1 of the timestamp list begins with no time and was skipped.' "$tmp/err" ||
    { echo "FAIL: chapters' note [$(cat "$tmp/err")]"; fail=1; }
"$bin" labels "$src" --timestamps "$tmp/list.txt" >"$tmp/labels.txt" 2>/dev/null
"$py" - "$src" "$tmp/out.mp3" "$tmp/written.txt" "$tmp/labels.txt" <<'PY' || fail=1
import json, subprocess, sys
from mutagen.id3 import ID3
src, out, written, labels = sys.argv[1:]
failed = []
def check(what, got, want):
    if got != want:
        failed.append("%s: %r, expected %r" % (what, got, want))
want = [("chp%d" % i, round(float(s) * 1000), round(float(e) * 1000), t)
        for i, (s, e, t) in enumerate(l.rstrip("\n").split("\t") for l in open(labels))]
check("stdout", [l.rstrip("\n").split(" ", 3) for l in open(written)], [[i, str(s), str(e), t] for i, s, e, t in want])
check("titles", [w[3] for w in want], ["Intro", "Zweiter Teil", "Caf\u00e9 \u2013 Ende"])
probe = json.loads(subprocess.run(["ffprobe", "-v", "error", "-show_chapters", "-of", "json", out],
                                  capture_output=True, text=True, check=True).stdout)["chapters"]
check("ffprobe", [(round(float(c["start_time"]) * 1000), round(float(c["end_time"]) * 1000), c["tags"]["title"])
                  for c in probe], [(s, e, t) for _, s, e, t in want])
tag = ID3(out)
check("version", tag.version[:2], (2, 3))
check("mutagen", sorted((c.element_id, c.start_time, c.end_time, str(c.sub_frames["TIT2"])) for c in tag.getall("CHAP")),
      sorted(want))
tocs = tag.getall("CTOC")
check("table", [(t.element_id, int(t.flags), t.child_element_ids) for t in tocs], [("toc", 3, [w[0] for w in want])])
def audio(path):
    data = open(path, "rb").read()
    if data[:3] != b"ID3":
        return data
    size = 10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]) + (10 if data[5] & 0x10 else 0)
    return data[size:]
check("audio bytes", audio(out) == audio(src), True)
for f in failed:
    print("FAIL: written chapters: " + f)
sys.exit(1 if failed else 0)
PY
same "written chapters read back" "$tmp/out.mp3" --chapters -- "$src" --timestamps "$tmp/list.txt"
"$bin" labels "$src" --timestamps "$tmp/list.txt" 2>/dev/null | cmp -s - <("$bin" labels "$tmp/out.mp3" --chapters) ||
    { echo "FAIL: written chapters read back to other labels"; fail=1; }

# A tagger's ID3v2.4 tag: it stays 2.4 with every other frame, its chapters replaced.
"$bin" chapters "$data/tags_v24.mp3" --parts 2 --output "$tmp/v24.mp3" >/dev/null 2>"$tmp/err" ||
    { echo "FAIL: chapters of tags_v24: [$(cat "$tmp/err")]"; fail=1; }
"$py" - "$data/tags_v24.mp3" "$tmp/v24.mp3" <<'PY' || fail=1
import sys
from mutagen.id3 import ID3
old, new = ID3(sys.argv[1]), ID3(sys.argv[2])
others = lambda t: sorted((k, repr(v)) for k, v in t.items() if not k.startswith(("CHAP", "CTOC")))
problems = []
if new.version[:2] != (2, 4): problems.append("version %r" % (new.version,))
if others(new) != others(old): problems.append("other frames differ")
if sorted(c.element_id for c in new.getall("CHAP")) != ["chp0", "chp1"]: problems.append("chapters %r" % new.getall("CHAP"))
for p in problems: print("FAIL: v2.4 source: " + p)
sys.exit(1 if problems else 0)
PY

# An ID3v2.3 tag holding frames of ID3v2.4 (RVA2, TDRC) behind an extended
# header: every frame stays as it is, only the chapters are new.
cp "$src" "$tmp/v23.mp3"
"$py" - "$tmp/v23.mp3" <<'PY'
import sys
from mutagen.id3 import ID3, RVA2, TDRC, TIT2, TXXX
t = ID3()
for f in [TIT2(encoding=1, text=["Show"]), RVA2(desc="track", channel=1, gain=-3.5, peak=0.9),
          TDRC(encoding=1, text=["2017-03-09"]), TXXX(encoding=1, desc="Source", text=["tape"])]:
    t.add(f)
t.save(sys.argv[1], v2_version=3)
d = bytearray(open(sys.argv[1], "rb").read())
size = ((d[6] << 21) | (d[7] << 14) | (d[8] << 7) | d[9]) + 10
d[5] |= 0x40
d[6:10] = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
d[10:10] = b"\x00\x00\x00\x06" + b"\x00" * 6
open(sys.argv[1], "wb").write(bytes(d))
PY
"$bin" chapters "$tmp/v23.mp3" --parts 2 --output "$tmp/v23c.mp3" >/dev/null 2>"$tmp/err" ||
    { echo "FAIL: chapters of a v2.3 tag: [$(cat "$tmp/err")]"; fail=1; }
"$py" - "$tmp/v23.mp3" "$tmp/v23c.mp3" <<'PY' || fail=1
import sys
from mutagen.id3 import ID3
old, new = ID3(sys.argv[1], translate=False), ID3(sys.argv[2], translate=False)
others = lambda t: sorted((k, repr(v)) for k, v in t.items() if not k.startswith(("CHAP", "CTOC")))
problems = []
if new.version[:2] != (2, 3): problems.append("version %r" % (new.version,))
if others(new) != others(old) or "RVA2:track" not in new: problems.append("other frames %r" % others(new))
if len(new.getall("CHAP")) != 2: problems.append("chapters %r" % new.getall("CHAP"))
for p in problems: print("FAIL: v2.3 source: " + p)
sys.exit(1 if problems else 0)
PY

# The source is not written over: not by its name, not through a link, and
# not without --output or --in-place (a usage error).
cp "$src" "$tmp/own.mp3"
ln -s own.mp3 "$tmp/link.mp3"
for target in "$tmp/own.mp3" "$tmp/link.mp3"; do
    "$bin" chapters "$tmp/own.mp3" --parts 2 --output "$target" >"$tmp/out" 2>"$tmp/err"; rc=$?
    if [ $rc -ne 1 ] || [ -s "$tmp/out" ] || ! cmp -s "$src" "$tmp/own.mp3" ||
        [ "$(cat "$tmp/err")" != "\"$target\" is the MP3 file itself; chapters are written over it only when that is asked for. Choose another name." ]; then
        echo "FAIL: --output $target: exit $rc [$(cat "$tmp/err")]"; fail=1
    fi
done
"$bin" chapters "$tmp/own.mp3" --parts 2 >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL: chapters without --output or --in-place is not a usage error"; fail=1; }
"$bin" chapters "$tmp/own.mp3" --parts 2 --output "$tmp/x.mp3" --in-place >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL: --output with --in-place is not a usage error"; fail=1; }
# --in-place through the link: its target gets the chapters, the link stays.
"$bin" chapters "$tmp/link.mp3" --parts 3 --in-place >/dev/null 2>"$tmp/err" ||
    { echo "FAIL: --in-place: [$(cat "$tmp/err")]"; fail=1; }
[ -L "$tmp/link.mp3" ] || { echo "FAIL: --in-place replaced the link"; fail=1; }
[ "$(ls -A "$tmp" | grep -c '^\.sarvello-')" = 0 ] || { echo "FAIL: a temporary file was left"; fail=1; }
same "chapters written in place" "$tmp/own.mp3" --chapters -- "$src" --parts 3
# A read-only FILE is not replaced.
chmod 444 "$tmp/own.mp3"
cp "$tmp/own.mp3" "$tmp/before.mp3"
if [ ! -w "$tmp/own.mp3" ]; then
    "$bin" chapters "$tmp/own.mp3" --parts 2 --in-place >/dev/null 2>"$tmp/err"
    [ $? -eq 1 ] && grep -q 'Permission denied' "$tmp/err" && cmp -s "$tmp/own.mp3" "$tmp/before.mp3" ||
        { echo "FAIL: --in-place over a read-only file [$(cat "$tmp/err")]"; fail=1; }
fi

# No chapters, no list: a message and nothing written.
mkdir "$tmp/none"
"$bin" split "$src" --chapters --output "$tmp/none" >"$tmp/out" 2>"$tmp/err"; rc=$?
if [ $rc -ne 1 ] || [ "$(cat "$tmp/err")" != "The file has no chapters: its ID3v2 tag holds no CHAP frame." ] ||
    [ -n "$(ls -A "$tmp/none")" ]; then
    echo "FAIL: --chapters without chapters: exit $rc [$(cat "$tmp/err")]"; fail=1
fi
printf 'Nothing here\n' >"$tmp/empty.txt"
"$bin" split "$src" --timestamps "$tmp/empty.txt" --output "$tmp/none" >/dev/null 2>"$tmp/err"
[ $? -eq 1 ] && grep -q '^The timestamp list holds no line that begins with a time' "$tmp/err" ||
    { echo "FAIL: an empty timestamp list [$(cat "$tmp/err")]"; fail=1; }

# The help names the command and the modes.
"$bin" --help | grep -q '^  chapters ' || { echo "FAIL: sarvello --help lacks chapters"; fail=1; }
for cmd in split cue labels chapters; do
    "$bin" "$cmd" --help | grep -q -- '--chapters' && "$bin" "$cmd" --help | grep -q -- '--timestamps' ||
        { echo "FAIL: $cmd --help lacks --chapters or --timestamps"; fail=1; }
done
"$bin" chapters --help | grep -q -- '--in-place' || { echo "FAIL: chapters --help lacks --in-place"; fail=1; }

exit $fail
