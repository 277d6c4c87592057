#!/usr/bin/env bash
# Writes a folder of many generated projects for the bench of a folder's site, as a
# repository holds them: N projects of F files of M lines each (gen_vb_project, a seed
# each) in apps/pK/, every one also listing S modules of a pool that they share (pool/,
# reached through ..\..\pool\), each project referencing the one before it by the file it
# makes (ExeName32) and every tenth the one ten before it by its path, and a group of each
# ten projects in groups/. The same arguments give the same folder, byte for byte.
#
#   bench/gen_vb_folder.sh GEN_VB_PROJECT OUTDIR [--projects N] [--files F] [--lines M] [--shared S]
set -euo pipefail

GEN="$1" OUT="$2"; shift 2
PROJECTS=300 FILES=4 LINES=500 SHARED=3
while [ $# -gt 0 ]; do
  case "$1" in
    --projects) PROJECTS="$2"; shift 2 ;;
    --files) FILES="$2"; shift 2 ;;
    --lines) LINES="$2"; shift 2 ;;
    --shared) SHARED="$2"; shift 2 ;;
    *) echo "gen_vb_folder: unknown option $1" >&2; exit 2 ;;
  esac
done
POOL=$((SHARED * 10))

mkdir -p "$OUT/apps" "$OUT/groups"
# The pool: modules only (every second and third file of five are modules), named apart
# from the projects' own.
"$GEN" --files $((POOL * 5 / 2 + 5)) --lines "$LINES" --seed 1000 "$OUT/pool" >/dev/null
rm "$OUT/pool/Bench.vbp" "$OUT"/pool/Form*.frm "$OUT"/pool/Control*.ctl
mapfile -t POOLED < <(cd "$OUT/pool" && ls Module*.bas | sort -V | head -n "$POOL")
for f in "$OUT"/pool/Module*.bas; do
  LC_ALL=C sed -i 's/^Attribute VB_Name = "Module\([0-9]*\)"/Attribute VB_Name = "Pool\1"/' "$f"
done

for k in $(seq "$PROJECTS"); do
  dir="$OUT/apps/p$k"
  "$GEN" --files "$FILES" --lines "$LINES" --seed "$k" "$dir" >/dev/null
  {
    LC_ALL=C sed 's/^Name="Bench"\r$/Name="P'"$k"'"\r/' "$dir/Bench.vbp"
    for s in $(seq 0 $((SHARED - 1))); do
      file="${POOLED[$(((k * SHARED + s) % POOL))]}"
      printf 'Module=Pool%s; ..\\..\\pool\\%s\r\n' "${file//[!0-9]/}" "$file"
    done
    printf 'ExeName32="p%d.dll"\r\n' "$k"
    if [ "$k" -gt 1 ]; then
      printf 'Reference=*\\G{%08d-0000-0000-0000-000000000000}#1.0#0#..\\bin\\P%d.DLL#P%d\r\n' \
        $((k - 1)) $((k - 1)) $((k - 1))
    fi
    if [ "$k" -gt 10 ] && [ $((k % 10)) = 0 ]; then
      printf 'Reference=*\\A..\\p%d\\Bench.vbp\r\n' $((k - 10))
    fi
  } >"$dir/Bench.tmp"
  mv "$dir/Bench.tmp" "$dir/Bench.vbp"
done

for g in $(seq 0 $(((PROJECTS - 1) / 10))); do
  {
    printf 'VBGROUP 5.0\r\n'
    for k in $(seq $((g * 10 + 1)) $((g * 10 + 10))); do
      if [ "$k" -le "$PROJECTS" ]; then printf 'Project=..\\apps\\p%d\\Bench.vbp\r\n' "$k"; fi
    done
  } >"$OUT/groups/g$g.vbg"
done
echo "$OUT: $PROJECTS projects, $POOL shared modules, $(((PROJECTS + 9) / 10)) groups"
