# The Debian package helper of ./dev and tools/windows-leg.sh, sourced by both.
#
#   need PACKAGE...   installs those that are not installed yet (apt-get, as root or
#                     through sudo); nothing when all are there
#   say TEXT...       one line of what is happening, in bold, on standard error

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
