"""Checks of sample-exact parts (`sarvello split --gapless`) with the public
decoders ffmpeg, mpg123 and GStreamer (decodebin, which picks its libmpg123
element) and the public tag reader mutagen.

  gapless_check.py SRC INFO_JSON GAPLESS_RESULT_JSON PLAIN_RESULT_JSON
                   [--mpg123-lsb N] [--plain P,P,...] [--cut-short-end]
                   [--times T1,T2,...]

- every gapless part file ends with the bytes of the plain part file of the
  same split: the part's own frames (and its ID3v1 record) are unchanged;
  the parts named by --plain are the plain part file itself;
- --times: the split was cut at these times (decimal seconds, after the
  first part, which starts at 0): each decoder gives part i exactly the
  samples round(t_i x rate) up to round(t_i+1 x rate) of the source's decode
  (the last to its end); such parts hold a frame at either end that the
  plain part does not, so they are not held against the plain files;
- each decoder gives each part exactly the samples its header promises:
  frames x samples per frame - (delay + 529) - (padding - 529, when positive);
- the parts decoded one by one and joined give the source's decode: exactly
  with ffmpeg, and with mpg123 and GStreamer within N (default 0) of it;
- mutagen's length of each part is its exact sample count.

What each decoder's decode of the source is compared with:
- ffmpeg does not output a VBRI frame (it reads it as a tag); the program
  and libmpg123 play it as the silent frame it is, so ffmpeg's decode gets
  that frame's silence in front;
- GStreamer reads the delay and padding only after "LAME"; for a source whose
  encoder string is ffmpeg's ("Lavc", "Lavf"), which ffmpeg and mpg123 honour,
  its decode of the source is trimmed here as theirs is;
- --cut-short-end: the source's last frame is cut short. ffmpeg decodes what
  is left of it, libmpg123 and the program's frame walk leave it out.
A source whose walk left its last frames unindexed gives parts without them:
the joined parts then equal the start of the source's decode.
Prints nothing and exits 0 when all holds; prints what failed and exits 1.
"""

import array
import concurrent.futures
import fractions
import json
import os
import struct
import subprocess
import sys
import tempfile
import wave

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


def gstreamer_pcm(path):
    fd, wav = tempfile.mkstemp(suffix=".wav")
    os.close(fd)
    try:
        out = subprocess.run(["gst-launch-1.0", "-q", "filesrc", "location=" + path, "!", "decodebin", "!",
                              "audioconvert", "dithering=none", "!", "audio/x-raw,format=S16LE", "!", "wavenc", "!",
                              "filesink", "location=" + wav], capture_output=True)
        if out.returncode != 0:
            fail("%s: gst-launch-1.0: %s" % (path, out.stderr.decode(errors="replace").strip()))
            return array.array("h")
        with wave.open(wav) as w:
            return array.array("h", w.readframes(w.getnframes()))
    finally:
        os.unlink(wav)


DECODERS = [("ffmpeg", ffmpeg_pcm), ("mpg123", mpg123_pcm), ("GStreamer", gstreamer_pcm)]

# Layer III, by the header's version bits: samples per frame and side
# information bytes (two channels, one channel).
SAMPLES_PER_FRAME = {3: 1152, 2: 576, 0: 576}
SIDE_INFO = {3: (32, 17), 2: (17, 9), 0: (17, 9)}


def id3v2_end(data):
    if data[:3] != b"ID3" or len(data) < 10:
        return 0
    size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
    return 10 + size + (10 if data[5] & 0x10 else 0)


def tag_fields(data, at):
    """The Xing/Info tag of the frame at `at`: (frames or None, encoder, delay,
    padding, spf); None when the frame carries none."""
    version = (data[at + 1] >> 3) & 3
    mono = (data[at + 3] >> 6) == 3
    pos = at + 4 + SIDE_INFO[version][1 if mono else 0]
    if data[pos:pos + 4] not in (b"Xing", b"Info"):
        return None
    flags = struct.unpack(">I", data[pos + 4:pos + 8])[0]
    pos += 8
    frames = None
    if flags & 1:
        frames = struct.unpack(">I", data[pos:pos + 4])[0]
        pos += 4
    pos += (4 if flags & 2 else 0) + (100 if flags & 4 else 0) + (4 if flags & 8 else 0)
    ext = data[pos:pos + 36]
    delay = (ext[21] << 4) | (ext[22] >> 4)
    padding = ((ext[22] & 0x0F) << 8) | ext[23]
    return frames, bytes(ext[:9]), delay, padding, SAMPLES_PER_FRAME[version]


def promised_samples(path):
    """Samples a part's header promises, per channel."""
    data = open(path, "rb").read()
    fields = tag_fields(data, id3v2_end(data))
    if fields is None or fields[0] is None:
        fail("%s: no Xing or Info frame with a frame count" % path)
        return None
    frames, _, delay, padding, spf = fields
    return frames * spf - (delay + 529) - max(padding - 529, 0)


