#!/usr/bin/env bash
# tools/make-windows-zip.sh BUILD_WIN OUTDIR VERSION: the Windows zip
# OUTDIR/source-quillmark-VERSION-windows-x64.zip from the cross build in BUILD_WIN:
# quillmark.exe and, when it was built, the window source-quillmark.exe (both stripped),
# README.txt, LICENSE.txt and THIRD-PARTY-LICENSES.txt with Windows' line ends, in one top
# folder. The files carry the time of the last commit, so that the same sources make the
# same zip. Prints the zip's path.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/packages.sh"
[ $# -eq 3 ] || { echo "usage: tools/make-windows-zip.sh BUILD_WIN OUTDIR VERSION" >&2; exit 2; }
win="$(realpath "$1")"
mkdir -p "$2"
out="$(realpath "$2")"
version="$3"
need zip binutils-mingw-w64-x86-64 libcli11-dev
[ -f "$win/bin/quillmark.exe" ] || { echo "make-windows-zip: $win/bin/quillmark.exe is missing" >&2; exit 1; }

name="source-quillmark-${version}-windows-x64"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name"
for exe in quillmark source-quillmark; do
  [ -f "$win/bin/$exe.exe" ] || continue
  x86_64-w64-mingw32-strip -o "$stage/$name/$exe.exe" "$win/bin/$exe.exe"
done
[ -f "$stage/$name/source-quillmark.exe" ] ||
  echo "  no source-quillmark.exe in $win/bin: the zip holds the command line only" >&2
# Text files with Windows' line ends, for every editor there.
sed 's/$/\r/' "$ROOT/README.md" >"$stage/$name/README.txt"
sed 's/$/\r/' "$ROOT/LICENSE" >"$stage/$name/LICENSE.txt"
{
  echo "The programs are linked statically: they carry the mingw-w64 runtime (its C runtime"
  echo "start-up code and winpthreads), GCC's libstdc++ and libgcc (GPL-3 with the GCC Runtime"
  echo "Library Exception, which lets them be carried under any licence) and the CLI11"
  echo "headers (BSD-3-Clause). Their copyright and licence notices follow, as Debian's"
  echo "packages of them give them."
  for pkg in "libcli11-dev:CLI11" "mingw-w64-x86-64-dev:the mingw-w64 runtime and winpthreads" \
             "gcc-mingw-w64-base:GCC's libstdc++ and libgcc"; do
    printf '\n\n==== %s (from Debian'"'"'s package %s) ====\n\n' "${pkg#*:}" "${pkg%%:*}"
    cat "/usr/share/doc/${pkg%%:*}/copyright"
  done
} | sed 's/$/\r/' >"$stage/$name/THIRD-PARTY-LICENSES.txt"
epoch="$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || date +%s)"
find "$stage/$name" -exec touch -d "@$epoch" {} +
rm -f "$out/$name.zip"
(cd "$stage" && TZ=UTC zip -9 -X -q -r "$out/$name.zip" "$name")
printf '%s\n' "$out/$name.zip"
