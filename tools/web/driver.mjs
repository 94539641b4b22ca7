// What the browser tests and benchmarks share: the page served from the
// build, Debian's chromium headless with WebGL 2 through SwiftShader, the
// game's probes (where a control stands, the bus, the scene, the buttons),
// taps and touches, and a PNG's pixels for coarse picture checks.
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from './serve.mjs';

export function options(args) {
  const opt = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
  return {
    site: opt('--site', 'build/web/site'),
    modules: path.resolve(opt('--modules', 'build/web/node/node_modules')),
    only: opt('--only', ''),
    shots: opt('--shots', ''),
  };
}

// Users' browsers may live elsewhere: CHROMIUM, else chromium on PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// The page on a local server of its own and a headless browser for it.
export async function launch({ site, modules }) {
  const { chromium } = createRequire(path.join(modules, 'resolve.js'))('playwright-core');
  const server = await serve({ root: site, port: 0, quiet: true });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--autoplay-policy=no-user-gesture-required'];
  const browser = await chromium.launch({ executablePath: findChromium(), args });
  return { base, browser, close: async () => { await browser.close(); server.close(); } };
}

export async function openPage(base, context, query, lines) {
  const page = await context.newPage();
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  await page.goto(base + query);
  return page;
}

export async function waitFor(page, fn, arg, ms, what) {
  try { return await page.waitForFunction(fn, arg, { timeout: ms, polling: 100 }); } catch { throw new Error(`${what} within ${ms / 1000} s`); }
}
export const ready = (page) => waitFor(page, () => window.tdReadyMs !== undefined || window.tdFinished !== undefined, null, 30000, 'the game was not ready');

// Where the game says an object of its UI stands, in CSS pixels (null when absent).
export async function controlRect(page, name) {
  return page.evaluate((n) => {
    const text = Module.ccall('td_probe_rect', 'string', ['string'], [n]);
    if (!text) return null;
    const [x, y, w, h] = text.split(' ').map(Number), k = window.devicePixelRatio || 1;
    return { x: x / k, y: y / k, w: w / k, h: h / k };
  }, name);
}
// The buttons that could be pressed now, with their rectangles in CSS pixels.
export async function buttons(page) {
  const { text, k } = await page.evaluate(() => ({ text: Module.ccall('td_probe_buttons', 'string', [], []), k: window.devicePixelRatio || 1 }));
  return text.split('\n').filter(Boolean).map((line) => {
    const [name, x, y, w, h] = line.split(' ');
    return { name, x: x / k, y: y / k, w: w / k, h: h / k };
  });
}
// A target of the scenario language, read now: a number, a boolean, a
// string, or an Error saying why it cannot be read.
export async function probe(page, target) {
  const text = await page.evaluate((t) => Module.ccall('td_probe', 'string', ['string'], [t]), target);
  if (text.startsWith('? ')) return new Error(`${target}: ${text.slice(2)}`);
  try { return JSON.parse(text); } catch { return text; }
}
export const scene = (page) => probe(page, 'scene');
export const busState = (page) => page.evaluate(() => {
  const t = Module.ccall('td_probe_bus', 'string', [], []);
  if (!t) return null;
  const [x, z, heading, speed] = t.split(' ').map(Number);
  return { x, z, heading, speed };
});
export const autopilot = (page, on) => page.evaluate((v) => Module.ccall('td_autopilot', null, ['number'], [v]), on ? 1 : 0);

// Polls until check() gives something (game time passes at the frame rate
// the machine allows, so the limits are generous).
export async function until(page, check, ms, what) {
  const t0 = Date.now();
  for (;;) {
    const got = await check();
    if (got) return got;
    if (Date.now() - t0 > ms) throw new Error(`${what} within ${ms / 1000} s`);
    await page.waitForTimeout(100);
  }
}
export const untilButton = (page, name, ms = 30000) =>
  until(page, async () => (await buttons(page)).find((b) => b.name === name), ms, `no button ${name}`);
export const untilScene = (page, name, ms = 30000) =>
  until(page, async () => (await scene(page)) === name, ms, `not in the scene ${name}`);

// A touch sequence through DevTools: every finger its own point.
export async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 8, radiusY: 8, force: 1 })) });
}
export const centre = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });
// A tap at p: one finger through DevTools when cdp is given, else the mouse.
export async function tapAt(page, cdp, p) {
  if (!cdp) return page.mouse.click(p.x, p.y);
  await touch(cdp, 'touchStart', [{ ...p, id: 1 }]);
  await page.waitForTimeout(50);
  await touch(cdp, 'touchEnd', []);
}

// --- a PNG's pixels, for the coarse checks --------------------------------------
export function decodePng(buf) {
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
export function regionStats(img, x0, y0, w, h) {
  let n = 0, sum = 0, sq = 0;
  for (let y = Math.max(0, Math.floor(y0)); y < Math.min(img.h, y0 + h); y += 2)
    for (let x = Math.max(0, Math.floor(x0)); x < Math.min(img.w, x0 + w); x += 2) {
      const [r, g, b] = img.at(x, y), v = (r + g + b) / 3;
      n++; sum += v; sq += v * v;
    }
  const mean = n ? sum / n : 0;
  return { mean, spread: n ? Math.sqrt(Math.max(0, sq / n - mean * mean)) : 0 };
}
