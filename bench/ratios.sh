#!/bin/sh
# Runs the solver benchmark and says what its figures mean: each conversion
# against the standard one on the same inputs in the same run, and solves per
# second. Medians of five repetitions, shuffled among the benchmarks, so that
# a busy spell on the machine hits both sides of a ratio alike.
# Usage: bench/ratios.sh [SOLVER_BENCH [BENCHMARK_OPTIONS...]]
set -eu

bench=${1:-build-bench/bench/solver_bench}
[ $# -gt 0 ] && shift
json=$(mktemp)
trap 'rm -f "$json"' EXIT

"$bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json "$@"

python3 - "$json" <<'EOF'
import json, sys

with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]
# With repetitions only the aggregates are kept; a single run has none.
rate = {}
for run in runs:
    if run.get("aggregate_name", "median") == "median" and "items_per_second" in run:
        rate[run["run_name"]] = run["items_per_second"]

def ratio(ours, standard, target):
    if ours not in rate or standard not in rate:
        return
    times = rate[standard] / rate[ours]
    verdict = "meets" if times <= target else "misses"
    print(f"  {ours[3:]:<14} takes {times:4.2f}x the time of {standard[3:]:<15}"
          f"(target at most {target}x: {verdict})")

print()
print("Solver against the standard library, medians:")
ratio("BM_StrToInt", "BM_FromChars", 1.5)
ratio("BM_FloatToStr", "BM_ToChars", 2.0)
ratio("BM_FloatToStr", "BM_ToCharsString", 2.0)
if "BM_SolveByCramer" in rate:
    solves = rate["BM_SolveByCramer"] / 1e6
    verdict = "meets" if solves >= 2.0 else "misses"
    print(f"  SolveByCramer  {solves:4.2f} million solves/s on one core "
          f"(target at least 2: {verdict})")
EOF
