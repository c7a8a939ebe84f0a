#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP stop sarvello split cleanly: exit 128 + the
# signal, no temporary file left, every listed file on disk with its listed
# size and no part file that is not listed; a signal while the source is
# being opened ends the run within about a second, with nothing written.
# sarvello chapters --in-place stops as cleanly, leaving FILE as it was.
# Usage: split_interrupt.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"
# Under strace, a sanitizer build's leak check at exit (which traces the
# program itself) cannot run.
traced_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Long sources from a fixture without tags, joined to itself: 300 copies (10
# minutes, 10 MB) for the writes, 2000 (68 minutes, 65 MB) for a peak pass
# that takes seconds.
"$py" - "$data/cbr_noinfo.mp3" "$tmp" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
open(sys.argv[2] + "/long.mp3", "wb").write(d * 300)
open(sys.argv[2] + "/copy.mp3", "wb").write(d * 300)
open(sys.argv[2] + "/hour.mp3", "wb").write(d * 2000)
PY

# check OUT STDOUT FORMAT TOTAL: the listing (text lines, or the JSON of one
# or several files) against the files in OUT; fewer than TOTAL parts listed,
# at least one.
check() {
    "$py" - "$@" <<'PY'
import glob, json, os, sys
out, stdout, fmt, total = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
text = open(stdout).read()
listed = {}
if fmt == "json":
    doc = json.loads(text)
    for entry in doc.get("Files", [doc]):
        for w in entry.get("Written", []):
            listed[w["Path"]] = w["Bytes"]
else:
    for line in text.splitlines():
        fields = line.split(" ")
        listed[fields[0]] = int(fields[-1])
problems = []
left = glob.glob(os.path.join(out, ".sarvello-*"))
if left:
    problems.append("temporary files left: %s" % left)
on_disk = set(glob.glob(os.path.join(out, "*.mp3")))
if on_disk != set(listed):
    problems.append("on disk %s, listed %s" % (sorted(on_disk), sorted(listed)))
for path, size in listed.items():
    if os.path.exists(path) and os.path.getsize(path) != size:
        problems.append("%s: %d bytes, listed %d" % (path, os.path.getsize(path), size))
if not 0 < len(listed) < total:
    problems.append("%d of %d parts listed" % (len(listed), total))
print("; ".join(problems))
sys.exit(1 if problems else 0)
PY
}

declare -A number=([INT]=2 [TERM]=15 [HUP]=1)

running() {  # running PID: not yet ended (a child that ended stays a zombie until waited for)
    local state
    state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)
    [ -n "$state" ] && [ "$state" != Z ]
}

# signal_after SIGNAL PID GLOB...: once every GLOB matches a file (or the
# program ended, or a minute passed), sends SIGNAL to PID and waits for it;
# the status is the program's exit status.
signal_after() {
    local sig=$1 pid=$2 deadline=$((SECONDS + 60)) glob all
    shift 2
    while running "$pid" && [ $SECONDS -lt $deadline ]; do
        all=1
        for glob in "$@"; do compgen -G "$glob" >/dev/null || all=0; done
        [ $all -eq 1 ] && break
        sleep 0.02
    done
    kill -"$sig" "$pid"
    wait "$pid"
}

