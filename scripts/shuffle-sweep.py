#!/usr/bin/env python3
"""Runs each test program's shuffled CTest entry many times, each run with a
seed of its own, several runs side by side, and prints the seeds that failed
with the first failure of each.

A test that depends on what an earlier test left behind fails only in some
orders; one shuffled run a build finds it by luck. This sweep draws many
orders at once. Every failing seed repeats with

    GTEST_RANDOM_SEED=<seed> ctest --test-dir <build> -R '<entry>'

Usage:
    scripts/shuffle-sweep.py [--build build/test] [-j N] [--seeds N]
        [--slow-seeds N] [--slow-after SECONDS] [--draw N] [program ...]

The entries are read from CTest (`ctest --show-only=json-v1`) with their
command, working folder, environment and time limit, so the runs are those
of `ctest -R '<program>: shuffled'`. Without programs, every shuffled entry
runs. Each entry runs once alone first: one that takes --slow-after seconds
or more then gets --slow-seeds runs in all instead of --seeds. In a
sanitized build the sanitizers' options are those test.sh sets
(scripts/sanitizer-options.env). The whole output of each failing run is
kept in <build>/shuffle-sweep/. The exit status is 1 when a run failed.
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import subprocess
import sys
import time

SCRIPTS = os.path.dirname(os.path.abspath(__file__))
SHUFFLED = re.compile(r"^(?P<program>\S+): shuffled( \d+ of \d+)?$")


def read_entries(build, programs):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    entries = []
    for test in json.loads(listing)["tests"]:
        match = SHUFFLED.match(test["name"])
        if not match or (programs and match.group("program") not in programs):
            continue
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        entries.append({
            "name": test["name"],
            "command": test["command"],
            "folder": properties.get("WORKING_DIRECTORY", build),
            "environment": dict(v.split("=", 1) for v in properties.get("ENVIRONMENT", [])),
            "timeout": float(properties.get("TIMEOUT", 1500)),
        })
    return entries


def sanitizer_environment(build):
    cache = os.path.join(build, "CMakeCache.txt")
    with open(cache, encoding="utf-8") as f:
        if not re.search(r"^VELMARIN_SANITIZE:BOOL=ON$", f.read(), re.M):
            return {}
    options = {}
    with open(os.path.join(SCRIPTS, "sanitizer-options.env"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                name, value = line.split("=", 1)
                options[name] = os.environ.get(name, value)
    return options


def first_failure(output):
    """The first failed test's report, or the end of the output of a run that
    ended without one (a crash, a hang)."""
    lines = output.splitlines()
    failed = next((i for i, l in enumerate(lines) if l.startswith("[  FAILED  ]")), None)
    if failed is None:
        last_run = next((l for l in reversed(lines) if l.startswith("[ RUN      ]")), "no test started")
        return "\n".join(["ended without a report; the last test begun: " + last_run] + lines[-15:])
    name = lines[failed][len("[  FAILED  ]"):].split(" (")[0].strip()
    begun = next((i for i in range(failed, -1, -1) if lines[i] == "[ RUN      ] " + name), failed)
    report = lines[begun:failed + 1]
    return "\n".join(report if len(report) <= 40 else report[:38] + ["  ..."] + report[-1:])


def run(entry, seed, extra_environment, keep_folder):
    environment = dict(os.environ, **extra_environment, **entry["environment"], GTEST_RANDOM_SEED=str(seed))
    begun = time.monotonic()
    try:
        done = subprocess.run(entry["command"], cwd=entry["folder"], env=environment, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=entry["timeout"])
        output = done.stdout.decode("utf-8", "replace")
        failed = done.returncode != 0
        if failed and done.returncode < 0:
            output += "\n(ended by signal %d)" % -done.returncode
    except subprocess.TimeoutExpired as e:
        output = (e.stdout or b"").decode("utf-8", "replace") + "\n(stopped after %.0f s)" % entry["timeout"]
        failed = True
    seconds = time.monotonic() - begun
    if not failed:
        return seconds, None
    name = re.sub(r"[^A-Za-z0-9_]+", "-", entry["name"]).strip("-")
    log = os.path.join(keep_folder, "%s-%d.log" % (name, seed))
    with open(log, "w", encoding="utf-8") as f:
        f.write(output)
    return seconds, (first_failure(output), log)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="*", help="test programs (commands_tests ...); every one when none")
    parser.add_argument("--build", default="build/test", help="the build folder (default build/test)")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count(), help="runs side by side (default: processors)")
    parser.add_argument("--seeds", type=int, default=20, help="runs of each entry (default 20)")
    parser.add_argument("--slow-seeds", type=int, help="runs of an entry whose first run is slow (default --seeds)")
    parser.add_argument("--slow-after", type=float, default=20, help="seconds that make a first run slow (default 20)")
    parser.add_argument("--draw", type=int, help="draws the same seeds again (default: new ones)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    slow_seeds = args.seeds if args.slow_seeds is None else args.slow_seeds

    entries = read_entries(build, set(args.programs))
    if not entries:
        sys.exit("No shuffled entries%s in %s: is it built with the tests?" %
                 (" of " + ", ".join(args.programs) if args.programs else "", build))
    extra_environment = sanitizer_environment(build)
    keep_folder = os.path.join(build, "shuffle-sweep")
    os.makedirs(keep_folder, exist_ok=True)
    draw = args.draw if args.draw is not None else random.randrange(1 << 30)
    print("Seeds drawn with --draw %d; %d runs side by side" % (draw, args.jobs), flush=True)
    # GoogleTest takes seeds from 1 to 99999.
    seeds = {e["name"]: random.Random("%d %s" % (draw, e["name"])).sample(range(1, 100000), max(args.seeds, slow_seeds))
             for e in entries}

    results = {e["name"]: [] for e in entries}  # (seed, seconds, failure)

    def record(entry, seed, seconds, failure):
        results[entry["name"]].append((seed, seconds, failure))
        if failure:
            print("FAILED %s, seed %d: %s" % (entry["name"], seed, failure[0].splitlines()[0]), flush=True)

    # Each entry's first run, alone, tells how long the entry takes and so
    # how many runs it gets.
    counts = {}
    for entry in entries:
        seed = seeds[entry["name"]][0]
        seconds, failure = run(entry, seed, extra_environment, keep_folder)
        record(entry, seed, seconds, failure)
        counts[entry["name"]] = slow_seeds if seconds >= args.slow_after else args.seeds
        print("%s: %.0f s alone, %d runs" % (entry["name"], seconds, counts[entry["name"]]), flush=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = {pool.submit(run, entry, seed, extra_environment, keep_folder): (entry, seed)
                   for entry in entries for seed in seeds[entry["name"]][1:counts[entry["name"]]]}
        for future in concurrent.futures.as_completed(pending):
            entry, seed = pending[future]
            record(entry, seed, *future.result())

    failures = 0
    print("\n%-40s %6s %7s %9s" % ("entry", "runs", "failed", "longest"))
    for entry in entries:
        runs = results[entry["name"]]
        failed = [r for r in runs if r[2]]
        failures += len(failed)
        print("%-40s %6d %7d %8.0fs" % (entry["name"], len(runs), len(failed), max(r[1] for r in runs)))
    for entry in entries:
        for seed, _, failure in sorted(r for r in results[entry["name"]] if r[2]):
            print("\n%s, seed %d (output in %s); again with\n  GTEST_RANDOM_SEED=%d ctest --test-dir %s -R '^%s$'\n%s"
                  % (entry["name"], seed, failure[1], seed, build, entry["name"], failure[0]))
    print("\n%d failed runs" % failures if failures else "\nNo run failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
