// The browser build's tests, in Debian's chromium (headless, WebGL 2 through
// SwiftShader) against the page served from this machine. tools/web.sh test
// runs it; it prints one line a test and "N passed, M failed" at the end.
//   node tools/web/test.mjs --site build/web/site --modules build/web/node/node_modules
import {
  options, launch, openPage as open, waitFor, ready, controlRect, buttons, busState, probe, autopilot, until,
  untilButton, untilScene, touch, centre, tapAt, decodePng, regionStats,
} from './driver.mjs';

const { site, modules, only, shots } = options(process.argv.slice(2));
const { base, browser, close } = await launch({ site, modules });
const openPage = (context, query, lines) => open(base, context, query, lines);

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
// Into the level: the objectives card's OK, then the engine.
async function intoLevel(page, press) {
  await waitFor(page, () => Module.ccall('td_probe_rect', 'string', ['string'], ['OK']) !== '', null, 20000, 'no objectives card');
  await press(centre(await controlRect(page, 'OK')));
  await page.waitForTimeout(600);
  await press(centre(await controlRect(page, 'EngineButton')));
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

test('the tilt control type steers by the phone\'s motion sensor once it reports', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 360 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  // The tilt control type chosen earlier in the settings (2).
  await context.addInitScript(() => localStorage.setItem('transit-driver/store', JSON.stringify({ ControlType: 2 })));
  const page = await openPage(context, '?level=1&quality=0', []);
  const cdp = await context.newCDPSession(page);
  await ready(page);
  await intoLevel(page, (p) => tapAt(page, cdp, p));
  const before = await probe(page, 'SteeringFace.face');
  // The right side of the phone lowered: "up" leans towards the screen's -x.
  const lean = () => page.evaluate(() => window.dispatchEvent(new DeviceMotionEvent('devicemotion',
    { accelerationIncludingGravity: { x: -4, y: 0, z: 9 }, interval: 16 })));
  const after = await until(page, async () => { await lean(); const f = await probe(page, 'SteeringFace.face'); return f === 2 ? f : null; },
    10000, 'the tilt face never came with the motion sensor reporting');
  await context.close();
  if (before !== 1) throw new Error(`before the sensor reported, the face was ${before}, not the steer buttons (1)`);
  return `steer buttons (${before}) until the sensor reported, then tilt (${after})`;
});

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

// The game's save notice: its message once it is up, and its OK pressed.
async function saveNotice(page, press) {
  const text = await until(page, async () => {
    const t = await probe(page, 'SaveNotice.message.text');
    return typeof t === 'string' && t ? t : null;
  }, 20000, 'no save notice');
  const ok = await controlRect(page, 'Ok');
  if (!ok) throw new Error('the save notice has no OK');
  await press(centre(ok));
  await page.waitForTimeout(300);
  return text;
}

test('storage full: the game says so and plays on', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => {
    Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  });
  const lines = [];
  const page = await openPage(context, '?level=1', lines);
  await ready(page);
  const press = (p) => page.mouse.click(p.x, p.y);
  const text = await saveNotice(page, press);
  await intoLevel(page, press);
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
  if (!/storage for this site is full/.test(text)) throw new Error(`the notice says "${text}"`);
  if (lines.some((l) => l.startsWith('pageerror'))) throw new Error('the page stopped: ' + lines.find((l) => l.startsWith('pageerror')));
  if (!first || !later || Math.hypot(later.x - first.x, later.z - first.z) < 0.5) throw new Error('the bus does not drive after the refusal');
  return `"${text}"`;
});

test('a second tab plays without writing the saves, and says so; a reload is not a second tab', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => {
    window.tdStoreWrites = 0;
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key === 'transit-driver/store') window.tdStoreWrites++;
      return set.call(this, key, value);
    };
  });
  const first = await openPage(context, '?level=1', []);
  await ready(first);
  // The page going away still holds the saves' lock for a moment.
  await first.reload();
  await ready(first);
  const reloadWrites = await first.evaluate(() => window.tdStoreWrites);
  const second = await openPage(context, '?level=1', []);
  await ready(second);
  const press = (p) => second.mouse.click(p.x, p.y);
  const text = await saveNotice(second, press);
  await intoLevel(second, press);
  const writes = await second.evaluate(() => window.tdStoreWrites);
  const firstSaid = await probe(first, 'SaveNotice.message.text');
  await context.close();
  if (!/another tab/.test(text)) throw new Error(`the second tab's notice says "${text}"`);
  if (writes !== 0) throw new Error(`the second tab wrote the saves ${writes} times`);
  if (typeof firstSaid === 'string' && firstSaid) throw new Error(`the first tab was told "${firstSaid}"`);
  if (reloadWrites < 1) throw new Error('the reloaded tab did not write the saves (taken for a second tab)');
  return `"${text}"`;
});

