#!/usr/bin/env python3
"""Collects the figures of one bench/run: Google Benchmark JSON outputs and a host stats file.

Prints one line per figure, "NAME: VALUE UNIT (budget BUDGET)" with "-" where no budget is
set, and writes the same figures to a JSON file as {"NAME": {"value": V, "unit": "U",
"budget": B}}. The figure table (bench/figures.json) gives budgets (the most a figure may
be), units for benchmark counters, and ratio figures: {"ratio": [NUMERATOR, DENOMINATOR]}
over two figures of the same run. A budget with "targetNotMet": "CAUSE" is a target this
machine does not reach yet: a figure over it is listed with the others, not a failure. Exit
code 1 when a figure is over its budget or the table names a figure the run did not measure;
2 when an input cannot be read.

    bench/figures.py --table bench/figures.json --benchmarks out/bench/*_bench.json \
        --stats out/bench/sample-stats.jsonl --screens "" out/bench/screens-1080x1920.jsonl \
        --screens 540x960. out/bench/screens-540x960.jsonl --out out/bench.json
"""
import argparse
import json
import sys

# Members of a benchmark's JSON entry that are not counters.
BENCHMARK_FIELDS = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "label",
    "error_occurred", "error_message", "aggregate_name", "aggregate_unit",
}
COUNTER_UNITS = {"items_per_second": "items/s", "bytes_per_second": "B/s"}
MIB = 1024 * 1024


class InputError(Exception):
    """An input file that is missing or not what it should be; the message names it."""


def read_json(path):
    try:
        with open(path, encoding="utf-8") as file:
            return json.load(file)
    except (OSError, ValueError) as error:
        raise InputError(f"{path}: {error}") from error


def benchmark_figures(path, table):
    """Each benchmark's wall time per iteration, and each counter it reports, by the benchmark's name."""
    figures = {}
    for entry in read_json(path).get("benchmarks", []):
        name = entry.get("run_name", entry.get("name"))
        if entry.get("error_occurred"):
            raise InputError(f"{path}: benchmark {name} failed: {entry.get('error_message')}")
        # With repetitions, the median stands for the run.
        if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "median":
            continue
        figures[name] = (entry["real_time"], entry["time_unit"])
        for key, value in entry.items():
            if key in BENCHMARK_FIELDS or not isinstance(value, (int, float)):
                continue
            counter = f"{name}.{key}"
            figures[counter] = (value, COUNTER_UNITS.get(key) or table.get(counter, {}).get("unit", "count"))
    return figures


def stats_lines(path):
    try:
        with open(path, encoding="utf-8") as file:
            return [json.loads(line) for line in file if line.strip()]
    except (OSError, ValueError) as error:
        raise InputError(f"{path}: {error}") from error


def summary_figures(prefix, summary):
    """The figures of one summary line of a stats file (a run, a scene visit or a mark)."""
    figures = {f"{prefix}.frames": (summary["frames"], "frames")}
    if summary["frames"] == 0:
        return figures
    for time in ("callMs", "finishMs"):
        if summary[time] is not None:
            figures[f"{prefix}.{time}.median"] = (summary[time]["median"], "ms")
            figures[f"{prefix}.{time}.p95"] = (summary[time]["p95"], "ms")
    figures[f"{prefix}.overdrawMax"] = (summary["overdrawMax"], "x")
    figures[f"{prefix}.drawCallsMax"] = (summary["drawCallsMax"], "count")
    figures[f"{prefix}.peakTextureMemory"] = (summary["peakTextureBytes"] / MIB, "MiB")
    figures[f"{prefix}.liveObjectsAtExit"] = (summary["liveObjectsAtExit"], "count")
    figures[f"{prefix}.liveObjectsGrowth"] = (summary["liveObjectsAtExit"] - summary["liveObjectsAtEntry"], "count")
    return figures


def stats_figures(path, prefix):
    """The start-up figures, and the figures of the run, of each scene visit and of each marked stretch."""
    startup, run, stretches = {}, {}, {}
    seen = {}
    for line in stats_lines(path):
        if "startup" in line and line["startup"] is not None:
            units = {"frames": "frames"}
            for key, value in line["startup"].items():
                startup[f"startup.{key}"] = (value, units.get(key, "ms"))
        elif line.get("summary") == "run":
            run = summary_figures(prefix, line)
        elif line.get("summary") in ("scene", "mark"):
            stretch = f"{prefix}.{line['summary']}.{line['name']}"
            seen[stretch] = seen.get(stretch, 0) + 1
            if seen[stretch] > 1:
                stretch += f"#{seen[stretch]}"   # a scene visited again
            stretches.update(summary_figures(stretch, line))
    if not run:
        raise InputError(f"{path}: no run summary line: did the host stop before the end?")
    return {**startup, **run, **stretches}


def frame_ms(frame):
    """What the app did for a frame between two presents (older stats files: up to glFinish)."""
    return frame.get("presentMs", frame["finishMs"])


