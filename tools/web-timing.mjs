// The page's timings in headless Chromium on SwiftShader, in the browser tests' phone (390 x 844 at
// 3x, drawn at 2x): the time from navigation to the first frame, and the median frame time (from
// one animation frame to the next) over 10 s of play, while a finger draws ropes.
//   node tools/web-timing.mjs [--seconds 10] [--scale 3]   (--scale: the phone's device pixel ratio)
// Needs the web build and tests/web's packages (scripts/test-web.sh installs them).
import { serveSite, launch, state, touchStroke, toPage } from '../tests/web/browser.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? Number(args[args.indexOf(name) + 1]) : fallback);
const seconds = option('--seconds', 10);
const scale = option('--scale', 3);
const site = await serveSite();
const browser = await launch();
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: scale, hasTouch: true, isMobile: true });
await context.addInitScript(() => { localStorage.setItem('ropebox.Level', '5'); });
const page = await context.newPage();
await page.goto(site.url);
await page.evaluate(() => window.ropebox.ready);
const firstFrame = (await page.evaluate(() => window.ropebox.stats())).navigationToFirstFrameMs;

const frames = page.evaluate((ms) => new Promise((done) => {
  const times = [];
  const end = performance.now() + ms;
  const tick = (t) => {
    times.push(t);
    if (t < end) requestAnimationFrame(tick); else done(times);
  };
  requestAnimationFrame(tick);
}), seconds * 1000);
const until = Date.now() + seconds * 1000;
let strokes = 0;
while (Date.now() < until - 1500) {
  const s = await state(page);
  const line = s.turn === 'Player' && !s.pending.rope && s.lines.find((l) => l.by === 'none');
  if (line) {
    await touchStroke(page, await toPage(page, s.poles[line.poles[0]].screen), await toPage(page, s.poles[line.poles[1]].screen));
    ++strokes;
  } else {
    await page.waitForTimeout(200);
  }
}
const times = await frames;
const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
const median = gaps[gaps.length >> 1];
const work = (await page.evaluate(() => window.ropebox.stats())).medianFrameWorkMs;
console.log(JSON.stringify({
  scale, navigationToFirstFrameMs: Math.round(firstFrame), frames: times.length, seconds,
  medianFrameMs: Number(median.toFixed(1)), p90FrameMs: Number(gaps[Math.floor(gaps.length * 0.9)].toFixed(1)),
  medianGameWorkMs: Number(work.toFixed(2)), strokes
}));
await browser.close();
await site.close();
