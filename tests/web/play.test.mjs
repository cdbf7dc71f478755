// Plays the web build in Debian's headless Chromium, as a player would: taps "开始", drags the
// first level's block out through its gate (once with the mouse, once with a finger), sees the
// win screen, reloads and finds the progress kept, and checks a screenshot shows something.
//
// Run through scripts/web.sh test, which builds the page first. Environment:
//   HG_WEB_DIST    the built page (default ../../build-web/dist)
//   HG_WEB_OUTPUT  where screenshots and the frame-time report go (default ../../build-web/test-output)
//   CHROMIUM       the browser (default /usr/bin/chromium)
//
// The board is read from the page's scenario state (block and gate positions), so the drag is
// computed for whatever the first level is, not for one fixed layout.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = fileURLToPath(new URL(".", import.meta.url));
const dist = resolve(process.env.HG_WEB_DIST ?? join(here, "../../build-web/dist"));
const output = resolve(process.env.HG_WEB_OUTPUT ?? join(here, "../../build-web/test-output"));
const chromium = process.env.CHROMIUM ?? "/usr/bin/chromium";
const VIEWPORT = { width: 360, height: 640, deviceScaleFactor: 2 };
const WAIT = 60_000;

// --- a static server for the page, on the loopback interface only -------------------------

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png",
};

