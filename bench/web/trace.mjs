// The page's main-thread tasks from a Chromium trace (the DevTools protocol's Tracing, as the
// Performance panel records it): every task over a threshold after a user-timing mark, with
// what took its time, so a long task can be named and not only counted.
export const TRACE_CATEGORIES = [
  'toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing',
  'v8.execute',
];

// The renderer main threads of a trace ({pid, tid} keys) and the page's among them: the one
// that holds `mark`.
function mainThreads(events) {
  const threads = new Set();
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name' && e.args && e.args.name === 'CrRendererMain') {
      threads.add(e.pid + ':' + e.tid);
    }
  }
  return threads;
}

// What ran inside a task: the largest of its direct and nested events by name (self time is
// not kept: an event's whole span counts under its own name), for a line of the report.
function insideOf(task, events) {
  const end = task.ts + task.dur;
  const byName = new Map();
  for (const e of events) {
    if (e === task || e.ts < task.ts || e.ts >= end || !e.dur) continue;
    let name = e.name;
    const d = e.args && e.args.data;
    if (d && d.functionName) name += ' ' + d.functionName;
    else if (d && d.url && e.name !== 'ResourceReceivedData') name += ' ' + String(d.url).replace(/^.*\//, '');
    if (d && d.type && e.name === 'EventDispatch') name += ' ' + d.type;
    byName.set(name, Math.max(byName.get(name) || 0, e.dur));
  }
  return [...byName.entries()].sort((a, b) => b[1] - a[1]).slice(0, 8)
    .map(([name, us]) => ({ name, ms: +(us / 1000).toFixed(1) }));
}

// The browser's own waits inside a task: the main thread handing the frame to its compositor
// (on software GL this alone runs past 16 ms on a page that draws nothing of its own).
const BROWSER_WAITS = new Set(['Commit']);

// The tasks of the page's main thread that began after the mark named `after` (its first),
// longest first: `longestMs` is the longest task, `longestOwnMs` the longest without the
// browser's own waits (the page's and the game's own work), `over` those whose own work took
// over `overMs`, each with what ran inside. A trace without the mark gives null.
export function longTasks(traceEvents, { after, overMs = 16 } = {}) {
  const threads = mainThreads(traceEvents);
  const mark = traceEvents.filter((e) => e.name === after && threads.has(e.pid + ':' + e.tid))
    .sort((a, b) => a.ts - b.ts)[0] || traceEvents.filter((e) => e.name === after).sort((a, b) => a.ts - b.ts)[0];
  if (!mark) return null;
  const key = mark.pid + ':' + mark.tid;
  const mine = traceEvents.filter((e) => e.pid + ':' + e.tid === key && e.ph === 'X');
  const tasks = mine.filter((e) => (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') &&
    e.ts > mark.ts);
  // Nested runners report the same task twice: the outer span is the task.
  tasks.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const outer = [];
  for (const t of tasks) {
    const last = outer[outer.length - 1];
    if (last && t.ts < last.ts + last.dur) continue;
    outer.push(t);
  }
  // Each task's own work: its span less the browser's waits inside it.
  const waits = mine.filter((e) => BROWSER_WAITS.has(e.name) && e.ts > mark.ts).sort((a, b) => a.ts - b.ts);
  let w = 0;
  for (const t of outer) {
    let waited = 0;
    while (w < waits.length && waits[w].ts < t.ts) w++;
    for (let i = w; i < waits.length && waits[i].ts < t.ts + t.dur; i++) waited += waits[i].dur;
    t.ownUs = Math.max(0, t.dur - waited);
  }
  const long = outer.filter((t) => t.ownUs / 1000 > overMs).sort((a, b) => b.ownUs - a.ownUs);
  return {
    tasks: outer.length,
    longestMs: outer.length ? Math.max(...outer.map((t) => t.dur)) / 1000 : 0,
    longestOwnMs: outer.length ? Math.max(...outer.map((t) => t.ownUs)) / 1000 : 0,
    overCount: outer.filter((t) => t.dur / 1000 > overMs).length,
    spanS: outer.length ? (outer[outer.length - 1].ts - mark.ts) / 1e6 : 0,
    over: long.slice(0, 20).map((t) => ({ atMs: +((t.ts - mark.ts) / 1000).toFixed(0), ms: +(t.dur / 1000).toFixed(1),
      ownMs: +(t.ownUs / 1000).toFixed(1), inside: insideOf(t, mine) })),
  };
}

// Records `during()` in a trace of the page and reads its long tasks after `after`.
export async function traceLongTasks(page, during, options) {
  await page.tracing.start({ categories: TRACE_CATEGORIES });
  let buffer;
  try {
    await during();
  } finally {
    buffer = await page.tracing.stop();
  }
  return longTasks(JSON.parse(Buffer.from(buffer).toString()).traceEvents, options);
}
