#!/usr/bin/env bash
# Standard output that cannot be written (a full disk: /dev/full) fails the
# command: exit 1 and the reason as the last line on stderr; the same command
# into a pipe succeeds.
# Usage: stdout_full.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

[ -w /dev/full ] || { echo "note: no /dev/full here; nothing tried"; exit 0; }
src="$data/sample.mp3"
out="$tmp/out"
mkdir "$out"

full() {  # full ARGS...: sarvello ARGS into /dev/full, then into a pipe
    local rc want="Cannot write to standard output: No space left on device"
    "$bin" "$@" >/dev/full 2>"$tmp/err"; rc=$?
    if [ $rc -ne 1 ] || [ "$(tail -n 1 "$tmp/err")" != "$want" ]; then
        echo "FAIL: sarvello $* >/dev/full: exit $rc, stderr [$(cat "$tmp/err")]"; fail=1
    fi
    "$bin" "$@" 2>"$tmp/err" | cat >/dev/null; rc=${PIPESTATUS[0]}
    if [ $rc -ne 0 ]; then echo "FAIL: sarvello $* | cat: exit $rc, stderr [$(cat "$tmp/err")]"; fail=1; fi
}

full info "$src"
full info --json "$src"
full frames "$src"
full peaks "$src"
full cue --parts 3 "$src"
full split --parts 3 --dry-run "$src"
full split --parts 3 --no-tags --output "$out" "$src"
full split --parts 3 --no-tags --output "$out" --json "$src"
full split --parts 2 --no-tags --output "$out" --jobs 2 "$src" "$data/mono.mp3"
full split --parts 2 --no-tags --output "$out" --jobs 2 --json "$src" "$data/mono.mp3"
full --help

# The parts of a split into a full standard output are written all the same.
for f in sample-01.mp3 sample-03.mp3 mono-02.mp3; do
    [ -s "$out/$f" ] || { echo "FAIL: $f missing: $(ls "$out")"; fail=1; }
done
exit $fail
