#!/usr/bin/env bash
# Wall time and peak memory of our whole analysis and of our splits against
# public tools, of a sample-exact split against a plain one, and of a split
# with its syncs to the disk against one without, on one generated hour of
# 128 kbit/s stereo audio.
#
# Usage: bench/compare.sh [BUILD_DIR]        (default: build beside bench/)
#   RUNS=n  timed runs per command (default 3); the fastest counts. The rounds
#           run the commands of a row in turn, so that load from elsewhere on
#           the machine falls on all of them alike.
#
# The file is made once by make-bench-mp3.sh and kept in BUILD_DIR/bench-data.
# A tool or subcommand that is missing shows "n/a"; nothing is installed here.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" 2>/dev/null && pwd) || { echo "no build directory: ${1:-$here/../build}" >&2; exit 2; }
runs=${RUNS:-3}
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a whole number >= 1" >&2; exit 2; }
minutes=60
file="$build/bench-data/long-${minutes}min.mp3"
sarvello="$build/sarvello"

[ -x /usr/bin/time ] || { echo "GNU time is needed for the memory column: apt-get install time" >&2; exit 2; }
if [ ! -f "$file" ]; then
  echo "Making $file (once; about a minute) ..." >&2
  bash "$here/make-bench-mp3.sh" "$minutes" "$file" || exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

have() { command -v "$1" >/dev/null 2>&1; }

# The sarvello split subcommand, when this build has one, and its option for
# the output folder.
split_out_option=""
if [ -x "$sarvello" ] && "$sarvello" split --help >"$work/split-help" 2>&1; then
  for opt in --out --output --output-folder --folder --dir -o; do
    if grep -Eq -- "(^|[ ,])$opt([ ,=]|$)" "$work/split-help"; then
      split_out_option=$opt
      break
    fi
  done
fi

# Commands, one per row; "-" marks a row that cannot run, with the reason.
# Every run starts in a fresh, empty folder with an empty output folder in it,
# so that no tool finds files (mp3splt's log, earlier parts) of a run before.
run_dir="$work/run"
out="$run_dir/out"
segment=$((minutes * 60 / 10))
declare -a names cmds
add() { names+=("$1"); cmds+=("$2"); }

if [ -x "$sarvello" ]; then add "sarvello info" "'$sarvello' info '$file'"
else add "sarvello info" "- not built ($sarvello)"; fi
if have mpg123; then add "mpg123 -t" "mpg123 -q -t '$file'"
else add "mpg123 -t" "- apt-get install mpg123"; fi
if have ffmpeg; then add "ffmpeg -f null" "ffmpeg -v error -nostdin -i '$file' -f null -"
else add "ffmpeg -f null" "- apt-get install ffmpeg"; fi

if [ -n "$split_out_option" ]; then
  add "sarvello split --silence" "'$sarvello' split --silence $split_out_option '$out' '$file'"
  add "sarvello split --parts 10" "'$sarvello' split --parts 10 $split_out_option '$out' '$file'"
else
  add "sarvello split --silence" "- this build has no split subcommand with an output folder"
  add "sarvello split --parts 10" "- this build has no split subcommand with an output folder"
fi
if have mp3splt; then add "mp3splt -s" "mp3splt -q -s -d '$out' '$file'"
else add "mp3splt -s" "- apt-get install mp3splt (or scripts/install-deps --bench)"; fi
if have ffmpeg; then
  add "ffmpeg -f segment -c copy" \
    "ffmpeg -v error -nostdin -i '$file' -f segment -segment_time $segment -c copy '$out/part%02d.mp3'"
else add "ffmpeg -f segment -c copy" "- apt-get install ffmpeg"; fi

# A cue sheet with a track every $segment seconds, the cut lines of the
# segment row, for a split at a track list.
cue="$work/tracks.cue"
{
  echo "FILE \"$(basename "$file")\" MP3"
  for ((t = 0; t < 10; t++)); do
    s=$((t * segment))
    printf '  TRACK %02d AUDIO\n    TITLE "Track %d"\n    INDEX 01 %02d:%02d:00\n' $((t + 1)) $((t + 1)) $((s / 60)) $((s % 60))
  done
} >"$cue"
if [ -n "$split_out_option" ] && grep -Eq -- "(^|[ ,])--cue([ ,=]|$)" "$work/split-help"; then
  add "sarvello split --cue" "'$sarvello' split --cue '$cue' $split_out_option '$out' '$file'"
