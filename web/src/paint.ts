// Paints the core's drawing list on a Canvas 2D context, one pixel per unit.
import { itemsOf, kFontFamily, type Item, type Picture } from './ops';

export function paintItems(context: CanvasRenderingContext2D, items: Item[], width: number, height: number) {
  context.save();
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, width, height);
  context.lineWidth = 1;
  context.textBaseline = 'top';
  for (const item of items) {
    if (item.kind === 'line') {
      context.strokeStyle = item.color;
      context.beginPath();
      // Half a pixel in, so a one-pixel line covers whole pixels.
      context.moveTo(item.points[0] + 0.5, item.points[1] + 0.5);
      for (let k = 2; k < item.points.length; k += 2) context.lineTo(item.points[k] + 0.5, item.points[k + 1] + 0.5);
      context.stroke();
    } else if (item.kind === 'text') {
      if (item.height < 1) continue;
      context.font = `${item.height}px ${kFontFamily}`;
      const natural = context.measureText(item.text).width;
      const wanted = item.width > 0 ? item.width * item.text.length : natural;
      context.fillStyle = item.background;
      context.fillRect(item.x, item.y, wanted, item.height);
      context.fillStyle = item.color;
      context.save();
      context.translate(item.x, item.y);
      if (natural > 0) context.scale(wanted / natural, 1);
      context.fillText(item.text, 0, 0);
      context.restore();
    } else if (item.kind === 'polygon') {
      context.strokeStyle = item.color;
      context.fillStyle = item.color;
      context.beginPath();
      for (let k = 0; k < item.points.length; k += 2) context.lineTo(item.points[k] + 0.5, item.points[k + 1] + 0.5);
      context.closePath();
      if (item.filled) context.fill('evenodd');
      context.stroke();
    } else {
      context.strokeStyle = item.color;
      context.fillStyle = item.color;
      context.beginPath();
      const rx = (item.right - item.left) / 2;
      const ry = (item.bottom - item.top) / 2;
      context.ellipse(item.left + rx + 0.5, item.top + ry + 0.5, Math.max(rx, 0), Math.max(ry, 0), 0, 0, 2 * Math.PI);
      if (item.filled) context.fill();
      context.stroke();
    }
  }
  context.restore();
}

export function paintPicture(context: CanvasRenderingContext2D, picture: Picture, width: number, height: number) {
  paintItems(context, itemsOf(picture), width, height);
}
