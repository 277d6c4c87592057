#!/usr/bin/env bash
# The benchmark of ./dev bench: documents a generated project with quillmark and compares
# it with highlight (batch mode, one HTML file per source) and with a plain floor on the
# same source files, and writes the site of the same project (quillmark --site) in the
# same rounds; then times both on half and double the project, the window against
# quillmark on a project of 10,000 rows, and the site's pages in headless Chromium. Every
# figure but the parallel ones is of one worker (-j 1); the parallel rows time both outputs
# with a worker per core against one worker in the same rounds, on the disk and, for
# comparison, on a RAM disk (/dev/shm) when there is one, the site also on a group of 17
# projects of the same size in all and on a folder of 300 small projects (against their
# sites one by one), and the classic pages against write_floor, which
# creates the same files with the same bytes from as many threads. Prints one table with
# the targets.
#
#   bench/run.sh BUILD_DIR [--files N] [--lines M] [--runs R] [--window-rows N]
#
# BUILD_DIR is a Release build with the benchmarks (./dev bench makes build-bench/).
# Exits non-zero when a figure misses its target.
set -euo pipefail

BUILD="$1"; shift
FILES=2000 LINES=500 RUNS=7 WINDOW_ROWS=10000
while [ $# -gt 0 ]; do
  case "$1" in
    --files) FILES="$2"; shift 2 ;;
    --lines) LINES="$2"; shift 2 ;;
    --runs) RUNS="$2"; shift 2 ;;
    --window-rows) WINDOW_ROWS="$2"; shift 2 ;;
    *) echo "bench: unknown option $1" >&2; exit 2 ;;
  esac
done
BIN="$BUILD/bin"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for tool in "$BIN/quillmark" "$BIN/gen_vb_project" "$BIN/floor" "$BIN/write_floor" /usr/bin/time; do
  [ -x "$tool" ] || { echo "bench: $tool is missing (./dev bench builds and installs it)" >&2; exit 2; }
done
command -v highlight >/dev/null || { echo "bench: highlight is missing (./dev bench installs it)" >&2; exit 2; }
WORK="$(mktemp -d /tmp/quillmark-bench-XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

