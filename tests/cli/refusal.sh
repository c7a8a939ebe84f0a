#!/usr/bin/env bash
# Files the program refuses: exit 1 and the program's own message on stderr.
# Usage: refusal.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

for f in layer2.mp3 adts.mp3 wav_renamed.mp3 text.mp3 empty.mp3 short50.mp3 random.mp3; do
    for cmd in info frames peaks; do
        "$bin" $cmd "$data/$f" >"$tmp/out" 2>"$tmp/err"; rc=$?
        if [ $rc -ne 1 ] || [ "$(cat "$tmp/err")" != "It is not a MP3 file!" ] || [ -s "$tmp/out" ]; then
            echo "FAIL: $cmd $f: exit $rc, stderr [$(cat "$tmp/err")], stdout $(wc -c <"$tmp/out") bytes"
            fail=1
        fi
    done
done

# A FILE that is missing or cannot be read is named as such.
# A named pipe nobody writes to is refused at once rather than waited on, and
# so are a device and an anonymous pipe.
mkfifo "$tmp/pipe.mp3"
refused_open() {  # PATH REASON PROGRAM...: every command refuses PATH with REASON
    local path=$1 want="Cannot open file \"$1\". $2" cmd rc
    shift 2
    for cmd in info frames peaks "split --parts 2 --dry-run"; do
        # shellcheck disable=SC2086
        timeout 20 "$@" $cmd "$path" >"$tmp/out" 2>"$tmp/err"; rc=$?
        if [ $rc -ne 1 ] || [ "$(cat "$tmp/err")" != "$want" ] || [ -s "$tmp/out" ]; then
            echo "FAIL: $cmd $path: exit $rc, stderr [$(cat "$tmp/err")], want [$want]"
            fail=1
        fi
    done
}
refused_open "$data/missing-file.mp3" "No such file or directory" "$bin"
refused_open "$tmp" "Is a directory" "$bin"
refused_open "$tmp/pipe.mp3" "It is a pipe, not a regular file." "$bin"
refused_open /dev/zero "It is a device, not a regular file." "$bin"

# Permissions do not bind root: root reads the locked file as an unprivileged
# user. That user may not enter the checkout or the scratch folder (a clone in
# root's home, a private TMPDIR), so it gets a copy of the program beside the
# file, in a folder of its own under /tmp.
locked_dir="$tmp"
reader=("$bin")
if [ "$(id -u)" = 0 ]; then
    locked_dir=$(mktemp -d -p /tmp sarvello-refusal-XXXXXX)
    trap 'rm -rf "$tmp" "$locked_dir"' EXIT
    chmod 755 "$locked_dir"
    cp "$bin" "$locked_dir/sarvello"
    reader=(setpriv --reuid=65534 --regid=65534 --clear-groups "$locked_dir/sarvello")
fi
cp "$data/cbr_info.mp3" "$locked_dir/locked.mp3"
chmod 000 "$locked_dir/locked.mp3"
if "${reader[@]}" --help >/dev/null 2>&1; then
    refused_open "$locked_dir/locked.mp3" "Permission denied" "${reader[@]}"
else
    echo "note: the unreadable file is not tried: the program cannot run as an unprivileged user from $locked_dir"
fi

# A Layer III stream whose headers the frame search refuses: its own message.
"$bin" info "$data/emphasis.mp3" >"$tmp/out" 2>"$tmp/err"; rc=$?
if [ $rc -ne 1 ] || [ ! -s "$tmp/err" ] || [ -s "$tmp/out" ]; then
    echo "FAIL: emphasis.mp3: exit $rc, stderr [$(cat "$tmp/err")]"; fail=1
fi
# Process substitution hands over a pipe: said so, not "not a MP3 file".
timeout 20 "$bin" info <(cat "$data/cbr_info.mp3") >"$tmp/out" 2>"$tmp/err"; rc=$?
if [ $rc -ne 1 ] || ! grep -q '^Cannot open file "/dev/fd/[0-9]*". It is a pipe, not a regular file.$' "$tmp/err"; then
    echo "FAIL: info of a pipe: exit $rc, stderr [$(cat "$tmp/err")]"
    fail=1
fi
# A named pipe given as a cue sheet, label file or timestamp list.
for mode in --cue --labels --timestamps; do
    timeout 20 "$bin" split "$data/cbr_info.mp3" $mode "$tmp/pipe.mp3" --dry-run >"$tmp/out" 2>"$tmp/err"; rc=$?
    if [ $rc -ne 1 ] || [ "$(cat "$tmp/err")" != "Cannot open \"$tmp/pipe.mp3\". It is a pipe, not a regular file." ]; then
        echo "FAIL: $mode of a pipe: exit $rc, stderr [$(cat "$tmp/err")]"
        fail=1
    fi
done

# With --json a failure still prints one JSON object, with the message under
# Error (and, for a split that stopped at a part, what was written before it).
mkdir -p "$tmp/json/cbr_info-02.mp3"
printf 'FILE "x.mp3" MP3\n  TRACK 01 AUDIO\n' >"$tmp/bad.cue"
json_cases=(
    "Cannot open file \"$data/missing-file.mp3\". No such file or directory|split $data/missing-file.mp3 --parts 2 --json"
    "It is not a MP3 file!|split $data/text.mp3 --parts 2 --json"
    "It is not a MP3 file!|info $data/text.mp3 --json"
    "It is not a MP3 file!|loudness $data/text.mp3 --parts 2 --json"
    "-|split $data/cbr_info.mp3 --cue $tmp/bad.cue --json --output $tmp/json"
    "Cannot create file \"$tmp/json/cbr_info-02.mp3\". Is a directory|split $data/cbr_info.mp3 --parts 3 --no-tags --json --output $tmp/json"
)
for c in "${json_cases[@]}"; do
    want="${c%%|*}"
    # shellcheck disable=SC2086
    "$bin" ${c#*|} >"$tmp/out" 2>"$tmp/err"; rc=$?
    if [ $rc -ne 1 ] || ! "$py" - "$tmp/out" "$tmp/err" "$want" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
err = open(sys.argv[2]).read().strip()
want = sys.argv[3]
ok = isinstance(doc, dict) and doc.get("Error") == err and (want == "-" or err == want)
if "Written" in doc:
    ok = ok and [w["Part"] for w in doc["Written"]] == [1]
sys.exit(0 if ok else 1)
PY
    then
        echo "FAIL: ${c#*|}: exit $rc, stdout [$(cat "$tmp/out")], stderr [$(cat "$tmp/err")]"
        fail=1
    fi
done

exit $fail
