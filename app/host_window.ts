// The main window's operations that the host grants the page: its scale factor, inner size and
// outer position (read in physical pixels), setting its size and position (in logical pixels),
// and being told of resizes and moves. What "inner" and "outer" mean is the host's to keep equal
// on every platform: the window's own area without the system's frame, and the frame's top-left
// corner on the screen. Outside the host every call fails, as every host call does.

import { invoke, listen } from './host_bridge';

export interface PhysicalSize {
  width: number;
  height: number;
}
export interface PhysicalPosition {
  x: number;
  y: number;
}

export const scaleFactor = (): Promise<number> => invoke<number>('window_scale_factor');
export const innerSize = (): Promise<PhysicalSize> => invoke<PhysicalSize>('window_inner_size');
export const outerPosition = (): Promise<PhysicalPosition> => invoke<PhysicalPosition>('window_outer_position');

// The window's minimum size still holds; a larger size or any position is taken as given.
export const setLogicalSize = (width: number, height: number): Promise<void> => invoke<void>('window_set_size', { width, height });
export const setLogicalPosition = (x: number, y: number): Promise<void> => invoke<void>('window_set_position', { x, y });

// Each returns the function that stops listening.
export const onResized = (handler: (size: PhysicalSize) => void): (() => void) => listen<PhysicalSize>('window-resized', handler);
export const onMoved = (handler: (position: PhysicalPosition) => void): (() => void) => listen<PhysicalPosition>('window-moved', handler);
