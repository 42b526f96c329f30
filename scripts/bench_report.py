#!/usr/bin/env python3
"""Turns the results of scripts/bench into docs/performance.md. Every figure says which program
made it: the real `velmoth` binary (windowed under Xvfb, or headless) or a harness in bench/;
every sentence is made from this run's numbers, and each target says whether this run met it.

Usage: bench_report.py RESULTS_DIR OUT.md VELMOTH_BINARY"""
import json
import os
import platform
import statistics
import subprocess
import sys
from datetime import datetime, timezone

res, dest = sys.argv[1], sys.argv[2]
velmoth = sys.argv[3] if len(sys.argv) > 3 else "velmoth"


def load(name):
    path = os.path.join(res, name + ".json")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        runs[b.get("run_name", b["name"])] = b
    return runs


def us(b):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
    return b["cpu_time"] * scale


def mark(ok):
    return "met" if ok else "**not met**"


def med(xs):
    xs = [x for x in xs if x is not None]
    return statistics.median(xs) if xs else 0.0


frame = load("sdl_frame_bench")
play = load("play_bench")
board = load("board_bench")
eng = load("engine_bench")
# The real binary's lanes each wrote their own file; together they are one set of results.
real = {}
for name in ("real.json", "real-frame.json", "real-memory.json"):
    if os.path.exists(os.path.join(res, name)):
        with open(os.path.join(res, name)) as f:
            part = json.load(f)
        for key in ("load_before", "load_after"):
            if key in part and key in real:
                part[key] = (min if key == "load_before" else max)(part[key], real[key])
        real.update(part)
lanes = {}  # the cores scripts/bench held each lane of measurement to
if os.path.exists(os.path.join(res, "cores.json")):
    with open(os.path.join(res, "cores.json")) as f:
        lanes = json.load(f)
short = []

cpu = "unknown"
try:
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
except OSError:
    pass
cc = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout.split("\n")[0]
sdl = subprocess.run(["sdl2-config", "--version"], capture_output=True, text=True).stdout.strip()
commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True,
                        text=True).stdout.strip()
cpus = os.cpu_count() or 1
held = sorted(os.sched_getaffinity(0))
cores = "all" if len(held) == cpus else ", ".join(map(str, held))
load_now = os.getloadavg()[0]
loads = [x for x in (real.get("load_before"), real.get("load_after"), load_now) if x is not None]

o = ["# Performance", "",
     "Written by `scripts/bench` from one run (Release build); do not edit by hand. *velmoth* "
     f"means the game's own binary (`{os.path.relpath(velmoth)}`, commit {commit}); *harness* "
     "means a program in `bench/` that builds the game's scenes in-process.", "",
     f"- Run: {datetime.now(timezone.utc).strftime('%Y-%m-%d %H:%M UTC')}",
     f"- Machine: {cpu}, {cpus} CPUs, Linux {platform.release()}; {cc}; SDL {sdl}",
     (f"- Cores: harnesses, start-up and the play frame on {lanes['frame']}; the headless "
      f"simulation and the memory sessions on {lanes['memory']}; "
      + (f"the browser build on {lanes['web']} (each windowed lane with an X server of its own "
         "on its cores); the three lanes ran at the same time, after the build"
         if lanes.get('web') else
         "each windowed lane with an X server of its own on its cores; the two lanes ran at the "
         "same time, after the build (no browser lane in this run)") if lanes else
      f"- Cores the run was held to (its CPU affinity, Xvfb's own aside): {cores}"),
     f"- Load average (1 min) during the run: {min(loads):.1f} to {max(loads):.1f} on {cpus} "
     "CPUs" + (f", so other work shared the machine (load over {cpus / 2:.0f}): wall times "
               "below are stretched by it; CPU times less so" if max(loads) > cpus / 2 else
               ""),
     ]
o.append("")

