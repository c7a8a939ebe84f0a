"""Byte-level reads of part files for the loudness and gain tests.

  loudness_check.py frames PART            the bytes of the audio frames (no tags) to stdout
  loudness_check.py after-header PART      the bytes after a sample-exact part's header frame, without tags
  loudness_check.py header-crcs PART       exit 1 unless the header frame's music CRC and tag CRC hold
  loudness_check.py gain PART              the first audio frame's first global_gain
  loudness_check.py replaygain PART        the TXXX REPLAYGAIN_* texts, one "NAME VALUE" line each
  loudness_check.py near A B TOLERANCE     exit 1 unless |A - B| <= TOLERANCE (numbers, "dB" allowed)
"""

import struct
import sys

RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}
BITRATES_1 = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
BITRATES_2 = [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]


def header(d, at):
    """(length, mpeg1, channels, crc, side_info_size) of the Layer III frame at `at`, or None."""
    if at + 4 > len(d) or d[at] != 0xFF or (d[at + 1] & 0xE0) != 0xE0:
        return None
    version = (d[at + 1] >> 3) & 3
    if version == 1 or ((d[at + 1] >> 1) & 3) != 1:
        return None
    bi, si = d[at + 2] >> 4, (d[at + 2] >> 2) & 3
    if bi in (0, 15) or si == 3:
        return None
    pad = (d[at + 2] >> 1) & 1
    rate = RATES[version][si]
    mpeg1 = version == 3
    kbps = (BITRATES_1 if mpeg1 else BITRATES_2)[bi]
    length = (144000 if mpeg1 else 72000) * kbps // rate + pad
    channels = 1 if (d[at + 3] >> 6) == 3 else 2
    side = (32 if channels == 2 else 17) if mpeg1 else (17 if channels == 2 else 9)
    return length, mpeg1, channels, (d[at + 1] & 1) == 0, side


def audio_span(d):
    """Start and end of the frames: after an ID3v2 tag, before an ID3v1 record."""
    start = 0
    if d[:3] == b"ID3":
        size = 0
        for b in d[6:10]:
            size = (size << 7) | b
        start = 10 + size + (10 if d[5] & 0x10 else 0)
    end = len(d) - 128 if len(d) >= 128 and d[-128:-125] == b"TAG" else len(d)
    return start, end


def crc16_arc(data, crc=0):
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main(argv):
    what = argv[1]
    if what == "near":
        a, b, tol = (float(x.replace("dB", "").strip()) for x in argv[2:5])
        return 0 if abs(a - b) <= tol else 1
    d = read(argv[2])
    start, end = audio_span(d)
    if what == "frames":
        sys.stdout.buffer.write(d[start:end])
    elif what == "after-header":
        h = header(d, start)
        sys.stdout.buffer.write(d[start + h[0]:end])
    elif what == "header-crcs":
        length, _, _, _, side = header(d, start)
        frame = d[start:start + length]
        ext = 4 + side + 120
        music = struct.unpack(">H", frame[ext + 32:ext + 34])[0]
        tag = struct.unpack(">H", frame[ext + 34:ext + 36])[0]
        if frame[4 + side:8 + side] not in (b"Xing", b"Info"):
            print("no header frame")
            return 1
        if music != crc16_arc(d[start + length:end]):
            print("music CRC %04x, the frames give %04x" % (music, crc16_arc(d[start + length:end])))
            return 1
        if tag != crc16_arc(frame[:ext + 34]):
            print("tag CRC %04x, the tag gives %04x" % (tag, crc16_arc(frame[:ext + 34])))
            return 1
    elif what == "gain":
        at = start
        while True:
            h = header(d, at)
            if h is None:
                return 1
            length, mpeg1, channels, crc, side = h
            s = at + (6 if crc else 4)
            if d[at + 4 + side:at + 8 + side] in (b"Xing", b"Info"):
                at += length
                continue
            bit = (41 if channels == 2 else 39) if mpeg1 else (31 if channels == 2 else 30)
            word = (d[s + bit // 8] << 8) | d[s + bit // 8 + 1]
            print((word >> (8 - bit % 8)) & 0xFF)
            break
    elif what == "replaygain":
        from mutagen.id3 import ID3
        for frame in ID3(argv[2]).getall("TXXX"):
            if frame.desc.upper().startswith("REPLAYGAIN_"):
                print(frame.desc, frame.text[0])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
