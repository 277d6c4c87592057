#!/usr/bin/env bash
# Growth of the site's work on inputs of one hostile shape: each shape is generated at n
# and at 4n and documented with `quillmark --site --quiet`. Work that grows in proportion
# to the input takes four times as long at 4n; work that grows with the square of the
# input takes sixteen times as long.
#
#   bench/growth.sh BUILD_DIR [--runs R]
#
# BUILD_DIR is a Release build of quillmark (cmake --preset bench && cmake --build
# build-bench --target quillmark makes build-bench/). The shapes, at n:
#   subs     a form with 100,000 Subs "X1_Y", "X2_Y", ..., each shaped like a handler;
#   buttons  a form with 100,000 buttons in its designer header and a handler for every
#            10th of them;
#   group    a group of 1,000 projects, each with one module and 20 references
#            ("Reference=*\A..\P2\P2.vbp") to other projects of the group;
#   params   a module with one procedure whose header has 200,000 parameters.
# Each n is chosen so that its run takes about half a second on a current machine.
# Every time is the median of --runs runs (3). Prints per shape n, the time at n and at
# 4n and the ratio time(4n) / (4 x time(n)); exits non-zero when a ratio exceeds 1.15.
set -euo pipefail

BUILD="${1:-}"
[ -n "$BUILD" ] || { echo "usage: bench/growth.sh BUILD_DIR [--runs R]" >&2; exit 2; }
shift
RUNS=3
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) RUNS="$2"; shift 2 ;;
    *) echo "growth: unknown option $1" >&2; exit 2 ;;
  esac
done
QM="$BUILD/bin/quillmark"
[ -x "$QM" ] || { echo "growth: $QM is missing (cmake --build $BUILD --target quillmark)" >&2; exit 2; }
WORK="$(mktemp -d /tmp/quillmark-growth-XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
MAX_RATIO=1.15
failed=0

now() { date +%s.%N; }

# Median wall time in seconds of writing the site of "$1" RUNS times.
median() {
  local input="$1" times=() t0 t1
  for _ in $(seq "$RUNS"); do
    rm -rf "$WORK/out"
    t0=$(now)
    "$QM" --site --quiet "$input" "$WORK/out" >/dev/null 2>&1 ||
      { echo "growth: quillmark failed on $input" >&2; exit 1; }
    t1=$(now)
    times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.6f", b - a}')")
  done
  rm -rf "$WORK/out"
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

# Lines from stdin with CR LF ends.
crlf() { sed 's/$/\r/'; }

# Writes the input of shape KIND at size N into DIR; prints the path to document.
make_input() {
  local kind="$1" n="$2" dir="$3"
  mkdir -p "$dir"
  case "$kind" in
    subs)
      printf 'Form=W.frm\r\nName="W"\r\n' >"$dir/W.vbp"
      {
        printf 'VERSION 5.00\nBegin VB.Form W\n   Caption = "W"\nEnd\nAttribute VB_Name = "W"\n'
        awk -v n="$n" 'BEGIN {for (i = 1; i <= n; i++) printf "Private Sub X%d_Y()\nEnd Sub\n", i}'
      } | crlf >"$dir/W.frm"
      echo "$dir/W.vbp"
      ;;
    buttons)
      printf 'Form=W.frm\r\nName="W"\r\n' >"$dir/W.vbp"
      {
        printf 'VERSION 5.00\nBegin VB.Form W\n   Caption = "W"\n'
        awk -v n="$n" 'BEGIN {for (i = 1; i <= n; i++) printf "   Begin VB.CommandButton B%d\n      Caption = \"B%d\"\n   End\n", i, i}'
        printf 'End\nAttribute VB_Name = "W"\n'
        awk -v n="$n" 'BEGIN {for (i = 10; i <= n; i += 10) printf "Private Sub B%d_Click()\nEnd Sub\n", i}'
      } | crlf >"$dir/W.frm"
      echo "$dir/W.vbp"
      ;;
    group)
      awk -v n="$n" 'BEGIN {print "VBGROUP 5.0"; for (i = 1; i <= n; i++) printf "Project=P%d\\P%d.vbp\n", i, i}' |
        crlf >"$dir/G.vbg"
      # Each project's folder, project file and module, written by one awk.
      awk -v n="$n" -v dir="$dir" 'BEGIN {
        for (i = 1; i <= n; i++) {
          d = dir "/P" i
          system("mkdir -p \"" d "\"")
          vbp = d "/P" i ".vbp"
          printf "Type=Exe\r\nModule=M%d; M%d.bas\r\n", i, i > vbp
          for (k = 1; k <= 20; k++) {
            j = (i - 1 + k) % n + 1
            printf "Reference=*\\A..\\P%d\\P%d.vbp\r\n", j, j > vbp
          }
          printf "Name=\"P%d\"\r\n", i > vbp
          close(vbp)
          bas = d "/M" i ".bas"
          printf "Attribute VB_Name = \"M%d\"\r\nPublic Sub S%d()\r\n    S%d\r\nEnd Sub\r\n", i, i, (i % n) + 1 > bas
          close(bas)
        }
      }'
      echo "$dir/G.vbg"
      ;;
    params)
      printf 'Module=M; M.bas\r\nName="M"\r\n' >"$dir/M.vbp"
      {
        printf 'Attribute VB_Name = "M"\n'
        awk -v n="$n" 'BEGIN {
          printf "Public Sub A("
          for (i = 1; i <= n; i++) printf "%sByVal p%d As Long", (i > 1 ? ", " : ""), i
          printf ")\n    A p1, p%d\nEnd Sub\n", n
        }'
      } | crlf >"$dir/M.bas"
      echo "$dir/M.vbp"
      ;;
  esac
}

declare -A SIZE=([subs]=100000 [buttons]=100000 [group]=1000 [params]=200000)
rows=()
for kind in subs buttons group params; do
  n=${SIZE[$kind]}
  times=()
  for size in "$n" "$((n * 4))"; do
    echo "growth: $kind at $size ..." >&2
    input="$(make_input "$kind" "$size" "$WORK/$kind-$size")"
    times+=("$(median "$input")")
    rm -rf "$WORK/$kind-$size"
  done
  ratio=$(awk -v a="${times[0]}" -v b="${times[1]}" 'BEGIN {printf "%.2f", (a > 0 ? b / (4 * a) : 0)}')
  verdict=linear
  if awk -v r="$ratio" -v m="$MAX_RATIO" 'BEGIN {exit !(r > m)}'; then verdict=GROWS; failed=1; fi
  rows+=("$(printf '| %s | %d | %.3f | %.3f | %s | %s |' "$kind" "$n" "${times[0]}" "${times[1]}" "$ratio" "$verdict")")
done

printf '\n| shape | n | s at n | s at 4n | time(4n) / (4 x time(n)) | verdict |\n'
printf '|---|---|---|---|---|---|\n'
printf '%s\n' "${rows[@]}"
printf '\n(median of %d runs; a ratio up to %s counts as linear)\n' "$RUNS" "$MAX_RATIO"
exit $failed
