#!/usr/bin/env bash
# sarvello split on lame-encoded files in every mode. For each run:
# - the cut lines are those the mode's rule predicts;
# - the part files rejoined (less their appended tags) are byte for byte the
#   source from its first audio frame to the end of its last frame. When the
#   source starts with an Info/Xing frame the first part starts after it: that
#   frame describes the stream and carries no audio. A leading ID3v2 tag and a
#   trailing ID3v1 tag never reach a part;
# - every part starts with a frame header;
# - the public decoder mpg123 decodes in each part exactly the frames the
#   table gives it.
# Usage: split_exact.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

# run FILE MODE VALUE [EXTRA...]: split FILE in MODE (parts, time, cuts,
# silence PERCENT/PAUSE) and check the result.
run() {
    local file=$1 mode=$2 value=$3
    shift 3
    local out="$tmp/out" expected args
    rm -rf "$out" && mkdir "$out"
    if ! "$bin" info --json "$data/$file" >"$tmp/info.json"; then
        echo "FAIL: info $file"; fail=1; return
    fi
    case $mode in
        parts) args=(--parts "$value"); expected=$("$py" "$check_py" cuts "$tmp/info.json" parts "$value") ;;
        time)
            args=(--time "$value")
            expected=$("$py" "$check_py" cuts "$tmp/info.json" time $((10#${value%:*} * 60 + 10#${value#*:})))
            ;;
        cuts) args=(--cuts "$value"); expected=$("$py" "$check_py" cuts "$tmp/info.json" frames "$value") ;;
        silence)
            args=(--silence --threshold "${value%/*}" --pause "${value#*/}")
            "$bin" peaks "$data/$file" >"$tmp/peaks"
            expected=$("$py" "$check_py" silence "$tmp/peaks" "$tmp/info.json" "${value%/*}" "${value#*/}")
            ;;
    esac
    "$bin" split "$data/$file" "${args[@]}" "$@" --output "$out" --json >"$tmp/result.json" 2>"$tmp/err"
    local rc=$?
    # Only cut lines too near the end and empty parts may be reported.
    if [ $rc -ne 0 ] || grep -v -e "^Cut line at frame [0-9]* not added: " -e "^Part [0-9]* is empty " \
            "$tmp/err" >/dev/null; then
        echo "FAIL: split $file $mode $value $*: exit $rc, stderr [$(cat "$tmp/err")]"; fail=1; return
    fi
    local tags=()
    [[ " $* " == *" --tags "* ]] && tags=(--tags)  # the parts end with a record
    if ! "$py" "$check_py" exact "$data/$file" "$tmp/result.json" "$tmp/info.json" "${tags[@]}" \
            --cuts "$expected"; then
        echo "FAIL: in split $file $mode $value $*"; fail=1
    fi
}

# CBR with and without an Info frame, VBR (Xing frame), mono, MPEG-2, MPEG-2.5,
# CRC-protected, dual channel, 48 kHz, ID3v2- and ID3v1-tagged.
for f in cbr_info.mp3 cbr_noinfo.mp3 vbr.mp3 mono.mp3 mpeg2_22k.mp3 mpeg25_8k.mp3 crc.mp3 dual.mp3 \
         mpeg1_48k.mp3 id3v2.mp3 id3v1_1.mp3; do
    run "$f" parts 3 --no-tags
    run "$f" time 00:01 --no-tags
    # Unsorted, repeated and too-late frames go through the rules of added cut lines.
    run "$f" cuts 20,5,12,12,70 --no-tags
done
# Files of other encoders and taggers: 8 kbit/s speech (26-byte frames),
# ffmpeg's libmp3lame with and without a Xing frame, headers with emphasis and
# mode-extension bits in the middle, an APEv2 tag before the ID3v1 tag, an
# ID3v2.4 tag with a large picture, and two tagged files joined with cat.
for f in speech_8k.mp3 ffmpeg_xing.mp3 ffmpeg_noxing.mp3 flags_mid.mp3 ape_id3v1.mp3 id3v24_picture.mp3 \
         joined.mp3; do
    run "$f" parts 3 --no-tags
done
run speech_8k.mp3 time 00:02 --no-tags
run flags_mid.mp3 cuts 19,20,21,22 --no-tags
run joined.mp3 parts 2 --tags
run sample.mp3 parts 7 --no-tags
run sample.mp3 silence 10/400 --no-tags
run silences.mp3 silence 10/1000 --no-tags
run silences.mp3 time 00:02 --no-tags
# The source's own ID3v1 tag stays out of the parts; each part gets its record.
run id3v1_1.mp3 parts 4 --tags
run id3v2.mp3 cuts 30 --tags --title Tagged

# The text output: one line per file, "path first-frame last-frame bytes",
# the same files as the JSON lists.
out="$tmp/text"
mkdir "$out"
lines=$("$bin" split "$data/cbr_info.mp3" --parts 3 --no-tags --output "$out")
expected="$out/cbr_info-01.mp3 0 25 10866
$out/cbr_info-02.mp3 26 51 10867
$out/cbr_info-03.mp3 52 77 10867"
if [ "$lines" != "$expected" ]; then
    echo "FAIL: text output [$lines], expected [$expected]"; fail=1
fi

# Two cut lines on one frame give an empty part: it is named on stderr, gets
# no file and no number, and the run succeeds.
out="$tmp/empty"
mkdir "$out"
"$bin" split "$data/cbr_noinfo.mp3" --cuts 10,10 --no-tags --output "$out" >"$tmp/lines" 2>"$tmp/err"; rc=$?
if [ $rc -ne 0 ] || [ "$(ls "$out" | tr '\n' ' ')" != "cbr_noinfo-01.mp3 cbr_noinfo-02.mp3 " ] ||
   ! grep -q "^Part 2 is empty " "$tmp/err" || [ "$(cut -d' ' -f2,3 "$tmp/lines" | tr '\n' ' ')" != "0 9 10 77 " ]; then
    echo "FAIL: empty part: exit $rc, files [$(ls "$out")], stdout [$(cat "$tmp/lines")], stderr [$(cat "$tmp/err")]"
    fail=1
fi

# --dry-run prints the table (part first last begin end) and writes nothing.
out="$tmp/dry"
mkdir "$out"
table=$("$bin" split "$data/sample.mp3" --parts 2 --dry-run --output "$out"); rc=$?
expected="1 0 191 00:00:000 00:05:016
2 192 383 00:05:016 00:10:031"
if [ $rc -ne 0 ] || [ "$table" != "$expected" ] || [ -n "$(ls "$out")" ]; then
    echo "FAIL: dry run: exit $rc, table [$table], files [$(ls "$out")]"; fail=1
fi

exit $fail
