#!/usr/bin/env bash
# The ID3v2 tags of parts (--id3v2), read back with mutagen and ffprobe: texts
# keep what the source's tag has (Unicode, full length, the full date, the
# comment's language) unless the part was given its own; TRCK counts the parts
# written or follows a sheet's own numbers; TLEN and chapters are the part's
# own; ReplayGain values, RVA2 and UFID of the whole source are dropped.
# Usage: split_id3v2.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"

# split NAME SRC ARGS...: splits SRC into $tmp/NAME with --id3v2 and --json.
split() {
    local name=$1 src=$2
    shift 2
    mkdir -p "$tmp/$name"
    "$bin" split "$src" --id3v2 --json --output "$tmp/$name" "$@" >"$tmp/$name.json" 2>"$tmp/$name.err" ||
        { echo "FAIL: $name: exit $?, stderr [$(cat "$tmp/$name.err")]"; fail=1; }
}

# expect NAME PYTHON: runs the checks in PYTHON over the parts of split NAME;
# `parts` is the written list, `tag(i)` the ID3v2 tag of part file i (ID3v1
# not merged in), `v1(i)` its ID3v1 record, `probe(i)` ffprobe's tags.
expect() {
    "$py" - "$tmp/$1.json" "$1" <<PY || fail=1
import json, subprocess, sys
from mutagen.id3 import ID3
parts = json.load(open(sys.argv[1]))["Written"]
name = sys.argv[2]
def tag(i):
    return ID3(parts[i]["Path"], load_v1=False)
def text(i, frame):
    f = tag(i).get(frame)
    return None if f is None else str(f)
def v1(i):
    d = open(parts[i]["Path"], "rb").read()[-128:]
    cut = lambda a, b: d[a:b].split(b"\\0")[0].decode("latin-1")
    return {"title": cut(3, 33), "artist": cut(33, 63), "album": cut(63, 93), "track": d[126]} if d[:3] == b"TAG" else None
def probe(i):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format_tags", "-of", "json", parts[i]["Path"]],
                         capture_output=True, text=True, check=True).stdout
    return {k.lower(): v for k, v in json.loads(out)["format"].get("tags", {}).items()}
failed = []
def check(what, got, want):
    if got != want:
        failed.append("%s: %s is %r, expected %r" % (name, what, got, want))
$2
for f in failed:
    print("FAIL: " + f)
sys.exit(1 if failed else 0)
PY
}

long_album="A Long Album Title That Runs Past Thirty Characters"
artist=$'\u5742\u672c\u9f8d\u4e00'

# A tagger's ID3v2.4 tag, no ID3v1: every text stays the source's; the frames
# of the whole file become the part's own.
split v24 "$data/tags_v24.mp3" --parts 2
expect v24 "
for i in range(2):
    t = tag(i)
    check('version', t.version[:2], (2, 3))
    check('title', text(i, 'TIT2'), 'Ganzes St\u00fcck')
    check('artist', text(i, 'TPE1'), '$artist')
    check('album', text(i, 'TALB'), '$long_album')
    check('date', text(i, 'TDRC'), '2004-05-06')
    check('genre', text(i, 'TCON'), 'Ambient')
    comm = t.getall('COMM')
    check('comment', [(c.lang, c.desc, str(c)) for c in comm], [('deu', '', 'Ein Kommentar')])
    check('track', text(i, 'TRCK'), '%d/2' % (i + 1))
    check('lyrics', [str(u) for u in t.getall('USLT')], ['la la la'])
    check('cover', len(t.getall('APIC')), 1)
    check('kept TXXX', sorted(x.desc for x in t.getall('TXXX')), ['Source'])
    for gone in ('RVA2', 'UFID'):
        check(gone, t.getall(gone), [])
    span = parts[i]['LastFrame'] - parts[i]['FirstFrame'] + 1
    check('length', text(i, 'TLEN'), str(round(span * 1152 / 44.1)))
    check('ffprobe artist', probe(i).get('artist'), '$artist')
# Chapters: 0-3 s, 3-6 s and 6 s-end; the cut near 5 s keeps the first in
# part 1 and the last, shifted, in part 2.
cut_ms = parts[1]['FirstFrame'] * 1152 / 44.1
chap = lambda i: [(c.element_id, c.start_time, c.end_time, str(c.sub_frames.get('TIT2'))) for c in tag(i).getall('CHAP')]
check('chapters of part 1', chap(0), [('chp0', 0, 3000, 'Eins')])
check('chapters of part 2', chap(1), [('chp2', round(6000 - cut_ms), round(10031 - cut_ms), 'Drei')])
check('toc of part 1', [c.child_element_ids for c in tag(0).getall('CTOC')], [['chp0']])
check('toc of part 2', [c.child_element_ids for c in tag(1).getall('CTOC')], [['chp2']])
"

# Both tags, ID3v1 track 3: ID3v2 texts win over their cut-down ID3v1 copies,
# TRCK counts the parts (not 3/4), the ID3v1 records keep today's rule.
split both "$data/tags_both.mp3" --parts 4 --tags
expect both "
for i in range(4):
    check('artist', text(i, 'TPE1'), '$artist')
    check('album', text(i, 'TALB'), '$long_album')
    check('track', text(i, 'TRCK'), '%d/4' % (i + 1))
    check('v1 record', v1(i), {'title': 'Title', 'artist': '????', 'album': '$long_album'[:30], 'track': 3})
