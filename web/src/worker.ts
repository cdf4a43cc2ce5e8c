// The Web Worker that holds the core: the page asks through comlink and never
// waits on a calculation. Every answer is plain data (the drawing list copied
// out of the module's memory, texts, numbers).
import * as Comlink from 'comlink';
import createQuorlanCore from '../generated/quorlan_core.js';
import type { CoreApi, ElementHit, ElementProperty, Refusal, Shown, Size } from './core-api';
import type { Picture } from './ops';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type CoreModule = any;

let core: CoreModule | null = null;
// eslint-disable-next-line @typescript-eslint/no-explicit-any
let session: any = null;

async function ready() {
  if (!core) {
    core = await createQuorlanCore();
    session = new core.Session();
  }
  return session;
}

// A C++ exception arrives as a WebAssembly exception; its message is all the page can say.
function failureText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return 'The core failed: ' + String(error);
}

function shown(size: Size): Shown {
  const picture = session.picture(size.width, size.height) as Picture;
  return {
    picture,
    problemType: session.problemType(),
    plan: session.plan(),
    resultsDrawn: session.resultsDrawn(),
    zoomed: session.zoomed(),
    wells: session.wells(),
    undoText: session.undoText(),
    redoText: session.redoText(),
  };
}

const api: CoreApi = {
  async start() {
    await ready();
    return core.declarations() as string;
  },
  async show(size) {
    await ready();
    return shown(size);
  },
  async chooseProblemType(type, size) {
    await ready();
    session.chooseProblemType(type);
    return shown(size);
  },
  async formTexts() {
    await ready();
    return session.formTexts();
  },
  async confirmForm(texts) {
    await ready();
    return session.confirmForm(texts) as Refusal | null;
  },
  async tableTexts(kind) {
    await ready();
    return session.tableTexts(kind);
  },
  async storeTable(kind, cells) {
    await ready();
    return session.storeTable(kind, cells) as number;
  },
  async countTexts(kind) {
    await ready();
    return session.countTexts(kind);
  },
  async confirmCount(kind, texts) {
    await ready();
    return session.confirmCount(kind, texts) as Refusal | null;
  },
  async calculate(size) {
    await ready();
    const started = performance.now();
    let refusal = '';
    try {
      refusal = session.calculate();
    } catch (error) {
      refusal = failureText(error);
    }
    const milliseconds = performance.now() - started;
    return { refusal, analysisMessage: session.analysisMessage(), milliseconds, shown: shown(size) };
  },
  async zoomAt(x, y, size, factor) {
    await ready();
    session.zoomAt(x, y, size.width, size.height, factor);
    return shown(size);
  },
  async panBy(x, y, size, dx, dy) {
    await ready();
    session.panBy(x, y, size.width, size.height, dx, dy);
    return shown(size);
  },
  async showWholeDomain(size) {
    await ready();
    session.showWholeDomain();
    return shown(size);
  },
  async readout(x, y, size) {
    await ready();
    return session.readout(x, y, size.width, size.height) as string;
  },
  async clickPathline(x, y, size, backward) {
    await ready();
    const status = session.clickPathline(x, y, size.width, size.height, backward) as string;
    return { status, shown: shown(size) };
  },
  async clearPathlines(size) {
    await ready();
    session.clearPathlines();
    return shown(size);
  },
  async setCaptureZones(steady, isochrones, size) {
    await ready();
    const message = session.setCaptureZones(steady, isochrones) as string;
    return { status: message, shown: shown(size) };
  },
  async budgetText() {
    await ready();
    return session.budgetText() as string;
  },
  async wellAt(x, y, size) {
    await ready();
    return session.wellAt(x, y, size.width, size.height) as number;
  },
  async addWellAt(x, y, size) {
    await ready();
    const status = session.addWellAt(x, y, size.width, size.height) as string;
    return { status, shown: shown(size) };
  },
  async moveWell(index, x, y, size, recalculate) {
    await ready();
    const moved = session.moveWell(index, x, y, size.width, size.height, recalculate) as number;
    return { index: moved, shown: shown(size) };
  },
  async removeWell(index, size) {
    await ready();
    session.removeWell(index);
    return shown(size);
  },
  async setWellRate(index, text, size) {
    await ready();
    const status = session.setWellRate(index, text) as string;
    return { status, shown: shown(size) };
  },
  async documentBytes(withResults) {
    await ready();
    const result = session.documentBytes(withResults) as { bytes?: Uint8Array; error?: string };
    return result.bytes ? Comlink.transfer(result, [result.bytes.buffer]) : result;
  },
  async openDocument(bytes, size) {
    await ready();
    let message = '';
    try {
      message = session.openDocument(bytes);
    } catch (error) {
      message = failureText(error);
    }
    return { status: message, shown: shown(size) };
  },
  async report() {
    await ready();
    return session.report() as string;
  },
  async contoursGeoJson() {
    await ready();
    return session.contoursGeoJson() as string;
  },
  async elementsGeoJson() {
    await ready();
    return session.elementsGeoJson() as string;
  },
  async settingsTexts(form) {
    await ready();
    return session.settingsTexts(form);
  },
  async confirmSettings(form, texts, size) {
    await ready();
    const refusal = session.confirmSettings(form, texts) as Refusal | null;
    return { refusal, shown: shown(size) };
  },
  async elementAt(x, y, size) {
    await ready();
    return session.elementAt(x, y, size.width, size.height) as ElementHit | null;
  },
  async addElement(tool, points, size) {
    await ready();
    const status = session.addElement(tool, points, size.width, size.height) as string;
    return { status, shown: shown(size) };
  },
  async moveVertex(hit, x, y, size) {
    await ready();
    const moved = session.moveVertex(hit, x, y, size.width, size.height, true) as ElementHit | null;
    return { hit: moved, shown: shown(size) };
  },
  async endDrag(size) {
    await ready();
    session.endDrag();
    return shown(size);
  },
  async removeElement(hit, size) {
    await ready();
    const status = session.removeElement(hit) as string;
    return { status, shown: shown(size) };
  },
  async properties(hit) {
    await ready();
    return session.properties(hit) as ElementProperty[];
  },
  async storeProperties(hit, texts, size) {
    await ready();
    const refusal = session.storeProperties(hit, texts) as Refusal | null;
    return { refusal, shown: shown(size) };
  },
  async vertexPixels(hit, size) {
    await ready();
    return session.vertexPixels(hit, size.width, size.height) as number[];
  },
  async undo(size) {
    await ready();
    const text = session.undoText() as string;
    return { status: session.undo() ? `Undone: ${text}.` : 'Nothing to undo.', shown: shown(size) };
  },
  async redo(size) {
    await ready();
    const text = session.redoText() as string;
    return { status: session.redo() ? `Redone: ${text}.` : 'Nothing to redo.', shown: shown(size) };
  },
};

Comlink.expose(api);
