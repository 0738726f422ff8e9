// What the page tests do on a phone: load the page and wait for its first frame, ask the game
// about its scene, let frames pass, and tap an object where the game draws it.
import assert from 'node:assert/strict';

// Runs `navigate` and waits for the game's first frame after it.
export async function load(page, navigate) {
  const drawn = page.waitForEvent('console', { predicate: (m) => m.text().startsWith('ludo: first frame'), timeout: 30000 });
  await navigate();
  await drawn;
}

export const ask = (page, request) => page.evaluate((r) => JSON.parse(Module.ccall('ludo_query', 'string', ['string'], [r])), request);

export const frames = (page, n) => page.evaluate((n) => new Promise((done) => {
  const step = (left) => (left ? requestAnimationFrame(() => step(left - 1)) : done());
  step(n);
}), n);

// A real tap at the centre the game reports for the object, then `settle` frames.
export async function tapObject(page, path, settle) {
  const at = await ask(page, 'point ' + path);
  assert.ok(at, `${path} is not in the scene`);
  await page.touchscreen.tap(at.x, at.y);
  await frames(page, settle);
}