def screen_figures(path, prefix):
    """The figures of one play-through of screens (assets/play/screens.play, moreapps-page.play).

    Each "screen.NAME" mark gives PREFIXscreen.NAME.finishMs.median and .p95, .overdraw (its
    most) and .idleShadedPixels (every pixel its frames drew); the frames of cross-fades, of the
    "save", "undo" and "fill" marks give PREFIXtransition.firstFrameMs.max (the slowest frame of
    a cross-fade: its first, where the snapshots are taken), PREFIXsave.frameMs.max,
    PREFIXundo.frameMs.max and PREFIXfill.tapFrameMs.median (the median of each fill tap's
    slowest frame), each between two presents.
    """
    lines = stats_lines(path)
    frames = [line for line in lines if "frame" in line]
    figures, taps = {}, {"save": [], "undo": [], "fill": [], "transition": []}
    for line in lines:
        kind, name = line.get("summary"), line.get("name", "")
        if kind not in ("scene", "mark") or not line["frames"]:
            continue
        stretch = frames[line["firstFrame"] - 1:line["firstFrame"] - 1 + line["frames"]]
        if kind == "scene" and "Transition" in name:
            taps["transition"].append(max(frame_ms(frame) for frame in stretch))
        elif kind == "mark" and name in taps:
            taps[name].append(max(frame_ms(frame) for frame in stretch))
        elif kind == "mark" and name.startswith("screen."):
            figures[f"{prefix}{name}.finishMs.median"] = (line["finishMs"]["median"], "ms")
            figures[f"{prefix}{name}.finishMs.p95"] = (line["finishMs"]["p95"], "ms")
            figures[f"{prefix}{name}.overdraw"] = (line["overdrawMax"], "x")
            figures[f"{prefix}{name}.idleShadedPixels"] = (sum(frame["pixelsShaded"] for frame in stretch), "pixels")
    if not frames:
        raise InputError(f"{path}: no frame lines")
    for name, figure in (("transition", "firstFrameMs.max"), ("save", "frameMs.max"), ("undo", "frameMs.max")):
        if taps[name]:
            figures[f"{prefix}{name}.{figure}"] = (max(taps[name]), "ms")
    if taps["fill"]:
        ordered = sorted(taps["fill"])
        middle = len(ordered) // 2
        median = ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2
        figures[f"{prefix}fill.tapFrameMs.median"] = (median, "ms")
    return figures


def ratio_figures(figures, table):
    ratios = {}
    for name, entry in table.items():
        if "ratio" not in entry:
            continue
        numerator, denominator = entry["ratio"]
        if numerator in figures and denominator in figures and figures[denominator][0]:
            ratios[name] = (figures[numerator][0] / figures[denominator][0], "x")
    return ratios


def rounded(value):
    return value if isinstance(value, int) else round(value, 3)


def text(value):
    return str(value) if isinstance(value, int) else f"{value:.3f}".rstrip("0").rstrip(".")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", required=True, help="budgets, units and ratios (bench/figures.json)")
    parser.add_argument("--benchmarks", nargs="*", default=[], help="Google Benchmark JSON outputs")
    parser.add_argument("--stats", help="a host stats file (--stats) of the sample play-through")
    parser.add_argument("--stats-prefix", default="sample", help="the stats figures' names start with this")
    parser.add_argument("--screens", nargs=2, action="append", default=[], metavar=("PREFIX", "FILE"),
                        help="a stats file of a play-through of screens; its figures' names start with PREFIX")
    parser.add_argument("--out", required=True, help="the JSON file of every figure")
    options = parser.parse_args()

    try:
        table = read_json(options.table)
        figures = {}
        for path in options.benchmarks:
            figures.update(benchmark_figures(path, table))
        if options.stats:
            figures.update(stats_figures(options.stats, options.stats_prefix))
        for prefix, path in options.screens:
            figures.update(screen_figures(path, prefix))
        figures.update(ratio_figures(figures, table))
    except InputError as error:
        print(f"figures: {error}", file=sys.stderr)
        return 2

    report = {}
    over, targets = [], []
    for name, (value, unit) in figures.items():
        budget = table.get(name, {}).get("budget")
        not_met = table.get(name, {}).get("targetNotMet")
        value = rounded(value)
        report[name] = {"value": value, "unit": unit, "budget": budget}
        if not_met:
            report[name]["targetNotMet"] = not_met
        kind = "target" if not_met else "budget"
        print(f"{name}: {text(value)} {unit} ({kind} {'-' if budget is None else text(budget)})")
        if budget is not None and value > budget:
            (targets if not_met else over).append(f"{name} ({text(value)} {unit} > {text(budget)})")
    with open(options.out, "w", encoding="utf-8") as file:
        json.dump(report, file, indent=1)
        file.write("\n")

    unmeasured = [name for name in table if name not in figures]
    for name in unmeasured:
        print(f"figures: {options.table} names \"{name}\", which this run did not measure", file=sys.stderr)
    for figure in targets:
        print(f"figures: a target not yet met (bench/figures.json says why): {figure}", file=sys.stderr)
    for figure in over:
        print(f"figures: over budget: {figure}", file=sys.stderr)
    return 1 if over or unmeasured else 0


if __name__ == "__main__":
    sys.exit(main())
