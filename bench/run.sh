#!/usr/bin/env bash
# The benchmark of ./dev bench: documents a generated project with quillmark and compares
# it with highlight (batch mode) and with a plain floor on the same source files.
#
#   bench/run.sh BUILD_DIR [--files N] [--lines M] [--runs R]
set -euo pipefail

BUILD="$1"; shift
FILES=2000 LINES=500 RUNS=5
while [ $# -gt 0 ]; do
  case "$1" in
    --files) FILES="$2"; shift 2 ;;
    --lines) LINES="$2"; shift 2 ;;
    --runs) RUNS="$2"; shift 2 ;;
    *) echo "bench: unknown option $1" >&2; exit 2 ;;
  esac
done
BIN="$BUILD/bin"
WORK="$(mktemp -d /tmp/quillmark-bench-XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

now() { date +%s.%N; }
# Median wall time in seconds of running "$@" RUNS times; the output folder is emptied
# before each run.
median() {
  local out="$1"; shift
  local times=()
  for _ in $(seq "$RUNS"); do
    rm -rf "$out"; mkdir -p "$out"
    local t0 t1
    t0=$(now); "$@" >/dev/null 2>&1 || { echo "bench: failed: $*" >&2; exit 1; }; t1=$(now)
    times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.6f", b - a}')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
mb_of() { du -cb "$@" | tail -1 | awk '{printf "%.3f", $1 / 1e6}'; }
sources_of() { find "$1" -maxdepth 1 \( -name '*.frm' -o -name '*.bas' -o -name '*.ctl' \) | sort; }

gen() {
  "$BIN/gen_vb_project" --files "$1" --lines "$LINES" --seed 42 "$2" >/dev/null
}

echo "generating $FILES files x $LINES lines ..." >&2
gen "$FILES" "$WORK/p"
mapfile -t SOURCES < <(sources_of "$WORK/p")
MB=$(mb_of "${SOURCES[@]}")

echo "timing quillmark, highlight and the floor ($RUNS runs each, median) ..." >&2
T_Q=$(median "$WORK/out" "$BIN/quillmark" --quiet "$WORK/p/Bench.vbp" "$WORK/out")
T_H=$(median "$WORK/hl" highlight -S vb -O html -q -d "$WORK/hl" "${SOURCES[@]}")
T_F=$(median "$WORK/fl" "$BIN/floor" "$WORK/fl" "${SOURCES[@]}")
rm -rf "$WORK/out"; mkdir -p "$WORK/out"
PEAK_KB=$(/usr/bin/time -f %M "$BIN/quillmark" --quiet "$WORK/p/Bench.vbp" "$WORK/out" 2>&1 >/dev/null | tail -1)

echo "scaling: half and double the size ..." >&2
per_mb() {
  local files="$1" dir="$WORK/s$1"
  gen "$files" "$dir"
  local mb t
  mapfile -t s < <(sources_of "$dir")
  mb=$(mb_of "${s[@]}")
  t=$(median "$WORK/sout" "$BIN/quillmark" --quiet "$dir/Bench.vbp" "$WORK/sout")
  rm -rf "$dir"
  echo "$t $mb" | awk '{printf "%.4f", $1 / $2}'
}
HALF=$(per_mb $((FILES / 2)))
DOUBLE=$(per_mb $((FILES * 2)))

WINDOW_LINE=""
if [ -x "$BIN/quillmark-window-bench" ]; then
  echo "window against the command line, 10,000 rows ..." >&2
  WINDOW_LINE=$(QT_QPA_PLATFORM=offscreen "$BIN/quillmark-window-bench" "$BIN/gen_vb_project" "$BIN/quillmark" "$WORK/w" | tail -1)
fi

awk -v mb="$MB" -v tq="$T_Q" -v th="$T_H" -v tf="$T_F" -v kb="$PEAK_KB" -v half="$HALF" \
    -v dbl="$DOUBLE" -v files="$FILES" -v lines="$LINES" -v window="$WINDOW_LINE" 'BEGIN {
  printf "\nproject: %d files x %d lines, %.1f MB of source\n\n", files, lines, mb
  printf "| figure | value | target |\n|---|---|---|\n"
  printf "| quillmark (median) | %.3f s, %.1f MB/s | |\n", tq, mb / tq
  printf "| highlight, batch mode (median) | %.3f s | |\n", th
  printf "| floor (median) | %.3f s | |\n", tf
  printf "| quillmark / highlight | 1/%.1f | at most 1/20 |\n", th / tq
  printf "| quillmark / floor | %.2f | at most 4 |\n", tq / tf
  printf "| quillmark peak memory | %.1f MB | at most 30 MB |\n", kb / 1024
  d = (dbl - half) / half * 100; if (d < 0) d = -d
  printf "| time per MB, half / double size | %.4f / %.4f s (%.1f %% apart) | within 15 %% |\n", half, dbl, d
  if (window != "") printf "| %s |\n", window
}'
