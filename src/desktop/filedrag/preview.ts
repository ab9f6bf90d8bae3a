// The drag image: a 288 × 64 card with a badge, the title and a subtitle, sent to the shell as RGBA pixels.
import { DRAG_TEXTS } from './texts';

export interface DragPreview {
  width: number;
  height: number;
  rgba: number[];
}

const WIDTH = 288;
const HEIGHT = 64;
const TITLE_MAX = 215;

function roundRect(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number): void {
  ctx.beginPath();
  ctx.moveTo(x + r, y);
  ctx.arcTo(x + w, y, x + w, y + h, r);
  ctx.arcTo(x + w, y + h, x, y + h, r);
  ctx.arcTo(x, y + h, x, y, r);
  ctx.arcTo(x, y, x + w, y, r);
  ctx.closePath();
}

function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  const ext = dot >= 0 ? name.slice(dot + 1) : name;
  return (ext || 'FILE').slice(0, 5).toUpperCase();
}

/** Shortens the title by removing characters before its end (extension or last 8 characters). */
export function fitTitle(title: string, fits: (text: string) => boolean): string {
  if (fits(title)) return title;
  const dot = title.lastIndexOf('.');
  const endStart = dot > 0 ? dot : Math.max(0, title.length - 8);
  const end = title.slice(endStart);
  let head = title.slice(0, endStart);
  while (head.length > 1 && !fits(`${head}…${end}`)) head = head.slice(0, -1);
  return `${head}…${end}`;
}

export function renderDragPreview(names: string[]): DragPreview | null {
  const canvas = document.createElement('canvas');
  canvas.width = WIDTH;
  canvas.height = HEIGHT;
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  const several = names.length > 1;
  const single = names[0] || DRAG_TEXTS.file;
  roundRect(ctx, 0, 0, WIDTH, HEIGHT, 12);
  ctx.fillStyle = '#f6fafb';
  ctx.fill();
  roundRect(ctx, 10, 10, 42, 44, 8);
  ctx.fillStyle = '#087c92';
  ctx.fill();
  ctx.fillStyle = '#ffffff';
  ctx.font = '600 12px Segoe UI';
  ctx.fillText(several ? String(names.length).slice(0, 5) : extensionOf(names[0] ?? ''), 17, 37);
  ctx.fillStyle = '#1d2935';
  ctx.font = '600 13px Segoe UI';
  const title = several ? `${names.length}${DRAG_TEXTS.files}` : single;
  ctx.fillText(
    fitTitle(title, (text) => ctx.measureText(text).width <= TITLE_MAX),
    62,
    28,
  );
  ctx.fillStyle = '#687984';
  ctx.font = '12px Segoe UI';
  ctx.fillText(DRAG_TEXTS.toFolder, 62, 47);
  const pixels = ctx.getImageData(0, 0, WIDTH, HEIGHT).data;
  return { width: WIDTH, height: HEIGHT, rgba: Array.from(pixels) };
}
