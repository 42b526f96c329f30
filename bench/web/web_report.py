#!/usr/bin/env python3
"""Turns bench/web/web_bench.mjs's JSON into the browser section of docs/performance.md.
Every figure comes from the run; each sentence names the program that made it."""
import json
import statistics
import sys

src, dest = sys.argv[1], sys.argv[2]
r = json.load(open(src))
m = r["machine"]
hd, sd, play, bare, size = r["hd"], r["1x"], r["play"], r["bare"], r["size"]


def ms(x):
    return "%.0f ms" % x


def mb(b):
    return "%.2f MB" % (b / 1e6)


def verdict(ok):
    return "met" if ok else "**not met**"


load_med = statistics.median(hd["loadToFirstFrameMs"])
load_max = max(hd["loadToFirstFrameMs"])
ready_max = max(hd["picturesReadyAfterFirstFrameS"])
ratio = play["busyP95Ms"] / bare["p95Ms"] if bare["p95Ms"] > 0 else float("inf")
o = []
o.append("## The browser build (headless chromium)")
o.append("")
o.append("Measured by `scripts/bench-web` (bench/web/web_bench.mjs driving %s headless, %d "
         "cores of %s), on the site served by `scripts/serve-web` from 127.0.0.1, a fresh "
         "browser profile for each load, as a 390 x 844 phone at ratio 3 (the -hd set) unless "
         "said otherwise. The game's figures are velmoth.wasm's own frame times, taken around each "
         "animation-frame callback; the reference is the bare SDL2 page bench/web/bare_quads.c, "
         "built with the same emscripten and SDL2, drawing as many textured quads."
         % (m["chromium"], m["cpus"], m["cpu"]))
if m.get("pinnedTo"):
    o[-1] += " The run was pinned to cores %s of the machine." % m["pinnedTo"]
if "loadAverageAtStart" in m:
    o[-1] += (" The machine's one-minute load average was %.1f when the run started and %.1f when "
              "it ended (other work shares these cores)." % (m["loadAverageAtStart"], m["loadAverageAtEnd"]))
o.append("")
o.append("| figure | measured | target | |")
o.append("|---|---|---|---|")
o.append("| page load to the first splash frame, median (max) of %d | %s (%s) | under 300 ms | %s |"
         % (len(hd["loadToFirstFrameMs"]), ms(load_med), ms(load_max), verdict(load_max < 300)))
o.append("| every picture of the -hd set fetched and decoded, after the first frame (max) | %.2f s | before the splash ends (%.1f s) | %s |"
         % (ready_max, hd["splashEndsS"], verdict(ready_max < hd["splashEndsS"])))
o.append("| longest frame after the first, start to 24 s of play (%d frames) | %s | 33 ms | %s |"
         % (play["frames"], ms(play["longestAfterFirstMs"]), verdict(play["longestAfterFirstMs"] <= 33)))
if "longestAfterFirstWithSoundMs" in play:
    o.append("| longest frame after the first with sound on, start to 12 s (%d frames) | %s | 33 ms | %s |"
             % (play["framesWithSound"], ms(play["longestAfterFirstWithSoundMs"]),
                verdict(play["longestAfterFirstWithSoundMs"] <= 33)))
au = r.get("audio")
if au and au.get("peak", 0) > 0.001:
    sp = au["nodes"].get("ScriptProcessorNode", 0)
    o.append("| sound: longest silence in the speakers' output over 6 s of play (Web Audio nodes, %d Hz; "
             "ScriptProcessors made: %d) | %.1f ms | no dropout | %s |"
             % (au["rate"], sp, au["longestSilenceMs"], verdict(au["longestSilenceMs"] < 3 and sp == 0)))
    o.append("| sound: the same with the main thread blocked 100 ms every second for 6 s | %.1f ms | no dropout | %s |"
             % (au["longestSilenceHoggedMs"], verdict(au["longestSilenceHoggedMs"] < 3 and sp == 0)))
elif au:
    o.append("| sound | the page's audio never started | | **not measured** |")
o.append("| busy play frame, 95th percentile (%d frames of time attack, a dig every 0.25 s) | %.2f ms | within 1.3x the bare page | %s |"
         % (play["busyFrames"], play["busyP95Ms"], verdict(ratio <= 1.3)))
o.append("| bare SDL2 page, %d quads, 95th percentile | %.2f ms | (reference) | |" % (bare["quads"], bare["p95Ms"]))
o.append("| ratio of the two | %.2fx | 1.3x | |" % ratio)
if bare.get("firstFrameAt"):
    o.append("| bare SDL2 page: page load to its first frame (one load, for reference) | %s | | |"
             % ms(bare["firstFrameAt"]))
o.append("| bytes of a first visit, -hd (390 x 844 at 3) | %s | | |" % mb(hd["firstVisitBytes"]))
o.append("| bytes of a first visit, 1x (320 x 480 at 1) | %s | | |" % mb(sd["firstVisitBytes"]))
o.append("| velmoth.wasm | %s (%s gzipped) | | |" % (mb(size["wasmBytes"]), mb(size["wasmGzipBytes"])))
o.append("| velmoth.js | %s (%s gzipped) | | |" % (mb(size["jsBytes"]), mb(size["jsGzipBytes"])))
o.append("")
o.append("The first frame itself took %s in velmoth.wasm (the splash's picture read and uploaded); "
         "the median busy play frame took %.2f ms in velmoth.wasm and %.2f ms in the bare page. "
         "The quad count (%d) is what the scene dump showed at the end of the measured play: one "
         "per visible sprite, one per label character."
         % (ms(play["firstFrameMs"]), play["busyP50Ms"], bare["p50Ms"], bare["quads"]))
o.append("")
o.append("The bare page does not draw the game's own quads: it draws that many 40 x 40-point "
         "quads from one 2048 x 2048 texture in a single batch with one blend, where the game "
         "draws its sprites and label characters from several sheets and fonts in many batches "
         "with their own blends and colours. The ratio therefore compares the game's whole frame "
         "with the cheapest way to put as many quads on the screen, not like with like.")
o.append("")
with open(dest, "w") as f:
    f.write("\n".join(o))
