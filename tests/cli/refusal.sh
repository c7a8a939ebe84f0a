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
cp "$data/cbr_info.mp3" "$tmp/locked.mp3"
chmod 000 "$tmp/locked.mp3"
chmod 755 "$tmp"
cases=("$data/missing-file.mp3|No such file or directory" "$tmp|Is a directory")
# Permissions do not bind root: root reads the locked file as an unprivileged user.
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
if "${as_user[@]}" test -x "$bin"; then
    cases+=("$tmp/locked.mp3|Permission denied")
else
    echo "note: the unreadable file is not tried: $bin cannot run as an unprivileged user"
fi
for c in "${cases[@]}"; do
    path="${c%%|*}"
    want="Cannot open file \"$path\". ${c#*|}"
    for cmd in info frames peaks "split --parts 2 --dry-run"; do
        "${as_user[@]}" "$bin" $cmd "$path" >"$tmp/out" 2>"$tmp/err"; rc=$?
        if [ $rc -ne 1 ] || [ "$(cat "$tmp/err")" != "$want" ] || [ -s "$tmp/out" ]; then
            echo "FAIL: $cmd $path: exit $rc, stderr [$(cat "$tmp/err")], want [$want]"
            fail=1
        fi
    done
done

# A Layer III stream whose headers the frame search refuses: its own message.
"$bin" info "$data/emphasis.mp3" >"$tmp/out" 2>"$tmp/err"; rc=$?
if [ $rc -ne 1 ] || [ ! -s "$tmp/err" ] || [ -s "$tmp/out" ]; then
    echo "FAIL: emphasis.mp3: exit $rc, stderr [$(cat "$tmp/err")]"; fail=1
fi
exit $fail
