#!/usr/bin/env bash
# Builds one libFuzzer harness over Qt code with clang and runs it for a
# bounded time (see OrvaneFuzz.cmake). Exit 77 (skipped) when clang or
# libFuzzer is missing.
#   run_fuzz.sh <name> <seconds> <source root> <work folder> <harness>
#               <sources a:b:c> <Qt include folders a:b> <Qt Core library> <further link flags> <seeds folder or ->
#               [<objects folder shared by every harness>]
set -euo pipefail
name=$1 seconds=$2 src=$3 work=$4 harness=$5 sources=$6 qtinc=$7 qtlib=$8 libs=$9 seeds=${10}
shared=${11:-$work/obj}
clang=""
for c in clang++-14 clang++; do
  if command -v "$c" >/dev/null 2>&1; then clang=$c; break; fi
done
if [ -z "$clang" ]; then echo "clang not found: fuzzing skipped"; exit 77; fi
mkdir -p "$work/obj" "$shared"
bin="$work/$name"
flags=(-std=c++20 -O1 -g -fPIC -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
       -fno-sanitize=vptr -DQT_NO_DEBUG -I"$src")
IFS=: read -r -a incs <<<"$qtinc"
for i in "${incs[@]}"; do [ -n "$i" ] && flags+=(-I"$i"); done
# An object is rebuilt when it is missing or anything its depfile names is newer.
stale() {
  local o=$1 d=$2
  [ -f "$o" ] && [ -f "$d" ] || return 0
  local f
  for f in $(sed -e 's/\\$//' -e 's/^[^:]*://' "$d"); do
    [ "$f" -nt "$o" ] && return 0
  done
  return 1
}
IFS=: read -r -a srcs <<<"$sources"
objs=()
relink=0
# The harness is compiled in this test's folder (it may include files of its
# own folder); the sources in the shared folder, one compile per source for
# every harness that needs it, under a lock of its own so that tests running
# side by side wait for one compile instead of each making its own. An object
# reaches its name only whole.
compile() {  # compile <source path> <object> [extra flags...]
  local path=$1 o=$2
  shift 2
  "$clang" "${flags[@]}" "$@" -MMD -MF "$o.d.tmp" -c "$path" -o "$o.tmp" || return 1
  mv "$o.d.tmp" "$o.d"
  mv "$o.tmp" "$o"
}
o="$work/obj/$(basename "$harness" .cpp).o"
objs+=("$o")
if stale "$o" "$o.d"; then
  compile "$harness" "$o" -I"$(dirname "$harness")" || exit 1
  relink=1
fi
for s in "${srcs[@]}"; do
  [ -n "$s" ] || continue
  case $s in /*) path=$s ;; *) path=$src/$s ;; esac
  o="$shared/$(echo "${path#"$src"/}" | tr '/' '_' | sed 's/\.cpp$//').o"
  objs+=("$o")
  (flock 9; if stale "$o" "$o.d"; then compile "$path" "$o"; fi) 9>"$o.lock" || exit 1
  if [ "$o" -nt "$bin" ]; then relink=1; fi
done
if [ ! -x "$bin" ] || [ $relink = 1 ]; then
  echo "building $name with $clang"
  # shellcheck disable=SC2086
  if ! "$clang" "${flags[@]}" -fsanitize=fuzzer "${objs[@]}" "$qtlib" $libs -o "$bin.tmp" 2>"$work/build.log"; then
    cat "$work/build.log"
    if grep -qi "libclang_rt.fuzzer\|cannot find -l" "$work/build.log"; then exit 77; fi
    exit 1
  fi
  mv "$bin.tmp" "$bin"
fi
corpus="$work/corpus"
mkdir -p "$corpus"
if [ "$seeds" != "-" ] && [ -d "$seeds" ]; then cp -n "$seeds"/* "$corpus/" 2>/dev/null || true; fi
cd "$work"
# A crash must fail the test: libFuzzer would end with 77, the code CTest
# reads as "skipped".
exec "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -error_exitcode=1 -timeout_exitcode=1 -print_final_stats=1 "$corpus"
