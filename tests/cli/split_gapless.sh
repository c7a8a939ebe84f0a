#!/usr/bin/env bash
# sarvello split --gapless on lame-encoded files of every kind (MPEG-1 stereo,
# mono and dual channel, CBR, VBR and ABR, CRC-protected, MPEG-2 and MPEG-2.5
# stereo and mono, no information frame, ID3v1 and ID3v2 tags, free format),
# cut at frames of every phase and near the start. gapless_check.py decodes
# the parts and the source with ffmpeg and mpg123 and compares; mutagen reads
# each part's length. Without the option the output is today's.
# Usage: split_gapless.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

# run FILE MPG123_LSB SPLIT_ARGS...: split FILE with and without --gapless and check.
run() {
    local file=$1 lsb=$2
    shift 2
    rm -rf "$tmp/g" "$tmp/p" && mkdir "$tmp/g" "$tmp/p"
    "$bin" info --json "$data/$file" >"$tmp/info.json" || { echo "FAIL: info $file"; fail=1; return; }
    if ! "$bin" split "$data/$file" "$@" --gapless --output "$tmp/g" --json >"$tmp/g.json" 2>"$tmp/err" ||
       ! "$bin" split "$data/$file" "$@" --output "$tmp/p" --json >"$tmp/p.json" 2>>"$tmp/err"; then
        echo "FAIL: split $file $*: $(cat "$tmp/err")"; fail=1; return
    fi
    if ! "$py" "$(dirname "$check_py")/gapless_check.py" "$data/$file" "$tmp/info.json" "$tmp/g.json" "$tmp/p.json" \
            --mpg123-lsb "$lsb"; then
        echo "FAIL: in split $file $* --gapless"; fail=1
    fi
}

# Cuts at frames of each phase modulo 4 (mpg123's synthesis rounding), at the
# first frames (fewer frames to copy than a warm-up wants) and further on.
# (ffmpeg refuses a file of a header frame and one frame, so the first part
# has two.)
cuts=2,3,6,9,13,16,19,24,41
for f in cbr_info.mp3 vbr.mp3 abr.mp3 crc.mp3 mono.mp3 dual.mp3 mpeg1_32k.mp3 mpeg1_48k.mp3 \
         mpeg2_22k.mp3 silences.mp3 mpeg25_8k.mp3 cbr_noinfo.mp3 id3v2.mp3; do
    run "$f" 0 --cuts "$cuts" --no-tags
done
# mpg123 rounds MPEG-2 and 2.5 mono differently by up to 1 where the warm-up
# cannot match the phase of a part's first frame.
for f in mono22_deep.mp3 mono8k.mp3; do
    run "$f" 1 --cuts 2,3,6,9,13,16,19 --no-tags
done
run mono22_deep.mp3 1 --parts 4 --no-tags
run sample.mp3 0 --silence --threshold 10 --pause 400 --no-tags
# The ID3v1 record follows the frames, as without the option.
run id3v1_1.mp3 0 --parts 4 --tags --title Gapless

# Off, the output is byte for byte the plain split's: by default, and with
# --no-gapless after a settings file asked for it.
for args in "" "--no-gapless"; do
    rm -rf "$tmp/a" "$tmp/b" && mkdir "$tmp/a" "$tmp/b"
    # shellcheck disable=SC2086
    "$bin" split "$data/vbr.mp3" --parts 3 --no-tags $args --output "$tmp/a" >/dev/null &&
        "$bin" split "$data/vbr.mp3" --parts 3 --no-tags --output "$tmp/b" >/dev/null
    if ! diff -r "$tmp/a" "$tmp/b" >/dev/null; then echo "FAIL: split $args differs from the plain split"; fail=1; fi
done

exit $fail
