// The game's sound in the browser, built into velmoth.js ahead of the code: Web Audio's own
// nodes, so that the browser's audio thread does the mixing and a busy main thread cannot
// starve it. Every file is decoded once (decodeAudioData, off the main thread) and played by
// buffer sources: effects through a gain node each into the effects bus, the one music track
// through the music gain node. Music loops on the track's own samples: the encoder's delay
// and padding, named in the MP3's LAME header, are left out of the loop.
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

  let ctx = null, musicBus = null, effectsBus = null;
  const bytes = new Map();        // name -> ArrayBuffer not yet decoded
  const decoded = new Map();      // name -> { buffer, loopStart, loopEnd }
  const decoding = new Map();     // name -> Promise of the entry (null when it failed)
  const tracks = [];              // music names decoded, oldest first
  const said = new Set();
  let music = null;               // { name, loop, source, startedAt, offset, paused, ended, token }
  let musicToken = 0;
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
    try {
      ctx = new Ctx();
    } catch (e) {
      return false;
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

  // A decoded track is kept while it is among the last few played; the others are decoded
  // again from their file when they play next.
  function keepTrack(name) {
    const at = tracks.indexOf(name);
    if (at >= 0) tracks.splice(at, 1);
    tracks.push(name);
    while (tracks.length > MOST_TRACKS) {
      const old = tracks.shift();
      if (!music || music.name !== old) decoded.delete(old);
    }
  }

  // Where in the buffer a track started at `offset` is after `played` seconds.
  function trackPosition(entry, loop, offset, played) {
    const at = offset + played;
    if (!loop || at < entry.loopEnd) return Math.min(at, entry.buffer.duration);
    const span = entry.loopEnd - entry.loopStart;
    return span > 0 ? entry.loopStart + ((at - entry.loopStart) % span) : entry.loopStart;
  }

  function startMusicSource(entry, offset) {
    const s = ctx.createBufferSource();
    s.buffer = entry.buffer;
    if (music.loop) {
      s.loop = true;
      s.loopStart = entry.loopStart;
      s.loopEnd = entry.loopEnd;
    }
    s.connect(musicBus);
    const m = music;
    s.onended = () => { if (m.source === s && !m.paused) { m.ended = true; m.source = null; } };
    s.start(0, offset);
    m.source = s;
    m.startedAt = ctx.currentTime;
    m.offset = offset;
    m.entry = entry;
  }

  function stopSource(s) {
    if (!s) return;
    s.onended = null;
    try { s.stop(); } catch (e) { /* never started */ }
    s.disconnect();
  }

  function stopMusic() {
    if (music) stopSource(music.source);
    music = null;
  }

  function playMusic(name, path, loop, volume) {
    stopMusic();
    if (!open()) return;
    setMusicVolume(volume);
    const token = ++musicToken;
    music = { name, loop, source: null, startedAt: 0, offset: 0, paused: false, ended: false,
      entry: null, waiting: true };
    keepTrack(name);
    load(name, path).then((entry) => {
      if (!music || token !== musicToken) return;
      music.waiting = false;
      if (!entry) { music.ended = true; return; }
      // Paused while it was decoding: it starts from its beginning when resumed.
      if (music.paused) { music.entry = entry; music.offset = music.loop ? entry.loopStart : 0; return; }
      startMusicSource(entry, music.loop ? entry.loopStart : 0);
    });
  }

  function pauseMusic() {
    if (!music || music.paused) return;
    music.paused = true;
    if (music.source) {
      music.offset = trackPosition(music.entry, music.loop, music.offset,
        ctx.currentTime - music.startedAt);
      stopSource(music.source);
      music.source = null;
    }
  }

  function resumeMusic() {
    if (!music || !music.paused) return;
    music.paused = false;
    if (music.entry && !music.ended) startMusicSource(music.entry, music.offset);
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

  // For the page and its tests: what plays, and where the music loops.
  function state() {
    return {
      context: ctx ? { state: ctx.state, sampleRate: ctx.sampleRate } : null,
      decoded: [...decoded.keys()],
      effects: effects.size,
      pausedEffects: pausedEffects.length,
      music: music ? { name: music.name, loop: music.loop, paused: music.paused, ended: music.ended,
        playing: !!music.source, loopStart: music.entry ? music.entry.loopStart : null,
        loopEnd: music.entry ? music.entry.loopEnd : null,
        duration: music.entry ? music.entry.buffer.duration : null,
        position: !music.entry ? 0 : music.source ? trackPosition(music.entry, music.loop,
          music.offset, ctx.currentTime - music.startedAt) : music.offset } : null,
    };
  }

  Module.velmothAudio = {
    open, unlock, provide, load: (name, path) => { load(name, path); },
    playMusic, stopMusic, pauseMusic, resumeMusic, musicEnded, setMusicVolume,
    playEffect, pauseEffects, resumeEffects, stopEffects, state,
    context: () => ctx,
    buffer: (name) => (decoded.get(name) || {}).buffer || null,
    gapless: lameGapless,
  };
})();