# --- frame ---------------------------------------------------------------------------------
o += ["## 1. The busy play frame", ""]
fr = real.get("frame", {})
pl = frame.get("BM_PlayFramePlainSdl/repeats:9") or frame.get("BM_PlayFramePlainSdl")
fl = frame.get("BM_PlayFrameFloor/repeats:9") or frame.get("BM_PlayFrameFloor")
es = frame.get("BM_PlayFrameEngineSdl/repeats:9") or frame.get("BM_PlayFrameEngineSdl")
eo = frame.get("BM_PlayFrameEngineOnly/repeats:9") or frame.get("BM_PlayFrameEngineOnly")
o += ["| program | what it draws | CPU per frame |", "|---|---|---:|"]
if fr.get("frames"):
    o.append(f"| velmoth, windowed 640 x 960 under Xvfb, SDL software renderer | time-attack play "
             f"under the soak bot's taps, {fr['frames']} frames after the first 5 s | median "
             f"{fr['median_ms']:.2f} ms, 90th percentile {fr['p90_ms']:.2f} ms |")
if es:
    o.append(f"| harness `sdl_frame_bench` (engine + SDL backend, offscreen) | a dug time-attack "
             f"board held still, {es.get('quads', 0):.0f} quads | {us(es) / 1000:.2f} ms |")
if pl:
    o.append(f"| harness `sdl_frame_bench`, plain SDL loop | the same quads by SDL_RenderGeometry, "
             f"as they come | {us(pl) / 1000:.2f} ms |")
if fl:
    o.append(f"| harness `sdl_frame_bench`, hand-written floor | the same pictures scaled once, "
             f"copied by memcpy or blended by vectorised loops on one core | {us(fl) / 1000:.2f} ms |")
if eo:
    o.append(f"| harness `sdl_frame_bench`, engine alone | the same frame into a renderer that "
             f"only counts quads (traversal and batching) | {us(eo) / 1000:.4f} ms |")
o.append("")
if fr.get("frames") and pl:
    ratio = fr["median_ms"] / (us(pl) / 1000)
    o.append(f"- velmoth's median play frame against the plain loop: **{ratio:.2f}x** (target "
             f"at most 0.4x: {mark(ratio <= 0.4)}).")
    if ratio > 0.4:
        short.append(f"velmoth's play frame is {ratio:.2f}x the plain loop")
if fr.get("frames") and fl:
    o.append(f"- velmoth's median play frame against the floor: {fr['median_ms'] / (us(fl) / 1000):.2f}x.")
if es and pl:
    o.append(f"- The harness's engine + SDL frame against its plain loop: {us(es) / us(pl):.2f}x.")
if fr.get("longest_gap"):
    o.append(f"- Longest interval between two shown play frames of velmoth: "
             f"{fr['longest_gap']:.1f} ms.")
o.append("")

# --- cost tables ---------------------------------------------------------------------------
o += ["## 2. How the frame cost grows", "",
      "Harness `sdl_frame_bench`, offscreen 640 x 960 on SDL's software renderer: N soft 32-point "
      "pictures, upright (as blocks) or turned (as spinning particles), median CPU per frame.", "",
      "| pictures | engine + SDL, upright | plain loop, upright | engine + SDL, turned | "
      "plain loop, turned |", "|---:|---:|---:|---:|---:|"]
for n in (50, 100, 200, 400):
    cells = []
    for turned in (0, 1):
        for name in ("BM_EngineFrame", "BM_PlainSdlFrame"):
            b = frame.get(f"{name}/{n}/{turned}/repeats:3")
            cells.append(f"{us(b) / 1000:.2f} ms" if b else "-")
    o.append(f"| {n} | {cells[0]} | {cells[1]} | {cells[2]} | {cells[3]} |")
o.append("")

# --- start-up ------------------------------------------------------------------------------
st = real.get("startup", {})
sizes = sorted({tuple(r["drawable"]) for rows in st.values() for r in rows if r.get("drawable")})
size_text = " or ".join(f"{w} x {h}" for w, h in sizes) or "a size the log did not give"
o += ["## 3. Start-up", "",
      "velmoth, windowed under Xvfb and started as a player starts it (no `--scale`: the window "
      f"is fitted to the screen, here {size_text} pixels drawn), `--mute`, a fresh data "
      "directory each run; the times come from its `--timing` log, in ms since the launcher "
      "took the clock just before starting the process.", ""]
targets = {"software": 60, "default": 150}
o += ["| renderer | runs | exec to first frame shown (median / worst) | first frame's drawing CPU "
      "| pictures up (median) | held then | longest splash interval (worst) |",
      "|---|---:|---:|---:|---:|---:|---:|"]
