// Where a floating list opens beside the button that opened it: below when it fits there or when
// there is at least as much room below as above, else above; its right edge under the button's;
// always clear of the viewport's edges by MARGIN, and GAP away from the button.

export const GAP = 4;
export const MARGIN = 8;

export interface Box {
  readonly top: number;
  readonly bottom: number;
  readonly right: number;
}
export interface Size {
  readonly width: number;
  readonly height: number;
}

export function floatingListPlace(button: Box, list: Size, viewport: Size): { top: number; left: number } {
  const roomBelow = viewport.height - MARGIN - (button.bottom + GAP);
  const roomAbove = button.top - GAP - MARGIN;
  let top: number;
  if (list.height <= roomBelow || roomBelow >= roomAbove) {
    top = button.bottom + GAP;
    if (top + list.height > viewport.height - MARGIN) top = Math.max(MARGIN, viewport.height - MARGIN - list.height);
  } else {
    top = Math.max(MARGIN, button.top - GAP - list.height);
  }
  let left = button.right - list.width;
  if (left + list.width > viewport.width - MARGIN) left = viewport.width - MARGIN - list.width;
  if (left < MARGIN) left = MARGIN;
  return { top, left };
}
