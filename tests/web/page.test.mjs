// The game's page in headless Chromium (WebGL 2 on SwiftShader), as a phone and a desktop browser
// see it. Run by scripts/test-web.sh against the web build.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  serveSite, launch, phoneContext, watchConsole, pageErrors, state, waitForState, touchStroke, touchEvent,
  toPage, colourShares, saveForPeople
} from './browser.mjs';

let site, browser;
before(async () => {
  site = await serveSite();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// Saved values the page starts with (only where the storage is still empty, so a reload keeps
// what the game saved).
const startWith = (values) => {
  for (const [k, v] of Object.entries(values)) if (localStorage.getItem(k) === null) localStorage.setItem(k, v);
};

async function openGame(context, storage) {
  if (storage) await context.addInitScript(startWith, storage);
  const page = await context.newPage();
  const log = watchConsole(page);
  await page.goto(site.url);
  await page.evaluate(() => window.ropebox.ready);
  return { page, log };
}

test('a phone plays a move: the page loads cleanly, a finger draws a rope between two poles, the opponent answers, the board shows', { timeout: 240000 }, async () => {
  const context = await phoneContext(browser);
  // The phone's vibrations, as the page asks for them.
  await context.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
  });
  const { page, log } = await openGame(context, { 'ropebox.Level': '2' });
  let s = await state(page);
  assert.equal(s.state, 'Gameplay');
  assert.equal(s.turn, 'Player');
  assert.equal(s.level.external, 2);
  // The canvas fills the phone's screen; on SwiftShader (a software rasteriser) it draws one pixel
  // per CSS pixel (on a GPU up to 2).
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return { w: r.width, h: r.height, bw: c.width, bh: c.height };
  });
  assert.deepEqual([canvas.w, canvas.h], [390, 844]);
  assert.deepEqual([canvas.bw, canvas.bh], [390, 844]);

  // The first free line whose two poles are on screen, aimed at from the state's screen points.
  const k = s.lines.findIndex((l) => l.by === 'none' && l.poles.every((p) => s.poles[p].screen));
  assert.ok(k >= 0, 'a free line with both poles on screen');
  const [a, b] = s.lines[k].poles;
  const from = await toPage(page, s.poles[a].screen), to = await toPage(page, s.poles[b].screen);
  await touchStroke(page, from, to);
  s = await waitForState(page, (t) => t.lines[k].by === 'player', `line ${k} drawn by the player`);
  s = await waitForState(page, (t) => t.lines.some((l) => l.by === 'enemy'), 'the opponent\'s answer');
  s = await waitForState(page, (t) => t.turn === 'Player' && !t.pending.rope, 'the player\'s next turn');
  assert.equal(s.ropes >= 2, true, `ropes on the board: ${s.ropes}`);
  // The rope's end reaching a pole buzzed the phone (a vibration pattern of whole milliseconds).
  const buzzes = await page.evaluate(() => window.vibrations);
  assert.ok(buzzes.length > 0 && buzzes.every((p) => p.length > 0 && p.every((ms) => Number.isInteger(ms) && ms >= 0)),
            JSON.stringify(buzzes));
  // The first tap started the sound.
  assert.equal(await page.evaluate(() => AL.currentCtx && AL.currentCtx.audioCtx.state), 'running');

  // Only the first finger draws: a second finger's stroke during it starts no rope of its own. Two
  // free lines with four different poles: the first finger draws one, the second the other.
  const free = s.lines.map((l, i) => ({ ...l, i })).filter((l) => l.by === 'none');
  const one = free[0], two = free.find((l) => !l.poles.some((p) => one.poles.includes(p)));
  assert.ok(one && two, 'two free lines without a common pole');
  const at = async (p) => toPage(page, s.poles[p].screen);
  const [a1, b1, a2, b2] = [await at(one.poles[0]), await at(one.poles[1]), await at(two.poles[0]), await at(two.poles[1])];
  await touchEvent(page, 'touchStart', [{ ...a1, id: 1 }]);
  await touchEvent(page, 'touchStart', [{ ...a1, id: 1 }, { ...a2, id: 2 }]);
  for (let k = 1; k <= 6; ++k) {
    const t = k / 6, mid = (p, q) => ({ x: p.x + (q.x - p.x) * t, y: p.y + (q.y - p.y) * t });
    await touchEvent(page, 'touchMove', [{ ...mid(a1, b1), id: 1 }, { ...mid(a2, b2), id: 2 }]);
  }
  await touchEvent(page, 'touchEnd', []);
  s = await waitForState(page, (t) => t.lines[one.i].by === 'player', 'the first finger\'s line');
  assert.equal(s.lines[two.i].by, 'none', 'the second finger drew nothing');
  s = await waitForState(page, (t) => t.turn === 'Player' && !t.pending.rope, 'the player\'s turn again', 90);

  // A stroke the system takes away (a cancelled touch) ends the rope: a third of the way to its
  // pole, away from every pole, it is discarded and nothing waits for the finger any more.
  const three = s.lines.map((l, i) => ({ ...l, i })).find((l) => l.by === 'none');
  const drawn = s.lines.filter((l) => l.by !== 'none').length;
  const [a3, b3] = [await at(three.poles[0]), await at(three.poles[1])];
  await touchEvent(page, 'touchStart', [{ ...a3, id: 3 }]);
  for (let k = 1; k <= 4; ++k)
    await touchEvent(page, 'touchMove', [{ x: a3.x + (b3.x - a3.x) * k / 12, y: a3.y + (b3.y - a3.y) * k / 12, id: 3 }]);
  assert.equal((await state(page)).pending.rope, true, 'the rope follows the finger');
  await touchEvent(page, 'touchCancel', []);
  s = await waitForState(page, (t) => !t.pending.rope, 'the cancelled rope gone');
  await page.waitForTimeout(500);
  s = await state(page);
  assert.equal(s.lines.filter((l) => l.by !== 'none').length, drawn, 'a cancelled stroke draws no line');
  assert.equal(s.turn, 'Player');

  // The touches neither scrolled nor zoomed the page.
  const view = await page.evaluate(() => ({ x: window.scrollX, y: window.scrollY, scale: window.visualViewport.scale }));
  assert.deepEqual(view, { x: 0, y: 0, scale: 1 });

  // The picture: mostly the grass, with the poles' wood and both sides' blue and red.
  await page.waitForTimeout(500);
  const png = await page.screenshot();
  const path = await saveForPeople('phone-after-a-move.png', png);
  const [grass, wood, blue, red] =
    await colourShares(page, png, [[142, 199, 119], [232, 200, 100], [61, 142, 255], [255, 84, 77]]);
  const shares = `grass ${grass.toFixed(3)}, wood ${wood.toFixed(3)}, blue ${blue.toFixed(4)}, red ${red.toFixed(4)} (${path})`;
  assert.ok(grass > 0.4, shares);
  assert.ok(wood > 0.004, shares);
  assert.ok(blue > 0.003, shares);
  assert.ok(red > 0.003, shares);

  // Turned to landscape, the canvas follows: the portrait game in a box of the full height.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(300);
  const turned = await page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return [r.width, r.height, c.width, c.height];
  });
  assert.deepEqual(turned, [219, 390, 219, 390]);

  assert.deepEqual(pageErrors(log), []);
  await context.close();
});

