#!/usr/bin/env bash
# `make package` gives a Debian package whose dependencies were computed from
# the programs' shared libraries and that holds the installed files.
# Usage: package_check.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/sarvello_*.deb)
info=$(dpkg-deb -I "$deb")
depends=$(grep '^ Depends:' <<<"$info" || true)
for lib in libc6 libqt6widgets6 libmpg123-0 libsdl2 libsamplerate0; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib: $depends"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/Quenlor ./usr/bin/sarvello ./usr/bin/Dravesk ./usr/share/applications/org.sarvello.Quenlor.desktop \
         ./usr/share/man/man1/sarvello.1 ./usr/share/doc/sarvello/manual/index.html; do
  grep -q " $f\$" <<<"$contents" || { echo "the package lacks $f"; exit 1; }
done
echo "$depends"
