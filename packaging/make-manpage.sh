#!/bin/sh
# Writes the man page of the command-line program from its --help and the
# --help of each subcommand, with the sections of sarvello.h2m added.
# Usage: make-manpage.sh PROGRAM VERSION INCLUDE OUTPUT
set -eu
program=$1 version=$2 include=$3 output=$4
sections=$output.h2m
# In a sanitizer build the leak report of a run would fail the page.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
{
  cat "$include"
  echo
  echo "[COMMANDS]"
  for command in info frames peaks split cue labels; do
    echo ".SS $command"
    echo ".nf"
    # Backslashes and leading dots would read as troff requests.
    "$program" "$command" --help | sed -e 's/\\/\\e/g' -e 's/^\./\\\&./'
    echo ".fi"
  done
} > "$sections"
help2man --no-info --version-string="$version" \
  --name="inspect and split MP3 files without re-encoding" \
  --include="$sections" --output="$output" "$program"
rm -f "$sections"
