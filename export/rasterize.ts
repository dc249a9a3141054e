// SVG text to PNG bytes through the browser's own image decoding and a canvas, and PNGs to a PDF
// with pdf-lib. Every failure is an Error whose message is the status line's sentence.
//
// Each step is measured with the browser's user timing (performance.measure, names starting
// "tavrin-export:"), which the export benchmark reads and the browser's profiler shows.

import { PDFDocument, type PDFPage, concatTransformationMatrix, drawObject, popGraphicsState, pushGraphicsState } from 'pdf-lib';

import { type PngBand, encodePngBand, pngOfBands } from './png_bands';
import type { BandRequest } from './png_worker';

// The band worker's script, put in by the page's build (scripts/build-page.mjs).
declare const TAVRIN_PNG_WORKER: string | undefined;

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
// the far corner and reading it back tells the two apart before any drawing. `readBack` keeps
// the pixels where the page's thread reads them (a band's pixels are read once drawn).
function drawingSurface(
  width: number,
  height: number,
  opaque: boolean,
  readBack = false,
): { canvas: HTMLCanvasElement; context: CanvasRenderingContext2D } {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const taken = canvas.width === width && canvas.height === height;
  const context = taken ? canvas.getContext('2d', { alpha: !opaque, willReadFrequently: readBack }) : null;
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

// Up to this many pixels (an ordinary page at two pixels per unit is about 7 million) the whole
// picture is drawn on one canvas and the browser's own encoder compresses it hard; beyond it the
// picture goes a band at a time through the run encoder, which keeps large pages quick.
const WHOLE_PIXELS = 16e6;
// Pixels of one band drawn at a time: each drawing of the image goes through all of it, so
// fewer, taller bands draw quicker; each band is read back and handed over in slices of a few
// megabytes, so the worker starts early and has little left once the last band is drawn.
const BAND_PIXELS = 8e6;
const SLICE_PIXELS = 2e6;
// The largest canvas Chromium and WebKit make: a banded picture is refused where one canvas of
// its size would be, without making that canvas (which alone costs a third of a second at these
// sizes).
const MAX_CANVAS_SIDE = 32767;
const MAX_CANVAS_AREA = 268435456;
const WORKER_START_MS = 2000;

// PNG bytes of the SVG drawn at `scale` device pixels per unit, on a surface of
// max(1, ceil(width·scale)) by max(1, ceil(height·scale)) pixels, transparent where the SVG draws
// nothing.
export async function rasterizeSvg(svg: string, scale = 2): Promise<Uint8Array> {
  if (typeof document === 'undefined' || typeof Image === 'undefined') throw new Error(NO_RASTER_BACKEND);
  const stated = svgSize(svg);
  const large = !!stated && Math.ceil(stated.width * scale) * Math.ceil(stated.height * scale) > WHOLE_PIXELS;
  const drawn = await measured('decode and draw', async () => {
    // A large picture's band worker starts while the image decodes.
    const [image, compressor] = await Promise.all([decodeSvg(svg), large ? BandCompressor.start() : null]);
    try {
      const size = stated ?? { width: image.naturalWidth, height: image.naturalHeight };
      const width = Math.max(1, Math.ceil(size.width * scale));
      const height = Math.max(1, Math.ceil(size.height * scale));
      const opaque = opaqueDrawing(svg, size.width * scale, size.height * scale);
      const draw = (context: CanvasRenderingContext2D, top: number) => {
        context.setTransform(scale, 0, 0, scale, 0, -top);
        context.drawImage(image, 0, 0, size.width, size.height);
      };
      if (!compressor) {
        const { canvas, context } = drawingSurface(width, height, opaque);
        draw(context, 0);
        return { canvas };
      }
      return { bands: drawInBands(width, height, opaque, draw, compressor) };
    } catch (error) {
      compressor?.close();
      throw error;
    } finally {
      image.src = '';
    }
  });
  if (drawn.bands) return measured('encode png', () => drawn.bands);
  try {
    return await measured('encode png', () => encodePng(drawn.canvas));
  } finally {
    release(drawn.canvas);
  }
}

// The picture drawn into one band of rows after another, each band's pixels handed to the band
// compressor as soon as they are read back. The promise is the PNG, settled once the last band
// is compressed.
function drawInBands(
  width: number,
  height: number,
  opaque: boolean,
  draw: (context: CanvasRenderingContext2D, top: number) => void,
  compressor: BandCompressor,
): Promise<Uint8Array> {
  if (width > MAX_CANVAS_SIDE || height > MAX_CANVAS_SIDE || width * height > MAX_CANVAS_AREA) throw new Error(NO_SURFACE);
  const rows = Math.max(1, Math.min(height, Math.floor(BAND_PIXELS / width)));
  const sliceRows = Math.max(1, Math.min(rows, Math.floor(SLICE_PIXELS / width)));
  const { canvas, context } = drawingSurface(width, rows, opaque, true);
  const channels = opaque ? 3 : 4;
  try {
    let index = 0;
    for (let top = 0; top < height; top += rows) {
      const bandRows = Math.min(rows, height - top);
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.clearRect(0, 0, width, rows);
      draw(context, top);
      for (let y = 0; y < bandRows; y += sliceRows) {
        const slice = Math.min(sliceRows, bandRows - y);
        const pixels = context.getImageData(0, y, width, slice).data;
        compressor.add({ index: index++, pixels: pixels.buffer, width, rows: slice, channels, last: top + y + slice >= height });
      }
    }
  } finally {
    release(canvas);
  }
  return compressor.finish(width, height, channels);
}

type BandAnswer = { index: number; band: PngBand | null };

// Compresses bands in a worker of its own when the page can start one, else on the page's
// thread as they come.
class BandCompressor {
  private readonly bands: Promise<PngBand | null>[] = [];
  private readonly waiting = new Map<number, (band: PngBand | null) => void>();
  private url = '';

  private constructor(private worker: Worker | null) {}

  // A compressor whose worker has answered once, so it runs while the page's thread draws.
  static async start(): Promise<BandCompressor> {
    if (typeof Worker === 'undefined' || typeof TAVRIN_PNG_WORKER !== 'string') return new BandCompressor(null);
    const compressor = new BandCompressor(null);
    try {
      compressor.url = URL.createObjectURL(new Blob([TAVRIN_PNG_WORKER], { type: 'text/javascript' }));
      const worker = new Worker(compressor.url);
      // A worker that has not answered in WORKER_START_MS is not waited for: the page's thread
      // then compresses the bands itself.
      const ready = await new Promise<boolean>((done) => {
        const timer = setTimeout(() => done(false), WORKER_START_MS);
        worker.onmessage = () => (clearTimeout(timer), done(true));
        worker.onerror = () => (clearTimeout(timer), done(false));
        worker.postMessage({ index: -1 });
      });
      if (!ready) throw new Error('no worker');
      worker.onmessage = ({ data }: MessageEvent<BandAnswer>) => compressor.settle(data.index, data.band);
      // A worker that fails fails every band still out.
      worker.onerror = () => [...compressor.waiting.keys()].forEach((index) => compressor.settle(index, null));
      compressor.worker = worker;
    } catch {
      compressor.close();
    }
    return compressor;
  }

  add(request: BandRequest): void {
    if (!this.worker) {
      this.bands.push(
        Promise.resolve(encodePngBand(new Uint8Array(request.pixels), request.width, request.rows, request.channels, request.last)),
      );
      return;
    }
    this.bands.push(new Promise((settle) => this.waiting.set(request.index, settle)));
    this.worker.postMessage(request, [request.pixels]);
  }

  async finish(width: number, height: number, channels: 3 | 4): Promise<Uint8Array> {
    try {
      const bands = await Promise.all(this.bands);
      if (bands.some((band) => !band)) throw new Error(NOT_ENCODED);
      return pngOfBands(width, height, channels, bands as PngBand[]);
    } finally {
      this.close();
    }
  }

  close(): void {
    this.worker?.terminate();
    this.worker = null;
    if (this.url) URL.revokeObjectURL(this.url);
    this.url = '';
    [...this.waiting.keys()].forEach((index) => this.settle(index, null));
  }

  private settle(index: number, band: PngBand | null): void {
    this.waiting.get(index)?.(band);
    this.waiting.delete(index);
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
