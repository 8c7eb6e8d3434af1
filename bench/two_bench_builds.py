#!/usr/bin/env python3
"""Two builds of one Google Benchmark program, in alternating runs, as ratios.

  bench/two_bench_builds.py OLD NEW [--pairs N] [--filter REGEX] [--min-time S] [--cpu C]

Runs OLD and NEW one after the other PAIRS times (the one that goes first alternates), each
pinned to the same core, and prints per benchmark the median of the per-pair ratios NEW / OLD of
bytes per second (above 1: NEW is faster), with the lowest and highest pair ratio beside it. Each
ratio compares two runs a moment apart, so a phase of a busy machine moves both sides alike.
Environment variables (MIMKELV_KERNEL=scalar, say) reach both programs.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys


def run(program, args, cpu):
    cmd = [program, "--benchmark_format=json"] + args
    if shutil.which("taskset"):
        cmd = ["taskset", "-c", str(cpu)] + cmd
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    rates = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("error_occurred") or "bytes_per_second" not in b:
            continue
        rates[b["name"]] = b["bytes_per_second"]
    return rates


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("old")
    p.add_argument("new")
    p.add_argument("--pairs", type=int, default=11)
    p.add_argument("--filter", default="")
    p.add_argument("--min-time", default="0.2")
    p.add_argument("--cpu", type=int, default=os.cpu_count() - 1)
    a = p.parse_args()
    bench_args = ["--benchmark_min_time=" + a.min_time]
    if a.filter:
        bench_args.append("--benchmark_filter=" + a.filter)
    ratios, olds, news = {}, {}, {}
    for k in range(a.pairs):
        if k % 2 == 0:
            old = run(a.old, bench_args, a.cpu)
            new = run(a.new, bench_args, a.cpu)
        else:
            new = run(a.new, bench_args, a.cpu)
            old = run(a.old, bench_args, a.cpu)
        for name in old.keys() & new.keys():
            olds.setdefault(name, []).append(old[name])
            news.setdefault(name, []).append(new[name])
            ratios.setdefault(name, []).append(new[name] / old[name])
        print(f"pair {k + 1}/{a.pairs} done", file=sys.stderr)
    kernel = os.environ.get("MIMKELV_KERNEL", "")
    print(f"{a.pairs} pairs on cpu {a.cpu}" + (f", MIMKELV_KERNEL={kernel}" if kernel else "") +
          ", load " + open("/proc/loadavg").read().split()[0])
    print(f"{'benchmark':44} {'old MB/s':>10} {'new MB/s':>10} {'new/old':>8}  (pair range)")
    for name in sorted(ratios):
        r = ratios[name]
        print(f"{name:44} {statistics.median(olds[name]) / 1e6:10.0f} "
              f"{statistics.median(news[name]) / 1e6:10.0f} {statistics.median(r):8.3f}"
              f"  ({min(r):.3f} .. {max(r):.3f})")


if __name__ == "__main__":
    main()
