// The page end to end in Debian's chromium (playwright-core, no browser
// download): every start problem calculated and its lines compared with the batch
// command's, a well dragged, a pathline clicked, a document saved and compared
// byte for byte, a hostile document refused. One browser, one page load per
// case group, all in one run.
//   node tests/e2e/run.mjs PAGE_FOLDER QUORLAN_CLI
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { svgLines, svgTexts, svgWords } from './svg-content.mjs';
import { serveFolder } from './serve.mjs';

const [pageFolder, cli] = process.argv.slice(2).map((p) => path.resolve(p));
const scratch = mkdtempSync(path.join(os.tmpdir(), 'quorlan-web-'));
const server = await serveFolder(pageFolder);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu'],
});

let failures = 0;
async function check(name, body) {
  const started = Date.now();
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 }, acceptDownloads: true,
    permissions: ['clipboard-read', 'clipboard-write'] });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    await page.goto(url);
    await page.evaluate(() => window.quorlanTest.ready);
    await body(page);
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    console.log(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (error) {
    failures += 1;
    console.log(`FAIL ${name}: ${error.stack ?? error}`);
  } finally {
    await context.close();
  }
}

function expectEqual(actual, expected, what) {
  if (actual !== expected) {
    const a = String(actual), e = String(expected);
    let at = 0;
    while (at < a.length && a[at] === e[at]) ++at;
    throw new Error(`${what} differ at ${at}: page ${JSON.stringify(a.slice(at, at + 80))}, batch command ${JSON.stringify(e.slice(at, at + 80))}`);
  }
}

function batch(...args) {
  return execFileSync(cli, args, { encoding: 'utf8' });
}

async function statusAfter(page, action, pattern) {
  await action();
  try {
    await page.waitForFunction((source) => new RegExp(source).test(window.quorlanTest.status() ?? ''), pattern.source,
      { timeout: 10000 });
  } catch {
    throw new Error(`the status is ${JSON.stringify(await page.evaluate(() => window.quorlanTest.status()))}, not ${pattern}`);
  }
  return page.evaluate(() => window.quorlanTest.status());
}

async function calculate(page) {
  return statusAfter(page, () => page.click('#calculate-button'), /Calculated|refused|must|Please/);
}

// The page's picture as its SVG export at the batch command's picture size.
async function pageSvg(page) {
  return page.evaluate(() => window.quorlanTest.exportedSvg({ width: 1200, height: 1000 }));
}

const kinds = JSON.parse(readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), '../../generated/declarations.json'), 'utf8')).kinds;

for (const kind of kinds) {
  await check(`the ${kind.name} start problem draws the batch command's lines`, async (page) => {
    await page.selectOption('#problem-kind', String(kind.storedType));
    const status = await calculate(page);
    if (!/Calculated/.test(status)) throw new Error(status);
    const geojson = await page.evaluate(() => window.quorlanTest.core.contoursGeoJson());
    const contours = path.join(scratch, `${kind.name}.geojson`);
    const picture = path.join(scratch, `${kind.name}.svg`);
    batch('--problem', kind.name, '--contours', contours, '--picture', picture);
    expectEqual(geojson, readFileSync(contours, 'utf8'), `${kind.name} GeoJSON`);
    const drawn = await pageSvg(page);
    const expected = readFileSync(picture, 'utf8');
    expectEqual(svgLines(drawn).join('\n'), svgLines(expected).join('\n'), `${kind.name} picture lines`);
    expectEqual(svgTexts(drawn).join('\n'), svgTexts(expected).join('\n'), `${kind.name} picture labels`);
  });
}

