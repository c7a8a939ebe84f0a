#!/usr/bin/env bash
# The cleanup program removes the copy of the settings file in the user's
# configuration folder (with its Sarvello folder when left empty) and the two
# redirected copies below the folder beside the roaming folder, and nothing
# else; it prints nothing and always exits with 0.
set -euo pipefail
build_dir=$1
prog="$build_dir/Dravesk"
[ -x "$prog" ] || { echo "missing $prog"; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Runs the program with APPDATA set to $1 (unset when $1 is "-") and checks
# its exit code and its silence.
# HOME is a scratch home without a configuration copy, so that the run never
# reaches the user's own.
user_home="$scratch/home"
mkdir -p "$user_home"
run() {
  local out
  if [ "$1" = "-" ]; then
    out=$(env -u APPDATA -u XDG_CONFIG_HOME HOME="$user_home" "$prog" 2>&1) || fail "exit code $? without APPDATA"
  else
    out=$(env -u XDG_CONFIG_HOME HOME="$user_home" APPDATA="$1" "$prog" 2>&1) || fail "exit code $? with APPDATA=$1"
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

# The copy in the configuration folder goes, and its folder once empty;
# XDG_CONFIG_HOME, when absolute, names that folder.
config="$user_home/.config/Sarvello"
mkdir -p "$config" && echo "[Settings]" > "$config/Quenlor.ini"
run "-"
[ ! -e "$config" ] || fail "configuration copy or its empty folder kept"
mkdir -p "$config" && echo "[Settings]" > "$config/Quenlor.ini" && echo "[Settings]" > "$config/Other.ini"
run "-"
[ ! -e "$config/Quenlor.ini" ] || fail "configuration copy kept beside another file"
[ -f "$config/Other.ini" ] || fail "removed another program's file"
xdg="$scratch/xdg/Sarvello"
mkdir -p "$xdg" && echo "[Settings]" > "$xdg/Quenlor.ini"
out=$(env -u APPDATA HOME="$user_home" XDG_CONFIG_HOME="$scratch/xdg" "$prog" 2>&1) || fail "exit code with XDG_CONFIG_HOME"
[ -z "$out" ] || fail "printed: $out"
[ ! -e "$xdg/Quenlor.ini" ] || fail "copy below XDG_CONFIG_HOME kept"
[ -f "$config/Other.ini" ] || fail "touched ~/.config with XDG_CONFIG_HOME set"

# Any argument, --help among them: the usage, and nothing deleted.
mkdir -p "$config" && echo "[Settings]" > "$config/Quenlor.ini"
for args in "--help" "-h" "--force" "now please"; do
  status=0
  # shellcheck disable=SC2086
  env -u APPDATA HOME="$user_home" "$prog" $args >"$scratch/out" 2>"$scratch/err" || status=$?
  case "$args" in
    --help|-h) [ $status -eq 0 ] && grep -q '^Usage: Dravesk' "$scratch/out" || fail "$args: exit $status";;
    *) [ $status -eq 2 ] && grep -q '^Usage: Dravesk' "$scratch/err" || fail "$args: exit $status";;
  esac
  [ -f "$config/Quenlor.ini" ] || fail "$args deleted the settings"
done

# A configuration folder that is a link: the file in it goes, the link and
# the folder it points to stay.
rm -rf "$config"
mkdir -p "$scratch/elsewhere" && echo "[Settings]" > "$scratch/elsewhere/Quenlor.ini"
ln -s "$scratch/elsewhere" "$config"
run "-"
[ ! -e "$scratch/elsewhere/Quenlor.ini" ] || fail "settings behind a linked folder kept"
[ -L "$config" ] && [ -d "$scratch/elsewhere" ] || fail "removed the linked folder or its target"

# Started with its standard descriptors closed, it still does its work.
echo "[Settings]" > "$scratch/elsewhere/Quenlor.ini"
env -u APPDATA HOME="$user_home" "$prog" <&- >&- 2>&- || fail "exit code with closed descriptors"
[ ! -e "$scratch/elsewhere/Quenlor.ini" ] || fail "settings kept with closed descriptors"

echo "dravesk: ok"
