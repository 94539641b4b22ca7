// The browser build's tests, in Debian's chromium (headless, WebGL 2 through
// SwiftShader) against the page served from this machine. tools/web.sh test
// runs it; it prints one line a test and "N passed, M failed" at the end.
//   node tools/web/test.mjs --site build/web/site --modules build/web/node/node_modules
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const opt = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const site = opt('--site', 'build/web/site');
const modules = path.resolve(opt('--modules', 'build/web/node/node_modules'));
const only = opt('--only', '');
const { chromium } = createRequire(path.join(modules, 'resolve.js'))('playwright-core');

// Users' browsers may live elsewhere: CHROMIUM, else chromium on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// --- a PNG's pixels, for the coarse checks --------------------------------------
function decodePng(buf) {
  let at = 8, w = 0, h = 0, type = 0;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at), kind = buf.toString('ascii', at + 4, at + 8), body = buf.subarray(at + 8, at + 8 + len);
    if (kind === 'IHDR') { w = body.readUInt32BE(0); h = body.readUInt32BE(4); type = body[9]; }
    if (kind === 'IDAT') idat.push(body);
    at += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = w * bpp, raw = zlib.inflateSync(Buffer.concat(idat));
  const px = Buffer.alloc(h * stride);
  for (let y = 0; y < h; ++y) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? px[y * stride + x - bpp] : 0, b = y ? px[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y ? px[(y - 1) * stride + x - bpp] : 0;
      let v = src[x];
      if (f === 1) v += a; else if (f === 2) v += b; else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : (pb <= pc ? b : c); }
      px[y * stride + x] = v & 255;
    }
  }
  return { w, h, at: (x, y) => { const i = y * stride + x * bpp; return [px[i], px[i + 1], px[i + 2]]; } };
}

// Mean and spread of the brightness over a rectangle.
function regionStats(img, x0, y0, w, h) {
  let n = 0, sum = 0, sq = 0;
  for (let y = Math.max(0, Math.floor(y0)); y < Math.min(img.h, y0 + h); y += 2)
    for (let x = Math.max(0, Math.floor(x0)); x < Math.min(img.w, x0 + w); x += 2) {
      const [r, g, b] = img.at(x, y), v = (r + g + b) / 3;
      n++; sum += v; sq += v * v;
    }
  const mean = n ? sum / n : 0;
  return { mean, spread: n ? Math.sqrt(Math.max(0, sq / n - mean * mean)) : 0 };
}

// --- the page -------------------------------------------------------------------
const server = await serve({ root: site, port: 0, quiet: true });
const base = `http://127.0.0.1:${server.address().port}/`;
const launchArgs = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--autoplay-policy=no-user-gesture-required'];
const browser = await chromium.launch({ executablePath: findChromium(), args: launchArgs });

async function openPage(context, query, lines) {
  const page = await context.newPage();
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  await page.goto(base + query);
  return page;
}
async function waitFor(page, fn, arg, ms, what) {
  try { return await page.waitForFunction(fn, arg, { timeout: ms, polling: 100 }); } catch { throw new Error(`${what} within ${ms / 1000} s`); }
}
const ready = (page) => waitFor(page, () => window.tdReadyMs !== undefined || window.tdFinished !== undefined, null, 30000, 'the game was not ready');
// Where the game says an object of its UI stands, in CSS pixels ({} when absent).
async function controlRect(page, name) {
  return page.evaluate((n) => {
    const text = Module.ccall('td_probe_rect', 'string', ['string'], [n]);
    if (!text) return null;
    const [x, y, w, h] = text.split(' ').map(Number), k = window.devicePixelRatio || 1;
    return { x: x / k, y: y / k, w: w / k, h: h / k };
  }, name);
}
const busState = (page) => page.evaluate(() => {
  const t = Module.ccall('td_probe_bus', 'string', [], []);
  if (!t) return null;
  const [x, z, heading, speed] = t.split(' ').map(Number);
  return { x, z, heading, speed };
});
async function runScript(context, name) {
  const lines = [];
  const page = await openPage(context, `?script=${name}`, lines);
  await waitFor(page, () => window.tdFinished !== undefined, null, 300000, `the scenario ${name} did not end`);
  await page.close();
  const result = lines.find((l) => /^\d+ passed, \d+ failed$/.test(l)) || '(no result line)';
  for (const l of lines) if (/^(FAIL|ERROR) /.test(l)) console.log('    ' + l);
  if (!/^\d+ passed, 0 failed$/.test(result)) throw new Error(`${name}: ${result}`);
  return { result, lines };
}
// A touch sequence through DevTools: every finger its own point.
async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 8, radiusY: 8, force: 1 })) });
}
const centre = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });
// Into the level: the objectives card's OK, then the engine.
async function intoLevel(page, tapAt) {
  await waitFor(page, () => Module.ccall('td_probe_rect', 'string', ['string'], ['OK']) !== '', null, 20000, 'no objectives card');
  await tapAt(centre(await controlRect(page, 'OK')));
  await page.waitForTimeout(600);
  await tapAt(centre(await controlRect(page, 'EngineButton')));
  await page.waitForTimeout(600);
}

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