# While the parts are written: a delay before every sync of a file (strace
# holds the call) keeps the writer inside a part long enough for the signal
# to reach it there, after at least one part is in place.
interrupt_writes() {  # SIGNAL FORMAT PARTS SOURCE...
    local sig=$1 format=$2 parts=$3
    shift 3
    local out="$tmp/out-$sig-$format-$#" args
    mkdir "$out"
    args=(split --parts "$parts" --no-tags --output "$out")
    [ "$format" = json ] && args+=(--json)
    [ $# -gt 1 ] && args+=(--jobs 2)
    # The program started from a script would inherit SIGINT ignored.
    ASAN_OPTIONS="$traced_asan" strace -D -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=400000 \
        env --default-signal=INT "$bin" "${args[@]}" "$@" >"$tmp/stdout" 2>"$tmp/stderr" &
    signal_after "$sig" $! "$out/*.mp3" "$out/.sarvello-*.tmp"
    local rc=$? want=$((128 + ${number[$sig]}))
    local what="SIG$sig while writing ($format, $# files)"
    if [ $rc -ne $want ]; then echo "FAIL: $what: exit $rc, expected $want; stderr [$(cat "$tmp/stderr")]"; fail=1; fi
    if ! grep -q "^\(.*: \)\?Interrupted: " "$tmp/stderr"; then
        echo "FAIL: $what: stderr [$(cat "$tmp/stderr")]"; fail=1
    fi
    local problems
    problems=$(check "$out" "$tmp/stdout" "$format" $((parts * $#))) || { echo "FAIL: $what: $problems"; fail=1; }
}

if strace -o /dev/null true 2>/dev/null; then
    interrupt_writes INT text 4 "$tmp/long.mp3"
    interrupt_writes TERM json 4 "$tmp/long.mp3"
    interrupt_writes HUP text 3 "$tmp/long.mp3" "$tmp/copy.mp3"
    interrupt_writes INT json 3 "$tmp/long.mp3" "$tmp/copy.mp3"
else
    echo "note: strace cannot run here (scripts/install-deps installs it); the signals while writing are not tried"
fi

# chapters --in-place, stopped while its copy is written (the sync held as
# above): exit 128 + the signal, FILE as it was, no temporary file left.
interrupt_chapters() {  # SIGNAL
    local sig=$1 dir="$tmp/chapters-$1"
    mkdir "$dir"
    cp "$tmp/long.mp3" "$dir/book.mp3"
    local before
    before=$(md5sum <"$dir/book.mp3")
    ASAN_OPTIONS="$traced_asan" strace -D -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=2000000 \
        env --default-signal=INT "$bin" chapters "$dir/book.mp3" --parts 4 --in-place >"$tmp/stdout" 2>"$tmp/stderr" &
    signal_after "$sig" $! "$dir/.sarvello-*.tmp"
    local rc=$? want=$((128 + ${number[$sig]}))
    if [ $rc -ne $want ] || [ "$(md5sum <"$dir/book.mp3")" != "$before" ] || [ "$(ls -A "$dir")" != book.mp3 ] ||
       ! grep -qx "Interrupted: nothing was written." "$tmp/stderr"; then
        echo "FAIL: SIG$sig during chapters --in-place: exit $rc (expected $want), folder [$(ls -A "$dir" | tr '\n' ' ')]," \
             "stderr [$(cat "$tmp/stderr")]"
        fail=1
    fi
}
if strace -o /dev/null true 2>/dev/null; then
    for sig in INT TERM HUP; do interrupt_chapters $sig; done
fi

# While the source is opened: once the program has the file open (the open
# has begun), and its memory has grown by half the file or the file is closed
# again (the load is done; the peak pass of a silence split takes seconds
# more). The memory it starts with is no measure: a sanitizer's alone passes
# the file's size.
out="$tmp/out-open"
mkdir "$out"
env --default-signal=INT "$bin" split --silence --no-tags --output "$out" "$tmp/hour.mp3" >"$tmp/stdout" 2>"$tmp/stderr" &
pid=$!
size_kb=$(($(stat -c %s "$tmp/hour.mp3") / 1024))
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0; }
has_source_open() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "hour.mp3"; }
deadline=$((SECONDS + 60))
until has_source_open || ! running $pid || [ $SECONDS -ge $deadline ]; do sleep 0.005; done
start_kb=$(rss_kb)
while running $pid && [ $SECONDS -lt $deadline ] && has_source_open; do
    [ $(($(rss_kb) - ${start_kb:-0})) -gt $((size_kb / 2)) ] && break
    sleep 0.01
done
start=$(date +%s%N)
kill -INT $pid
wait $pid
rc=$?
ms=$((($(date +%s%N) - start) / 1000000))
[ $rc -eq 130 ] || { echo "FAIL: SIGINT while opening: exit $rc; stderr [$(cat "$tmp/stderr")]"; fail=1; }
[ $ms -le 2000 ] || { echo "FAIL: SIGINT while opening: the program ended $ms ms after it"; fail=1; }
[ -s "$tmp/stdout" ] && { echo "FAIL: SIGINT while opening: listed [$(cat "$tmp/stdout")]"; fail=1; }
[ -z "$(ls -A "$out")" ] || { echo "FAIL: SIGINT while opening: wrote $(ls -A "$out")"; fail=1; }
grep -qx "Interrupted: nothing was written." "$tmp/stderr" ||
    { echo "FAIL: SIGINT while opening: stderr [$(cat "$tmp/stderr")]"; fail=1; }
exit $fail
