#!/usr/bin/env bash
# tools/check-windows-zip.sh ZIP VERSION QUILLMARK: unpacks the Windows zip and runs its
# programs under Wine in a fresh prefix, as on a Windows machine where nothing else is
# installed: quillmark.exe --version, and the example documented (classic pages and site)
# byte for byte as the Linux program QUILLMARK documents it; source-quillmark.exe, when the
# zip holds it, must start and answer --version. Exits non-zero on the first failure.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/packages.sh"
fail() { printf 'check-windows-zip: %s\n' "$*" >&2; exit 1; }
[ $# -eq 3 ] || fail "usage: tools/check-windows-zip.sh ZIP VERSION QUILLMARK"
ZIP="$(realpath "$1")"
version="$2"
QUILLMARK="$(realpath "$3")"
[ -f "$ZIP" ] || fail "$ZIP is missing"
[ -x "$QUILLMARK" ] || fail "$QUILLMARK is not a program"
[ "$(basename "$ZIP")" = "source-quillmark-${version}-windows-x64.zip" ] \
  || fail "$(basename "$ZIP") is not of version $version"
need unzip wine64
findWine || fail "Wine cannot be run"

WORK="$(mktemp -d)"
cleanUp() {
  [ -d "$WORK/wineprefix" ] && WINEPREFIX="$WORK/wineprefix" "$WINESERVER" -k >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanUp EXIT

say "contents of $(basename "$ZIP")"
unzip -l "$ZIP" | sed 's/^/  /'
unzip -q "$ZIP" -d "$WORK/zip"
top="$WORK/zip/source-quillmark-${version}-windows-x64"
for file in quillmark.exe README.txt LICENSE.txt THIRD-PARTY-LICENSES.txt; do
  [ -f "$top/$file" ] || fail "the zip has no $(basename "$top")/$file"
done

# The example, copied so that both systems read the same files by the same relative
# paths, with no version-control checkout around them.
mkdir -p "$WORK/src"
cp -r "$ROOT/examples/Demo" "$WORK/src/Demo"
DEMO=Demo/Demo.vbp
(cd "$WORK/src" && "$QUILLMARK" -q "$DEMO" ../linux-pages) || fail "$QUILLMARK could not document $DEMO"
(cd "$WORK/src" && "$QUILLMARK" -q --site "$DEMO" ../linux-site) || fail "$QUILLMARK could not write the site of $DEMO"

# No display, no standard input, no downloads (the .NET and HTML engines a new prefix
# would offer to fetch are switched off, and so is the desktop menu integration).
say "the zip's programs under Wine, in a fresh prefix"
export WINEPREFIX="$WORK/wineprefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
if ! "$WINE" wineboot --init </dev/null >"$WORK/wineboot.log" 2>&1; then
  cat "$WORK/wineboot.log" >&2
  fail "Wine could not create its prefix"
fi
"$WINESERVER" -w || true
got="$(cd "$WORK/src" && timeout 60 "$WINE" "$top/quillmark.exe" --version </dev/null | tr -d '\r' || true)"
[ "$got" = "quillmark $version" ] || fail "quillmark.exe --version printed '$got', not 'quillmark $version'"
echo "  $got"
(cd "$WORK/src" && timeout 120 "$WINE" "$top/quillmark.exe" -q "$DEMO" ../win-pages </dev/null) \
  || fail "quillmark.exe could not document $DEMO"
diff -r "$WORK/linux-pages" "$WORK/win-pages" >"$WORK/pages.diff" 2>&1 || {
  head -40 "$WORK/pages.diff"
  fail "the pages of quillmark.exe differ from those of $QUILLMARK"
}
(cd "$WORK/src" && timeout 120 "$WINE" "$top/quillmark.exe" -q --site "$DEMO" ../win-site </dev/null) \
  || fail "quillmark.exe could not write the site of $DEMO"
diff -r "$WORK/linux-site" "$WORK/win-site" >"$WORK/site.diff" 2>&1 || {
  head -40 "$WORK/site.diff"
  fail "the site of quillmark.exe differs from that of $QUILLMARK"
}
echo "  $(find "$WORK/win-pages" -type f | wc -l) pages and $(find "$WORK/win-site" -type f | wc -l) files of the site equal to the Linux program's, byte for byte"
if [ -f "$top/source-quillmark.exe" ]; then
  got="$(cd "$WORK/src" && timeout 60 "$WINE" "$top/source-quillmark.exe" --version </dev/null 2>/dev/null | tr -d '\r' || true)"
  [ "$got" = "source-quillmark $version" ] \
    || fail "source-quillmark.exe --version printed '$got', not 'source-quillmark $version'"
  echo "  $got"
else
  echo "  the zip holds no window (source-quillmark.exe)"
fi
say "$(basename "$ZIP") ($(du -k "$ZIP" | cut -f1) KB) runs in a fresh prefix"
