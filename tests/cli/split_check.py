"""Checks of `sarvello split` results against the source file, the public
decoder mpg123 and the public tag reader mutagen. Used by the split_*.sh tests.

  split_check.py exact SRC RESULT_JSON INFO_JSON [--tags] [--id3v2] [--cuts F,F,...]
  split_check.py cuts INFO_JSON parts N | time SECONDS | frames F,F,... | times S,S,...
  split_check.py silence PEAKS INFO_JSON PERCENT PAUSE_MS
  split_check.py tags RESULT_JSON FIELD=VALUE...
  split_check.py id3v2 SRC RESULT_JSON FIELD=VALUE...

Every check prints nothing and exits 0 when it holds, or prints what failed
and exits 1. `cuts` and `silence` print the predicted cut frames.
"""

import json
import struct
import subprocess
import sys

# Layer III bitrates in kbit/s by bitrate index: MPEG-1, and MPEG-2/2.5.
BITRATES_V1 = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
BITRATES_V2 = [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]
SAMPLE_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}

failures = []


def fail(text):
    failures.append(text)


def is_frame_header(b):
    return len(b) >= 2 and b[0] == 0xFF and (b[1] & 0xE0) == 0xE0


def frame_length(h):
    """Length of a Layer III frame from its header (not for free format)."""
    version = (h[1] >> 3) & 3
    rate = SAMPLE_RATES[version][(h[2] >> 2) & 3]
    pad = (h[2] >> 1) & 1
    if version == 3:
        return 144000 * BITRATES_V1[h[2] >> 4] // rate + pad
    return 72000 * BITRATES_V2[h[2] >> 4] // rate + pad


def id3v2_size(d, at=0):
    """Size of an ID3v2 tag at `at` (header, body, footer), 0 when none."""
    h = d[at:at + 10]
    if len(h) < 10 or h[:3] != b"ID3" or any(b & 0x80 for b in h[6:10]):
        return 0
    return 10 + ((h[6] << 21) | (h[7] << 14) | (h[8] << 7) | h[9]) + (10 if h[5] & 0x10 else 0)


def audio_range(d):
    """Bytes of the source that carry audio frames, found without the program:
    after a leading ID3v2 tag and after an Info/Xing frame (which describes the
    stream and holds no audio), up to a trailing ID3v1 tag and an APEv2 tag
    before it."""
    start = id3v2_size(d)
    end = len(d) - (128 if d[-128:-125] == b"TAG" else 0)
    if d[end - 32:end - 24] == b"APETAGEX":
        # The footer's size counts the items and the footer; a header may precede them.
        size = struct.unpack("<I", d[end - 20:end - 16])[0]
        flags = struct.unpack("<I", d[end - 12:end - 8])[0]
        end -= size + (32 if flags & 0x80000000 else 0)
    h = d[start:start + 4]
    if not is_frame_header(h):
        fail("source: no frame header at byte %d" % start)
        return start, end
    mpeg1 = ((h[1] >> 3) & 3) == 3
    mono = (h[3] >> 6) == 3
    side = (17 if mono else 32) if mpeg1 else (9 if mono else 17)
    # The encoder leaves the CRC out of its Info frame even when it protects
    # the audio frames, so both places are looked at.
    for tag_at in (start + 4 + side, start + 6 + side):
        if d[tag_at:tag_at + 4] in (b"Info", b"Xing"):
            return start + frame_length(h), end
    return start, end


def walked_frames(part):
    """Frames found by stepping from header to header, past the ID3v1 and
    ID3v2 tags of files joined end to end (the decoder skips them too); None
    when the steps do not end exactly at the end of the part."""
    at, n = 0, 0
    while at < len(part):
        if part[at:at + 3] == b"TAG":
            at += 128
            continue
        if id3v2_size(part, at):
            at += id3v2_size(part, at)
            continue
        if not is_frame_header(part[at:at + 4]):
            return None
        length = frame_length(part[at:at + 4])
        if length <= 0:
            return None
        at += length
        n += 1
    return n if at == len(part) else None


def check_table(table, frame_count, expect_cuts):
    """Parts follow the bound rule: contiguous, the last ending at the last frame."""
    firsts = [p["FirstFrame"] for p in table]
    if expect_cuts is not None and firsts != expect_cuts:
        fail("cut lines %s, expected %s" % (firsts, expect_cuts))
    for i, p in enumerate(table):
        nxt = table[i + 1]["FirstFrame"] if i + 1 < len(table) else frame_count
        if p["Part"] != i + 1 or p["LastFrame"] != nxt - 1:
            fail("part %d: frames %d..%d, next part starts at %d" % (i + 1, p["FirstFrame"], p["LastFrame"], nxt))


