#!/usr/bin/env python3
"""Writes the figures of benchmark runs beside their goals into docs/BENCHMARKS.md.

Each program run gets a section of its own (its date, core count and processor,
then one row a benchmark, then the lines the program printed of its own);
sections of programs not run this time, and any text outside the programs'
sections, stay as they were. A section lies between the lines
"<!-- bench:<program> -->" and "<!-- /bench:<program> -->".

bench/goals.txt holds one goal a line:

    <program> <benchmark name, a regular expression> <figure> <op> <bound> [unit] [# note]

where figure is real_time or cpu_time (compared in the unit given: ns, us, ms
or s) or the name of a counter the benchmark reports, op is < or >. The
expression is searched for in the benchmark's run name (as
--benchmark_list_tests prints it); a run with repetitions is shown by its
median. A row with a "table" field goes under that table's own heading.
"""

import argparse
import datetime
import json
import os
import re
import sys

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
SECTION = re.compile(r"^<!-- bench:([a-z_0-9]+) -->$")
SECTION_END = re.compile(r"^<!-- /bench:([a-z_0-9]+) -->$")
# Lines of Google Benchmark's console output that are not the program's own.
CONSOLE = re.compile(r"^(-{5}|Benchmark\s|Run on|Running |CPU Caches|  L[123] |Load Average|\*\*\*|\d{4}-\d\d-\d\dT)")
NOT_COUNTERS = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
                "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
                "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message", "table"}


class Goal:
    def __init__(self, line, where=""):
        text, _, note = line.partition("#")
        self.note = note.strip()
        parts = text.split()
        if len(parts) not in (5, 6) or parts[3] not in ("<", ">"):
            raise ValueError("%sa goal is: program benchmark figure op bound [unit] [# note]: %r" % (where, line))
        self.program, pattern, self.figure, self.op, bound = parts[:5]
        try:
            self.pattern = re.compile(pattern)
            self.bound = float(bound)
        except (re.error, ValueError) as e:
            raise ValueError("%s%s: %r" % (where, e, line))
        self.unit = parts[5] if len(parts) > 5 else ""
        if self.figure in ("real_time", "cpu_time") and self.unit not in UNITS:
            raise ValueError("%sa time goal needs a unit (ns, us, ms, s): %r" % (where, line))

    def text(self):
        return "%s %s %s%s" % (self.figure, self.op, number(self.bound), (" " + self.unit) if self.unit else "")

    def value(self, row):
        """The row's figure in the goal's unit, or None when the row lacks it."""
        if self.figure in ("real_time", "cpu_time"):
            if self.figure not in row:
                return None
            seconds = row[self.figure] * UNITS.get(row.get("time_unit", "ns"), 1e-9)
            return seconds / UNITS[self.unit]
        value = row.get(self.figure)
        return float(value) if isinstance(value, (int, float)) else None

    def met(self, value):
        return value < self.bound if self.op == "<" else value > self.bound


def read_goals(path):
    goals = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.strip() and not line.lstrip().startswith("#"):
                goals.append(Goal(line.strip(), "%s:%d: " % (path, number)))
    return goals


def processor():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown processor"


def cell(text):
    return str(text).replace("\n", " ").replace("|", "\\|")


def number(value):
    """A figure as people read it: four digits, never in powers of ten."""
    return "%.0f" % value if abs(value) >= 1000 else "%.4g" % value


def time_text(row):
    unit = row.get("time_unit", "ns")
    seconds = row["real_time"] * UNITS.get(unit, 1e-9)
    for name, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return "%.3g %s" % (seconds / scale, name)
    return "%.3g ns" % (seconds / 1e-9)


def counters_text(row):
    return ", ".join("%s %s" % (k, number(v)) for k, v in row.items()
                     if k not in NOT_COUNTERS and isinstance(v, (int, float)) and not isinstance(v, bool))


def shown_rows(entries):
    """One row a run: its median where it ran repeated, else the run itself."""
    medians = {e.get("run_name", e["name"]): e for e in entries
               if e.get("run_type") == "aggregate" and e.get("aggregate_name") == "median"}
    rows, seen = [], set()
    for e in entries:
        run = e.get("run_name", e["name"])
        if run in seen:
            continue
        if run in medians:
            seen.add(run)
            rows.append(medians[run])
        elif e.get("run_type", "iteration") == "iteration":
            seen.add(run)
            rows.append(e)
    return rows


def printed_lines(path, names):
    """What the program printed of its own (same-run limits, tables), blank runs folded."""
    if not os.path.exists(path):
        return []
    out = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip()
            if CONSOLE.match(line) or (line and line.startswith(names)):
                continue
            if line or (out and out[-1]):
                out.append(line)
    while out and not out[-1]:
        out.pop()
    return out


