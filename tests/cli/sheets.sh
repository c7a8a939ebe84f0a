#!/usr/bin/env bash
# sarvello cue refuses tables a cue sheet cannot hold and points at label
# files; sarvello labels prints any table as a label file that --labels reads
# back to the same table; sheets with CR or CR LF line ends, or in UTF-16,
# read as their LF and UTF-8 forms do.
# Usage: sheets.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

src="$data/sample.mp3"

# More than 99 parts: no sheet, a message that names the way out, exit 1.
"$bin" cue "$src" --parts 120 >"$tmp/out" 2>"$tmp/err"; rc=$?
want='A cue sheet holds at most 99 tracks, and the table has 120 parts: export the cut lines as a label file instead.'
if [ $rc -ne 1 ] || [ "$(cat "$tmp/err")" != "$want" ] || [ -s "$tmp/out" ]; then
    echo "FAIL: cue of 120 parts: exit $rc, stderr [$(cat "$tmp/err")], stdout $(wc -c <"$tmp/out") bytes"; fail=1
fi

# What cue and labels print reads back (--cue, --labels) to the table of the
# mode itself, on streams of each MPEG version and at the limits.
round_trip() {  # round_trip SRC COMMAND OPTION MODE...
    local file=$1 command=$2 option=$3
    shift 3
    "$bin" "$command" "$file" "$@" >"$tmp/sheet" 2>"$tmp/err" &&
        "$bin" split "$file" "$@" --dry-run >"$tmp/a.txt" &&
        "$bin" split "$file" "$option" "$tmp/sheet" --dry-run >"$tmp/b.txt" 2>>"$tmp/err"
    local rc=$?
    if [ $rc -ne 0 ] || ! cmp -s "$tmp/a.txt" "$tmp/b.txt"; then
        echo "FAIL: $command $(basename "$file") $*: exit $rc [$(cat "$tmp/err")]"; fail=1
    fi
}
for f in sample.mp3 mpeg1_48k.mp3 mpeg2_22k.mp3 mpeg25_8k.mp3; do
    round_trip "$data/$f" labels --labels --parts 7
    round_trip "$data/$f" labels --labels --cuts 3,3,40,41
done
round_trip "$src" labels --labels --parts 200
round_trip "$src" cue --cue --parts 99
# The times count from the first sample decoders give: lame's delay of 576
# and the decoder's 529 samples come before time 0.
"$bin" labels "$src" --parts 3 >"$tmp/three.txt"
printf '0.000000\t3.318617\t\n3.318617\t6.662290\t\n6.662290\t10.005964\t\n' | cmp -s - "$tmp/three.txt" ||
    { echo "FAIL: labels layout [$(cat "$tmp/three.txt")]"; fail=1; }

