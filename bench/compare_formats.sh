#!/usr/bin/env bash
# Compares `quorvel-cli convert` with python3 (json, yaml with its C loader and dumper,
# xml.etree) and with yq / xq (Debian's yq package), each when installed, on generated files of
# about 20 MB: JSON -> YAML, YAML -> JSON and XML -> JSON. Prints the median wall time, MB/s,
# CPU time, peak memory and each tool's time relative to ours, then the peak memory of reading
# YAML made of tiny values, then the targets. First runs the
# Google Benchmark program of the conversions (formats_bench) unless MICRO=0.
#
# BUILD_DIR names a folder whose programs are already built (nothing is configured or built then);
# MICRO_ARGS replaces the Google Benchmark options.
#
#   bench/compare_formats.sh
#   MICRO=0 RUNS=10 RUNS_OTHERS=3 bench/compare_formats.sh
#   BUILD_DIR=../older/build-bench bench/compare_formats.sh
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${RUNS:-10}
runs_others=${RUNS_OTHERS:-3}

build=${BUILD_DIR:-}
if [[ -z $build ]]; then
  build="build-bench"
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target quorvel-cli formats_generate_data formats_bench >/dev/null
fi
"$build/bench/formats_generate_data" bench/data >/dev/null
if [[ ${MICRO:-1} == 1 ]]; then
  read -ra micro_args <<<"${MICRO_ARGS:---benchmark_min_time=0.2}"
  "$build/bench/formats_bench" "${micro_args[@]}"
fi

cli="$(cd "$build" && pwd)/src/cli/quorvel-cli"
tools="$PWD/bench/formats_tools"
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-formats-XXXXXX")
trap 'rm -rf "$work"' EXIT

have() { command -v "$1" >/dev/null 2>&1; }
xq=""
for name in xq xq-python; do have "$name" && xq=$name && break; done
python_yaml=0
python3 -c 'import yaml; yaml.CSafeLoader; yaml.CSafeDumper' 2>/dev/null && python_yaml=1

echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"

# measure LABEL RUNS COMMAND: appends "label,median,cpu,peak_kb" to $work/rows.
measure() {
  local label=$1 count=$2 command=$3
  if ! bash -c "$command" >"$work/out" 2>"$work/err"; then
    echo "  $label failed: $(head -c 200 "$work/err")" >&2
    return
  fi
  hyperfine --style none --warmup 1 --runs "$count" --export-csv "$work/times.csv" \
            --command-name "$label" "$command" >/dev/null
  /usr/bin/time -f %M -o "$work/peak" bash -c "$command" >/dev/null 2>&1 || true
  # hyperfine's CSV: command,mean,stddev,median,user,system,min,max
  tail -n 1 "$work/times.csv" | awk -F, -v peak="$(tail -n 1 "$work/peak")" \
    '{ printf "%s,%s,%s,%s\n", $1, $4, $5 + $6, peak }' >>"$work/rows"
}

# compare TASK FILE "label|runs|command" ...: one table, the first tool (ours) as the reference.
compare() {
  local task=$1 file=$2
  shift 2
  : >"$work/rows"
  local tool
  for tool in "$@"; do
    IFS='|' read -r label count command <<<"$tool"
    measure "$label" "$count" "${command//\{\}/$file}"
  done
  local bytes
  bytes=$(stat -c %s "$file")
  printf '\n%s of %s (%.1f MB)\n' "$task" "$(basename "$file")" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')"
  printf '%-26s %10s %9s %9s %9s %11s %12s\n' tool "median s" "MB/s" "cpu s" "peak MB" "peak/input" "time vs ours"
  awk -F, -v bytes="$bytes" 'NR == 1 { ours = $2 } {
    printf "%-26s %10.3f %9.1f %9.3f %9.1f %11.2f %12.1f\n", $1, $2, bytes / 1e6 / $2, $3,
           $4 * 1024 / 1e6, $4 * 1024 / bytes, $2 / ours }' "$work/rows" | tee -a "$work/all"
}

json=bench/data/formats_20mb.json
yaml=bench/data/formats_20mb.yaml
xml=bench/data/formats_20mb.xml

to_yaml=("quorvel-cli convert|$runs|$cli convert --to yaml {}")
from_yaml=("quorvel-cli convert|$runs|$cli convert --from yaml --to json {}")
from_xml=("quorvel-cli convert|$runs|$cli convert --from xml --to json {}")
if ((python_yaml)); then
  to_yaml+=("python3 yaml CSafeDumper|$runs_others|python3 $tools/python_yaml_dump.py {}")
  from_yaml+=("python3 yaml CSafeLoader|$runs_others|python3 $tools/python_yaml_load.py {}")
fi
have python3 && from_xml+=("python3 xml.etree|$runs_others|python3 $tools/python_xml_to_json.py {}")
if have yq; then
  # yq reads JSON as YAML 1.1, whose escapes cannot spell a surrogate pair ("\ud83d\ude00"):
  # give it the same document with every character written as itself.
  python3 -c 'import json, sys; json.dump(json.load(open(sys.argv[1], encoding="utf-8")), open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False, separators=(",", ":"))' \
    "$json" "$work/for_yq.json"
  to_yaml+=("yq -y (unescaped copy)|$runs_others|yq -y . $work/for_yq.json")
  from_yaml+=("yq|$runs_others|yq . {}")
fi
[[ -n $xq ]] && from_xml+=("$xq|$runs_others|$xq . {}")

compare "JSON -> YAML" "$json" "${to_yaml[@]}"
compare "YAML -> JSON" "$yaml" "${from_yaml[@]}"
compare "XML -> JSON" "$xml" "${from_xml[@]}"
# The texts that cost the YAML reader most memory per byte: one tiny value every 2 to 11 bytes.
for shape in sequence flow mapping; do
  compare "YAML -> JSON, tiny values" "bench/data/yaml_tiny_${shape}_20mb.yaml" \
    "quorvel-cli convert|$runs|$cli convert --from yaml --to json {}"
done

echo
echo "Targets: YAML -> JSON >= 10x python3 CSafeLoader, XML -> JSON >= 8x xq, JSON -> YAML >= 15x"
echo "python3 CSafeDumper (the 'time vs ours' column above), and our peak memory <= 4x the input;"
echo "YAML of tiny values peaks under 10x the input."