else
  add "sarvello split --cue" "- this build's split has no --cue"
fi
if [ -n "$split_out_option" ] && grep -q -- "--gapless" "$work/split-help"; then
  add "sarvello split --gapless" "'$sarvello' split --parts 10 --gapless $split_out_option '$out' '$file'"
else
  add "sarvello split --gapless" "- this build has no split --gapless"
fi
# The split's syncs to the disk (each part, then the folder) made no-ops by
# eatmydata's library: the difference to the plain row is what they cost. The
# library is preloaded directly; the eatmydata script around it would add its
# own start-up time to the row.
# (No pipe into grep -q here: under pipefail its early exit fails the pipe.)
libraries=$(/sbin/ldconfig -p 2>/dev/null)
if [ -n "$split_out_option" ] && [[ "$libraries" == *"libeatmydata.so.1 "* ]]; then
  add "  without syncs (eatmydata)" "LD_PRELOAD=libeatmydata.so.1 '$sarvello' split --parts 10 $split_out_option '$out' '$file'"
else
  add "  without syncs (eatmydata)" "- apt-get install eatmydata (or scripts/install-deps --bench)"
fi

# Loudness of the hour in 10 parts (one decode, the K filter in the peak
# pass) against ffmpeg's EBU R128 meter over the whole file.
if [ -x "$sarvello" ] && "$sarvello" loudness --help >/dev/null 2>&1; then
  add "sarvello loudness --parts 10" "'$sarvello' loudness --parts 10 '$file'"
else add "sarvello loudness --parts 10" "- this build has no loudness subcommand"; fi
if have ffmpeg; then add "ffmpeg -af ebur128" "ffmpeg -v error -nostdin -i '$file' -af ebur128 -f null -"
else add "ffmpeg -af ebur128" "- apt-get install ffmpeg"; fi

# Rows of the table: title, then the row numbers it compares (ours first).
groups=("Whole analysis (probe, load, frame walk, peaks)|0 1 2"
        "Split at silences|3 5"
        "Split into 10 equal parts|4 6 9"
        "Split at the tracks of a cue sheet|7 6"
        "Sample-exact parts against plain ones (10 parts)|8 4"
        "Loudness of 10 parts|10 11")

declare -a best mem why
n=${#names[@]}
for ((i = 0; i < n; i++)); do best[i]=""; mem[i]=""; why[i]=""; done

for ((round = 0; round < runs; round++)); do
  for ((i = 0; i < n; i++)); do
    cmd=${cmds[i]}
    if [[ "$cmd" == -* ]]; then why[i]=${cmd#- }; continue; fi
    [ -n "${why[i]}" ] && continue
    rm -rf "$run_dir" && mkdir -p "$out"
    start=$(date +%s%N)
    if ! (cd "$run_dir" && /usr/bin/time -f "%M" -o "$work/mem" bash -c "$cmd" >/dev/null 2>"$work/err"); then
      why[i]="failed: $(head -c 120 "$work/err" | tr '\n' ' ')"
      continue
    fi
    end=$(date +%s%N)
    ns=$((end - start))
    kb=$(tail -n 1 "$work/mem")
    if [ -z "${best[i]}" ] || [ "$ns" -lt "${best[i]}" ]; then best[i]=$ns; fi
    if [ -z "${mem[i]}" ] || [ "$kb" -gt "${mem[i]}" ]; then mem[i]=$kb; fi
  done
done

secs() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
mib() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }

size=$(stat -L -c %s "$file")
echo "File: $file"
echo "      $(awk -v b="$size" 'BEGIN { printf "%.1f MiB", b / 1048576 }'), $minutes minutes; fastest of $runs runs; $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '\n%-30s %10s %12s %14s\n' "" "wall s" "peak MiB" "ours / this"
for g in "${groups[@]}"; do
  title=${g%%|*}
  read -r -a rows <<<"${g#*|}"
  echo "$title"
  ours=${rows[0]}
  for i in "${rows[@]}"; do
    if [ -z "${best[i]}" ]; then
      printf '  %-28s %10s %12s %14s   (%s)\n' "${names[i]}" "n/a" "n/a" "n/a" "${why[i]:-not run}"
      continue
    fi
    ratio="n/a"
    if [ -n "${best[ours]}" ]; then
      ratio=$(awk -v a="${best[ours]}" -v b="${best[i]}" 'BEGIN { printf "%.2f", a / b }')
    fi
    printf '  %-28s %10s %12s %14s\n' "${names[i]}" "$(secs "${best[i]}")" "$(mib "${mem[i]}")" "$ratio"
  done
done

echo
if [ -x "$sarvello" ] && "$sarvello" loudness --help >/dev/null 2>&1; then
  echo "sarvello loudness --parts 10:"
  "$sarvello" loudness --parts 10 "$file" 2>/dev/null | sed 's/^/  /'
fi
if have ffmpeg; then
  echo "ffmpeg -af ebur128 (whole file):"
  ffmpeg -nostdin -i "$file" -af ebur128 -f null - 2>&1 | grep -A 3 "Integrated loudness" | sed 's/^ */  /'
fi

echo
echo "Goals"
if [ -n "${best[0]}" ] && [ -n "${best[1]}" ]; then
  ratio=$(awk -v a="${best[0]}" -v b="${best[1]}" 'BEGIN { printf "%.2f", a / b }')
  verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 0.55 ? "met" : "missed") }')
  echo "  whole analysis <= 0.55 x mpg123 -t:         $ratio  $verdict"
