#!/usr/bin/env bash
# ID3v1 records of the parts, read back with the public tag reader mutagen:
# copied from the source's tag, set from the command line, or left out.
# Usage: split_tags.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"
if ! "$py" -c 'import mutagen' 2>/dev/null; then
    echo "FAIL: python3-mutagen is not installed"; exit 1
fi

# tags NAME FILE CHECKS... -- SPLIT-OPTIONS...: split FILE into 3 parts with the
# options and compare every part's tag with the FIELD=VALUE checks ({part} is
# the part number).
tags() {
    local name=$1 file=$2 checks=()
    shift 2
    while [ "$1" != "--" ]; do checks+=("$1"); shift; done
    shift
    rm -rf "$tmp/out" && mkdir "$tmp/out"
    if ! "$bin" split "$data/$file" --parts 3 --output "$tmp/out" --json "$@" >"$tmp/result.json" 2>"$tmp/err"; then
        echo "FAIL: $name: split refused: $(cat "$tmp/err")"; fail=1; return
    fi
    if ! "$py" "$check_py" tags "$tmp/result.json" "${checks[@]}"; then
        echo "FAIL: in $name"; fail=1
    fi
}

# An ID3v1.1 source: every part gets its fields and its track number.
tags "v1.1 source" id3v1_1.mp3 title=Title artist=Artist album=Album year=2024 comment="Track comment" \
    track=7 genre=Rock -- --tags
# A source comment of 30 characters runs into the track byte: the parts keep its
# first 28 characters and are numbered 1, 2, 3.
tags "v1.0 source" id3v1_0.mp3 title=Title artist=Artist album=Album year=2024 \
    comment="A comment of thirty characte" track="{part}" genre=Other -- --tags
# Fields from the command line replace those of the source tag; the others stay.
# A track of 0 keeps each part's own number.
tags "fields over a source tag" id3v1_0.mp3 title=Title artist="Other Artist" album=Album year=1999 \
    comment="A comment of thirty characte" track="{part}" genre=Jazz -- \
    --artist "Other Artist" --year 1999 --genre Jazz --track 0
# Without a source tag the fields alone make the record: Latin-1 text, a
# character outside it stored as "?", texts cut to their field widths.
# (mutagen reads the year as a date: "99" comes back as 0099.)
tags "fields without a source tag" cbr_info.mp3 title="Été à Paris ? 0123456789012345" \
    artist="Band" album="" year=0099 comment="abcdefghijklmnopqrstuvwxyzAB" track=12 genre="Hip-Hop" -- \
    --title "Été à Paris € 01234567890123456789" --artist Band --year 99 \
    --comment "abcdefghijklmnopqrstuvwxyzABCDEF" --genre Hip-Hop --track 12
# The year is stored space-padded to four characters.
rec=$("$py" -c 'import sys; d = open(sys.argv[1], "rb").read(); print(repr(d[-128:][93:97]))' \
    "$tmp/out/cbr_info-02.mp3")
if [ "$rec" != "b'99  '" ]; then echo "FAIL: year bytes $rec, expected b'99  '"; fail=1; fi

# No record is appended when tags are off, or when a part's record is empty
# (no source tag, no fields given).
for run in "id3v1_1.mp3 --no-tags" "cbr_info.mp3 --tags"; do
    rm -rf "$tmp/out" && mkdir "$tmp/out"
    # shellcheck disable=SC2086
    "$bin" split $data/${run%% *} --parts 3 --output "$tmp/out" ${run#* } >/dev/null
    total=$(cat "$tmp/out"/*.mp3 | wc -c)
    "$bin" info --json "$data/${run%% *}" >"$tmp/info.json"
    audio=$("$py" -c '
import json, sys
i = json.load(open(sys.argv[1]))
print(i["FileSize"] - i["FirstFrameOffset"] - (128 if i["HasId3v1"] else 0))' "$tmp/info.json")
    if [ "$total" != "$audio" ]; then
        echo "FAIL: $run: the parts hold $total bytes, the source's audio $audio"; fail=1
    fi
done

exit $fail
