// The picture as an SVG document: the same lines, texts and ellipses the canvas
// shows, from the same drawing list, with the title and description the
// program's SVG files carry.
import { itemsOf, kFontFamily, type Picture } from './ops';

export function escapeXml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

export function pictureSvg(picture: Picture, width: number, height: number, title: string): string {
  const out: string[] = [];
  out.push('<?xml version="1.0" encoding="UTF-8" standalone="no"?>');
  out.push(
    `<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="${width}" height="${height}" ` +
      `viewBox="0 0 ${width} ${height}">`,
  );
  out.push(`<title>${escapeXml(title)}</title>`);
  out.push('<desc>QUORLAN flow net</desc>');
  out.push(`<rect x="0" y="0" width="${width}" height="${height}" fill="#ffffff"/>`);
  out.push('<g fill="none" stroke-width="1" shape-rendering="crispEdges">');
  for (const item of itemsOf(picture)) {
    if (item.kind === 'line') {
      const points: string[] = [];
      for (let k = 0; k < item.points.length; k += 2) points.push(`${item.points[k] + 0.5},${item.points[k + 1] + 0.5}`);
      out.push(`<polyline stroke="${item.color}" points="${points.join(' ')}"/>`);
    } else if (item.kind === 'text') {
      if (item.height < 1) continue;
      const length = item.width > 0 ? ` textLength="${item.width * item.text.length}" lengthAdjust="spacingAndGlyphs"` : '';
      const box = item.width > 0 ? item.width * item.text.length : item.height * 0.6 * item.text.length;
      out.push(`<rect x="${item.x}" y="${item.y}" width="${box}" height="${item.height}" fill="${item.background}" stroke="none"/>`);
      out.push(
        `<text x="${item.x}" y="${item.y}" dominant-baseline="text-before-edge" font-family='${kFontFamily}' ` +
          `font-size="${item.height}" fill="${item.color}" stroke="none" xml:space="preserve"${length}>` +
          `${escapeXml(item.text)}</text>`,
      );
    } else if (item.kind === 'polygon') {
      const points: string[] = [];
      for (let k = 0; k < item.points.length; k += 2) points.push(`${item.points[k] + 0.5},${item.points[k + 1] + 0.5}`);
      out.push(`<polygon stroke="${item.color}" fill="${item.filled ? item.color : 'none'}" fill-rule="evenodd" ` +
        `points="${points.join(' ')}"/>`);
    } else {
      const rx = (item.right - item.left) / 2;
      const ry = (item.bottom - item.top) / 2;
      out.push(
        `<ellipse cx="${item.left + rx + 0.5}" cy="${item.top + ry + 0.5}" rx="${rx}" ry="${ry}" ` +
          `stroke="${item.color}" fill="${item.filled ? item.color : 'none'}"/>`,
      );
    }
  }
  out.push('</g>');
  out.push('</svg>');
  return out.join('\n') + '\n';
}
