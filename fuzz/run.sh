#!/usr/bin/env bash
# Builds the document-reader fuzzer (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, clang) and runs it on every core.
#   fuzz/run.sh [seconds]     default 60
# Crashing inputs land in fuzz/build/artifacts/; keep each one as a regression
# case in tests/model. The growing corpus lives in fuzz/corpus-work/ (not in git);
# fuzz/corpus/ holds the seeds.
set -euo pipefail
cd "$(dirname "$0")"

../tools/install-deps.sh clang libclang-rt-14-dev

seconds=${1:-60}
jobs=$(nproc)
build=build
mkdir -p "$build/artifacts" corpus-work

flags=(-std=c++20 -g -O1 -I../src -ffp-contract=off
       -fsanitize=fuzzer,address,undefined,float-cast-overflow,float-divide-by-zero
       -fno-sanitize-recover=all)
sources=(../src/model/archive_records.cpp ../src/model/document_file.cpp ../src/model/document_extension.cpp
         ../src/model/number_text.cpp ../src/model/problem_state.cpp
         ../src/model/result_fingerprint.cpp)
clang++ "${flags[@]}" document_reader_fuzzer.cpp "${sources[@]}" -o "$build/document_reader_fuzzer"

if [ -z "$(ls -A corpus)" ]; then
  clang++ -std=c++20 -O1 -I../src make_seeds.cpp "${sources[@]}" -o "$build/make_seeds"
  "$build/make_seeds" corpus
fi

log="$build/fuzz-$(date +%Y%m%d-%H%M%S).log"
set +e
"$build/document_reader_fuzzer" corpus-work corpus \
  -fork="$jobs" -max_total_time="$seconds" -dict=document.dict -max_len=16384 -timeout=10 \
  -rss_limit_mb=2048 -malloc_limit_mb=256 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
executions=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
echo "fuzz/run.sh: ${executions:-0} executions in ${seconds} s on ${jobs} jobs (log: fuzz/$log)"
exit "$status"
