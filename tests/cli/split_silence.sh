#!/usr/bin/env bash
# sarvello split --silence puts its cut lines where the rule predicts from the
# peaks that `sarvello peaks` prints: a cut line on the k-th quiet frame after a
# loud one, k the smallest count with k x FrameDuration >= pause (the pause in
# single precision), a frame quiet when the exact mean (maxL + maxR) / 2 lies
# below Round(percent x 327.67).
# Usage: split_silence.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

# cuts_of FILE PERCENT PAUSE: the first frames of the parts of a dry run, or
# the refusal message.
cuts_of() {
    "$bin" split "$data/$1" --silence --threshold "$2" --pause "$3" --dry-run --json >"$tmp/table.json" \
        2>"$tmp/err"
    if [ $? -ne 0 ]; then cat "$tmp/err"; return; fi
    "$py" -c 'import json, sys; print(",".join(str(p["FirstFrame"]) for p in json.load(sys.stdin)["Parts"]))' \
        <"$tmp/table.json"
}

for f in silences.mp3 sample.mp3 mono.mp3; do
    "$bin" info --json "$data/$f" >"$tmp/info.json"
    "$bin" peaks "$data/$f" >"$tmp/peaks"
    # Pauses below, near and above the 1.5 s silences; thresholds from barely
    # above digital silence to full scale (where no frame is ever loud).
    for setting in 10/1000 10/1400 10/1600 1/200 40/1200 20/600 100/1000; do
        percent=${setting%/*} pause=${setting#*/}
        expected=$("$py" "$check_py" silence "$tmp/peaks" "$tmp/info.json" "$percent" "$pause")
        # A table of one part is not split.
        [ "$expected" = 0 ] && expected="No parts prepared to split."
        got=$(cuts_of "$f" "$percent" "$pause")
        if [ "$got" != "$expected" ]; then
            echo "FAIL: $f at $percent % and $pause ms: cut lines [$got], predicted [$expected]"; fail=1
        fi
    done
done

# The fixture's silences lie at 2.0-3.5 s and 5.5-7.0 s; at 24 kHz a frame is
# 0.024 s, so with 1000 ms the cut lines fall 42 frames into each silence.
got=$(cuts_of silences.mp3 10 1000)
if ! "$py" -c '
import sys
cuts = [int(v) for v in sys.argv[1].split(",")]
assert len(cuts) == 3 and cuts[0] == 0, cuts
assert 2.0 + 41 * 0.024 <= cuts[1] * 0.024 <= 2.1 + 41 * 0.024, cuts
assert 5.5 + 41 * 0.024 <= cuts[2] * 0.024 <= 5.6 + 41 * 0.024, cuts
' "$got"; then
    echo "FAIL: silences.mp3 cut lines [$got] are not 42 frames into the silences"; fail=1
fi

exit $fail
