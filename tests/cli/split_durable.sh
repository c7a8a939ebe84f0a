#!/usr/bin/env bash
# Part files reach the disk before they take their names: the system calls of
# a split (traced by strace) sync each temporary file before it is renamed to
# its part's name, and sync the output folder once, after the last rename,
# also when the run stops early at a part that cannot be created.
# Usage: split_durable.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"
# Under strace, a sanitizer build's leak check at exit (which traces the
# program itself) cannot run.
traced_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

if ! strace -o /dev/null true 2>/dev/null; then
    echo "note: strace cannot run here (scripts/install-deps installs it); nothing tried"
    exit 0
fi

# durable NAME WANT_STATUS PARTS_LISTED ARGS...: runs sarvello split ARGS
# --output OUT under strace and checks the order of syncs and renames.
durable() {
    local name=$1 want=$2 listed=$3
    shift 3
    local out="$tmp/$name"
    ASAN_OPTIONS="$traced_asan" strace -f -qq -y -o "$tmp/trace" -e trace=fsync,fdatasync,rename,renameat,renameat2 \
        "$bin" split "$@" --no-tags --output "$out" >"$tmp/stdout" 2>"$tmp/stderr"
    local rc=$?
    if [ $rc -ne "$want" ]; then echo "FAIL: $name: exit $rc, expected $want; stderr [$(cat "$tmp/stderr")]"; fail=1; fi
    local problems
    problems=$("$py" - "$tmp/trace" "$(realpath "$out")" "$tmp/stdout" "$listed" <<'PY'
import os, re, sys
trace, folder, stdout, listed = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
# strace names files by their real paths.
parts = [os.path.realpath(line.split(" ")[0]) for line in open(stdout).read().splitlines()]
events = []  # ("sync", path) or ("rename", old, new), in the order called
for line in open(trace):
    m = re.match(r"\d+\s+(fsync|fdatasync|rename|renameat|renameat2)\((.*)", line)
    if not m or "resumed>" in line:
        continue
    call, args = m.groups()
    if call in ("fsync", "fdatasync"):
        f = re.match(r"\d+<(.*)>", args)
        if f:
            events.append(("sync", f.group(1)))
    else:
        names = re.findall(r'"((?:[^"\\]|\\.)*)"', args)
        if len(names) >= 2:
            events.append(("rename", os.path.realpath(names[0]), os.path.realpath(names[1])))
problems = []
if len(parts) != listed:
    problems.append("%d parts listed, expected %d" % (len(parts), listed))
renames = [i for i, e in enumerate(events) if e[0] == "rename"]
for part in parts:
    into = [i for i in renames if events[i][2] == part]
    if len(into) != 1:
        problems.append("%s: %d renames into it" % (part, len(into)))
        continue
    temp = events[into[0]][1]
    if ("sync", temp) not in events[: into[0]]:
        problems.append("%s: %s renamed to it without a sync before" % (part, temp))
folder_syncs = [i for i, e in enumerate(events) if e == ("sync", folder)]
if len(folder_syncs) != 1:
    problems.append("the folder was synced %d times" % len(folder_syncs))
elif renames and folder_syncs[0] < renames[-1]:
    problems.append("the folder was synced before the last rename")
print("; ".join(problems))
sys.exit(1 if problems else 0)
PY
    ) || { echo "FAIL: $name: $problems"; fail=1; }
}

mkdir "$tmp/all" "$tmp/stopped"
durable all 0 3 --parts 3 "$data/sample.mp3"
# A folder at the third part's name stops the run after two parts.
mkdir "$tmp/stopped/sample-03.mp3"
durable stopped 1 2 --parts 4 "$data/sample.mp3"
grep -q "^Cannot create file \".*/sample-03.mp3\". Is a directory$" "$tmp/stderr" ||
    { echo "FAIL: stopped: stderr [$(cat "$tmp/stderr")]"; fail=1; }
exit $fail