for label in ("software", "default"):
    rows = st.get(label, [])
    if not rows:
        continue
    first = [r["first_frame"] for r in rows]
    o.append(f"| {label} | {len(rows)} | {med(first):.1f} / {max(first):.1f} ms | "
             f"{med(r['first_frame_cpu'] for r in rows):.1f} ms | "
             f"{med(r['ready'] for r in rows):.0f} ms ({med(r['ready_textures'] for r in rows):.0f}"
             f" textures) | {med(r['ready_held_mb'] for r in rows):.1f} MB | "
             f"{max(r['longest_splash_gap'] for r in rows):.1f} ms |")
o.append("")
for label in ("software", "default"):
    rows = st.get(label, [])
    if not rows:
        continue
    f, gap = med(r["first_frame"] for r in rows), max(r["longest_splash_gap"] for r in rows)
    ready = med(r["ready"] for r in rows)
    o.append(f"- {label}: first frame {f:.1f} ms (target under {targets[label]} ms: "
             f"{mark(f < targets[label])}); pictures on their way up at {ready:.0f} ms, before "
             f"the splash ends at 4000 ms: {mark(ready < 4000)}; longest interval between splash "
             f"frames {gap:.1f} ms (target at most 33 ms: {mark(gap <= 33)}).")
    if f >= targets[label]:
        short.append(f"first frame on the {label} renderer at {f:.0f} ms")
    if gap > 33:
        short.append(f"a splash frame interval of {gap:.0f} ms on the {label} renderer")
rows = st.get("software", [])
if rows:
    ph = [r["phases"] for r in rows]
    steps = [("main", "exec to `main` (loading and linking)", None),
             ("sdl", "SDL and SDL_image started", "main"),
             ("window", "window and renderer", "sdl"),
             ("engine", "engine and asset paths", "window"),
             ("launched", "sheets registered, sounds, splash built", "engine")]
    o += ["", "Phases on the software renderer, median ms:", "", "| phase | ms |", "|---|---:|"]
    for key, title, before in steps:
        vals = [p[key] - (p[before] if before else 0) for p in ph if key in p and
                (not before or before in p)]
        o.append(f"| {title} | {med(vals):.1f} |")
    o.append(f"| launched to the first frame shown | "
             f"{med(r['first_frame'] - r['phases'].get('launched', 0) for r in rows):.1f} |")
held = [r["ready_textures"] for r in rows]
if held:
    o += ["", f"Of the 14 sheets, those that fit the renderer's 64 MB allowance are decoded during "
          f"the splash ({med(held):.0f} textures, counting fonts and pictures, were up in the "
          "median run); each other sheet is decoded when a screen that shows it starts to fade "
          "in. Holding all fourteen -hd sheets (16 MB each) would be some 220 MB, beyond the "
          "memory targets below."]
by = real.get("startup_by_sheets", {})
if by:
    o += ["", "Start-up against the number of -hd sheets present (velmoth, software renderer; "
          "the others' pictures missing), median of 3 runs:", "",
          "| sheets present | first frame | pictures up | held then |", "|---:|---:|---:|---:|"]
    for n in sorted(by, key=int):
        r = by[n]
        if r:
            o.append(f"| {n} | {med(x['first_frame'] for x in r):.1f} ms | "
                     f"{med(x['ready'] for x in r):.0f} ms | "
                     f"{med(x['ready_held_mb'] for x in r):.1f} MB |")
o.append("")

