// What the page asks the worker (worker.ts), and what it answers.
import type { Picture } from './ops';

export interface Size {
  width: number;
  height: number;
}

export interface Refusal {
  field: string;
  message: string;
}

export interface WellValue {
  x: number;
  y: number;
  rate: number;
}

// Everything the page shows after a command.
export interface Shown {
  picture: Picture;
  problemType: number;
  plan: boolean;
  resultsDrawn: boolean;
  zoomed: boolean;
  wells: WellValue[];
  undoText: string; // what Undo takes back, "" for nothing
  redoText: string;
}

// A plan element under the pointer: its kind and place in its list, the vertex
// hit (-1: the element itself) and its title ("River 1").
export interface ElementHit {
  kind: number;
  index: number;
  vertex: number;
  title: string;
}

export interface ElementProperty {
  name: string;
  label: string;
  unit: string;
  help: string;
  type: 'real' | 'text' | 'heads' | 'condition';
  text: string;
}

export interface Said {
  status: string;
  shown: Shown;
}

export type Texts = Record<string, string>;
export type TableName = 'wells' | 'slopes';

export interface CoreApi {
  start(): Promise<string>;
  show(size: Size): Promise<Shown>;
  chooseProblemType(type: number, size: Size): Promise<Shown>;
  formTexts(): Promise<Texts>;
  confirmForm(texts: Texts): Promise<Refusal | null>;
  tableTexts(kind: TableName): Promise<string[]>;
  storeTable(kind: TableName, cells: string[]): Promise<number>;
  countTexts(kind: TableName): Promise<Texts>;
  confirmCount(kind: TableName, texts: Texts): Promise<Refusal | null>;
  calculate(size: Size): Promise<{ refusal: string; analysisMessage: string; milliseconds: number; shown: Shown }>;
  zoomAt(x: number, y: number, size: Size, factor: number): Promise<Shown>;
  panBy(x: number, y: number, size: Size, dx: number, dy: number): Promise<Shown>;
  showWholeDomain(size: Size): Promise<Shown>;
  readout(x: number, y: number, size: Size): Promise<string>;
  clickPathline(x: number, y: number, size: Size, backward: boolean): Promise<Said>;
  clearPathlines(size: Size): Promise<Shown>;
  setCaptureZones(steady: boolean, isochrones: string, size: Size): Promise<Said>;
  budgetText(): Promise<string>;
  wellAt(x: number, y: number, size: Size): Promise<number>;
  addWellAt(x: number, y: number, size: Size): Promise<Said>;
  moveWell(index: number, x: number, y: number, size: Size, recalculate: boolean): Promise<{ index: number; shown: Shown }>;
  removeWell(index: number, size: Size): Promise<Shown>;
  setWellRate(index: number, text: string, size: Size): Promise<Said>;
  documentBytes(withResults: boolean): Promise<{ bytes?: Uint8Array; error?: string }>;
  openDocument(bytes: Uint8Array, size: Size): Promise<Said>;
  report(): Promise<string>;
  contoursGeoJson(): Promise<string>;
  elementsGeoJson(): Promise<string>;
  settingsTexts(form: string): Promise<Texts>;
  confirmSettings(form: string, texts: Texts, size: Size): Promise<{ refusal: Refusal | null; shown: Shown }>;
  elementAt(x: number, y: number, size: Size): Promise<ElementHit | null>;
  addElement(tool: number, points: number[], size: Size): Promise<Said>;
  moveVertex(hit: ElementHit, x: number, y: number, size: Size): Promise<{ hit: ElementHit | null; shown: Shown }>;
  endDrag(size: Size): Promise<Shown>;
  removeElement(hit: ElementHit, size: Size): Promise<Said>;
  properties(hit: ElementHit): Promise<ElementProperty[]>;
  storeProperties(hit: ElementHit, texts: Texts, size: Size): Promise<{ refusal: Refusal | null; shown: Shown }>;
  vertexPixels(hit: ElementHit, size: Size): Promise<number[]>;
  undo(size: Size): Promise<Said>;
  redo(size: Size): Promise<Said>;
}