"

# Texts of the command line: Unicode and full length in ID3v2 and in names,
# the Latin-1 cut in ID3v1; a changed year replaces the date. Only two parts
# of three are written: TRCK counts those.
long_title=$'\u00dcber den Wolken \u2014 eine sehr lange \u00dcberschrift'
split opts "$data/tags_v24.mp3" --parts 3 --tags --title "$long_title" --year 1999 --name "{title} {n}"
expect opts "
for i in range(3):
    check('title', text(i, 'TIT2'), '$long_title')
    check('date', text(i, 'TDRC'), '1999')
    check('artist', text(i, 'TPE1'), '$artist')
    check('name', parts[i]['Path'].rsplit('/', 1)[1], '$long_title %d.mp3' % (i + 1))
    check('v1 title', v1(i)['title'], '$long_title'.encode('latin-1', 'replace').decode('latin-1')[:30])
"

# A sheet's own numbers: from TRACK 05 they are 5/6 and 6/6; audio before the
# first track is no track of the sheet and has no TRCK.
printf 'FILE "x.mp3" MP3\n  TRACK 05 AUDIO\n    TITLE "F\xc3\xbcnf"\n    INDEX 01 00:00:00\n  TRACK 06 AUDIO\n    INDEX 01 00:04:00\n' >"$tmp/five.cue"
split five "$data/sample.mp3" --cue "$tmp/five.cue"
expect five "
check('tracks', [text(i, 'TRCK') for i in range(2)], ['5/6', '6/6'])
check('title', text(0, 'TIT2'), 'F\u00fcnf')
"
printf 'FILE "x.mp3" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:02:00\n  TRACK 02 AUDIO\n    INDEX 01 00:05:00\n' >"$tmp/hidden.cue"
split hidden "$data/sample.mp3" --cue "$tmp/hidden.cue"
expect hidden "
check('tracks', [text(i, 'TRCK') for i in range(3)], [None, '1/2', '2/2'])
"

# A tag larger than TagLib is given whole: 9 MiB of cover art as a tagger
# writes it, copied into every part as it stands; the texts and chapters are
# the part's own as for any tag. A title of that size inside a chapter would
# be rewritten for each part: refused with a message, nothing written.
"$py" - "$data/sample.mp3" "$tmp" <<'PY'
import shutil, sys
from mutagen.id3 import ID3, APIC, CHAP, CTOC, CTOCFlags, TIT2
src, tmp = sys.argv[1:3]
art = bytes((i * 7 + 1) % 256 for i in range(9 * 1024 * 1024))
for name, frames in (("art", [TIT2(encoding=3, text="Show"), APIC(encoding=3, mime="image/png", type=3, desc="Cover", data=art),
                              CTOC(element_id="toc", flags=CTOCFlags.TOP_LEVEL | CTOCFlags.ORDERED, child_element_ids=["a", "b"], sub_frames=[]),
                              CHAP(element_id="a", start_time=0, end_time=4000, sub_frames=[TIT2(encoding=3, text="Eins")]),
                              CHAP(element_id="b", start_time=4000, end_time=9000, sub_frames=[TIT2(encoding=3, text="Zwei")])]),
                     ("title", [CHAP(element_id="a", start_time=0, end_time=4000, sub_frames=[TIT2(encoding=0, text="x" * (9 * 1024 * 1024))])])):
    shutil.copy(src, "%s/%s.mp3" % (tmp, name))
    t = ID3()
    for f in frames:
        t.add(f)
    t.save("%s/%s.mp3" % (tmp, name), v2_version=4)
PY
split art "$tmp/art.mp3" --chapters
expect art "
art = bytes((i * 7 + 1) % 256 for i in range(9 * 1024 * 1024))
for i in range(2):
    check('picture %d' % i, [(p.mime, p.desc, p.data == art) for p in tag(i).getall('APIC')], [('image/png', 'Cover', True)])
    check('title %d' % i, text(i, 'TIT2'), ['Eins', 'Zwei'][i])
    check('track %d' % i, text(i, 'TRCK'), '%d/3' % (i + 1))  # the audio after the last chapter is a third part
    check('chapters %d' % i, [c.element_id for c in tag(i).getall('CHAP')], [['a', 'b'][i]])
"
mkdir "$tmp/refused"
for mode in --chapters "--parts 2 --id3v2"; do
    # shellcheck disable=SC2086
    "$bin" split "$tmp/title.mp3" $mode --output "$tmp/refused" >"$tmp/refused.out" 2>"$tmp/refused.err"; rc=$?
    if [ $rc -ne 1 ] || ! grep -q "^The .*ID3v2 tag .* 9 MiB.*; at most 8 MiB" "$tmp/refused.err" || [ -n "$(ls -A "$tmp/refused")" ]; then
        echo "FAIL: a 9 MiB chapter title with $mode: exit $rc, stderr [$(cat "$tmp/refused.err")], written [$(ls -A "$tmp/refused")]"
        fail=1
    fi
done

exit $fail