# --- memory --------------------------------------------------------------------------------
o += ["## 4. Memory", ""]
mem = real.get("memory", {})
for label, m in mem.items():
    renderer = "SDL's software renderer" if label == "software" else "the default renderer"
    if not m.get("play_median_kb"):
        # Said, not left out: a session that never reached play measured nothing.
        o += [f"velmoth on {renderer}: the memory session ended with exit code {m.get('exit')} "
              "before it reached play; no figures from this run.", ""]
        short.append(f"{label} renderer: no memory figures (the session ended with exit code "
                     f"{m.get('exit')})")
        continue
    o.append(f"velmoth, windowed at `--scale 2` under Xvfb on {renderer}: splash, title, then "
             f"endless arcade play under the soak bot's taps for {m['minutes']:g} real minutes "
             "(resident memory read from /proc every 100 ms).")
    o.append("")
    play_mb, peak_mb = m["play_median_kb"] / 1024, m["peak_kb"] / 1024
    # Every 100 ms reading in play: 120 MB on the software renderer, 150 MB on the default
    # one, whose driver (Mesa) keeps its own copy of every uploaded picture.
    limit = 120 if label == "software" else 150
    o.append(f"- In play: median {play_mb:.1f} MB, highest {m['play_max_kb'] / 1024:.1f} MB "
             f"(target at most {limit} MB at every reading: "
             f"{mark(m['play_max_kb'] / 1024 <= limit)}); peak of the "
             f"whole run {peak_mb:.1f} MB (target under 150 MB: {mark(peak_mb < 150)}).")
    if m.get("at_1min_kb") and m.get("at_end_kb") and m["minutes"] > 1.5:
        g = 100.0 * (m["at_end_kb"] - m["at_1min_kb"]) / m["at_1min_kb"]
        o.append(f"- From minute 1 to minute {m['minutes']:g}: {m['at_1min_kb'] / 1024:.1f} MB to "
                 f"{m['at_end_kb'] / 1024:.1f} MB, {g:+.1f} % (target at most +2 % over 30 "
                 f"minutes: {mark(g <= 2 and m['minutes'] >= 30)}" +
                 ("" if m["minutes"] >= 30 else f"; this run lasted {m['minutes']:g} minutes, "
                  "not 30") + ").")
        if g > 2 or m["minutes"] < 30:
            short.append(f"memory growth measured over {m['minutes']:g} minutes: {g:+.1f} %")
    c1, ce = m.get("counters_1min"), m.get("counters_end")
    if c1 and ce:
        o.append(f"- velmoth's own counts (its `--timing` log) at {c1['at_s'] / 60:.1f} and "
                 f"{ce['at_s'] / 60:.1f} minutes: resident {c1['rss_mb']:.1f} MB and "
                 f"{ce['rss_mb']:.1f} MB; pictures held by the renderer"
                 + ("" if label == "software" else " (uploaded, so kept in Mesa's memory)")
                 + f" {c1['textures_mb']:.1f} MB and {ce['textures_mb']:.1f} MB; software copies {c1['copies_mb']:.1f} MB "
                 f"({c1['copies']:.0f}) and {ce['copies_mb']:.1f} MB ({ce['copies']:.0f}); "
                 f"malloc's heap in use {c1['heap_used_mb']:.1f} MB and "
                 f"{ce['heap_used_mb']:.1f} MB, its mapped blocks {c1['heap_mmap_mb']:.1f} MB and "
                 f"{ce['heap_mmap_mb']:.1f} MB.")
        outside = ce["rss_mb"] - ce["heap_used_mb"] - ce["heap_mmap_mb"] - ce["heap_free_mb"]
        o.append(f"- Of the {ce['rss_mb']:.1f} MB resident at the end, malloc held "
                 f"{ce['heap_used_mb'] + ce['heap_mmap_mb'] + ce['heap_free_mb']:.1f} MB (in use, "
                 f"mapped blocks and free, from velmoth and from the libraries alike"
                 + (", Mesa's included" if label != "software" else "") + f"); "
                 f"{max(outside, 0):.1f} MB lay outside malloc (code and data of the program and "
                 "its libraries, and memory mapped without malloc).")
    if m.get("peak_sample_kb"):
        o.append(f"- The highest of the readings, {m['peak_sample_kb'] / 1024:.1f} MB, "
                 f"came {m['peak_sample_s']:.0f} s after the start.")
    scenes = m.get("scenes", [])
    if scenes:
        o.append("- Pictures held by the renderer when each screen first showed: " +
                 ", ".join(f"{s['scene']} {s['held_mb']:.1f} MB" for s in scenes[:4]) + ".")
    if m["play_max_kb"] / 1024 > limit:
        short.append(f"{label} renderer: {m['play_max_kb'] / 1024:.0f} MB in play")
    if peak_mb >= 150:
        short.append(f"{label} renderer: peak {peak_mb:.0f} MB")
    o.append("")
