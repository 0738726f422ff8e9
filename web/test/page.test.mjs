// The browser page on a phone-sized touch screen: Debian's Chromium driven by playwright-core,
// 412 x 915 at a device pixel ratio of 2.625, touched where the game says its buttons are.
// Run: bash scripts/web-build.sh, then node --test web/test/ (scripts/test.sh does both).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';
import { ask, frames as framesOf, load, tapObject } from './phone.mjs';

const ROOT = new URL('../../build/web/', import.meta.url).pathname;
const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const MENU = 'Canvas/ChallengeUIHandler/MainMenu_Panel';
const SETUP = 'Canvas/ChallengeUIHandler/OfflineCanvas';
const QUIT = 'Canvas/ChallengeUIHandler/Quit_Panel';
const WITHIN = { timeout: 90000 };  // a test that hangs fails instead

let browser;
let server;
let base;

before(async () => {
  server = await startServer({ root: ROOT });
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: process.env.LUDO_CHROMIUM || '/usr/bin/chromium',
    // Headless Chromium lets pages play sound without a gesture; a phone does not.
    args: ['--autoplay-policy=document-user-activation-required', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A fresh phone (its own storage) with the game's page open and its first frame drawn.
async function openPhone(query = '', initScript = null) {
  const context = await browser.newContext(PHONE);
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.lines.push('page error: ' + e.message));
  await load(page, () => page.goto(base + query));
  return { context, page };
}

const frames = (page, n = 3) => framesOf(page, n);
const tap = (page, path) => tapObject(page, path, 3);

async function waitShown(page, path, shown = true) {
  await page.waitForFunction(([p, want]) =>
    JSON.parse(Module.ccall('ludo_query', 'string', ['string'], ['shown ' + p])) === want, [path, shown], { timeout: 15000 });
}

// The back key, then Yes on the quit question: the page leaves to where it came from.
async function quitWithBackAndYes(page) {
  await page.goBack();
  await waitShown(page, QUIT);
  const quit = page.waitForEvent('console', { predicate: (m) => m.text() === 'ludo: quit', timeout: 10000 });
  const yes = await ask(page, `point ${QUIT}/BG/Button_Yes`);
  await page.touchscreen.tap(yes.x, yes.y);
  await quit;
  await page.waitForURL('about:blank');
}

// The pixels of a screenshot (PNG, 8-bit RGB or RGBA, not interlaced), read with node's zlib.
function decodePng(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), type = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      assert.equal(body[8], 8); assert.equal(body[12], 0);
      channels = { 2: 3, 6: 4 }[body[9]];
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data)), stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[y * stride + x - channels] : 0, b = y ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y ? out[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  return { width, height, at: (x, y) => [...out.subarray((y * width + x) * channels, (y * width + x) * channels + 3)] };
}

// The colour inside an element, near its left edge (away from its caption) and below its shine.
async function colourInside(page, shot, path) {
  const r = await ask(page, 'rect ' + path);
  const ratio = PHONE.deviceScaleFactor;
  return shot.at(Math.round((r.left + (r.right - r.left) * 0.08) * ratio), Math.round((r.top + (r.bottom - r.top) * 0.7) * ratio));
}
const near = (got, hex, tolerance) => {
  const want = [hex >> 16, (hex >> 8) & 255, hex & 255];
  return got.every((v, i) => Math.abs(v - want[i]) <= tolerance);
};

