#!/usr/bin/env bash
# Writes a deterministic stereo MP3 of about 23 s at RATE Hz to OUT for the
# loudness tests: noise under a deep tremolo, silences, quiet plucked notes,
# and tone bursts of 400 ms between silences, so that many blocks lie near
# the gates and the frames' energy is far from even inside them.
# Usage: make-loudness-mp3.sh RATE OUT
set -euo pipefail

rate=${1:?sample rate}
out=${2:?output file}
for tool in sox lame; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (Debian package: $tool)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sx() { sox -R -D -q -n -r "$rate" -c 2 -b 16 "$@"; }
sx "$work/a.wav" synth 6 pinknoise tremolo 3 90 vol 0.3
sx "$work/b.wav" synth 1.3 sine 0
sx "$work/c.wav" synth 5 pluck A3 pluck E4 tremolo 1.7 60 vol 0.05
sx "$work/d.wav" synth 0.4 sine 300 vol 0.2
w=$work
sox -R -D -q "$w/a.wav" "$w/b.wav" "$w/c.wav" "$w/b.wav" "$w/d.wav" "$w/b.wav" "$w/d.wav" "$w/b.wav" "$w/a.wav" \
  "$w/all.wav"
# A bit rate that keeps lame at the rate asked for.
if [ "$rate" -le 12000 ]; then kbps=24; elif [ "$rate" -le 24000 ]; then kbps=48; else kbps=128; fi
khz=$(awk -v r="$rate" 'BEGIN { printf "%g", r / 1000 }')
lame --quiet -b "$kbps" --resample "$khz" "$w/all.wav" "$w/out.mp3"
mv "$w/out.mp3" "$out"
