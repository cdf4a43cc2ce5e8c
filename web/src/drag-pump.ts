// A dragged well's positions on their way to the worker: one frame at a time, and
// a position that arrives while a frame is made replaces any that waits, so the
// picture follows the pointer however long a frame takes and none queue up.

export interface DragPosition {
  index: number;
  x: number;
  y: number;
}

export class DragPump {
  onIndex: (index: number) => void = () => undefined;
  private waiting: DragPosition | null = null;
  private running: Promise<void> | null = null;
  private index: number | null = null;

  // `frame` moves the well, recalculates and shows the picture; it gives the
  // well's index afterwards (the calculation sorts the wells).
  constructor(private readonly frame: (position: DragPosition) => Promise<number>) {}

  // A frame is being made or waits.
  get busy() {
    return this.running !== null;
  }

  push(position: DragPosition) {
    this.waiting = position;
    if (!this.running) this.running = this.drain();
  }

  // Resolves once the last position given has been drawn.
  async finish() {
    while (this.running) await this.running;
    this.index = null;
  }

  private async drain() {
    try {
      while (this.waiting) {
        const next = this.waiting;
        this.waiting = null;
        // The index the last frame gave is where the well now is.
        const index = await this.frame({ ...next, index: this.index ?? next.index });
        this.index = index;
        this.onIndex(index);
      }
    } finally {
      this.running = null;
    }
  }
}
