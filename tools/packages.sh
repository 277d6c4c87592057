# The Debian package helpers of ./dev and the scripts in tools/, sourced by them.
#
#   need PACKAGE...   installs those that are not installed yet (apt-get, as root or
#                     through sudo); nothing when all are there
#   say TEXT...       one line of what is happening, in bold, on standard error
#   findWine          sets WINE and WINESERVER (below)

say() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

need() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  # The package lists are fetched only when the install fails without them.
  if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# findWine: sets WINE (wine64) and WINESERVER, the programs of Debian's wine64 package;
# says what is missing and returns 1 when either cannot be found.
findWine() {
  WINE="$(command -v wine64 || true)"
  [ -n "$WINE" ] || { [ -x /usr/lib/wine/wine64 ] && WINE=/usr/lib/wine/wine64; }
  [ -n "$WINE" ] || { echo "wine64 is installed but no wine64 program was found" >&2; return 1; }
  WINESERVER="$(dirname "$WINE")/wineserver"
  [ -x "$WINESERVER" ] || WINESERVER="$(command -v wineserver || true)"
  [ -n "$WINESERVER" ] || { echo "no wineserver program was found beside $WINE" >&2; return 1; }
}
