// The browser build's figures (docs/web.md), in Debian's chromium headless
// under SwiftShader against the page on a local server:
//   - the download, gzip-compressed as the server sends it;
//   - an empty cache to the game's first frame, and to the main menu with
//     the house ad closed as soon as it is drawn (the studio's clip and the
//     ad's fade are the game's own pacing);
//   - the level's frame at 1280x720 while the driver bot drives, quality 0
//     and 4 in turn (the animation frame's median interval over 4 s).
// tools/web.sh bench runs it:
//   node tools/web/bench.mjs --site build/web/site --modules build/web/node/node_modules [--runs N]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { options, launch, openPage, ready, buttons, busState, probe, autopilot, until, centre, decodePng, regionStats } from './driver.mjs';

const args = process.argv.slice(2);
const { site, modules } = options(args);
const runs = Number(args.includes('--runs') ? args[args.indexOf('--runs') + 1] : 3);
const { base, browser, close } = await launch({ site, modules });

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };
const range = (xs) => `${Math.min(...xs).toFixed(1)}–${Math.max(...xs).toFixed(1)}`;

// --- the download ------------------------------------------------------------------
let total = 0;
const parts = [];
for (const f of fs.readdirSync(site)) {
  const gz = zlib.gzipSync(fs.readFileSync(path.join(site, f))).length;
  total += gz;
  parts.push(`${f} ${(gz / 1e6).toFixed(2)}`);
}
console.log(`download: ${(total / 1e6).toFixed(2)} MB gzip (${parts.join(', ')})`);

// --- an empty cache to the first frame and to the main menu ---------------------------
const firstFrame = [], mainMenu = [];
for (let i = 0; i < runs; ++i) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await openPage(base, context, '', []);
  await ready(page);
  firstFrame.push(await page.evaluate(() => window.tdReadyAt) / 1000);
  // The house ad's close as soon as the ad is drawn, as a player in a hurry would.
  await until(page, async () => {
    if ((await probe(page, 'scene')) === 'MainMenu') return true;
    const close = (await buttons(page)).find((b) => b.name === 'Close');
    if (close && regionStats(decodePng(await page.screenshot()), 0, 0, 1e9, 1e9).spread > 20) await page.mouse.click(centre(close).x, centre(close).y);
    return false;
  }, 60000, 'no main menu');
  mainMenu.push(await page.evaluate(() => performance.now()) / 1000);
  await context.close();
}
console.log(`empty cache to the first frame: median ${median(firstFrame).toFixed(2)} s (${range(firstFrame)} s, ${runs} runs)`);
console.log(`empty cache to the main menu, the house ad closed at once: median ${median(mainMenu).toFixed(2)} s (${range(mainMenu)} s)`);

// --- the level's frame ------------------------------------------------------------------
async function levelFrame(quality) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await openPage(base, context, `?level=1&quality=${quality}`, []);
  await ready(page);
  await autopilot(page, true);
  await until(page, async () => { const b = await busState(page); return b && b.speed > 2; }, 120000, 'the bot did not drive off');
  const intervals = await page.evaluate(() => new Promise((done) => {
    const at = [];
    const step = (t) => { at.push(t); if (t - at[0] < 4000) requestAnimationFrame(step); else done(at.slice(1).map((v, i) => v - at[i])); };
    requestAnimationFrame(step);
  }));
  await context.close();
  return median(intervals);
}
const frames = { 0: [], 4: [] };
for (let i = 0; i < runs; ++i) for (const q of [0, 4]) frames[q].push(await levelFrame(q));
for (const q of [0, 4])
  console.log(`level 1 at 1280x720, quality ${q}, driving: median frame ${median(frames[q]).toFixed(1)} ms (runs ${range(frames[q])} ms)`);

await close();
