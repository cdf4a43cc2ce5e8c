// What an SVG picture draws, whoever wrote it (the page, or Qt's SVG generator
// in the batch command): its polylines with their stroke colour and points, and
// its texts, each list sorted so that the order of writing does not count.

// "#rrggbb x,y x,y ..." for every polyline, the colour the nearest enclosing
// element with a stroke gives it.
export function svgLines(svg) {
  const lines = [];
  const strokes = [];
  const tags = svg.matchAll(/<(\/?)(g|polyline)\b([^>]*?)(\/?)>/g);
  for (const [, closing, name, attributes, selfClosing] of tags) {
    const stroke = /\bstroke="(#[0-9a-fA-F]{6})"/.exec(attributes)?.[1];
    if (name === 'g') {
      if (closing) strokes.pop();
      else if (!selfClosing) strokes.push(stroke ?? strokes.at(-1) ?? '#000000');
      continue;
    }
    const points = /\bpoints="([^"]*)"/.exec(attributes)[1].trim().split(/\s+/)
      .map((pair) => pair.split(',').map((v) => Math.floor(Number(v))).join(','));
    lines.push(`${(stroke ?? strokes.at(-1) ?? '#000000').toLowerCase()} ${points.join(' ')}`);
  }
  return lines.sort();
}

export function svgTexts(svg) {
  const texts = [...svg.matchAll(/<text\b[^>]*>([^<]*)<\/text>/g)].map((m) => m[1].replace(/&amp;/g, '&').trim())
    .filter((text) => text.length > 0);
  return texts.sort();
}

// The words of every text, sorted: Qt's SVG generator writes a text in runs where
// its font changes (at "Δ" or "²", say), the page writes it whole.
export function svgWords(svg) {
  return svgTexts(svg).flatMap((text) => text.split(/\s+/)).filter((word) => word.length > 0).sort();
}
