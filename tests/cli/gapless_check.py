"""Checks of sample-exact parts (`sarvello split --gapless`) with the public
decoders ffmpeg and mpg123 and the public tag reader mutagen.

  gapless_check.py SRC INFO_JSON GAPLESS_RESULT_JSON PLAIN_RESULT_JSON [--mpg123-lsb N]

- every gapless part file ends with the bytes of the plain part file of the
  same split: the part's own frames (and its ID3v1 record) are unchanged;
- the parts decoded one by one and joined give the source's decode: exactly
  with ffmpeg, and with mpg123 (gapless on) within N (default 0) of it;
- mutagen's length of each part is its exact sample count, as ffmpeg decodes it.

A source whose walk left its last frames unindexed gives parts without them:
the joined parts then equal the start of the source's decode.
Prints nothing and exits 0 when all holds; prints what failed and exits 1.
"""

import array
import json
import subprocess
import sys

from mutagen.mp3 import MP3

failures = []


def fail(text):
    failures.append(text)


def ffmpeg_pcm(path):
    out = subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-i", path, "-f", "s16le", "-"],
                         capture_output=True)
    if out.returncode != 0:
        fail("%s: ffmpeg: %s" % (path, out.stderr.decode(errors="replace").strip()))
    return array.array("h", out.stdout[:len(out.stdout) // 2 * 2])


def mpg123_pcm(path):
    out = subprocess.run(["mpg123", "-q", "--gapless", "-s", path], capture_output=True)
    if out.returncode != 0:
        fail("%s: mpg123 failed" % path)
    return array.array("h", out.stdout[:len(out.stdout) // 2 * 2])


def compare(what, source, parts, tolerance, whole):
    joined = array.array("h")
    for p in parts:
        joined.extend(p)
    if whole and len(joined) != len(source):
        fail("%s: joined parts have %d values, the source %d" % (what, len(joined), len(source)))
    if len(joined) > len(source):
        fail("%s: joined parts are longer than the source (%d > %d)" % (what, len(joined), len(source)))
    worst, first = 0, None
    for i, (a, b) in enumerate(zip(source, joined)):
        d = abs(a - b)
        if d > tolerance and first is None:
            first = i
        worst = max(worst, d)
    if first is not None:
        fail("%s: joined parts differ from the source at value %d (largest difference %d, allowed %d)"
             % (what, first, worst, tolerance))


def main():
    args = sys.argv[1:]
    tolerance = 0
    if "--mpg123-lsb" in args:
        i = args.index("--mpg123-lsb")
        tolerance = int(args[i + 1])
        del args[i:i + 2]
    src, info_path, gapless_path, plain_path = args
    info = json.load(open(info_path))
    gapless = json.load(open(gapless_path))["Written"]
    plain = json.load(open(plain_path))["Written"]
    channels, rate = info["Channels"], info["SampleRate"]
    whole = info["IndexedFrameCount"] == info["FrameCount"]

    if len(gapless) != len(plain):
        fail("%d gapless files, %d plain ones" % (len(gapless), len(plain)))
    for g, p in zip(gapless, plain):
        gb, pb = open(g["Path"], "rb").read(), open(p["Path"], "rb").read()
        if not gb.endswith(pb) or len(gb) == len(pb):
            fail("%s does not end with the part's own bytes (%s)" % (g["Path"], p["Path"]))
        if g["Bytes"] != len(gb):
            fail("%s: reported %d bytes, holds %d" % (g["Path"], g["Bytes"], len(gb)))

    paths = [g["Path"] for g in gapless]
    ff_parts = [ffmpeg_pcm(p) for p in paths]
    compare("ffmpeg", ffmpeg_pcm(src), ff_parts, 0, whole)
    compare("mpg123", mpg123_pcm(src), [mpg123_pcm(p) for p in paths], tolerance, whole)

    for path, pcm in zip(paths, ff_parts):
        samples = len(pcm) // channels
        length = MP3(path).info.length
        if round(length * rate) != samples:
            fail("%s: mutagen's length %.6f s is %d samples, the part decodes to %d"
                 % (path, length, round(length * rate), samples))

    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


main()
