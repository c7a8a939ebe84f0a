#!/usr/bin/env bash
# Usage errors exit 2; help exits 0.
# Usage: usage.sh BUILD_DIR DATA_DIR
set -u
bin="$1/sarvello"
data="$2"
fail=0
expect() {  # expect STATUS ARGS...
    local want=$1; shift
    "$bin" "$@" >/dev/null 2>&1; local rc=$?
    if [ $rc -ne "$want" ]; then echo "FAIL: sarvello $*: exit $rc, expected $want"; fail=1; fi
}
expect 2
expect 2 info
expect 2 frames
expect 2 peaks
expect 2 nosuchcommand "$data/sample.mp3"
expect 2 info --nosuchoption "$data/sample.mp3"
expect 2 info "$data/sample.mp3" "$data/mono.mp3"
expect 2 peaks --json "$data/sample.mp3"
expect 0 --help
expect 0 info --help
exit $fail