def trimmed_by_tag(pcm, src, info, channels):
    """pcm of an untrimmed decode of src, trimmed as ffmpeg and mpg123 trim by
    the source's tag."""
    data = open(src, "rb").read()
    start = id3v2_end(data)
    at = data.find(b"\xff", start)
    fields = tag_fields(data, at) if at >= 0 else None
    if fields is None or fields[0] is None:
        return pcm
    frames, _, delay, padding, spf = fields
    end = len(pcm)
    if frames == info["FrameCount"] and padding > 529:
        end -= (padding - 529) * channels
    return pcm[(delay + 529) * channels:end]


def source_encoder(src):
    data = open(src, "rb").read()
    at = data.find(b"\xff", id3v2_end(data))
    fields = tag_fields(data, at) if at >= 0 else None
    return fields[1] if fields else b""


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
    plain_parts = set()
    cut_short_end = False
    if "--mpg123-lsb" in args:
        i = args.index("--mpg123-lsb")
        tolerance = int(args[i + 1])
        del args[i:i + 2]
    if "--plain" in args:
        i = args.index("--plain")
        plain_parts = {int(p) for p in args[i + 1].split(",")}
        del args[i:i + 2]
    if "--cut-short-end" in args:
        args.remove("--cut-short-end")
        cut_short_end = True
    times = None
    if "--times" in args:
        i = args.index("--times")
        times = [fractions.Fraction(t) for t in args[i + 1].split(",")]
        del args[i:i + 2]
    src, info_path, gapless_path, plain_path = args
    info = json.load(open(info_path))
    gapless = json.load(open(gapless_path))["Written"]
    plain = json.load(open(plain_path))["Written"]
    channels, rate, spf = info["Channels"], info["SampleRate"], info["SamplesPerFrame"]
    whole = info["IndexedFrameCount"] == info["FrameCount"]
    data = open(src, "rb").read()
    first = info["FirstFrameOffset"]
    vbri_first = data[first + 36:first + 40] == b"VBRI"
    ffmpeg_encoded = source_encoder(src)[:4] in (b"Lavc", b"Lavf")

    if len(gapless) != len(plain):
        fail("%d gapless files, %d plain ones" % (len(gapless), len(plain)))
    for g, p in zip(gapless, plain):
        gb, pb = open(g["Path"], "rb").read(), open(p["Path"], "rb").read()
        if g["Part"] in plain_parts:
            if gb != pb:
                fail("%s is not the plain part file %s" % (g["Path"], p["Path"]))
        elif times is None and (not gb.endswith(pb) or len(gb) == len(pb)):
            fail("%s does not end with the part's own bytes (%s)" % (g["Path"], p["Path"]))
        if g["Bytes"] != len(gb):
            fail("%s: reported %d bytes, holds %d" % (g["Path"], g["Bytes"], len(gb)))
    written = [g for g in gapless if g["Part"] not in plain_parts]
    if plain_parts:
        # Joined decodes hold only for sample-exact parts throughout.
        whole = False
    paths = [g["Path"] for g in written]
    promised = {path: promised_samples(path) for path in paths}

    # Every decode at once: each is a process of its own.
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        decoded = {(name, path): pool.submit(decode, path)
                   for name, decode in DECODERS for path in [src] + paths}
        decoded = {key: job.result() for key, job in decoded.items()}

    counts = {}
    for name, _ in DECODERS:
        source = decoded[(name, src)]
        if name == "ffmpeg" and vbri_first:
            source = array.array("h", bytes(2 * spf * channels)) + source
        if name == "ffmpeg" and cut_short_end:
            source = source[:len(source) - spf * channels]
        if name == "GStreamer" and ffmpeg_encoded:
            source = trimmed_by_tag(source, src, info, channels)
        parts = [decoded[(name, p)] for p in paths]
        for path, pcm in zip(paths, parts):
            if promised[path] is not None and len(pcm) != promised[path] * channels:
                fail("%s: %s gives %d samples, the header promises %d"
                     % (path, name, len(pcm) // channels, promised[path]))
        if times is not None:
            # round(t x rate), halves up, as the program rounds.
            starts = [0] + [int(t * rate + fractions.Fraction(1, 2)) for t in times]
            ends = starts[1:] + [len(source) // channels]
            want = [b - a for a, b in zip(starts, ends)]
            got = [len(pcm) // channels for pcm in parts]
            if not whole:
                # The last part ends where the walk did.
                got, want = got[:-1], want[:-1]
            if got != want:
                fail("%s: parts of %s samples, the times ask for %s (from samples %s)" % (name, got, want, starts))
        if not plain_parts:
            compare(name, source, parts, 0 if name == "ffmpeg" else tolerance, whole)
        counts[name] = [len(pcm) // channels for pcm in parts]

    for path, samples in zip(paths, counts["ffmpeg"]):
        length = MP3(path).info.length
        if round(length * rate) != samples:
            fail("%s: mutagen's length %.6f s is %d samples, the part decodes to %d"
                 % (path, length, round(length * rate), samples))

    for f in failures:
        print(f)
    sys.exit(1 if failures else 0)


main()
