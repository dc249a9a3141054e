// The page's PNG bands compressed off the page's own thread, so that one band is compressed
// while the next is drawn. The pixels and the finished chunk are handed over, not copied.

import { encodePngBand } from './png_bands';

export interface BandRequest {
  index: number;
  pixels: ArrayBuffer;
  width: number;
  rows: number;
  channels: 3 | 4;
  last: boolean;
}

interface WorkerScope {
  onmessage: ((event: MessageEvent<BandRequest>) => void) | null;
  postMessage(message: unknown, transfer: Transferable[]): void;
}

const scope = self as unknown as WorkerScope;
scope.onmessage = ({ data }) => {
  // The page waits for this answer before it hands over bands: a worker is started by the page's
  // own thread, which is busy drawing once the bands begin.
  if (data.index < 0) return scope.postMessage({ index: data.index, band: null }, []);
  try {
    const band = encodePngBand(new Uint8Array(data.pixels), data.width, data.rows, data.channels, data.last);
    scope.postMessage({ index: data.index, band }, [band.chunk.buffer]);
  } catch {
    scope.postMessage({ index: data.index, band: null }, []);
  }
};
