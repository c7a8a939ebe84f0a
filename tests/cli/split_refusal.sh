#!/usr/bin/env bash
# sarvello split refuses as the desktop program does: exit 1 with its message
# on stderr, nothing on stdout, nothing written. Usage errors exit 2.
# Usage: split_refusal.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"
mkdir "$tmp/out"

# A 1.44 s file (the first 20 frames of an 8 kHz stream) and a file of about
# 540 s (that stream's frames 250 times over).
"$py" - "$data/mpeg25_8k.mp3" "$tmp" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()  # 30 frames of 144 bytes, no Info frame
open(sys.argv[2] + "/short.mp3", "wb").write(d[:20 * 144])
open(sys.argv[2] + "/long.mp3", "wb").write(d * 250)
PY

# expect STATUS MESSAGE ARGS...: the exit status, the exact stderr (when the
# message is not "-") and that stdout is empty and nothing was written.
expect() {
    local status=$1 message=$2
    shift 2
    "$bin" split "$@" >"$tmp/stdout" 2>"$tmp/stderr"
    local rc=$?
    if [ $rc -ne "$status" ] || { [ "$message" != - ] && [ "$(cat "$tmp/stderr")" != "$message" ]; } ||
       [ ! -s "$tmp/stderr" ] || [ -s "$tmp/stdout" ] || [ -n "$(ls -A "$tmp/out")" ]; then
        echo "FAIL: split $*: exit $rc (expected $status), stderr [$(cat "$tmp/stderr")]," \
             "stdout $(wc -c <"$tmp/stdout") bytes, written [$(ls -A "$tmp/out")]"
        fail=1
    fi
    rm -rf "${tmp:?}/out"/* "$tmp/out"/.[!.]* 2>/dev/null
}

o=(--output "$tmp/out")
for f in layer2.mp3 text.mp3 empty.mp3 random.mp3; do
    expect 1 "It is not a MP3 file!" "$data/$f" --parts 2 "${o[@]}"
done
expect 1 "Cannot open file \"$data/missing-file.mp3\". No such file or directory" \
    "$data/missing-file.mp3" --parts 2 "${o[@]}"
# The equal-time checks, in the desktop program's order; empty edits read as 00.
expect 1 "Input time value!" "$data/cbr_info.mp3" --time 00:00 "${o[@]}"
expect 1 "Input time value!" "$data/cbr_info.mp3" --time : "${o[@]}"
expect 1 "Incorrect time value!" "$data/cbr_info.mp3" --time 00:03 "${o[@]}"
expect 1 "Incorrect time value!" "$tmp/long.mp3" --time 59:59 "${o[@]}"
expect 1 "Too much parts (540) !
Please, increase the time value!" "$tmp/long.mp3" --time 0:1 "${o[@]}"
# Nothing is prepared: a file under 2 seconds in an automatic mode, a file
# without silences, cut lines that all lie too near the end.
expect 1 "No parts prepared to split." "$tmp/short.mp3" --parts 2 "${o[@]}"
# Cut lines placed by hand know no such limit.
lines=$("$bin" split "$tmp/short.mp3" --cuts 5 --no-tags "${o[@]}" | cut -d' ' -f2- | tr '\n' ' ')
if [ "$lines" != "0 4 720 5 19 2160 " ]; then echo "FAIL: cut lines in a short file: [$lines]"; fail=1; fi
rm -f "$tmp/out"/*
expect 1 "No parts prepared to split." "$data/cbr_info.mp3" --silence "${o[@]}"
expect 1 "Cut line at frame 68 not added: a cut line must lie more than 10 frames before the end of the file (78 frames).
No parts prepared to split." "$data/cbr_info.mp3" --cuts 68 "${o[@]}"
expect 1 "Please select a folder" "$data/cbr_info.mp3" --parts 2 --output ""
expect 1 "Cannot create file \"$tmp/out/none/cbr_info-01.mp3\". No such file or directory" \
    "$data/cbr_info.mp3" --parts 2 --output "$tmp/out/none"

# Usage errors: exit 2 with CLI11's explanation.
for args in "" "--parts 2 --time 00:01" "--parts 1" "--parts 201" "--parts x" "--time 1:60" "--time 61:00" \
            "--time 130" "--time a:b" "--cuts 5,-1" "--cuts 5,,6" "--cuts 1e3" "--cuts 2147483648" \
            "--parts 2 --threshold 10" "--silence --threshold 0" "--silence --threshold 101" \
            "--silence --pause 100" "--silence --pause 5001" "--parts 2 --year 20x4" "--parts 2 --year 10000" \
            "--parts 2 --track 256" "--parts 2 --track -1" "--parts 2 --genre rock" \
            "--parts 2 --no-tags --title T" "--parts 2 --tags --no-tags" "--parts 2 --bogus" \
            "--parts 2 --normalize nan" "--parts 2 --normalize -nan" "--parts 2 --normalize inf" \
            "--parts 2 --normalize 1e400" "--parts 2 --gain nan" "--parts nan" "--silence --pause inf"; do
    # shellcheck disable=SC2086
    expect 2 - "$data/cbr_info.mp3" $args "${o[@]}"
done

# A file in the way of part 2: part 1 stays written and is listed, part 2 and
# later are not written, and the run fails with the reason.
mkdir "$tmp/out/cbr_info-02.mp3"
"$bin" split "$data/cbr_info.mp3" --parts 3 --no-tags "${o[@]}" >"$tmp/stdout" 2>"$tmp/stderr"; rc=$?
if [ $rc -ne 1 ] || [ "$(cat "$tmp/stdout")" != "$tmp/out/cbr_info-01.mp3 0 25 10866" ] ||
   ! grep -q "^Cannot create file \"$tmp/out/cbr_info-02.mp3\"" "$tmp/stderr" ||
   [ "$(ls -A "$tmp/out" | tr '\n' ' ')" != "cbr_info-01.mp3 cbr_info-02.mp3 " ] || [ ! -d "$tmp/out/cbr_info-02.mp3" ]; then
    echo "FAIL: blocked part 2: exit $rc, stdout [$(cat "$tmp/stdout")], stderr [$(cat "$tmp/stderr")]," \
         "folder [$(ls -A "$tmp/out")]"
    fail=1
fi

exit $fail
