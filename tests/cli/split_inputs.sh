#!/usr/bin/env bash
# sarvello split never writes a part over an input of its run: its own source
# (by a --name template or a cue title), another FILE of a batch, or a part
# file another FILE of the batch writes, whatever the case of the names.
# Usage: split_inputs.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

# same_as_copies DIR: every *.mp3 in DIR still equals its copy in DIR.orig.
same_as_copies() {
    local f
    for f in "$1.orig"/*; do
        cmp -s "$f" "$1/$(basename "$f")" || return 1
    done
}

# fresh DIR FILE...: DIR holds copies of the fixtures FILE... (as name=fixture)
# and DIR.orig the same, to compare with afterwards.
fresh() {
    local dir=$1 entry
    shift
    rm -rf "$dir" "$dir.orig"
    mkdir -p "$dir" "$dir.orig"
    for entry in "$@"; do
        cp "$data/${entry#*=}" "$dir/${entry%%=*}"
        cp "$data/${entry#*=}" "$dir.orig/${entry%%=*}"
    done
}

# 1. A part named like its own source: by {base}, and by a cue title.
r="$tmp/r"
fresh "$r" song.mp3=sample.mp3
printf 'FILE "song.mp3" MP3\n  TRACK 01 AUDIO\n    TITLE "Intro"\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE "song"\n    INDEX 01 00:02:00\n' >"$tmp/song.cue"
for args in "--parts 3 --name {base}" "--cue $tmp/song.cue --name {title}"; do
    read -r -a extra <<<"$args"
    "$bin" split "$r/song.mp3" --output "$r" "${extra[@]}" >"$tmp/out" 2>"$tmp/err"
    rc=$?
    part=1
    [[ $args == *cue* ]] && part=2
    if [ $rc -ne 1 ] || [ "$(cat "$tmp/err")" != "Part $part would replace the source file \"$r/song.mp3\". Nothing was written." ] ||
       [ -s "$tmp/out" ] || [ "$(ls -A "$r")" != "song.mp3" ] || ! same_as_copies "$r"; then
        echo "FAIL: own source ($args): exit $rc, stderr [$(cat "$tmp/err")], files [$(ls -A "$r")]"; fail=1
    fi
done

# 2. Every source of a batch named by {base} alone.
b="$tmp/b"
fresh "$b" one.mp3=sample.mp3 two.mp3=vbr.mp3
"$bin" split "$b/one.mp3" "$b/two.mp3" --parts 2 --output "$b" --name "{base}" >"$tmp/out" 2>"$tmp/err"
rc=$?
if [ $rc -ne 1 ] || ! grep -qx "$b/one.mp3: Part 1 would replace the source file \"$b/one.mp3\". Nothing was written." "$tmp/err" ||
   ! grep -qx "$b/two.mp3: Part 1 would replace the source file \"$b/two.mp3\". Nothing was written." "$tmp/err" ||
   [ "$(ls "$b" | tr '\n' ' ')" != "one.mp3 two.mp3 " ] || ! same_as_copies "$b"; then
    echo "FAIL: batch of {base}: exit $rc, stderr [$(cat "$tmp/err")], files [$(ls "$b")]"; fail=1
fi

# 3. The same batch run twice in one folder: the parts of the first run are
# inputs of the second, and none of them is replaced, in any argument order.
d="$tmp/twice"
fresh "$d" a.mp3=sample.mp3
"$bin" split "$d"/*.mp3 --parts 3 --output "$d" >/dev/null 2>"$tmp/err" || { echo "FAIL: first run [$(cat "$tmp/err")]"; fail=1; }
rm -rf "$d.orig"; cp -r "$d" "$d.orig"
inputs=("$d"/*.mp3)
for order in forward backward; do
    args=("${inputs[@]}")
    [ $order = backward ] && args=($(printf '%s\n' "${inputs[@]}" | sort -r))
    "$bin" split "${args[@]}" --parts 3 --output "$d" >"$tmp/out" 2>"$tmp/err"
    rc=$?
    if [ $rc -ne 1 ] || ! grep -qx "$d/a.mp3: Part 1 would replace the source file \"$d/a-01.mp3\". Nothing was written." "$tmp/err" ||
       ! same_as_copies "$d" || [ "$(wc -l <"$tmp/out")" -ne 9 ]; then
        echo "FAIL: second run ($order): exit $rc, stderr [$(cat "$tmp/err")], files [$(ls "$d")]"; fail=1
    fi
done

# 4. Names that differ by extension, by digits that run into the number, or
# only by case are one file: the later source is refused, and every listed
# file exists.
for names in "song.mp3 song.mpeg {base}-{n}" "a.mp3 a1.mp3 {base}{n}" "Intro.mp3 intro.mp3 {base}-{n}"; do
    read -r first second template <<<"$names"
    c="$tmp/c"
    fresh "$c" "$first=sample.mp3" "$second=sample.mp3"
    mkdir "$c/out"
    "$bin" split "$c/$first" "$c/$second" --parts 12 --output "$c/out" --name "$template" >"$tmp/out" 2>"$tmp/err"
    rc=$?
    listed=$(cut -d' ' -f1 "$tmp/out" | sort | tr '\n' ' ')
    present=$(ls "$c/out" | sed "s#^#$c/out/#" | sort | tr '\n' ' ')
    if [ $rc -ne 1 ] || ! grep -q "^$c/$second: Part [0-9]* would be written to \".*\", which part [0-9]* of \"$c/$first\" takes in this run. Nothing was written" "$tmp/err" ||
       [ "$(wc -l <"$tmp/out")" -ne 12 ] || [ "$listed" != "$present" ]; then
        echo "FAIL: colliding names ($names): exit $rc, stderr [$(cat "$tmp/err")], listed [$listed], present [$present]"; fail=1
    fi
done

exit $fail
