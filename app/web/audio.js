// The game's sound in the browser, built into velmoth.js ahead of the code: Web Audio's own
// nodes, so that the browser's audio thread does the mixing and a busy main thread cannot
// starve it. Every file is decoded once (decodeAudioData, off the main thread) and played by
// buffer sources: effects through a gain node each into the effects bus, the one music track
// through the music gain node. Music streams: a track is parts of a few seconds, played back
// to back on the context's clock as they arrive, each cut to its own samples (the encoder's
// delay and padding, named in the MP3's LAME header, left out), looping over the whole.
//
// The game calls this through Module.velmothAudio (BrowserAudio.cpp) with each file's name
// and its path in the page's file system, where the page writes every file it downloads; a
// page that has a file's bytes before the game asks for it may hand them over with
// provide(name, bytes) so that decoding starts at once.
// (emcc's own JavaScript tools read this file: no destructuring, no object spread.)
(function () {
  'use strict';
  const Ctx = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
  const MOST_EFFECTS = 32;        // voices at once; one more is dropped, as the mixer did
  const MOST_TRACKS = 2;          // decoded music tracks kept (each is megabytes of samples)
  const LATE_EFFECT_S = 0.15;     // an effect still decoding is played if ready by then
  const SOUND_RATE = 44100;       // every sound the baker makes

  let ctx = null, musicBus = null, effectsBus = null;
  const bytes = new Map();        // name -> ArrayBuffer not yet decoded
  const decoded = new Map();      // name -> { buffer, loopStart, loopEnd }
  const decoding = new Map();     // name -> Promise of the entry (null when it failed)
  const tracks = [];              // music names decoded, oldest first
  const said = new Set();
  let music = null;               // { name, loop, track, paused, ended, sources, next, pausedAt }
  let effects = new Set();        // { entry, source, startedAt, offset, loop, gain, pitch, pan }
  let pausedEffects = [];

  function say(text) {
    if (said.has(text)) return;
    said.add(text);
    (Module.printErr || console.warn)('velmoth: ' + text);
  }

  function open() {
    if (ctx) return true;
    if (!Ctx) return false;
    // At the sounds' own rate, so that the parts of a track join on whole frames; an engine
    // that cannot run at it gets its own rate (the joins are then rounded to its frames).
    try {
      ctx = new Ctx({ sampleRate: SOUND_RATE });
    } catch (e) {
      try {
        ctx = new Ctx();
      } catch (e2) {
        return false;
      }
    }
    musicBus = ctx.createGain();
    musicBus.connect(ctx.destination);
    effectsBus = ctx.createGain();
    effectsBus.connect(ctx.destination);
    return true;
  }

  // Browsers start audio only after a gesture; the page calls this on the first ones. A
  // silent buffer played within the gesture is what some engines need besides resume().
  function unlock() {
    if (!ctx) return;
    if (ctx.state !== 'running') ctx.resume().catch(() => {});
    if (!unlock.done) {
      unlock.done = true;
      const s = ctx.createBufferSource();
      s.buffer = ctx.createBuffer(1, 1, ctx.sampleRate);
      s.connect(ctx.destination);
      s.start(0);
    }
  }

  // The encoder's delay and padding from an MP3's Xing/Info frame and LAME tag, as samples of
  // the file's own rate: { rate, frames, perFrame, delay, padding }, or null.
  function lameGapless(data) {
    const b = new Uint8Array(data);
    let i = 0;
    if (b.length > 10 && b[0] === 0x49 && b[1] === 0x44 && b[2] === 0x33) { // ID3v2
      i = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
      if (b[5] & 0x10) i += 10;
    }
    for (let end = Math.min(b.length - 4, i + 4096); i < end && !(b[i] === 0xff && (b[i + 1] & 0xe0) === 0xe0); i++);
    if (i + 4 > b.length || b[i] !== 0xff) return null;
    const version = (b[i + 1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const layer = (b[i + 1] >> 1) & 3;   // 1 layer III
    const rateIndex = (b[i + 2] >> 2) & 3;
    const mono = ((b[i + 3] >> 6) & 3) === 3;
    if (layer !== 1 || version === 1 || rateIndex === 3) return null;
    const rate = [44100, 48000, 32000][rateIndex] / (version === 3 ? 1 : version === 2 ? 2 : 4);
    const side = version === 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    let x = i + 4 + side;
    const tag = String.fromCharCode(b[x], b[x + 1], b[x + 2], b[x + 3]);
    if (tag !== 'Xing' && tag !== 'Info') return null;
    const flags = (b[x + 4] << 24 | b[x + 5] << 16 | b[x + 6] << 8 | b[x + 7]) >>> 0;
    x += 8;
    if (!(flags & 1)) return null;
    const frames = (b[x] << 24 | b[x + 1] << 16 | b[x + 2] << 8 | b[x + 3]) >>> 0;
    x += 4 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    if (x + 24 > b.length) return null;
    const encoder = String.fromCharCode(b[x], b[x + 1], b[x + 2], b[x + 3]);
    if (encoder !== 'LAME' && encoder !== 'Lavf' && encoder !== 'Lavc') return null;
    const delay = (b[x + 21] << 4) | (b[x + 22] >> 4);
    const padding = ((b[x + 22] & 0x0f) << 8) | b[x + 23];
    return { rate, frames, perFrame: version === 3 ? 1152 : 576, delay, padding };
  }

  // Where the track's own samples lie in what the browser decoded. Some engines cut the
  // encoder's delay and padding themselves, some keep them (and some decode the Info frame
  // as a silent frame too): the decoded length tells which.
  function loopPoints(buffer, gapless) {
    const whole = { loopStart: 0, loopEnd: buffer.duration };
    if (!gapless) return whole;
    const rate = gapless.rate, frames = gapless.frames, perFrame = gapless.perFrame;
    const delay = gapless.delay, padding = gapless.padding;
    const DECODER_DELAY = 529;
    const own = frames * perFrame - delay - padding;
    if (own <= 0) return whole;
    const got = (buffer.length * rate) / buffer.sampleRate;
    const ways = [[own, 0], [frames * perFrame, delay + DECODER_DELAY],
      [(frames + 1) * perFrame, perFrame + delay + DECODER_DELAY]];
    let best = ways[0];
    for (const w of ways) if (Math.abs(got - w[0]) < Math.abs(got - best[0])) best = w;
    if (Math.abs(got - best[0]) > perFrame / 2) return whole;
    const start = best[1] / rate;
    return { loopStart: start, loopEnd: Math.min(buffer.duration, start + own / rate) };
  }

  function decodeBytes(name, data) {
    const gapless = lameGapless(data);
    return new Promise((resolve, reject) => {
      // The promise form is missing from older engines; the callbacks work everywhere.
      const p = ctx.decodeAudioData(data, resolve, reject);
      if (p && p.catch) p.catch(() => {});
    }).then((buffer) => Object.assign({ buffer }, loopPoints(buffer, gapless)));
  }

  // The decoded entry of `name` (a promise); `path` is read once if no bytes were provided.
  function load(name, path) {
    if (!open()) return Promise.resolve(null);
    if (decoded.has(name)) return Promise.resolve(decoded.get(name));
    if (decoding.has(name)) return decoding.get(name);
    let data = bytes.get(name);
    bytes.delete(name);
    if (!data) {
      try {
        const b = Module.FS.readFile(path);
        data = b.buffer.slice(b.byteOffset, b.byteOffset + b.byteLength);
      } catch (e) {
        say('sound file ' + name + ' cannot be read; left out');
        return Promise.resolve(null);
      }
    }
    const p = decodeBytes(name, data).then((entry) => {
      decoding.delete(name);
      decoded.set(name, entry);
      return entry;
    }, () => {
      decoding.delete(name);
      say('cannot decode sound ' + name + '; left out');
      return null;
    });
    decoding.set(name, p);
    return p;
  }

  function provide(name, data) {
    if (!decoded.has(name) && !decoding.has(name)) {
      bytes.set(name, data instanceof ArrayBuffer ? data :
        data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength));
    }
  }

  // --- music ---------------------------------------------------------------------------
  // A track plays as a chain of parts on the context's clock: each part's own samples (cut
  // out of what the browser decoded and copied into a buffer of exactly that length) start on
  // the frame the one before ends, so the joins and the loop are sample-exact. A track the
  // site serves whole is a chain of one. The site's music.json names each track's parts: they
  // stream in one after the other, and the track starts once its first part is decoded.
  let streamList = null;          // name -> [{ file, lead, length }] and .rate, once read
  const trackCache = new Map();   // name -> track, its decoded parts kept while among the last played

  function readStreamList(path) {
    if (streamList) return streamList;
    streamList = { rate: 0, tracks: new Map(), dir: '' };
    if (!path) return streamList;
    let list = null;
    try {
      list = JSON.parse(Module.FS.readFile(path, { encoding: 'utf8' }));
    } catch (e) {
      say('music.json cannot be read (' + e.message + '); the music plays from whole files');
      return streamList;
    }
    const rate = list && list.rate;
    const tracks = list && list.tracks;
    // A part of at most ten minutes, with at most ten seconds of its neighbours.
    const fine = (p) => p && typeof p.file === 'string' && /^[^/\\]+$/.test(p.file) &&
      Number.isInteger(p.lead) && p.lead >= 0 && p.lead <= 10 * rate &&
      Number.isInteger(p.length) && p.length > 0 && p.length <= 600 * rate;
    if (!Number.isInteger(rate) || rate < 8000 || rate > 192000 || !tracks || typeof tracks !== 'object') {
      say('music.json is damaged; the music plays from whole files');
      return streamList;
    }
    for (const name of Object.keys(tracks)) {
      const parts = tracks[name];
      if (Array.isArray(parts) && parts.length > 0 && parts.every(fine)) streamList.tracks.set(name, parts);
      else say('music.json: the parts of ' + name + ' are damaged; it plays from its whole file');
    }
    streamList.rate = rate;
    streamList.dir = path.replace(/[^/]*$/, '');
    return streamList;
  }

  function streams(name, listPath) {
    return readStreamList(listPath).tracks.has(name);
  }

  // The track `name` with its parts (none decoded yet when new): each part knows its file,
  // where its own samples start after `lead`, and its place in the track (`at`, in samples
  // of `rate`). A whole file is one part whose length is known once decoded.
  function trackFor(name, path) {
    const have = trackCache.get(name);
    if (have) return have;
    const list = streamList && streamList.tracks.get(name);
    let parts, rate;
    if (list) {
      rate = streamList.rate;
      let at = 0;
      parts = list.map((p) => {
        const part = { file: p.file, path: streamList.dir + p.file, lead: p.lead, length: p.length, at };
        at += p.length;
        return part;
      });
    } else {
      rate = 0; // the context's, once decoded
      parts = [{ file: name, path, lead: 0, length: 0, at: 0 }];
    }
    for (const p of parts) { p.state = 'idle'; p.buffer = null; }
    const track = { name, rate, parts, whole: !list, decodingNow: false };
    trackCache.set(name, track);
    return track;
  }

  // Where part k starts in the context's frames; k = parts.length is the track's end.
  function partFrame(track, k) {
    const sr = ctx.sampleRate;
    if (track.whole) return k === 0 ? 0 : track.parts[0].length;
    const p = track.parts[k];
    const at = p ? p.at : track.parts[k - 1].at + track.parts[k - 1].length;
    return Math.round((at * sr) / track.rate);
  }

  function trackFrames(track) {
    return partFrame(track, track.parts.length);
  }

  // The own samples of one decoded part, in a buffer of exactly that length.
  function cutPart(track, k, decodedBuffer, gapless) {
    const sr = decodedBuffer.sampleRate;
    const own = loopPoints(decodedBuffer, gapless);
    const part = track.parts[k];
    const from = Math.round(own.loopStart * sr) + (track.whole ? 0 : Math.round((part.lead * sr) / track.rate));
    const frames = track.whole ? Math.max(1, Math.round((own.loopEnd - own.loopStart) * sr))
      : partFrame(track, k + 1) - partFrame(track, k);
    if (track.whole) part.length = frames;
    const out = ctx.createBuffer(decodedBuffer.numberOfChannels, frames, sr);
    for (let c = 0; c < decodedBuffer.numberOfChannels; c++) {
      const d = decodedBuffer.getChannelData(c);
      out.copyToChannel(d.subarray(Math.min(from, d.length), Math.min(from + frames, d.length)), c);
    }
    return out;
  }

  // Decodes the track's parts one at a time, the earliest that has arrived first.
  function decodeParts(track) {
    if (track.decodingNow) return;
    const arriving = Module.velmothArriving;
    const k = track.parts.findIndex((p) => p.state === 'idle' &&
      (bytes.has(p.file) || !(arriving && arriving.has(p.file))));
    if (k < 0) return;
    const part = track.parts[k];
    let data = bytes.get(part.file);
    bytes.delete(part.file);
    try {
      if (!data) {
        const b = Module.FS.readFile(part.path);
        data = b.buffer.slice(b.byteOffset, b.byteOffset + b.byteLength);
      }
    } catch (e) {
      part.state = 'failed';
      say('music file ' + part.file + ' cannot be read; left out');
      musicChanged(track);
      decodeParts(track);
      return;
    }
    part.state = 'decoding';
    track.decodingNow = true;
    const gapless = lameGapless(data);
    new Promise((resolve, reject) => {
      const p = ctx.decodeAudioData(data, resolve, reject);
      if (p && p.catch) p.catch(() => {});
    }).then((decodedBuffer) => {
      part.buffer = cutPart(track, k, decodedBuffer, gapless);
      part.state = 'ready';
    }).catch(() => {
      part.state = 'failed';
      say('cannot decode music ' + part.file + '; left out');
    }).then(() => {
      track.decodingNow = false;
      if (trackCache.get(track.name) !== track) return; // let go meanwhile
      musicChanged(track);
      decodeParts(track);
    });
  }

  // The page has written a file it streamed (or given up on it).
  function arrived(file) {
    for (const track of trackCache.values()) {
      if (track.parts.some((p) => p.file === file && p.state === 'idle')) decodeParts(track);
    }
  }

  // Decoded tracks are kept while among the last few played; the others let their samples go
  // and are decoded again from their files when they play next.
  function keepTrack(name) {
    const at = tracks.indexOf(name);
    if (at >= 0) tracks.splice(at, 1);
    tracks.push(name);
    while (tracks.length > MOST_TRACKS) {
      const old = tracks.shift();
      if (!music || music.name !== old) trackCache.delete(old);
    }
  }

  // Frames of the context the chain is scheduled ahead of its clock: more than the longest
  // part, so that a busy main thread never leaves it without the next.
  const AHEAD_S = 15;
  const START_S = 0.05; // a chain (re)started now begins this much later
  // Scheduled on a frame, a hair early: an engine that starts sources between frames then
  // reads the first sample there instead of rounding up past it.
  const NUDGE = 1 / 65536;

  function musicChanged(track) {
    if (music && music.track === track) pump();
  }

  // Schedules the chain's next parts up to AHEAD_S beyond the clock.
  function pump() {
    const m = music;
    if (!m || !m.track || m.paused || m.ended) return;
    const t = m.track, sr = ctx.sampleRate, n = t.parts.length;
    const now = Math.ceil(ctx.currentTime * sr);
    for (let guard = 0; guard <= 2 * n; guard++) {
      if (m.next.index >= n) {
        if (!m.loop || t.parts.every((p) => p.state === 'failed')) {
          if (m.sources.length === 0) m.ended = true;
          return;
        }
        m.next.index = 0;
        m.next.skip = 0;
      }
      const k = m.next.index, part = t.parts[k];
      if (part.state === 'failed') { m.next.index++; m.next.skip = 0; continue; }
      if (m.next.frame > now + AHEAD_S * sr) return;
      if (part.state !== 'ready') { decodeParts(t); return; }
      // A chain broken (its start, or a part that came late) begins again a moment from now.
      const at = Math.max(m.next.frame, now + Math.round(START_S * sr));
      const skip = Math.min(m.next.skip, part.buffer.length - 1);
      const s = ctx.createBufferSource();
      s.buffer = part.buffer;
      s.connect(musicBus);
      const entry = { node: s, at, index: k, skip, frames: part.buffer.length - skip };
      s.onended = () => {
        const i = m.sources.indexOf(entry);
        if (i >= 0) m.sources.splice(i, 1);
        s.disconnect();
        if (m !== music || m.paused) return;
        if (m.sources.length === 0 && !m.loop && m.next.index >= n) m.ended = true;
        pump();
      };
      s.start((at - NUDGE) / sr, skip / sr);
      m.sources.push(entry);
      m.next = { index: k + 1, frame: at + entry.frames, skip: 0 };
    }
  }

  function stopSource(s) {
    if (!s) return;
    s.onended = null;
    try { s.stop(); } catch (e) { /* never started */ }
    s.disconnect();
  }

  function stopSources(m) {
    for (const e of m.sources) stopSource(e.node);
    m.sources = [];
  }

  // Where the chain is in the track now, in the context's frames.
  function musicFrame(m) {
    if (!m.track || !ctx) return 0;
    const now = ctx.currentTime * ctx.sampleRate;
    for (const e of m.sources) {
      if (now >= e.at && now < e.at + e.frames) return partFrame(m.track, e.index) + e.skip + (now - e.at);
    }
    if (m.sources.length > 0) {
      const e = m.sources[0]; // scheduled, not yet begun
      return partFrame(m.track, e.index) + e.skip;
    }
    return m.next.index < m.track.parts.length ? partFrame(m.track, m.next.index) + m.next.skip : trackFrames(m.track);
  }

  // Goes on from `frame` of the track (a moment from now).
  function playFrom(m, frame) {
    stopSources(m);
    const t = m.track;
    let k = 0;
    while (k + 1 < t.parts.length && partFrame(t, k + 1) <= frame) k++;
    m.next = { index: k, frame: 0, skip: Math.max(0, Math.floor(frame - partFrame(t, k))) };
    m.ended = false;
    pump();
  }

  function stopMusic() {
    if (music) stopSources(music);
    music = null;
  }

  function playMusic(name, path, loop, volume) {
    stopMusic();
    if (!open()) return;
    setMusicVolume(volume);
    const track = trackFor(name, path);
    keepTrack(name);
    music = { name, loop, track, paused: false, ended: false, sources: [],
      next: { index: 0, frame: 0, skip: 0 } };
    decodeParts(track);
    pump();
  }

  function pauseMusic() {
    if (!music || music.paused) return;
    music.pausedAt = musicFrame(music);
    stopSources(music);
    music.paused = true;
  }

  function resumeMusic() {
    if (!music || !music.paused) return;
    music.paused = false;
    playFrom(music, music.pausedAt || 0);
  }

  // For tests: jumps the music to `seconds` into its track.
  function seekMusic(seconds) {
    if (!music || !ctx) return;
    if (music.paused) music.pausedAt = seconds * ctx.sampleRate;
    else playFrom(music, seconds * ctx.sampleRate);
  }

  function musicEnded() {
    return !music || music.ended;
  }

  function setMusicVolume(v) {
    if (open()) musicBus.gain.value = Math.max(0, Math.min(1, v));
  }

  function startVoice(v, offset) {
    const s = ctx.createBufferSource();
    s.buffer = v.entry.buffer;
    s.loop = v.loop;
    s.playbackRate.value = v.pitch;
    const g = ctx.createGain();
    g.gain.value = v.gain;
    s.connect(g);
    let out = g;
    if (v.pan !== 0 && ctx.createStereoPanner) {
      const p = ctx.createStereoPanner();
      p.pan.value = v.pan;
      g.connect(p);
      out = p;
    }
    out.connect(effectsBus);
    s.onended = () => { if (v.source === s) { effects.delete(v); s.disconnect(); out.disconnect(); } };
    v.source = s;
    v.out = out;
    v.startedAt = ctx.currentTime;
    v.offset = offset;
    s.start(0, offset);
    effects.add(v);
  }

  function playEffect(name, path, loop, pitch, pan, gain) {
    if (!open()) return;
    const asked = ctx.currentTime;
    const play = (entry) => {
      if (!entry || effects.size >= MOST_EFFECTS) return;
      // Decoded late (a first play): heard only if it would still belong to its moment.
      if (ctx.state === 'running' && ctx.currentTime - asked > LATE_EFFECT_S) return;
      startVoice({ entry, loop, pitch, pan, gain, source: null, out: null }, 0);
    };
    const ready = decoded.get(name);
    if (ready) play(ready);
    else load(name, path).then(play);
  }

  function pauseEffects() {
    for (const v of effects) {
      const played = (ctx.currentTime - v.startedAt) * v.pitch;
      const d = v.entry.buffer.duration;
      const at = v.loop ? (v.offset + played) % d : v.offset + played;
      stopSource(v.source);
      v.out.disconnect();
      if (at < d) pausedEffects.push({ voice: v, at });
    }
    effects = new Set();
  }

  function resumeEffects() {
    const list = pausedEffects;
    pausedEffects = [];
    for (const p of list) if (effects.size < MOST_EFFECTS) startVoice(p.voice, p.at);
  }

  function stopEffects() {
    for (const v of effects) { stopSource(v.source); v.out.disconnect(); }
    effects = new Set();
    pausedEffects = [];
  }

  function musicState(m) {
    const sr = ctx ? ctx.sampleRate : 1;
    const t = m.track;
    const frames = t && t.parts.every((p) => p.state === 'ready' || p.state === 'failed') ? trackFrames(t) : null;
    let frame = m.paused ? (m.pausedAt || 0) : musicFrame(m);
    if (frames && m.loop) frame %= frames;
    return { name: m.name, loop: m.loop, paused: m.paused, ended: m.ended, playing: m.sources.length > 0,
      // Seconds: where it is in the track, the track's length (once every part is decoded).
      position: frame / sr, duration: frames === null ? null : frames / sr,
      parts: t ? t.parts.map((p) => p.state) : [], scheduled: m.sources.length };
  }

  // For the page and its tests: what plays, and where the music is.
  function state() {
    return {
      context: ctx ? { state: ctx.state, sampleRate: ctx.sampleRate } : null,
      musicVolume: musicBus ? musicBus.gain.value : null,
      decoded: [...decoded.keys()],
      effects: effects.size,
      pausedEffects: pausedEffects.length,
      music: music ? musicState(music) : null,
    };
  }

  Module.velmothAudio = {
    open, unlock, provide, load: (name, path) => { load(name, path); },
    playMusic, stopMusic, pauseMusic, resumeMusic, musicEnded, setMusicVolume, streams, arrived,
    seekMusic,
    playEffect, pauseEffects, resumeEffects, stopEffects, state,
    context: () => ctx,
    buffer: (name) => (decoded.get(name) || {}).buffer || null,
    // A track's own samples as decoded so far, channel 0, parts joined (null before its first).
    trackSamples: (name) => {
      const t = trackCache.get(name);
      if (!t || !t.parts[0].buffer) return null;
      const ready = [];
      for (const p of t.parts) { if (!p.buffer) break; ready.push(p.buffer.getChannelData(0)); }
      const out = new Float32Array(ready.reduce((n, d) => n + d.length, 0));
      let at = 0;
      for (const d of ready) { out.set(d, at); at += d.length; }
      return out;
    },
    gapless: lameGapless,
    loopPoints,
  };
})();
