// Online play in the page: two phones (two browser contexts, 412 x 915, touch) play a two-seat
// room against each other through a real ludo-server and redis-server started here on free
// loopback ports; one joins by the invitation link `?room=CODE`. Then a page is reloaded in the
// middle of a match and continues it. The page is built by scripts/web-build.sh and the server
// by the release build (build/release/ludo-server).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer, connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';
import { ask, frames as framesOf, load, tapObject } from './phone.mjs';

const ROOT = new URL('../../build/web/', import.meta.url).pathname;
const SERVER = process.env.LUDO_SERVER_PROGRAM || new URL('../../build/release/ludo-server', import.meta.url).pathname;
const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const UI = 'Canvas/ChallengeUIHandler';
const PLAY = 'World/OfflineGamePlayParent';
const WINNERS = 'Canvas/OfflineGamePlayUI/WinnerPanel';
const WITHIN = { timeout: 600000 };  // a test that hangs fails instead; a two-core machine plays a whole match in about 2–3 min

let browser, page_server, base, dir, redis, game, gameUrl;

const freePort = () => new Promise((done) => {
  const s = createServer();
  s.listen(0, '127.0.0.1', () => {
    const { port } = s.address();
    s.close(() => done(port));
  });
});

// Sends `request` to the port; resolves with the answer's start, or '' when nothing listens.
const askPort = (port, request) => new Promise((done) => {
  const s = connect(port, '127.0.0.1');
  let answer = '';
  s.on('connect', () => s.write(request));
  s.on('data', (d) => { answer += d; s.destroy(); done(answer); });
  s.on('error', () => done(''));
  setTimeout(() => { s.destroy(); done(answer); }, 2000);
});

async function waitUntil(ready, what) {
  for (let i = 0; i < 3000; i++) {
    if (await ready()) return;
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error(what + ' did not come up');
}

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'ludo-online-web-'));
  const redisPort = await freePort();
  redis = spawn('redis-server', ['--port', String(redisPort), '--bind', '127.0.0.1', '--save', '', '--appendonly', 'yes', '--dir', dir],
    { stdio: 'ignore' });
  await waitUntil(async () => (await askPort(redisPort, 'PING\r\n')).startsWith('+PONG'), 'redis-server');
  const gamePort = await freePort();
  game = spawn(SERVER, ['--port', String(gamePort), '--redis', `127.0.0.1:${redisPort}`], { stdio: 'ignore' });
  await waitUntil(async () => (await askPort(gamePort, 'GET /health HTTP/1.1\r\nHost: x\r\n\r\n')).includes(' 200 '), 'ludo-server');
  gameUrl = `ws://127.0.0.1:${gamePort}/`;
  page_server = await startServer({ root: ROOT });
  base = `http://127.0.0.1:${page_server.address().port}/`;
  browser = await chromium.launch({
    executablePath: process.env.LUDO_CHROMIUM || '/usr/bin/chromium',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
});

