// Plays the web build in Debian's headless Chromium, as a player would, under the browser's
// own rules (its default autoplay policy; the page read without granting it a gesture): taps
// "开始", drags the first level's block out through its gate (once with the mouse, once with a
// finger), sees the win screen, reloads and finds the progress kept. Around that play: sound
// after one touch, a level paused by leaving the page, two tabs with one writer, no IndexedDB
// and refused storage, an offline reload through the service worker, the compressed answers of
// web/serve.py, the landscape card, and the idle page's cost against an empty animation loop.
//
// Run through scripts/web.sh test, which builds the page first. Environment:
//   HG_WEB_DIST    the built page (default ../../build-web/dist)
//   HG_WEB_OUTPUT  where screenshots and the frame-time report go (default ../../build-web/test-output)
//   CHROMIUM       the browser (default /usr/bin/chromium)
//
// The board is read from the page's scenario state (block and gate positions), so the drag is
// computed for whatever the first level is, not for one fixed layout.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { request as httpRequest } from "node:http";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import puppeteer from "puppeteer-core";

const here = fileURLToPath(new URL(".", import.meta.url));
const dist = resolve(process.env.HG_WEB_DIST ?? join(here, "../../build-web/dist"));
const output = resolve(process.env.HG_WEB_OUTPUT ?? join(here, "../../build-web/test-output"));
const chromium = process.env.CHROMIUM ?? "/usr/bin/chromium";
const VIEWPORT = { width: 360, height: 640, deviceScaleFactor: 2 };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const WAIT = Number(process.env.HG_WEB_WAIT ?? 60_000);

// --- the page's own server (scripts/web.sh serve), on the loopback interface only ----------

export function serve(folder) {
  const server = spawn("python3", [join(here, "../../web/serve.py"), "--port", "0", folder],
    { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((done, fail) => {
    let text = "";
    server.on("exit", (code) => fail(new Error(`web/serve.py ended with ${code}: ${text}`)));
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const address = /serving (http:\/\/\S+)/.exec(text);
      if (address) done({ url: address[1], close: () => server.kill() });
    });
  });
}

function get(url, headers = {}) {
  return new Promise((done, fail) => {
    httpRequest(url, { headers }, (response) => {
      const parts = [];
      response.on("data", (part) => parts.push(part));
      response.on("end", () => done({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(parts), httpVersion: response.httpVersion }));
    }).on("error", fail).end();
  });
}

// Each big file comes compressed the way the browser asks, decodes to the file itself, and a
// second ask with its tag costs no body.
export async function checkServedCompressed(base) {
  for (const name of ["index.wasm", "index.data", "index.js", "index.html"]) {
    const file = readFileSync(join(dist, name));
    for (const [accept, encoding, decode] of [
      ["gzip, deflate, br", "br", brotliDecompressSync], ["gzip", "gzip", gunzipSync],
      ["identity", undefined, (body) => body]]) {
      const answer = await get(base + name, { "Accept-Encoding": accept });
      assert.equal(answer.status, 200, `${name} with ${accept}`);
      assert.equal(answer.httpVersion, "1.1", `${name} over HTTP/1.1`);
      assert.equal(answer.headers["content-encoding"], encoding, `${name}'s encoding for ${accept}`);
      assert.ok(decode(answer.body).equals(file), `${name} for ${accept} decodes to the file`);
      assert.match(answer.headers["cache-control"] ?? "", /no-cache/, `${name}'s cache header`);
      assert.match(answer.headers.vary ?? "", /Accept-Encoding/, `${name}'s Vary`);
      if (encoding) assert.ok(answer.body.length < file.length, `${name} in ${encoding} is smaller`);
      const again = await get(base + name,
        { "Accept-Encoding": accept, "If-None-Match": answer.headers.etag });
      assert.equal(again.status, 304, `${name} asked again with its tag`);
      assert.equal(again.body.length, 0, `${name}'s 304 has no body`);
    }
  }
  const outside = await get(base + "..%2f..%2fetc%2fpasswd");
  assert.equal(outside.status, 404, "a path out of the folder");
}

