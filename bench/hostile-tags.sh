#!/usr/bin/env bash
# Peak memory and wall time of the commands that read or rewrite ID3v2 tags,
# on files with hostile tags: a chapter title of 120 MiB, 60 MiB of cover art
# split into five parts with their tags, tables of contents nested 8,000 and
# 50,000 deep. The goal: memory within the file plus 64 MiB (one worker), and
# time linear in the tag. What cannot be held so is refused (exit 1) with a
# message. Prints one row per command with the budget's verdict; exits 1 when
# a row is over its memory budget.
#
# Usage: bench/hostile-tags.sh [BUILD_DIR]   (default: build beside bench/)
# Needs GNU time and python3-mutagen (scripts/install-deps installs mutagen).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" 2>/dev/null && pwd) || { echo "no build directory: ${1:-$here/../build}" >&2; exit 2; }
sarvello="$build/sarvello"
[ -x /usr/bin/time ] || { echo "GNU time is needed: apt-get install time" >&2; exit 2; }
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "Making the files in $work ..." >&2
"$py" - "$here/../tests/data/sample.mp3" "$work" <<'PY' || exit 2
import shutil, sys
from mutagen.id3 import ID3, APIC, CHAP, CTOC, CTOCFlags, TIT2
src, work = sys.argv[1:3]
def save(name, frames):
    shutil.copy(src, "%s/%s.mp3" % (work, name))
    t = ID3()
    for f in frames:
        t.add(f)
    t.save("%s/%s.mp3" % (work, name), v2_version=3)
save("title", [CTOC(element_id="toc", flags=CTOCFlags.TOP_LEVEL | CTOCFlags.ORDERED, child_element_ids=["a", "b"], sub_frames=[]),
               CHAP(element_id="a", start_time=0, end_time=4000, sub_frames=[TIT2(encoding=0, text="A" * (120 << 20))]),
               CHAP(element_id="b", start_time=4000, end_time=9000, sub_frames=[TIT2(encoding=0, text="two")])])
save("art", [TIT2(encoding=0, text="pic"), APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=b"\xff" * (60 << 20))])
for n in (8000, 50000):
    frames = [CTOC(element_id="t%d" % i, flags=(CTOCFlags.TOP_LEVEL if i == 0 else 0) | CTOCFlags.ORDERED,
                   child_element_ids=["t%d" % (i + 1)] if i + 1 < n else ["a", "b"], sub_frames=[]) for i in range(n)]
    frames += [CHAP(element_id="a", start_time=0, end_time=4000, sub_frames=[]),
               CHAP(element_id="b", start_time=4000, end_time=9000, sub_frames=[])]
    save("toc%d" % n, frames)
PY

over=0
printf '%-52s %5s %8s %9s %7s %s\n' command exit seconds "peak MiB" budget verdict
row() {  # FILE ARGS...
    local file="$work/$1.mp3"
    shift
    rm -rf "$work/out" && mkdir "$work/out"
    /usr/bin/time -f "%e %M" -o "$work/time" "$sarvello" "$@" >/dev/null 2>&1
    local status=$? seconds kb budget verdict=ok
    read -r seconds kb < <(tail -n 1 "$work/time")
    budget=$(($(stat -c %s "$file") / 1048576 + 64))
    [ $((kb / 1024)) -le $budget ] || { verdict=OVER; over=1; }
    local label="$*"
    printf '%-52s %5d %8s %9d %7d %s\n' "${label//$work\//}" $status "$seconds" $((kb / 1024)) $budget "$verdict"
}
row title split "$work/title.mp3" --chapters --dry-run
row title split "$work/title.mp3" --parts 2 --id3v2 --output "$work/out"
row art split "$work/art.mp3" --parts 5 --id3v2 --output "$work/out"
row art chapters "$work/art.mp3" --parts 3 --output "$work/out/copy.mp3"
for n in 8000 50000; do
    row "toc$n" split "$work/toc$n.mp3" --chapters --dry-run
    row "toc$n" split "$work/toc$n.mp3" --parts 2 --id3v2 --output "$work/out"
done
exit $over
