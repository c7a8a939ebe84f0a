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
    check('version', t.version[:2], (2, 4))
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
# part 1 and the last, shifted, in part 2. Chapter times count after the
# lead players skip (lame's delay 576 + 529), and end with the part's frames.
cut_ms = (parts[1]['FirstFrame'] * 1152 - 1105) / 44.1
played_ms = (parts[1]['LastFrame'] - parts[1]['FirstFrame'] + 1) * 1152 / 44.1
chap = lambda i: [(c.element_id, c.start_time, c.end_time, str(c.sub_frames.get('TIT2'))) for c in tag(i).getall('CHAP')]
check('chapters of part 1', chap(0), [('chp0', 0, 3000, 'Eins')])
check('chapters of part 2', chap(1), [('chp2', round(6000 - cut_ms), min(round(10031 - cut_ms), round(played_ms)), 'Drei')])
check('toc of part 1', [c.child_element_ids for c in tag(0).getall('CTOC')], [['chp0']])
check('toc of part 2', [c.child_element_ids for c in tag(1).getall('CTOC')], [['chp2']])
"

# Both tags, ID3v1 track 3: ID3v2 texts win over their cut-down ID3v1 copies,
# TRCK counts the parts (not 3/4), and so does the ID3v1 track byte, so that
# the two tags of a part agree; a typed track is both tags' own.
split both "$data/tags_both.mp3" --parts 4 --tags
expect both "
for i in range(4):
    check('artist', text(i, 'TPE1'), '$artist')
    check('album', text(i, 'TALB'), '$long_album')
    check('track', text(i, 'TRCK'), '%d/4' % (i + 1))
    check('v1 record', v1(i), {'title': 'Title', 'artist': '????', 'album': '$long_album'[:30], 'track': i + 1})
"
split typed "$data/tags_both.mp3" --parts 2 --tags --track 7
expect typed "
check('tracks', [(text(i, 'TRCK'), v1(i)['track']) for i in range(2)], [('7/2', 7), ('7/2', 7)])
"
mkdir -p "$tmp/plain"
"$bin" split "$data/tags_both.mp3" --parts 4 --tags --output "$tmp/plain" --json >"$tmp/plain.json" 2>/dev/null
expect plain "
check('v1 tracks without ID3v2', [v1(i)['track'] for i in range(4)], [3, 3, 3, 3])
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

# Frame for frame: a tagger's ID3v2.4 tag stays 2.4 with every frame (credits,
# several comments and lyrics, a label twice, release and original dates, a
# full date with its time, private frames) but those the part makes its own
# (TRCK, TLEN) and the whole file's gapless and loudness texts; an ID3v2.3
# tag with an extended header and people as IPLS stays 2.3, read whole. Read
# back as stored (translate=False), frame by frame.
"$py" - "$data/sample.mp3" "$tmp" <<'PY'
import shutil, sys
from mutagen.id3 import (ID3, COMM, PRIV, TCON, TDOR, TDRC, TDRL, TIPL, TIT2, TLEN, TMCL, TMOO, TPE1, TPRO, TPUB,
                         TRCK, TSST, TXXX, USLT)