// --- steps ---------------------------------------------------------------------------------

// Reads the page without the user gesture that puppeteer's page.evaluate grants, which would
// unlock the page's sound and full screen as no player's reading does.
const sessions = new WeakMap();
export async function evaluate(page, fn, ...args) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const { result, exceptionDetails } = await sessions.get(page).send("Runtime.evaluate", {
    expression: `(${fn})(...${JSON.stringify(args)})`, awaitPromise: true, returnByValue: true,
    userGesture: false });
  if (exceptionDetails) {
    throw new Error(`the page threw: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
  }
  return result.value;
}

export async function waitFor(page, description, fn, ...args) {
  const started = Date.now();
  while (Date.now() - started < WAIT) {
    const value = await evaluate(page, fn, ...args);
    if (value) return value;
    await new Promise((next) => setTimeout(next, 100));
  }
  throw new Error(`timed out waiting for ${description}`);
}

export const state = (page) => evaluate(page, () => window.hgState());

export async function waitForState(page, description, predicate) {
  const started = Date.now();
  let last = null;
  while (Date.now() - started < WAIT) {
    last = await evaluate(page, () => window.Module?.hgFailed ? { failed: Module.hgFailed }
      : window.Module?.hgStarted ? window.hgState() : null);
    if (last && last.failed) throw new Error(`the game did not start: ${last.failed}`);
    if (last && predicate(last)) return last;
    await new Promise((next) => setTimeout(next, 100));
  }
  throw new Error(`timed out waiting for ${description}; the state was ${JSON.stringify(last)}`);
}

export async function openGame(page, url, pointer) {
  await page.goto(url, { waitUntil: "load" });
  return reachHome(page, pointer);
}

// Every start asks for the privacy consent over the health advice; agreed to, the advice and
// the splash lead to the home screen.
export async function reachHome(page, pointer) {
  await pointer.tap(await buttonAt(page, "同意"));
  return waitForState(page, "the home screen with 开始", (s) =>
    s.state === "InHome" && s.screens?.UIHome === true && s.web.buttons.some((b) => b.text === "开始"));
}

// Waits until a button showing `text` (with `path` in its scene path) can be pressed (a
// dialog's buttons come in after it).
export async function buttonAt(page, text, path = "") {
  const matches = (b) => b.text === text && b.path.includes(path);
  const s = await waitForState(page, `a button showing "${text}" that can be pressed`,
    (st) => st.web?.buttons?.some(matches));
  const button = s.web.buttons.find(matches);
  return evaluate(page, (x, y) => window.hgScreenToPage([x, y]), button.x, button.y);
}

// Where the first block goes to leave: the point on its axis level with the gate of its colour.
// It is pressed where the state places it, pushed a little past that point and let go on it.
export async function dragPlan(page) {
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
  const toPage = (p) => evaluate(page, (x, y) => window.hgWorldToPage(x, y), p.x, p.y);
  return { from: await toPage(block), past: await toPage(past), to: await toPage(target), block, gate };
}

function* line(from, to, steps) {
  for (let i = 1; i <= steps; ++i) {
    yield { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
  }
}

export const frame = (page) => evaluate(page, () => new Promise((done) => requestAnimationFrame(() => done())));

// A pointer the game reads as the player's: the mouse, or one finger on the touch screen.
export function mousePointer(page) {
  return {
    tap: async (p) => { await page.mouse.click(p.x, p.y, { delay: 50 }); },
    down: async (p) => { await page.mouse.move(p.x, p.y); await page.mouse.down(); },
    move: (p) => page.mouse.move(p.x, p.y),
    up: () => page.mouse.up(),
  };
}

export function touchPointer(page) {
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

export async function startLevel(page, pointer) {
  await pointer.tap(await buttonAt(page, "开始"));
  return waitForState(page, "a level in play", (s) => s.state === "Playing" && s.board.count > 0);
}

// Holds the block and moves it back and forth along its axis for a while, short of the gate,
// and reports what the game's frames cost meanwhile (measured, never asserted).
export async function measureFrames(page, pointer, plan) {
  // The browser's pace: the time between animation frames, which swiftshader's drawing adds to.
  await evaluate(page, () => {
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
  const before = await evaluate(page, () => window.hgFrameTimes());
  const started = await evaluate(page, () => performance.now());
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
  const elapsed = (await evaluate(page, () => performance.now())) - started;
  const after = await evaluate(page, () => window.hgFrameTimes());
  const inPlay = after.times.slice(-Math.min(after.times.length, after.count - before.count));
  const intervals = await evaluate(page, () => {
    const list = window.hgIntervals.slice(1);
    window.hgIntervals = null;
    return list;
  });
  return { times: inPlay, intervals, elapsed };
}

export async function dragOut(page, pointer, plan, alreadyDown = false) {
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
export async function checkNotBlank(page, png, name, fewest = 50) {
  writeFileSync(join(output, name), png);
  const colours = await evaluate(page, async (data) => {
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
  assert.ok(colours >= fewest, `the screenshot ${name} has only ${colours} colours: blank`);
  return colours;
}

export function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// --- the cases around play ---------------------------------------------------------------

const audioState = (page) => evaluate(page, () => window.Module?.SDL2?.audioContext?.state ?? null);

// The browser grants sound at the end of a touch, not its start: after the first tap the
// page's audio must run, with nothing else granting it.
export async function checkSoundAfterOneTouch(page, finger) {
  const before = await waitFor(page, "the game's audio context",
    () => window.Module?.SDL2?.audioContext?.state);
  assert.equal(before, "suspended", "no sound may start before a touch under the autoplay policy");
  const home = await reachHome(page, finger);
  const started = Date.now();
  while ((await audioState(page)) !== "running" && Date.now() - started < 5000) await frame(page);
  assert.equal(await audioState(page), "running", "the sound runs after the first touch");
  return home;
}

// Leaving the page mid-level (a call, another app) pauses it with the pause dialog up.
export async function checkHiddenPauses(page, finger) {
  await evaluate(page, () => {
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
    delete document.visibilityState;
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const paused = await waitForState(page, "the level paused with its dialog",
    (s) => s.state === "InPause" && s.screens?.UISetting === true);
  const clock = paused.timer;
  await new Promise((next) => setTimeout(next, 1200));
  assert.deepEqual((await state(page)).timer, clock, "the paused level's clock stands still");
  await finger.tap(await buttonAt(page, "继续游戏"));
  await waitForState(page, "the level in play again", (s) => s.state === "Playing");
}

// One writer among the tabs: a second tab offers to take over; taking over stops the first,
// which writes nothing more, and the second reads everything the first had saved.
export async function checkTwoTabs(browser, first, url, expected) {
  const second = await browser.newPage();
  await second.setViewport(VIEWPORT);
  await second.goto(url, { waitUntil: "load" });
  await waitFor(second, "the second tab's open-elsewhere card",
    () => !document.getElementById("elsewhere")?.hidden);
  assert.ok(!(await evaluate(second, () => window.Module?.hgStarted)), "the second tab waits");
  await second.click("#take-over");
  await waitFor(first, "the first tab to stop and show the card",
    () => window.Module?.hgStopped && !document.getElementById("elsewhere").hidden);
  const taken = await reachHome(second, mousePointer(second));
  assert.equal(taken.coins, expected.coins, "the tab that took over has the coins");
  assert.equal(taken.level, expected.level, "the tab that took over has the level");
  // The stopped tab's leaving must not write its copy over the new writer's saves.
  await first.close({ runBeforeUnload: true });
  await second.reload({ waitUntil: "load" });
  const again = await reachHome(second, mousePointer(second));
  assert.equal(again.coins, expected.coins, "the coins after the first tab closed");
  assert.equal(again.level, expected.level, "the level after the first tab closed");
  console.log(`web test: two tabs: the second took over with ${again.coins} coins, level ${again.level}`);
  return second;
}

// Storage the browser will not give: the game still plays, and says once that it keeps nothing.
export const STORAGE_CASES = [
  ["no IndexedDB", () => { Object.defineProperty(window, "indexedDB", { value: undefined }); }],
  ["IndexedDB refused (private mode)", () => {
    IDBFactory.prototype.open = function () {
      const request = {};
      setTimeout(() => {
        request.error = new DOMException("The operation is insecure.", "SecurityError");
        request.onerror?.call(request, { target: request, preventDefault() {} });
      });
      return request;
    };
  }],
  ["IndexedDB over its quota", () => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      const request = put.apply(this, args);
      this.transaction.abort();
      return request;
    };
  }],
];

export async function checkStorageRefused(browser, url, [label, breakStorage]) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(VIEWPORT);
  await page.evaluateOnNewDocument(breakStorage);
  await page.goto(url, { waitUntil: "load" });
  const mouse = mousePointer(page);
  const home = await reachHome(page, mouse);
  // A switch flipped in the settings saves at once.
  await mouse.tap(await buttonAt(page, "设置"));
  await mouse.tap(await buttonAt(page, "开", "Sound"));
  const told = await waitForState(page, `the save_problem toast (${label})`,
    (s) => s.web.toast === "进度无法保存");
  await mouse.tap(await buttonAt(page, "继续游戏"));
  assert.notEqual(told.web.savesProblem, "", `the saves' problem is known (${label})`);
  const level = await startLevel(page, mouse);
  assert.ok(level.board.count > 0, `a level plays (${label})`);
  console.log(`web test: ${label}: plays, told once: ${told.web.savesProblem}`);
  await context.close();
  return home;
}

// The service worker keeps the page: with the network gone a reload still starts the game.
export async function checkOffline(page) {
  await waitFor(page, "the service worker to control the page",
    () => navigator.serviceWorker?.controller?.state === "activated");
  await page.setOfflineMode(true);
  try {
    await page.reload({ waitUntil: "load" });
    const home = await reachHome(page, mousePointer(page));
    console.log(`web test: offline reload through the service worker: home with ${home.coins} coins`);
  } finally {
    await page.setOfflineMode(false);
  }
}

// On a phone turned sideways a card asks for portrait; a desktop keeps the letterboxed game.
export async function checkLandscape(page) {
  const shown = () => getComputedStyle(document.getElementById("turn")).display !== "none";
  await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width });
  await waitFor(page, "the turn-your-phone card", shown);
  await checkNotBlank(page, await page.screenshot({ type: "png" }), "web-phone-landscape.png", 2);
  await page.setViewport(PHONE);
  assert.ok(!(await evaluate(page, shown)), "no card in portrait");
}

