// The shapes the toolbar offers, in order: the kind drawn and its full name. A button shows the
// name's first word and carries the whole name as its tooltip.
export const SHAPE_PICKER: readonly { kind: string; label: string }[] = [
  { kind: 'round-rect', label: 'Rounded rectangle' },
  { kind: 'rect', label: 'Rectangle' },
  { kind: 'ellipse', label: 'Ellipse' },
  { kind: 'diamond', label: 'Diamond' },
  { kind: 'stadium', label: 'Start / End' },
];

export const firstWord = (label: string): string => label.split(' ')[0];
