// The first-run tips: what they say, and whether they were seen on this computer.

import { PREF_KEYS, readStoredText, writeText } from './preferences';

export interface Tip {
  readonly title: string;
  readonly body: string;
}

export const TIPS: readonly Tip[] = [
  {
    title: 'Start from a template',
    body: 'File > New from Template has an org chart, a process flow, a recruiting pipeline, and a mind map. Each one is ready to edit.',
  },
  {
    title: 'Connect shapes and they stay attached',
    body: 'Choose the connector tool, click one shape, then click another. When you move a shape, the line stays with it. Use straight, elbow, or curved lines.',
  },
  {
    title: 'Let the diagram tidy itself',
    body: 'Select a set of connected shapes and choose Arrange > Auto-Layout. Flowcharts can run top to bottom or left to right. Mind maps fan out from the center.',
  },
  {
    title: 'Export when you are done',
    body: 'Save your work as a .tavrin file, and export a page to PNG, SVG, or PDF to share it.',
  },
];

// Only the exact text "1" means seen. Storage that cannot be read counts as seen: tips that could
// never be marked would otherwise greet the user at every start.
export function tipsNotSeen(): boolean {
  const read = readStoredText(PREF_KEYS.tipsSeen);
  return read.readable && read.text !== '1';
}

// A store that refuses the write means the tips come again at the next start.
export function markTipsSeen(): void {
  writeText(PREF_KEYS.tipsSeen, '1');
}
