#!/usr/bin/env bash
# Under a virtual X display, `Quenlor FILE` opens FILE without any click: the
# window's title becomes the file's path and the waveform area is drawn.
# Usage: desktop_file_argument.sh BUILD_DIR DATA_DIR
set -euo pipefail
build=$1
data=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cat >"$tmp/run.sh" <<SCRIPT
#!/usr/bin/env bash
export SDL_AUDIODRIVER=dummy HOME="$tmp" XDG_CONFIG_HOME="$tmp/config"
"$build/Quenlor" "$data/sample.mp3" &
pid=\$!
found=
for _ in \$(seq 1 100); do
  if xdotool search --name "sample.mp3" >/dev/null 2>&1; then found=1; break; fi
  sleep 0.2
done
sleep 1
import -window root "$tmp/screen.png"
kill \$pid
wait \$pid 2>/dev/null || true
[ -n "\$found" ]
SCRIPT
chmod +x "$tmp/run.sh"
if ! xvfb-run -a -s "-screen 0 1024x700x24" "$tmp/run.sh" 2>"$tmp/err"; then
  echo "the window never showed the file's path in its title"
  cat "$tmp/err"
  exit 1
fi
# The trace colour of the waveform, (50, 50, 80), fills part of the screen.
waveform=$(convert "$tmp/screen.png" -fill white +opaque "rgb(50,50,80)" -fill black -opaque "rgb(50,50,80)" \
           -format "%[fx:int(1000*(1-mean))]" info: 2>/dev/null || echo 0)
if [ "$waveform" -lt 5 ]; then
  echo "no waveform on the screen (per mille in its colour: $waveform)"
  exit 1
fi
echo "Quenlor FILE shows the file (waveform colour: $waveform per mille of the screen)"
