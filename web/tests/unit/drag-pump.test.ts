import { describe, expect, it } from 'vitest';
import { DragPump, type DragPosition } from '../../src/drag-pump';

describe('DragPump', () => {
  it('makes one frame at a time and drops positions overtaken while one is made', async () => {
    const frames: DragPosition[] = [];
    let release: () => void = () => undefined;
    const pump = new DragPump(async (position) => {
      frames.push(position);
      await new Promise<void>((resolve) => (release = resolve));
      return position.index;
    });
    pump.push({ index: 0, x: 1, y: 1 });
    pump.push({ index: 0, x: 2, y: 2 });
    pump.push({ index: 0, x: 3, y: 3 });
    expect(frames.map((f) => f.x)).toEqual([1]);
    release();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(frames.map((f) => f.x)).toEqual([1, 3]);
    release();
    await pump.finish();
    expect(frames.map((f) => f.x)).toEqual([1, 3]);
  });

  it('follows the well to the index the calculation sorted it to', async () => {
    const seen: number[] = [];
    const pump = new DragPump(async (position) => {
      seen.push(position.index);
      return 5;
    });
    pump.push({ index: 1, x: 0, y: 0 });
    await pump.finish();
    pump.push({ index: 1, x: 0, y: 0 });
    await Promise.resolve();
    pump.push({ index: 1, x: 1, y: 0 });
    await pump.finish();
    expect(seen[0]).toBe(1);
    expect(seen.at(-1)).toBe(5);
  });
});