describe('the game page on a phone', { concurrency: 1 }, () => {
  test('draws the menu at the device resolution, the buttons in their colours', WITHIN, async () => {
    const { context, page } = await openPhone();
    const stats = await ask(page, 'stats');
    assert.equal(stats.pixels.x, Math.floor(412 * 2.625));
    assert.equal(stats.pixels.y, Math.floor(915 * 2.625));
    await frames(page);
    const shot = decodePng(await page.screenshot());
    assert.equal(shot.width, Math.round(412 * 2.625));
    for (const [name, hex] of [['Button_PlayWithFriends', 0x2eb872], ['Button_PlayWithComputer', 0x3b82f6],
                               ['Button_Quit', 0xe5484d], ['RuleSet/Classic', 0xffc83d]]) {
      const got = await colourInside(page, shot, `${MENU}/${name}`);
      assert.ok(near(got, hex, 60), `${name}: ${got} is not near #${hex.toString(16)}`);
    }
    await context.close();
  });

  test('sound is suspended until the first touch, that touch is heard, and silence suspends it again', WITHIN, async () => {
    // Where the vibration switch is (it clicks when touched), asked of another page.
    const probe = await openPhone();
    const at = await ask(probe.page, `point ${MENU}/Vibration`);
    await probe.context.close();
    const context = await browser.newContext(PHONE);
    // Counts the sound buffers that carry something audible.
    await context.addInitScript(() => {
      window.heard = 0;
      const make = AudioContext.prototype.createScriptProcessor;
      AudioContext.prototype.createScriptProcessor = function (...args) {
        const node = make.apply(this, args);
        let handler = null;
        Object.defineProperty(node, 'onaudioprocess', { set(f) { handler = f; }, get() { return handler; } });
        node.addEventListener('audioprocess', (e) => {
          if (handler) handler(e);
          if (e.outputBuffer.getChannelData(0).some((v) => Math.abs(v) > 0.01)) window.heard++;
        });
        return node;
      };
    });
    const page = await context.newPage();
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    // No page.evaluate before the touch: the browser would count it as a gesture.
    const suspended = page.waitForEvent('console', { predicate: (m) => m.text() === 'ludo: audio suspended', timeout: 30000 });
    await page.goto(base);
    await suspended;
    assert.ok(!lines.includes('ludo: audio running'), lines.join('\n'));
    const running = page.waitForEvent('console', { predicate: (m) => m.text() === 'ludo: audio running', timeout: 10000 });
    // Silent again, the sound stops costing CPU: the context is suspended, and the next sound
    // the game plays (no gesture this time) resumes it. Watched from before the touch, so that a
    // slow poll below cannot miss it.
    const silent = page.waitForEvent('console', { predicate: (m) => m.text() === 'ludo: audio suspended', timeout: 20000 });
    await page.touchscreen.tap(at.x, at.y);
    await running;
    await page.waitForFunction(() => window.heard > 0, null, { timeout: 5000 });
    await silent;
    const again = page.waitForEvent('console', { predicate: (m) => m.text() === 'ludo: audio running', timeout: 10000 });
    await page.evaluate(() => Module.ludoPage.soundPlayed(0.2));
    await again;
    await context.close();
  });

  test('a whole match against the computer, played by touch to the winners panel; the phone vibrates', WITHIN, async () => {
    // The browser's vibration, counted.
    const countVibrations = () => {
      window.vibrations = 0;
      navigator.vibrate = () => { window.vibrations++; return true; };
    };
    const { context, page } = await openPhone('?seed=5&test-clock=fast', countVibrations);
    await tap(page, `${MENU}/Vibration`);
    assert.equal(await ask(page, `shown ${MENU}/Vibration/VibrationOn`), true);
    await tap(page, `${MENU}/RuleSet/Quick`);
    await tap(page, `${MENU}/Button_PlayWithComputer`);
    await waitShown(page, `${SETUP}/ComputerPanel`);
    await tap(page, `${SETUP}/ComputerPanel/BG/2player`);
    await tap(page, `${SETUP}/ComputerPanel/BG/Button_Start`);
    const play = 'World/OfflineGamePlayParent';
    let touches = 0;
    for (let turn = 0; turn < 2000 && !(await ask(page, 'shown Canvas/OfflineGamePlayUI/WinnerPanel')); turn++) {
      const at = (await ask(page, `touchable ${play}/OfflineLudoBoard/Tokens_0`)) || (await ask(page, `touchable ${play}/Player_0/DiceHandller`));
      if (at) {
        await page.touchscreen.tap(at.x, at.y);
        touches++;
      }
      await frames(page, 2);
    }
    assert.equal(await ask(page, 'shown Canvas/OfflineGamePlayUI/WinnerPanel'), true, `no winner after ${touches} touches`);
    assert.ok(touches > 3);
    assert.ok(await page.evaluate(() => window.vibrations) > 0, 'the phone never vibrated');
    await context.close();
  });

  test('a challenge level played by touch to the won-level panel; the progress is kept across a reload', WITHIN, async () => {
    const { context, page } = await openPhone('?seed=3&test-clock=fast');
    const list = 'Canvas/ChallengeUIHandler/Level_Screen/Scroll View/Viewport/Content';
    await tap(page, `${MENU}/Button_Challenges`);
    await waitShown(page, 'Canvas/ChallengeUIHandler/Level_Screen');
    const storesBefore = await page.evaluate(() => Module.ludoStores || 0);
    await tap(page, `${list}/Level_1`);
    await waitShown(page, 'World/GamePlay');
    const won = 'Canvas/ChallengeGamePlayUI/WinPanel';
    let touches = 0;
    for (let i = 0; i < 600 && !(await ask(page, `shown ${won}`)); i++) {
      // The dice when it is ready, else the offered token (touching one that is not offered does nothing).
      const at = (await ask(page, 'touchable World/GamePlay/ChallengeDice')) || (await ask(page, 'touchable World/GamePlay/Board/Tokens'));
      if (at) {
        await page.touchscreen.tap(at.x, at.y);
        touches++;
      }
      await frames(page, 2);
    }
    assert.equal(await ask(page, `shown ${won}`), true, `level 1 not won after ${touches} touches`);
    // The progress ("currentLevel") has reached the browser's storage.
    await page.waitForFunction((n) => (Module.ludoStores || 0) > n, storesBefore);
    await load(page, () => page.reload());
    await tap(page, `${MENU}/Button_Challenges`);
    await waitShown(page, 'Canvas/ChallengeUIHandler/Level_Screen');
    assert.equal(await ask(page, `shown ${list}/Level_1/Complete`), true, 'level 1 is not shown as completed after the reload');
    assert.equal(await ask(page, `shown ${list}/Level_2/Base`), true, 'level 2 is not open after the reload');
    await context.close();
  });

  test('a token takes a touch that lands beside it: at least a 44 px target, the nearest offered token wins', WITHIN, async () => {
    const { context, page } = await openPhone('?seed=3&test-clock=fast');
    const list = 'Canvas/ChallengeUIHandler/Level_Screen/Scroll View/Viewport/Content';
    await tap(page, `${MENU}/Button_Challenges`);
    await waitShown(page, 'Canvas/ChallengeUIHandler/Level_Screen');
    await tap(page, `${list}/Level_1`);
    await waitShown(page, 'World/GamePlay');
    const won = 'Canvas/ChallengeGamePlayUI/WinPanel';
    let tokenTouches = 0;
    for (let i = 0; i < 600 && !(await ask(page, `shown ${won}`)); i++) {
      const dice = await ask(page, 'touchable World/GamePlay/ChallengeDice');
      const token = dice ? null : await ask(page, 'touchable World/GamePlay/Board/Tokens');
      if (dice) await page.touchscreen.tap(dice.x, dice.y);
      if (token) {
        await page.touchscreen.tap(token.x + 15, token.y - 14);  // 20.5 px from its centre, off the token itself
        tokenTouches++;
      }
      await frames(page, 2);
    }
    assert.equal(await ask(page, `shown ${won}`), true, `level 1 not won with ${tokenTouches} touches beside the tokens`);
    await context.close();
  });

  test("the page keeps out of a notch's safe area", WITHIN, async () => {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 40, bottom: 24, left: 0, right: 0 } });
    await load(page, () => page.goto(base));
    const canvas = await page.evaluate(() => JSON.parse(JSON.stringify(document.getElementById('canvas').getBoundingClientRect())));
    assert.equal(canvas.top, 40);
    assert.equal(canvas.bottom, 915 - 24);
    const stats = await ask(page, 'stats');
    assert.equal(stats.pixels.y, Math.floor((915 - 40 - 24) * 2.625));
    for (const name of ['Button_Quit', 'Sound', 'Vibration']) {
      const r = await ask(page, `rect ${MENU}/${name}`);
      assert.ok(r.top >= 40, `${name} at ${JSON.stringify(r)} lies under the notch`);
    }
    // Touches still land where the game draws: the sound switch answers.
    await tap(page, `${MENU}/Sound`);
    assert.equal(await ask(page, `shown ${MENU}/Sound/SoundOff`), true);
    await context.close();
  });

  test('names are typed through the phone keyboard, word completion included; a closed panel lets go of it', WITHIN, async () => {
    const { context, page } = await openPhone();
    const field = `${SETUP}/LocalPanel/1/Field/InputField`;
    await tap(page, `${MENU}/Button_PlayWithFriends`);
    await waitShown(page, `${SETUP}/LocalPanel`);
    await tap(page, field);
    await page.waitForFunction(() => document.activeElement?.id === 'keyboard');
    await page.keyboard.type('Mra');
    // The keyboard's completion replaces the word: "Mra" becomes "Mary".
    await page.evaluate(() => {
      const input = document.getElementById('keyboard');
      input.setRangeText('Mary', 0, input.value.length, 'end');
      input.dispatchEvent(new InputEvent('input', { inputType: 'insertReplacementText', data: 'Mary' }));
    });
    await page.keyboard.press('Backspace');
    await page.keyboard.type('ia');
    await frames(page);
    assert.equal(await ask(page, 'text ' + field), 'Maria');
    // Closed with the back key, the panel's field no longer takes typing.
    await page.goBack();
    await waitShown(page, `${SETUP}/LocalPanel`, false);
    await frames(page);
    assert.equal(await ask(page, 'focus'), null);
    assert.notEqual(await page.evaluate(() => document.activeElement?.id), 'keyboard');
    await page.keyboard.type('x');
    await frames(page);
    assert.equal(await ask(page, 'text ' + field), 'Maria');
    await context.close();
  });

  test('Enter ends a name entry, and touching the field again brings the keyboard back', WITHIN, async () => {
    const { context, page } = await openPhone();
    const field = `${SETUP}/LocalPanel/1/Field/InputField`;
    await tap(page, `${MENU}/Button_PlayWithFriends`);
    await waitShown(page, `${SETUP}/LocalPanel`);
    for (const [typed, want] of [['Ann', 'Ann'], ['a', 'Anna']]) {
      await tap(page, field);
      await page.waitForFunction(() => document.activeElement?.id === 'keyboard', null, { timeout: 5000 });
      await page.keyboard.type(typed);
      await frames(page);
      assert.equal(await ask(page, 'text ' + field), want);
      await page.keyboard.press('Enter');  // the phone keyboard's Done
      await frames(page);
      assert.equal(await ask(page, 'focus'), null, 'the field still holds the focus after Enter');
      assert.notEqual(await page.evaluate(() => document.activeElement?.id), 'keyboard');
      assert.equal(await ask(page, `shown ${SETUP}/LocalPanel`), true, 'Enter started the match');
    }
    await context.close();
  });

  // The ink inside a name field: dark pixels (letters), and mid greys (a grey emoji in its colours).
  async function inkIn(page, field) {
    await frames(page, 3);
    const shot = decodePng(await page.screenshot());
    const r = await ask(page, `rect ${field}`);
    const ratio = PHONE.deviceScaleFactor;
    let dark = 0, grey = 0;
    for (let x = Math.round(r.left * ratio); x < Math.round(r.right * ratio); x++)
      for (let y = Math.round(r.top * ratio); y < Math.round(r.bottom * ratio); y++) {
        const c = shot.at(x, y);
        if (c.every((v) => v < 110)) dark++;
        else if (c.every((v) => v > 110 && v < 210) && Math.max(...c) - Math.min(...c) < 30) grey++;
      }
    return { dark, grey };
  }

  test('a name of letters and emoji shows both, and a grey emoji in its own colours', WITHIN, async () => {
    const { context, page } = await openPhone();
    await tap(page, `${MENU}/Button_PlayWithFriends`);
    const first = `${SETUP}/LocalPanel/1/Field/InputField`, second = `${SETUP}/LocalPanel/2/Field/InputField`;
    await tap(page, first);
    await page.keyboard.type('Mia');
    const letters = await inkIn(page, first);
    assert.ok(letters.dark > 100, `no letters drawn (${letters.dark} dark pixels)`);
    await page.keyboard.type('\u{1F3B2}');  // a die, joined to the letters
    const joined = await inkIn(page, first);
    assert.ok(joined.dark >= letters.dark * 0.9, `the letters went (${letters.dark} dark pixels before the emoji, ${joined.dark} after)`);
    await tap(page, second);
    await page.keyboard.type('\u{1F418}');  // an elephant: grey
    const grey = await inkIn(page, second);
    assert.ok(grey.grey > grey.dark, `the grey emoji is drawn as a dark shape (${grey.dark} dark, ${grey.grey} grey pixels)`);
    await context.close();
  });

  test("names in any script are drawn by the page's own text engine", WITHIN, async () => {
    const { context, page } = await openPhone();
    assert.ok(page.lines.some((l) => l.includes("text drawn by the page's own text engine")), page.lines.join('\n'));
    await tap(page, `${MENU}/Button_PlayWithFriends`);
    const field = `${SETUP}/LocalPanel/1/Field/InputField`;
    await tap(page, field);
    await page.keyboard.type('محمد علي');
    await frames(page, 3);
    assert.equal(await ask(page, `text ${field}`), 'محمد علي');
    // The name is drawn: dark pixels inside the field where it stands.
    const shot = decodePng(await page.screenshot());
    const r = await ask(page, `rect ${field}`);
    const ratio = PHONE.deviceScaleFactor;
    let ink = 0;
    for (let x = Math.round(r.left * ratio); x < Math.round(r.right * ratio); x += 2)
      for (let y = Math.round(r.top * ratio); y < Math.round(r.bottom * ratio); y += 2)
        if (shot.at(x, y).every((v) => v < 110)) ink++;
    assert.ok(ink > 40, `no name drawn in the field (${ink} dark pixels)`);
    await context.close();
  });

  test('the back button closes a panel, then asks whether to quit', WITHIN, async () => {
    const { context, page } = await openPhone();
    await tap(page, `${MENU}/Button_PlayWithComputer`);
    await waitShown(page, `${SETUP}/ComputerPanel`);
    await page.goBack();
    await waitShown(page, `${SETUP}/ComputerPanel`, false);
    assert.equal(new URL(page.url()).origin + '/', base, 'the page was left');
    await page.goBack();
    await waitShown(page, QUIT);
    await tap(page, `${QUIT}/BG/Button_No`);
    await waitShown(page, QUIT, false);
    // Answered yes, the game quits and the page goes back past its own history entries.
    await quitWithBackAndYes(page);
    await context.close();
  });

  test('Exit, Yes after a reload leaves the page too, never a dead screen', WITHIN, async () => {
    const { context, page } = await openPhone();
    await load(page, () => page.reload());
    await load(page, () => page.reload());
    await quitWithBackAndYes(page);
    await context.close();
  });

  test('a page with nothing to go back to offers a new game after Exit', WITHIN, async () => {
    const { context, page } = await openPhone();
    // As in a page opened on its own: going back leads nowhere.
    await page.evaluate(() => { history.go = () => {}; Module.ludoPage.leave(); });
    await page.locator('#closed button').waitFor({ state: 'visible', timeout: 10000 });
    await load(page, () => page.locator('#closed button').tap());
    assert.equal(await ask(page, `shown ${MENU}`), true);
    await context.close();
  });

  test('house rules chosen by touch on the Rules page hold for a match of two against two and across a reload', WITHIN, async () => {
    const { context, page } = await openPhone('?seed=5&test-clock=fast');
    await tap(page, `${MENU}/RuleSet/Quick`);  // a short match
    await tap(page, `${MENU}/Button_PlayWithComputer`);
    await waitShown(page, `${SETUP}/ComputerPanel`);
    await tap(page, `${SETUP}/ComputerPanel/BG/4player`);
    await tap(page, `${SETUP}/ComputerPanel/BG/Button_Rules`);
    await waitShown(page, `${SETUP}/RulesPanel`);
    for (const option of ['Rule_teams', 'Rule_blocks', 'Speed_instant']) await tap(page, `${SETUP}/RulesPanel/Card/${option}`);
    assert.equal(await ask(page, `shown ${SETUP}/RulesPanel/Card/Rule_teams/Image`), true);
    assert.equal(await ask(page, `shown ${SETUP}/RulesPanel/Card/Speed_instant/Image`), true);
    await tap(page, `${SETUP}/RulesPanel/Card/Button_Done`);
    await tap(page, `${SETUP}/ComputerPanel/BG/Button_Start`);
    const play = 'World/OfflineGamePlayParent';
    const winners = 'Canvas/OfflineGamePlayUI/WinnerPanel';
    for (let turn = 0; turn < 3000 && !(await ask(page, `shown ${winners}`)); turn++) {
      const at = (await ask(page, `touchable ${play}/OfflineLudoBoard`)) || (await ask(page, `touchable ${play}/Player_0/DiceHandller`));
      if (at) await page.touchscreen.tap(at.x, at.y);
      await frames(page, 2);
    }
    assert.equal(await ask(page, `shown ${winners}`), true, 'the match of two against two never ended');
    assert.equal(await ask(page, `text ${winners}/BG/Text_Title`), 'Winning team');
    assert.match(await ask(page, `text ${winners}/BG/Row_1/NameHolder/Text_Name`), / & /);
    await page.waitForFunction(() => (Module.ludoStores || 0) >= 1);
    await load(page, () => page.reload());
    assert.match(await ask(page, `text ${MENU}/RuleSet/Hint`), /^Quick: .*House rules: Blocks, Teams · instant turns$/);
    await context.close();
  });

  test('a setting is kept across a reload', WITHIN, async () => {
    const { context, page } = await openPhone();
    assert.equal(await ask(page, `shown ${MENU}/Sound/SoundOff`), false);
    await page.waitForFunction(() => Module.ludoStores >= 1);  // the store after the first frame
    const stores = await page.evaluate(() => Module.ludoStores);
    await tap(page, `${MENU}/Sound`);
    assert.equal(await ask(page, `shown ${MENU}/Sound/SoundOff`), true);
    await page.waitForFunction((n) => (Module.ludoStores || 0) > n, stores);
    await load(page, () => page.reload());
    assert.equal(await ask(page, `shown ${MENU}/Sound/SoundOff`), true);
    await context.close();
  });

  test('a corrupt settings file is moved aside and the game starts', WITHIN, async () => {
    const { context, page } = await openPhone();
    await page.evaluate(() => new Promise((done, fail) => {
      Module.FS.writeFile('/data/settings.json', '{"sound_status": ');
      Module.FS.syncfs(false, (err) => (err ? fail(err) : done()));
    }));
    page.lines.length = 0;
    await load(page, () => page.reload());
    assert.ok(page.lines.some((l) => l.includes('settings.json') && l.includes('moved to')), page.lines.join('\n'));
    const files = await page.evaluate(() => Module.FS.readdir('/data'));
    assert.ok(files.some((f) => f.startsWith('settings.json.bad-')), files.join(' '));
    assert.equal(await ask(page, `shown ${MENU}`), true);
    await context.close();
  });

  test('the page starts with the server stopped, from its service worker', WITHIN, async () => {
    const own = await startServer({ root: ROOT });
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    const url = `http://127.0.0.1:${own.address().port}/`;
    await load(page, () => page.goto(url));
    const controlled = await page.evaluate(() => Promise.race([
      new Promise((done) => setTimeout(() => done(false), 15000)),
      navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller ||
        new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done))).then(() => true),
    ]));
    assert.ok(controlled, 'no service worker took the page over');
    const closed = new Promise((done) => own.close(done));
    own.closeAllConnections();  // the browser's kept-alive connections too
    await closed;
    await load(page, () => page.reload());
    assert.equal(await ask(page, `shown ${MENU}`), true);
    await context.close();
  });

  test('a first visit downloads each file once, the service worker\'s copy included', WITHIN, async () => {
    const own = await startServer({ root: ROOT });
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    await load(page, () => page.goto(`http://127.0.0.1:${own.address().port}/`));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 15000 });
    const full = new Map();
    for (const { path, status, bytes } of own.sent)
      if (status === 200) full.set(path, [...(full.get(path) || []), bytes]);
    const twice = [...full].filter(([, sends]) => sends.length > 1).map(([path]) => path);
    assert.deepEqual(twice, [], `downloaded twice: ${twice.join(', ')}`);
    const total = own.sent.reduce((t, s) => t + s.bytes, 0);
    const sizes = JSON.parse(readFileSync(ROOT + 'sizes.json', 'utf8')).sizes;
    const files = Object.values(sizes).reduce((t, s) => t + s.gzip, 0);
    assert.ok(total <= files * 1.02, `a first visit took ${total} bytes for ${files} bytes of files`);
    own.close();
    own.closeAllConnections();
    await context.close();
  });

  // Share: the share sheet where the page has one, else the clipboard; "Copied" only when it was.
  async function shareWith(initScript, permissions = []) {
    const { context, page } = await openPhone('', initScript);
    if (permissions.length) await context.grantPermissions(permissions, { origin: base });
    await tap(page, `${MENU}/Button_Share`);
    await page.waitForFunction(() => Module.ludoShareOutcome !== undefined, null, { timeout: 10000 });
    await frames(page, 3);
    const toast = (await ask(page, 'shown ToastCanvas/Toast')) ? await ask(page, 'text ToastCanvas/Toast/Text') : '';
    return { context, page, toast };
  }
  test('share uses the share sheet where there is one', WITHIN, async () => {
    const { context, page, toast } = await shareWith(
      () => { navigator.share = (data) => { window.sharedText = data.text; return Promise.resolve(); }; });
    assert.match(await page.evaluate(() => window.sharedText), /Ludo|ludo/);
    assert.doesNotMatch(toast, /Copied/);
    await context.close();
  });

  test('share copies to the clipboard without a share sheet, and says so', WITHIN, async () => {
    const { context, page, toast } = await shareWith(
      () => Object.defineProperty(Navigator.prototype, 'share', { value: undefined }), ['clipboard-read', 'clipboard-write']);
    assert.match(toast, /Copied/);
    assert.match(await page.evaluate(() => navigator.clipboard.readText()), /Ludo|ludo/);
    await context.close();
  });

  test('share shows the text to copy by hand when nothing took it, and never says "Copied"', WITHIN, async () => {
    const { context, page, toast } = await shareWith(() => {
      Object.defineProperty(Navigator.prototype, 'share', { value: undefined });
      Object.defineProperty(Navigator.prototype, 'clipboard', { value: { writeText: () => Promise.reject(new Error('denied')) } });
    });
    assert.doesNotMatch(toast, /Copied/);
    assert.equal(await page.locator('#share-box').isVisible(), true);
    assert.match(await page.locator('#share-box textarea').inputValue(), /Ludo|ludo/);
    await page.locator('#share-box button').tap();
    assert.equal(await page.locator('#share-box').isVisible(), false);
    await context.close();
  });

  test('a match waiting for a throw draws only its bobbing arrow, a few times a second, paused too', WITHIN, async () => {
    const { context, page } = await openPhone('?seed=2');
    await tap(page, `${MENU}/Button_PlayWithComputer`);
    await waitShown(page, `${SETUP}/ComputerPanel`);
    await tap(page, `${SETUP}/ComputerPanel/BG/Button_Start`);
    await page.waitForFunction(() => JSON.parse(Module.ccall('ludo_query', 'string', ['string'],
      ['shown BoardCanvas/OfflineGamePlaySeatsUI/TurnArrow_0'])), null, { timeout: 20000 });
    await page.waitForTimeout(2500);  // the board has come in, the dice waits
    const drawnIn = async (ms) => {
      const before = (await ask(page, 'stats')).drawnFrames;
      await page.waitForTimeout(ms);
      return (await ask(page, 'stats')).drawnFrames - before;
    };
    const waiting = await drawnIn(3000);
    assert.ok(waiting <= 24, `${waiting} frames drawn in 3 s of waiting for a throw`);
    await page.goBack();  // the quit question pauses the match
    await waitShown(page, QUIT);
    await page.waitForTimeout(1500);
    const paused = await drawnIn(3000);
    assert.ok(paused <= 24, `${paused} frames drawn in 3 s of a paused match`);
    await context.close();
  });

  test('a seed that is not a whole number is refused with one line on the page', WITHIN, async () => {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    await page.goto(base + '?seed=12abc');
    const note = page.locator('#loading');
    await note.filter({ hasText: 'could not start' }).waitFor({ timeout: 30000 });
    assert.match(await note.textContent(), /--seed needs a whole number/);
    await context.close();
  });

  test('held sideways, the menu uses the width and its buttons stay a finger wide', WITHIN, async () => {
    const context = await browser.newContext({ ...PHONE, viewport: { width: 915, height: 412 } });
    const page = await context.newPage();
    await load(page, () => page.goto(base));
    for (const name of ['Button_PlayWithFriends', 'Button_PlayWithComputer', 'Button_Challenges', 'RuleSet/Quick', 'Button_Quit', 'Sound']) {
      const r = await ask(page, `rect ${MENU}/${name}`);
      assert.ok(r.bottom - r.top >= 44, `${name} is ${(r.bottom - r.top).toFixed(1)} px tall`);
      assert.ok(r.top >= 0 && r.bottom <= 412 && r.left >= 0 && r.right <= 915, `${name} at ${JSON.stringify(r)} is off the page`);
    }
    const board = await ask(page, `rect ${MENU}/BoardPicture`), friends = await ask(page, `rect ${MENU}/Button_PlayWithFriends`);
    assert.ok(board.right < friends.left, 'the board and the buttons are not side by side');
    await tap(page, `${MENU}/Button_PlayWithFriends`);
    await waitShown(page, `${SETUP}/LocalPanel`);
    await context.close();
  });

  test('the page re-fits when it gets shorter (a phone keyboard opening)', WITHIN, async () => {
    const { context, page } = await openPhone();
    await page.setViewportSize({ width: 412, height: 560 });
    await frames(page, 5);
    const shot = decodePng(await page.screenshot());
    for (const name of ['Button_Quit', 'Sound', 'Vibration']) {
      const r = await ask(page, `rect ${MENU}/${name}`);
      assert.ok(r.top >= 0 && r.bottom <= 560, `${name} at ${JSON.stringify(r)} is off the page`);
    }
    const exit = await colourInside(page, shot, `${MENU}/Button_Quit`);
    assert.ok(near(exit, 0xe5484d, 60), `Exit shows ${exit}`);
    await context.close();
  });
});
