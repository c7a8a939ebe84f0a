#!/usr/bin/env bash
# Started with standard output or error closed (">&-", "2>&-"), sarvello
# split writes every part whole: no listing line and no message lands inside
# a part file that took the closed descriptor's number.
# Usage: closed_streams.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"
mkdir "$tmp/in"
"$py" - "$data/cbr_noinfo.mp3" "$tmp/in" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
for i in range(8):
    open("%s/s%d.mp3" % (sys.argv[2], i), "wb").write(d * 20)
PY
# One input that is no MP3, so that an error line is printed too.
cp "$data/text.mp3" "$tmp/in/zz-text.mp3"

# check: the parts of each source, joined in order, are the source's bytes.
check() {
    "$py" - "$tmp/in" "$tmp/out" "$1" <<'PY' || fail=1
import glob, os, sys
src, out, what = sys.argv[1:4]
bad = []
for i in range(8):
    parts = sorted(glob.glob("%s/s%d-*.mp3" % (out, i)))
    joined = b"".join(open(p, "rb").read() for p in parts)
    if len(parts) != 10 or joined != open("%s/s%d.mp3" % (src, i), "rb").read():
        bad.append("s%d (%d parts)" % (i, len(parts)))
if bad:
    print("FAIL: %s: damaged or missing parts of %s" % (what, ", ".join(bad)))
    sys.exit(1)
PY
}

for closed in ">&- 2>/dev/null" "2>&- >/dev/null" ">&- 2>&-"; do
    rm -rf "$tmp/out" && mkdir "$tmp/out"
    eval '"$bin" split "$tmp"/in/*.mp3 --parts 10 --no-tags --output "$tmp/out" --jobs 2' "$closed"
    check "$closed"
done
# The JSON listing, the longest output, with standard output closed.
rm -rf "$tmp/out" && mkdir "$tmp/out"
"$bin" split "$tmp"/in/s*.mp3 --parts 10 --no-tags --output "$tmp/out" --jobs 2 --json >&-
check "--json >&-"
exit $fail
