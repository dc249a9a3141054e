// SVG text to PNG bytes through the browser's own image decoding and a canvas, and PNGs to a PDF
// with pdf-lib. Every failure is an Error whose message is the status line's sentence.
//
// Each step is measured with the browser's user timing (performance.measure, names starting
// "tavrin-export:"), which the export benchmark reads and the browser's profiler shows.

import { PDFDocument } from 'pdf-lib';

export const NO_RASTER_BACKEND = 'PNG export needs a browser window.';
export const NOT_DECODED = 'Could not draw the diagram.';
export const NO_SURFACE = 'Could not create a drawing surface.';
export const NOT_ENCODED = 'Could not make a PNG.';

const SVG_MEDIA_TYPE = 'image/svg+xml;charset=utf-8';

function measured<T>(step: string, run: () => T): T {
  const start = performance.now();
  const finish = () => performance.measure(`tavrin-export:${step}`, { start, end: performance.now() });
  const result = run();
  if (result instanceof Promise) return result.finally(finish) as T;
  finish();
  return result;
}

// The width and height attributes of the svg start tag, in page units. The decoded image's own
// size is rounded to whole pixels, which would lose the quarter unit of a 10.25 wide page.
export function svgSize(svg: string): { width: number; height: number } | null {
  const tag = /<svg[\s>][^>]*>?/.exec(svg)?.[0] ?? '';
  const attribute = (name: string) => Number(new RegExp(`\\s${name}\\s*=\\s*["']([^"']*)["']`).exec(tag)?.[1] ?? NaN);
  const width = attribute('width');
  const height = attribute('height');
  return Number.isFinite(width) && Number.isFinite(height) ? { width, height } : null;
}

async function decodeSvg(svg: string): Promise<HTMLImageElement> {
  const url = URL.createObjectURL(new Blob([svg], { type: SVG_MEDIA_TYPE }));
  try {
    const image = new Image();
    image.src = url;
    await image.decode();
    return image;
  } catch {
    throw new Error(NOT_DECODED);
  } finally {
    URL.revokeObjectURL(url);
  }
}

// A transparent canvas of the given size that really holds pixels. Past its area or side limit
// Chromium keeps the asked-for size and hands out a context, but the surface behind it is
// missing: drawing is lost and toBlob yields nothing. Writing one opaque pixel in the far corner
// and reading it back tells the two apart before any drawing.
function drawingSurface(width: number, height: number): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D } {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.width === width && canvas.height === height ? canvas.getContext('2d') : null;
  if (!context) throw new Error(NO_SURFACE);
  context.fillStyle = '#000';
  context.fillRect(width - 1, height - 1, 1, 1);
  let alpha = 0;
  try {
    alpha = context.getImageData(width - 1, height - 1, 1, 1).data[3];
  } catch {
    // a surface that cannot be read back cannot be trusted either
  }
  context.clearRect(width - 1, height - 1, 1, 1);
  if (alpha !== 255) {
    release(canvas);
    throw new Error(NO_SURFACE);
  }
  return { canvas, context };
}

// Chromium frees a canvas's pixels only when it is collected; a zero size frees them now.
function release(canvas: HTMLCanvasElement): void {
  canvas.width = 0;
  canvas.height = 0;
}

async function encodePng(canvas: HTMLCanvasElement): Promise<Uint8Array> {
  const blob = await new Promise<Blob | null>((done) => canvas.toBlob(done, 'image/png'));
  if (!blob || blob.size === 0) throw new Error(NOT_ENCODED);
  return new Uint8Array(await blob.arrayBuffer());
}

// PNG bytes of the SVG drawn at `scale` device pixels per unit, on a surface of
// max(1, ceil(width·scale)) by max(1, ceil(height·scale)) pixels, transparent where the SVG draws
// nothing.
export async function rasterizeSvg(svg: string, scale = 2): Promise<Uint8Array> {
  if (typeof document === 'undefined' || typeof Image === 'undefined') throw new Error(NO_RASTER_BACKEND);
  const canvas = await measured('decode and draw', async () => {
    const image = await decodeSvg(svg);
    const size = svgSize(svg) ?? { width: image.naturalWidth, height: image.naturalHeight };
    const { canvas, context } = drawingSurface(Math.max(1, Math.ceil(size.width * scale)), Math.max(1, Math.ceil(size.height * scale)));
    context.setTransform(scale, 0, 0, scale, 0, 0);
    context.drawImage(image, 0, 0, size.width, size.height);
    image.src = '';
    return canvas;
  });
  try {
    return await measured('encode png', () => encodePng(canvas));
  } finally {
    release(canvas);
  }
}

// The width and height a PNG states in its header.
export function pngSize(png: Uint8Array): { width: number; height: number } {
  const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
  return { width: view.getUint32(16), height: view.getUint32(20) };
}

// A PDF with one page per PNG, in order: each page is the PNG's size at two pixels per point,
// and its only content is the image over the whole page.
export async function pngsToPdf(pngs: readonly Uint8Array[]): Promise<Uint8Array> {
  return measured('encode pdf', async () => {
    // No producer, creator or dates: the file holds the pictures and nothing about this program.
    const pdf = await PDFDocument.create({ updateMetadata: false });
    for (const png of pngs) {
      const image = await pdf.embedPng(png);
      const { width, height } = pngSize(png);
      const page = pdf.addPage([width / 2, height / 2]);
      page.drawImage(image, { x: 0, y: 0, width: width / 2, height: height / 2 });
    }
    return pdf.save();
  });
}
