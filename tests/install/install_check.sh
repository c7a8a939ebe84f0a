#!/usr/bin/env bash
# An install into a scratch DESTDIR holds every file, and the desktop entry, the
# metainfo and the man page pass their validators.
# Usage: install_check.sh BUILD_DIR
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
root=$dest/usr
id=org.sarvello.Quenlor

fail=0
for f in bin/Quenlor bin/sarvello bin/Dravesk \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg \
         share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/256x256/apps/$id.png \
         share/man/man1/sarvello.1 share/doc/sarvello/manual/index.html; do
  if [ ! -s "$root/$f" ]; then
    echo "missing from the install: $f"
    fail=1
  fi
done
for f in bin/Quenlor bin/sarvello bin/Dravesk; do
  [ -x "$root/$f" ] || { echo "not executable: $f"; fail=1; }
done
for size in 48 256; do
  file "$root/share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "$size x $size" ||
    { echo "the ${size} px icon is not ${size} x ${size}"; fail=1; }
done
# Every picture the manual shows is installed with it.
manual=$root/share/doc/sarvello/manual
for img in $(grep -o 'src="[^"]*"' "$manual/index.html" | sed 's/src="\(.*\)"/\1/'); do
  [ -s "$manual/$img" ] || { echo "the manual shows a missing picture: $img"; fail=1; }
done
[ $fail -eq 0 ] || exit 1

desktop-file-validate "$root/share/applications/$id.desktop"
grep -qx 'Exec=Quenlor %f' "$root/share/applications/$id.desktop"
grep -qx 'MimeType=audio/mpeg;' "$root/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >/dev/null

# The man page renders without a warning and holds the subcommands.
page=$(MANWIDTH=80 man --warnings -P cat -l "$root/share/man/man1/sarvello.1" 2>"$dest/man-warnings")
if [ -s "$dest/man-warnings" ]; then
  echo "the man page gives warnings:"
  cat "$dest/man-warnings"
  exit 1
fi
for text in NAME SYNOPSIS "sarvello - inspect and split MP3 files" "EXIT STATUS" "--parts" "sarvello cue" "sarvello labels"; do
  grep -q -- "$text" <<<"$page" || { echo "the man page lacks \"$text\""; exit 1; }
done
echo "install holds every file; entry, metainfo and man page pass"
