// What the browser tests share: the built page served on 127.0.0.1, Debian's Chromium through
// playwright-core with WebGL 2 on SwiftShader, a phone context, and touch strokes.
import { createServer } from 'node:http';
import { readFile, mkdir } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { extname, join, normalize, resolve, dirname } from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const siteDir = resolve(process.env.ROPEBOX_WEB_SITE || join(here, '../../build/web/site'));
export const outputDir = resolve(process.env.ROPEBOX_WEB_OUTPUT || join(here, '../../build/web/test-output'));

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png'
};

// Serves the site folder on 127.0.0.1 (a free port). Resolves to { url, close }.
export async function serveSite() {
  if (!existsSync(join(siteDir, 'index.html')))
    throw new Error(`no built page in ${siteDir}: build the web preset first (cmake --preset web && cmake --build --preset web)`);
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^([/\\])+/, '');
    const file = join(siteDir, path === '' ? 'index.html' : path);
    if (!file.startsWith(siteDir)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Content-Length': body.length });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((ok) => server.close(ok)) };
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('which', [name], { encoding: 'utf8' }).trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (Debian package chromium)');
}

// WebGL 2 on SwiftShader, no network but the page's own.
export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader']
  });
}

// A phone: 390 x 844 CSS pixels at three device pixels each, touch, mobile viewport.
export function phoneContext(browser) {
  return browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
}

// Every console message and page error, for the assertions.
export function watchConsole(page) {
  const log = [];
  page.on('console', (m) => log.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => log.push({ type: 'pageerror', text: String(e) }));
  return log;
}

// The browser's own driver chatter (SwiftShader performance notes) is not the page's.
export function pageErrors(log) {
  return log.filter((m) => (m.type === 'error' || m.type === 'pageerror') && !/GL Driver Message/.test(m.text));
}

export const state = (page) => page.evaluate(() => window.ropebox.state());

// Waits until `test(state)` holds, polling the page's state; fails after `seconds` with the last state.
export async function waitForState(page, test, what, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let s = null;
  while (Date.now() < end) {
    s = await state(page);
    if (s && test(s)) return s;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(s).slice(0, 800)}`);
}

// A finger's stroke through the browser's touch events: down at `from`, moves, up at `to` (page
// CSS pixels). Each event is a real touch event on the page, as a phone sends them.
export async function touchStroke(page, from, to, steps = 8) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  await page.waitForTimeout(50);
  for (let k = 1; k <= steps; ++k) {
    const t = k / steps;
    await cdp.send('Input.dispatchTouchEvent', {
      type: 'touchMove', touchPoints: point({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t })
    });
    await page.waitForTimeout(40);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Raw touch events through the browser's input pipeline: `points` are the fingers down after the
// event, as [{ x, y, id }] in page CSS pixels (none for touchEnd and touchCancel, which lift all).
// The browser keeps the fingers per session: one session per page.
const sessions = new WeakMap();
export async function touchEvent(page, type, points) {
  if (!sessions.has(page)) sessions.set(page, await page.context().newCDPSession(page));
  await sessions.get(page).send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 }))
  });
  await page.waitForTimeout(60);
}

// A state's screen point (pixels from the bottom-left of the drawing buffer) as a page point.
export const toPage = (page, p) => page.evaluate((q) => window.ropebox.toPage(q), p);

// How much of a PNG (a page screenshot) is near each colour: the fractions of its pixels within
// `tolerance` of each [r, g, b], decoded by the page's own image decoder.
export async function colourShares(page, png, colours, tolerance = 40) {
  return page.evaluate(async ({ b64, colours, tolerance }) => {
    const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
    const img = await createImageBitmap(blob);
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const counts = colours.map(() => 0);
    for (let i = 0; i < px.length; i += 4)
      colours.forEach((col, k) => {
        if (Math.abs(px[i] - col[0]) <= tolerance && Math.abs(px[i + 1] - col[1]) <= tolerance &&
            Math.abs(px[i + 2] - col[2]) <= tolerance) ++counts[k];
      });
    return counts.map((n) => n / (px.length / 4));
  }, { b64: png.toString('base64'), colours, tolerance });
}

export async function saveForPeople(name, png) {
  await mkdir(outputDir, { recursive: true });
  const { writeFile } = await import('node:fs/promises');
  const path = join(outputDir, name);
  await writeFile(path, png);
  return path;
}