function serve(folder) {
  const server = createServer((request, response) => {
    const path = normalize(join(folder, decodeURIComponent(new URL(request.url, "http://x").pathname)));
    const file = path.endsWith(sep) ? join(path, "index.html") : path;
    if (!file.startsWith(folder + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      response.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done) => server.listen(0, "127.0.0.1", () => done(server)));
}

// --- steps ---------------------------------------------------------------------------------

const state = (page) => page.evaluate(() => window.hgState());

async function waitForState(page, description, predicate) {
  const started = Date.now();
  let last = null;
  while (Date.now() - started < WAIT) {
    last = await page.evaluate(() => window.Module?.hgFailed ? { failed: Module.hgFailed }
      : window.Module?.hgStarted ? window.hgState() : null);
    if (last && last.failed) throw new Error(`the game did not start: ${last.failed}`);
    if (last && predicate(last)) return last;
    await new Promise((next) => setTimeout(next, 100));
  }
  throw new Error(`timed out waiting for ${description}; the state was ${JSON.stringify(last)}`);
}

async function openGame(page, url, pointer) {
  await page.goto(url, { waitUntil: "load" });
  return reachHome(page, pointer);
}

// Every start asks for the privacy consent over the health advice; agreed to, the advice and
// the splash lead to the home screen.
async function reachHome(page, pointer) {
  await pointer.tap(await buttonAt(page, "同意"));
  return waitForState(page, "the home screen with 开始", (s) =>
    s.state === "InHome" && s.screens?.UIHome === true && s.web.buttons.some((b) => b.text === "开始"));
}

// Waits until a button showing `text` can be pressed (a dialog's buttons come in after it).
async function buttonAt(page, text) {
  const s = await waitForState(page, `a button showing "${text}" that can be pressed`,
    (st) => st.web?.buttons?.some((b) => b.text === text));
  const button = s.web.buttons.find((b) => b.text === text);
  return page.evaluate((x, y) => window.hgScreenToPage([x, y]), button.x, button.y);
}

// Where the first block goes to leave: the point on its axis level with the gate of its colour.
// It is pressed where the state places it, pushed a little past that point and let go on it.
async function dragPlan(page) {
  const s = await state(page);
  const block = s.board.blocks[0];
  assert.ok(block, `the level has no block: ${JSON.stringify(s.board)}`);
  const gate = s.board.gates.find((g) => g.colorId === block.colorId);
  assert.ok(gate, `no gate has the colour of ${JSON.stringify(block)}: ${JSON.stringify(s.board.gates)}`);
  const horizontal = block.moveType === "Horizontal";
  const vertical = block.moveType === "Vertical";
  const target = {
    x: vertical ? block.x : gate.x,
    y: horizontal ? block.y : gate.y,
  };
  const axis = horizontal ? { x: 1, y: 0 } : vertical ? { x: 0, y: 1 } : {
    x: Math.sign(target.x - block.x), y: Math.sign(target.y - block.y) };
  const toward = Math.sign((target.x - block.x) * axis.x + (target.y - block.y) * axis.y) || 1;
  const past = { x: target.x + 0.4 * toward * axis.x, y: target.y + 0.4 * toward * axis.y };
  const toPage = (p) => page.evaluate((x, y) => window.hgWorldToPage(x, y), p.x, p.y);
  return { from: await toPage(block), past: await toPage(past), to: await toPage(target), block, gate };
}

function* line(from, to, steps) {
  for (let i = 1; i <= steps; ++i) {
    yield { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
  }
}

const frame = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));

// A pointer the game reads as the player's: the mouse, or one finger on the touch screen.
function mousePointer(page) {
  return {
    tap: async (p) => { await page.mouse.click(p.x, p.y, { delay: 50 }); },
    down: async (p) => { await page.mouse.move(p.x, p.y); await page.mouse.down(); },
    move: (p) => page.mouse.move(p.x, p.y),
    up: () => page.mouse.up(),
  };
}

function touchPointer(page) {
  return {
    tap: async (p) => {
      await page.touchscreen.touchStart(p.x, p.y);
      await frame(page);
      await frame(page);
      await page.touchscreen.touchEnd();
    },
    down: (p) => page.touchscreen.touchStart(p.x, p.y),
    move: (p) => page.touchscreen.touchMove(p.x, p.y),
    up: () => page.touchscreen.touchEnd(),
  };
}

async function startLevel(page, pointer) {
  await pointer.tap(await buttonAt(page, "开始"));
  return waitForState(page, "a level in play", (s) => s.state === "Playing" && s.board.count > 0);
}

// Holds the block and moves it back and forth along its axis for a while, short of the gate,
// and reports what the game's frames cost meanwhile (measured, never asserted).
async function measureFrames(page, pointer, plan) {
  // The browser's pace: the time between animation frames, which swiftshader's drawing adds to.
  await page.evaluate(() => {
    window.hgIntervals = [];
    let last = performance.now();
    const tick = (now) => {
      if (!window.hgIntervals) return;
      window.hgIntervals.push(now - last);
      last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const before = await page.evaluate(() => window.hgFrameTimes());
  const started = await page.evaluate(() => performance.now());
  const back = { x: plan.from.x - (plan.past.x - plan.from.x) * 0.1, y: plan.from.y - (plan.past.y - plan.from.y) * 0.1 };
  const ahead = { x: plan.from.x + (plan.to.x - plan.from.x) * 0.3, y: plan.from.y + (plan.to.y - plan.from.y) * 0.3 };
  await pointer.down(plan.from);
  for (let round = 0; round < 6; ++round) {
    for (const p of line(round % 2 ? ahead : back, round % 2 ? back : ahead, 20)) {
      await pointer.move(p);
      await frame(page);
    }
  }
  await pointer.move(plan.from);
  await frame(page);
  const elapsed = (await page.evaluate(() => performance.now())) - started;
  const after = await page.evaluate(() => window.hgFrameTimes());
  const inPlay = after.times.slice(-Math.min(after.times.length, after.count - before.count));
  const intervals = await page.evaluate(() => {
    const list = window.hgIntervals.slice(1);
    window.hgIntervals = null;
    return list;
  });
  return { times: inPlay, intervals, elapsed };
}

async function dragOut(page, pointer, plan, alreadyDown = false) {
  if (!alreadyDown) await pointer.down(plan.from);
  await frame(page);
  for (const p of line(plan.from, plan.past, 20)) {
    await pointer.move(p);
    await frame(page);
  }
  for (const p of line(plan.past, plan.to, 6)) {
    await pointer.move(p);
    await frame(page);
  }
  for (let i = 0; i < 10; ++i) await frame(page);
  await pointer.up();
  return waitForState(page, "the win screen", (s) => s.screens?.UIGameSuccess === true && s.board.count === 0);
}

// The browser decodes its own screenshot; a blank or single-colour picture has few colours.
async function checkNotBlank(page, png, name) {
  writeFileSync(join(output, name), png);
  const colours = await page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 7) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size;
  }, png.toString("base64"));
  assert.ok(colours >= 50, `the screenshot ${name} has only ${colours} colours: blank`);
  return colours;
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// --- the test ------------------------------------------------------------------------------

async function main() {
  mkdirSync(output, { recursive: true });
  const server = await serve(dist);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = mkdtempSync(join(tmpdir(), "huegates-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
      "--autoplay-policy=no-user-gesture-required", "--disable-dev-shm-usage"],
  });
  const problems = [];
  const watch = (page, label) => {
    page.on("pageerror", (error) => problems.push(`${label}: ${error.message}`));
    page.on("response", (response) => {
      if (response.status() >= 400) problems.push(`${label}: ${response.url()} answered ${response.status()}`);
    });
    page.on("console", (message) => {
      const text = message.text();
      // A failed load is reported with its address by the response handler.
      if (message.type() === "error" && !text.startsWith("Failed to load resource")) {
        problems.push(`${label}: ${text}`);
      }
      if (process.env.HG_WEB_VERBOSE) console.log(`[${label}] ${text}`);
    });
  };
  try {
    // With the mouse, in the browser's own profile, whose IndexedDB outlives a reload.
    const page = await browser.newPage();
    watch(page, "mouse");
    await page.setViewport(VIEWPORT);
    const mouse = mousePointer(page);
    await openGame(page, url, mouse);
    const playing = await startLevel(page, mouse);
    console.log(`web test: level ${playing.level} in play: ${JSON.stringify(playing.board)}`);
    const plan = await dragPlan(page);
    const measured = await measureFrames(page, mouse, plan);
    const won = await dragOut(page, mouse, plan, true);
    console.log("web test: mouse drag won the level");
    const colours = await checkNotBlank(page, await page.screenshot({ type: "png" }), "web-level1-won.png");
    console.log(`web test: the win screen's screenshot has ${colours} colours`);

    // The reward is paid and saved on 继续; the saves reach IndexedDB before the reload.
    const synced = await page.evaluate(() => Module.hgSavesSynced || 0);
    await mouse.tap(await buttonAt(page, "继续"));
    const paid = await waitForState(page, "the reward paid", (s) => s.coins > won.coins);
    await page.waitForFunction((n) => (Module.hgSavesSynced || 0) > n, { timeout: WAIT }, synced);
    const saved = (await state(page)).web.saved;
    assert.ok(saved && Object.keys(saved.values ?? {}).length > 0, `nothing was saved: ${JSON.stringify(saved)}`);
    await page.reload({ waitUntil: "load" });
    const reloaded = await reachHome(page, mouse);
    // Every value saved before the reload reads back after it.
    for (const [key, value] of Object.entries(saved.values)) {
      assert.deepEqual(reloaded.prefs[key], value, `the saved ${key} after the reload`);
    }
    assert.equal(reloaded.coins, paid.coins, "the coins won before the reload are kept");
    console.log(`web test: after the reload: ${reloaded.coins} coins, level ${reloaded.level} (before: level ${paid.level})`);
    await checkNotBlank(page, await page.screenshot({ type: "png" }), "web-home-after-reload.png");

    // With a finger, in a fresh profile (so the first level again), on a touch screen.
    const context = await browser.createBrowserContext();
    const touchPage = await context.newPage();
    watch(touchPage, "touch");
    // A taller phone than 9:16, so the game sits in a letterbox the touches must map through.
    await touchPage.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    const finger = touchPointer(touchPage);
    await openGame(touchPage, url, finger);
    await startLevel(touchPage, finger);
    await dragOut(touchPage, finger, await dragPlan(touchPage));
    console.log("web test: touch drag won the level");
    await checkNotBlank(touchPage, await touchPage.screenshot({ type: "png" }), "web-level1-won-touch.png");

    const sorted = [...measured.times].sort((a, b) => a - b);
    const paced = [...measured.intervals].sort((a, b) => a - b);
    const report = {
      frames: sorted.length,
      seconds: +(measured.elapsed / 1000).toFixed(2),
      frameMedianMs: +percentile(sorted, 50).toFixed(3),
      frameP99Ms: +percentile(sorted, 99).toFixed(3),
      intervalMedianMs: +percentile(paced, 50).toFixed(3),
      intervalP99Ms: +percentile(paced, 99).toFixed(3),
    };
    writeFileSync(join(output, "frame-times.json"),
      JSON.stringify({ ...report, times: measured.times, intervals: measured.intervals }));
    console.log(`web test: a level in play, dragging: ${report.frames} frames in ${report.seconds} s; ` +
      `the game's frame ${report.frameMedianMs} ms median, ${report.frameP99Ms} ms p99; ` +
      `between frames ${report.intervalMedianMs} ms median, ${report.intervalP99Ms} ms p99`);
    assert.deepEqual(problems, [], "the page reported errors");
    console.log("web test: passed");
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`web test: FAILED: ${error.stack ?? error}`);
  process.exit(1);
});
