// Takes the README's picture of the page on a phone-sized screen (build it first:
// bash scripts/web-build.sh). Usage: node web/screenshot.mjs [FILE]
import { createRequire } from 'node:module';

const require = createRequire(new URL('./test/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const { startServer } = await import('./serve.mjs');

const file = process.argv[2] || 'docs/screenshots/web_phone.png';
const server = await startServer({ root: new URL('../build/web/', import.meta.url).pathname });
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
const page = await browser.newPage({ viewport: { width: 412, height: 915 }, deviceScaleFactor: 1.3, isMobile: true, hasTouch: true });
const drawn = page.waitForEvent('console', { predicate: (m) => m.text().startsWith('ludo: first frame') });
await page.goto(`http://127.0.0.1:${server.address().port}/?seed=1`);
await drawn;
await page.waitForTimeout(800);
await page.screenshot({ path: file });
console.log('wrote ' + file);
await browser.close();
server.close();
