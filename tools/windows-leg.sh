#!/usr/bin/env bash
# The Windows leg of the test run: cross-builds the core, the command line and the test
# suites for 64-bit Windows into build-win/ (mingw-w64, static, no window), runs every
# *_tests.exe under Wine, documents examples/Demo with quillmark.exe and compares the
# pages, and the site of examples/Demo/Demo.vbg, byte for byte with those the Linux build
# (build/bin/quillmark, or the program QUILLMARK_LINUX_EXE names) writes. Then it runs the
# Windows window's test, win32_window_test.exe, on a virtual X display (Xvfb), and compares
# the pages its Do it now wrote with the Linux build's too. Last, it makes the Windows zip
# (tools/make-windows-zip.sh) and runs it in a fresh Wine prefix (tools/check-windows-zip.sh).
#
# Installs what it needs when missing (apt-get, as root or through sudo). The Wine prefix
# lives in build-win/wineprefix and is created once. Exits non-zero on any failure,
# including a machine on which Wine cannot run Windows programs at all.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-win"
LEG="$BUILD/leg"
# The Linux build whose pages the Windows pages must equal.
LINUX_QUILLMARK="${QUILLMARK_LINUX_EXE:-$ROOT/build/bin/quillmark}"
DEMO="examples/Demo/Demo.vbp"
DEMO_GROUP="examples/Demo/Demo.vbg"
JOBS="$(nproc 2>/dev/null || echo 2)"
SUITE_TIMEOUT=180
PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix wine64 googletest libcli11-dev imagemagick xvfb x11-utils
          zip unzip)
# The display of the window test; the other suites run without one.
WINDOW_DISPLAY="${QUILLMARK_LEG_DISPLAY:-:97}"
START=$(date +%s)

# say and need (installs the Debian packages that are missing), shared with ./dev.
source "$ROOT/tools/packages.sh"
fail() { printf 'windows-leg: %s\n' "$*" >&2; exit 1; }

# --- tools -------------------------------------------------------------------------------
need "${PACKAGES[@]}"
findWine || fail "Wine cannot be run"
[ -f /usr/src/googletest/CMakeLists.txt ] || fail "the googletest package has no sources in /usr/src/googletest"

# --- cross build -------------------------------------------------------------------------
if [ -f "$BUILD/CMakeCache.txt" ] && ! grep -q '^CMAKE_TOOLCHAIN_FILE:.*mingw-w64-x86_64\.cmake$' "$BUILD/CMakeCache.txt"; then
  fail "build-win/ holds a build that is not the Windows cross build; remove it and run again"
fi
# The preset "windows" of CMakePresets.json, every time, so that a changed option reaches
# the folder.
(cd "$ROOT" && cmake --preset windows >/dev/null)
say "building build-win/"
cmake --build "$BUILD" -j "$JOBS"

# --- Wine --------------------------------------------------------------------------------
# No display, no standard input, no downloads: the .NET and HTML engines that a new prefix
# would offer to fetch are switched off, and so is the desktop menu integration.
export WINEPREFIX="$BUILD/wineprefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
xvfbPid=""
stopWine() { "$WINESERVER" -k >/dev/null 2>&1 || true; }
stopAll() {
  stopWine
  if [ -n "$xvfbPid" ]; then kill "$xvfbPid" 2>/dev/null || true; fi
}
trap stopAll EXIT

if [ ! -f "$WINEPREFIX/.quillmark-ready" ]; then
  say "creating the Wine prefix build-win/wineprefix (once)"
  rm -rf "$WINEPREFIX"
  mkdir -p "$LEG"
  if ! "$WINE" wineboot --init </dev/null >"$LEG/wineboot.log" 2>&1; then
    cat "$LEG/wineboot.log" >&2
    fail "Wine could not create its prefix; Windows programs cannot run on this machine"
  fi
  "$WINESERVER" -w || true
fi
mkdir -p "$LEG"
# The tests start from build-win/, which Wine shows on its drive Z:, so that the absolute
# POSIX paths built into the tests are found from Windows too.
cd "$BUILD"
version="$(timeout 60 "$WINE" bin/quillmark.exe --version </dev/null 2>"$LEG/version.err" | tr -d '\r' || true)"
if [ "${version%% *}" != quillmark ]; then
  cat "$LEG/version.err" >&2
  fail "Wine cannot run bin/quillmark.exe on this machine (got: '${version}')"
fi
touch "$WINEPREFIX/.quillmark-ready"