// The pixel of a plan point on the canvas, from the frame the picture drew (the
// widest black polyline is the frame, the plan's extent its corners; an element
// drawn in black lies inside it).
async function canvasPoint(page, x, y) {
  return page.evaluate(([x, y]) => {
    const extent = (item) => {
      const xs = item.points.filter((_, i) => i % 2 === 0), ys = item.points.filter((_, i) => i % 2 === 1);
      return [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    };
    const boxes = window.quorlanTest.items().filter((item) => item.kind === 'line' && item.color === '#000000' && item.points.length >= 10)
      .map(extent);
    const [left, right, top, bottom] = boxes.reduce((a, b) => (b[1] - b[0] > a[1] - a[0] ? b : a));
    const canvas = document.getElementById('picture');
    const box = canvas.getBoundingClientRect();
    const px = left + ((x - 0) / 1000) * (right - left);
    const py = bottom - ((y - 0) / 1000) * (bottom - top);
    return { x: box.left + (px * box.width) / canvas.width, y: box.top + (py * box.height) / canvas.height };
  }, [x, y]);
}

await check('a dragged well is recalculated as the batch command calculates it', async (page) => {
  await calculate(page);
  await page.check('#edit-wells');
  const from = await canvasPoint(page, 200, 500);
  const to = await canvasPoint(page, 300, 700);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let k = 1; k <= 10; ++k) await page.mouse.move(from.x + ((to.x - from.x) * k) / 10, from.y + ((to.y - from.y) * k) / 10);
  await page.mouse.up();
  await page.waitForFunction(() => /moved/.test(window.quorlanTest.status()));
  const wells = await page.evaluate(() => window.quorlanTest.shown().wells);
  const moved = wells.find((w) => w.rate === 200);
  if (!moved || Math.abs(moved.x - 300) > 10 || Math.abs(moved.y - 700) > 10) throw new Error('the well is at ' + JSON.stringify(moved));
  const geojson = await page.evaluate(() => window.quorlanTest.core.contoursGeoJson());
  const contours = path.join(scratch, 'dragged.geojson');
  batch(...wells.flatMap((w) => ['--well', `${w.x.toPrecision(9)},${w.y.toPrecision(9)},${w.rate.toPrecision(9)}`]), '--contours', contours);
  expectEqual(geojson, readFileSync(contours, 'utf8'), 'the dragged problem\'s GeoJSON');
});

await check('wells added and removed by mouse, and capture zones with isochrones drawn', async (page) => {
  await calculate(page);
  await page.check('#edit-wells');
  const at = await canvasPoint(page, 500, 200);
  await statusAfter(page, () => page.mouse.click(at.x, at.y), /Well added/);
  let wells = await page.evaluate(() => window.quorlanTest.shown().wells);
  const added = wells.find((w) => Math.abs(w.x - 500) < 10 && Math.abs(w.y - 200) < 10);
  if (wells.length !== 3 || !added || added.rate !== -100) throw new Error('after the click: ' + JSON.stringify(wells));
  await statusAfter(page, () => page.mouse.click(at.x, at.y, { button: 'right' }), /removed/);
  wells = await page.evaluate(() => window.quorlanTest.shown().wells);
  if (wells.length !== 2) throw new Error('after the right-click: ' + JSON.stringify(wells));
  await page.uncheck('#edit-wells');
  await calculate(page);
  const colours = async () => page.evaluate(() => new Set(window.quorlanTest.items().filter((i) => i.kind === 'line').map((i) => i.color)).size);
  const before = await colours();
  await page.click('#zones-button');
  await page.fill('input[name="isochrones"]', '365, 3650');
  await page.press('input[name="isochrones"]', 'Enter');
  await page.locator('form').waitFor({ state: 'detached' });
  const after = await colours();
  if (!(after > before)) throw new Error(`the zones drew no lines of their own (${before} colours before, ${after} after)`);
});

await check('a clicked pathline reports the travel time the batch command traces', async (page) => {
  await calculate(page);
  await page.check('#pathline-mode');
  const at = await canvasPoint(page, 400, 400);
  const status = await statusAfter(page, () => page.mouse.click(at.x, at.y), /Pathline 1/);
  const match = /from X: (\S+)\s+Y: (\S+) .* after (\S+) days/.exec(status);
  if (!match) throw new Error('no travel time in: ' + status);
  const analysis = path.join(scratch, 'pathline.geojson');
  batch('--pathline', `${match[1]},${match[2]}`, '--analysis', analysis);
  const feature = JSON.parse(readFileSync(analysis, 'utf8')).features.find((f) => f.geometry.type === 'LineString');
  const days = feature.properties.travelTime ?? feature.properties.travel_time ?? feature.properties.time;
  if (!(Math.abs(days - Number(match[3])) <= 1e-5 * Math.abs(days))) throw new Error(`page ${match[3]} days, batch command ${days}`);
});

await check('a saved document has the batch command\'s bytes', async (page) => {
  await calculate(page);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-button')]);
  const saved = path.join(scratch, 'page.qlf');
  await download.saveAs(saved);
  const expected = path.join(scratch, 'batch.qlf');
  batch('--save', expected);
  if (!readFileSync(saved).equals(readFileSync(expected))) throw new Error('the saved bytes differ');
});

