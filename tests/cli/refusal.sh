#!/usr/bin/env bash
# Files the program refuses: exit 1 and the program's own message on stderr.
# Usage: refusal.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

for f in layer2.mp3 adts.mp3 wav_renamed.mp3 text.mp3 empty.mp3 short50.mp3 random.mp3 \
         missing-file.mp3; do
    for cmd in info frames peaks; do
        "$bin" $cmd "$data/$f" >"$tmp/out" 2>"$tmp/err"; rc=$?
        if [ $rc -ne 1 ] || [ "$(cat "$tmp/err")" != "It is not a MP3 file!" ] || [ -s "$tmp/out" ]; then
            echo "FAIL: $cmd $f: exit $rc, stderr [$(cat "$tmp/err")], stdout $(wc -c <"$tmp/out") bytes"
            fail=1
        fi
    done
done

# A Layer III stream whose headers the frame search refuses: its own message.
"$bin" info "$data/emphasis.mp3" >"$tmp/out" 2>"$tmp/err"; rc=$?
if [ $rc -ne 1 ] || [ ! -s "$tmp/err" ] || [ -s "$tmp/out" ]; then
    echo "FAIL: emphasis.mp3: exit $rc, stderr [$(cat "$tmp/err")]"; fail=1
fi
exit $fail