failures=0

# --- test suites -------------------------------------------------------------------------
# Runs a suite into its log, line ends made Unix's; returns the suite's exit code.
runSuite() {
  local rc=0
  timeout "$SUITE_TIMEOUT" "$WINE" "$1" --gtest_color=no </dev/null >"$2" 2>&1 || rc=$?
  tr -d '\r' <"$2" >"$2.tmp" && mv "$2.tmp" "$2"
  return "$rc"
}
shopt -s nullglob
suites=(bin/*_tests.exe)
[ ${#suites[@]} -gt 0 ] || fail "build-win/bin holds no *_tests.exe"
for exe in "${suites[@]}"; do
  name="$(basename "$exe" .exe)"
  log="$LEG/$name.log"
  say "$name under Wine"
  rc=0
  runSuite "$exe" "$log" || rc=$?
  # Wine's own server going away under a suite is Wine's failure, not the suite's: such a
  # run, with no test failed in it, is made once more on a fresh server.
  if [ "$rc" -ne 0 ] && grep -q '^wine client error' "$log" && ! grep -q '^\[  FAILED  \]' "$log"; then
    echo "  Wine's server went away during $name; running it once more" >&2
    stopWine
    rc=0
    runSuite "$exe" "$log" || rc=$?
  fi
  # Each skipped case with the reason it gave, then the summary.
  awk '/: Skipped$/ { getline reason; skipped = reason; next }
       /^\[  SKIPPED \] [^ ]+ \(/ { print "  skipped " $4 ": " skipped }' "$log"
  grep -E '^\[  (PASSED|FAILED|SKIPPED) +\] [0-9]+ tests?' "$log" | sed 's/^/  /' || true
  if [ "$rc" -eq 124 ]; then
    grep -vE '^\[ +(RUN|OK) +\]' "$log" || true
    echo "windows-leg: $name did not finish within ${SUITE_TIMEOUT}s" >&2
    failures=$((failures + 1))
  elif [ "$rc" -ne 0 ]; then
    grep -vE '^\[ +(RUN|OK) +\]' "$log" || true
    echo "windows-leg: $name failed (exit code $rc)" >&2
    failures=$((failures + 1))
  fi
done

# Compares what Windows wrote with what the Linux build wrote: "sameAs LINUX WINDOWS WHAT
# NAME" says how many files are equal (WHAT: "pages", "files of the site", ...), or shows
# the start of leg/NAME.diff and counts a failure.
sameAs() {
  if diff -r "$1" "$2" >"$LEG/$4.diff" 2>&1; then
    echo "  $(find "$2" -type f | wc -l) $3 equal to the Linux build's, byte for byte"
  else
    head -40 "$LEG/$4.diff"
    echo "windows-leg: the $3 differ from the Linux build's (build-win/leg/$4.diff)" >&2
    failures=$((failures + 1))
  fi
}

# --- the example, documented on both systems ---------------------------------------------
[ -x "$LINUX_QUILLMARK" ] || fail "$LINUX_QUILLMARK is missing: build the Linux side first (./dev build)"
linuxPages="$LEG/pages-linux"
windowsPages="$LEG/pages-windows"
rm -rf "$linuxPages" "$windowsPages"
mkdir -p "$linuxPages" "$windowsPages"
linuxRc=0
(cd "$ROOT" && "$LINUX_QUILLMARK" "$DEMO" "$linuxPages") >"$LEG/document-linux.out" 2>&1 || linuxRc=$?
[ -f "$linuxPages/index.html" ] || {
  cat "$LEG/document-linux.out" >&2
  fail "the Linux build wrote no pages of $DEMO"
}
say "documenting $DEMO with quillmark.exe"
windowsRc=0
(cd "$ROOT" && timeout 120 "$WINE" build-win/bin/quillmark.exe "$DEMO" "build-win/leg/pages-windows") \
  </dev/null >"$LEG/document-windows.out" 2>&1 || windowsRc=$?
if [ "$windowsRc" -ne "$linuxRc" ]; then
  tr -d '\r' <"$LEG/document-windows.out"
  echo "windows-leg: quillmark.exe ended with exit code $windowsRc, the Linux build with $linuxRc" >&2
  failures=$((failures + 1))
fi
sameAs "$linuxPages" "$windowsPages" pages pages
# The site of the example's group (both projects), on both systems.
linuxSite="$LEG/site-linux"
windowsSite="$LEG/site-windows"
rm -rf "$linuxSite" "$windowsSite"
linuxRc=0
(cd "$ROOT" && "$LINUX_QUILLMARK" --site "$DEMO_GROUP" "$linuxSite") >"$LEG/site-linux.out" 2>&1 || linuxRc=$?
say "writing the site of $DEMO_GROUP with quillmark.exe"
windowsRc=0
(cd "$ROOT" && timeout 120 "$WINE" build-win/bin/quillmark.exe --site "$DEMO_GROUP" "build-win/leg/site-windows") \
  </dev/null >"$LEG/site-windows.out" 2>&1 || windowsRc=$?
if [ "$windowsRc" -ne "$linuxRc" ]; then
  tr -d '\r' <"$LEG/site-windows.out"
  echo "windows-leg: quillmark.exe --site ended with exit code $windowsRc, the Linux build with $linuxRc" >&2
  failures=$((failures + 1))
fi
if [ ! -f "$linuxSite/index.html" ]; then
  cat "$LEG/site-linux.out" >&2
  echo "windows-leg: the Linux build wrote no site" >&2
  failures=$((failures + 1))
else
  sameAs "$linuxSite" "$windowsSite" "files of the site" site
fi
# --- the Windows window ------------------------------------------------------------------
# Its version on the standard output, with no display and no window.
windowVersion="$(timeout 60 "$WINE" bin/source-quillmark.exe --version </dev/null 2>"$LEG/window-version.err" | tr -d '\r' || true)"
if [ "${windowVersion%% *}" != source-quillmark ]; then
  cat "$LEG/window-version.err" >&2
  echo "windows-leg: source-quillmark.exe --version printed '${windowVersion}'" >&2
  failures=$((failures + 1))
fi
# Its test makes the real window on a virtual display and drives it through its messages;
# its Do it now writes the example's pages into leg/window-pages.
windowPages="$LEG/window-pages"
rm -rf "$windowPages"
mkdir -p "$windowPages"
say "win32_window_test under Wine on the virtual display $WINDOW_DISPLAY"
Xvfb "$WINDOW_DISPLAY" -screen 0 1280x800x24 -nolisten tcp >"$LEG/xvfb.log" 2>&1 &
xvfbPid=$!
for _ in $(seq 50); do DISPLAY="$WINDOW_DISPLAY" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if ! DISPLAY="$WINDOW_DISPLAY" xdpyinfo >/dev/null 2>&1; then
  cat "$LEG/xvfb.log" >&2
  echo "windows-leg: Xvfb did not start on $WINDOW_DISPLAY" >&2
  failures=$((failures + 1))
else
  # A fresh Wine server, so that Wine's desktop starts on the display.
  stopWine
  log="$LEG/win32_window_test.log"
  rc=0
  DISPLAY="$WINDOW_DISPLAY" QUILLMARK_WINDOW_PAGES="leg/window-pages" runSuite bin/win32_window_test.exe "$log" || rc=$?
  grep -E '^\[  (PASSED|FAILED|SKIPPED) +\] [0-9]+ tests?' "$log" | sed 's/^/  /' || true
  if [ "$rc" -ne 0 ]; then
    grep -vE '^\[ +(RUN|OK) +\]' "$log" || true
    echo "windows-leg: win32_window_test failed (exit code $rc)" >&2
    failures=$((failures + 1))
  else
    sameAs "$linuxPages" "$windowPages" "pages of the window" window-pages
  fi
  stopWine
fi
kill "$xvfbPid" 2>/dev/null || true
xvfbPid=""

# --- the zip ---------------------------------------------------------------------------
# What a Windows user downloads: both programs in a zip, unpacked and run in a fresh prefix
# with nothing else installed.
say "the Windows zip, in a fresh Wine prefix"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
zip="$("$ROOT/tools/make-windows-zip.sh" "$BUILD" "$LEG/dist" "$version")" || {
  echo "windows-leg: the zip could not be made" >&2
  failures=$((failures + 1))
  zip=""
}
if [ -n "$zip" ] && ! "$ROOT/tools/check-windows-zip.sh" "$zip" "$version" "$LINUX_QUILLMARK"; then
  echo "windows-leg: the zip does not run as it should in a fresh prefix" >&2
  failures=$((failures + 1))
fi

say "Windows leg took $(( $(date +%s) - START ))s"
if [ "$failures" -ne 0 ]; then
  echo "windows-leg: $failures step(s) failed" >&2
  exit 1
fi
