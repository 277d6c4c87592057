#!/usr/bin/env bash
# A picture of the Windows window: runs build-win/bin/source-quillmark.exe on
# examples/Demo/Demo.vbg under Wine on a virtual X display and writes
# build/screenshots/windows-window.png. Builds build-win/ (the preset "windows") first when
# the program is missing. The Wine prefix, build-win/wineprefix-screenshot, is its own, so
# that the window's kept settings and place never come from another run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-win"
OUT="${1:-$ROOT/build/screenshots/windows-window.png}"
SCREEN=":${QUILLMARK_SCREENSHOT_DISPLAY:-98}"

source "$ROOT/tools/packages.sh"
fail() { printf 'win32-screenshot: %s\n' "$*" >&2; exit 1; }

need xvfb x11-apps x11-utils imagemagick wine64 g++-mingw-w64-x86-64-posix
findWine || fail "Wine cannot be run"

if [ ! -f "$BUILD/bin/source-quillmark.exe" ]; then
  (cd "$ROOT" && cmake --preset windows >/dev/null && cmake --build build-win --target source-quillmark)
fi

export WINEPREFIX="$BUILD/wineprefix-screenshot"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export DISPLAY="$SCREEN"
unset WAYLAND_DISPLAY

xvfbPid=""
cleanUp() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null || true
}
trap cleanUp EXIT

Xvfb "$SCREEN" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfbPid=$!
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start on $SCREEN"

if [ ! -f "$WINEPREFIX/.quillmark-ready" ]; then
  say "creating the Wine prefix build-win/wineprefix-screenshot (once)"
  rm -rf "$WINEPREFIX"
  "$WINE" wineboot --init </dev/null >/dev/null 2>&1 || fail "Wine could not create its prefix"
  "$WINESERVER" -w || true
  # Without a window manager on the display Wine draws the windows' frames and captions.
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
  "$WINESERVER" -w || true
  touch "$WINEPREFIX/.quillmark-ready"
fi
# No kept place or recent projects from an earlier picture.
rm -f "$WINEPREFIX/drive_c/users/"*/AppData/Roaming/"Source Quillmark"/source-quillmark.ini

say "starting source-quillmark.exe on examples/Demo/Demo.vbg"
cd "$ROOT"
"$WINE" "$BUILD/bin/source-quillmark.exe" examples/Demo/Demo.vbg </dev/null >/dev/null 2>&1 &
for _ in $(seq 300); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Source Quillmark - Demo.vbg"' && break
  sleep 0.2
done
xwininfo -root -tree | grep -q '"Source Quillmark - Demo.vbg"' || fail "the window did not show within a minute"
# Its first paint, then the picture.
sleep 2
mkdir -p "$(dirname "$OUT")"
xwd -root -silent | convert xwd:- "$OUT"
say "wrote ${OUT#"$ROOT/"}"
