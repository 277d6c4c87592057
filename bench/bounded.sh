#!/usr/bin/env bash
# Bounded resources: the peak memory of documenting one big source file, the peak memory
# of its site and of the site of one long line, and for each of the worst inputs we know
# of, the time per MB at two sizes. Time per MB that stays the
# same when the input doubles means the work grows in proportion to the input; a step
# whose work grows with the square of the input shows as a ratio near 2.
#
#   bench/bounded.sh BUILD_DIR [--big MB] [--line MB] [--size MB] [--runs R]
#
# BUILD_DIR is a Release build with the benchmarks (./dev bench makes build-bench/). The
# big file is --big MB of generated code (100); the site is also written of one line of
# --line MB (50) of dense code, and of one as long of names the project defines, each a
# link; the worst inputs are timed at --size MB (16) and twice that, each the median of
# --runs runs (3); an unclosed string or comment at 4 and 8 MB, a project file at 16,000
# and 32,000 lines. Exits non-zero when the peak memory of the pages reaches 12 times the
# big file's size, that of a site 12 times its member's size and 64 MB, or a ratio 1.5.
# The site's bound holds for each worker: every one of them may be at a member of its
# own, so these runs have one member.
set -euo pipefail

BUILD="$1"; shift
BIG_MB=100 LINE_MB=50 SIZE_MB=16 RUNS=3
while [ $# -gt 0 ]; do
  case "$1" in
    --big) BIG_MB="$2"; shift 2 ;;
    --line) LINE_MB="$2"; shift 2 ;;
    --size) SIZE_MB="$2"; shift 2 ;;
    --runs) RUNS="$2"; shift 2 ;;
    *) echo "bounded: unknown option $1" >&2; exit 2 ;;
  esac
done
BIN="$BUILD/bin"
QM="$BIN/quillmark"
for tool in "$QM" "$BIN/gen_vb_project" /usr/bin/time; do
  [ -x "$tool" ] || { echo "bounded: $tool is missing (./dev bench builds and installs it)" >&2; exit 2; }
done
WORK="$(mktemp -d /tmp/quillmark-bounded-XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
MAX_MEMORY_FACTOR=12
SITE_MEMORY_SLACK_MB=64
MAX_RATIO=1.5
failed=0

now() { date +%s.%N; }
bytes_of() { stat -c %s "$1"; }

# Median wall time in seconds of documenting the project "$1" RUNS times.
median() {
  local vbp="$1" times=() t0 t1
  for _ in $(seq "$RUNS"); do
    rm -rf "$WORK/out"
    t0=$(now)
    "$QM" --quiet "$vbp" "$WORK/out" >/dev/null 2>&1 || { echo "bounded: quillmark failed on $vbp" >&2; exit 1; }
    t1=$(now)
    times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.6f", b - a}')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

# Peak resident memory in KB of documenting the project "$1" once.
peak_kb() {
  rm -rf "$WORK/out"
  /usr/bin/time -v "$QM" --quiet "$1" "$WORK/out" 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}

# Peak resident memory in KB of writing the site of the project "$1" once.
peak_site_kb() {
  rm -rf "$WORK/out"
  /usr/bin/time -v "$QM" --site --quiet "$1" "$WORK/out" 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}

site_rows=()
# Measures the site of project "$1", whose largest member is "$2", named "$3" in the table.
site_row() {
  local vbp="$1" src="$2" what="$3" bytes kb bound verdict=ok
  bytes=$(bytes_of "$src")
  kb=$(peak_site_kb "$vbp")
  bound=$(awk -v b="$bytes" -v f="$MAX_MEMORY_FACTOR" -v s="$SITE_MEMORY_SLACK_MB" \
    'BEGIN {printf "%.0f", f * b / 1048576 + s}')
  if awk -v kb="$kb" -v m="$bound" 'BEGIN {exit !(kb / 1024 >= m)}'; then
    verdict="TOO MUCH"; failed=1
  fi
  site_rows+=("$(awk -v kb="$kb" -v b="$bytes" -v w="$what" -v m="$bound" -v v="$verdict" \
    -v f="$MAX_MEMORY_FACTOR" -v s="$SITE_MEMORY_SLACK_MB" 'BEGIN {
      printf "| site peak memory, %s of %.1f MB | %.0f MB, %.2f x the file | below %d x + %d MB = %d MB | %s |",
        w, b / 1048576, kb / 1024, kb * 1024 / b, f, s, m, v}')")
}

# The first BYTES bytes of a line repeated, each ended by CR LF.
lines_of() {
  local line="$1" bytes="$2"
  yes "$line" | sed 's/$/\r/' | head -c "$bytes" || true
}
# One line of BYTES bytes: the text repeated, without any line end.
one_line_of() {
  local text="$1" bytes="$2"
  yes "$text" | tr -d '\n' | head -c "$bytes" || true
}

# Writes the source file of input KIND with about BYTES bytes into DIR and a project that
# lists it; prints the project's path.
make_input() {
  local kind="$1" bytes="$2" dir="$3"
  mkdir -p "$dir"
  local src="$dir/W.bas" vbp="$dir/W.vbp"
  printf 'Module=W; W.bas\r\nName="W"\r\n' >"$vbp"
  {
    printf 'Attribute VB_Name = "W"\r\n'
    case "$kind" in
      huge-line) one_line_of 'x = Len(s) & "<q>" ' "$bytes" ;;
      linked-line)
        printf 'Public Foo As Long\r\nPublic Sub Bar()\r\nEnd Sub\r\n'
        one_line_of 'Foo Bar ' "$bytes"
        ;;
      unclosed-string) printf 'x = "'; lines_of 'Dim a As Long: a = Len(b)' "$bytes" ;;
      unclosed-comment) printf "' "; one_line_of 'Dim a As Long ' "$bytes" ;;
      rem-lines) lines_of 'Rem Note Here And There' "$bytes" ;;
      only-quotes) head -c "$bytes" /dev/zero | tr '\0' '"' ;;
      header-lines) lines_of "Private Sub A() ' a header and its comment" "$bytes" ;;
      vbp-names)
        # The project itself: BYTES lines of long names, each appended to the caption.
        local name
        name="$(head -c 1000 /dev/zero | tr '\0' 'N')"
        yes "Name=\"$name\"" | sed 's/$/\r/' | head -n "$bytes" >>"$vbp" || true
        ;;
      vbp-rows)
        # BYTES rows that all list the same file, so that every page needs a name of its own.
        printf 'Private Sub A()\r\n'
        yes 'Module=W; W.bas' | sed 's/$/\r/' | head -n "$bytes" >>"$vbp" || true
        ;;
    esac
  } >"$src"
  echo "$vbp"
}

