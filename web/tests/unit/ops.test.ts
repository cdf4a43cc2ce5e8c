import { describe, expect, it } from 'vitest';
import { itemsOf } from '../../src/ops';
import { pictureSvg } from '../../src/svg';

// A drawing list as web/wasm/op_list_surface.h writes it.
function picture(ops: number[], texts: string[] = []) {
  return { ops: Int32Array.from(ops), texts };
}

describe('itemsOf', () => {
  it('joins a move-to and its line-tos into one polyline in the pen colour', () => {
    const items = itemsOf(picture([4, 0x0000ff, 0, 1, 2, 1, 3, 4, 1, 5, 6, 0, 7, 7, 1, 8, 8]));
    expect(items).toEqual([
      { kind: 'line', color: '#0000ff', points: [1, 2, 3, 4, 5, 6] },
      { kind: 'line', color: '#0000ff', points: [7, 7, 8, 8] },
    ]);
  });

  it('keeps a first line-to on the start pixel but drops later repeats, as the program draws', () => {
    const items = itemsOf(picture([0, 5, 5, 1, 5, 5, 1, 5, 5, 1, 6, 5]));
    expect(items).toEqual([{ kind: 'line', color: '#000000', points: [5, 5, 5, 5, 6, 5] }]);
  });

  it('starts a new polyline after a pen change, a text or an ellipse', () => {
    const ops = [0, 0, 0, 1, 1, 1, 4, 0xff0000, 1, 2, 2, 2, 10, 20, 0, 12, 7, 1, 3, 3, 3, 1, 1, 4, 4, 1, 1, 4, 4];
    const kinds = itemsOf(picture(ops, ['100'])).map((item) => item.kind + ('color' in item ? item.color : ''));
    expect(kinds).toEqual(['line#000000', 'line#ff0000', 'text#000000', 'line#ff0000', 'ellipse#ff0000', 'line#ff0000']);
  });

  it('gives a text its colours, cell and string', () => {
    const [text] = itemsOf(picture([5, 0x112233, 6, 0xfefefe, 2, 30, 40, 1, 18, 9], ['a', 'X']));
    expect(text).toEqual({ kind: 'text', x: 30, y: 40, text: 'X', height: 18, width: 9, color: '#112233', background: '#fefefe' });
  });

  it('reads a polygon with its points and fill', () => {
    const items = itemsOf(picture([4, 0x008000, 7, 1, 3, 0, 0, 10, 0, 5, 8, 1, 1, 1]));
    expect(items[0]).toEqual({ kind: 'polygon', filled: true, color: '#008000', points: [0, 0, 10, 0, 5, 8] });
    expect(items[1].kind).toBe('line');
  });

  it('refuses an op it does not know rather than drawing garbage', () => {
    expect(() => itemsOf(picture([9, 1, 2]))).toThrow(/unknown drawing op 9/);
  });
});

describe('pictureSvg', () => {
  it('writes the same polylines, texts and ellipses as the list, escaped', () => {
    const svg = pictureSvg(picture([4, 0xff0000, 0, 1, 2, 1, 3, 4, 2, 5, 6, 0, 10, 5, 3, 1, 1, 9, 9, 1], ['a<b']), 100, 80, 'T&C');
    expect(svg).toContain('<title>T&amp;C</title>');
    expect(svg).toContain('<desc>QUORLAN flow net</desc>');
    expect(svg).toContain('<polyline stroke="#ff0000" points="1.5,2.5 3.5,4.5"/>');
    expect(svg).toContain('>a&lt;b</text>');
    expect(svg).toContain('textLength="15"');
    expect(svg).toMatch(/<ellipse cx="5.5" cy="5.5" rx="4" ry="4" stroke="#ff0000" fill="#ff0000"\/>/);
  });
});