src, tmp = sys.argv[1:3]
smpb = " 00000000 00000210 000007E8 00000000001A5A08 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000"
t = ID3()
for f in [TIT2(encoding=3, text=["Titel \u2014 lang"]), TPE1(encoding=3, text=["Eins", "Zwei"]), TCON(encoding=3, text=["Ambient"]),
          TIPL(encoding=3, people=[["producer", "Ann"], ["engineer", "B\u00f6b"]]), TMCL(encoding=3, people=[["piano", "Cleo"]]),
          COMM(encoding=3, lang="eng", desc="", text=["first"]), COMM(encoding=3, lang="deu", desc="", text=["zweite"]),
          COMM(encoding=3, lang="eng", desc="note", text=["with a description"]),
          COMM(encoding=0, lang="eng", desc="iTunNORM", text=[" 000003E8 00000384"]), COMM(encoding=0, lang="eng", desc="iTunSMPB", text=[smpb]),
          USLT(encoding=3, lang="eng", desc="", text="la la"), USLT(encoding=3, lang="deu", desc="Strophe", text="la la la"),
          TPUB(encoding=3, text=["Label One"]), TXXX(encoding=3, desc="LABEL", text=["Label Two"]),
          TXXX(encoding=0, desc="iTunSMPB", text=[smpb]), TXXX(encoding=0, desc="iTunNORM", text=[" 000003E8"]),
          TXXX(encoding=0, desc="iTunPGAP", text=["1"]), TXXX(encoding=0, desc="REPLAYGAIN_TRACK_GAIN", text=["-6.00 dB"]),
          TDRL(encoding=3, text=["2017-03-10"]), TDOR(encoding=3, text=["1999"]), TDRC(encoding=3, text=["2017-03-09T19:40:50"]),
          TMOO(encoding=3, text=["calm"]), TPRO(encoding=3, text=["2017 Someone"]), TSST(encoding=3, text=["Disc One"]),
          PRIV(owner="example.org", data=b"\x00\x01\xff"), TRCK(encoding=3, text=["3/9"]), TLEN(encoding=3, text=["10031"])]:
    t.add(f)
shutil.copy(src, tmp + "/frames24.mp3")
t.save(tmp + "/frames24.mp3", v2_version=4, padding=lambda info: 0)
shutil.copy(src, tmp + "/frames23.mp3")
t.update_to_v23()
t.save(tmp + "/frames23.mp3", v2_version=3, padding=lambda info: 0)
# The extended header (size 6, no CRC) that some taggers put in front of the frames.
d = bytearray(open(tmp + "/frames23.mp3", "rb").read())
size = (d[6] << 21) | (d[7] << 14) | (d[8] << 7) | d[9]
size += 10
d[5] |= 0x40
d[6:10] = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
d[10:10] = b"\x00\x00\x00\x06" + b"\x00\x00" + b"\x00\x00\x00\x00"
open(tmp + "/frames23.mp3", "wb").write(bytes(d))
# ID3v1 alone, its fields padded with blanks as some taggers write them.
v1 = b"TAG" + b"Test Title".ljust(30) + b"Test Artist".ljust(30) + b"Test Album".ljust(30) + b"2001" + b"A comment".ljust(28) + b"\0\x05\x0c"
open(tmp + "/v1only.mp3", "wb").write(open(src, "rb").read() + v1)
PY
frames_check="
from mutagen.id3 import ID3
whole = lambda k: k in ('TRCK', 'TLEN') or k.upper().startswith(('TXXX:REPLAYGAIN_', 'TXXX:ITUN', 'COMM:ITUN'))
src = ID3(SOURCE, load_v1=False, translate=False)
want = sorted((k, repr(v)) for k, v in src.items() if not whole(k))
for i in range(len(parts)):
    t = ID3(parts[i]['Path'], load_v1=False, translate=False)
    check('version %d' % i, t.version[:2], src.version[:2])
    check('frames %d' % i, sorted((k, repr(v)) for k, v in t.items() if k not in ('TRCK', 'TLEN')), want)
    check('track %d' % i, text(i, 'TRCK'), '%d/%d' % (i + 1, len(parts)))
    span = parts[i]['LastFrame'] - parts[i]['FirstFrame'] + 1
    check('length %d' % i, text(i, 'TLEN'), str(round(span * 1152 / 44.1)))
