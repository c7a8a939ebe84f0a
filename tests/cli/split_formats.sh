#!/usr/bin/env bash
# sarvello split with cut lines from a cue sheet, a label file or a list of
# times, ID3v2 tags and file-name templates; sarvello cue. In every mode the
# parts rejoin to the source's frames. Bad sheets are refused naming the line,
# and nothing is written.
# Usage: split_formats.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

# split_ok NAME SRC EXPECTED_CUTS CHECK_FLAGS -- SPLIT_ARGS...: split into a
# fresh folder, check the table against the expected cut lines and the rejoin.
split_ok() {
    local name=$1 src=$2 cuts=$3 flags=$4
    shift 5
    local out="$tmp/$name"
    mkdir -p "$out"
    "$bin" info --json "$src" >"$tmp/info.json"
    if ! "$bin" split "$src" "$@" --output "$out" --json >"$tmp/$name.json" 2>"$tmp/$name.err"; then
        echo "FAIL: $name: exit $?, stderr [$(cat "$tmp/$name.err")]"; fail=1; return
    fi
    # shellcheck disable=SC2086
    if ! "$py" "$check_py" exact "$src" "$tmp/$name.json" "$tmp/info.json" $flags --cuts "$cuts"; then
        echo "FAIL: in $name"; fail=1
    fi
}

predict() { "$bin" info --json "$1" >"$tmp/pinfo.json" && "$py" "$check_py" cuts "$tmp/pinfo.json" times "$2"; }

# A DJ mix: PERFORMER per track, the disc's as fallback; the sheet names
# another file, which is said on stderr; the last track starts past the end.
cat >"$tmp/mix.cue" <<'CUE'
REM GENRE "Techno"
REM DATE 2021
PERFORMER "DJ Nova"
TITLE "Night Mix"
FILE "night-mix.wav" WAVE
  TRACK 01 AUDIO
    TITLE "Track 1"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Track 2"
    PERFORMER "Artist B"
    INDEX 01 00:02:40
  TRACK 03 AUDIO
    TITLE "Track 3"
    INDEX 01 00:06:01
  TRACK 04 AUDIO
    TITLE "Past the end"
    INDEX 01 00:30:00
CUE
src="$data/sample.mp3"
split_ok cue "$src" "$(predict "$src" 0,2.5333333,6.0133333)" --tags -- --cue "$tmp/mix.cue" --tags
grep -q 'names the file "night-mix.wav"' "$tmp/cue.err" || { echo "FAIL: no word of the other FILE"; fail=1; }
grep -q '(line 18) starts at or past the end' "$tmp/cue.err" || { echo "FAIL: no warning [$(cat "$tmp/cue.err")]"; fail=1; }
"$py" "$check_py" tags "$tmp/cue.json" "title=Track {part}" album="Night Mix" year=2021 genre=Techno track="{part}" ||
    { echo "FAIL: cue tags"; fail=1; }
