#!/usr/bin/env python3
"""Measures the real `velmoth` binary, as a player runs it: start-up to the first shown frame
(windowed under Xvfb, on SDL's software renderer and on the default one), the busy play frame,
resident memory windowed and headless, and the headless simulation speed over three simulated
hours of the soak bot's play. Each figure comes from the binary's own --timing log or from
/proc; results go to one JSON file for scripts/bench_report.py.

Usage: real_velmoth.py BINARY ASSETS OUT.json [--memory-minutes N]   (DISPLAY must be set)
"""
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

binary, assets, out_path = sys.argv[1], sys.argv[2], sys.argv[3]
memory_minutes = 30.0
if "--memory-minutes" in sys.argv:
    memory_minutes = float(sys.argv[sys.argv.index("--memory-minutes") + 1])
only = None
if "--only" in sys.argv:
    only = sys.argv[sys.argv.index("--only") + 1].split(",")
work = tempfile.mkdtemp(prefix="velmoth-real-bench-")

# The retry button of the arcade result lies over the left button of play: one tap position
# that moves left while playing and starts again once a run has ended.
RETRY_OR_LEFT = "tap 82 86"


def bot_lines(start, end, seed):
    """The soak bot's play as script lines: every 0.15 s a direction, left and right a
    quarter each, down half."""
    rnd = random.Random(seed)
    lines, t = [], start
    while t < end:
        d = rnd.randrange(4)
        lines.append(f"{t:.2f} " + (RETRY_OR_LEFT if d == 0 else "key right" if d == 1
                                     else "key down"))
        t += 0.15
    return lines