else
  echo "  whole analysis <= 0.55 x mpg123 -t:         n/a"
fi
limit_kb=$((size / 1024 + 64 * 1024))
for i in 0 4; do
  label=$(printf '%-28s' "${names[i]}")
  if [ -n "${mem[i]}" ]; then
    verdict=$([ "${mem[i]}" -lt "$limit_kb" ] && echo met || echo missed)
    echo "  $label peak memory < file size + 64 MiB ($(mib "$limit_kb") MiB): $(mib "${mem[i]}") MiB  $verdict"
  else
    echo "  $label peak memory < file size + 64 MiB:  n/a"
  fi
done
# The modes that need no peaks skip the peak pass: a split is a probe, a load
# and the writes, and should take at most half the time of ffmpeg's segment
# muxer copying the same stream.
ffmpeg_row=6
for i in 4 7; do
  label=$(printf '%-28s' "${names[i]}")
  if [ -n "${best[i]}" ] && [ -n "${best[ffmpeg_row]}" ]; then
    ratio=$(awk -v a="${best[i]}" -v b="${best[ffmpeg_row]}" 'BEGIN { printf "%.2f", a / b }')
    verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 0.5 ? "met" : "missed") }')
    echo "  $label <= 0.5 x ffmpeg -f segment -c copy: $ratio  $verdict"
  else
    echo "  $label <= 0.5 x ffmpeg -f segment -c copy: n/a  (${why[i]:-${why[ffmpeg_row]:-not run}})"
  fi
done
# What the syncs cost: the plain split against the same split with syncs
# made no-ops. No goal; the goals above are met with the syncs.
if [ -n "${best[4]}" ] && [ -n "${best[9]}" ]; then
  ratio=$(awk -v a="${best[4]}" -v b="${best[9]}" 'BEGIN { printf "%.2f", a / b }')
  echo "  split --parts 10 with syncs / without:     $ratio  (information)"
else
  echo "  split --parts 10 with syncs / without:     n/a  (${why[9]:-${why[4]:-not run}})"
fi
# The loudness of parts needs no decode beyond the peak pass's.
if [ -n "${best[10]}" ] && [ -n "${best[11]}" ]; then
  ratio=$(awk -v a="${best[10]}" -v b="${best[11]}" 'BEGIN { printf "%.2f", a / b }')
  verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 0.5 ? "met" : "missed") }')
  echo "  loudness --parts 10 <= 0.5 x ffmpeg ebur128: $ratio  $verdict"
else
  echo "  loudness --parts 10 <= 0.5 x ffmpeg ebur128: n/a  (${why[10]:-${why[11]:-not run}})"
fi
# Sample-exact parts cost a pass over the bytes written (their CRC) and a
# header frame per part: at most 5% over the plain split.
if [ -n "${best[8]}" ] && [ -n "${best[4]}" ]; then
  ratio=$(awk -v a="${best[8]}" -v b="${best[4]}" 'BEGIN { printf "%.2f", a / b }')
  verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.05 ? "met" : "missed") }')
  echo "  split --gapless <= 1.05 x plain split:      $ratio  $verdict"
else
  echo "  split --gapless <= 1.05 x plain split:      n/a  (${why[8]:-${why[4]:-not run}})"
fi
