// The live page: one HTML document and its script, served by the program itself, so it works offline.
#include "sim/live/live_site.h"

namespace sim::detail {

// Three raw string literals hold the page's markup, its script and its tab icon. The markup
// carries the command token in a meta tag, and the script reads it from there and sends it as a
// header with each POST to /command. The script finds its elements by id, and its warp buttons by
// data-warp, so a change to either in the markup needs the same change in the script. Five
// independent loops then fetch frames, state, side view, plots and timeline. They meet in two
// shared objects: live, with the newest state and frame number, and tl, with the timeline's
// pending request and cached pictures.
const char kLivePageHtml[] = R"HTML(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="veltrix-token" content="{{TOKEN}}">
<title>VELTRIX live</title>
<link rel="icon" href="/favicon.svg" type="image/svg+xml">
<style>
body { margin: 0; background: #14171d; color: #d6dae2; font: 13px/1.4 "Liberation Sans", Arial, sans-serif; }
header { padding: 4px 10px; background: #1d222c; display: flex; gap: 14px; align-items: baseline; flex-wrap: wrap; }
header h1 { font-size: 15px; margin: 0; }
/* Fits 1024 x 768 without scrolling sideways: the picture takes what the right column leaves, up to its own size. */
main { display: grid; grid-template-columns: minmax(360px, 800px) minmax(280px, 1fr); gap: 10px; padding: 6px 10px; }
#left, #right { min-width: 0; }
#right { overflow-x: auto; }
/* As wide as the column allows and short enough that the controls under it stay in the window. */
#view { position: relative; width: min(100%, calc((100vh - 175px) * 4 / 3)); min-width: 320px; aspect-ratio: 4 / 3;
  background: #000; cursor: crosshair; outline: 2px solid transparent; }
#view:focus { outline: 2px solid #ffd866; outline-offset: 1px; }
#view img, #view canvas { position: absolute; left: 0; top: 0; width: 100%; height: 100%; }
#keys { color: #8a93a3; } #view:focus ~ #under #keys { color: #ffd866; }
#under { display: flex; justify-content: space-between; gap: 8px; min-height: 18px; }
#hover { color: #ffd866; }
#controls { margin: 4px 0; display: flex; gap: 4px; flex-wrap: wrap; align-items: center; }
button, select { background: #262c38; color: #d6dae2; border: 1px solid #3a4150; padding: 2px 6px; font: inherit; }
button.on { background: #3a5a8c; }
#status, #message { overflow-wrap: anywhere; } #message { min-height: 18px; } #message.refused { color: #ff8a80; }
table { border-collapse: collapse; width: 100%; font-size: 12px; } td, th { padding: 1px 4px; text-align: left; border-bottom: 1px solid #262c38; }
.num { text-align: right; font-family: "Liberation Mono", monospace; }
#events { max-height: 160px; overflow: auto; font-family: "Liberation Mono", monospace; font-size: 12px; }
#events .you { color: #9ecbff; }
#side { width: 100%; max-width: 560px; display: block; background: #000; }
h2 { font-size: 13px; margin: 10px 0 4px; color: #8a93a3; }
svg.plot { width: 100%; height: auto; display: block; margin: 4px 0 8px; background: #1d222c; }
svg .title { fill: #d6dae2; font-size: 13px; } svg .tick, svg .legend { fill: #8a93a3; font-size: 11px; }
svg .mark.cursor { stroke: #ffd866; stroke-width: 2; }
#timeline { margin: 4px 0; display: flex; gap: 6px; align-items: center; }
#track { position: relative; flex: 1; height: 22px; background: #1d222c; border: 1px solid #3a4150; cursor: pointer; touch-action: none; }
#track .mark { position: absolute; top: 3px; bottom: 3px; width: 3px; margin-left: -1px; background: #8a93a3; }
#track .mark.click, #track .mark.key, #track .mark.focus { background: #9ecbff; } #track .mark.event { background: #ff8a80; }
#track .mark.docking { background: #5bd1d7; } #track .mark.script { background: #8a93a3; } #track .mark.reload, #track .mark.reset, #track .mark.fly-on { background: #ffd866; top: 0; bottom: 0; }
#track #cursor { position: absolute; top: -2px; bottom: -2px; width: 3px; margin-left: -1px; background: #fff; display: none; pointer-events: none; }
#tl-time { min-width: 120px; font-family: "Liberation Mono", monospace; font-size: 12px; }
body.past #view { outline: 2px dashed #ffd866; cursor: not-allowed; }
svg .frame { fill: none; stroke: #3a4150; } svg .grid { stroke: #262c38; } svg .series { fill: none; stroke-width: 1.5; }
</style></head>
<body>
<header><h1>VELTRIX live</h1>
<span>t = <b id="time">-</b> s</span><span id="speed"></span><span id="rate">no frame yet</span><span id="status"></span></header>
<main>
<div id="left">
<div id="view" tabindex="0" title="click to press the area under the mouse; while outlined, keys go to the cockpit"><img id="cockpit" alt="the cockpit as the pilot sees it"><canvas id="overlay" width="800" height="600"></canvas></div>
<div id="under"><span id="hover"></span><span id="keys">click the picture to give it the keys</span></div>
<div id="controls">
<button id="pause">pause</button><button id="step" title="one step (while paused)">step</button>
<span>warp</span><button data-warp="1">1&times;</button><button data-warp="10">10&times;</button>
<button data-warp="100">100&times;</button><button data-warp="max">max</button>
<span>focus</span><select id="focus"></select>
<button id="save" title="save the scenario as it is now">save</button><button id="record">record</button><button id="reset" title="fly the scenario again from t = 0; what this flight wrote is kept">reset</button><button id="reload" title="load the vessel module anew from its file, every vessel carried over">reload</button>
</div>
<div id="timeline" title="the flight so far: drag or click to see it as it was then"><div id="track"><div id="marks"></div><div id="cursor"></div></div>
<span id="tl-time"></span><button id="live" title="the live flight again, as it was when the timeline paused it">back to live</button><button id="flyon" title="the flight goes on from the moment shown; what it flew after it is kept whole as its own segment">fly on from here</button></div>
<div id="message"></div>
</div>
<div id="right">
<img id="side" alt="side view">
<table id="vessels"><thead><tr><th>vessel</th><th>pump</th><th class="num">pipe</th><th class="num">kg</th>
<th class="num">m/s</th><th class="num">deg/s</th></tr></thead><tbody></tbody></table>
<h2>Event log: the module's events (<span id="event-total">0</span>) and what you did (<span id="action-total">0</span>)</h2><div id="events"></div>
<h2>Plots (every vessel in its colour, latest samples)</h2><div id="plots"></div>
</div>
</main>
<script src="/live.js"></script>
</body></html>
)HTML";

// Loops start on the last line because frameLoop reads live.timeline, which is set further down. A
// command numbered 7 waits in clicks until a frame reports X-Commands of 7 or more, which gives
// its latency. Each frame's blob URL has one owner: when frameArrived returns true, tl.cache keeps
// it and revokes it on eviction past 48 entries or on clearing; otherwise frameLoop revokes it
// after the next frame. If the frame beats the timeline answer, showTime hands over shownUrl and
// nulls it, preventing a double release. Mouse positions scale to 800 by 600: 100 pixels into a
// 400-pixel-wide box gives u = 200.
const char kLivePageScript[] = R"JS('use strict';
const token = document.querySelector('meta[name="veltrix-token"]').content;
const $ = (id) => document.getElementById(id);
// What the page measured, for whoever drives it (the tests, the benchmark).
const live = window.veltrixLive = { frames: 0, fps: 0, seq: 0, commands: 0, latencies: [], state: null, errors: 0, refused: 0, message: '' };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function send(command) {
  const pending = { at: performance.now(), number: 0 };
  try {
    const r = await fetch('/command', { method: 'POST', headers: { 'X-Veltrix-Token': token, 'Content-Type': 'text/plain' }, body: command });
    const text = (await r.text()).trim();
    // "done N: what it did", "queued N", or "refused N: why" (409/400/500); other refusals say only why.
    const number = parseInt(text.split(' ')[1], 10);
    if (r.status === 200 || r.status === 202) { pending.number = number; clicks.push(pending); say(''); }
    else { live.refused++; say(command + ': ' + text.replace(/^refused \d+: /, ''), true); }
  } catch (e) { live.errors++; say(command + ': the program does not answer', true); }
}
let sayTimer = 0;
function say(text, refused) {
  const m = $('message');
  m.textContent = text; m.className = refused ? 'refused' : '';
  live.message = text;
  clearTimeout(sayTimer);
  if (text) sayTimer = setTimeout(() => { m.textContent = ''; }, 10000);
}
const clicks = [];

// Frames: each request waits for a frame newer than the one shown.
let frameTimes = [], shownUrl = null;
async function frameLoop() {
  for (;;) {
    try {
      const r = await fetch('/frame.png?after=' + live.seq, { cache: 'no-store' });
      if (r.status === 200) {
        const seq = parseInt(r.headers.get('X-Frame-Seq'), 10), applied = parseInt(r.headers.get('X-Commands'), 10);
        const url = URL.createObjectURL(await r.blob());
        const img = $('cockpit');
        if (!live.timeline.dragging) {  // a drag shows the moments it has
          img.src = url;
          await img.decode().catch(() => {});
        }
        const cached = frameArrived(url, seq);
        if (shownUrl) URL.revokeObjectURL(shownUrl);
        shownUrl = cached ? null : url;  // a moment's picture is the timeline cache's to let go
        live.seq = seq; live.frames++; live.commands = applied; live.width = img.naturalWidth;
        const now = performance.now();
        while (clicks.length && clicks[0].number <= applied) live.latencies.push(now - clicks.shift().at);
        frameTimes.push(now);
        while (frameTimes.length && frameTimes[0] < now - 2000) frameTimes.shift();
        live.fps = frameTimes.length > 1 ? (frameTimes.length - 1) * 1000 / (now - frameTimes[0]) : 0;
        const last = live.latencies.length ? ', click to frame ' + live.latencies[live.latencies.length - 1].toFixed(0) + ' ms' : '';
        $('rate').textContent = 'display ' + live.fps.toFixed(1) + ' frames/s' + last;
      } else if (r.status !== 204) { await sleep(500); }
    } catch (e) { await sleep(1000); }
  }
}

function fmt(x, digits) { return x === null ? 'n/a' : x.toFixed(digits); }
let focusNames = '';
function showState(s) {
  live.state = s;
  $('time').textContent = fmt(s.time, 2);
  $('speed').textContent = (s.paused ? 'paused' : 'warp ' + (s.warp === 0 ? 'max' : s.warp + 'x')) + ', ' + fmt(s.achieved, 1) + 'x real time';
  if (s.status) $('status').textContent = s.status;
  $('pause').textContent = s.paused ? 'resume' : 'pause';
  $('pause').classList.toggle('on', s.paused);
  document.querySelectorAll('[data-warp]').forEach((b) => b.classList.toggle('on', (b.dataset.warp === 'max' ? 0 : +b.dataset.warp) === s.warp));
  $('record').textContent = s.recording ? 'stop recording' : 'record';
  $('record').classList.toggle('on', s.recording);
  const body = $('vessels').tBodies[0];
  body.replaceChildren(...s.vessels.map((v, i) => {
    const tr = document.createElement('tr');
    const cells = [v.name + (i === s.focus ? ' (focus)' : '') + (v.docked ? ', docked' : ''), v.pump + ' (' + v.pump_state + ')',
      fmt(v.pipe_pos, 3), fmt(v.propellant, 1), fmt(v.speed, 2), [v.vrot_x, v.vrot_y, v.vrot_z].map((x) => fmt(x, 2)).join(' ')];
    cells.forEach((c, k) => { const td = document.createElement('td'); td.textContent = c; if (k > 1) td.className = 'num'; tr.appendChild(td); });
    tr.dataset.vessel = v.name; tr.dataset.pump = v.pump;
    return tr;
  }));
  const names = s.vessels.map((v) => v.name).join(' ');
  if (names !== focusNames) {
    focusNames = names;
    $('focus').replaceChildren(...s.vessels.map((v) => { const o = document.createElement('option'); o.textContent = v.name; return o; }));
  }
  if (s.focus >= 0 && document.activeElement !== $('focus')) $('focus').selectedIndex = s.focus;
  $('event-total').textContent = s.event_total;
  $('action-total').textContent = s.action_total;
  // The module's events and the person's doings in one list, newest first (at one time, the doing first).
  const lines = s.events.map((e) => ({ t: e.t, text: e.text, you: false }))
    .concat(s.actions.map((e) => ({ t: e.t, text: e.text, you: true })));
  lines.sort((a, b) => b.t - a.t || (a.you ? 1 : 0) - (b.you ? 1 : 0));
  $('events').replaceChildren(...lines.map((e) => {
    const d = document.createElement('div'); d.textContent = fmt(e.t, 2) + '  ' + (e.you ? 'you: ' : '') + e.text;
    if (e.you) d.className = 'you';
    return d;
  }));
}
async function stateLoop() {
  for (;;) {
    try { const r = await fetch('/state', { cache: 'no-store' }); if (r.ok) showState(await r.json()); } catch (e) {}
    await sleep(100);
  }
}
async function sideLoop() {
  let shown = null;
  for (;;) {
    try {
      const r = await fetch('/side.png', { cache: 'no-store' });
      if (r.ok) { const url = URL.createObjectURL(await r.blob()); $('side').src = url; if (shown) URL.revokeObjectURL(shown); shown = url; }
    } catch (e) {}
    await sleep(250);
  }
}
async function plotLoop() {
  for (;;) {
    try { const r = await fetch('/plots', { cache: 'no-store' }); if (r.ok) $('plots').innerHTML = await r.text(); } catch (e) {}
    await sleep(1000);
  }
}

// The picture's pixel under the mouse, in the picture's own coordinates (the ones picking uses).
function pixel(e) {
  const box = $('overlay').getBoundingClientRect();
  return { u: (e.clientX - box.left) * 800 / box.width, v: (e.clientY - box.top) * 600 / box.height };
}
function areaAt(p) {
  let best = null;
  for (const a of (live.state ? live.state.areas : [])) {
    const du = p.u - a.u, dv = p.v - a.v;
    if (du * du + dv * dv <= a.r * a.r && (!best || a.depth < best.depth)) best = a;
  }
  return best;
}
function outline(a) {
  const g = $('overlay').getContext('2d');
  g.clearRect(0, 0, 800, 600);
  $('hover').textContent = a ? 'area ' + a.id + ': ' + a.name : '';
  if (!a) return;
  g.strokeStyle = '#ffd866'; g.lineWidth = 2;
  g.beginPath(); g.arc(a.u, a.v, Math.max(a.r, 3), 0, 2 * Math.PI); g.stroke();
}
$('overlay').addEventListener('mousemove', (e) => outline(areaAt(pixel(e))));
$('overlay').addEventListener('mouseleave', () => outline(null));
$('overlay').addEventListener('mousedown', (e) => {
  if (e.button !== 0) return;
  e.preventDefault();
  $('view').focus();
  const p = pixel(e);
  send('click-at ' + p.u.toFixed(2) + ' ' + p.v.toFixed(2));
});

// Browser keys by physical position to the simulator's key codes (the keyboard's scan codes).
const keyCodes = { Escape: 1, Minus: 12, Equal: 13, Backspace: 14, Tab: 15, BracketLeft: 26, BracketRight: 27, Enter: 28,
  ControlLeft: 29, Semicolon: 39, Quote: 40, Backquote: 41, ShiftLeft: 42, Backslash: 43, Comma: 51, Period: 52, Slash: 53,
  ShiftRight: 54, NumpadMultiply: 55, AltLeft: 56, Space: 57, CapsLock: 58, NumLock: 69, ScrollLock: 70, Numpad7: 71,
  Numpad8: 72, Numpad9: 73, NumpadSubtract: 74, Numpad4: 75, Numpad5: 76, Numpad6: 77, NumpadAdd: 78, Numpad1: 79,
  Numpad2: 80, Numpad3: 81, Numpad0: 82, NumpadDecimal: 83, F11: 87, F12: 88, NumpadEnter: 156, ControlRight: 157,
  NumpadDivide: 181, AltRight: 184, Home: 199, ArrowUp: 200, PageUp: 201, ArrowLeft: 203, ArrowRight: 205, End: 207,
  ArrowDown: 208, PageDown: 209, Insert: 210, Delete: 211 };
'QWERTYUIOP'.split('').forEach((c, i) => { keyCodes['Key' + c] = 16 + i; });
'ASDFGHJKL'.split('').forEach((c, i) => { keyCodes['Key' + c] = 30 + i; });
'ZXCVBNM'.split('').forEach((c, i) => { keyCodes['Key' + c] = 44 + i; });
'1234567890'.split('').forEach((c, i) => { keyCodes['Digit' + c] = 2 + i; });
for (let i = 1; i <= 10; i++) keyCodes['F' + i] = 58 + i;
// Keys go to the cockpit only while the picture has the keyboard focus (outlined); elsewhere, and for
// Tab (to move on), F5 and the browser's shortcuts, the browser keeps them.
function onKey(e, down) {
  if (document.activeElement !== $('view') || e.ctrlKey || e.metaKey || e.altKey || e.code === 'Tab' || e.code === 'F5') return;
  const code = keyCodes[e.code];
  if (code === undefined) return;
  e.preventDefault();
  if (!e.repeat) send('key ' + code + (down ? '' : ' up'));
}
$('view').addEventListener('keydown', (e) => onKey(e, true));
$('view').addEventListener('keyup', (e) => onKey(e, false));
$('view').addEventListener('focus', () => { $('keys').textContent = 'keys go to the cockpit'; });
$('view').addEventListener('blur', () => { $('keys').textContent = 'click the picture to give it the keys'; });

$('pause').addEventListener('click', () => send(live.state && live.state.paused ? 'resume' : 'pause'));
$('step').addEventListener('click', () => send('step'));
document.querySelectorAll('[data-warp]').forEach((b) => b.addEventListener('click', () => send('warp ' + b.dataset.warp)));
$('focus').addEventListener('change', (e) => send('focus ' + e.target.value));
$('save').addEventListener('click', () => send('save'));
$('record').addEventListener('click', () => send(live.state && live.state.recording ? 'record stop' : 'record start'));
$('reset').addEventListener('click', () => {
  // One question: a reset ends this flight (its trace and recording are kept under numbered names).
  if (confirm('Reset: fly the scenario again from t = 0? What this flight wrote is kept under numbered names.')) send('reset');
});
$('reload').addEventListener('click', () => send('reload'));

// The timeline: the flight so far with its marks; dragging shows at once the nearest moment already
// fetched, and where the drag stops the program flies the flight again to that moment (answered with
// its step), whose pictures then come as frames.
const tl = live.timeline = { data: null, dragging: false, cache: new Map(), pending: null, latencies: [] };
const kCached = 48;
function trackTime(e) {
  const box = $('track').getBoundingClientRect(), end = tl.data ? tl.data.end : 0;
  return Math.min(Math.max((e.clientX - box.left) / box.width, 0), 1) * end;
}
function showCursor(t) {
  const end = tl.data ? tl.data.end : 0;
  $('cursor').style.display = t === null || !end ? 'none' : 'block';
  if (t !== null && end) $('cursor').style.left = (100 * t / end) + '%';
}
function nearestCached(step) {
  let best = null;
  for (const [s, entry] of tl.cache) if (!best || Math.abs(s - step) < Math.abs(best.step - step)) best = entry;
  return best;
}
function dragTo(t) {
  showCursor(t);
  const step = tl.data ? Math.round(t / tl.data.dt) : 0;
  const near = nearestCached(step);
  if (near) $('cockpit').src = near.url;
  $('tl-time').textContent = 't = ' + t.toFixed(2) + ' s' + (near && near.step !== step ? ' (showing ' + near.time.toFixed(2) + ')' : '');
}
async function showTime(t) {
  tl.pending = { at: performance.now(), step: null };
  const r = await fetch('/command', { method: 'POST', headers: { 'X-Veltrix-Token': token, 'Content-Type': 'text/plain' }, body: 'timeline ' + t.toFixed(6) });
  let text = (await r.text()).trim();
  if (r.status === 202) {
    // Queued behind a long flight back (a day's): what it did is the state's status once it is applied.
    const number = parseInt(text.split(' ')[1], 10);
    for (let s = live.state; !s || s.commands < number; s = live.state) await sleep(50);
    text = live.state.status;
  }
  const m = /step (\d+), frame/.exec(text);
  if ((r.status !== 200 && r.status !== 202) || !m) { tl.pending = null; say('timeline: ' + text.replace(/^refused \d+: /, ''), true); return; }
  tl.pending.step = parseInt(m[1], 10);
  tl.pending.time = parseFloat(/t = ([0-9.]+) s/.exec(text)[1]);
  tl.pending.frame = parseInt(/frame (\d+)\)/.exec(text)[1], 10);
  if (live.seq >= tl.pending.frame && shownUrl) { frameArrived(shownUrl, live.seq); shownUrl = null; }  // came first
}
// The frame the answer named (or a later one: the moment's) is that moment's picture.
function frameArrived(url, seq) {
  const p = tl.pending;
  if (!p || p.step === null || seq < p.frame) return false;
  tl.pending = null;
  tl.latencies.push(performance.now() - p.at);
  tl.cache.set(p.step, { step: p.step, time: p.time, url });
  if (tl.cache.size > kCached) { const [first, entry] = tl.cache.entries().next().value; URL.revokeObjectURL(entry.url); tl.cache.delete(first); }
  $('tl-time').textContent = 't = ' + p.time.toFixed(2) + ' s';
  return true;
}
$('track').addEventListener('pointerdown', (e) => { tl.dragging = true; $('track').setPointerCapture(e.pointerId); dragTo(trackTime(e)); });
$('track').addEventListener('pointermove', (e) => { if (tl.dragging) dragTo(trackTime(e)); });
$('track').addEventListener('pointerup', (e) => { if (!tl.dragging) return; tl.dragging = false; const t = trackTime(e); dragTo(t); showTime(t); });
$('live').addEventListener('click', () => { tl.pending = null; send('live'); });
$('flyon').addEventListener('click', () => { tl.pending = null; tl.cache.forEach((e) => URL.revokeObjectURL(e.url)); tl.cache.clear(); send('fly-on'); });
function drawTimeline(d) {
  tl.data = d;
  const end = d.end || 1;
  $('marks').replaceChildren(...d.marks.map((m) => {
    const div = document.createElement('div');
    div.className = 'mark ' + m.kind; div.style.left = (100 * m.t / end) + '%'; div.title = m.t.toFixed(2) + ' s: ' + m.text;
    return div;
  }));
  if (!tl.dragging) showCursor(d.showing ? d.shown : null);
}
let timelineFlight = 0;
async function timelineLoop() {
  for (;;) {
    try {
      const r = await fetch('/timeline', { cache: 'no-store' });
      if (r.ok) {
        const d = await r.json();
        if (d.flight !== timelineFlight) { timelineFlight = d.flight; tl.cache.forEach((e) => URL.revokeObjectURL(e.url)); tl.cache.clear(); }
        drawTimeline(d);
        document.body.classList.toggle('past', d.showing);
        if (!d.showing && !tl.dragging) $('tl-time').textContent = 'live, ' + d.end.toFixed(2) + ' s';
      }
    } catch (e) {}
    await sleep(tl.dragging ? 1000 : 500);
  }
}

frameLoop(); stateLoop(); sideLoop(); plotLoop(); timelineLoop();
)JS";

// The craft's rear with its pipe out, as the tab shows it.
const char kLivePageIcon[] = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">
<rect width="32" height="32" rx="6" fill="#1d222c"/><rect x="5" y="9" width="14" height="14" rx="2" fill="#4e9af1"/>
<rect x="19" y="14" width="9" height="4" fill="#ffd866"/></svg>
)SVG";

}  // namespace sim::detail