def decoded_frames(path, samples_per_frame, channels):
    """Frames the public decoder finds: its PCM length over one frame's PCM."""
    pcm = subprocess.run(["mpg123", "-q", "-s", "--no-gapless", path],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False).stdout
    per_frame = samples_per_frame * channels * 2
    if len(pcm) % per_frame != 0:
        fail("%s: decoded %d bytes, not whole frames of %d" % (path, len(pcm), per_frame))
    return len(pcm) // per_frame


def check_exact(src, result_path, info_path, tags, expect_cuts, id3v2=False):
    with open(src, "rb") as f:
        data = f.read()
    result = json.load(open(result_path))
    info = json.load(open(info_path))
    table, written = result["Parts"], result["Written"]
    frame_count = info["FrameCount"]
    check_table(table, frame_count, expect_cuts)
    if [w["Part"] for w in written] != [p["Part"] for p in table if p["LastFrame"] >= p["FirstFrame"]]:
        fail("written parts %s for a table of %d parts" % ([w["Part"] for w in written], len(table)))

    joined = b""
    for w in written:
        with open(w["Path"], "rb") as f:
            part = f.read()
        name = w["Path"]
        if len(part) != w["Bytes"]:
            fail("%s: %d bytes on disk, %d reported" % (name, len(part), w["Bytes"]))
        if id3v2:
            if part[:3] != b"ID3" or part[3] not in (3, 4):
                fail("%s: no ID3v2.3 or 2.4 tag at its start" % name)
            part = part[id3v2_size(part):]
        if tags:
            if part[-128:-125] != b"TAG":
                fail("%s: no ID3v1 record at its end" % name)
            part = part[:-128]
        if not is_frame_header(part[:2]):
            fail("%s: does not start with a frame header" % name)
        p = table[w["Part"] - 1]
        if (w["FirstFrame"], w["LastFrame"]) != (p["FirstFrame"], p["LastFrame"]):
            fail("%s: frames %d..%d, the table says %d..%d" % (name, w["FirstFrame"], w["LastFrame"],
                                                              p["FirstFrame"], p["LastFrame"]))
        want = p["LastFrame"] - p["FirstFrame"] + 1
        walked = walked_frames(part)
        if walked != want:
            fail("%s: %s frames from header to header, the table gives %d" % (name, walked, want))
        # mpg123 decodes nothing of a one-frame stream (it wants to see a
        # second header); such a part is covered by the header walk alone.
        if want > 1:
            got = decoded_frames(w["Path"], info["SamplesPerFrame"], info["Channels"])
            if got != want:
                fail("%s: mpg123 decodes %d frames, the table gives %d" % (name, got, want))
        joined += part

    start, end = audio_range(data)
    if start != info["FirstFrameOffset"]:
        fail("first audio frame at %d, the program says %d" % (start, info["FirstFrameOffset"]))
    if joined != data[start:end]:
        fail("the parts rejoined (%d bytes) are not the source's bytes %d..%d" % (len(joined), start, end))


def predict_cuts(info_path, mode, value):
    """Cut lines of the equal-parts and equal-time rules (a rounded step, cut
    lines past the last frame dropped) and of cut lines added by hand (0, then
    every frame more than 10 frames before the end, in order)."""
    info = json.load(open(info_path))
    frame_count = info["FrameCount"]
    if mode == "frames":
        return [0] + sorted(f for f in (int(v) for v in value.split(",")) if f + 10 < frame_count)
    if mode == "times":
        # The frame whose start is nearest, a tie going to the earlier one;
        # starts past the end dropped; audio before the first is a part too.
        # Times count on the audio as ffmpeg gives it: its start time is the
        # encoder delay and the decoder's own it skips, and frames that start
        # before it are heard from time 0.
        probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                "stream=start_time", "-of", "default=nw=1:nk=1", info["SourcePath"]],
                               capture_output=True, text=True, check=True).stdout.strip()
        rate, spf = info["SampleRate"], info["SamplesPerFrame"]
        lead = round(float(probe) * rate) if probe not in ("", "N/A") else 0
        starts = [max(0, k * spf - lead) for k in range(frame_count + 1)]
        frames = []
        for t in (float(v) for v in value.split(",")):
            s = t * rate
            frame = min(range(frame_count + 1), key=lambda k: (abs(starts[k] - s), k))
            if frame < frame_count:
                frames.append(frame)
        frames.sort()
        return frames if frames and frames[0] == 0 else [0] + frames
    if mode == "parts":
        n = int(value)
        step = round(frame_count / n)
    else:
        t = int(value)
        n = int(info["DurationSeconds"] / t) + 1
        step = round(t / info["FrameDuration"])
    cuts = [0]
    for k in range(2, n + 1):
        if step * (k - 1) > frame_count - 1:
            break
        cuts.append(step * (k - 1))
    return cuts


