#!/usr/bin/env bash
# sarvello info / frames / peaks on accepted fixtures.
# Usage: info.sh BUILD_DIR DATA_DIR
set -u
bin="$1/sarvello"
data="$2"
fail=0
check() {  # check DESCRIPTION EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1: expected [$2], got [$3]"
        fail=1
    fi
}
field() { sed -n "s/^$1: //p" <<<"$2"; }

out=$("$bin" info "$data/sample.mp3" 2>/dev/null); rc=$?
check "info exit" 0 "$rc"
check "stream information line" "MPEG-1   Layer3   128kbps   joint stereo   44100Hz   00:10:031" "$(head -n1 <<<"$out")"
check "SourcePath" "$data/sample.mp3" "$(field SourcePath "$out")"
check "HasId3v2" 0 "$(field HasId3v2 "$out")"
check "FirstFrameOffset (after the Info frame)" 417 "$(field FirstFrameOffset "$out")"
check "SampleRate" 44100 "$(field SampleRate "$out")"
check "Channels" 2 "$(field Channels "$out")"
check "SamplesPerFrame" 1152 "$(field SamplesPerFrame "$out")"
check "FrameDuration" 0.026122448979591838 "$(field FrameDuration "$out")"
check "DecodedLength" 1769472 "$(field DecodedLength "$out")"
check "FrameCount" 384 "$(field FrameCount "$out")"
check "IndexedFrameCount" 384 "$(field IndexedFrameCount "$out")"
check "line count" 16 "$(wc -l <<<"$out")"

out=$("$bin" info "$data/id3v2.mp3" 2>/dev/null)
check "id3v2 HasId3v2" 1 "$(field HasId3v2 "$out")"
size=$(field Id3v2Size "$out")
first=$(field FirstFrameOffset "$out")
if [ -z "$size" ] || [ "$first" -le "$size" ]; then
    echo "FAIL: first frame $first not beyond the ID3v2 tag of $size bytes"; fail=1
fi

# JSON: the same keys plus StreamInfo, values of the right types.
json=$("$bin" info --json "$data/mono.mp3"); rc=$?
check "info --json exit" 0 "$rc"
py=$(python3 -c '
import json, sys
d = json.loads(sys.stdin.read())
keys = ["StreamInfo", "SourcePath", "FileSize", "HasId3v2", "Id3v2Size", "HasId3v1",
        "FirstFrameOffset", "SampleRate", "Channels", "SamplesPerFrame", "FrameDuration",
        "DurationSeconds", "DecodedLength", "FrameCount", "IndexedFrameCount", "FrameLength"]
assert list(d) == keys, list(d)
assert d["Channels"] == 1 and d["HasId3v2"] is False
assert d["StreamInfo"].startswith("MPEG-1   Layer3   64kbps   mono   44100Hz   ")
assert d["DecodedLength"] == d["FrameCount"] * 1152 * 2
print("ok")' <<<"$json" 2>&1)
check "info --json content" ok "$py"

# frames: one line per indexed frame, lengths are distances between offsets.
frames=$("$bin" frames "$data/cbr_noinfo.mp3"); rc=$?
check "frames exit" 0 "$rc"
indexed=$(field IndexedFrameCount "$("$bin" info "$data/cbr_noinfo.mp3")")
check "frames line count" "$indexed" "$(wc -l <<<"$frames")"
bad=$(awk 'NR > 1 && prev_off + prev_len != $2 { print NR } { prev_off = $2; prev_len = $3 }
           $1 != NR - 1 || NF != 11 || $4 != 255 { print NR }' <<<"$frames" | head -n1)
check "frames lines consistent" "" "$bad"
check "first frame of a file without Info frame" "0 0" "$(head -n1 <<<"$frames" | cut -d' ' -f1,2)"

# peaks: one line per frame; mono leaves the right channel at 0.
peaks=$("$bin" peaks "$data/mono.mp3"); rc=$?
check "peaks exit" 0 "$rc"
check "peaks line count" 78 "$(wc -l <<<"$peaks")"
check "mono right channel" "" "$(awk '$3 != 0 || $4 != 0 || $1 < $2' <<<"$peaks" | head -n1)"
loud=$(awk '$1 > 10000 { n++ } END { print n + 0 }' <<<"$peaks")
if [ "$loud" -lt 50 ]; then echo "FAIL: peaks of the tone are too quiet ($loud loud frames)"; fail=1; fi

exit $fail