artists=$("$py" -c 'import json,sys
from mutagen.id3 import ParseID3v1
for w in json.load(open(sys.argv[1]))["Written"]:
    print(ParseID3v1(open(w["Path"],"rb").read()[-128:])["TPE1"])' "$tmp/cue.json" | tr '\n' '|')
[ "$artists" = "DJ Nova|Artist B|DJ Nova|" ] || { echo "FAIL: cue artists [$artists]"; fail=1; }

# A label file with a point label, on an MPEG-2 file; the audio before the
# first label is a part of its own.
printf '1.500000\t3.000000\tFirst\n4.250000\t4.250000\tPoint\n7.1\t8\t\n' >"$tmp/labels.txt"
src="$data/silences.mp3"
split_ok labels "$src" "$(predict "$src" 1.5,4.25,7.1)" "" -- --labels "$tmp/labels.txt" --no-tags

# --at, unsorted, with hours and decimals, one past the end.
src="$data/sample.mp3"
split_ok at "$src" "$(predict "$src" 7.25,1.5,3.001)" "" -- --at 00:07.25,0:00:01.5,00:03.001,00:11 --no-tags
grep -q "past the end" "$tmp/at.err" || { echo "FAIL: --at past the end not reported"; fail=1; }

# sarvello cue of any mode, read back with --cue, gives the same table.
for mode in "--parts 7" "--cuts 5,77,77,300" "--silence --threshold 10 --pause 400"; do
    # shellcheck disable=SC2086
    "$bin" cue "$src" $mode >"$tmp/export.cue" && "$bin" split "$src" $mode --dry-run >"$tmp/a.txt" &&
        "$bin" split "$src" --cue "$tmp/export.cue" --dry-run >"$tmp/b.txt" 2>/dev/null
    if ! cmp -s "$tmp/a.txt" "$tmp/b.txt"; then
        echo "FAIL: cue round trip of $mode: [$(cat "$tmp/a.txt")] vs [$(cat "$tmp/b.txt")]"; fail=1
    fi
done
grep -q '^FILE "sample.mp3" MP3$' "$tmp/export.cue" || { echo "FAIL: exported FILE line"; fail=1; }

# ID3v2: a source whose ID3v2 tag holds cover art and frames of its own.
cp "$data/id3v2.mp3" "$tmp/art.mp3"
"$py" - "$tmp/art.mp3" <<'PY'
import sys
from mutagen.id3 import ID3, APIC, TXXX, TPUB
t = ID3(sys.argv[1])
t.add(APIC(encoding=3, mime="image/png", type=3, desc="Cover", data=bytes(range(256)) * 40))
t.add(TXXX(encoding=3, desc="Source", text=["kept"]))
t.add(TPUB(encoding=3, text=["Label \u00e9"]))
t.save(v2_version=4)
PY
cat >"$tmp/art.cue" <<'CUE'
PERFORMER "Ann ♫ Smith"
TITLE "A Long Album Title That Does Not Fit Thirty Bytes"
REM DATE "2004"
FILE "art.mp3" MP3
  TRACK 01 AUDIO
    TITLE "Eins"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Zwei"
    INDEX 01 00:01:00
CUE
split_ok id3v2 "$tmp/art.mp3" "$(predict "$tmp/art.mp3" 0,1)" "--id3v2 --tags" -- --cue "$tmp/art.cue" --id3v2 --tags
titles=$("$py" -c 'import json,sys
from mutagen.id3 import ID3
print("|".join(str(ID3(w["Path"])["TIT2"]) for w in json.load(open(sys.argv[1]))["Written"]))' "$tmp/id3v2.json")
[ "$titles" = "Eins|Zwei" ] || { echo "FAIL: ID3v2 titles [$titles]"; fail=1; }
"$py" "$check_py" id3v2 "$tmp/art.mp3" "$tmp/id3v2.json" artist="Ann ♫ Smith" \
    album="A Long Album Title That Does Not Fit Thirty Bytes" year=2004 "track={part}/{count}" ||
    { echo "FAIL: ID3v2 tags"; fail=1; }
# Without a source tag, with tags from the command line.
split_ok id3v2plain "$data/cbr_noinfo.mp3" 0,26,52 "--id3v2" -- --parts 3 --id3v2 --no-tags
"$py" "$check_py" id3v2 "$data/cbr_noinfo.mp3" "$tmp/id3v2plain.json" "track={part}/3" title= ||
    { echo "FAIL: plain ID3v2 tags"; fail=1; }

# File-name templates: fields from the cue sheet never leave the folder.
long=$(printf 'é%.0s' $(seq 1 200))
cat >"$tmp/names.cue" <<CUE
FILE "sample.mp3" MP3
  TRACK 01 AUDIO
    TITLE "../../x"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "a/b"
    INDEX 01 00:01:00
  TRACK 03 AUDIO
    TITLE ".hidden	tab"
    INDEX 01 00:02:00
  TRACK 04 AUDIO
    TITLE "Same"
    INDEX 01 00:03:00
  TRACK 05 AUDIO
    TITLE "Same"
    INDEX 01 00:04:00
  TRACK 06 AUDIO
    TITLE "$long"
    INDEX 01 00:05:00
  TRACK 07 AUDIO
    INDEX 01 00:06:00
CUE
src="$data/sample.mp3"
split_ok names "$src" "$(predict "$src" 0,1,2,3,4,5,6)" "" -- --cue "$tmp/names.cue" --no-tags --name "{title}"
expected="______x.mp3|_hidden_tab.mp3|Same (2).mp3|Same.mp3|_.mp3|a_b.mp3|${long:0:125}.mp3|"
got=$(ls -A "$tmp/names" | LC_ALL=C sort | tr '\n' '|')
expected=$(echo "$expected" | tr '|' '\n' | grep -v '^$' | LC_ALL=C sort | tr '\n' '|')
[ "$got" = "$expected" ] || { echo "FAIL: names [$got], expected [$expected]"; fail=1; }
split_ok template "$src" 0,192 "" -- --parts 2 --no-tags --name "{n:03} {base}.mp3"
[ "$(ls "$tmp/template" | tr '\n' '|')" = "001 sample.mp3|002 sample.mp3|" ] ||
    { echo "FAIL: template names [$(ls "$tmp/template")]"; fail=1; }

# Bad input: a clear message naming the line, exit 1, nothing written.
refused() {
    local what=$1 message=$2
    shift 2
    local out="$tmp/refused"
    rm -rf "$out" && mkdir "$out"
    "$bin" split "$data/sample.mp3" "$@" --output "$out" >"$tmp/r.out" 2>"$tmp/r.err"; local rc=$?
    if [ $rc -ne 1 ] || ! grep -qF "$message" "$tmp/r.err" || [ -n "$(ls -A "$out")" ] || [ -s "$tmp/r.out" ]; then
        echo "FAIL: $what: exit $rc, stderr [$(cat "$tmp/r.err")], files [$(ls -A "$out")]"; fail=1
    fi
}
printf 'FILE "a.mp3" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:61:00\n' >"$tmp/bad.cue"
refused "malformed cue" "malformed at line 5" --cue "$tmp/bad.cue"
printf 'FILE "a.mp3" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:05:00\n  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n' >"$tmp/order.cue"
refused "cue out of order" "out of order at line 5" --cue "$tmp/order.cue"
: >"$tmp/empty.cue"
refused "empty cue" "The cue sheet is empty" --cue "$tmp/empty.cue"
head -c 2000 "$data/sample.mp3" >"$tmp/binary.cue"
refused "binary cue" "The cue sheet is not text" --cue "$tmp/binary.cue"
printf '1.0\t2.0\ta\n-3.0\t4.0\tb\n' >"$tmp/negative.txt"
refused "negative label" "line 2: the start time \"-3.0\" is negative" --labels "$tmp/negative.txt"
: >"$tmp/empty.txt"
refused "empty labels" "The label file is empty" --labels "$tmp/empty.txt"
printf '40.0\t41.0\ta\n' >"$tmp/late.txt"
refused "labels past the end" "No track starts within the audio" --labels "$tmp/late.txt"
"$bin" split "$data/sample.mp3" --at 00:61 --dry-run >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL: --at 00:61 is not a usage error"; fail=1; }
"$bin" split "$data/sample.mp3" --parts 2 --name "{nope}" --dry-run >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL: an unknown template field is not a usage error"; fail=1; }

# Several files: a template without {base} would mix their parts; refused
# before anything is written.
rm -rf "$tmp/several" && mkdir "$tmp/several"
"$bin" split "$data/sample.mp3" "$data/cbr_noinfo.mp3" --parts 2 --no-tags --name "{n}" --output "$tmp/several" \
    >/dev/null 2>"$tmp/several.err"
rc=$?
if [ $rc -ne 1 ] || ! grep -q "must hold {base}" "$tmp/several.err" || [ -n "$(ls -A "$tmp/several")" ]; then
    echo "FAIL: several files with a template without {base}: exit $rc [$(cat "$tmp/several.err")]"; fail=1
fi
"$bin" split "$data/sample.mp3" "$data/cbr_noinfo.mp3" --at 00:01 --no-tags --id3v2 --name "{base} {n}" \
    --output "$tmp/several" >/dev/null 2>&1 ||
    { echo "FAIL: several files with --at, --id3v2 and --name"; fail=1; }
[ "$(ls "$tmp/several" | tr '\n' '|')" = "cbr_noinfo 1.mp3|cbr_noinfo 2.mp3|sample 1.mp3|sample 2.mp3|" ] ||
    { echo "FAIL: several files named [$(ls "$tmp/several")]"; fail=1; }

# Every new option is in the help; cue takes exactly one mode.
help=$("$bin" split --help)
for opt in --cue --labels --at --id3v2 --name; do
    grep -q -- "$opt" <<<"$help" || { echo "FAIL: split --help lacks $opt"; fail=1; }
done
"$bin" cue --help | grep -q -- "--cue" || { echo "FAIL: cue --help"; fail=1; }
"$bin" cue "$data/sample.mp3" >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL: cue without a mode is not a usage error"; fail=1; }
"$bin" cue "$data/sample.mp3" --parts 2 --at 00:01 >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL: cue with two modes is not a usage error"; fail=1; }

exit $fail