def section(program, results, goals):
    with open(os.path.join(results, program + ".json"), encoding="utf-8") as f:
        run = json.load(f)
    context = run.get("context", {})
    entries = run.get("benchmarks", [])
    mine = [g for g in goals if g.program == program]
    lines = ["<!-- bench:%s -->" % program, "## %s" % program, "",
             "%s; %s cores; %s." % (context.get("date", datetime.datetime.now().isoformat(timespec="seconds")),
                                     context.get("num_cpus", os.cpu_count()), processor()),
             "", "| benchmark | time | counters | goal | met |", "| --- | --- | --- | --- | --- |"]
    matched = set()
    table = None
    for row in shown_rows(entries):
        name = row.get("run_name", row["name"])
        # Rows that name a table of their own (peers_bench: one a model and thread count) go under its heading.
        if row.get("table") and row["table"] != table:
            table = row["table"]
            if lines[-1].startswith("| --- |"):
                lines[-2:] = []
            lines += ["", "### " + cell(table), "", "| benchmark | time | counters | goal | met |",
                      "| --- | --- | --- | --- | --- |"]
        shown = name
        if row.get("run_type") == "aggregate":
            shown += " (median of %d)" % row.get("repetitions", 0)
        if row.get("label"):
            shown += " (%s)" % row["label"]
        goal_cells, met_cells = [], []
        for g in mine:
            if g.pattern.search(name):
                matched.add(id(g))
                goal_cells.append(g.text() + ((" (" + g.note + ")") if g.note else ""))
                if row.get("error_occurred"):
                    met_cells.append("no")
                    continue
                value = g.value(row)
                met_cells.append("no figure" if value is None else ("%s: %s" % (number(value), "yes" if g.met(value) else "no")))
        if row.get("error_occurred"):
            figures = ["failed: " + row.get("error_message", ""), ""]
        else:
            figures = [time_text(row), counters_text(row)]
        lines.append("| " + " | ".join(cell(c) for c in [shown] + figures + ["; ".join(goal_cells), "; ".join(met_cells)]) + " |")
    for g in mine:
        if id(g) not in matched:
            lines.append("| %s | not run | | %s | no figure |" % (cell(g.pattern.pattern), cell(g.text())))
    names = tuple({e["name"] for e in entries} | {e.get("run_name", e["name"]) for e in entries})
    printed = printed_lines(os.path.join(results, program + ".txt"), names)
    if printed:
        lines += ["", "```"] + printed + ["```"]
    return lines + ["<!-- /bench:%s -->" % program]


def read_report(path):
    """The report as a list of parts: lines outside the sections (str) and
    sections ((program, lines)). A section without its end line runs to the
    next section."""
    parts = []
    if not os.path.exists(path):
        return parts
    current = None

    def unended():
        # The blank lines that end a section without its end line are outside it.
        blanks = 0
        while len(current[1]) > 1 and not current[1][-1].strip():
            current[1].pop()
            blanks += 1
        parts.extend([""] * blanks)

    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            start, end = SECTION.match(line), SECTION_END.match(line)
            if start:
                if current:
                    unended()
                current = (start.group(1), [line])
                parts.append(current)
            elif current and end and end.group(1) == current[0]:
                current[1].append(line)
                current = None
            elif current:
                current[1].append(line)
            else:
                parts.append(line)
    if current:
        unended()
    return parts


def put_section(parts, program, lines):
    """Replaces the program's section where it stands, or adds it among the
    sections in name order."""
    sections = [i for i, p in enumerate(parts) if isinstance(p, tuple)]
    for i in sections:
        if parts[i][0] == program:
            parts[i] = (program, lines)
            return
    after = [i for i in sections if parts[i][0] > program]
    if after:
        parts[after[0]:after[0]] = [(program, lines), ""]
    elif sections:
        parts[sections[-1] + 1:sections[-1] + 1] = ["", (program, lines)]
    else:
        parts += [(program, lines)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--goals", required=True)
    parser.add_argument("--results", required=True)
    parser.add_argument("--report", required=True)
    parser.add_argument("programs", nargs="*", help="the programs run; none: only check the goals")
    args = parser.parse_args()
    try:
        goals = read_goals(args.goals)
    except (OSError, ValueError) as e:
        print("bench_report: %s" % e, file=sys.stderr)
        return 1
    if not args.programs:
        return 0  # the goals read, nothing to write
    parts = read_report(args.report)
    if not parts:
        parts = ["# Benchmarks", "",
                 "Figures of `scripts/bench.sh` (Release build), each beside its goal of `bench/goals.txt`.",
                 "A program's section is written anew each time it runs.", ""]
    for program in args.programs:
        put_section(parts, program, section(program, args.results, goals))
    out = []
    for p in parts:
        out += p[1] if isinstance(p, tuple) else [p]
    with open(args.report + ".new", "w", encoding="utf-8") as f:
        f.write("\n".join(out).rstrip("\n") + "\n")
    os.replace(args.report + ".new", args.report)
    return 0


if __name__ == "__main__":
    sys.exit(main())
