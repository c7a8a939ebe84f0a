#!/usr/bin/env bash
# The manual describes the program as it now is: the switches of the split
# dialog, the import and export, the settings keys, the keys and undo of the
# edit boxes, the wheel and Delete on part 1; every picture it shows exists.
set -euo pipefail
manual="$(cd "$(dirname "$0")/../.." && pwd)/docs/manual"
fail() { echo "FAIL: $*"; exit 1; }
for text in "Gapless Parts" "Save ID3v2 Tags" "Import Cut Lines" "Export Cut Lines" \
            "IsGaplessParts" "IsSaveId3v2Tags" "Last Open Folder" "Output Folder" \
            "<kbd>Delete</kbd> on part 1" "Ctrl</kbd>+wheel" "keeps only the keys of typing" \
            "Cannot open file" "Dravesk"; do
  grep -qF "$text" "$manual/index.html" || fail "the manual does not mention: $text"
done
for picture in $(grep -o 'src="[^"]*"' "$manual/index.html" | sed 's/src="//; s/"$//'); do
  [ -s "$manual/$picture" ] || fail "missing picture $picture"
done
echo "manual: ok"
