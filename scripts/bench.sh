#!/usr/bin/env bash
# Runs every benchmark program of the Release build and prints one table of the figures that
# have a target: benchmark, its time, what it is measured against, the ratio it reports as a
# counter, the target and whether the ratio met it. Ends non-zero when a ratio misses its target
# or a benchmark refused to report (its result differed from its baseline's).
#
#   scripts/bench.sh [build folder, default build-rel] [program ...]
#
# Not run by CI: the figures only mean something on a machine that is otherwise quiet. Each
# program runs whole, since every ratio is taken against a baseline measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
Build=${1:-build-rel}
shift || true
if [ ! -d "$Build/bin" ]; then
    echo "No $Build/bin: build first (cmake -S . -B $Build -DCMAKE_BUILD_TYPE=Release -DQUORVA_BUILD_BENCH=ON)" >&2
    exit 2
fi
Programs=("$@")
if [ ${#Programs[@]} -eq 0 ]; then
    mapfile -t Programs < <(find "$Build/bin" -maxdepth 1 -type f -name '*Bench' -printf '%f\n' | sort)
fi
Results=$(mktemp -d)
trap 'rm -rf "$Results"' EXIT
for Program in "${Programs[@]}"; do
    echo "running $Program" >&2
    "$Build/bin/$Program" --benchmark_out="$Results/$Program.json" --benchmark_out_format=json \
        >"$Results/$Program.log" 2>&1 || {
        echo "$Program ended with $?:" >&2
        tail -n 20 "$Results/$Program.log" >&2
    }
done

# program | benchmark (a regular expression over the whole name) | counter | target (the
# ratio must not exceed it) | what the figure is measured against
python3 - "$Results" <<'EOF'
import json, os, re, sys

TARGETS = """
EngineBench | BM_EngineFullRecalculation/.* | ratio_to_baseline | 1.5 | plain struct tree, same sums
EngineBench | BM_EngineMemoryPerLine(/.*)? | bytes_per_line | 1000 | bytes per line (whole project)
EngineBench | BM_LineMemory/.* | bytes_per_line | 700 | bytes per project line
PersistenceBench | BM_BinaryWrite | ratio_to_baseline | 1.5 | QDataStream write of the same values
PersistenceBench | BM_BinaryRead | ratio_to_baseline | 3 | QDataStream read of the same values
PersistenceBench | BM_StoreBesideRawInsert/.* | ratio_to_raw | 1.5 | raw sqlite3 insert loop
RecordsBench | BM_Json_Read | ratio_to_baseline | 1.2 | QJsonDocument filling the same objects
CatalogueBench | BM_PriceLinesCold | ratio_to_raw | 2 | raw sqlite3 lookups of the same lines
CatalogueBench | BM_KeywordSearch.* | ratio_to_floor | 1.5 | sqlite3 query, shown rows and prices
CatalogueBench | BM_NumberSearchFirstScreen | ratio_to_floor | 3 | sqlite3 query, shown rows and prices
LookupBench | BM_SubjectLookups | ratio_to_raw | 2 | raw sqlite3 indexed queries
ProjectBench | BM_ProjectFullRecalculation | ratio_to_plain | 2 | plain tree, same arithmetic
ProjectBench | BM_ProjectEditAndRootRead | ratio_to_full_recalculation | 0.0005 | full recalculation
ProjectFilesBench | BM_OpenWithPreload | ratio_to_floor | 1.5 | plain stream read + bare row reads
ProjectFilesBench | BM_OpenAndFirstCalculation | ratio_to_floor | 1.5 | the open's floor + recalculation of the opened project
ProjectFilesBench | BM_SaveOverItsFile | ratio_to_baseline | 1.5 | plain fsynced stream write
SummariesBench | BM_.*Summary.* | ratio_to_plain | 3 | hash group-and-sum of the same lines
SummariesBench | BM_RefreshGroupedMaterialsAfterEdit | ratio_to_baseline | 1.5 | supplier summary and its tree rows, same edit
SummariesBench | BM_SavePlainMaterialsAsXls | ratio_to_baseline | 1.2 | workbook report written straight from the entries
SynchronizationBench | BM_StartWithNothingToDo | ratio_to_first_start | 0.05 | first start
DocumentBench | BM_OpenProjectInWindow/1000 | ratio_to_baseline | 2 | load and calculation + bare window
DocumentBench | BM_OpenProjectInWindow/.* | ratio_to_baseline | 1.3 | load and calculation + bare window
ContentScrollBench | BM_ScrollContentPage | ratio_to_baseline | 1.2 | plain grid, same rows
ReplicaBench | BM_CopyCatalogueForNewProfile | ratio_to_plain | 2 | 1 MB block copy of the closed file
ReportingBench | BM_LayOutReport | ratio_to_baseline | 2 | section data, values and texts measured once
ReportingBench | BM_PaintReportToPdf | ratio_to_baseline | 1.3 | the same texts drawn into a PDF
ProjectExchangeBench | BM_PxfSave | ratio_to_baseline | 1.2 | prx save of the same project
ProjectExchangeBench | BM_PxfOpen | ratio_to_baseline | 1.5 | prx open with preload
ProjectExchangeBench | BM_WdxOpen | ratio_to_baseline | 2 | standard open with preload
FindBench | BM_FindIntoAnswerGrid | ratio_to_baseline | 2 | plain recursive walk, same answer texts
GatewayBench | BM_GetProductsOverTheSocket(/.*)? | ratio_to_direct | 1.2 | the same request served directly
ImportBench | BM_LocalArticleRunBesideTheModel.* | ratio_to_model | 2 | the same products made through the model
ImportBench | BM_PasteIntoPreviewBesidePlainSplit.* | ratio_to_split | 3 | the same lines split into string lists
ImportBench | BM_PointDecimalCsvBesideCommaCsv | ratio_to_one_reading | 1.3 | the import reading the decimal-comma list once
UpdatesBench | BM_WebUpdate_AgainstPlainDownloadAndExtract | ratio_to_plain | 1.5 | plain libcurl download + libzip unzip
"""
targets = [[f.strip() for f in line.split("|")] for line in TARGETS.strip().splitlines()]

def target_of(program, name):
    for t_program, pattern, counter, target, baseline in targets:
        # A run's name may carry its arguments and options ("/10000", "/iterations:5").
        if t_program == program and re.fullmatch("(?:%s)(?:/.*)?" % pattern, name):
            return counter, float(target), baseline
    return None

rows, missed = [], 0
folder = sys.argv[1]
for file in sorted(os.listdir(folder)):
    if not file.endswith(".json"):
        continue
    program = file[:-5]
    try:
        with open(os.path.join(folder, file)) as f:
            benchmarks = json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        rows.append((program, "(no results)", "", "", "", "", "no"))
        missed += 1
        continue
    for b in benchmarks:
        name = b.get("run_name", b["name"])
        found = target_of(program, name)
        if not found:
            continue
        counter, target, baseline = found
        figure = "%.3g %s" % (b.get("real_time", 0), b.get("time_unit", ""))
        if b.get("error_occurred"):
            rows.append((program, name, "refused: " + b.get("error_message", ""), baseline, "", str(target), "no"))
            missed += 1
        elif counter not in b:
            rows.append((program, name, figure, baseline, "(none)", str(target), "no"))
            missed += 1
        else:
            ratio = b[counter]
            met = ratio <= target
            missed += not met
            rows.append((program, name, figure, baseline, "%.4g" % ratio, "%g" % target, "yes" if met else "NO"))

header = ("program", "benchmark", "figure", "baseline", "ratio", "target", "met")
widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
for r in [header] + rows:
    print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
print("%d of %d figures missed their target" % (missed, len(rows)))
sys.exit(1 if missed else 0)
EOF