"
split frames24 "$tmp/frames24.mp3" --parts 2
expect frames24 "SOURCE = '$tmp/frames24.mp3'
$frames_check
check('a full date', text(0, 'TDRC'), '2017-03-09 19:40:50')
check('credits', sorted(k for k in tag(0).keys() if k in ('TIPL', 'TMCL')), ['TIPL', 'TMCL'])
"
split frames23 "$tmp/frames23.mp3" --parts 2
expect frames23 "SOURCE = '$tmp/frames23.mp3'
$frames_check
t = ID3(parts[0]['Path'], load_v1=False, translate=False)
check('people as IPLS', 'IPLS' in t, True)
check('date frames', [str(t.get(k)) for k in ('TYER', 'TDAT', 'TIME')], ['2017', '0903', '1940'])
check('title of the extended tag', text(0, 'TIT2'), 'Titel \u2014 lang')
"
# The texts of an ID3v1-only source, without the blanks that pad its fields.
split v1only "$tmp/v1only.mp3" --parts 2
expect v1only "
for i in range(2):
    check('texts %d' % i, [text(i, k) for k in ('TIT2', 'TPE1', 'TALB', 'TDRC')], ['Test Title', 'Test Artist', 'Test Album', '2001'])
    check('comment %d' % i, [str(c) for c in tag(i).getall('COMM')], ['A comment'])
"

# Chapters on the audio's timeline: six chapters of 10 s, split at them, plain
# and sample-exact: every part holds its own chapter, from 0 to its length
# as played, which its TLEN states too; split in two, the second part holds chapters 4 to 6 at their
# times less the part's start as heard.
ffmpeg -nostdin -loglevel error -y -f lavfi -i "sine=frequency=440:duration=60" -c:a libmp3lame -b:a 64k "$tmp/six.mp3"
"$py" - "$tmp/six.mp3" <<'PY'
import sys
from mutagen.id3 import ID3, CHAP, CTOC, CTOCFlags, TIT2, TLEN
t = ID3(sys.argv[1])
t.add(TLEN(encoding=0, text=["60000"]))
ids = ["c%d" % k for k in range(6)]
t.add(CTOC(element_id="toc", flags=CTOCFlags.TOP_LEVEL | CTOCFlags.ORDERED, child_element_ids=ids))
for k, i in enumerate(ids):
    t.add(CHAP(element_id=i, start_time=k * 10000, end_time=(k + 1) * 10000, sub_frames=[TIT2(encoding=3, text=["Kapitel %d" % (k + 1)])]))
t.save(sys.argv[1])
PY
chapters_check="
def chapters(i):
    out = subprocess.run(['ffprobe', '-v', 'error', '-show_chapters', '-of', 'json', parts[i]['Path']],
                         capture_output=True, text=True, check=True).stdout
    return [(round(float(c['start_time']) * 1000), round(float(c['end_time']) * 1000), c['tags'].get('title')) for c in json.loads(out)['chapters']]
"
split six "$tmp/six.mp3" --chapters
expect six "$chapters_check
check('parts', len(parts), 6)
for i in range(len(parts)):
    span = parts[i]['LastFrame'] - parts[i]['FirstFrame'] + 1
    check('chapter of part %d' % (i + 1), chapters(i), [(0, round(span * 1152 / 44.1), 'Kapitel %d' % (i + 1))])
"
split sixexact "$tmp/six.mp3" --chapters --gapless
expect sixexact "$chapters_check
check('parts', len(parts), 6)
for i in range(len(parts)):
    c = chapters(i)
    check('chapter of part %d' % (i + 1), [(s, t) for s, e, t in c], [(0, 'Kapitel %d' % (i + 1))])
    if len(c) == 1 and abs(c[0][1] - 10000) > 1:
        check('end of part %d' % (i + 1), c[0][1], 10000)
    check('length of part %d' % (i + 1), text(i, 'TLEN'), str(c[0][1]) if c else None)
"
split sixhalves "$tmp/six.mp3" --parts 2
expect sixhalves "$chapters_check
# ffmpeg's delay of 576 samples with the decoder's 529: the part's start as heard.
begin = (parts[1]['FirstFrame'] * 1152 - 1105) / 44.1
played = (parts[1]['LastFrame'] - parts[1]['FirstFrame'] + 1) * 1152 / 44.1
check('chapters of part 2', chapters(1), [(round(k * 10000 - begin), min(round((k + 1) * 10000 - begin), round(played)), 'Kapitel %d' % (k + 1)) for k in (3, 4, 5)])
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
