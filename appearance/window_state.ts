// The main window comes back where the user left it: its inner size and the outer frame's position
// are stored in logical pixels under tavrin.window, 300 ms after the last move or resize, and set
// again once when the editor starts in the host. In a plain browser the page owns no window, so
// both do nothing there. Every failure (no window, a refused call, a broken store) is ignored: the
// window then keeps the size and place it was given.

import { hostPresent } from '../app/host_bridge';
import { innerSize, onMoved, onResized, outerPosition, scaleFactor, setLogicalPosition, setLogicalSize } from '../app/host_window';
import { PREF_KEYS, readPref, writePref } from './preferences';

// The stored record: inner size and outer position, logical pixels.
export interface WindowRecord {
  readonly width: number;
  readonly height: number;
  readonly x?: number;
  readonly y?: number;
}

// Smaller records are not restored: a window that small was never meant to be kept.
export const MIN_RESTORED_WIDTH = 400;
export const MIN_RESTORED_HEIGHT = 300;
// One save this long after the last of a burst of moves or resizes (a drag sends many).
export const SAVE_DELAY_MS = 300;

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

// The record as stored, or null when it is absent or malformed (no numeric width and height).
// The position is kept only when both coordinates are finite numbers.
export function parseWindowRecord(value: unknown): WindowRecord | null {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return null;
  const { width, height, x, y } = value as Record<string, unknown>;
  if (!finite(width) || !finite(height)) return null;
  return finite(x) && finite(y) ? { width, height, x, y } : { width, height };
}

// What a restore sets from a stored record: nothing below the smallest restored size (the
// position is then ignored too), else the size and, when it has one, the position.
export function restorePlan(record: WindowRecord | null): { size: [number, number]; position: [number, number] | null } | null {
  if (!record || record.width < MIN_RESTORED_WIDTH || record.height < MIN_RESTORED_HEIGHT) return null;
  return {
    size: [record.width, record.height],
    position: record.x !== undefined && record.y !== undefined ? [record.x, record.y] : null,
  };
}

// The record a save writes from the host's physical values; null when the host's answer is not
// usable (no positive scale, a value that is not a finite number), so nothing wrong is stored.
export function recordFromPhysical(
  scale: number,
  size: { width: number; height: number },
  position: { x: number; y: number },
): WindowRecord | null {
  if (!finite(scale) || scale <= 0) return null;
  const values = [size?.width, size?.height, position?.x, position?.y];
  if (!values.every(finite)) return null;
  const [width, height, x, y] = values.map((v) => v / scale);
  return { width, height, x, y };
}

export async function restoreWindow(key: string = PREF_KEYS.window): Promise<void> {
  if (!hostPresent()) return;
  const plan = restorePlan(parseWindowRecord(readPref(key, null)));
  if (!plan) return;
  try {
    await setLogicalSize(...plan.size);
    if (plan.position) await setLogicalPosition(...plan.position);
  } catch {
    // the window keeps the size and place it has
  }
}

async function saveWindow(key: string): Promise<void> {
  try {
    const [scale, size, position] = await Promise.all([scaleFactor(), innerSize(), outerPosition()]);
    const record = recordFromPhysical(scale, size, position);
    if (record) writePref(key, record);
  } catch {
    // not recorded this time; the next move or resize tries again
  }
}

// Starts recording; the returned function stops it, dropping a save that is still pending.
export function trackWindow(key: string = PREF_KEYS.window): () => void {
  if (!hostPresent()) return () => undefined;
  let pending: ReturnType<typeof setTimeout> | undefined;
  const schedule = () => {
    clearTimeout(pending);
    pending = setTimeout(() => {
      pending = undefined;
      void saveWindow(key);
    }, SAVE_DELAY_MS);
  };
  const stops = [onResized(schedule), onMoved(schedule)];
  return () => {
    clearTimeout(pending);
    pending = undefined;
    for (const stop of stops) stop();
  };
}
