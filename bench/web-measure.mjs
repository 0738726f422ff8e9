// Measures the browser page (build it first: bash scripts/web-build.sh): its size raw, gzip and
// brotli, the time from navigation to the first frame, the wasm time per drawn frame and the
// cost of an idle menu, and the time of a Hard computer choice, in headless Chromium on a
// phone-sized screen.
// Usage: node bench/web-measure.mjs [LOADS]   (run from the repository; needs web/test's npm ci)
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(new URL('../web/test/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const { startServer } = await import('../web/serve.mjs');

const root = new URL('../build/web/', import.meta.url).pathname;
const loads = Number(process.argv[2] || 7);
const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const { sizes } = JSON.parse(readFileSync(root + 'sizes.json', 'utf8'));
const total = (key, pick) => Object.entries(sizes).filter(([n]) => pick(n)).reduce((t, [, s]) => t + s[key], 0);
const kb = (n) => (n / 1024).toFixed(0) + ' KB';
for (const [label, pick] of [['whole page (icons too)', () => true], ['wasm', (n) => n === 'ludo.wasm'],
                             ['JavaScript', (n) => n.endsWith('.js')]])
  console.log(`${label}: ${kb(total('raw', pick))} raw, ${kb(total('gzip', pick))} gzip, ${kb(total('brotli', pick))} brotli`);

const server = await startServer({ root });
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
const ask = (page, r) => page.evaluate((r) => JSON.parse(Module.ccall('ludo_query', 'string', ['string'], [r])), r);

// Navigation to first frame, each load in a fresh profile (no service worker copy).
const firsts = [];
for (let i = 0; i < loads; i++) {
  const context = await browser.newContext({ ...phone, serviceWorkers: 'block' });
  const page = await context.newPage();
  const drawn = page.waitForEvent('console', { predicate: (m) => m.text().startsWith('ludo: first frame') });
  await page.goto(url);
  await drawn;
  firsts.push(await page.evaluate(() => Module.ludoFirstFrameMs));
  await context.close();
}
console.log(`navigation to first frame: median ${median(firsts).toFixed(0)} ms over ${loads} loads (${firsts.map((x) => x.toFixed(0)).join(', ')})`);

// Drawn frames: a four-seat computer match at real speed (the person's seat touched by the
// script), then an idle menu.
const context = await browser.newContext(phone);
const page = await context.newPage();
const drawn = page.waitForEvent('console', { predicate: (m) => m.text().startsWith('ludo: first frame') });
await page.goto(url + '?seed=2');
await drawn;
await page.waitForTimeout(1000);
const tap = async (path) => { const p = await ask(page, 'point ' + path); await page.touchscreen.tap(p.x, p.y); await page.waitForTimeout(400); };
await tap('Canvas/ChallengeUIHandler/MainMenu_Panel/Button_PlayWithComputer');
await tap('Canvas/ChallengeUIHandler/OfflineCanvas/ComputerPanel/BG/4player');
await tap('Canvas/ChallengeUIHandler/OfflineCanvas/ComputerPanel/BG/Button_Start');
await page.waitForTimeout(500);
const before = await ask(page, 'stats');
const until = Date.now() + 15000;
while (Date.now() < until) {
  const at = (await ask(page, 'touchable World/OfflineGamePlayParent/OfflineLudoBoard/Tokens_0')) ||
             (await ask(page, 'touchable World/OfflineGamePlayParent/Player_0/DiceHandller'));
  if (at) await page.touchscreen.tap(at.x, at.y);
  await page.waitForTimeout(300);
}
const during = await ask(page, 'stats');
const drawnFrames = during.drawnFrames - before.drawnFrames;
console.log(`wasm time per drawn frame in a match: ${((during.drawnMs - before.drawnMs) / drawnFrames).toFixed(2)} ms mean over ${drawnFrames} frames`);
await context.close();

const idleContext = await browser.newContext(phone);
const idle = await idleContext.newPage();
const idleDrawn = idle.waitForEvent('console', { predicate: (m) => m.text().startsWith('ludo: first frame') });
await idle.goto(url);
await idleDrawn;
await idle.waitForTimeout(2000);
const a = await ask(idle, 'stats');
const cdp = await idleContext.newCDPSession(idle);
await cdp.send('Performance.enable');
const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
const m0 = await metric();
await idle.waitForTimeout(5000);
const m1 = await metric();
const b = await ask(idle, 'stats');
const idleFrames = b.idleFrames - a.idleFrames;
console.log(`idle menu: ${b.drawnFrames - a.drawnFrames} frames drawn in 5 s; ${idleFrames} idle ticks at ` +
            `${((b.idleMs - a.idleMs) / idleFrames * 1000).toFixed(0)} µs of wasm each; main thread busy ` +
            `${(((m1.TaskDuration - m0.TaskDuration) / (m1.Timestamp - m0.Timestamp)) * 100).toFixed(2)} % of the time`);
await idleContext.close();

// The Hard computer's choices in this browser's wasm: every choice of a Hard seat over seeded
// four-seat matches against three Easy ones, timed by the page itself.
const hardContext = await browser.newContext(phone);
const hard = await hardContext.newPage();
const hardDrawn = hard.waitForEvent('console', { predicate: (m) => m.text().startsWith('ludo: first frame') });
await hard.goto(url);
await hardDrawn;
const t = await ask(hard, 'hard-choice-timing 40');
console.log(`Hard computer choice in wasm: mean ${t.meanMs.toFixed(3)} ms, p50 ${t.p50Ms.toFixed(3)} ms, ` +
            `p99 ${t.p99Ms.toFixed(3)} ms, max ${t.maxMs.toFixed(3)} ms over ${t.choices} choices`);
await browser.close();
server.close();
