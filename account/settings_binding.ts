// Connects the main view's appearance and palette to the settings sync: settings that arrive from
// another computer are made current through the appearance controller (which ignores invalid
// values), and a change of either value here is reported to the client. The client ignores the
// reports that its own applying causes, so arriving settings never bounce back as a change.

import { PREF_KEYS } from '../appearance/preferences';
import { currentAppearance, currentPalette, setSyncedAppearance, setSyncedPalette, subscribeAppearance } from '../appearance/theme';

// The synced preference keys, in the order their values are collected and sent.
export const SYNCED_KEYS = [PREF_KEYS.appearance, PREF_KEYS.palette];

// The main view's callback for applied settings: the whole remote record, of which only valid
// values of the two keys are taken.
export function applySyncedSettings(prefs: Record<string, unknown>): void {
  setSyncedAppearance(prefs[PREF_KEYS.appearance]);
  setSyncedPalette(prefs[PREF_KEYS.palette]);
}

// Calls changed() whenever one of the read values differs from the last one seen; the values at
// the time of the call are the first seen, so the first showing is no change. The controller also
// reports a change of the resolved theme (the system turned dark), which changes neither value.
export function watchValues(
  read: () => readonly string[],
  subscribe: (listener: () => void) => () => void,
  changed: () => void,
): () => void {
  let last = read();
  return subscribe(() => {
    const now = read();
    if (now.length === last.length && now.every((v, i) => v === last[i])) return;
    last = now;
    changed();
  });
}

export function watchSyncedSettings(changed: () => void): () => void {
  return watchValues(() => [currentAppearance(), currentPalette()], subscribeAppearance, changed);
}
