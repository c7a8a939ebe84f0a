# Sourced by the command-line tests (BUILD_DIR DATA_DIR as their arguments):
# the program, the fixtures, the checker and its python, a scratch folder
# removed on exit, and the failure flag the script exits with.
set -u
bin="$1/sarvello"
data="$2"
check_py="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/split_check.py"
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
