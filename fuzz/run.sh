#!/bin/sh
# Runs fuzz targets of a build for SECONDS each, JOBS at a time, on their
# seed corpora (corpus/<target>); new inputs go to fuzz-work/<target>,
# crashes to fuzz-artifacts/, logs to fuzz-logs/. Prints the executions
# per target and fails when any target fails.
# Usage: run.sh BUILD_DIR SECONDS JOBS [TARGET...]
set -eu

if [ "$1" = --one ]; then
  build=$2 secs=$3 t=$4
  mkdir -p "$build/fuzz-work/$t" "$build/corpus/$t"
  # The routines' own standard output is closed; libFuzzer reports on stderr.
  if "$build/fuzz/fuzz_$t" -max_total_time="$secs" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
      -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$t-" \
      "$build/fuzz-work/$t" "$build/corpus/$t" > "$build/fuzz-logs/$t.log" 2>&1; then
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-logs/$t.log")
    echo "fuzz_$t: ${n:-?} executions in $secs s"
  else
    echo "fuzz_$t: FAILED (log $build/fuzz-logs/$t.log)"
    tail -40 "$build/fuzz-logs/$t.log"
    exit 1
  fi
  exit 0
fi

build=$(cd "$1" && pwd)
secs=$2
jobs=$3
shift 3
targets=${*:-$(cd "$build/fuzz" && ls | sed -n 's/^fuzz_//p')}
mkdir -p "$build/fuzz-work" "$build/fuzz-artifacts" "$build/fuzz-logs"
printf '%s\n' $targets | xargs -P "$jobs" -n 1 sh "$0" --one "$build" "$secs"
