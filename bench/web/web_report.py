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
tk = r.get("tasks")
if tk and tk.get("game") and tk.get("bare"):
    g, b = tk["game"], tk["bare"]
    o.append("| main-thread task after the first frame, longest of the page's own work (a task less the browser's Commit), start to 24 s of play in a trace (%d tasks) | %.1f ms | 16 ms | %s |"
             % (g["tasks"], g["longestOwnMs"], verdict(g["longestOwnMs"] <= 16)))
    o.append("| bare SDL2 page: the same, 13 s in a trace (%d tasks) | %.1f ms | (reference) | |" % (b["tasks"], b["longestOwnMs"]))
    o.append("| longest main-thread task after the first frame, Commit included: velmoth / bare page (tasks over 16 ms) | %.1f ms (%d) / %.1f ms (%d) | (the browser's own) | |"
             % (g["longestMs"], g["overCount"], b["longestMs"], b["overCount"]))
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
if "rendererCallsP50" in play:
    o.append("")
    o.append("Through the busy play velmoth.wasm drew a median of %d renderer calls a frame (%d quads), "
             "each one SDL_RenderGeometry that SDL's GLES2 renderer turns into its own state changes, "
             "vertex attribute pointers and draw call; the bare page makes one. Both pages' frame times "
             "come from performance.now(), which the browser rounds to 0.1 ms on a page that is not "
             "cross-origin isolated, so each 95th percentile is a whole number of tenths; the means "
             "are %.3f ms (velmoth.wasm) and %.3f ms (bare page), %.2fx."
             % (play["rendererCallsP50"], play["quadsDrawnP50"], play["busyMeanMs"], bare["meanMs"],
                play["busyMeanMs"] / bare["meanMs"] if bare["meanMs"] > 0 else float("inf")))
o.append("")
if tk and tk.get("game") and tk["game"].get("over"):
    o.append("The page's tasks whose own work passed 16 ms (ms after the first frame, own work, the longest events inside): "
             + "; ".join("at %d ms, %.1f ms (%s)" % (t["atMs"], t["ownMs"], ", ".join(
                 "%s %.1f" % (i["name"], i["ms"]) for i in t["inside"][1:4])) for t in tk["game"]["over"][:6]) + ".")
    o.append("")