test('progress survives a reload: after skipping a level the reloaded page plays the next one', { timeout: 240000 }, async () => {
  const context = await phoneContext(browser);
  const { page, log } = await openGame(context, { 'ropebox.Level': '3' });
  let s = await state(page);
  assert.equal(s.level.external, 3);
  const skip = s.buttons.SkipBtnClicked;
  assert.ok(skip && skip.visible && skip.interactable, `the skip button: ${JSON.stringify(skip)}`);
  const [x0, y0, x1, y1] = skip.screen;
  const at = await toPage(page, [(x0 + x1) / 2, (y0 + y1) / 2]);
  await page.touchscreen.tap(at.x, at.y);
  // Skipping shows a rewarded advert that closes by itself, then the next level starts.
  await waitForState(page, (t) => t.level.external === 4 && t.prefs.Level === 4, 'level 4 after the skip', 90);

  // The reload is offline: the service worker's copy of the page plays.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  await page.evaluate(() => window.ropebox.ready);
  s = await state(page);
  assert.equal(s.level.external, 4);
  assert.equal(await page.evaluate(() => localStorage.getItem('ropebox.Level')), '4');
  // Offline too, every icon the manifest names is there for a home screen to take.
  const icons = await page.evaluate(async () => {
    const manifest = await (await fetch('manifest.webmanifest')).json();
    return Promise.all(manifest.icons.map(async (i) => {
      const r = await fetch(i.src);
      return { src: i.src, ok: r.ok, type: r.headers.get('content-type') || '', bytes: (await r.arrayBuffer()).byteLength };
    }));
  });
  assert.ok(icons.some((i) => i.type.startsWith('image/png')), `a PNG icon: ${JSON.stringify(icons)}`);
  for (const i of icons) assert.ok(i.ok && i.bytes > 0, `icon ${JSON.stringify(i)}`);
  assert.deepEqual(pageErrors(log), []);
  await context.close();
});

