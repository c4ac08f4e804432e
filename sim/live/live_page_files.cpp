// The live page: one HTML document and its script, served by the program itself, so it works offline.
#include "sim/live/live_site.h"

namespace sim::detail {

const char kLivePageHtml[] = R"HTML(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="veltrix-token" content="{{TOKEN}}">
<title>VELTRIX live</title>
<style>
body { margin: 0; background: #14171d; color: #d6dae2; font: 13px/1.4 "Liberation Sans", Arial, sans-serif; }
header { padding: 6px 12px; background: #1d222c; display: flex; gap: 18px; align-items: baseline; flex-wrap: wrap; }
header h1 { font-size: 16px; margin: 0; }
main { display: flex; gap: 12px; padding: 10px 12px; align-items: flex-start; }
#left { flex: 0 0 auto; } #right { flex: 1 1 420px; min-width: 380px; }
#view { position: relative; width: 800px; height: 600px; background: #000; cursor: crosshair; }
#view img, #view canvas { position: absolute; left: 0; top: 0; width: 800px; height: 600px; }
#hover { height: 18px; color: #ffd866; }
#controls { margin: 8px 0; display: flex; gap: 6px; flex-wrap: wrap; align-items: center; }
button, select { background: #262c38; color: #d6dae2; border: 1px solid #3a4150; padding: 3px 9px; }
button.on { background: #3a5a8c; }
table { border-collapse: collapse; width: 100%; } td, th { padding: 2px 6px; text-align: left; border-bottom: 1px solid #262c38; }
.num { text-align: right; font-family: "Liberation Mono", monospace; }
#events { max-height: 180px; overflow: auto; font-family: "Liberation Mono", monospace; font-size: 12px; }
#side { width: 100%; max-width: 560px; display: block; background: #000; }
h2 { font-size: 13px; margin: 12px 0 4px; color: #8a93a3; }
svg.plot { width: 100%; height: auto; display: block; margin: 4px 0 8px; background: #1d222c; }
svg .title { fill: #d6dae2; font-size: 13px; } svg .tick, svg .legend { fill: #8a93a3; font-size: 11px; }
svg .frame { fill: none; stroke: #3a4150; } svg .grid { stroke: #262c38; } svg .series { fill: none; stroke-width: 1.5; }
</style></head>
<body>
<header><h1>VELTRIX live</h1>
<span>t = <b id="time">-</b> s</span><span id="speed"></span><span id="rate">no frame yet</span><span id="status"></span></header>
<main>
<div id="left">
<div id="view" tabindex="0"><img id="cockpit" alt="the cockpit as the pilot sees it"><canvas id="overlay" width="800" height="600"></canvas></div>
<div id="hover"></div>
<div id="controls">
<button id="pause">pause</button><button id="step">step</button>
<span>warp</span><button data-warp="1">1&times;</button><button data-warp="10">10&times;</button>
<button data-warp="100">100&times;</button><button data-warp="max">max</button>
<span>focus</span><select id="focus"></select>
<button id="save">save scenario</button><button id="record">start recording</button><button id="reset">reset</button>
</div>
<div>Click the picture to press the area under it; keys typed here are the cockpit's buffered keys.</div>
</div>
<div id="right">
<img id="side" alt="side view">
<table id="vessels"><thead><tr><th>vessel</th><th>pump</th><th class="num">pipe</th><th class="num">propellant kg</th>
<th class="num">speed m/s</th><th class="num">rates deg/s</th></tr></thead><tbody></tbody></table>
<h2>Event log (<span id="event-total">0</span>)</h2><div id="events"></div>
<h2>Plots (focus vessel, latest samples)</h2><div id="plots"></div>
</div>
</main>
<script src="/live.js"></script>
</body></html>
)HTML";

const char kLivePageScript[] = R"JS('use strict';
const token = document.querySelector('meta[name="veltrix-token"]').content;
const $ = (id) => document.getElementById(id);
// What the page measured, for whoever drives it (the tests, the benchmark).
const live = window.veltrixLive = { frames: 0, fps: 0, seq: 0, commands: 0, latencies: [], state: null, errors: 0 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function send(command) {
  const pending = { at: performance.now(), number: 0 };
  try {
    const r = await fetch('/command', { method: 'POST', headers: { 'X-Veltrix-Token': token, 'Content-Type': 'text/plain' }, body: command });
    const text = await r.text();
    if (r.status === 202) { pending.number = parseInt(text.split(' ')[1], 10); clicks.push(pending); }
    else { live.errors++; $('status').textContent = command + ': ' + text; }
  } catch (e) { live.errors++; }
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
        img.src = url;
        await img.decode().catch(() => {});
        if (shownUrl) URL.revokeObjectURL(shownUrl);
        shownUrl = url;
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
  $('record').textContent = s.recording ? 'stop recording' : 'start recording';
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
  $('events').replaceChildren(...s.events.slice().reverse().map((e) => {
    const d = document.createElement('div'); d.textContent = fmt(e.t, 2) + '  ' + e.text; return d;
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
function onKey(e, down) {
  if (e.target.tagName === 'SELECT' || e.ctrlKey || e.metaKey) return;
  const code = keyCodes[e.code];
  if (code === undefined) return;
  e.preventDefault();
  if (!e.repeat) send('key ' + code + (down ? '' : ' up'));
}
document.addEventListener('keydown', (e) => onKey(e, true));
document.addEventListener('keyup', (e) => onKey(e, false));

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

frameLoop(); stateLoop(); sideLoop(); plotLoop();
)JS";

}  // namespace sim::detail
