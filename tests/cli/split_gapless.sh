#!/usr/bin/env bash
# sarvello split --gapless on lame-encoded files of every kind (MPEG-1 stereo,
# mono and dual channel, CBR, VBR and ABR, CRC-protected, MPEG-2 and MPEG-2.5
# stereo and mono, no information frame, ID3v1 and ID3v2 tags, free format),
# on ffmpeg-made files, on a VBRI frame before frames unlike it and on
# truncated files, cut at frames of every phase and near the start, and cut
# at times inside frames.
# gapless_check.py decodes the parts and the source with ffmpeg, mpg123 and
# GStreamer and compares; mutagen reads each part's length. Without the
# option the output is today's.
# Usage: split_gapless.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"
if ! command -v gst-launch-1.0 >/dev/null || ! gst-inspect-1.0 mpg123audiodec >/dev/null 2>&1; then
    echo "FAIL: GStreamer with its mpg123 element is not installed (scripts/install-deps)"; exit 1
fi

# run FILE MPG123_LSB SPLIT_ARGS...: split FILE with and without --gapless and
# check. CHECK_ARGS, when set, go to the checker.
# FILE is a fixture's name or an absolute path.
run() {
    local file=$1 lsb=$2 src=$1
    shift 2
    [[ $src = /* ]] || src=$data/$file
    rm -rf "$tmp/g" "$tmp/p" && mkdir "$tmp/g" "$tmp/p"
    "$bin" info --json "$src" >"$tmp/info.json" || { echo "FAIL: info $file"; fail=1; return; }
    if ! "$bin" split "$src" "$@" --gapless --output "$tmp/g" --json >"$tmp/g.json" 2>"$tmp/err" ||
       ! "$bin" split "$src" "$@" --output "$tmp/p" --json >"$tmp/p.json" 2>>"$tmp/err"; then
        echo "FAIL: split $file $*: $(cat "$tmp/err")"; fail=1; return
    fi
    if ! "$py" "$(dirname "$check_py")/gapless_check.py" "$src" "$tmp/info.json" "$tmp/g.json" "$tmp/p.json" \
            --mpg123-lsb "$lsb" ${CHECK_ARGS:-}; then
        echo "FAIL: in split $file $* --gapless"; fail=1
    fi
}

# Cuts at frames of each phase modulo 4 (mpg123's synthesis rounding), at the
# first frames (fewer frames to copy than a warm-up wants) and further on.
# (A first part of one frame is written plain: see the end.)
cuts=2,3,6,9,13,16,19,24,41
for f in cbr_info.mp3 vbr.mp3 abr.mp3 crc.mp3 mono.mp3 dual.mp3 mpeg1_32k.mp3 mpeg1_48k.mp3 \
         mpeg2_22k.mp3 silences.mp3 mpeg25_8k.mp3 cbr_noinfo.mp3 id3v2.mp3 \
         ffmpeg_cbr.mp3 ffmpeg_xing.mp3 lavc_delay0.mp3 vbri.mp3 vbri_crc.mp3; do
    run "$f" 0 --cuts "$cuts" --no-tags
done
# Cut short at the end: the Info frame of truncated_info.mp3 counts frames
# the file no longer holds, so decoders keep the samples its padding would drop.
for f in truncated.mp3 truncated_info.mp3; do
    CHECK_ARGS=--cut-short-end run "$f" 0 --cuts "$cuts" --no-tags
    CHECK_ARGS=--cut-short-end run "$f" 0 --cuts 20,50 --no-tags
done
# mpg123 rounds MPEG-2 and 2.5 mono differently by up to 1 where the warm-up
# cannot match the phase of a part's first frame; so does GStreamer, whose
# decoder element is libmpg123. ffmpeg stays exact.
for f in mono22_deep.mp3 mono8k.mp3; do
    run "$f" 1 --cuts 2,3,6,9,13,16,19 --no-tags
done
run mono22_deep.mp3 1 --parts 4 --no-tags
run sample.mp3 0 --silence --threshold 10 --pause 400 --no-tags
# The ID3v1 record follows the frames, as without the option.
run id3v1_1.mp3 0 --parts 4 --tags --title Gapless

# A first part of one frame (a header frame and one frame: ffmpeg, GStreamer's
# libmpg123 element and browsers do not open it, and an MPEG-2 frame is
# shorter than its delay) is written plain, and the split says so; the parts
# after it are sample-exact.
for f in cbr_info.mp3 mpeg2_22k.mp3; do
    CHECK_ARGS="--plain 1" run "$f" 0 --cuts 1,5 --no-tags
    if ! grep -q "^Part 1 was written as a plain run of frames: a sample-exact part needs more than one frame" "$tmp/err"; then
        echo "FAIL: split $f --cuts 1,5 --gapless does not name its plain part 1: $(cat "$tmp/err")"; fail=1
    fi
done

# Cut at times (a label file, --at): each part starts at exactly the sample
# its time stands for, round(t x rate) of the decode as players trim it, most
# often inside a frame, whose frame then goes into both parts. A tone that
# starts at 5.000 s of a lame file: the part from the label at 5.000 s holds
# the source's decode from sample 220500 on, exactly. The times fall before
# and after the nearest frame's start, at frames of every phase.
sox -R -D -n -r 44100 -c 2 "$tmp/quiet.wav" trim 0 5
sox -R -D -n -r 44100 -c 2 "$tmp/tone.wav" synth 2 sine 440
sox "$tmp/quiet.wav" "$tmp/tone.wav" "$tmp/at5.wav"
lame --quiet -b 128 "$tmp/at5.wav" "$tmp/at5.mp3"
labels() {  # labels FILE T1,T2,...: a label file of the times
    tr ',' '\n' <<<"$2" | awk '{ printf "%s\t%s\tat %s\n", $1, $1, $1 }' >"$1"
}
times=1.234567,3.3,5.000000,6.123456
labels "$tmp/at5.txt" "$times"
CHECK_ARGS="--times $times" run "$tmp/at5.mp3" 0 --labels "$tmp/at5.txt" --no-tags
CHECK_ARGS="--times 2.5,5" run "$tmp/at5.mp3" 0 --at 0:02.5,0:05 --no-tags
# ffmpeg-made, CRC-protected, VBRI-first, cut short, MPEG-2 mono and MPEG-2.5:
# the same for each decoder (the mono file within mpg123's known 1).
times=0.3,0.45,0.52,0.712345,0.91,1.05,1.333333,1.6
labels "$tmp/times.txt" "$times"
for f in ffmpeg_cbr.mp3:0 crc.mp3:0 vbri_crc.mp3:0 truncated_info.mp3:0 mono22_deep.mp3:1 mpeg25_8k.mp3:0; do
    extra=""
    [ "${f%%:*}" = truncated_info.mp3 ] && extra=--cut-short-end
    CHECK_ARGS="--times $times $extra" run "${f%%:*}" "${f##*:}" --labels "$tmp/times.txt" --no-tags
done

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