def write_script(name, lines):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def fresh_dir(name):
    d = os.path.join(work, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    return d


def run(args, renderer=None, sample=None):
    """Runs velmoth; returns (exit code, CPU seconds, wall seconds, peak RSS kB, samples)."""
    env = dict(os.environ)
    env.pop("SDL_RENDER_DRIVER", None)
    if renderer:
        env["SDL_RENDER_DRIVER"] = renderer
    env["VELMOTH_EXEC_NS"] = str(time.time_ns())
    t0 = time.monotonic()
    p = subprocess.Popen([binary] + args, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE)
    samples = []
    while True:
        # Reaped here, not by Popen, so the child's own CPU time and peak are read.
        pid, status, usage = os.wait4(p.pid, os.WNOHANG if sample else 0)
        if pid:
            break
        samples.append((time.monotonic() - t0, status_kb(p.pid, "VmRSS")))
        time.sleep(sample)
    p.returncode = 0
    wall = time.monotonic() - t0
    p.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    return code, usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss, samples


def status_kb(pid, key):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def read_timing(path):
    t = {"frames": [], "phases": {}, "scenes": [], "ready": None, "counters": []}
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "frame":
                t["frames"].append((float(w[1]), float(w[2]), w[3]))
            elif w[0] == "phase":
                t["phases"][w[2]] = float(w[1])
            elif w[0] == "drawable":
                t["drawable"] = [int(w[1]), int(w[2])]
            elif w[0] == "main":
                t["phases"]["main"] = float(w[1])
            elif w[0] == "scene":
                t["scenes"].append({"at": float(w[1]), "scene": w[2], "held_mb": float(w[4]),
                                    "released": int(w[6])})
            elif w[0] == "counters":
                # counters MS name value name value ...: the process's own counts, every 10 s
                c = {"at_s": float(w[1]) / 1000}
                c.update({k: float(v) for k, v in zip(w[2::2], w[3::2])})
                t["counters"].append(c)
            elif w[0] == "ready":
                t["ready"] = float(w[1])
                t["ready_textures"] = int(w[3])
                t["ready_held_mb"] = float(w[5])
    return t


def longest_gap(frames, scene):
    gaps = [b[0] - a[0] for a, b in zip(frames, frames[1:]) if a[2] == scene and b[2] == scene]
    return max(gaps) if gaps else 0.0


results = {"load_before": os.getloadavg()[0], "cpus": os.cpu_count()}


def want(part):
    return only is None or part in only


# --- start-up, windowed under Xvfb ---------------------------------------------------------
def startup(renderer, runs, asset_dir=assets):
    rows = []
    script = write_script("startup.txt", ["4.6 quit"])
    for i in range(runs):
        log = os.path.join(work, "startup.log")
        code, cpu, wall, rss, _ = run(["--mute", "--seed", "7", "--assets", asset_dir,
                                       "--data-dir", fresh_dir("data"), "--script", script,
                                       "--timing", log], renderer)
        t = read_timing(log)
        if code != 0 or not t["frames"]:
            continue
        first = t["frames"][0]
        rows.append({"first_frame": first[0], "first_frame_cpu": first[1],
                     "ready": t["ready"], "ready_textures": t.get("ready_textures", 0),
                     "ready_held_mb": t.get("ready_held_mb", 0),
                     "longest_splash_gap": longest_gap(t["frames"], "SplashLayer"),
                     "phases": t["phases"], "peak_kb": rss, "drawable": t.get("drawable")})
    return rows


if want("startup"):
    print("== real velmoth: start-up (software, default renderer)", file=sys.stderr)
    results["startup"] = {"software": startup("software", 7), "default": startup(None, 7)}

    # Start-up against the number of sheets: the same binary on asset copies where only the
    # first N -hd sheets' pictures exist (the others are missing files, reported once).
    sheets = sorted(n[:-len(".plist")] + ".png" for n in os.listdir(assets)
                    if n.endswith("-hd.plist") and "_" in n)
    by_count = {}
    for n in (0, 4, 8, len(sheets)):
        d = fresh_dir(f"assets-{n}")
        for name in os.listdir(assets):
            if name.endswith("-hd.png") and name not in sheets[:n]:
                continue
            os.symlink(os.path.abspath(os.path.join(assets, name)), os.path.join(d, name))
        by_count[n] = startup("software", 3, d)
    results["startup_by_sheets"] = by_count

# --- the busy play frame, software renderer --------------------------------------------------
if want("frame"):
    print("== real velmoth: busy play frame (software renderer)", file=sys.stderr)
    log = os.path.join(work, "frame.log")
    script = write_script("frame.txt", bot_lines(1.0, 40.0, 5) + ["40 quit"])
    code, cpu, wall, rss, _ = run(["--mute", "--seed", "5", "--scale", "2", "--start-arcade", "0",
                                   "--assets", assets, "--data-dir", fresh_dir("data"),
                                   "--script", script, "--timing", log], "software")
    t = read_timing(log)
    play = [f[1] for f in t["frames"] if f[2] == "BackgroundLayer" and f[0] > 5000]
    results["frame"] = {"exit": code, "frames": len(play),
                        "median_ms": statistics.median(play) if play else 0,
                        "p90_ms": sorted(play)[int(0.9 * len(play))] if play else 0,
                        "max_ms": max(play) if play else 0,
                        "longest_gap": longest_gap(t["frames"], "BackgroundLayer")}

# --- the headless simulation -----------------------------------------------------------------
if want("sim"):
    print("== real velmoth: headless simulation, 3 simulated hours a mode", file=sys.stderr)
    hours = 3.0
    sims = []
    for mode, name in ((0, "time attack"), (3, "infinite")):
        end = hours * 3600
        lines = bot_lines(0.5, end, 11) + [f"{end:.2f} quit"]
        script = write_script("sim.txt", lines)
        # Start-up: the same script with a quit at once put first, so reading it counts there.
        quit_first = write_script("sim0.txt", ["0 quit"] + lines)
        base = [run(["--headless", "--seed", "11", "--epoch", "1700000000", "--start-arcade",
                     str(mode), "--assets", assets, "--data-dir", fresh_dir("data"), "--script",
                     quit_first]) for _ in range(3)]
        start_cpu = statistics.median(b[1] for b in base)
        # Three runs of the whole session, the median taken: one run swings with the load.
        plays = [run(["--headless", "--seed", "11", "--epoch", "1700000000", "--start-arcade",
                      str(mode), "--assets", assets, "--data-dir", fresh_dir("data"), "--script",
                      script]) for _ in range(3)]
        code = max((p[0] for p in plays), key=abs)
        cpus = sorted(p[1] for p in plays)
        cpu, wall, rss = cpus[1], statistics.median(p[2] for p in plays), max(p[3] for p in plays)
        play_cpu = max(cpu - start_cpu, 1e-9)
        sims.append({"game": name, "exit": code, "simulated_s": end, "cpu_s": cpu,
                     "wall_s": wall, "startup_cpu_s": start_cpu, "play_cpu_s": play_cpu,
                     "x_realtime": end / play_cpu, "x_realtime_total": end / cpu,
                     "script_lines": len(lines), "startup_exit": base[0][0],
                     "cpu_runs_s": cpus,
                     "peak_kb": rss})
    results["sim"] = sims

# --- memory, windowed at --scale 2, read every 100 ms (a spike of a moment at a run's end
# falls between once-a-second readings) -----------------------------------------------------
def memory(label, renderer, minutes):
    print(f"== real velmoth: memory, {minutes:g} real minutes windowed ({label})", file=sys.stderr)
    end = 6.0 + minutes * 60
    lines = ["5 tap-frame btnArcade_OFF", "5.5 tap-frame btnInfinite_OFF"]
    lines += bot_lines(9.0, end, 3) + [f"{end:.2f} quit"]
    script = write_script(f"memory-{label}.txt", lines)
    log = os.path.join(work, f"memory-{label}.log")
    code, cpu, wall, rss, samples = run(
        ["--mute", "--seed", "3", "--scale", "2", "--assets", assets, "--data-dir",
         fresh_dir("data"), "--script", script, "--timing", log], renderer, sample=0.1)
    t = read_timing(log)
    in_play = [kb for s, kb in samples if kb and s > 12]

    def at(sec):
        near = [kb for s, kb in samples if kb and abs(s - sec) < 3]
        return statistics.median(near) if near else None

    def counters_at(sec):
        # The process's own counts logged nearest that time.
        c = t["counters"]
        return min(c, key=lambda x: abs(x["at_s"] - sec)) if c else None
    top = max(samples, key=lambda x: x[1] or 0) if samples else (0, 0)
    return {"exit": code, "minutes": minutes, "peak_kb": rss, "peak_sample_s": top[0], "peak_sample_kb": top[1],
            "counters_1min": counters_at(66), "counters_end": counters_at(end - 3),
            "play_median_kb": statistics.median(in_play) if in_play else None,
            "play_max_kb": max(in_play) if in_play else None,
            "at_1min_kb": at(66), "at_end_kb": at(end - 3), "scenes": t["scenes"]}


if want("memory"):
    results.setdefault("memory", {})["software"] = memory("software", "software", memory_minutes)
if want("memory_default"):
    results.setdefault("memory", {})["default"] = memory("default", None, min(memory_minutes, 3))

results["load_after"] = os.getloadavg()[0]
old = {}
if os.path.exists(out_path):
    with open(out_path) as f:
        old = json.load(f)
for key, value in results.items():
    if isinstance(value, dict) and isinstance(old.get(key), dict):
        old[key].update(value)
    else:
        old[key] = value
with open(out_path, "w") as f:
    json.dump(old, f, indent=1)
shutil.rmtree(work, ignore_errors=True)
