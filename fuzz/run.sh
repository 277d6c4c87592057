#!/usr/bin/env bash
# Runs every fuzz target of BUILD_DIR for SECONDS, all at once, each on a copy of its seed
# corpus, and prints per target the inputs executed and the findings. A crash, a hang
# (an input that runs longer than the timeout), a memory blow-up (over the RSS limit) and
# a leak all count as findings; their inputs are kept under BUILD_DIR/fuzz-run/TARGET/.
# Exits non-zero when any target found anything or did not run.
#
#   fuzz/run.sh BUILD_DIR [SECONDS]
set -uo pipefail

BUILD="$(cd "$1" && pwd)"
SECONDS_EACH="${2:-60}"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
RUN="$BUILD/fuzz-run"
TIMEOUT=10
RSS_MB=2048

# Per target: the longest input and the dictionary. The converter's output may grow with
# the square of its input (every "}" repeats the closers of all open styles), so its
# inputs stay small; the path splitter's may pass 32,767 characters, where it overflows.
max_len() {
  case "$1" in
    fuzz_rtf_to_html) echo 16384 ;;
    fuzz_split_path) echo 66000 ;;
    fuzz_project_reader) echo 40000 ;;
    *) echo 65536 ;;
  esac
}
dict() {
  case "$1" in
    fuzz_rtf_to_html) echo "$HERE/rtf.dict" ;;
    fuzz_source_page | fuzz_vb_lexer | fuzz_module_parser) echo "$HERE/vb.dict" ;;
    fuzz_site_member) echo "$HERE/site.dict" ;;
  esac
}

targets=()
for exe in "$BUILD"/bin/fuzz_*; do
  [ -x "$exe" ] && targets+=("$(basename "$exe")")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in $BUILD/bin" >&2
  exit 2
fi

rm -rf "$RUN"
mkdir -p "$RUN"
# The targets write their files in memory where the system offers a memory file system.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  SCRATCH="$(mktemp -d /dev/shm/quillmark-fuzz-XXXXXX)"
else
  SCRATCH="$RUN/tmp"
  mkdir -p "$SCRATCH"
fi
trap 'rm -rf "$SCRATCH"' EXIT
echo "fuzzing ${targets[*]} for ${SECONDS_EACH} s each ..." >&2
pids=()
for t in "${targets[@]}"; do
  dir="$RUN/$t"
  mkdir -p "$dir/corpus" "$SCRATCH/$t"
  seeds="$HERE/corpus/${t#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds/." "$dir/corpus/"
  opts=(-max_total_time="$SECONDS_EACH" -timeout="$TIMEOUT" -rss_limit_mb="$RSS_MB"
        -max_len="$(max_len "$t")" -artifact_prefix="$dir/" -print_final_stats=1)
  d="$(dict "$t")"
  [ -n "$d" ] && opts+=(-dict="$d")
  # Each target's temporary files go below its own folder.
  TMPDIR="$SCRATCH/$t" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$BUILD/bin/$t" "${opts[@]}" "$dir/corpus" >"$dir/log" 2>&1 &
  pids+=($!)
done

trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$SCRATCH"; exit 130' INT TERM

status=0
for k in "${!targets[@]}"; do
  wait "${pids[$k]}"
  echo $? >"$RUN/${targets[$k]}/rc"
done

printf '\n| target | executions | corpus | findings |\n|---|---|---|---|\n'
for t in "${targets[@]}"; do
  dir="$RUN/$t"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$dir/log" | tail -1 | awk '{print $2}')
  corpus=$(find "$dir/corpus" -type f | wc -l)
  findings=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' \
             -o -name 'oom-*' -o -name 'leak-*' -o -name 'slow-unit-*' \) -printf '%f ' | sed 's/ $//')
  rc=$(cat "$dir/rc")
  if [ -z "$findings" ] && [ "$rc" -ne 0 ]; then
    findings="exit code $rc, see $dir/log"
  fi
  [ -n "$findings" ] && status=1
  printf '| %s | %s | %s | %s |\n' "$t" "${execs:-?}" "$corpus" "${findings:-none}"
done
if [ $status -ne 0 ]; then
  echo "fuzz: findings are kept in $RUN/TARGET/ (reproduce: BUILD/bin/TARGET FILE)" >&2
fi
exit $status