echo "peak memory: one generated source file of about $BIG_MB MB ..." >&2
# The generated code has about 35 bytes a line.
lines=$((BIG_MB * 1048576 / 35))
"$BIN/gen_vb_project" --files 1 --lines "$lines" --seed 7 "$WORK/big" >/dev/null
big_src="$(find "$WORK/big" -name '*.frm' -o -name '*.bas' -o -name '*.ctl' | head -1)"
big_bytes=$(bytes_of "$big_src")
big_kb=$(peak_kb "$WORK/big/Bench.vbp")
big_factor=$(awk -v kb="$big_kb" -v b="$big_bytes" 'BEGIN {printf "%.2f", kb * 1024 / b}')
echo "site peak memory: the same file ..." >&2
site_row "$WORK/big/Bench.vbp" "$big_src" "one generated source"
rm -rf "$WORK/big" "$WORK/out"
for kind in huge-line linked-line; do
  echo "site peak memory: one line of $LINE_MB MB ($kind) ..." >&2
  vbp="$(make_input "$kind" $((LINE_MB * 1048576)) "$WORK/$kind")"
  case "$kind" in
    huge-line) what="one line of dense code" ;;
    *) what="one line of names that link" ;;
  esac
  site_row "$vbp" "$WORK/$kind/W.bas" "$what"
  rm -rf "$WORK/$kind" "$WORK/out"
done
memory_verdict=ok
if awk -v f="$big_factor" -v m="$MAX_MEMORY_FACTOR" 'BEGIN {exit !(f >= m)}'; then
  memory_verdict="TOO MUCH"; failed=1
fi

small=$((SIZE_MB * 1024 * 1024))
large=$((small * 2))
rows=()
for kind in huge-line unclosed-string unclosed-comment rem-lines only-quotes header-lines vbp-names vbp-rows; do
  echo "scaling: $kind ..." >&2
  per_mb=()
  case "$kind" in
    # A project file holds at most 32,767 lines: 16,000 and 32,000 of them.
    vbp-*) sizes=(16000 32000) ;;
    # A string or comment reaches at most 9,999,999 characters, and the scan goes on as
    # code after that; both sizes stay below, so that the input is the same kind at both.
    unclosed-*) sizes=(4194304 8388608) ;;
    *) sizes=("$small" "$large") ;;
  esac
  for k in 0 1; do
    vbp="$(make_input "$kind" "${sizes[$k]}" "$WORK/$kind-$k")"
    mb=$(du -cb "$WORK/$kind-$k" | tail -1 | awk '{printf "%.3f", $1 / 1048576}')
    t=$(median "$vbp")
    per_mb+=("$(awk -v t="$t" -v mb="$mb" 'BEGIN {printf "%.4f", t / mb}')")
    if [ "$k" -eq 1 ]; then
      kb=$(peak_kb "$vbp")
      peak=$(awk -v kb="$kb" -v mb="$mb" 'BEGIN {printf "%.1f MB: %.0f MB (%.1f x)", mb, kb / 1024, kb / 1024 / mb}')
    fi
    rm -rf "$WORK/$kind-$k" "$WORK/out"
  done
  ratio=$(awk -v a="${per_mb[0]}" -v b="${per_mb[1]}" 'BEGIN {printf "%.2f", (a > 0 ? b / a : 0)}')
  verdict=linear
  if awk -v r="$ratio" -v m="$MAX_RATIO" 'BEGIN {exit !(r >= m)}'; then verdict="GROWS"; failed=1; fi
  rows+=("| $kind | ${per_mb[0]} | ${per_mb[1]} | $ratio | $verdict | $peak |")
done

printf '\n| figure | value | bound | verdict |\n|---|---|---|---|\n'
printf '| peak memory, one source of %.1f MB | %.0f MB, %s x the file | below %d x | %s |\n' \
  "$(awk -v b="$big_bytes" 'BEGIN {print b / 1048576}')" "$(awk -v kb="$big_kb" 'BEGIN {print kb / 1024}')" \
  "$big_factor" "$MAX_MEMORY_FACTOR" "$memory_verdict"
printf '%s\n' "${site_rows[@]}"
printf '\n| input | s/MB, smaller | s/MB, twice the size | ratio | verdict | peak memory at the larger size |\n'
printf '|---|---|---|---|---|---|\n'
printf '%s\n' "${rows[@]}"
printf '\n(sizes: %d and %d MB; unclosed string and comment 4 and 8 MB; project files 16,000 and\n32,000 lines; a ratio below %s counts as linear)\n' "$SIZE_MB" "$((SIZE_MB * 2))" "$MAX_RATIO"
exit $failed