await check('a hostile document is refused and the page stays usable', async (page) => {
  const hostile = Buffer.concat([Buffer.from([255, 0xff, 0xff, 0xff, 0xff, 0x7f]), Buffer.alloc(64, 0x41)]);
  const status = await statusAfter(page, () => page.setInputFiles('#open-file', { name: 'hostile.qlf', mimeType: 'application/octet-stream', buffer: hostile }), /hostile/);
  if (!/Unexpected file format/.test(status)) throw new Error(status);
  const after = await calculate(page);
  if (!/Calculated/.test(after)) throw new Error('after the refusal: ' + after);
});

await check('the generated form refuses with the core\'s words, by keyboard alone', async (page) => {
  await page.focus('#input-button');
  await page.keyboard.press('Enter');
  const field = page.locator('input[name="aquiferThickness"]');
  await field.waitFor();
  const refusals = [['0', 'The thickness of the aquifer must be above 0.'], ['abc', 'Please enter a number.']];
  for (const [typed, expected] of refusals) {
    await field.fill(typed);
    await field.press('Enter');
    const shown = await page.locator('.refusal').textContent();
    expectEqual(shown, expected, `the refusal of "${typed}"`);
  }
  await field.fill('20');
  await page.locator('input[name="uniformVelocity"]').fill('0.05');
  await field.press('Enter');
  await page.locator('form').waitFor({ state: 'detached' });
  await page.keyboard.press('Control+Enter');
  await page.waitForFunction(() => /Calculated/.test(window.quorlanTest.status()));
  const geojson = await page.evaluate(() => window.quorlanTest.core.contoursGeoJson());
  const contours = path.join(scratch, 'typed.geojson');
  batch('--set', 'aquiferThickness=20', '--set', 'uniformVelocity=0.05', '--contours', contours);
  expectEqual(geojson, readFileSync(contours, 'utf8'), 'the typed problem\'s GeoJSON');
});