after(async () => {
  await browser?.close();
  page_server?.close();
  game?.kill();
  redis?.kill();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

// A phone of its own (its own storage) whose game talks to the test's server: the page's own host
// would be port 8090, which the test does not own. A link cannot do this; only the page's script.
async function openPhone(query = '') {
  const context = await browser.newContext(PHONE);
  await context.addInitScript((url) => { window.ludoOnlineServer = url; }, gameUrl);
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  await load(page, () => page.goto(base + query));
  return { context, page };
}

const frames = (page, n = 2) => framesOf(page, n);
const tap = (page, path) => tapObject(page, path, 2);

async function waitFor(page, check, what) {
  for (let i = 0; i < 1500; i++) {
    if (await check()) return;
    await frames(page, 2);
  }
  throw new Error('never: ' + what + '\n' + page.lines.slice(-20).join('\n'));
}

// One touch for the seat when its dice or a token is on offer; true when it touched.
async function act(page, seat) {
  const at = (await ask(page, `touchable ${PLAY}/OfflineLudoBoard/Tokens_${seat}`)) || (await ask(page, `touchable ${PLAY}/Player_${seat}/DiceHandller`));
  if (!at) return false;
  await page.touchscreen.tap(at.x, at.y);
  return true;
}

async function createRoom(page) {
  await tap(page, `${UI}/MainMenu_Panel/Button_PlayOnline`);
  await tap(page, `${UI}/OnlinePanel/Card/Button_CreateRoom`);
  await tap(page, `${UI}/OnlineCreatePanel/Card/Seats_2`);
  await tap(page, `${UI}/OnlineCreatePanel/Card/Computers_0`);
  await tap(page, `${UI}/OnlineCreatePanel/Card/Quick`);
  await tap(page, `${UI}/OnlineCreatePanel/Card/Button_Create`);
  let code = '';
  await waitFor(page, async () => (code = (await ask(page, `text ${UI}/OnlineLobbyPanel/Card/Text_Code`)) || '').length === 6, 'the room code');
  return code;
}

// Both phones play their seats (0 and 2) until both show the winners, or `until` says stop.
async function playBoth(a, b, until = async () => false) {
  let touches = 0;
  for (let i = 0; i < 20000; i++) {
    const overA = await ask(a, `shown ${WINNERS}`), overB = await ask(b, `shown ${WINNERS}`);
    if (overA && overB) return touches;
    if (await until(touches)) return touches;
    if (await act(a, 0)) touches++;
    if (await act(b, 2)) touches++;
    await Promise.all([frames(a, 1), frames(b, 1)]);
  }
  throw new Error(`no end after ${touches} touches`);
}

describe('online play in the page', () => {
  test('two phones play a room to the end, one joining by the ?room= link; the dice check passes on both', WITHIN, async () => {
    const one = await openPhone('?test-clock=fast');
    const code = await createRoom(one.page);
    const two = await openPhone(`?room=${code.toLowerCase()}&test-clock=fast`);
    // The invitation opens the join panel with its code; the server is the page's, not the link's.
    assert.equal(await ask(two.page, `shown ${UI}/OnlineJoinPanel`), true);
    assert.equal(await ask(two.page, `text ${UI}/OnlineJoinPanel/Card/Field_Code/InputField`), code);
    await tap(two.page, `${UI}/OnlineJoinPanel/Card/Button_Join`);
    await waitFor(one.page, async () => (await ask(one.page, `text ${UI}/OnlineLobbyPanel/Card/Text_Status`) || '').startsWith('Everyone'), 'a full room');
    await tap(one.page, `${UI}/OnlineLobbyPanel/Card/Button_Start`);
    const touches = await playBoth(one.page, two.page);
    assert.ok(touches > 4, `only ${touches} touches`);
    for (const { page } of [one, two]) {
      const check = await ask(page, `text ${WINNERS}/BG/Text_DiceCheck`);
      assert.match(check, /^Dice checked: all \d+ throws as the rules say$/);
    }
    await one.context.close();
    await two.context.close();
  });

  test('a page reloaded in the middle of a match continues it', WITHIN, async () => {
    const one = await openPhone('?test-clock=fast');
    const code = await createRoom(one.page);
    const two = await openPhone(`?room=${code}&test-clock=fast`);
    await tap(two.page, `${UI}/OnlineJoinPanel/Card/Button_Join`);
    await waitFor(one.page, async () => (await ask(one.page, `text ${UI}/OnlineLobbyPanel/Card/Text_Status`) || '').startsWith('Everyone'), 'a full room');
    await tap(one.page, `${UI}/OnlineLobbyPanel/Card/Button_Start`);
    await playBoth(one.page, two.page, async (touches) => touches >= 6);

    await load(two.page, () => two.page.reload());
    await waitFor(two.page, async () => ask(two.page, `shown ${UI}/MainMenu_Panel/Button_Continue`), 'Continue after the reload');
    assert.equal(await ask(two.page, `text ${UI}/MainMenu_Panel/Button_Continue/Summary`), `Online room ${code}`);
    await tap(two.page, `${UI}/MainMenu_Panel/Button_Continue`);
    await waitFor(two.page, async () => ask(two.page, `shown ${PLAY}`), 'the match again');
    await playBoth(one.page, two.page);
    assert.match(await ask(two.page, `text ${WINNERS}/BG/Text_DiceCheck`), /^Dice checked/);
    await one.context.close();
    await two.context.close();
  });
});