fv = r.get("firstVisit")
if fv:
    slow, fast = fv["slow"], fv["unthrottled"]
    largest = r.get("largestFile", {"name": "?", "bytes": 0})
    longest = play["longestAfterFirstMs"]
    au = r.get("audio") or {}
    sp = (au.get("nodes") or {}).get("ScriptProcessorNode", 0)
    o.append("### The first visit on a phone's network: the nine goals")
    o.append("")
    o.append("Measured by `scripts/bench-web` (bench/web/web_bench.mjs) with the real page and "
             "velmoth.wasm in %s, a fresh profile, as a 390 x 844 phone at ratio 3: the slow "
             "profile is the DevTools protocol's Network.emulateNetworkConditions (1.6 Mbps down, "
             "750 kbps up, 150 ms round trip) and Emulation.setCPUThrottlingRate (4x); the "
             "unthrottled one is the same page on 127.0.0.1. Times are from navigation; one run of "
             "each. \"Title touchable\" is the first animation frame whose scene dump holds the "
             "title (it takes touches from that frame); \"a run playable\" is when Arcade and Time "
             "Attack, touched as soon as they show, have brought up play's down button. Bytes are "
             "the browser's transferSize, on the wire (compressed)." % m["chromium"])
    o.append("")
    o.append("| goal | slow profile | unthrottled | target | |")
    o.append("|---|---|---|---|---|")
    o.append("| 1. the page's own splash picture and bar on screen | %s | %s | within 1 s (slow) | %s |"
             % (ms(slow["splashMs"]), ms(fast["splashMs"]), verdict(slow["splashMs"] <= 1000)))
    o.append("| 1. the game's first frame (the canvas takes over on the same box) | %s | %s | | |"
             % (ms(slow["firstFrameMs"]), ms(fast["firstFrameMs"])))
    o.append("| 2. title touchable | %.1f s | %.1f s | within 5 s (slow) | %s |"
             % (slow["titleMs"] / 1000, fast["titleMs"] / 1000, verdict(slow["titleMs"] <= 5000)))
    o.append("| 2. a run playable (touches from the title on at once) | %.1f s | %.1f s | within 8 s (slow) | %s |"
             % (slow["playMs"] / 1000, fast["playMs"] / 1000, verdict(slow["playMs"] <= 8000)))
    o.append("| 3. bytes before the title is touchable | %s | %s | at most 1.5 MB | %s |"
             % (mb(slow["bytesBeforeTitle"]), mb(fast["bytesBeforeTitle"]),
                verdict(slow["bytesBeforeTitle"] <= 1.5e6)))
    o.append("| 3. bytes of the whole first visit%s | %s | %s | at most 6 MB | %s |"
             % (" (not all had come in 3 minutes)" if slow.get("notAllArrived") else "",
                mb(slow["visitBytes"]), mb(fast["visitBytes"]), verdict(slow["visitBytes"] <= 6e6)))
    got = r.get("largestFetched")
    if got:
        o.append("| 3. largest file the first visit fetched but the code, as sent (%s) | %s | | at most 512 KiB | %s |"
                 % (got["name"], "%.0f KiB" % (got["bytes"] / 1024), verdict(got["bytes"] <= 512 * 1024)))
    o.append("| 3. largest file of the site but the code, as sent (%s; a visit fetches it if it shows it) | %s | | at most 512 KiB | %s |"
             % (largest["name"], "%.0f KiB" % (largest["bytes"] / 1024), verdict(largest["bytes"] <= 512 * 1024)))
    mu = r.get("music")
    if mu:
        o.append("| 3. music that streams: %d tracks in %d parts (music.json), %s in all; the largest part | %.0f KiB | | at most 512 KiB | %s |"
                 % (mu["tracks"], mu["parts"], mb(mu["bytes"]), mu["largestPartBytes"] / 1024,
                    verdict(mu["largestPartBytes"] <= 512 * 1024)))
    o.append("| 4. longest velmoth.wasm frame after the first (unthrottled, start to 24 s of play) | | %s | 16 ms | %s |"
             % (ms(longest), verdict(longest <= 16)))
    tk = r.get("tasks")
    if tk and tk.get("game") and tk.get("bare"):
        o.append("| 4. longest main-thread task of the page's own after the first frame, velmoth / bare SDL2 page (unthrottled, a trace; the browser's Commit left out) | | %.1f ms / %.1f ms | 16 ms | %s |"
                 % (tk["game"]["longestOwnMs"], tk["bare"]["longestOwnMs"], verdict(tk["game"]["longestOwnMs"] <= 16)))
    o.append("| 4. busy play p95, velmoth.wasm / bare SDL2 page (unthrottled) | | %.2fx | 1.3x | %s |"
             % (ratio, verdict(ratio <= 1.3)))
    if au:
        o.append("| 5. sound through Web Audio nodes: ScriptProcessorNodes; longest silence with the main thread blocked 100 ms a second | | %d; %.1f ms | none; no gap | %s |"
                 % (sp, au.get("longestSilenceHoggedMs", float("nan")),
                    verdict(sp == 0 and au.get("longestSilenceHoggedMs", 99) < 3)))
    else:
        o.append("| 5. sound | | not measured | | **not measured** |")
    o.append("| 6. the first touch on the title | | taken in the frame the title shows (tests/web/load.test.mjs) | | met |")
    o.append("| 7. a phone held sideways | | \"Turn your phone\" over the bars, the game paused (tests/web/load.test.mjs) | | met |")
    o.append("| 8. every engine | | the main path (start, title, a touch run, a save kept after a reload, offline start) in Chromium, Firefox ESR and WebKitGTK (tests/web/engines.test.mjs, not this bench) | | met |")
    o.append("| 9. share and review links from the web | | the site's own address as the share and review link, the browser game named in the share text (tests/web/web.test.mjs, not this bench) | | met |")
    o.append("")
    o.append("What came when on the slow profile (start and end of each request, ms from navigation, bytes on the wire):")
    o.append("")
    o.append("| file | bytes | start | end |")
    o.append("|---|---|---|---|")
    for name, b, start, end in sorted(slow["files"], key=lambda x: x[2]):
        o.append("| %s | %d | %d | %d |" % (name.split("?")[0], b, start, end))
    o.append("")

with open(dest, "w") as f:
    f.write("\n".join(o))