now() { date +%s.%N; }
# Runs the jobs named (shell functions, each given an empty output folder) in rounds: every
# round runs each job once, so that a change in the machine's speed falls on all of them
# alike. Every run writes into a folder of its own, and what earlier runs wrote is written
# back to the disk first, with a moment for the disk to be done with it; the folders are
# removed after the last round, so that no run pays for the one before it. BEFORE_EACH,
# when set, names a command run before each run, outside its time. Prints the median wall
# time in seconds of each job, in order.
medians() {
  local jobs=("$@") round job
  for job in "${jobs[@]}"; do : >"$WORK/times.$job"; done
  for round in $(seq "$RUNS"); do
    for job in "${jobs[@]}"; do
      local out="$WORK/out.$job.$round"
      mkdir -p "$out"; "${BEFORE_EACH:-true}"; sync; sleep 1
      local t0 t1
      t0=$(now); "$job" "$out" >/dev/null 2>&1 || { echo "bench: failed: $job" >&2; return 1; }; t1=$(now)
      awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.6f\n", b - a}' >>"$WORK/times.$job"
    done
  done
  for job in "${jobs[@]}"; do
    rm -rf "$WORK/out.$job".*
    echo "  ${job#run_}: $(tr '\n' ' ' <"$WORK/times.$job")s" >&2
    sort -g "$WORK/times.$job" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
  done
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

echo "timing quillmark, highlight and the floor ($RUNS rounds, median) ..." >&2
run_quillmark() { "$BIN/quillmark" -j 1 --quiet "$WORK/p/Bench.vbp" "$1"; }
run_highlight() { highlight -S vb -O html -q -d "$1" "${SOURCES[@]}"; }
run_floor() { "$BIN/floor" "$1" "${SOURCES[@]}"; }
# The site wants a folder that is missing or empty: it writes into one inside the job's.
run_site() { "$BIN/quillmark" -j 1 --quiet --site "$WORK/p/Bench.vbp" "$1/site"; }
# A worker per core the process may use (quillmark's default).
CORES=$(nproc)
run_parallel() { "$BIN/quillmark" -j "$CORES" --quiet "$WORK/p/Bench.vbp" "$1"; }
run_site_parallel() { "$BIN/quillmark" -j "$CORES" --quiet --site "$WORK/p/Bench.vbp" "$1/site"; }
medians run_quillmark run_highlight run_floor run_site run_parallel run_site_parallel >"$WORK/medians"
mapfile -t T <"$WORK/medians"
T_Q=${T[0]} T_H=${T[1]} T_F=${T[2]} T_S=${T[3]} T_QJ=${T[4]} T_SJ=${T[5]}
rm -rf "$WORK/out"; mkdir -p "$WORK/out"
PEAK_KB=$(/usr/bin/time -f %M "$BIN/quillmark" -j 1 --quiet "$WORK/p/Bench.vbp" "$WORK/out" 2>&1 >/dev/null | tail -1)
rm -rf "$WORK/out"
SITE_PEAK_KB=$(/usr/bin/time -f %M "$BIN/quillmark" -j 1 --quiet --site "$WORK/p/Bench.vbp" "$WORK/site" 2>&1 >/dev/null | tail -1)
SITE_MB=$(du -sb "$WORK/site" | awk '{printf "%.3f", $1 / 1e6}')
rm -rf "$WORK/site"
PAR_PEAK_KB=$(/usr/bin/time -f %M "$BIN/quillmark" -j "$CORES" --quiet "$WORK/p/Bench.vbp" "$WORK/out" 2>&1 >/dev/null | tail -1)
rm -rf "$WORK/out"
SITE_PAR_PEAK_KB=$(/usr/bin/time -f %M "$BIN/quillmark" -j "$CORES" --quiet --site "$WORK/p/Bench.vbp" "$WORK/site" 2>&1 >/dev/null | tail -1)
rm -rf "$WORK/site"

# A group of 17 projects of the same size in all, each of its own seed: its site with a
# worker per core against one worker, in the same rounds.
GROUP_PROJECTS=17
echo "generating a group of $GROUP_PROJECTS projects, $((FILES / GROUP_PROJECTS)) files each ..." >&2
mkdir -p "$WORK/g"
printf 'VBGROUP 5.0\r\n' >"$WORK/g/Bench.vbg"
for k in $(seq "$GROUP_PROJECTS"); do
  "$BIN/gen_vb_project" --files $((FILES / GROUP_PROJECTS)) --lines "$LINES" --seed "$k" "$WORK/g/p$k" >/dev/null
  printf '%s=p%d\\Bench.vbp\r\n' "$([ "$k" = 1 ] && echo StartupProject || echo Project)" "$k" >>"$WORK/g/Bench.vbg"
done
echo "timing the group's site ($RUNS rounds, median) ..." >&2
run_group() { "$BIN/quillmark" -j 1 --quiet --site "$WORK/g/Bench.vbg" "$1/site"; }
run_group_parallel() { "$BIN/quillmark" -j "$CORES" --quiet --site "$WORK/g/Bench.vbg" "$1/site"; }
medians run_group run_group_parallel >"$WORK/medians"
mapfile -t T <"$WORK/medians"
T_G=${T[0]} T_GJ=${T[1]}
rm -rf "$WORK/g"

# A folder of 300 small projects that share modules and reference each other, as a
# repository holds them (bench/gen_vb_folder.sh): its one site against the sites of its
# projects one by one, each with one worker, and its site with a worker per core.
FOLDER_PROJECTS=300
echo "generating a folder of $FOLDER_PROJECTS projects ..." >&2
"$ROOT/bench/gen_vb_folder.sh" "$BIN/gen_vb_project" "$WORK/f" --projects "$FOLDER_PROJECTS" --lines "$LINES" >/dev/null
echo "timing the folder's site against its projects' own sites ($RUNS rounds, median) ..." >&2
run_folder() { "$BIN/quillmark" -j 1 --quiet --site "$WORK/f" "$1/site"; }
run_folder_projects() {
  local k
  for k in $(seq "$FOLDER_PROJECTS"); do
    "$BIN/quillmark" -j 1 --quiet --site "$WORK/f/apps/p$k/Bench.vbp" "$1/p$k" || return 1
  done
}
run_folder_parallel() { "$BIN/quillmark" -j "$CORES" --quiet --site "$WORK/f" "$1/site"; }
medians run_folder run_folder_projects run_folder_parallel >"$WORK/medians"
mapfile -t T <"$WORK/medians"
T_FO=${T[0]} T_FP=${T[1]} T_FOJ=${T[2]}
rm -rf "$WORK/f"

# The floor of the classic pages with a worker per core: the same files with the same
# bytes (those of a classic run) created from as many threads, timed by write_floor
# itself, in rounds as medians() takes them.
echo "timing the disk's floor for the classic pages ($RUNS rounds, median) ..." >&2
rm -rf "$WORK/classic"
"$BIN/quillmark" -j "$CORES" --quiet "$WORK/p/Bench.vbp" "$WORK/classic"
: >"$WORK/times.write_floor"
for round in $(seq "$RUNS"); do
  sync; sleep 1
  "$BIN/write_floor" "$CORES" "$WORK/classic" "$WORK/out.write_floor.$round" >>"$WORK/times.write_floor"
done
rm -rf "$WORK/classic" "$WORK"/out.write_floor.*
echo "  write_floor: $(tr '\n' ' ' <"$WORK/times.write_floor")s" >&2
T_WF=$(sort -g "$WORK/times.write_floor" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')

# The same parallel runs with the output on a RAM disk, when the machine has one: the
# pages of the classic run all go into one folder, and a disk's file system lets one
# thread at a time create a file in a folder, which these rows tell apart from the tool.
RAM_LINE=""
if RAM="$(mktemp -d /dev/shm/quillmark-bench-XXXXXX 2>/dev/null)"; then
  trap 'rm -rf "$WORK" "$RAM"' EXIT
  echo "the same on a RAM disk ($RUNS rounds, median) ..." >&2
  # Each run writes a folder of its own there; the one before it is removed first,
  # outside the time taken, so that the RAM disk holds one run's pages at a time.
  clear_ram() { rm -rf "$RAM"/out.*; }
  run_ram() { local out="$RAM/out.${1##*/}"; shift; "$BIN/quillmark" "$@" --quiet "$WORK/p/Bench.vbp" "$out"; }
  run_ram_quillmark() { run_ram "$1" -j 1; }
  run_ram_parallel() { run_ram "$1" -j "$CORES"; }
  run_ram_site() { run_ram "$1" -j 1 --site; }
  run_ram_site_parallel() { run_ram "$1" -j "$CORES" --site; }
  BEFORE_EACH=clear_ram medians run_ram_quillmark run_ram_parallel run_ram_site run_ram_site_parallel >"$WORK/medians"
  mapfile -t T <"$WORK/medians"
  RAM_LINE=$(echo "${T[*]}" | awk -v cores="$CORES" '{
    printf "| on a RAM disk, for comparison: quillmark -j %d speed-up | %.2f (%.3f s against %.3f s) | | |\n", cores, $1 / $2, $2, $1
    printf "| on a RAM disk, for comparison: site -j %d speed-up | %.2f (%.3f s against %.3f s) | | |", cores, $3 / $4, $4, $3 }')
  rm -rf "$RAM"
fi

echo "scaling: half and double the size ($RUNS rounds, median) ..." >&2
gen $((FILES / 2)) "$WORK/half"
gen $((FILES * 2)) "$WORK/double"
run_half() { "$BIN/quillmark" -j 1 --quiet "$WORK/half/Bench.vbp" "$1"; }
run_double() { "$BIN/quillmark" -j 1 --quiet "$WORK/double/Bench.vbp" "$1"; }
run_site_half() { "$BIN/quillmark" -j 1 --quiet --site "$WORK/half/Bench.vbp" "$1/site"; }
run_site_double() { "$BIN/quillmark" -j 1 --quiet --site "$WORK/double/Bench.vbp" "$1/site"; }
medians run_half run_double run_site_half run_site_double >"$WORK/medians"
mapfile -t T <"$WORK/medians"
mb_in() { mapfile -t s < <(sources_of "$1"); mb_of "${s[@]}"; }
MB_HALF=$(mb_in "$WORK/half") MB_DOUBLE=$(mb_in "$WORK/double")
per_mb() { echo "$1 $2" | awk '{printf "%.5f", $1 / $2}'; }
HALF=$(per_mb "${T[0]}" "$MB_HALF") DOUBLE=$(per_mb "${T[1]}" "$MB_DOUBLE")
SITE_HALF=$(per_mb "${T[2]}" "$MB_HALF") SITE_DOUBLE=$(per_mb "${T[3]}" "$MB_DOUBLE")
rm -rf "$WORK/half" "$WORK/double"

WINDOW_LINE=""
if [ -x "$BIN/quillmark-window-bench" ]; then
  echo "window against the command line, $WINDOW_ROWS rows ..." >&2
  WINDOW_LINE=$(QT_QPA_PLATFORM=offscreen "$BIN/quillmark-window-bench" "$BIN/gen_vb_project" \
    "$BIN/quillmark" "$WORK/w" --rows "$WINDOW_ROWS" --lines "$LINES" --runs "$RUNS" | grep '^|')
  rm -rf "$WORK/w"
fi

BROWSER_LINES=""
if [ -f "$ROOT/bench/site_browser_bench.mjs" ] && command -v node >/dev/null; then
  echo "the site in headless Chromium ..." >&2
  BROWSER_LINES=$(cd "$ROOT" && node bench/site_browser_bench.mjs "$BIN" --project "$WORK/p/Bench.vbp" | grep '^|' || true)
fi

awk -v mb="$MB" -v tq="$T_Q" -v th="$T_H" -v tf="$T_F" -v kb="$PEAK_KB" -v half="$HALF" \
    -v dbl="$DOUBLE" -v files="$FILES" -v lines="$LINES" -v window="$WINDOW_LINE" \
    -v ts="$T_S" -v skb="$SITE_PEAK_KB" -v smb="$SITE_MB" -v shalf="$SITE_HALF" \
    -v sdbl="$SITE_DOUBLE" -v browser="$BROWSER_LINES" -v cores="$CORES" -v tqj="$T_QJ" \
    -v tsj="$T_SJ" -v pkb="$PAR_PEAK_KB" -v spkb="$SITE_PAR_PEAK_KB" -v ram="$RAM_LINE" \
    -v tg="$T_G" -v tgj="$T_GJ" -v twf="$T_WF" -v tfo="$T_FO" -v tfp="$T_FP" -v tfoj="$T_FOJ" \
    -v fprojects="$FOLDER_PROJECTS" 'BEGIN {
  printf "\nproject: %d files x %d lines, %.1f MB of source\n\n", files, lines, mb
  printf "| figure | value | target | met |\n|---|---|---|---|\n"
  printf "| quillmark (median) | %.3f s, %.1f MB/s | | |\n", tq, mb / tq
  printf "| highlight, batch mode (median) | %.3f s | | |\n", th
  printf "| floor (median) | %.3f s | | |\n", tf
  missed = 0
  ok = tq * 20 <= th; missed += !ok
  printf "| quillmark / highlight | 1/%.1f | at most 1/20 | %s |\n", th / tq, ok ? "yes" : "NO"
  ok = tq <= 4 * tf; missed += !ok
  printf "| quillmark / floor | %.2f | at most 4 | %s |\n", tq / tf, ok ? "yes" : "NO"
  ok = kb / 1024 <= 30; missed += !ok
  printf "| quillmark peak memory | %.1f MB | at most 30 MB | %s |\n", kb / 1024, ok ? "yes" : "NO"
  d = (dbl - half) / half * 100; if (d < 0) d = -d
  ok = d <= 15; missed += !ok
  printf "| time per MB, half / double size | %.4f / %.4f s (%.1f %% apart) | within 15 %% | %s |\n", \
    half, dbl, d, ok ? "yes" : "NO"
  if (window != "") {
    n = split(window, wrows, "\n")
    for (i = 1; i <= n; ++i) { printf "%s\n", wrows[i]; missed += wrows[i] ~ /\| NO \|$/ }
  } else {
    printf "| window / quillmark | not built (needs the window, -DQUILLMARK_BUILD_GUI=ON) | at most 1.1 | NO |\n"
    missed += 1
  }
  printf "| site (median) | %.3f s, %.1f MB/s | | |\n", ts, mb / ts
  ok = ts <= 2.5 * tq; missed += !ok
  printf "| site with links / quillmark | %.2f | at most 2.5 | %s |\n", ts / tq, ok ? "yes" : "NO"
  d = (sdbl - shalf) / shalf * 100; if (d < 0) d = -d
  ok = d <= 15; missed += !ok
  printf "| site time per MB, half / double size | %.4f / %.4f s (%.1f %% apart) | within 15 %% | %s |\n", \
    shalf, sdbl, d, ok ? "yes" : "NO"
  ok = skb / 1024 <= 96; missed += !ok
  printf "| site peak memory | %.1f MB | at most 96 MB | %s |\n", skb / 1024, ok ? "yes" : "NO"
  ok = smb <= 4 * mb; missed += !ok
  printf "| site bytes on disk / source | %.2f (%.1f MB) | at most 4 | %s |\n", smb / mb, smb, ok ? "yes" : "NO"
  # A worker per core against one, in the same rounds, in at most N times the memory of
  # one worker and 16 MB: the classic pages within twice the time the disk takes to create
  # the same files from as many threads; the site at least 5 times as fast on the project
  # and 4 times on the group (0.6 x the cores where that is less).
  printf "| quillmark -j %d (median) | %.3f s against %.3f s with -j 1 | | |\n", cores, tqj, tq
  printf "| quillmark -j %d speed-up, %d cores | %.2f | | |\n", cores, cores, tq / tqj
  printf "| the same files written from %d threads (median) | %.3f s | | |\n", cores, twf
  ok = tqj <= 2 * twf; missed += !ok
  printf "| quillmark -j %d / that floor | %.2f | at most 2 | %s |\n", cores, tqj / twf, ok ? "yes" : "NO"
  ok = pkb <= cores * kb + 16 * 1024; missed += !ok
  printf "| quillmark -j %d peak memory | %.1f MB | at most %d x %.1f + 16 MB | %s |\n", cores, pkb / 1024, cores, kb / 1024, ok ? "yes" : "NO"
  printf "| site -j %d (median) | %.3f s against %.3f s with -j 1 | | |\n", cores, tsj, ts
  want = 0.6 * cores < 5 ? 0.6 * cores : 5
  ok = ts >= want * tsj; missed += !ok
  printf "| site -j %d speed-up, %d cores | %.2f | at least %.1f | %s |\n", cores, cores, ts / tsj, want, ok ? "yes" : "NO"
  printf "| site of a group of 17 projects -j %d (median) | %.3f s against %.3f s with -j 1 | | |\n", cores, tgj, tg
  want = 0.6 * cores < 4 ? 0.6 * cores : 4
  ok = tg >= want * tgj; missed += !ok
  printf "| site of the group -j %d speed-up, %d cores | %.2f | at least %.1f | %s |\n", cores, cores, tg / tgj, want, ok ? "yes" : "NO"
  printf "| site of a folder of %d projects -j 1 (median) | %.3f s against %.3f s for their %d sites one by one | | |\n", fprojects, tfo, tfp, fprojects
  ok = tfo <= 1.2 * tfp; missed += !ok
  printf "| folder site / its projects%s sites one by one | %.2f | at most 1.2 | %s |\n", "\047", tfo / tfp, ok ? "yes" : "NO"
  # Shown, not held to a figure: the many small projects of a folder leave more of the run to
  # the calling thread (the own pages of each project, in order) than the group does.
  printf "| site of the folder -j %d (median) | %.3f s against %.3f s with -j 1 | | |\n", cores, tfoj, tfo
  printf "| site of the folder -j %d speed-up, %d cores | %.2f | | |\n", cores, cores, tfo / tfoj
  ok = spkb <= cores * skb + 16 * 1024; missed += !ok
  printf "| site -j %d peak memory | %.1f MB | at most %d x %.1f + 16 MB | %s |\n", cores, spkb / 1024, cores, skb / 1024, ok ? "yes" : "NO"
  if (ram != "") printf "%s\n", ram
  if (browser != "") {
    n = split(browser, rows, "\n")
    for (i = 1; i <= n; ++i) { printf "%s\n", rows[i]; missed += rows[i] ~ /\| NO \|?$/ }
  } else {
    printf "| site in Chromium | not measured (needs node and the npm packages that ./dev bench installs) | | NO |\n"
    missed += 1
  }
  exit missed > 0
}'
