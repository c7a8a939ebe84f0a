#!/usr/bin/env bash
# Under a file-size limit (ulimit -f), a write past it is a write error like a
# full disk: exit 1 with a message naming the file, no temporary file left,
# nothing partial under a final name, and the source untouched; the program
# is not ended by SIGXFSZ halfway through.
# Usage: size_limit.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"
"$py" - "$data/cbr_noinfo.mp3" "$tmp/book.mp3" <<'PY'
import sys
open(sys.argv[2], "wb").write(open(sys.argv[1], "rb").read() * 40)  # about 1.3 MB
PY
before=$(md5sum <"$tmp/book.mp3")
mkdir "$tmp/out"

# limited WHAT ARGS...: runs sarvello ARGS with files limited to 200 KiB.
limited() {
    local what=$1
    shift
    (ulimit -f 200 && exec "$bin" "$@") >"$tmp/stdout" 2>"$tmp/stderr"
    local rc=$?
    local left
    left=$(find "$tmp" -name '.sarvello-*')
    if [ $rc -ne 1 ] || ! grep -q "\"$tmp/[^\"]*\".*File too large" "$tmp/stderr" || [ -n "$left" ] ||
       [ "$(md5sum <"$tmp/book.mp3")" != "$before" ]; then
        echo "FAIL: $what: exit $rc, stderr [$(cat "$tmp/stderr")], left [$left]"
        fail=1
    fi
}
limited "split" split "$tmp/book.mp3" --parts 2 --no-tags --output "$tmp/out"
[ -z "$(ls -A "$tmp/out")" ] || { echo "FAIL: split left $(ls -A "$tmp/out")"; fail=1; }
limited "chapters --output" chapters "$tmp/book.mp3" --parts 2 --output "$tmp/out/copy.mp3"
[ -z "$(ls -A "$tmp/out")" ] || { echo "FAIL: chapters left $(ls -A "$tmp/out")"; fail=1; }
limited "chapters --in-place" chapters "$tmp/book.mp3" --parts 2 --in-place
exit $fail
