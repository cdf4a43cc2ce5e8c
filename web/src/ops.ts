// The core's drawing list (web/wasm/op_list.h) as the page reads it: the
// lines, texts and ellipses of one picture in pixels of its target, with their
// colours. Painting (paint.ts) and the SVG file (svg.ts) both read this one list.

export interface Picture {
  ops: Int32Array;
  texts: string[];
}

export interface Polyline {
  color: string;
  points: number[]; // x0, y0, x1, y1, ...
}

export interface TextItem {
  x: number;
  y: number;
  text: string;
  height: number;
  width: number; // average character width; 0 when none was asked
  color: string;
  background: string;
}

export interface EllipseItem {
  left: number;
  top: number;
  right: number;
  bottom: number;
  filled: boolean;
  color: string;
}

export interface PolygonItem {
  points: number[];
  filled: boolean;
  color: string;
}

export type Item =
  | ({ kind: 'line' } & Polyline)
  | ({ kind: 'polygon' } & PolygonItem)
  | ({ kind: 'text' } & TextItem)
  | ({ kind: 'ellipse' } & EllipseItem);

export function colorOf(rgb: number): string {
  return '#' + (rgb & 0xffffff).toString(16).padStart(6, '0');
}

// The items in drawing order; consecutive line-tos from one move-to are one
// polyline, and a line-to the pixel it starts from adds no point to one that has
// begun (as the program's own surfaces draw them).
export function itemsOf(picture: Picture): Item[] {
  const { ops, texts } = picture;
  const items: Item[] = [];
  let pen = '#000000';
  let textColor = '#000000';
  let background = '#ffffff';
  let current: ({ kind: 'line' } & Polyline) | null = null;
  let x = 0;
  let y = 0;
  for (let i = 0; i < ops.length; ) {
    const code = ops[i];
    switch (code) {
      case 0:
        x = ops[i + 1];
        y = ops[i + 2];
        current = null;
        i += 3;
        break;
      case 1:
        if (current === null) {
          current = { kind: 'line', color: pen, points: [x, y, ops[i + 1], ops[i + 2]] };
          items.push(current);
        } else if (ops[i + 1] !== x || ops[i + 2] !== y) {
          current.points.push(ops[i + 1], ops[i + 2]);
        }
        x = ops[i + 1];
        y = ops[i + 2];
        i += 3;
        break;
      case 2:
        items.push({
          kind: 'text', x: ops[i + 1], y: ops[i + 2], text: texts[ops[i + 3]] ?? '',
          height: ops[i + 4], width: ops[i + 5], color: textColor, background,
        });
        current = null;
        i += 6;
        break;
      case 3:
        items.push({
          kind: 'ellipse', left: ops[i + 1], top: ops[i + 2], right: ops[i + 3], bottom: ops[i + 4],
          filled: ops[i + 5] !== 0, color: pen,
        });
        current = null;
        i += 6;
        break;
      case 4:
        pen = colorOf(ops[i + 1]);
        current = null;
        i += 2;
        break;
      case 5:
        textColor = colorOf(ops[i + 1]);
        i += 2;
        break;
      case 6:
        background = colorOf(ops[i + 1]);
        i += 2;
        break;
      case 7: {
        const count = ops[i + 2];
        items.push({ kind: 'polygon', filled: ops[i + 1] !== 0, color: pen,
          points: Array.from(ops.subarray(i + 3, i + 3 + 2 * count)) });
        current = null;
        i += 3 + 2 * count;
        break;
      }
      default:
        throw new Error(`unknown drawing op ${code} at ${i}`);
    }
  }
  return items;
}

// The font a text item is drawn in: the program's fixed-pitch face, its cell
// height as the size.
export const kFontFamily = '"DejaVu Sans Mono", "Liberation Mono", monospace';
