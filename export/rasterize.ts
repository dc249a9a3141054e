// SVG text to PNG bytes through the browser's own image decoding and a canvas, and PNGs to a PDF
// with pdf-lib. Every failure is an Error whose message is the status line's sentence.
//
// Each step is measured with the browser's user timing (performance.measure, names starting
// "tavrin-export:"), which the export benchmark reads and the browser's profiler shows.

import { PDFDocument, type PDFPage, concatTransformationMatrix, drawObject, popGraphicsState, pushGraphicsState } from 'pdf-lib';

export const NO_RASTER_BACKEND = 'PNG export needs a browser window.';
export const NOT_DECODED = 'Could not draw the diagram.';
export const NO_SURFACE = 'Could not create a drawing surface.';
export const NOT_ENCODED = 'Could not make a PNG.';

const SVG_MEDIA_TYPE = 'image/svg+xml;charset=utf-8';

export function measured<T>(step: string, run: () => T): T {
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

const ATTRIBUTE = /([\w:-]+)\s*=\s*"([^"]*)"/g;
const attributesOf = (tag: string) => new Map([...tag.matchAll(ATTRIBUTE)].map((m) => [m[1], m[2]] as const));

// Whether every pixel of the drawing is opaque: the SVG starts with a rectangle of one opaque
// colour over exactly its view box (as the page's background is drawn), the view box has the
// svg's own width and height (no letterboxing), and the surface's size is a whole number of
// pixels, so no edge column or row is partly covered. Such a drawing needs
// no alpha channel: its PNG is RGB, smaller, quicker to encode, and goes into a PDF as it is.
function opaqueDrawing(svg: string, width: number, height: number): boolean {
  if (!Number.isInteger(width) || !Number.isInteger(height)) return false;
  const start = /^\s*(?:<\?xml[^>]*\?>\s*)?(<svg[\s][^>]*>)\s*(<rect\s[^>]*>)/.exec(svg);
  if (!start) return false;
  const svgTag = attributesOf(start[1]);
  const box = svgTag
    .get('viewBox')
    ?.trim()
    .split(/[\s,]+/);
  const rect = attributesOf(start[2]);
  const unscaled = box?.length === 4 && svgTag.get('width') === box[2] && svgTag.get('height') === box[3];
  const covers = unscaled && ['x', 'y', 'width', 'height'].every((name, i) => rect.get(name) === box[i]);
  if (!covers || rect.size !== 5 || !rect.has('fill')) return false;
  // The browser's own colour parsing: an opaque colour reads back as #rrggbb, any other as
  // rgba(...), and one it cannot parse leaves the transparent value set before.
  const probe = document.createElement('canvas').getContext('2d');
  if (!probe) return false;
  probe.fillStyle = 'rgba(0, 0, 0, 0)';
  probe.fillStyle = rect.get('fill')!;
  return /^#[0-9a-f]{6}$/i.test(probe.fillStyle as string);
}

// A canvas of the given size that really holds pixels, transparent unless `opaque`. Past its
// area or side limit Chromium keeps the asked-for size and hands out a context, but the surface
// behind it is missing: drawing is lost and toBlob yields nothing. Writing one opaque pixel in
// the far corner and reading it back tells the two apart before any drawing.
function drawingSurface(width: number, height: number, opaque: boolean): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D } {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const taken = canvas.width === width && canvas.height === height;
  const context = taken ? canvas.getContext('2d', { alpha: !opaque }) : null;
  if (!context) throw new Error(NO_SURFACE);
  // A missing surface reads back as transparent black, whatever was drawn.
  context.fillStyle = '#fff';
  context.fillRect(width - 1, height - 1, 1, 1);
  let held = false;
  try {
    held = context.getImageData(width - 1, height - 1, 1, 1).data.every((v) => v === 255);
  } catch {
    // a surface that cannot be read back cannot be trusted either
  }
  context.clearRect(width - 1, height - 1, 1, 1);
  if (!held) {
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
    const width = Math.max(1, Math.ceil(size.width * scale));
    const height = Math.max(1, Math.ceil(size.height * scale));
    const { canvas, context } = drawingSurface(width, height, opaqueDrawing(svg, size.width * scale, size.height * scale));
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

// What a PNG's header states, and its image data (the IDAT chunks joined).
function readPngChunks(png: Uint8Array): { width: number; height: number; plainRgb: boolean; data: Uint8Array } {
  const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
  const parts: Uint8Array[] = [];
  for (let at = 8; at + 8 <= png.length;) {
    const length = view.getUint32(at);
    if (String.fromCharCode(...png.subarray(at + 4, at + 8)) === 'IDAT') parts.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const data = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  parts.reduce((offset, p) => (data.set(p, offset), offset + p.length), 0);
  // 8 bits per channel, colour type 2 (RGB), no interlacing
  const plainRgb = png[24] === 8 && png[25] === 2 && png[28] === 0;
  return { width: view.getUint32(16), height: view.getUint32(20), plainRgb, data };
}

// An RGB PNG's image data is a zlib stream of scanlines with PNG's filters, which a PDF reads as
// it is (Flate with the PNG predictors): no decoding and compressing again. Any other PNG goes
// through pdf-lib's own embedding, which splits off the alpha channel as a soft mask.
async function drawPngOverPage(pdf: PDFDocument, page: PDFPage, png: Uint8Array): Promise<void> {
  const { width, height } = page.getSize();
  const chunks = readPngChunks(png);
  if (!chunks.plainRgb) {
    page.drawImage(await pdf.embedPng(png), { x: 0, y: 0, width, height });
    return;
  }
  const image = pdf.context.stream(chunks.data, {
    Type: 'XObject',
    Subtype: 'Image',
    Width: chunks.width,
    Height: chunks.height,
    ColorSpace: 'DeviceRGB',
    BitsPerComponent: 8,
    Filter: 'FlateDecode',
    DecodeParms: { Predictor: 15, Colors: 3, BitsPerComponent: 8, Columns: chunks.width },
  });
  const name = page.node.newXObject('Image', pdf.context.register(image));
  page.pushOperators(pushGraphicsState(), concatTransformationMatrix(width, 0, 0, height, 0, 0), drawObject(name), popGraphicsState());
}

// A PDF with one page per PNG, in order: each page is the PNG's size at two pixels per point,
// and its only content is the image over the whole page.
export async function pngsToPdf(pngs: readonly Uint8Array[]): Promise<Uint8Array> {
  return measured('encode pdf', async () => {
    // No producer, creator or dates: the file holds the pictures and nothing about this program.
    const pdf = await PDFDocument.create({ updateMetadata: false });
    for (const png of pngs) {
      const { width, height } = readPngChunks(png);
      await drawPngOverPage(pdf, pdf.addPage([width / 2, height / 2]), png);
    }
    return pdf.save();
  });
}
