#!/usr/bin/env python3
"""Kills the real binary during a real run and checks what is left of its saves.

The run digs in the infinite mode until a game over brings up the result screen, retries, and
digs on (a script of the binary's own). A reference run, traced with strace, gives every state
the run writes to store.plist and FindWord.plist. Then:

- random kills: the run starts on a fresh data directory and is SIGKILLed at a random moment;
- injected kills: strace kills it at the n-th write, fsync and rename, for every n the
  reference run reached.

After each kill both files must be missing or byte for byte one of the written states.
Prints one JSON object with the counts (read by scripts/reliability-report).

  kill_trials.py --binary BIN --assets DIR [--kills N] [--jobs J] [--work DIR]
"""
import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SAVES = ("store.plist", "FindWord.plist")


def script_text():
    lines, t = [], 3.0
    for run in range(2):
        end = t + 160
        while t < end:
            lines.append("%.2f key down" % t)
            t += 0.25
        if run == 0:
            t += 1
            lines.append("%.2f tap-frame btnRetry_OFF" % t)
            t += 3
    lines.append("%.2f quit" % (t + 1))
    return "\n".join(lines) + "\n"


def command(args, data, script):
    return [args.binary, "--headless", "--seed", "7", "--assets", args.assets, "--data-dir", data,
            "--start-arcade", "3", "--script", script]


def decode_strace_string(s):
    # strace -xx prints every byte as \xHH.
    return bytes(int(h, 16) for h in re.findall(r"\\x([0-9a-f]{2})", s))


def reference(args, work, script):
    """The states the run writes, per save file, from a traced run; and the calls it made."""
    data = os.path.join(work, "ref-data")
    log = os.path.join(work, "ref.strace")
    subprocess.run(["strace", "-f", "-qq", "-xx", "-s", "1000000", "-o", log, "-e",
                    "trace=openat,write,fsync,rename,close"] + command(args, data, script),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    states = {name: [] for name in SAVES}
    fds, pending = {}, {}
    calls = {"write": {}, "fsync": {}, "rename": {}}
    call = re.compile(r"^(\d+) +(\w+)\((.*)\) += (-?\d+)")
    resumed = re.compile(r"^(\d+) +<\.\.\. \w+ resumed>(.*)")
    cut = {}  # pid -> the first half of a call another thread interrupted
    for line in open(log, errors="replace"):
        line = line.rstrip("\n")
        if line.endswith("<unfinished ...>"):
            cut[line.split()[0]] = line[:-len("<unfinished ...>")].rstrip()
            continue
        r = resumed.match(line)
        if r and r.group(1) in cut:
            line = cut.pop(r.group(1)) + r.group(2)
        m = call.match(line)
        if not m:
            continue
        pid, fn, rest, ret = m.group(1), m.group(2), m.group(3), int(m.group(4))
        if fn in calls:
            calls[fn][pid] = calls[fn].get(pid, 0) + 1
        if fn == "openat" and ret >= 0:
            path = decode_strace_string(rest.split(",")[1]).decode(errors="replace")
            fds[(pid, ret)] = path
        elif fn == "write":
            fd = int(rest.split(",")[0])
            path = fds.get((pid, fd), "")
            for name in SAVES:
                if os.path.basename(path).startswith(name + ".tmp."):
                    data_part = rest[rest.index(",") + 1:rest.rindex(",")]
                    pending[path] = pending.get(path, b"") + decode_strace_string(data_part)
        elif fn == "rename" and ret == 0:
            parts = re.findall(r'"((?:\\x[0-9a-f]{2})*)"', rest)
            src, dst = (decode_strace_string(p).decode(errors="replace") for p in parts[:2])
            name = os.path.basename(dst)
            if name in states and src in pending:
                states[name].append(pending.pop(src))
    most = {fn: max(per.values()) if per else 0 for fn, per in calls.items()}
    return states, most


def check(data, states):
    """'ok' with how far the saves got, or what is wrong."""
    reached = []
    for name in SAVES:
        path = os.path.join(data, name)
        if not os.path.lexists(path):
            reached.append(0)
            continue
        content = open(path, "rb").read()
        if content not in states[name]:
            return "torn", name
        reached.append(states[name].index(content) + 1)
    return "ok", reached


def run_killed(args, work, script, states, n, at=None, inject=None):
    data = os.path.join(work, "kill-%s" % n)
    os.makedirs(data)
    cmd = command(args, data, script)
    if inject:
        fn, when = inject
        cmd = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + fn, "-e",
               "inject=%s:signal=SIGKILL:when=%d" % (fn, when)] + cmd
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    killed = True
    if at is not None:
        try:
            proc.wait(timeout=at)
            killed = False
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
    else:
        proc.wait()
        killed = proc.returncode != 0
    result = check(data, states)
    shutil.rmtree(data, ignore_errors=True)
    return result, killed


def main():
    # The leak checker of a sanitizer build cannot run under strace, and a killed run leaks.
    os.environ["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True)
    p.add_argument("--assets", required=True)
    p.add_argument("--kills", type=int, default=200)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--work")
    args = p.parse_args()
    work = args.work or tempfile.mkdtemp(prefix="velmoth-kills-")
    os.makedirs(work, exist_ok=True)
    script = os.path.join(work, "play.txt")
    open(script, "w").write(script_text())

    started = time.time()
    subprocess.run(command(args, os.path.join(work, "timing-data"), script),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run_seconds = time.time() - started
    states, most = reference(args, work, script)

    rng = random.Random(20261224)
    out = {"run_seconds": round(run_seconds, 2),
           "states": {k: len(v) for k, v in states.items()},
           "random": {"trials": 0, "killed": 0, "torn": 0, "reached": {}},
           "injected": {}}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        # A moment drawn a little past the run's length lets some runs finish, which checks the
        # saves of a whole run too; more trials follow until --kills runs were really killed
        # (bounded, in case the runs end far sooner than the timing run did).
        r = out["random"]
        while r["killed"] < args.kills and r["trials"] < 2 * args.kills:
            jobs = [pool.submit(run_killed, args, work, script, states, "r%d" % (r["trials"] + i),
                                at=rng.uniform(0, run_seconds * 1.05))
                    for i in range(args.kills - r["killed"])]
            for j in jobs:
                (verdict, detail), killed = j.result()
                r["trials"] += 1
                r["killed"] += killed
                if verdict != "ok":
                    r["torn"] += 1
                else:
                    key = "store %d, stages %d" % tuple(detail)
                    r["reached"][key] = r["reached"].get(key, 0) + 1
        injected = []
        for fn in ("write", "fsync", "rename"):
            for when in range(1, most[fn] + 1):
                injected.append((fn, when, pool.submit(run_killed, args, work, script, states,
                                                       "%s%d" % (fn, when),
                                                       inject=(fn, when))))
        for fn, when, j in injected:
            (verdict, detail), killed = j.result()
            e = out["injected"].setdefault(fn, {"trials": 0, "killed": 0, "torn": 0})
            e["trials"] += 1
            e["killed"] += killed
            e["torn"] += verdict != "ok"
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    json.dump(out, sys.stdout)
    print()


if __name__ == "__main__":
    main()
