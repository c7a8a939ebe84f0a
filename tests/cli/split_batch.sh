#!/usr/bin/env bash
# sarvello split with several FILEs: each is split as if it were alone, side by
# side; a file that fails (missing, not MP3, refused by its mode) is named on
# stderr and does not stop the others; the exit status is 1 if any failed.
# Usage: split_batch.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

# check_sources RESULT_JSON MODE VALUE SOURCE...: every source of a batch JSON
# result was cut where MODE's rule says and its parts rejoin to it.
check_sources() {
    local result=$1 mode=$2 value=$3
    shift 3
    local src expected
    for src in "$@"; do
        "$py" - "$result" "$src" "$tmp/one.json" <<'PY' || { echo "FAIL: $src is not in the result"; fail=1; continue; }
import json, sys
files = json.load(open(sys.argv[1]))["Files"]
entry = [f for f in files if f["Source"] == sys.argv[2]]
if len(entry) != 1 or "Error" in entry[0]:
    sys.exit(1)
json.dump(entry[0], open(sys.argv[3], "w"))
PY
        "$bin" info --json "$src" >"$tmp/info.json"
        case $mode in
            parts) expected=$("$py" "$check_py" cuts "$tmp/info.json" parts "$value") ;;
            cuts) expected=$("$py" "$check_py" cuts "$tmp/info.json" frames "$value") ;;
            silence)
                "$bin" peaks "$src" >"$tmp/peaks"
                expected=$("$py" "$check_py" silence "$tmp/peaks" "$tmp/info.json" "${value%/*}" "${value#*/}")
                ;;
        esac
        if ! "$py" "$check_py" exact "$src" "$tmp/one.json" "$tmp/info.json" --cuts "$expected"; then
            echo "FAIL: batch $mode $value: parts of $src"; fail=1
        fi
    done
}

# Two broken files among good ones, in modes that skip the peak pass and in
# silence, which reads the peaks; --jobs 2 keeps two files in work even on one
# core.
batch() {  # batch MODE VALUE GOOD...
    local mode=$1 value=$2
    shift 2
    local g=("$@") args out="$tmp/out-$mode"
    case $mode in
        parts) args=(--parts "$value") ;;
        cuts) args=(--cuts "$value") ;;
        silence) args=(--silence --threshold "${value%/*}" --pause "${value#*/}") ;;
    esac
    mkdir "$out"
    local sources=("${g[0]}" "$missing" "${g[@]:1:1}" "$notmp3" "${g[@]:2}")
    "$bin" split "${sources[@]}" "${args[@]}" --no-tags --output "$out" --jobs 2 --json >"$tmp/result.json" 2>"$tmp/err"
    local rc=$?
    if [ $rc -ne 1 ]; then echo "FAIL: batch $mode: exit $rc, expected 1"; fail=1; fi
    # Each failure is named by its path, and the last line counts them.
    for bad in "$missing" "$notmp3"; do
        if ! grep -q "^$bad: " "$tmp/err"; then echo "FAIL: batch $mode: $bad not named: [$(cat "$tmp/err")]"; fail=1; fi
    done
    if [ "$(tail -n 1 "$tmp/err")" != "2 of ${#sources[@]} files were not split." ]; then
        echo "FAIL: batch $mode: last stderr line [$(tail -n 1 "$tmp/err")]"; fail=1
    fi
    # The JSON lists every source in the order given, the broken ones with their error.
    local order want
    order=$("$py" -c 'import json,sys; print(" ".join(("!" if "Error" in f else "") + f["Source"] for f in json.load(open(sys.argv[1]))["Files"]))' "$tmp/result.json")
    want=$(printf '%s ' "${sources[@]}" | sed -e "s|$missing|!$missing|" -e "s|$notmp3|!$notmp3|" -e 's/ $//')
    if [ "$order" != "$want" ]; then echo "FAIL: batch $mode: JSON sources [$order], expected [$want]"; fail=1; fi
    # Nothing else reaches stderr but notes on cut lines too near the end.
    if grep -v -e "^$missing: " -e "^$notmp3: " -e "^2 of ${#sources[@]} files" -e ": Cut line at frame [0-9]* not added: " \
            "$tmp/err" >/dev/null; then
        echo "FAIL: batch $mode: unexpected stderr [$(cat "$tmp/err")]"; fail=1
    fi
    check_sources "$tmp/result.json" "$mode" "$value" "${g[@]}"
}
good=("$data/cbr_info.mp3" "$data/vbr.mp3" "$data/mono.mp3" "$data/id3v2.mp3" "$data/mpeg2_22k.mp3")
missing="$data/no-such-file.mp3"
notmp3="$data/text.mp3"
batch parts 3 "${good[@]}"
batch cuts 20,5,12,70 "${good[@]}"
batch silence 10/400 "$data/sample.mp3" "$data/silences.mp3"

# Text output: the per-file listing as for one file, in the order given, and
# each source's parts named after it in the shared folder.
out="$tmp/text"
mkdir "$out"
"$bin" split "$data/cbr_info.mp3" "$notmp3" "$data/cbr_noinfo.mp3" --parts 2 --no-tags --output "$out" \
    >"$tmp/lines" 2>"$tmp/err"
