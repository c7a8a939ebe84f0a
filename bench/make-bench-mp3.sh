#!/usr/bin/env bash
# Writes a deterministic stereo 128 kbit/s MP3 of MINUTES minutes to OUT:
# blocks of five minutes of tones, noise, sweeps and silences, each block with
# its own pitches, so that the peak table has loud, quiet and silent stretches.
# Usage: make-bench-mp3.sh MINUTES OUT
set -euo pipefail

minutes=${1:?minutes}
out=${2:?output file}
[[ "$minutes" =~ ^[0-9]+$ ]] && [ "$minutes" -ge 1 ] || { echo "minutes must be a whole number >= 1" >&2; exit 2; }
for tool in sox lame; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (Debian package: $tool)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sx() { sox -R -D -q "$@"; }

# One minute at a time, as raw PCM into one encoder: no temporary file grows
# with the length.
minute() {
  local m=$1
  local f1=$((220 + (m * 37) % 440))
  local f2=$((f1 * 3 / 2))
  local pause=$((1 + m % 3))
  sx -n -r 44100 -c 2 -b 16 "$work/a.wav" synth 18 sine "$f1" sine "$f2" vol 0.$((5 + m % 4))
  sx -n -r 44100 -c 2 -b 16 "$work/b.wav" trim 0 "$pause"
  sx -n -r 44100 -c 2 -b 16 "$work/c.wav" synth 12 pinknoise vol 0.3
  sx -n -r 44100 -c 2 -b 16 "$work/d.wav" synth 14 sine $((100 + m)):$((6000 + 50 * m)) vol 0.7
  sx -n -r 44100 -c 2 -b 16 "$work/e.wav" trim 0 1.0
  # The rest of the minute: a quiet tone with tremolo.
  local rest=$((60 - 18 - pause - 12 - 14 - 1))
  sx -n -r 44100 -c 2 -b 16 "$work/f.wav" synth "$rest" sine $((f1 * 2)) tremolo 3 60 vol 0.2
  sx "$work/a.wav" "$work/b.wav" "$work/c.wav" "$work/d.wav" "$work/e.wav" "$work/f.wav" -t raw -
}

mkdir -p "$(dirname "$out")"
for ((m = 0; m < minutes; m++)); do minute "$m"; done |
  lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 128 - "$out.part" \
    2>"$work/lame.log" || { cat "$work/lame.log" >&2; rm -f "$out.part"; exit 1; }
mv "$out.part" "$out"
