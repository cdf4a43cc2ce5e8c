// An element drawn by click per vertex: each click adds a vertex, a double-click
// or Enter ends the element, Escape drops it. A point tool ends at its one click,
// the boundary at its second. The core places, checks and makes the element from
// the clicked pixels; this only collects them.
import type { ToolDeclaration } from './declarations';

export interface Pixel {
  x: number;
  y: number;
}

export type DrawingStep =
  | { kind: 'more' }                    // keep clicking
  | { kind: 'finish'; points: Pixel[] } // make the element through these
  | { kind: 'cancel' };                 // nothing is made

export class VertexDrawing {
  private points: Pixel[] = [];

  constructor(readonly tool: ToolDeclaration) {}

  get vertices(): readonly Pixel[] {
    return this.points;
  }

  get drawing(): boolean {
    return this.points.length > 0;
  }

  click(at: Pixel): DrawingStep {
    this.points.push(at);
    if (!this.tool.vertices || this.points.length >= this.tool.maximum) return this.finish();
    return { kind: 'more' };
  }

  // The double-click's own two clicks came first; the core drops the vertex they repeat.
  doubleClick(): DrawingStep {
    return this.points.length ? this.finish() : { kind: 'more' };
  }

  key(key: string): DrawingStep | null {
    if (!this.points.length) return null;
    if (key === 'Enter') return this.finish();
    if (key === 'Escape') {
      this.points = [];
      return { kind: 'cancel' };
    }
    return null;
  }

  private finish(): DrawingStep {
    const points = this.points;
    this.points = [];
    return { kind: 'finish', points };
  }
}

// [x0, y0, x1, y1, ...] as the core takes them.
export function flatPixels(points: readonly Pixel[]): number[] {
  return points.flatMap((p) => [p.x, p.y]);
}
