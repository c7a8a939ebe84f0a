#!/usr/bin/env bash
# sarvello loudness, and split's lossless gain (--gain, --normalize,
# --album-gain, --no-clip) and ReplayGain tags (--replaygain) against the
# public tools: mp3gain's gain change of the plain parts gives the same
# frames, loudgain's scan of the written parts the same ReplayGain values.
# Usage: loudness.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"
lc="$(dirname "$check_py")/loudness_check.py"
for tool in mp3gain loudgain; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps)"; exit 1; }
done
src="$data/loudness.mp3"
# Cuts at frames near 0:12 and 0:24 (a cut at a time would start a
# sample-exact part inside its frame, which the whole-frame measure does not).
pieces=(--cuts 459,918)

# --- sarvello loudness: a line per part, then the album; the JSON agrees.
"$bin" loudness "$src" "${pieces[@]}" >"$tmp/l.txt" 2>"$tmp/err" || { echo "FAIL: loudness: $(cat "$tmp/err")"; fail=1; }
line='^[0-9]+ [0-9:]+ [0-9:]+ -?[0-9]+\.[0-9]{2} LUFS -?[0-9]+\.[0-9]{2} dBFS -?[0-9]+\.[0-9]{2} dB$'
if [ "$(grep -cE "$line" "$tmp/l.txt")" != 3 ] ||
   ! tail -n 1 "$tmp/l.txt" | grep -qE '^album -?[0-9.]+ LUFS -?[0-9.]+ dBFS -?[0-9.]+ dB$' ||
   [ "$(wc -l <"$tmp/l.txt")" != 4 ]; then
    echo "FAIL: loudness lines:"; cat "$tmp/l.txt"; fail=1
fi
"$bin" loudness "$src" "${pieces[@]}" --json >"$tmp/l.json" || { echo "FAIL: loudness --json"; fail=1; }
"$py" - "$tmp/l.json" "$tmp/l.txt" <<'PY' || { echo "FAIL: loudness --json against the text"; fail=1; }
import json, sys
doc = json.load(open(sys.argv[1]))
lines = open(sys.argv[2]).read().split("\n")
assert len(doc["Parts"]) == 3, doc
for entry, line in zip(doc["Parts"] + [doc["Album"]], lines):
    f = line.split()
    lufs, peak, gain = (float(f[i]) for i in ((3, 5, 7) if len(f) == 9 else (1, 3, 5)))
    assert abs(entry["Lufs"] - lufs) < 0.006 and abs(entry["SamplePeakDbfs"] - peak) < 0.006, (entry, line)
    assert abs(entry["ReplayGainDb"] - (-18 - entry["Lufs"])) < 1e-9 and abs(gain - entry["ReplayGainDb"]) < 0.006
# The speech is quieter than the bursts between silences, and the album lies between.
assert doc["Parts"][0]["Lufs"] < doc["Parts"][2]["Lufs"]
assert doc["Parts"][0]["Lufs"] < doc["Album"]["Lufs"] < doc["Parts"][2]["Lufs"]
assert doc["Album"]["SamplePeak"] == max(p["SamplePeak"] for p in doc["Parts"])
PY
out=$("$bin" loudness "$data/text.mp3" --parts 2 2>&1 >/dev/null); status=$?
[ "$status" = 1 ] && [ "$out" = "It is not a MP3 file!" ] || { echo "FAIL: loudness of text: $status $out"; fail=1; }

