// The page's speed in headless chromium (run on 2 cores by bench/web/run.sh):
//  - a dragged well of the default wells problem at 101 x 101 nodes: frames per
//    second of the whole frame (move, calculation, drawing list, transfer, paint);
//  - a 501 x 501 calculation with its contours (calculation and GeoJSON of every
//    line), against the batch command's --contours run of the same problem.
//   node bench/web/bench.mjs PAGE_FOLDER QUORLAN_CLI
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const here = path.dirname(new URL(import.meta.url).pathname);
const require = createRequire(path.join(here, '../../web/package.json'));
const { chromium } = require('playwright-core');
const { serveFolder } = await import(path.join(here, '../../web/tests/e2e/serve.mjs'));

const [pageFolder, cli] = process.argv.slice(2).map((p) => path.resolve(p));
const server = await serveFolder(pageFolder);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu'] });
const page = await browser.newPage({ viewport: { width: 1100, height: 800 } });
await page.goto(`http://127.0.0.1:${server.address().port}/`);
await page.evaluate(() => window.quorlanTest.ready);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Grid size through the wells form, as a user types it.
async function gridSize(nodes) {
  await page.evaluate(async (nodes) => {
    const { core } = window.quorlanTest;
    const texts = await core.formTexts();
    const refusal = await core.confirmForm({ ...texts, nx: String(nodes), nz: String(nodes) });
    if (refusal) throw new Error(refusal.message);
  }, nodes);
}

await gridSize(101);
const drag = await page.evaluate(async () => {
  const { core, size, show } = window.quorlanTest;
  show((await core.calculate(size())).shown);
  // The first well's pixel, then 60 frames along a line, each drawn before the next.
  const frames = 60;
  const canvas = document.getElementById('picture');
  const times = [];
  let index = 0;
  const started = performance.now();
  for (let k = 0; k < frames; ++k) {
    const t = performance.now();
    const x = canvas.width * (0.3 + 0.3 * (k / frames));
    const y = canvas.height * 0.45;
    const moved = await core.moveWell(index, x, y, size(), true);
    index = moved.index;
    show(moved.shown);
    await new Promise((resolve) => requestAnimationFrame(resolve));
    times.push(performance.now() - t);
  }
  const elapsed = performance.now() - started;
  return { fps: (frames * 1000) / elapsed, frameMs: times, size: size() };
});
console.log(`drag at 101x101 (${drag.size.width}x${drag.size.height} px): ${drag.fps.toFixed(1)} frames/s, ` +
  `median frame ${median(drag.frameMs).toFixed(1)} ms`);

const scratch = mkdtempSync(path.join(os.tmpdir(), 'quorlan-bench-'));
for (const kind of ['wells', 'single']) {
  await page.evaluate(async (kind) => {
    const { core, size } = window.quorlanTest;
    const declarations = JSON.parse(await core.start());
    const type = declarations.kinds.find((k) => k.name === kind).storedType;
    await core.chooseProblemType(type, size());
  }, kind);
  await gridSize(501);
  const runs = [];
  for (let r = 0; r < 3; ++r)
    runs.push(await page.evaluate(async () => {
      const { core, size } = window.quorlanTest;
      const t = performance.now();
      const calculated = await core.calculate(size());
      if (calculated.refusal) throw new Error(calculated.refusal);
      const t1 = performance.now();
      const geojson = await core.contoursGeoJson();
      const t2 = performance.now();
      return { calculation: calculated.milliseconds, withPicture: t1 - t, contours: t2 - t1, bytes: geojson.length };
    }));
  const native = [];
  for (let r = 0; r < 3; ++r) {
    const t = process.hrtime.bigint();
    execFileSync(cli, ['--problem', kind, '--set', 'nx=501', '--set', 'nz=501', '--contours', path.join(scratch, 'c.geojson')]);
    native.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  const page501 = median(runs.map((r) => r.calculation + r.contours));
  console.log(`${kind} 501x501 calculation + contours: page ${page501.toFixed(0)} ms ` +
    `(calculation ${median(runs.map((r) => r.calculation)).toFixed(0)} ms, contours ${median(runs.map((r) => r.contours)).toFixed(0)} ms, ` +
    `calculation with the picture's drawing list ${median(runs.map((r) => r.withPicture)).toFixed(0)} ms), ` +
    `batch command ${median(native).toFixed(0)} ms: ${(page501 / median(native)).toFixed(2)} times`);
}
rmSync(scratch, { recursive: true, force: true });
await browser.close();
server.close();