# A tone that starts at 5.000 s: a cut at 5.000 s, from any list, starts the
# part at the frame nearest that time as decoders play it (192: 421 samples
# early), not at frame 191 (1573 samples early), for lame's and ffmpeg's
# encoder tags; a source without a tag keeps the plain frame timing.
sox -R -D -n -r 44100 -c 2 "$tmp/quiet.wav" trim 0 5
sox -R -D -n -r 44100 -c 2 "$tmp/tone.wav" synth 2 sine 440
sox "$tmp/quiet.wav" "$tmp/tone.wav" "$tmp/at5.wav"
lame --quiet -b 128 "$tmp/at5.wav" "$tmp/lame.mp3"
lame --quiet -t -b 128 "$tmp/at5.wav" "$tmp/untagged.mp3"
ffmpeg -nostdin -loglevel error -y -i "$tmp/at5.wav" -c:a libmp3lame -b:a 128k "$tmp/ffmpeg.mp3"
printf '5.000000\t7.000000\tTone\n' >"$tmp/at5.txt"
printf 'FILE "x.mp3" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:05:00\n' >"$tmp/at5.cue"
for want in lame.mp3:192 ffmpeg.mp3:192 untagged.mp3:191; do
    file=${want%%:*} frame=${want##*:}
    for how in "--at 0:05" "--labels $tmp/at5.txt" "--cue $tmp/at5.cue"; do
        # shellcheck disable=SC2086
        got=$("$bin" split "$tmp/$file" $how --dry-run --json 2>/dev/null |
            "$py" -c 'import json,sys; print(json.load(sys.stdin)["Parts"][-1]["FirstFrame"])')
        [ "$got" = "$frame" ] || { echo "FAIL: $file $how: the tone's part starts at frame $got, not $frame"; fail=1; }
    done
done
# Exported, a cut placed at a time keeps that time; a cut by frames reads as
# the start of its frame on that timeline: frame 192 at 4.990454 s.
"$bin" labels "$tmp/lame.mp3" --at 0:05 | sed -n 2p | cut -f1 | grep -qx '5.000000' ||
    { echo "FAIL: exported start [$("$bin" labels "$tmp/lame.mp3" --at 0:05)]"; fail=1; }
"$bin" labels "$tmp/lame.mp3" --cuts 192 | sed -n 2p | cut -f1 | grep -qx '4.990454' ||
    { echo "FAIL: exported frame start [$("$bin" labels "$tmp/lame.mp3" --cuts 192)]"; fail=1; }

# Line ends and encodings: each form of one sheet gives the LF form's table.
cat >"$tmp/lf.cue" <<'CUE'
TITLE "Set"
FILE "sample.mp3" MP3
  TRACK 01 AUDIO
    TITLE "Café"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Two"
    INDEX 01 00:04:00
CUE
printf '0.5\t1\tCaf\xc3\xa9\n\n4.25\t5\tTwo\n' >"$tmp/lf.txt"
for kind in cue txt; do
    option=--cue; [ $kind = txt ] && option=--labels
    "$bin" split "$src" "$option" "$tmp/lf.$kind" --dry-run --json >"$tmp/want.json" 2>/dev/null
    sed 's/$/\r/' "$tmp/lf.$kind" >"$tmp/crlf.$kind"
    tr '\n' '\r' <"$tmp/lf.$kind" >"$tmp/cr.$kind"
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$tmp/cr.$kind"; } >"$tmp/utf16le.$kind"
    { printf '\xfe\xff'; iconv -f UTF-8 -t UTF-16BE "$tmp/crlf.$kind"; } >"$tmp/utf16be.$kind"
    for form in crlf cr utf16le utf16be; do
        "$bin" split "$src" "$option" "$tmp/$form.$kind" --dry-run --json >"$tmp/got.json" 2>"$tmp/err"
        cmp -s "$tmp/want.json" "$tmp/got.json" ||
            { echo "FAIL: $form.$kind [$(cat "$tmp/err")] $(cat "$tmp/got.json")"; fail=1; }
    done
done
# Broken UTF-16 is refused naming its encoding and line; nothing is written.
{ printf '\xff\xfe'; printf 'FILE "a.mp3" MP3\r\n  TRACK 01 AUDIO\r\n' | iconv -f UTF-8 -t UTF-16LE; printf '\x3d\xd8'; } \
    >"$tmp/broken.cue"
mkdir "$tmp/none"
"$bin" split "$src" --cue "$tmp/broken.cue" --output "$tmp/none" >"$tmp/out" 2>"$tmp/err"; rc=$?
if [ $rc -ne 1 ] || ! grep -qF 'not valid UTF-16 little-endian text (it begins with that byte order mark): line 3' "$tmp/err" ||
    [ -n "$(ls -A "$tmp/none")" ]; then
    echo "FAIL: broken UTF-16: exit $rc [$(cat "$tmp/err")]"; fail=1
fi

# Both commands are in the help, with their modes.
"$bin" --help | grep -q '^  labels ' || { echo "FAIL: sarvello --help lacks labels"; fail=1; }
"$bin" labels --help | grep -q -- '--parts' || { echo "FAIL: labels --help"; fail=1; }
"$bin" labels "$src" >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL: labels without a mode is not a usage error"; fail=1; }

exit $fail