for (const name of ['walk_the_chain_by_taps', 'level1_driven_to_the_results', 'level_stop_bar_fills_only_in_both_zones']) {
  test(`scenario ${name} in the page`, async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const { result } = await runScript(context, name);
    await context.close();
    return result;
  });
}

test('a level at 1280x720: the bus in the picture, the controls where the game says', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const lines = [];
  const page = await openPage(context, '?level=1', lines);
  await ready(page);
  await intoLevel(page, (p) => page.mouse.click(p.x, p.y));
  await page.waitForTimeout(1500);
  const img = decodePng(await page.screenshot());
  const whole = regionStats(img, 0, 0, img.w, img.h);
  // The chase camera holds the coach in the middle of the lower half.
  const bus = regionStats(img, img.w * 0.35, img.h * 0.45, img.w * 0.3, img.h * 0.4);
  if (whole.spread < 20) throw new Error(`a flat picture (brightness spread ${whole.spread.toFixed(1)})`);
  if (bus.spread < 15) throw new Error(`nothing where the bus stands (spread ${bus.spread.toFixed(1)})`);
  const said = [];
  for (const name of ['SteeringWheel', 'RacePedal', 'BrakePedal', 'EngineButton', 'GearLever']) {
    const r = await controlRect(page, name);
    if (!r) throw new Error(`the game shows no ${name}`);
    if (r.x < 0 || r.y < 0 || r.x + r.w > 1281 || r.y + r.h > 721) throw new Error(`${name} is off the canvas`);
    const s = regionStats(img, r.x, r.y, r.w, r.h);
    if (s.spread < 12) throw new Error(`no control drawn where the game says ${name} is (spread ${s.spread.toFixed(1)})`);
    said.push(`${name} ${Math.round(r.w)}x${Math.round(r.h)}`);
  }
  await context.close();
  return said.join(', ');
});