test('bad storage never stops the game: a damaged value gives its default with a warning, refused writes play on in memory (in a desktop window, with the mouse)', { timeout: 240000 }, async () => {
  // Damaged: the level is not a number, the coins are; the game starts at level 1 with the coins.
  let context = await phoneContext(browser);
  let { page, log } = await openGame(context, { 'ropebox.Level': 'twelve', 'ropebox.Coins': '40' });
  let s = await state(page);
  assert.equal(s.level.external, 1);
  assert.equal(s.prefs.Coins, 40);
  const warnings = log.filter((m) => m.type === 'warning' && m.text.includes('"ropebox.Level"'));
  assert.equal(warnings.length, 1, JSON.stringify(log.filter((m) => m.type === 'warning')));
  assert.deepEqual(pageErrors(log), []);
  await context.close();

  // A storage that refuses every write (a private window, a full quota): the game plays and keeps
  // its values in memory. On a desktop browser's landscape window the portrait game is letterboxed.
  context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(() => {
    Storage.prototype.setItem = function () { throw new DOMException('quota', 'QuotaExceededError'); };
  });
  ({ page, log } = await openGame(context, { }));
  s = await state(page);
  assert.equal(s.state, 'Gameplay');
  assert.ok(log.some((m) => m.type === 'warning' && /refuses to store/.test(m.text)),
            JSON.stringify(log.filter((m) => m.type === 'warning')));
  assert.ok(Object.keys(s.prefs).length > 0, 'the values the game set are kept in memory');
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  assert.deepEqual(box, [415, 0, 450, 800]);
  // The mouse plays on a desktop browser, aimed through the letterbox.
  const k = s.lines.findIndex((l) => l.by === 'none');
  const [from, to] = [await toPage(page, s.poles[s.lines[k].poles[0]].screen), await toPage(page, s.poles[s.lines[k].poles[1]].screen)];
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up();
  await waitForState(page, (t) => t.lines[k].by === 'player', 'the line drawn with the mouse');
  assert.deepEqual(pageErrors(log), []);
  await context.close();
});

test('without WebGL 2 the page says so instead of staying blank', { timeout: 120000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
    };
  });
  const page = await context.newPage();
  await page.goto(site.url);
  const message = page.locator('#message');
  await message.waitFor({ state: 'visible', timeout: 30000 });
  assert.match(await message.innerText(), /WebGL 2/);
  await assert.rejects(page.evaluate(() => window.ropebox.ready));
  // Nothing of the game was loaded.
  assert.equal(await page.evaluate(() => typeof window.Module), 'undefined');
  await context.close();
});
