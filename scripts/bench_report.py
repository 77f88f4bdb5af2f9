#!/usr/bin/env python3
"""Writes the figures of benchmark runs beside their goals into docs/BENCHMARKS.md.

Each program run gets a section of its own (its date, core count and processor,
then one row a benchmark); sections of programs not run this time, and any
text outside the programs' sections, stay as they were.

bench/goals.txt holds one goal a line:

    <program> <benchmark name, a regular expression> <figure> <op> <bound> [unit] [# note]

where figure is real_time or cpu_time (compared in the unit given: ns, us, ms
or s) or the name of a counter the benchmark reports, op is < or >.
"""

import argparse
import datetime
import json
import os
import re
import sys

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
SECTION = re.compile(r"^<!-- bench:([a-z_0-9]+) -->$")


class Goal:
    def __init__(self, line):
        text, _, self.note = line.partition("#")
        parts = text.split()
        if len(parts) < 5 or parts[3] not in ("<", ">"):
            raise ValueError("a goal needs: program benchmark figure op bound [unit]: %r" % line)
        self.program, pattern, self.figure, self.op, bound = parts[:5]
        self.pattern = re.compile(pattern)
        self.bound = float(bound)
        self.unit = parts[5] if len(parts) > 5 else ""
        if self.figure in ("real_time", "cpu_time") and self.unit not in UNITS:
            raise ValueError("a time goal needs a unit (ns, us, ms, s): %r" % line)
        self.note = self.note.strip()

    def text(self):
        return "%s %s %g%s" % (self.figure, self.op, self.bound, (" " + self.unit) if self.unit else "")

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
        for line in f:
            if line.strip() and not line.lstrip().startswith("#"):
                goals.append(Goal(line.strip()))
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


def time_text(row):
    unit = row.get("time_unit", "ns")
    seconds = row["real_time"] * UNITS.get(unit, 1e-9)
    for name, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return "%.3g %s" % (seconds / scale, name)
    return "%.3g ns" % (seconds / 1e-9)


def counters_text(row):
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
            "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
            "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message"}
    return ", ".join("%s %.4g" % (k, v) for k, v in row.items() if k not in skip and isinstance(v, (int, float)))


def section(program, results, goals):
    with open(os.path.join(results, program + ".json"), encoding="utf-8") as f:
        run = json.load(f)
    context = run.get("context", {})
    rows = [r for r in run.get("benchmarks", []) if r.get("run_type", "iteration") == "iteration"
            or r.get("aggregate_name") == "median"]
    mine = [g for g in goals if g.program == program]
    lines = ["<!-- bench:%s -->" % program, "## %s" % program, "",
             "%s; %s cores; %s." % (context.get("date", datetime.datetime.now().isoformat(timespec="seconds")),
                                     context.get("num_cpus", os.cpu_count()), processor()),
             "", "| benchmark | time | counters | goal | met |", "| --- | --- | --- | --- | --- |"]
    matched = set()
    for row in rows:
        if row.get("error_occurred"):
            lines.append("| %s | failed: %s | | | no |" % (row["name"], row.get("error_message", "")))
            continue
        goal_cells = []
        met_cells = []
        for g in mine:
            if g.pattern.search(row["name"]):
                matched.add(id(g))
                value = g.value(row)
                goal_cells.append(g.text() + ((" (" + g.note + ")") if g.note else ""))
                met_cells.append("no figure" if value is None else ("%.4g: %s" % (value, "yes" if g.met(value) else "no")))
        lines.append("| %s | %s | %s | %s | %s |" % (row["name"], time_text(row), counters_text(row),
                                                    "; ".join(goal_cells), "; ".join(met_cells)))
    for g in mine:
        if id(g) not in matched:
            lines.append("| %s | not run | | %s | no figure |" % (g.pattern.pattern, g.text()))
    printed = os.path.join(results, program + ".txt")
    summary = []
    if os.path.exists(printed):
        # Lines a program prints of its own (same-run limits, tables) go under its rows.
        with open(printed, encoding="utf-8", errors="replace") as f:
            summary = [l.rstrip() for l in f if l.strip() and not re.match(r"^(BM_|-{5}|Benchmark |Run on|CPU Caches|  L[123] |Load Average|\*\*\*)", l)
                       and not l.startswith(tuple(r["name"] for r in rows))]
    if summary:
        lines += ["", "```"] + summary + ["```"]
    return lines + [""]


def read_report(path):
    """The report as (head lines, {program: lines}, order of programs, tail lines)."""
    if not os.path.exists(path):
        return [], {}, []
    head, sections, order, current = [], {}, [], None
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            m = SECTION.match(line)
            if m:
                current = m.group(1)
                sections[current] = [line]
                order.append(current)
            elif current:
                sections[current].append(line)
            else:
                head.append(line)
    return head, sections, order


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--goals", required=True)
    parser.add_argument("--results", required=True)
    parser.add_argument("--report", required=True)
    parser.add_argument("programs", nargs="*")
    args = parser.parse_args()
    goals = read_goals(args.goals)
    head, sections, order = read_report(args.report)
    if not head:
        head = ["# Benchmarks", "",
                "Figures of `scripts/bench.sh` (Release build), each beside its goal of `bench/goals.txt`.",
                "A program's section is written anew each time it runs.", ""]
    for program in args.programs:
        sections[program] = section(program, args.results, goals)
        if program not in order:
            order.append(program)
    out = head + [l for p in sorted(order) for l in sections[p]]
    with open(args.report + ".new", "w", encoding="utf-8") as f:
        f.write("\n".join(out).rstrip("\n") + "\n")
    os.replace(args.report + ".new", args.report)
    return 0


if __name__ == "__main__":
    sys.exit(main())