for (const [w, h, dpr] of [[800, 360, 2], [800, 360, 3]]) {
  test(`two fingers on a phone's screen (${w * dpr}x${h * dpr} device pixels): pedal and wheel at once`, async () => {
    const context = await browser.newContext({ viewport: { width: w, height: h }, deviceScaleFactor: dpr, hasTouch: true, isMobile: true });
    const lines = [];
    const page = await openPage(context, '?level=1&quality=0', lines);
    const cdp = await context.newCDPSession(page);
    await ready(page);
    await intoLevel(page, async (p) => { await touch(cdp, 'touchStart', [{ ...p, id: 1 }]); await touch(cdp, 'touchEnd', []); });
    const pedal = await controlRect(page, 'RacePedal'), wheel = await controlRect(page, 'SteeringWheel');
    // A finger is about 9 mm: 34 CSS pixels at least.
    for (const [n, r] of [['RacePedal', pedal], ['SteeringWheel', wheel]])
      if (Math.min(r.w, r.h) < 34) throw new Error(`${n} is ${Math.round(r.w)}x${Math.round(r.h)} CSS pixels: smaller than a finger`);
    const before = await busState(page);
    const p = centre(pedal), c = centre(wheel), grip = { x: c.x, y: c.y - wheel.h * 0.35 };
    await touch(cdp, 'touchStart', [{ ...p, id: 1 }]);
    await touch(cdp, 'touchStart', [{ ...p, id: 1 }, { ...grip, id: 2 }]);
    for (let i = 1; i <= 8; ++i) {
      const a = (i / 8) * (Math.PI / 2.5), r = wheel.h * 0.35;
      await touch(cdp, 'touchMove', [{ ...p, id: 1 }, { x: c.x + r * Math.sin(a), y: c.y - r * Math.cos(a), id: 2 }]);
      await page.waitForTimeout(60);
    }
    let after = before;
    for (let i = 0; i < 40; ++i) {
      await page.waitForTimeout(250);
      after = await busState(page);
      let turn = Math.abs(after.heading - before.heading);
      if (turn > 180) turn = 360 - turn;
      if (Math.hypot(after.x - before.x, after.z - before.z) >= 3 && turn >= 5) break;
    }
    await touch(cdp, 'touchEnd', []);
    await context.close();
    const moved = Math.hypot(after.x - before.x, after.z - before.z);
    let turned = Math.abs(after.heading - before.heading);
    if (turned > 180) turned = 360 - turned;
    if (moved < 1) throw new Error(`the bus moved ${moved.toFixed(2)} m with the race pedal held`);
    if (turned < 2) throw new Error(`the bus turned ${turned.toFixed(1)} degrees with the wheel turned`);
    return `moved ${moved.toFixed(1)} m, turned ${turned.toFixed(1)} degrees`;
  });
}

test('coins earned, then a reload: the same coins', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await runScript(context, 'web/coins_earned');
  const stored = async () => {
    const page = await context.newPage();
    await page.goto(base + 'index.html?stored');
    const text = await page.evaluate(() => localStorage.getItem('transit-driver/store'));
    await page.close();
    return JSON.parse(text || '{}');
  };
  const earned = (await stored()).CurrentCash;
  if (!(earned > 0)) throw new Error(`no coins were kept after the level (${earned})`);
  const { lines } = await runScript(context, 'web/dump');
  const dump = JSON.parse(lines.find((l) => l.startsWith('{')) || '{}');
  await context.close();
  const after = dump.keys && dump.keys.CurrentCash;
  if (after !== earned) throw new Error(`${earned} coins kept, ${after} read back after the reload`);
  return `${earned} coins before and after`;
});

test('storage refused: the page says so and the game plays on', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => {
    Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  });
  const lines = [];
  const page = await openPage(context, '?level=1', lines);
  await ready(page);
  await intoLevel(page, (p) => page.mouse.click(p.x, p.y));
  await waitFor(page, () => !document.getElementById('notice').hidden, null, 20000, 'no notice on the page');
  const text = await page.evaluate(() => document.getElementById('notice-text').textContent);
  const first = await busState(page);
  const race = centre(await controlRect(page, 'RacePedal'));
  await page.mouse.move(race.x, race.y);
  await page.mouse.down();
  // Game time, not the wall clock, moves the bus: a loaded machine draws fewer frames a second.
  let later = first;
  for (let i = 0; i < 40 && first && later && Math.hypot(later.x - first.x, later.z - first.z) < 0.5; ++i) {
    await page.waitForTimeout(250);
    later = await busState(page);
  }
  await page.mouse.up();
  await context.close();
  if (!/storage/.test(text)) throw new Error(`the notice says "${text}"`);
  if (lines.some((l) => l.startsWith('pageerror'))) throw new Error('the page stopped: ' + lines.find((l) => l.startsWith('pageerror')));
  if (!first || !later || Math.hypot(later.x - first.x, later.z - first.z) < 0.5) throw new Error('the bus does not drive after the refusal');
  return `"${text}"`;
});

let passed = 0, failed = 0;
for (const t of tests) {
  if (only && !t.name.includes(only)) continue;
  const t0 = Date.now();
  try {
    const what = await t.fn();
    passed++;
    console.log(`ok   ${t.name} (${((Date.now() - t0) / 1000).toFixed(1)} s)${what ? ': ' + what : ''}`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${t.name} (${((Date.now() - t0) / 1000).toFixed(1)} s): ${e.message}`);
  }
}
await browser.close();
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
