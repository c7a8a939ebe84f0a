#!/usr/bin/env bash
# sarvello split takes its defaults from the desktop program's settings file
# (Quenlor.ini beside the program): silence threshold and pause, whether tags
# are saved, the output folder (without one, the music folder: music_folder.sh).
# Usage: split_settings.sh BUILD_DIR DATA_DIR
set -u
data="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() {  # check DESCRIPTION EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then echo "FAIL: $1: expected [$2], got [$3]"; fail=1; fi
}
# The settings file is found beside the program, so each case runs its own copy.
mkdir "$tmp/with" "$tmp/without"
cp "$1/sarvello" "$tmp/with/sarvello"
cp "$1/sarvello" "$tmp/without/sarvello"
cat >"$tmp/with/Quenlor.ini" <<INI
[Settings]
Volume=50
threshold = 40
RELEASE=1200
IsSaveTags=1
Output Folder=$tmp/chosen
INI
mkdir "$tmp/chosen"

tagged() {  # tagged FILE: yes when FILE ends with an ID3v1 record
    if [ "$(tail -c 128 "$1" | head -c 3)" = TAG ]; then echo yes; else echo no; fi
}
cuts() {  # cuts PROGRAM ARGS...: the first frames of the dry run's parts
    "$@" --dry-run | cut -d' ' -f2 | tr '\n' ' '
}
s="$data/silences.mp3"
check "silence defaults of the settings file" "$(cuts "$1/sarvello" split "$s" --silence --threshold 40 --pause 1200)" \
    "$(cuts "$tmp/with/sarvello" split "$s" --silence)"
check "options over the settings file" "$(cuts "$1/sarvello" split "$s" --silence --threshold 10 --pause 1200)" \
    "$(cuts "$tmp/with/sarvello" split "$s" --silence --threshold 10)"
check "silence defaults without a settings file" "0 127 273 " "$(cuts "$tmp/without/sarvello" split "$s" --silence)"

# Output folder and tags from the settings file; --no-tags turns tags off.
out=$("$tmp/with/sarvello" split "$data/id3v1_1.mp3" --parts 2 | cut -d' ' -f1 | tr '\n' ' ')
check "files in the settings' output folder" "$tmp/chosen/id3v1_1-01.mp3 $tmp/chosen/id3v1_1-02.mp3 " "$out"
check "tags saved by the settings" yes "$(tagged "$tmp/chosen/id3v1_1-02.mp3")"
"$tmp/with/sarvello" split "$data/id3v1_1.mp3" --parts 2 --no-tags >/dev/null
check "--no-tags over the settings" no "$(tagged "$tmp/chosen/id3v1_1-02.mp3")"
"$tmp/without/sarvello" split "$data/id3v1_1.mp3" --parts 2 --output "$tmp/chosen" >/dev/null
check "no tags without a settings file" no "$(tagged "$tmp/chosen/id3v1_1-02.mp3")"

exit $fail