# --- --gain N (plain parts): the frames are those mp3gain -g N makes of the
# parts written without it; only the frames are compared.
gain_case() {  # FILE N SPLIT_ARGS...
    local file=$1 n=$2
    shift 2
    rm -rf "$tmp/a" "$tmp/b" && mkdir "$tmp/a" "$tmp/b"
    if ! "$bin" split "$data/$file" "$@" --output "$tmp/a" >/dev/null 2>"$tmp/err" ||
       ! "$bin" split "$data/$file" "$@" --gain "$n" --output "$tmp/b" >/dev/null 2>>"$tmp/err"; then
        echo "FAIL: split $file $* --gain $n: $(cat "$tmp/err")"; fail=1; return
    fi
    for part in "$tmp"/a/*.mp3; do
        "$py" "$lc" frames "$part" >"$tmp/m.mp3"
        mp3gain -q -g "$n" -s s "$tmp/m.mp3" >/dev/null 2>&1
        "$py" "$lc" frames "$tmp/b/$(basename "$part")" >"$tmp/ours"
        cmp -s "$tmp/m.mp3" "$tmp/ours" || { echo "FAIL: $file $* --gain $n: $(basename "$part") differs from mp3gain's"; fail=1; }
    done
}
for f in loudness.mp3 crc.mp3 mono.mp3 cbr_info.mp3 mpeg25_8k.mp3 mono22_deep.mp3 vbr.mp3 junk_mid.mp3; do
    for n in 2 -3; do gain_case "$f" "$n" --parts 3 --no-gapless --no-tags; done
done
gain_case cbr_info.mp3 250 --parts 2 --no-gapless --no-tags   # clamped at 255
gain_case cbr_info.mp3 -250 --parts 2 --no-gapless --no-tags  # clamped at 0
gain_case tags_both.mp3 2 --parts 2 --no-gapless --tags --id3v2
# --gain 0 writes the parts as they are.
rm -rf "$tmp/a" "$tmp/b" && mkdir "$tmp/a" "$tmp/b"
"$bin" split "$src" "${pieces[@]}" --output "$tmp/a" >/dev/null && "$bin" split "$src" "${pieces[@]}" --gain 0 --output "$tmp/b" >/dev/null
diff -r "$tmp/a" "$tmp/b" >/dev/null || { echo "FAIL: --gain 0 changed the parts"; fail=1; }

# --- --gain N with --gapless: after the header frame, the frames (warm-up
# frames too) are mp3gain's of the part without the gain; the header frame's
# music CRC and tag CRC hold.
for f in loudness.mp3 crc.mp3 mono.mp3 mpeg2_22k.mp3; do
    rm -rf "$tmp/a" "$tmp/b" && mkdir "$tmp/a" "$tmp/b"
    "$bin" split "$data/$f" --parts 3 --gapless --no-tags --output "$tmp/a" >/dev/null 2>&1 &&
        "$bin" split "$data/$f" --parts 3 --gapless --no-tags --gain 3 --output "$tmp/b" >/dev/null 2>&1 ||
        { echo "FAIL: split $f --gapless --gain 3"; fail=1; continue; }
    for part in "$tmp"/a/*.mp3; do
        ours="$tmp/b/$(basename "$part")"
        "$py" "$lc" after-header "$part" >"$tmp/m.mp3"
        mp3gain -q -g 3 -s s "$tmp/m.mp3" >/dev/null 2>&1
        "$py" "$lc" after-header "$ours" >"$tmp/ours"
        cmp -s "$tmp/m.mp3" "$tmp/ours" || { echo "FAIL: $f --gapless --gain 3: $(basename "$part") differs from mp3gain's"; fail=1; }
        "$py" "$lc" header-crcs "$ours" || { echo "FAIL: $f --gapless --gain 3: CRCs of $(basename "$part")"; fail=1; }
    done
done

# --- --replaygain: the values loudgain finds in the written parts, sample-exact
# and plain, with and without a gain; --replaygain implies --id3v2. A plain
# part's first frame lacks the bit reservoir of the frames before it, which
# decoders fill in differently: the plain parts here start in silence.
replaygain_case() {  # SPLIT_ARGS...
    rm -rf "$tmp/r" && mkdir "$tmp/r"
    "$bin" split "$src" --replaygain --output "$tmp/r" "$@" >/dev/null 2>"$tmp/err" ||
        { echo "FAIL: split --replaygain $*: $(cat "$tmp/err")"; fail=1; return; }
    loudgain -q -a -O "$tmp"/r/*.mp3 2>/dev/null | tail -n +2 >"$tmp/scan"
    local album
    album=$(grep '^Album' "$tmp/scan")
    while IFS=$'\t' read -r file _ _ peak _ _ _ _ gain _; do
        [ "$file" = Album ] && continue
        "$py" "$lc" replaygain "$file" >"$tmp/tags"
        local tg tp ag ap
        tg=$(awk '$1=="REPLAYGAIN_TRACK_GAIN"{print $2}' "$tmp/tags")
        tp=$(awk '$1=="REPLAYGAIN_TRACK_PEAK"{print $2}' "$tmp/tags")
        ag=$(awk '$1=="REPLAYGAIN_ALBUM_GAIN"{print $2}' "$tmp/tags")
        ap=$(awk '$1=="REPLAYGAIN_ALBUM_PEAK"{print $2}' "$tmp/tags")
        local want_ag want_ap
        want_ag=$(cut -f9 <<<"$album"); want_ap=$(cut -f4 <<<"$album")
        # Peaks compared in dB: 0.1 dB is a factor of 1.0116.
        if ! "$py" "$lc" near "$tg" "$gain" 0.1 || ! "$py" "$lc" near "$ag" "$want_ag" 0.1 ||
           ! "$py" -c "import math,sys; sys.exit(abs(20*math.log10($tp/$peak)) > 0.1 or abs(20*math.log10($ap/$want_ap)) > 0.1)"; then
            echo "FAIL: --replaygain $*: $(basename "$file") has $tg $tp $ag $ap, loudgain finds $gain $peak $want_ag $want_ap"
            fail=1
        fi
        grep -q "^REPLAYGAIN_TRACK_GAIN -\?[0-9]*\.[0-9][0-9] dB$" "$tmp/tags" && grep -q "^REPLAYGAIN_TRACK_PEAK [0-9]\.[0-9]\{6\}$" "$tmp/tags" ||
            { echo "FAIL: --replaygain texts: $(cat "$tmp/tags")"; fail=1; }
    done <"$tmp/scan"
}
replaygain_case "${pieces[@]}" --gapless
replaygain_case --at 0:25.5 --no-gapless
replaygain_case "${pieces[@]}" --gapless --gain -2
replaygain_case "${pieces[@]}" --gapless --normalize -18 --no-clip
replaygain_case --at 0:25.5 --no-gapless --normalize -23 --album-gain

# --- --normalize: per part the whole number of steps nearest to the target,
# with --album-gain one number from the album loudness, with --no-clip no
# part's peak above full scale.
"$bin" loudness "$src" "${pieces[@]}" --json >"$tmp/l.json"
rm -rf "$tmp/plain" && mkdir "$tmp/plain" && "$bin" split "$src" "${pieces[@]}" --no-gapless --output "$tmp/plain" >/dev/null
normalize_case() {  # WHICH SPLIT_ARGS...
    local which=$1
    shift
    rm -rf "$tmp/n" && mkdir "$tmp/n"
    "$bin" split "$src" "${pieces[@]}" --no-gapless --output "$tmp/n" "$@" >/dev/null 2>"$tmp/err" ||
        { echo "FAIL: split $*: $(cat "$tmp/err")"; fail=1; return; }
    local got=""
    for part in "$tmp"/plain/*.mp3; do
        got+="$(( $("$py" "$lc" gain "$tmp/n/$(basename "$part")") - $("$py" "$lc" gain "$part") )) "
    done
    local want
    want=$("$py" - "$tmp/l.json" "$which" <<'PY'
import json, math, sys
doc = json.load(open(sys.argv[1]))
which = sys.argv[2]
def steps(lufs, target=-18.0):
    x = (target - lufs) / (5 * math.log10(2))
    return int(math.floor(abs(x) + 0.5)) * (1 if x >= 0 else -1)
def unclipped(n, peak):
    while peak * 2 ** (n / 4) > 1.0:
        n -= 1
    return n
if which == "parts":
    print(" ".join(str(steps(p["Lufs"])) for p in doc["Parts"]))
elif which == "album":
    print(" ".join([str(steps(doc["Album"]["Lufs"], -14.0))] * 3))
elif which == "noclip":
    print(" ".join(str(unclipped(steps(p["Lufs"], -3.0), p["SamplePeak"])) for p in doc["Parts"]))
elif which == "gain-noclip":
    print(" ".join(str(unclipped(6, p["SamplePeak"])) for p in doc["Parts"]))
PY
)
    [ "$got" = "$want " ] || { echo "FAIL: split $*: steps $got, expected $want"; fail=1; }
}
normalize_case parts --normalize -18
normalize_case album --normalize -14 --album-gain
normalize_case noclip --normalize -3 --no-clip
normalize_case gain-noclip --gain 6 --no-clip

# Options that do not go together, and values out of range, are usage errors.
for args in "--gain 2 --normalize -18" "--album-gain" "--gain 300" "--normalize 5"; do
    # shellcheck disable=SC2086
    "$bin" split "$src" --parts 2 $args --output "$tmp" >/dev/null 2>&1
    [ $? = 2 ] || { echo "FAIL: split $args is not a usage error"; fail=1; }
done
exit $fail