await check('a copied link opens the same problem', async (page) => {
  await page.evaluate(async () => {
    const { core } = window.quorlanTest;
    const texts = await core.formTexts();
    await core.confirmForm({ ...texts, flowAngle: '30' });
  });
  const status = await statusAfter(page, () => page.click('#link-button'), /link|#doc=/);
  const link = status.startsWith('http') ? status : await page.evaluate(() => navigator.clipboard.readText());
  await page.goto('about:blank');
  await page.goto(link);
  await page.evaluate(() => window.quorlanTest.ready);
  await page.waitForFunction(() => /Calculated/.test(window.quorlanTest.status()));
  const geojson = await page.evaluate(() => window.quorlanTest.core.contoursGeoJson());
  const contours = path.join(scratch, 'linked.geojson');
  batch('--set', 'flowAngle=30', '--contours', contours);
  expectEqual(geojson, readFileSync(contours, 'utf8'), 'the linked problem\'s GeoJSON');
});

// The page's settings forms refuse with the core's own words and store what the
// batch command's options store.
await check('the settings forms refuse with the core\'s words and store as the batch command', async (page) => {
  const refusals = [
    ['#annotations-button', 'labelEvery', '0', 'Contour lines per label must be from 1 to 100.'],
    ['#annotations-button', 'labelEvery', '2.5', 'Please enter an integer.'],
    ['#scale-button', 'zDisplayScale', '-1', 'Z display scale must be greater than 0.'],
    ['#contours-button', 'psiInterval', '0', 'The Contour interval of the stream function must be greater than 0.'],
    ['#pathlines-button', 'timeLimit', '0', 'The time limit must be above 0.'],
    ['#display-button', 'ageContours', '10, x',
      'Age contours: entry 2 is not an age above 0 in years (or in days, ending in d); separate ages by commas.'],
  ];
  await calculate(page);
  for (const [button, field, typed, expected] of refusals) {
    await page.click(button);
    const box = page.locator(`input[name="${field}"]`);
    await box.fill(typed);
    await box.press('Enter');
    expectEqual(await page.locator('.refusal').textContent(), expected, `the refusal of ${field} "${typed}"`);
    await box.press('Escape');
    await page.locator('form').waitFor({ state: 'detached' });
  }
  // Every item ticked is what --annotate draws.
  await page.click('#annotations-button');
  await page.locator('input[name="labelEvery"]').waitFor();
  for (const box of await page.locator('form input[type="checkbox"]').all())
    if ((await box.getAttribute('name')) !== 'smoothRendering') await box.check();
  await page.locator('input[name="labelEvery"]').press('Enter');
  await page.locator('form').waitFor({ state: 'detached' });
  const picture = path.join(scratch, 'annotated.svg');
  batch('--annotate', '--picture', picture);
  const drawn = await pageSvg(page);
  const expected = readFileSync(picture, 'utf8');
  expectEqual(svgWords(drawn).join('\n'), svgWords(expected).join('\n'), 'the annotated picture\'s labels');
  expectEqual(svgLines(drawn).join('\n'), svgLines(expected).join('\n'), 'the annotated picture\'s lines');

  // Pathlines around each well with time markers are --well-pathlines and --time-markers.
  await page.click('#pathlines-button');
  await page.check('input[value="aroundWells"]');
  await page.locator('input[name="startCount"]').fill('4');
  await page.locator('input[name="markerInterval"]').fill('3650');
  await page.locator('input[name="markerInterval"]').press('Enter');
  await page.locator('form').waitFor({ state: 'detached' });
  const traced = path.join(scratch, 'well-pathlines.svg');
  batch('--annotate', '--well-pathlines', '4', '--time-markers', '3650', '--picture', traced);
  expectEqual(svgLines(await pageSvg(page)).join('\n'), svgLines(readFileSync(traced, 'utf8')).join('\n'),
    'the pathlines\' picture lines');
});

// The page's document, results and all, against the batch command's --save with `args`.
async function sameBytesAsBatch(page, args, name) {
  const mine = Buffer.from(await page.evaluate(async () => Array.from((await window.quorlanTest.core.documentBytes(true)).bytes)));
  const expected = path.join(scratch, `${name}-batch.qlf`);
  batch(...args, '--save', expected);
  const theirs = readFileSync(expected);
  if (!mine.equals(theirs)) {
    let at = 0;
    while (at < mine.length && mine[at] === theirs[at]) ++at;
    throw new Error(`the ${name} problem's bytes differ from the batch command's at ${at} of ${mine.length} and ${theirs.length}`);
  }
}

// Picks an element tool by its label.
async function chooseTool(page, label) {
  await page.selectOption('#element-tool', { label });
}

async function clickAt(page, x, y, options) {
  const at = await canvasPoint(page, x, y);
  await page.mouse.click(at.x, at.y, options);
}

async function elements(page) {
  return JSON.parse(await page.evaluate(() => window.quorlanTest.core.elementsGeoJson())).features;
}

await check('elements drawn by mouse are the batch command\'s, and are dragged, deleted and cancelled', async (page) => {
  await chooseTool(page, 'Reference point');
  await statusAfter(page, () => clickAt(page, 900, 100), /Reference point added/);
  await chooseTool(page, 'Wall');
  await clickAt(page, 300, 300);
  await clickAt(page, 300, 700);
  await statusAfter(page, () => page.keyboard.press('Enter'), /Wall added/);
  await chooseTool(page, 'Recharge area');
  await clickAt(page, 600, 200);
  await clickAt(page, 800, 200);
  await clickAt(page, 800, 400);
  const last = await canvasPoint(page, 700, 450);
  await statusAfter(page, () => page.mouse.dblclick(last.x, last.y), /Recharge area added/);
  // A drawing ended with Escape makes nothing.
  await chooseTool(page, 'River');
  await clickAt(page, 100, 900);
  await clickAt(page, 900, 900);
  await statusAfter(page, () => page.keyboard.press('Escape'), /cancelled/);
  // The clicks land within a pixel or two of the points aimed at; the batch
  // command is given the points the page made.
  const drawn = await elements(page);
  const reference = drawn.find((f) => f.properties.element === 'reference');
  const wallPoints = drawn.find((f) => f.properties.element === 'wall')?.geometry.coordinates;
  const areaRing = drawn.find((f) => f.properties.element === 'recharge')?.geometry.coordinates[0];
  if (drawn.some((f) => f.properties.element === 'river')) throw new Error('the cancelled river was made');
  const near = (points, aimed) => points.length === aimed.length &&
    points.every(([x, y], k) => Math.abs(x - aimed[k][0]) <= 3 && Math.abs(y - aimed[k][1]) <= 3);
  if (!reference || !near([reference.geometry.coordinates], [[900, 100]])) throw new Error('the reference is ' + JSON.stringify(reference));
  if (!wallPoints || !near(wallPoints, [[300, 300], [300, 700]])) throw new Error('the wall is ' + JSON.stringify(wallPoints));
  if (!areaRing || !near(areaRing, [[600, 200], [800, 200], [800, 400], [700, 450], [600, 200]]))
    throw new Error('the recharge area is ' + JSON.stringify(areaRing));
  const pairs = (points) => points.map(([x, y]) => `${x},${y}`).join(' ');
  const elementArgs = (wall) => ['--reference', `${pairs([reference.geometry.coordinates])},10`, '--wall', pairs(wall),
    '--recharge-area', `${pairs(areaRing.slice(0, -1))}@0.001`];
  const status = await calculate(page);
  if (!/Calculated/.test(status)) throw new Error(status);
  await sameBytesAsBatch(page, elementArgs(wallPoints), 'drawn');

  // Select drags the wall's end to a new place and recalculates there.
  await chooseTool(page, 'Select');
  const from = await canvasPoint(page, 300, 700);
  const to = await canvasPoint(page, 350, 650);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y);
  await statusAfter(page, () => page.mouse.up(), /moved/);
  const wall = (await elements(page)).find((f) => f.properties.element === 'wall').geometry.coordinates;
  if (JSON.stringify(wall[0]) !== JSON.stringify(wallPoints[0]) || !near([wall[1]], [[350, 650]]))
    throw new Error('the dragged wall is ' + JSON.stringify(wall));
  await sameBytesAsBatch(page, elementArgs(wall), 'dragged');

  // Delete removes the selected element; its properties form refuses with the core's words.
  await statusAfter(page, () => page.keyboard.press('Delete'), /removed/);
  if ((await elements(page)).some((f) => f.properties.element === 'wall')) throw new Error('the wall is still there');
  const inside = await canvasPoint(page, 750, 300);
  await page.mouse.dblclick(inside.x, inside.y);
  const rate = page.locator('form input[name="rechargeRate"]');
  await rate.fill('x');
  await rate.press('Enter');
  expectEqual(await page.locator('.refusal').textContent(), 'Please enter a number.', 'the recharge rate\'s refusal');
  await rate.fill('0.002');
  await rate.press('Enter');
  await page.locator('form').waitFor({ state: 'detached' });
  const area = (await elements(page)).find((f) => f.properties.element === 'recharge');
  if (!area || Math.abs(area.properties.rate - 0.002) > 1e-9) throw new Error('the recharge area is ' + JSON.stringify(area?.properties));
});