rc=$?
listed=$(cut -d' ' -f1 "$tmp/lines" | xargs -n1 basename | tr '\n' ' ')
if [ $rc -ne 1 ] || [ "$listed" != "cbr_info-01.mp3 cbr_info-02.mp3 cbr_noinfo-01.mp3 cbr_noinfo-02.mp3 " ] ||
   [ "$(ls "$out" | tr '\n' ' ')" != "$listed" ] ||
   [ "$(cat "$tmp/err")" != "$notmp3: It is not a MP3 file!
1 of 3 files were not split." ]; then
    echo "FAIL: text batch: exit $rc, listed [$listed], files [$(ls "$out")], stderr [$(cat "$tmp/err")]"; fail=1
fi
# One file's listing is the same alone and in a batch.
alone=$("$bin" split "$data/cbr_info.mp3" --parts 2 --no-tags --output "$out")
if [ "$alone" != "$(head -n 2 "$tmp/lines")" ]; then
    echo "FAIL: alone [$alone], in a batch [$(head -n 2 "$tmp/lines")]"; fail=1
fi

# All good: exit 0, nothing on stderr.
out="$tmp/good"
mkdir "$out"
if ! "$bin" split "${good[@]}" --parts 2 --no-tags --output "$out" >/dev/null 2>"$tmp/err" || [ -s "$tmp/err" ] ||
   [ "$(ls "$out" | wc -l)" -ne 10 ]; then
    echo "FAIL: good batch: stderr [$(cat "$tmp/err")], files [$(ls "$out")]"; fail=1
fi

# A refusal of the mode names its file, each line of a two-line message too.
"$py" - "$data/mpeg25_8k.mp3" "$tmp" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()  # 30 frames of 144 bytes
open(sys.argv[2] + "/long.mp3", "wb").write(d * 250)  # about 540 s
PY
out="$tmp/refused"
mkdir "$out"
"$bin" split "$tmp/long.mp3" "$data/sample.mp3" --time 0:1 --output "$out" >/dev/null 2>"$tmp/err"
rc=$?
if [ $rc -ne 1 ] || [ "$(cat "$tmp/err")" != "$tmp/long.mp3: Too much parts (540) !
$tmp/long.mp3: Please, increase the time value!
1 of 2 files were not split." ] || [ "$(ls "$out" | wc -l)" -ne 11 ]; then
    echo "FAIL: refused mode: exit $rc, stderr [$(cat "$tmp/err")], files [$(ls "$out")]"; fail=1
fi

# Two sources of one name would write the same part files: the later one is
# refused before it writes anything, whichever job gets there first.
mkdir -p "$tmp/a" "$tmp/b"
cp "$data/cbr_info.mp3" "$tmp/a/x.mp3"
cp "$data/vbr.mp3" "$tmp/b/X.MP3"
mkdir "$tmp/ref"
"$bin" split "$tmp/a/x.mp3" --parts 2 --output "$tmp/ref" >/dev/null
for pair in "$tmp/a/x.mp3 $tmp/b/X.MP3" "$tmp/a/x.mp3 $tmp/a/x.mp3"; do
    read -r -a srcs <<<"$pair"
    for jobs in 1 3; do
        rm -rf "$tmp/same"; mkdir "$tmp/same"
        "$bin" split "$data/sample.mp3" "${srcs[@]}" --parts 2 --jobs $jobs --output "$tmp/same" >"$tmp/lines" 2>"$tmp/err"
        rc=$?
        want="${srcs[1]}: Part 1 would be written to \"$tmp/same/X-01.mp3\", which part 1 of \"${srcs[0]}\" takes in this run. Nothing was written; split this file into another --output folder."
        [ "${srcs[1]}" = "${srcs[0]}" ] && want="${want//X-01/x-01}"
        if [ $rc -ne 1 ] || [ "$(head -1 "$tmp/err")" != "$want" ] ||
           [ "$(cut -d' ' -f1 "$tmp/lines" | xargs -n1 basename | tr '\n' ' ')" != "sample-01.mp3 sample-02.mp3 x-01.mp3 x-02.mp3 " ] ||
           [ "$(ls "$tmp/same" | tr '\n' ' ')" != "sample-01.mp3 sample-02.mp3 x-01.mp3 x-02.mp3 " ] ||
           ! cmp -s "$tmp/same/x-01.mp3" "$tmp/ref/x-01.mp3"; then
            echo "FAIL: same names $pair --jobs $jobs: exit $rc, stderr [$(cat "$tmp/err")], files [$(ls "$tmp/same")]"; fail=1
        fi
    done
done
# A dry run writes nothing, so names do not matter; each line starts with its source.
table=$("$bin" split "$tmp/a/x.mp3" "$tmp/b/X.MP3" --parts 2 --dry-run)
if [ "$(cut -d' ' -f1,2 <<<"$table" | tr '\n' '|')" != "$tmp/a/x.mp3 1|$tmp/a/x.mp3 2|$tmp/b/X.MP3 1|$tmp/b/X.MP3 2|" ]; then
    echo "FAIL: batch dry run [$table]"; fail=1
fi

exit $fail
