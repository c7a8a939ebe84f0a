#!/usr/bin/env bash
# Without an output folder from the settings, sarvello split writes into the
# music folder the desktop program uses: the music entry of the user-dirs file
# in $XDG_CONFIG_HOME (else ~/.config), else ~/Music, created when missing.
# Usage: music_folder.sh BUILD_DIR DATA_DIR
source "$(dirname "$0")/setup.bash"
check() {  # check DESCRIPTION EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then echo "FAIL: $1: expected [$2], got [$3]"; fail=1; fi
}
# A copy with no settings file beside it.
mkdir "$tmp/bin"
cp "$bin" "$tmp/bin/sarvello"
folders() {  # folders VAR=VALUE...: the folders the parts were written to
    env -u XDG_CONFIG_HOME -u XDG_MUSIC_DIR "$@" "$tmp/bin/sarvello" split "$data/cbr_info.mp3" --parts 2 |
        sed 's/ [0-9]* [0-9]* [0-9]*$//' | while IFS= read -r p; do dirname "$p"; done | sort -u
}
h="$tmp/home"
mkdir -p "$h/.config"

check "no user-dirs file" "$h/Music" "$(folders HOME="$h")"

cat >"$h/.config/user-dirs.dirs" <<'DIRS'
# This file is written by xdg-user-dirs-update
XDG_DESKTOP_DIR="$HOME/Desktop"
XDG_MUSIC_DIR="$HOME/Musik"
XDG_VIDEOS_DIR="$HOME/Videos"
DIRS
check "the user-dirs entry in ~/.config" "$h/Musik" "$(folders HOME="$h")"
# The variable of that name is not read: the desktop program never reads it.
check "XDG_MUSIC_DIR in the environment" "$h/Musik" "$(folders HOME="$h" XDG_MUSIC_DIR="$tmp/elsewhere")"

mkdir "$tmp/config"
printf 'XDG_MUSIC_DIR="%s"\n' "$tmp/my music" >"$tmp/config/user-dirs.dirs"
check "the user-dirs file in XDG_CONFIG_HOME" "$tmp/my music" "$(folders HOME="$h" XDG_CONFIG_HOME="$tmp/config")"

# A dry run writes nothing and creates no folder.
mkdir "$tmp/dry"
env -u XDG_CONFIG_HOME HOME="$tmp/dry" "$tmp/bin/sarvello" split "$data/cbr_info.mp3" --parts 2 --dry-run >/dev/null
check "no folder made by a dry run" "" "$(ls -A "$tmp/dry")"
exit $fail