sims = real.get("sim", [])
if sims:
    pk = max(s["peak_kb"] for s in sims) / 1024
    o.append(f"velmoth headless (section 5's runs): peak resident {pk:.1f} MB (target under "
             f"40 MB: {mark(pk < 40)}); it decodes a picture only when a screenshot draws it.")
    o.append("")
    if pk >= 40:
        short.append(f"headless peak {pk:.0f} MB")

# --- simulation ----------------------------------------------------------------------------
lines = sims[0].get("script_lines") if sims else None
how_start = (f"the median of three runs of the same script with a quit at 0 s put first, so it "
             f"includes reading the script's {lines:,} lines" if lines else
             "the median of three runs that quit at once")
o += ["## 5. Simulation", "",
      "velmoth `--headless` (its own loop, no drawing), `--start-arcade`, the soak bot's play as "
      "a script (a direction every 0.15 s, left and right a quarter each, down half; the left "
      "tap also starts a finished run again), 3 simulated hours a mode. CPU time of the process "
      f"from the kernel, the median of three runs of the whole session (all three in the CPU "
      f"column); start-up is {how_start}.", "",
      "| game | simulated | CPU total | of it start-up | play: x real time | target |",
      "|---|---:|---:|---:|---:|---|"]
for s in sims:
    o.append(f"| {s['game']} | {s['simulated_s'] / 3600:.0f} h | {s['cpu_s']:.2f} s"
             + (" (" + ", ".join(f"{c:.2f}" for c in s["cpu_runs_s"]) + ")"
                if s.get("cpu_runs_s") else "") + " | "
             f"{s['startup_cpu_s'] * 1000:.0f} ms | {s['x_realtime']:,.0f}x | "
             f"{mark(s['x_realtime'] >= 5000)} |")
    if s["x_realtime"] < 5000:
        short.append(f"simulation of {s['game']} at {s['x_realtime']:,.0f}x real time")
o.append("")

# --- hot rules -----------------------------------------------------------------------------
o += ["## 6. Hot rules", "",
      "Harnesses `board_bench`, `play_bench`, `engine_bench`: CPU time per call on a fully built "
      "board (8 x 55 cells). *Scan*, where the harness has it: the same work with every child "
      "lookup by tag done as a linear scan over the layer's children.", "",
      "| rule | indexed lookup | scan lookup (reference) | scan / indexed |", "|---|---:|---:|---:|"]


def rule(title, fast, slow=None):
    if not fast:
        o.append(f"| {title} | not built | | |")
    elif slow:
        o.append(f"| {title} | {us(fast):.1f} us | {us(slow):.1f} us | {us(slow) / us(fast):.1f}x |")
    else:
        o.append(f"| {title} | {us(fast):.1f} us | - | - |")


rule("`initBoard` (a board from the level list)", board.get("BM_InitBoard"))
rule("`setMapBoard` (drop map only)", board.get("BM_SetMapBoard"))
def either(name, arg):
    # With the scan reference the benchmark takes an argument; without it, none.
    return play.get(f"{name}/{arg}") or (play.get(name) if arg == 0 else None)


rule("`setMapBoard` + `makeDropForSprite`, full board, 400 blocks fall",
     either("BM_DropOnFullBoard", 0), either("BM_DropOnFullBoard", 1))
rule("`checkFourDirection`, a 40-block group", either("BM_GroupSearch40", 0),
     either("BM_GroupSearch40", 1))
rule("crush test + pick-up test, 100 calls each", either("BM_CrushAndPickUpTests100", 0),
     either("BM_CrushAndPickUpTests100", 1))
rule("word board: a 16-code word on 4 x 4", board.get("BM_WordBoardSetUp/0/16"))
rule("word board: a 36-code word on 6 x 6", board.get("BM_WordBoardSetUp/2/36"))
if eng.get("BM_ChildByTag200"):
    o += ["", f"- One child lookup by tag among 200 children: "
          f"{us(eng['BM_ChildByTag200']) * 1000:.1f} ns"]
o.append("")

o += ["## Shortfalls", ""]
o += [f"- {s}" for s in short] if short else ["None: every target above is met in this run."]
o.append("")

with open(dest, "w") as f:
    f.write("\n".join(o))
