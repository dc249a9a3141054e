// PNG files written a band of rows at a time, for the page's export of large pictures: the
// picture is drawn into one band of canvas after another, and each band's pixels are compressed
// (in a worker, while the next band is drawn) and joined into one file at the end.
//
// An exported page is mostly even background, so each row is filtered with Sub, which turns a run
// of one colour into zero bytes, and the bytes go out with deflate's fixed codes: literals, and
// distance-1 matches for runs. That is many times quicker than general compression on pictures of
// a hundred million pixels, at files about twice the size. Each band ends on a byte boundary
// (with an empty stored block), so the bands join into one zlib stream; each travels in an IDAT
// chunk of its own, and the checksums are combined, not recomputed.

export interface PngBand {
  // The band's whole IDAT chunk: length, type, data, CRC.
  chunk: Uint8Array;
  adler: number;
  rawBytes: number;
}

const ADLER_BASE = 65521;

// Deflate's fixed Huffman codes, bit-reversed for the stream's least-significant-bit-first order.
function reversed(code: number, count: number): number {
  let out = 0;
  for (let i = 0; i < count; i++) out |= ((code >>> i) & 1) << (count - 1 - i);
  return out;
}

function fixedCode(symbol: number): [number, number] {
  if (symbol < 144) return [reversed(0x30 + symbol, 8), 8];
  if (symbol < 256) return [reversed(0x190 + symbol - 144, 9), 9];
  if (symbol < 280) return [reversed(symbol - 256, 7), 7];
  return [reversed(0xc0 + symbol - 280, 8), 8];
}

const LITERAL_BITS = new Uint32Array(256);
const LITERAL_COUNT = new Uint8Array(256);
// A match of this length at distance 1: the length code, its extra bits, and distance code 0.
const RUN_BITS = new Uint32Array(259);
const RUN_COUNT = new Uint8Array(259);
const [END_BITS, END_COUNT] = fixedCode(256);
{
  for (let b = 0; b < 256; b++) [LITERAL_BITS[b], LITERAL_COUNT[b]] = fixedCode(b);
  const base = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258];
  const extra = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
  for (let length = 3; length <= 258; length++) {
    let i = 28;
    while (base[i] > length) i--;
    const [bits, count] = fixedCode(257 + i);
    RUN_BITS[length] = bits | ((length - base[i]) << count);
    RUN_COUNT[length] = count + extra[i] + 5; // distance 1 is five zero bits
  }
}

const CRC_TABLE = new Int32Array(256);
for (let n = 0; n < 256; n++) {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  CRC_TABLE[n] = c;
}