// Main-thread time over a few idle seconds on the home screen against an empty animation loop
// in a page of the same size: a figure printed, failed only on a gross ratio.
async function mainThreadSeconds(page, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const read = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics
    .map((m) => [m.name, m.value]));
  const before = await read();
  await new Promise((next) => setTimeout(next, seconds * 1000));
  const after = await read();
  await cdp.detach();
  return after.TaskDuration - before.TaskDuration;
}

export async function measureIdle(browser, page) {
  const empty = await browser.newPage();
  await empty.setViewport(VIEWPORT);
  await empty.setContent("<body style='margin:0;background:#000'><script>" +
    "requestAnimationFrame(function tick() { requestAnimationFrame(tick); });</script></body>");
  await page.bringToFront();
  await new Promise((next) => setTimeout(next, 1500));  // the home screen's entrance settles
  const game = await mainThreadSeconds(page, 4);
  await empty.bringToFront();
  const loop = await mainThreadSeconds(empty, 4);
  await empty.close();
  await page.bringToFront();
  const ratio = game / Math.max(loop, 1e-6);
  console.log(`web test: idle on the home screen: ${(game / 4 * 100).toFixed(1)} % of the main ` +
    `thread against ${(loop / 4 * 100).toFixed(1)} % for an empty animation loop (${ratio.toFixed(2)}x)`);
  assert.ok(ratio < 3, `the idle home screen costs ${ratio.toFixed(2)}x an empty animation loop`);
  return ratio;
}

