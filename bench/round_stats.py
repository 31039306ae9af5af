#!/usr/bin/env python3
"""Pooled round statistics of two builds, with bootstrap intervals.

  round_stats.py --base BUILD --new BUILD [--seeds 1-32] [--rounds 50] [--jobs N]

BUILD is a build folder holding `sirens` (or the program itself). Each build plays
`sirens --headless --rounds R --seed S --bot simple` for every seed, the processes in parallel
(each is single-threaded), and the rounds of all seeds are pooled. For each build it prints the
median survival, the rounds that reached the 600 s cap, the police cars wrecked a minute and the
near misses a minute, each with its 90 % bootstrap interval over the pooled rounds. The new build
passes when each of its four figures lies inside the base's interval; the last line says PASS or
FAIL (exit status 0 or 1). Without --new it only reports the base.

The default is 1600 rounds (seeds 1-32 x 50). With 200 (seeds 1-5 x 40) a change that halved
the median survival over 500 rounds still passed. Ten seeds are too few as well: a round's first
seconds play out the same whatever the seed (the bot and the opening police cars are fixed), so
a change that moves one such opening into a crash repeats it in most rounds of a seed.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

CAP_SECONDS = 600.0
BOOTSTRAP_SAMPLES = 2000
BOOTSTRAP_SEED = 1  # the same rounds always give the same intervals


def program(build):
    path = os.path.join(build, "sirens") if os.path.isdir(build) else build
    if not os.access(path, os.X_OK):
        sys.exit(f"round_stats: no game program at {path}")
    return path


def seeds(text):
    first, _, last = text.partition("-")
    return list(range(int(first), int(last or first) + 1))


def parse_round(line):
    fields = dict(item.split("=", 1) for item in line.split())
    return {
        "seconds": float(fields["seconds"]),
        "near_misses": int(fields["near_misses"]),
        "cops_destroyed": int(fields["cops_destroyed"]),
    }


def play(path, seed, rounds):
    command = [path, "--headless", "--rounds", str(rounds), "--seed", str(seed), "--bot", "simple"]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed ({result.returncode}): {result.stderr}")
    played = [parse_round(line) for line in result.stdout.splitlines() if line.startswith("round=")]
    if len(played) != rounds:
        raise RuntimeError(f"{' '.join(command)} played {len(played)} rounds of {rounds}")
    return played


def figures(rounds):
    minutes = sum(r["seconds"] for r in rounds) / 60.0
    return {
        "median survival (s)": statistics.median(r["seconds"] for r in rounds),
        "capped rounds": sum(r["seconds"] >= CAP_SECONDS - 0.01 for r in rounds),
        "police wrecked a minute": sum(r["cops_destroyed"] for r in rounds) / minutes,
        "near misses a minute": sum(r["near_misses"] for r in rounds) / minutes,
    }


def intervals(rounds):
    """90 % percentile bootstrap interval of every figure, resampling whole rounds."""
    rng = random.Random(BOOTSTRAP_SEED)
    samples = [figures(rng.choices(rounds, k=len(rounds))) for _ in range(BOOTSTRAP_SAMPLES)]
    out = {}
    for name in samples[0]:
        values = sorted(s[name] for s in samples)
        out[name] = (values[int(0.05 * len(values))], values[int(0.95 * len(values)) - 1])
    return out


def report(label, rounds):
    point, spread = figures(rounds), intervals(rounds)
    print(f"{label}: {len(rounds)} rounds")
    for name, value in point.items():
        low, high = spread[name]
        print(f"  {name:26} {value:8.2f}   90 % interval {low:8.2f} .. {high:8.2f}")
    return point, spread


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--base", required=True, help="build folder (or program) to compare with")
    parser.add_argument("--new", help="build folder (or program) under test")
    parser.add_argument("--seeds", default="1-32", help="seed range, e.g. 1-5")
    parser.add_argument("--rounds", type=int, default=50, help="rounds per seed")
    # The machine is usually shared: four at once unless told otherwise.
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1),
                        help="processes at once (default 4)")
    args = parser.parse_args()

    builds = {"base": program(args.base)}
    if args.new:
        builds["new"] = program(args.new)
    runs = [(label, seed) for seed in seeds(args.seeds) for label in builds]
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        played = list(pool.map(lambda run: play(builds[run[0]], run[1], args.rounds), runs))
    pooled = {label: [] for label in builds}
    for (label, _), rounds in zip(runs, played):
        pooled[label].extend(rounds)

    _, base_spread = report(f"base {builds['base']}", pooled["base"])
    if not args.new:
        return 0
    new_point, _ = report(f"new  {builds['new']}", pooled["new"])
    outside = [name for name, value in new_point.items()
               if not base_spread[name][0] <= value <= base_spread[name][1]]
    for name in outside:
        print(f"  outside the base's interval: {name}")
    print("FAIL" if outside else "PASS")
    return 1 if outside else 0


if __name__ == "__main__":
    sys.exit(main())
