#!/usr/bin/env bash
# The cleanup program removes the two redirected copies of the settings file
# below the folder beside the roaming folder, and nothing else; it prints
# nothing and always exits with 0.
set -euo pipefail
build_dir=$1
prog="$build_dir/Dravesk"
[ -x "$prog" ] || { echo "missing $prog"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Runs the program with APPDATA set to $1 (unset when $1 is "-") and checks
# its exit code and its silence.
run() {
  local out
  if [ "$1" = "-" ]; then
    out=$(env -u APPDATA "$prog" 2>&1) || fail "exit code $? without APPDATA"
  else
    out=$(APPDATA="$1" "$prog" 2>&1) || fail "exit code $? with APPDATA=$1"
  fi
  [ -z "$out" ] || fail "printed: $out"
}

home="$scratch/Users/ann/AppData"
store="$home/Local/VirtualStore"
plain="$store/Program Files/Sarvello/Quenlor.ini"
x86="$store/Program Files (x86)/Sarvello/Quenlor.ini"
others=("$store/Program Files/Sarvello/Other.ini"
        "$store/Program Files/Another/Quenlor.ini"
        "$home/Roaming/Quenlor.ini"
        "$scratch/Quenlor.ini")
make_files() {
  mkdir -p "$home/Roaming"
  for f in "$plain" "$x86" "${others[@]}"; do mkdir -p "$(dirname "$f")"; echo "[Settings]" > "$f"; done
}

# Both copies go; their folders and every other file stay.
make_files
run "$home/Roaming"
[ ! -e "$plain" ] || fail "copy under Program Files kept"
[ ! -e "$x86" ] || fail "copy under Program Files (x86) kept"
[ -d "$(dirname "$plain")" ] && [ -d "$(dirname "$x86")" ] || fail "a folder was removed"
for f in "${others[@]}"; do [ -f "$f" ] || fail "removed $f"; done

# Neither present: nothing changes.
before=$(cd "$scratch" && find . | sort)
run "$home/Roaming"
[ "$before" = "$(cd "$scratch" && find . | sort)" ] || fail "changed files with no copies present"

# A roaming folder whose last component is not seven characters long points
# the base elsewhere: nothing is deleted.
make_files
run "$home/Roam"
run "$home/RoamingFolder"
[ -f "$plain" ] && [ -f "$x86" ] || fail "deleted with a short or long roaming name"

# No roaming folder, or one of seven characters or fewer: nothing is deleted.
run "-"
run ""
run "Roaming"
[ -f "$plain" ] && [ -f "$x86" ] || fail "deleted without a usable roaming folder"

# A folder where a copy would be is not a file: it stays.
rm -f "$plain" && mkdir -p "$plain"
run "$home/Roaming"
[ -d "$plain" ] || fail "removed a folder"
[ ! -e "$x86" ] || fail "copy under Program Files (x86) kept"

echo "dravesk: ok"