def predict_silence(peaks_path, info_path, percent, pause_ms):
    """Cut lines of the silence rule, applied to the peaks the program prints."""
    info = json.load(open(info_path))
    duration = info["FrameDuration"]
    thr = round(percent * 327.67)  # Python rounds halves to even
    pause = struct.unpack("f", struct.pack("f", pause_ms / 1000.0))[0]  # held in single precision
    cuts, armed, run = [0], False, 0
    with open(peaks_path) as f:
        for i, line in enumerate(f):
            max_l, _, max_r, _ = (int(v) for v in line.split())
            total = max_l + max_r
            if total / 2 >= thr:  # the exact mean of the two maxima
                armed, run = True, 0
            elif armed:
                run += 1
                if run * duration >= pause:
                    cuts.append(i)
                    armed = False
            if len(cuts) > 500:
                break
    return cuts


def check_tags(result_path, expected):
    from mutagen.id3 import ParseID3v1

    result = json.load(open(result_path))
    for w in result["Written"]:
        with open(w["Path"], "rb") as f:
            f.seek(-128, 2)
            frames = ParseID3v1(f.read()) or {}
        got = {
            "title": str(frames.get("TIT2", "")),
            "artist": str(frames.get("TPE1", "")),
            "album": str(frames.get("TALB", "")),
            "year": str(frames.get("TDRC", "")),
            "comment": str(frames.get("COMM", "")),
            "track": str(frames.get("TRCK", "")),
            "genre": frames["TCON"].genres[0] if "TCON" in frames else "",
        }
        for key, value in expected.items():
            value = value.replace("{part}", str(w["Part"]))
            if got[key] != value:
                fail("%s: %s is [%s], expected [%s]" % (w["Path"], key, got[key], value))


def check_id3v2(src, result_path, expected):
    """Each written part starts with an ID3v2 tag of the source's version
    (2.3 for a source without one) holding the expected
    texts ({part} and {count} filled in) and every other frame of the
    source's tag that describes no more than the part, cover art included,
    unchanged."""
    from mutagen.id3 import ID3, ID3NoHeaderError

    result = json.load(open(result_path))
    try:
        source = ID3(src)
        version = source.version[:2] if source.version[1] == 4 else (2, 3)
    except ID3NoHeaderError:
        source, version = {}, (2, 3)
    keys = {"title": "TIT2", "artist": "TPE1", "album": "TALB", "year": "TDRC", "genre": "TCON", "track": "TRCK"}
    count = len(result["Parts"])
    for w in result["Written"]:
        tag = ID3(w["Path"])
        if tag.version[:2] != version:
            fail("%s: ID3v2 version %s, expected %s" % (w["Path"], tag.version, version))
        for key, value in expected.items():
            value = value.replace("{part}", str(w["Part"])).replace("{count}", str(count))
            if key == "comment":
                frames = [c for c in tag.getall("COMM") if c.desc == ""]
                got = str(frames[0]) if frames else ""
            else:
                frame = tag.get(keys[key])
                got = str(frame) if frame is not None else ""
            if got != value:
                fail("%s: %s is [%s], expected [%s]" % (w["Path"], key, got, value))
        for frame_id, frame in source.items():
            if frame_id[:4] in ("TIT2", "TPE1", "TALB", "TYER", "TDRC", "TCON", "COMM", "TRCK"):
                continue
            # The part's own length and chapters, and no values of the whole
            # source: split_id3v2.sh checks those.
            if frame_id[:4] in ("TLEN", "CHAP", "CTOC", "RVA2", "UFID", "MCDI") or \
                    frame_id.upper().startswith("TXXX:REPLAYGAIN_"):
                continue
            if frame_id not in tag:
                fail("%s: the source's %s frame is missing" % (w["Path"], frame_id))
            elif frame_id.startswith("APIC"):
                if (tag[frame_id].data, tag[frame_id].mime, tag[frame_id].type) != (frame.data, frame.mime, frame.type):
                    fail("%s: the cover art differs from the source's" % w["Path"])
            elif str(tag[frame_id]) != str(frame):
                fail("%s: %s is [%s], the source has [%s]" % (w["Path"], frame_id, tag[frame_id], frame))


def main(argv):
    cmd = argv[1]
    if cmd == "exact":
        args = argv[2:]
        tags = "--tags" in args
        cuts = None
        if "--cuts" in args:
            cuts = [int(v) for v in args[args.index("--cuts") + 1].split(",")]
        check_exact(args[0], args[1], args[2], tags, cuts, "--id3v2" in args)
    elif cmd == "cuts":
        print(",".join(str(c) for c in predict_cuts(argv[2], argv[3], argv[4])))
    elif cmd == "silence":
        print(",".join(str(c) for c in predict_silence(argv[2], argv[3], int(argv[4]), int(argv[5]))))
    elif cmd == "id3v2":
        check_id3v2(argv[2], argv[3], dict(a.split("=", 1) for a in argv[4:]))
    elif cmd == "tags":
        check_tags(argv[2], dict(a.split("=", 1) for a in argv[3:]))
    else:
        fail("unknown check " + cmd)
    for text in failures:
        print("FAIL: " + text)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
