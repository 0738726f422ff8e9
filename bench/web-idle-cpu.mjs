// CPU of the browser page while nothing but ambient motion runs: the idle main menu, a match
// waiting for the person's throw (the turn arrow bobbing) and the same match paused behind the
// quit question. Headless Chromium (SwiftShader, no GPU) on a 412 x 915 phone screen at device
// pixel ratio 2.625; the CPU time of every Chromium process (page, GPU, browser) is read from
// /proc, in percent of one core.
// Usage: node bench/web-idle-cpu.mjs [SECONDS_PER_STATE] [PAGE_FOLDER]   (build the page first)
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(new URL('../web/test/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const { startServer } = await import('../web/serve.mjs');

const seconds = Number(process.argv[2] || 10);
const root = process.argv[3] || new URL('../build/web/', import.meta.url).pathname;
const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const hz = 100;  // Linux's clock ticks per second in /proc/PID/stat

// CPU ticks of every process below this one (Chromium and its helpers), by kind of process.
function childTicks() {
  const parent = new Map(), ticks = new Map(), kind = new Map();
  for (const name of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(name), Number(fields[1]));
      ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
      const type = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${name}/cmdline`, 'utf8'));
      kind.set(Number(name), type ? type[1] : 'browser');
    } catch { /* gone meanwhile */ }
  }
  const out = { total: 0 };
  for (const [pid, t] of ticks) {
    for (let p = parent.get(pid); p; p = parent.get(p))
      if (p === process.pid) {
        out.total += t;
        out[kind.get(pid)] = (out[kind.get(pid)] || 0) + t;
        break;
      }
  }
  return out;
}

async function measure(label) {
  const t0 = childTicks(), start = Date.now();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const t1 = childTicks(), wall = (Date.now() - start) / 1000;
  const percent = (k) => (100 * ((t1[k] || 0) - (t0[k] || 0)) / hz / wall).toFixed(1);
  const parts = Object.keys(t1).filter((k) => k !== 'total').map((k) => `${k} ${percent(k)}`).join(', ');
  console.log(`${label.padEnd(28)} ${percent('total')} % of a core (${parts})`);
}

const server = await startServer({ root });
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
const context = await browser.newContext(phone);
const page = await context.newPage();
const ask = (r) => page.evaluate((r) => JSON.parse(Module.ccall('ludo_query', 'string', ['string'], [r])), r);
const tap = async (path) => { const p = await ask('point ' + path); await page.touchscreen.tap(p.x, p.y); await page.waitForTimeout(600); };
const drawn = page.waitForEvent('console', { predicate: (m) => m.text().startsWith('ludo: first frame') });
await page.goto(url + '?seed=2');
await drawn;
await page.waitForTimeout(3000);  // the menu's opening motion
await measure('main menu, idle');

await tap('Canvas/ChallengeUIHandler/MainMenu_Panel/Button_PlayWithComputer');
await tap('Canvas/ChallengeUIHandler/OfflineCanvas/ComputerPanel/BG/Button_Start');
await page.waitForTimeout(4000);  // the board comes in; the person's dice waits for a throw
await measure('match waiting for a throw');

await page.goBack();  // the back key: the quit question, the match held behind it
await page.waitForTimeout(1500);
await measure('match paused (quit question)');

await browser.close();
server.close();