// Nothing a finger does on the page, on the canvas or on the bars around it, scrolls, refreshes,
// zooms, selects or opens a menu.
export async function checkNoBrowserGestures(page) {
  const found = await evaluate(page, () => {
    const prevented = (event) => { document.body.dispatchEvent(event); return event.defaultPrevented; };
    const style = getComputedStyle(document.body);
    return {
      touchstart: prevented(new TouchEvent("touchstart", { cancelable: true, bubbles: true })),
      touchmove: prevented(new TouchEvent("touchmove", { cancelable: true, bubbles: true })),
      contextmenu: prevented(new MouseEvent("contextmenu", { cancelable: true, bubbles: true })),
      selectstart: prevented(new Event("selectstart", { cancelable: true, bubbles: true })),
      dblclick: prevented(new MouseEvent("dblclick", { cancelable: true, bubbles: true })),
      overscroll: style.overscrollBehaviorY, touchAction: style.touchAction, select: style.userSelect,
    };
  });
  assert.deepEqual(found, { touchstart: true, touchmove: true, contextmenu: true, selectstart: true,
    dblclick: true, overscroll: "none", touchAction: "none", select: "none" }, "the page's own gestures");
}

// A mouse press with no move before it (a tap turned into a click) lands where it is pressed.
export async function checkPressWithoutMove(page) {
  const at = await buttonAt(page, "设置");
  const cdp = await page.createCDPSession();
  for (const type of ["mousePressed", "mouseReleased"]) {
    await cdp.send("Input.dispatchMouseEvent", { type, x: at.x, y: at.y, button: "left", clickCount: 1 });
    await frame(page);
  }
  await cdp.detach();
  await waitForState(page, "the settings dialog from a press with no move", (s) => s.screens?.UISetting === true);
  await mousePointer(page).tap(await buttonAt(page, "继续游戏"));
  await waitForState(page, "the settings dialog closed", (s) => s.screens?.UISetting === false);
}