function crc32(bytes: Uint8Array, from = 0, to = bytes.length): number {
  let c = -1;
  for (let i = from; i < to; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}

// The checksum of two byte strings joined, from each one's checksum and the second one's length.
function adlerCombine(first: number, second: number, secondLength: number): number {
  const rem = secondLength % ADLER_BASE;
  let sum1 = first & 0xffff;
  let sum2 = (rem * sum1) % ADLER_BASE;
  sum1 += (second & 0xffff) + ADLER_BASE - 1;
  sum2 += (first >>> 16) + (second >>> 16) + ADLER_BASE - rem;
  sum1 %= ADLER_BASE;
  sum2 %= ADLER_BASE;
  return ((sum2 << 16) | sum1) >>> 0;
}

// The band's chunk is written straight into one growing buffer: 8 bytes of chunk head first,
// then the deflate bits, least significant first.
class ChunkWriter {
  out: Uint8Array;
  at = 8;
  private held = 0;
  private count = 0;

  constructor(expected: number) {
    this.out = new Uint8Array(Math.max(64, expected));
  }

  // count is at most 18, so the bits held never pass 25.
  put(bits: number, count: number): void {
    this.held |= bits << this.count;
    this.count += count;
    if (this.at + 4 > this.out.length) this.grow();
    while (this.count >= 8) {
      this.out[this.at++] = this.held & 0xff;
      this.held >>>= 8;
      this.count -= 8;
    }
  }

  // Pads with zero bits to the next byte.
  align(): void {
    if (this.count > 0) this.put(0, 8 - this.count);
  }

  bytes(bytes: readonly number[]): void {
    for (const b of bytes) this.put(b, 8);
  }

  private grow(): void {
    const bigger = new Uint8Array(this.out.length * 2);
    bigger.set(this.out.subarray(0, this.at));
    this.out = bigger;
  }
}

// The filtered bytes of a band as deflate symbols, with their Adler-32 kept alongside. A run of
// zero bytes needs no byte-by-byte sum: it leaves the first sum as it is and adds n times it to
// the second.
class BandEncoder {
  private s1 = 1;
  private s2 = 0;
  private lastWasZero = false;

  constructor(readonly writer: ChunkWriter) {}

  literal(byte: number): void {
    this.writer.put(LITERAL_BITS[byte], LITERAL_COUNT[byte]);
    this.s1 += byte;
    this.s2 += this.s1;
    this.lastWasZero = byte === 0;
  }

  // A pixel's three or four bytes, two codes to a put.
  pixel(b0: number, b1: number, b2: number, b3: number, channels: 3 | 4): void {
    const w = this.writer;
    w.put(LITERAL_BITS[b0] | (LITERAL_BITS[b1] << LITERAL_COUNT[b0]), LITERAL_COUNT[b0] + LITERAL_COUNT[b1]);
    if (channels === 4) {
      w.put(LITERAL_BITS[b2] | (LITERAL_BITS[b3] << LITERAL_COUNT[b2]), LITERAL_COUNT[b2] + LITERAL_COUNT[b3]);
      this.s2 += 4 * this.s1 + 4 * b0 + 3 * b1 + 2 * b2 + b3;
      this.s1 += b0 + b1 + b2 + b3;
      this.lastWasZero = b3 === 0;
    } else {
      w.put(LITERAL_BITS[b2], LITERAL_COUNT[b2]);
      this.s2 += 3 * this.s1 + 3 * b0 + 2 * b1 + b2;
      this.s1 += b0 + b1 + b2;
      this.lastWasZero = b2 === 0;
    }
  }

  zeros(n: number): void {
    // A distance-1 match repeats the byte before it, so the run starts with a literal zero.
    if (!this.lastWasZero) {
      this.literal(0);
      n--;
    }
    this.s2 += n * this.s1;
    for (; n >= 3; n -= Math.min(n, 258)) {
      const length = Math.min(n, 258);
      this.writer.put(RUN_BITS[length], RUN_COUNT[length]);
    }
    // One or two bytes are too short for a match; their sums were counted above.
    for (; n > 0; n--) this.writer.put(LITERAL_BITS[0], LITERAL_COUNT[0]);
  }

  // The sums stay exact in doubles over one row (under 2^53), and are reduced after each.
  endRow(): void {
    this.s1 %= ADLER_BASE;
    this.s2 %= ADLER_BASE;
  }

  adler(): number {
    return ((this.s2 << 16) | this.s1) >>> 0;
  }
}

// One row of pixels (RGBA words as the canvas gives them, red in the lowest byte) with the Sub
// filter: pixels equal to their left neighbour are found as words and become zero bytes; only
// the others are split into bytes. channels is 3 when the picture is opaque (its alpha is left
// out) and 4 otherwise.
function encodeRow(pixels: Uint32Array, from: number, width: number, channels: 3 | 4, band: BandEncoder): void {
  band.literal(1); // the Sub filter
  const end = from + width;
  let left = 0;
  let i = from;
  while (i < end) {
    const pixel = pixels[i];
    if (i > from && pixel === left) {
      let j = i + 1;
      while (j < end && pixels[j] === pixel) j++;
      band.zeros(channels * (j - i));
      i = j;
      continue;
    }
    band.pixel(
      ((pixel & 0xff) - (left & 0xff)) & 0xff,
      (((pixel >>> 8) & 0xff) - ((left >>> 8) & 0xff)) & 0xff,
      (((pixel >>> 16) & 0xff) - ((left >>> 16) & 0xff)) & 0xff,
      ((pixel >>> 24) - (left >>> 24)) & 0xff,
      channels,
    );
    left = pixel;
    i++;
  }
  band.endRow();
}

// rows × width pixels of RGBA bytes (ImageData's order) as one band of the image's zlib stream,
// in an IDAT chunk of its own; last marks the image's final rows.
export function encodePngBand(rgba: Uint8Array | Uint8ClampedArray, width: number, rows: number, channels: 3 | 4, last: boolean): PngBand {
  // The canvas's bytes read four at a time: PNG's byte order on every little-endian machine,
  // which is every machine a browser runs on here.
  const pixels = new Uint32Array(rgba.buffer, rgba.byteOffset, width * rows);
  const rawBytes = rows * (1 + channels * width);
  const writer = new ChunkWriter(rawBytes / 8 + 64);
  const band = new BandEncoder(writer);
  writer.put(last ? 0b011 : 0b010, 3); // BFINAL, then block type 1 (fixed codes)
  for (let y = 0; y < rows; y++) encodeRow(pixels, y * width, width, channels, band);
  writer.put(END_BITS, END_COUNT);
  if (!last) {
    writer.put(0b000, 3); // not final, stored
    writer.align();
    writer.bytes([0x00, 0x00, 0xff, 0xff]); // length 0 and its complement
  } else {
    writer.align();
  }
  return { chunk: closeChunk(writer.out, writer.at), adler: band.adler(), rawBytes };
}

// The chunk in out[0, end): its length and "IDAT" written into the 8 bytes kept free, then the CRC.
function closeChunk(out: Uint8Array, end: number): Uint8Array {
  const chunk = out.length >= end + 4 ? out.subarray(0, end + 4) : growTo(out, end + 4);
  const view = new DataView(chunk.buffer, chunk.byteOffset, chunk.byteLength);
  view.setUint32(0, end - 8);
  chunk.set([0x49, 0x44, 0x41, 0x54], 4);
  view.setUint32(end, crc32(chunk, 4, end));
  return chunk;
}

function growTo(out: Uint8Array, size: number): Uint8Array {
  const bigger = new Uint8Array(size);
  bigger.set(out.subarray(0, Math.min(out.length, size)));
  return bigger;
}

function chunk(type: string, data: Uint8Array): Uint8Array {
  const out = new Uint8Array(data.length + 12);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  out.set(
    Array.from(type, (c) => c.charCodeAt(0)),
    4,
  );
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out, 4, 8 + data.length));
  return out;
}

// The PNG file of a width × height image from its bands, in order from the top: 8-bit RGB when
// channels is 3, RGBA when 4.
export function pngOfBands(width: number, height: number, channels: 3 | 4, bands: readonly PngBand[]): Uint8Array {
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([8, channels === 3 ? 2 : 6, 0, 0, 0], 8); // 8 bits, RGB or RGBA, deflate, filtered, no interlace
  let adler = 1;
  for (const band of bands) adler = adlerCombine(adler, band.adler, band.rawBytes);
  const checksum = new Uint8Array(4);
  new DataView(checksum.buffer).setUint32(0, adler);
  const parts = [
    new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    // deflate, 32 KiB window, fastest; 0x7801 is a multiple of 31
    chunk('IDAT', new Uint8Array([0x78, 0x01])),
    ...bands.map((band) => band.chunk),
    chunk('IDAT', checksum),
    chunk('IEND', new Uint8Array(0)),
  ];
  const png = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  parts.reduce((at, p) => (png.set(p, at), at + p.length), 0);
  return png;
}
