#!/usr/bin/env bash
# Builds one libFuzzer harness with clang (the engine objects once, cached)
# and runs it for a bounded time. Exit 77 (skipped) when clang or libFuzzer
# is missing.
#   run_fuzz.sh <harness> <seconds> <source root> <work folder>
set -euo pipefail
name=$1 seconds=$2 src=$3 work=$4
clang=""
for c in clang++-14 clang++; do
  if command -v "$c" >/dev/null 2>&1; then clang=$c; break; fi
done
if [ -z "$clang" ]; then echo "clang not found: fuzzing skipped"; exit 77; fi
mkdir -p "$work/obj"
bin="$work/$name"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
       -I"$src" -I"$src/tests/dbf/fuzz")
# The engine sources the harnesses need (the index module is not part of them).
mapfile -t sources < <(cd "$src" && find dbf -name '*.cpp' -not -path 'dbf/index/*' | sort)
mapfile -t headers < <(cd "$src" && find dbf -name '*.h' -not -path 'dbf/index/*')
skip() { echo "$1: fuzzing skipped"; exit 77; }
(
  flock 9
  # The engine objects are compiled side by side, one per processor, while
  # the other fuzz tests wait for this lock; each reaches its name only
  # whole, so a run stopped half-way never leaves a broken object behind.
  objs=()
  rm -f "$work/obj/.failed"
  for s in "${sources[@]}"; do
    o="$work/obj/$(echo "$s" | tr '/' '_').o"
    objs+=("$o")
    newest=$(cd "$src" && ls -t "$s" "${headers[@]}" | head -1)
    if [ ! -f "$o" ] || [ "$src/$newest" -nt "$o" ]; then
      while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
      ( (cd "$src" && "$clang" "${flags[@]}" -c "$s" -o "$o.tmp") && mv "$o.tmp" "$o" || touch "$work/obj/.failed" ) &
    fi
  done
  wait
  [ ! -f "$work/obj/.failed" ] || exit 1
  # fuzz_nsx, fuzz_check and fuzz_index_journal compile the index module's
  # sources (and the check command's) in themselves.
  index=""
  if { [ "$name" = fuzz_nsx ] || [ "$name" = fuzz_check ] || [ "$name" = fuzz_index_journal ]; } && [ -x "$bin" ]; then
    index=$(find "$src/dbf/index" "$src/apps/dbfutil" -newer "$bin" | head -1 || true)
  fi
  if [ ! -x "$bin" ] || [ -n "$index" ] || [ "$src/tests/dbf/fuzz/$name.cpp" -nt "$bin" ] || [ -n "$(find "$work/obj" -newer "$bin" -name '*.o' | head -1)" ]; then
    echo "building $name with $clang"
    if ! (cd "$src" && "$clang" "${flags[@]}" -fsanitize=fuzzer "tests/dbf/fuzz/$name.cpp" "${objs[@]}" \
          -o "$bin.tmp" 2>"$work/$name.build.log"); then
      if grep -qi "libclang_rt.fuzzer\|cannot find -l" "$work/$name.build.log"; then
        cat "$work/$name.build.log"; exit 77
      fi
      cat "$work/$name.build.log"; exit 1
    fi
    mv "$bin.tmp" "$bin"
  fi
) 9>"$work/.build.lock" || exit $?
# Seeds: the fixtures for files, a few conditions for expressions.
corpus="$work/$name.corpus"
mkdir -p "$corpus"
case $name in
  fuzz_header)
    for f in "$src"/tests/dbf/data/*.DBF "$src"/tests/dbf/data/encrypted/*.DBF; do
      cp -n "$f" "$corpus/" 2>/dev/null || true
    done ;;
  fuzz_record)
    # First byte: open mode; then the table.
    m=0
    for f in "$src"/tests/dbf/data/*.DBF "$src"/tests/dbf/data/encrypted/*.DBF; do
      { printf "\\x$(printf %02x $((m % 32)))"; cat "$f"; } > "$corpus/$(basename "$f")"
      m=$((m + 7))
    done ;;
  fuzz_nsx)
    for f in "$src"/tests/dbf/data/*.NSX; do
      cp -n "$f" "$corpus/" 2>/dev/null || true
    done ;;
  fuzz_smt_alloc)
    i=0
    for f in "$src"/tests/dbf/data/*.SMT; do
      { printf '\x01\x00\x00\x00\x00\x00\x01\x05\x00\x02\x03\x00\x00\x01\x00'; head -c 512 "$f"; } > "$corpus/seed$i"
      i=$((i+1))
    done ;;
  fuzz_check)
    # [table length][memo length], then the table, its memo and its index.
    for base in NOEOF EMPTY LONGKEY; do
      d="$src/tests/dbf/data/$base"
      dl=$(stat -c %s "$d.DBF"); sl=$( [ -f "$d.SMT" ] && stat -c %s "$d.SMT" || echo 0)
      { python3 -c "import struct,sys; sys.stdout.buffer.write(struct.pack('<II', $dl, $sl))"
        cat "$d.DBF"; [ -f "$d.SMT" ] && cat "$d.SMT"; [ -f "$d.NSX" ] && cat "$d.NSX"; } > "$corpus/$base"
    done ;;
  fuzz_record_journal|fuzz_index_journal)
    # [mode][where, 2 bytes], then bytes: each kind of journal, as it is and
    # laid over the harness's own entries.
    i=0
    for m in 0 1 2 3 4 6; do
      { printf "\\x0$m\\x10\\x00"; head -c 64 /dev/zero; } > "$corpus/seed$i"; i=$((i+1))
    done ;;
  fuzz_memo)
    for f in "$src"/tests/dbf/data/*.SMT; do
      { printf '\x01\x00\x09\x00\x00\x00\x08\x00\x00\x00'; cat "$f"; } > "$corpus/$(basename "$f")"
    done ;;
  fuzz_expr)
    i=0
    while IFS= read -r line; do
      printf '%s' "$line" > "$corpus/seed$i"; i=$((i+1))
    done <<'SEEDS'
( SLM05 >= "         1" ) .and. ( SLM05 <= "       100") .and. ( "x" $ SLM01 ) .and. ( ANM05 >= 3 )
"010" $ SLM65 .and. !deleted()
substr(SLM05,1,7) = "2006.10" .or. upper(trim(SLM01)) == 'ABC'
str(BALANCE,12,2) + dtos(BIRTH) > "1" .and. VIP .and. val(SLM05) * 2 - 1 <> 0
SEEDS
    ;;
esac
cd "$work"
# A crash must fail the test: libFuzzer would end with 77, the code CTest
# reads as "skipped".
exec "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -error_exitcode=1 -timeout_exitcode=1 -print_final_stats=1 "$corpus"
