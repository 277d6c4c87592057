#!/usr/bin/env bash
# Checks the two packages that ./dev package writes into dist/, as a user would meet them:
#
#   tools/check-packages.sh [PACKAGE.deb PACKAGE.zip]
#
# (default: the one source-quillmark_*_amd64.deb and the one
# source-quillmark-*-windows-x64.zip in dist/).
#
# The Debian package: lintian finds no error (its warnings are listed), every file is
# root's, the desktop entry is valid, the manual pages read without warnings and name
# every option of the programs' --help; then, installed with dpkg -i into a scratch root, the installed
# quillmark prints its version and documents examples/Demo (the classic pages and the
# site), and the installed source-quillmark prints its version (offscreen), both without
# LD_LIBRARY_PATH.
#
# The Windows zip: unpacked into a scratch folder, its quillmark.exe runs under Wine in a
# fresh prefix with nothing else installed, prints its version and writes the example's
# pages and site byte for byte as the Debian package's quillmark does.
#
# Exits non-zero on the first failure.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# say and need (installs the Debian packages that are missing), shared with ./dev.
source "$ROOT/tools/packages.sh"
fail() { printf 'check-packages: %s\n' "$*" >&2; exit 1; }

# The one file of dist/ that matches a pattern.
onlyFile() {
  local files=()
  shopt -s nullglob
  files=("$ROOT"/dist/$1)
  shopt -u nullglob
  [ ${#files[@]} -eq 1 ] || fail "dist/ should hold one $1, it holds ${#files[@]} (run ./dev package)"
  printf '%s\n' "${files[0]}"
}
if [ $# -eq 2 ]; then
  DEB="$(realpath "$1")"
  ZIP="$(realpath "$2")"
elif [ $# -eq 0 ]; then
  DEB="$(onlyFile 'source-quillmark_*_amd64.deb')"
  ZIP="$(onlyFile 'source-quillmark-*-windows-x64.zip')"
else
  fail "usage: tools/check-packages.sh [PACKAGE.deb PACKAGE.zip]"
fi
[ -f "$DEB" ] || fail "$DEB is missing"
[ -f "$ZIP" ] || fail "$ZIP is missing"

need lintian dpkg-dev desktop-file-utils man-db

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

version="$(dpkg-deb -f "$DEB" Version)"
[ "$(basename "$DEB")" = "source-quillmark_${version}_amd64.deb" ] \
  || fail "$(basename "$DEB") does not carry the version of its control file ($version)"
[ "$(basename "$ZIP")" = "source-quillmark-${version}-windows-x64.zip" ] \
  || fail "$(basename "$ZIP") is not of version $version, the Debian package's"

# The example, copied so that both systems read the same files by the same relative
# paths, with no version-control checkout around them.
mkdir -p "$WORK/src"
cp -r "$ROOT/examples/Demo" "$WORK/src/Demo"
DEMO=Demo/Demo.vbp

# --- the Debian package ------------------------------------------------------------------
say "lintian $(basename "$DEB")"
lintianRc=0
lintian --fail-on error --display-info "$DEB" >"$WORK/lintian.out" 2>&1 || lintianRc=$?
grep -v '^running with root privileges' "$WORK/lintian.out" | sed 's/^/  /' || true
[ "$lintianRc" -eq 0 ] || fail "lintian found errors in $(basename "$DEB")"

say "contents of $(basename "$DEB")"
dpkg-deb -f "$DEB" Package Version Section Depends | sed 's/^/  /'
dpkg-deb -c "$DEB" >"$WORK/deb.list"
notRoot="$(awk '$2 != "root/root"' "$WORK/deb.list")"
[ -z "$notRoot" ] || fail "files not owned by root/root in the package:
$notRoot"
for path in usr/bin/quillmark usr/bin/source-quillmark \
            usr/share/applications/source-quillmark.desktop \
            usr/share/icons/hicolor/scalable/apps/source-quillmark.svg \
            usr/share/man/man1/quillmark.1.gz usr/share/man/man1/source-quillmark.1.gz \
            usr/share/doc/source-quillmark/copyright; do
  grep -q " \./$path\$" "$WORK/deb.list" || fail "the package has no /$path"
done
echo "  $(grep -vc '/$' "$WORK/deb.list") files, all root's"

# Installed with dpkg into a scratch root of its own: the package's files, and dpkg's record
# of them. The scratch root holds none of the libraries the package depends on (this
# system's are checked below), hence --force-depends.
INSTALLED="$WORK/root"
mkdir -p "$INSTALLED/var/lib/dpkg/info" "$INSTALLED/var/lib/dpkg/updates" "$INSTALLED/var/log"
touch "$INSTALLED/var/lib/dpkg/status"
dpkg --root="$INSTALLED" --log="$INSTALLED/var/log/dpkg.log" --force-depends --force-not-root \
  -i "$DEB" >"$WORK/dpkg.out" 2>&1 || { cat "$WORK/dpkg.out" >&2; fail "dpkg could not install $(basename "$DEB")"; }
dpkg --root="$INSTALLED" -s source-quillmark | grep -q '^Status: install ok installed$' \
  || fail "dpkg does not record source-quillmark as installed in the scratch root"
echo "  installed with dpkg -i into a scratch root"
desktop-file-validate "$INSTALLED/usr/share/applications/source-quillmark.desktop" \
  || fail "the desktop entry is not valid"
for page in quillmark source-quillmark; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l \
                "$INSTALLED/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null || true)"
  [ -z "$warnings" ] || fail "the manual page $page.1 has warnings:
$warnings"
done
# Every option that a program's --help lists is in its manual page.
for exe in quillmark source-quillmark; do
  helpText="$(env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK" \
                "$INSTALLED/usr/bin/$exe" --help 2>/dev/null)"
  page="$(zcat "$INSTALLED/usr/share/man/man1/$exe.1.gz" | sed 's/\\-/-/g')"
  for option in $(grep -oE '(^|[ ,])--[a-z][a-z-]*' <<<"$helpText" | tr -d ' ,' | sort -u); do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$page" \
      || fail "the manual page $exe.1 does not describe $option, which $exe --help lists"
  done
done
for exe in quillmark source-quillmark; do
  missing="$(env -u LD_LIBRARY_PATH ldd "$INSTALLED/usr/bin/$exe" | grep 'not found' || true)"
  [ -z "$missing" ] || fail "/usr/bin/$exe needs libraries that are not installed:
$missing"
done

say "the installed quillmark"
got="$(env -u LD_LIBRARY_PATH "$INSTALLED/usr/bin/quillmark" --version)"
[ "$got" = "quillmark $version" ] || fail "quillmark --version printed '$got', not 'quillmark $version'"
echo "  $got"
(cd "$WORK/src" && env -u LD_LIBRARY_PATH "$INSTALLED/usr/bin/quillmark" -q "$DEMO" ../deb-pages) \
  || fail "the installed quillmark could not document $DEMO"
[ -f "$WORK/deb-pages/index.html" ] || fail "the installed quillmark wrote no index.html"
(cd "$WORK/src" && env -u LD_LIBRARY_PATH "$INSTALLED/usr/bin/quillmark" -q --site "$DEMO" ../deb-site) \
  || fail "the installed quillmark could not write the site of $DEMO"
[ -f "$WORK/deb-site/index.html" ] || fail "the installed quillmark wrote no site"
echo "  $(find "$WORK/deb-pages" -type f | wc -l) pages and a site of $(find "$WORK/deb-site" -type f | wc -l) files of $DEMO"

say "the installed source-quillmark"
mkdir -m 700 "$WORK/runtime"
got="$(env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK/runtime" \
         "$INSTALLED/usr/bin/source-quillmark" --version)"
[ "$got" = "source-quillmark $version" ] \
  || fail "source-quillmark --version printed '$got', not 'source-quillmark $version'"
echo "  $got"

# --- the Windows zip ---------------------------------------------------------------------
"$ROOT/tools/check-windows-zip.sh" "$ZIP" "$version" "$INSTALLED/usr/bin/quillmark"

say "both packages are sound: $(basename "$DEB") ($(du -k "$DEB" | cut -f1) KB), $(basename "$ZIP") ($(du -k "$ZIP" | cut -f1) KB)"