// The home screen's privacy button opens the agreement in a new tab (the page's window.open is
// watched, so nothing leaves this machine), and no exit button stands there doing nothing.
export async function checkPrivacyAndNoExit(page, pointer) {
  const address = JSON.parse(readFileSync(join(here, "../../assets/settings.json"), "utf8")).agreementAddress;
  const home = await state(page);
  assert.ok(!home.web.buttons.some((b) => /EXIT|Exit|退出/.test(b.path + b.text)),
    `an exit button on the web's home screen: ${JSON.stringify(home.web.buttons)}`);
  await evaluate(page, () => {
    window.hgOpened = [];
    window.open = (address, target) => { window.hgOpened.push([address, target]); return null; };
  });
  await pointer.tap(await buttonAt(page, "隐私"));
  const opened = await waitFor(page, "the agreement opened", () => window.hgOpened.length && window.hgOpened);
  assert.deepEqual(opened, [[address, "_blank"]], "the privacy button opens the agreement in a new tab");
}

// --- the test ------------------------------------------------------------------------------

async function main() {
  mkdirSync(output, { recursive: true });
  const server = await serve(dist);
  await checkServedCompressed(server.url);
  console.log("web test: web/serve.py sends brotli, gzip or the file, with tags that answer 304");
  const url = `${server.url}index.html`;
  const profile = mkdtempSync(join(tmpdir(), "huegates-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    // The browser's default autoplay policy, as on a phone: no switch grants sound.
    args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
      "--disable-dev-shm-usage",
      // Every name but this machine's fails to resolve: nothing the page opens goes out.
      "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"],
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
      if (/^E /.test(text)) problems.push(`${label}: the game logged an error: ${text}`);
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
    const title = await evaluate(page, () => [document.title, document.documentElement.lang,
      document.getElementById("canvas").getAttribute("aria-label")]);
    assert.deepEqual(title, ["HueGates", "zh-CN", "游戏画面"], "the page's title, language and label");
    const playing = await startLevel(page, mouse);
    console.log(`web test: level ${playing.level} in play: ${JSON.stringify(playing.board)}`);
    const plan = await dragPlan(page);
    const measured = await measureFrames(page, mouse, plan);
    const won = await dragOut(page, mouse, plan, true);
    console.log("web test: mouse drag won the level");
    const colours = await checkNotBlank(page, await page.screenshot({ type: "png" }), "web-level1-won.png");
    console.log(`web test: the win screen's screenshot has ${colours} colours`);

    // The reward is paid and saved on 继续; the saves reach IndexedDB before the reload.
    const synced = await evaluate(page, () => Module.hgSavesSynced || 0);
    await mouse.tap(await buttonAt(page, "继续"));
    const paid = await waitForState(page, "the reward paid", (s) => s.coins > won.coins);
    await waitFor(page, "the saves synced", (n) => (Module.hgSavesSynced || 0) > n, synced);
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
    await checkPressWithoutMove(page);
    await checkPrivacyAndNoExit(page, mouse);
    const idleRatio = await measureIdle(browser, page);
    await checkOffline(page);
    const second = await checkTwoTabs(browser, page, url, reloaded);
    watch(second, "second tab");
    await second.close();

    // With a finger, in a fresh profile (so the first level again), on a touch screen.
    const context = await browser.createBrowserContext();
    const touchPage = await context.newPage();
    watch(touchPage, "touch");
    // A taller phone than 9:16, so the game sits in a letterbox the touches must map through.
    await touchPage.setViewport(PHONE);
    const finger = touchPointer(touchPage);
    await touchPage.goto(url, { waitUntil: "load" });
    await checkSoundAfterOneTouch(touchPage, finger);
    console.log("web test: the sound runs after one touch");
    await startLevel(touchPage, finger);
    await checkHiddenPauses(touchPage, finger);
    console.log("web test: a hidden page paused the level with its dialog");
    await checkNoBrowserGestures(touchPage);
    await evaluate(touchPage, () => {
      window.hgVibrations = [];
      navigator.vibrate = (pattern) => { window.hgVibrations.push(pattern); return true; };
    });
    await dragOut(touchPage, finger, await dragPlan(touchPage));
    console.log("web test: touch drag won the level");
    const vibrations = await evaluate(touchPage, () => window.hgVibrations);
    assert.ok(vibrations.length > 0, "the block leaving through its gate vibrates the phone");
    // Drawn at no more than the game's 1080 x 1920; the browser scales it to the phone's pixels.
    // The game's screen is the canvas's pixels, or its picture would be cropped or shrunk.
    const [drawn, shown, screen] = await evaluate(touchPage, () => {
      const canvas = document.getElementById("canvas");
      const size = window.hgState().web.screen;
      return [[canvas.width, canvas.height], [canvas.clientWidth * devicePixelRatio,
        canvas.clientHeight * devicePixelRatio], [size.width, size.height]];
    });
    assert.ok(drawn[0] <= 1080 && drawn[1] <= 1920 && shown[0] > 1080,
      `the canvas draws ${drawn.join(" x ")} pixels for ${shown.join(" x ")} device pixels`);
    assert.ok(Math.abs(screen[0] - drawn[0]) <= 2 && Math.abs(screen[1] - drawn[1]) <= 2,
      `the game's screen of ${screen.join(" x ")} on a canvas of ${drawn.join(" x ")} pixels`);
    await checkNotBlank(touchPage, await touchPage.screenshot({ type: "png" }), "web-level1-won-touch.png");
    await checkLandscape(touchPage);
    console.log("web test: a phone turned sideways shows the turn-your-phone card");
    await context.close();

    for (const storage of STORAGE_CASES) await checkStorageRefused(browser, url, storage);

    const sorted = [...measured.times].sort((a, b) => a - b);
    const paced = [...measured.intervals].sort((a, b) => a - b);
    const report = {
      frames: sorted.length,
      seconds: +(measured.elapsed / 1000).toFixed(2),
      frameMedianMs: +percentile(sorted, 50).toFixed(3),
      frameP99Ms: +percentile(sorted, 99).toFixed(3),
      intervalMedianMs: +percentile(paced, 50).toFixed(3),
      intervalP99Ms: +percentile(paced, 99).toFixed(3),
      idleRatio: +idleRatio.toFixed(3),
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

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  main().catch((error) => {
    console.error(`web test: FAILED: ${error.stack ?? error}`);
    process.exit(1);
  });
}