// A new player's game as the page plays it (the browser's animation frames,
// every frame drawn): each screen by a finger on a phone's screen, the level
// driven by the driver bot through its boarding and its drop-off, and each
// screen's picture drawn on the way (not one flat colour).
test('a new player from the splash to the results, by finger on a phone\'s screen (1600x720 device pixels)', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 360 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const lines = [];
  const page = await openPage(context, '', lines);
  const cdp = await context.newCDPSession(page);
  const seen = [];
  // The screen drawn within ms (a fade may still be clearing it).
  const drawn = async (what, ms = 15000) => {
    let spread = 0;
    await until(page, async () => {
      const png = await page.screenshot();
      spread = regionStats(decodePng(png), 0, 0, 1e9, 1e9).spread;
      if (spread < 20) return false;
      if (shots) (await import('node:fs')).writeFileSync(`${shots}/${String(seen.length).padStart(2, '0')}-${what.replace(/\W+/g, '-')}.png`, png);
      return true;
    }, ms, `${what}: the screen stayed one flat colour (brightness spread ${spread.toFixed(1)})`);
    seen.push(what);
  };
  const tap = async (name, ms) => { await tapAt(page, cdp, centre(await untilButton(page, name, ms))); await page.waitForTimeout(300); };
  await ready(page);
  await drawn('the studio\'s clip');
  await untilButton(page, 'Close', 30000);
  await drawn('the house ad');
  await tap('Close');
  await untilScene(page, 'MainMenu');
  await untilButton(page, 'Accept');
  await drawn('the consent question');
  await tap('Accept');
  await drawn('the main menu');
  await tap('Play');
  // The house ad may stand in for an interstitial on the way. Its Close is
  // tapped once: the ad stays drawn through the fade, and every further tap
  // would start the scene change again.
  let closedAt = -Infinity;
  await until(page, async () => {
    if ((await probe(page, 'scene')) === 'LevelSelection') return true;
    const close = (await buttons(page)).find((b) => b.name === 'Close');
    if (close && Date.now() - closedAt > 5000) { await tapAt(page, cdp, centre(close)); closedAt = Date.now(); }
    return false;
  }, 30000, 'no level selection after PLAY');
  await drawn('the level selection');
  await tap('Unlocked');
  await tap('Next');
  await untilScene(page, 'VehicleSelection');
  await drawn('the garage');
  await tap('Select');
  await untilScene(page, 'Level', 60000);
  await untilButton(page, 'OK');
  await drawn('the level\'s objectives');
  await autopilot(page, true);
  await until(page, async () => (await probe(page, 'TargetObjectives.count')) >= 1, 400000, 'no boarding at the first stop');
  await drawn('the boarding');
  await until(page, async () => (await probe(page, 'GameConstantLocal.LevelCleared')) === true, 400000, 'no drop-off at the last stop');
  // The player's own finger from here: the bot would tap on into the next screen.
  await autopilot(page, false);
  let adAfter = false;
  await until(page, async () => {
    if ((await probe(page, 'scene')) === 'Game Over') return true;
    const close = (await buttons(page)).find((b) => b.name === 'Close');
    if (close && !adAfter) {
      adAfter = true;
      await drawn('the house ad after the level');
      await tapAt(page, cdp, centre(close));
    }
    return false;
  }, 120000, 'no results after the level');
  await drawn('the results');
  const stopped = lines.find((l) => l.startsWith('pageerror') || l.startsWith('[web] the game stopped'));
  await context.close();
  if (stopped) throw new Error(stopped);
  return seen.join(', ');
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
await close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
