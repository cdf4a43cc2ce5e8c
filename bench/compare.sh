#!/bin/sh
# Runs the same flow nets through quorlan-cli --picture and through the numpy +
# matplotlib script beside this file, alternating runs, and prints the median wall
# times and their ratio.
#
#   bench/compare.sh [RUNS]        (default 5 runs of each)
#   QUORLAN_CLI=path/to/quorlan-cli bench/compare.sh
set -eu

here=$(cd "$(dirname "$0")" && pwd)
cli=${QUORLAN_CLI:-$here/../build/src/cli/quorlan-cli}
python=/usr/bin/python3
runs=${1:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ! -x "$cli" ]; then
  echo "compare.sh: $cli not found; build the project first (./test.sh) or set QUORLAN_CLI" >&2
  exit 2
fi
if ! "$python" -c 'import numpy, matplotlib' 2>/dev/null; then
  echo "compare.sh: $python lacks numpy or matplotlib (apt-get install python3-numpy python3-matplotlib)" >&2
  exit 2
fi

now() { date +%s.%N; }

# Wall time of one command in seconds.
timed() {
  start=$(now)
  "$@" >/dev/null
  end=$(now)
  echo "$end - $start" | bc -l
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-22s %12s %12s %8s\n' "case" "quorlan (s)" "numpy (s)" "ratio"
for case in "multiple 501" "multiple 2001" "single 2001"; do
  set -- $case
  problem=$1
  size=$2
  : >"$work/cli.times"
  : >"$work/py.times"
  i=0
  while [ "$i" -lt "$runs" ]; do
    timed "$cli" --problem "$problem" --set nx="$size" --set nz="$size" --picture "$work/cli.png" >>"$work/cli.times"
    timed "$python" "$here/compare_numpy.py" "$problem" "$size" "$work/py.png" >>"$work/py.times"
    i=$((i + 1))
  done
  cli_median=$(median <"$work/cli.times")
  py_median=$(median <"$work/py.times")
  ratio=$(echo "$py_median / $cli_median" | bc -l)
  printf '%-22s %12.3f %12.3f %7.1fx\n' "$problem ${size}x$size" "$cli_median" "$py_median" "$ratio"
done