// Undo takes every edit back to the first document's bytes, Redo brings the last ones back.
await check('undo and redo restore the document\'s bytes', async (page) => {
  const bytes = () => page.evaluate(async () => Array.from((await window.quorlanTest.core.documentBytes(true)).bytes).join(','));
  const start = await bytes();
  await page.evaluate(async () => {
    const { core } = window.quorlanTest;
    await core.confirmForm({ ...(await core.formTexts()), flowAngle: '20' });
  });
  await calculate(page);
  await chooseTool(page, 'Reference point');
  await statusAfter(page, () => clickAt(page, 900, 100), /Reference point added/);
  await chooseTool(page, 'Wall');
  await clickAt(page, 300, 300);
  await clickAt(page, 300, 700);
  await statusAfter(page, () => page.keyboard.press('Enter'), /Wall added/);
  await chooseTool(page, '—');
  await page.check('#edit-wells');
  const from = await canvasPoint(page, 200, 500);
  const to = await canvasPoint(page, 250, 600);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let k = 1; k <= 5; ++k) await page.mouse.move(from.x + ((to.x - from.x) * k) / 5, from.y + ((to.y - from.y) * k) / 5);
  await statusAfter(page, () => page.mouse.up(), /moved/);
  await page.uncheck('#edit-wells');
  const end = await bytes();
  let steps = 0;
  while (await page.isEnabled('#undo-button')) {
    await statusAfter(page, () => page.keyboard.press('Control+z'), /Undone/);
    await page.evaluate(() => window.quorlanTest.setStatus(''));
    steps += 1;
  }
  // The form, the calculation, the reference, the wall and the drag: the drag is one step.
  expectEqual(steps, 5, 'the undo steps');
  if ((await bytes()) !== start) throw new Error('undo does not restore the first bytes');
  while (await page.isEnabled('#redo-button')) {
    await statusAfter(page, () => page.click('#redo-button'), /Redone/);
    await page.evaluate(() => window.quorlanTest.setStatus(''));
  }
  if ((await bytes()) !== end) throw new Error('redo does not restore the last bytes');
});

// Loaded once, the page works without the network: reloaded offline, it calculates.
await check('the page reloads and calculates offline', async (page) => {
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    return registration.active?.state;
  });
  await page.context().setOffline(true);
  await page.reload();
  await page.evaluate(() => window.quorlanTest.ready);
  const status = await calculate(page);
  if (!/Calculated/.test(status)) throw new Error('offline: ' + status);
  await page.context().setOffline(false);
});

await browser.close();
server.close();
rmSync(scratch, { recursive: true, force: true });
if (failures) {
  console.log(`${failures} end-to-end case(s) failed`);
  process.exit(1);
}
