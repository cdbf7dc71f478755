// The web build's figures, measured in Debian's headless Chromium against web/serve.py: bytes
// on the wire for a first and a second visit, the first frame on emulated "Fast 3G" and
// "Fast 4G" links, the idle home screen against an empty animation loop, a drag's frame at
// scale 3 against scale 1, and screenshots of a phone in portrait, landscape and installed
// (standalone) mode. Figures, not a test: it asserts nothing and is not part of CI.
//
//   node tests/web/figures.mjs [SHOTS]   (after scripts/web.sh; SHOTS default build-web/figures)
//
// HG_WEB_DIST picks another built page; HG_WEB_PLAIN=1 serves it as the old page was, with
// python3 -m http.server (uncompressed, HTTP/1.0, no cache headers), for a before-and-after.
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import {
  dragPlan, evaluate, measureFrames, mousePointer, openGame, percentile, serve, startLevel,
  touchPointer, waitFor,
} from "./play.test.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const dist = resolve(process.env.HG_WEB_DIST ?? join(here, "../../build-web/dist"));
const shots = resolve(process.argv[2] ?? join(here, "../../build-web/figures"));
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// Chromium's DevTools presets.
const LINKS = {
  "Fast 3G": { latency: 150 * 3.75, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 },
  "Fast 4G": { latency: 60 * 2.75, downloadThroughput: (9e6 / 8) * 0.9, uploadThroughput: (1.5e6 / 8) * 0.9 },
};

function servePlain(folder) {
  const server = spawn("python3", ["-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder],
    { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((done) => server.stdout.on("data", (chunk) => {
    const port = /port (\d+)/.exec(String(chunk));
    if (port) done({ url: `http://127.0.0.1:${port[1]}/`, close: () => server.kill() });
  }));
}

// Bytes received for everything the page fetched until its game started, and the time to it.
async function visit(page, url, link) {
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: false });
  if (link) await cdp.send("Network.emulateNetworkConditions", { offline: false, ...link });
  let bytes = 0;
  cdp.on("Network.loadingFinished", (event) => { bytes += event.encodedDataLength; });
  const started = Date.now();
  await page.goto(url, { waitUntil: "load", timeout: 0 });
  await waitFor(page, "the game started", () => window.Module?.hgStarted);
  const seconds = (Date.now() - started) / 1000;
  await cdp.detach();
  return { bytes, seconds };
}

async function main() {
  mkdirSync(shots, { recursive: true });
  const plain = process.env.HG_WEB_PLAIN === "1";
  const server = plain ? await servePlain(dist) : await serve(dist);
  const url = `${server.url}index.html`;
  const profile = mkdtempSync(join(tmpdir(), "huegates-figures-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium", headless: true, userDataDir: profile,
    args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
      "--disable-dev-shm-usage", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"],
  });
  const figures = {};
  try {
    // A first visit, then a second one in the same profile (its caches and service worker).
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(PHONE);
    figures.cold = await visit(page, url);
    await new Promise((next) => setTimeout(next, 3000));  // the service worker settles
    figures.warm = await visit(page, url);
    await context.close();

    for (const [name, link] of Object.entries(LINKS)) {
      const fresh = await browser.createBrowserContext();
      const throttled = await fresh.newPage();
      await throttled.setViewport(PHONE);
      figures[name] = await visit(throttled, url, link);
      await fresh.close();
    }

    // A drag held on the board, at scale 3 and at scale 1, on the same 390 x 844 phone.
    for (const scale of [3, 1]) {
      const fresh = await browser.createBrowserContext();
      const dragPage = await fresh.newPage();
      await dragPage.setViewport({ width: 390, height: 844, deviceScaleFactor: scale });
      const mouse = mousePointer(dragPage);
      await openGame(dragPage, url, mouse);
      await startLevel(dragPage, mouse);
      const measured = await measureFrames(dragPage, mouse, await dragPlan(dragPage));
      const sorted = [...measured.times].sort((a, b) => a - b);
      figures[`drag at scale ${scale}`] = { frameMedianMs: +percentile(sorted, 50).toFixed(2),
        frameP90Ms: +percentile(sorted, 90).toFixed(2), frames: sorted.length };
      await fresh.close();
    }

    // A phone: the home screen in portrait, turned sideways, and installed (standalone).
    const phoneContext = await browser.createBrowserContext();
    const phone = await phoneContext.newPage();
    await phone.setViewport(PHONE);
    await openGame(phone, url, touchPointer(phone));
    await new Promise((next) => setTimeout(next, 1500));
    await phone.screenshot({ path: join(shots, "phone-portrait.png") });
    await phone.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width });
    await new Promise((next) => setTimeout(next, 1000));
    await phone.screenshot({ path: join(shots, "phone-landscape.png") });
    await phone.setViewport(PHONE);
    await phone.emulateMediaFeatures([{ name: "display-mode", value: "standalone" }]).catch(() => {});
    const standalone = await evaluate(phone, () => matchMedia("(display-mode: standalone)").matches);
    await new Promise((next) => setTimeout(next, 1000));
    await phone.screenshot({ path: join(shots, "phone-standalone.png") });
    figures.standaloneEmulated = standalone;
    await phoneContext.close();
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
  writeFileSync(join(shots, "figures.json"), JSON.stringify(figures, null, 2));
  console.log(JSON.stringify(figures, null, 2));
}

main().catch((error) => {
  console.error(`figures: FAILED: ${error.stack ?? error}`);
  process.exit(1);
});
