import { describe, expect, it } from 'vitest';
import type { ToolDeclaration } from '../../src/declarations';
import { flatPixels, VertexDrawing } from '../../src/vertex-drawing';

const tool = (vertices: boolean, maximum: number, polygon = false): ToolDeclaration =>
  ({ label: 't', select: false, help: '', vertices, polygon, minimum: 1, maximum });

describe('VertexDrawing', () => {
  it.each([
    ['a point tool ends at its click', tool(false, 1), 1],
    ['the boundary ends at its second click', tool(true, 2), 2],
  ])('%s', (_, declared, clicks) => {
    const drawing = new VertexDrawing(declared);
    for (let k = 1; k < clicks; ++k) expect(drawing.click({ x: k, y: k }).kind).toBe('more');
    expect(drawing.click({ x: 9, y: 9 })).toMatchObject({ kind: 'finish' });
    expect(drawing.drawing).toBe(false);
  });

  it('takes a vertex per click until Enter or a double-click ends it', () => {
    const line = new VertexDrawing(tool(true, 100000));
    line.click({ x: 1, y: 2 });
    line.click({ x: 3, y: 4 });
    expect(line.key('a')).toBeNull();
    const ended = line.key('Enter');
    expect(ended).toEqual({ kind: 'finish', points: [{ x: 1, y: 2 }, { x: 3, y: 4 }] });
    expect(flatPixels(ended!.kind === 'finish' ? ended!.points : [])).toEqual([1, 2, 3, 4]);
    const area = new VertexDrawing(tool(true, 100000, true));
    expect(area.doubleClick()).toEqual({ kind: 'more' }); // nothing drawn yet
    for (const x of [0, 5, 5]) area.click({ x, y: x });
    expect(area.doubleClick()).toMatchObject({ kind: 'finish', points: [{ x: 0 }, { x: 5 }, { x: 5 }] });
  });

  it('drops the element on Escape, and keys mean nothing before the first click', () => {
    const drawing = new VertexDrawing(tool(true, 100000));
    expect(drawing.key('Escape')).toBeNull();
    drawing.click({ x: 1, y: 1 });
    expect(drawing.key('Escape')).toEqual({ kind: 'cancel' });
    expect(drawing.vertices).toHaveLength(0);
    expect(drawing.key('Enter')).toBeNull();
  });
});
