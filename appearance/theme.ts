// The chrome's appearance: the user's choice (light, dark or follow the system), the palette, and
// the root element's attributes that tokens.css keys on. The boot script in index.html has already
// set the theme for the first paint; followSystemTheme() is the editor's start: it checks what is
// stored, sets every attribute, and keeps the theme in step with the system while the choice is
// "system". The choice never touches the diagram's colours.

import { PREF_KEYS, readWord, writeText } from './preferences';

export type Appearance = 'light' | 'dark' | 'system';
export type Theme = 'light' | 'dark';
export type Platform = 'macos' | 'windows' | 'web';

export const APPEARANCE_KEY = PREF_KEYS.appearance;
export const PALETTE_KEY = PREF_KEYS.palette;
export const APPEARANCES: readonly Appearance[] = ['light', 'dark', 'system'];

// In menu and picker order; swatches run top left, top right, bottom left, bottom right.
export const PALETTES = [
  { id: 'quorrel', label: 'Quorrel', swatches: ['#0b1f3a', '#d9822b', '#ffb02e', '#1aa39a'] },
  { id: 'warm', label: 'Warm', swatches: ['#1a1613', '#e08a3a', '#efeae3', '#9a4c0e'] },
  { id: 'windows', label: 'Windows', swatches: ['#202020', '#0078d4', '#f3f3f3', '#60cdff'] },
  { id: 'mac', label: 'Mac', swatches: ['#1d1d1f', '#0071e3', '#f5f5f7', '#0a84ff'] },
  { id: 'pineapple', label: 'Pineapple', swatches: ['#142014', '#e0b000', '#3a7d50', '#f3f6ea'] },
  { id: 'matrix', label: 'Matrix', swatches: ['#050805', '#39ff14', '#0b140b', '#b6ffb6'] },
  { id: 'miami', label: 'Miami', swatches: ['#120818', '#ff3d9a', '#2ee9d0', '#0b64d4'] },
] as const;
export type PaletteId = (typeof PALETTES)[number]['id'];
export const PALETTE_IDS: readonly PaletteId[] = PALETTES.map((p) => p.id);
export const DEFAULT_APPEARANCE: Appearance = 'system';
export const DEFAULT_PALETTE: PaletteId = 'quorrel';

const DARK_QUERY = '(prefers-color-scheme: dark)';

export function isAppearance(value: unknown): value is Appearance {
  return typeof value === 'string' && (APPEARANCES as readonly string[]).includes(value);
}

export function isPaletteId(value: unknown): value is PaletteId {
  return typeof value === 'string' && PALETTES.some((p) => p.id === value);
}

export function readAppearance(): Appearance {
  return readWord(APPEARANCE_KEY, APPEARANCES, DEFAULT_APPEARANCE);
}

export function readPalette(): PaletteId {
  return readWord(PALETTE_KEY, PALETTE_IDS, DEFAULT_PALETTE);
}

function darkQuery(): MediaQueryList | null {
  try {
    return window.matchMedia(DARK_QUERY);
  } catch {
    return null;
  }
}

// A query that cannot be evaluated counts as a light preference.
export function resolveTheme(appearance: Appearance, systemPrefersDark = darkQuery()?.matches ?? false): Theme {
  if (appearance === 'system') return systemPrefersDark ? 'dark' : 'light';
  return appearance;
}

// Inside the host the platform is the web view's; in a plain browser it is always "web".
export function platformOf(hostPresent: boolean, nav: Navigator = navigator): Platform {
  if (!hostPresent) return 'web';
  const hinted = (nav as Navigator & { userAgentData?: { platform?: string } }).userAgentData?.platform ?? '';
  const mac = /mac/i.test(hinted) || /^mac/i.test(nav.platform ?? '') || /Mac OS X|Macintosh/.test(nav.userAgent ?? '');
  return mac ? 'macos' : 'windows';
}

// --- the controller --------------------------------------------------------------------------

let appearance: Appearance = DEFAULT_APPEARANCE;
let palette: PaletteId = DEFAULT_PALETTE;
let version = 0;
const listeners = new Set<() => void>();

function changed(): void {
  version++;
  for (const l of listeners) l();
}

// For controls that show the choice: useSyncExternalStore(subscribeAppearance, appearanceVersion).
export function subscribeAppearance(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
export const appearanceVersion = (): number => version;
export const currentAppearance = (): Appearance => appearance;
export const currentPalette = (): PaletteId => palette;
export const currentTheme = (): Theme => (document.documentElement.getAttribute('data-theme') === 'dark' ? 'dark' : 'light');

// Resolves the theme and puts choice, theme and colour scheme on the root element.
export function applyAppearance(choice: Appearance): void {
  const root = document.documentElement;
  const theme = resolveTheme(choice);
  const before = [appearance, root.getAttribute('data-theme')];
  appearance = choice;
  root.setAttribute('data-appearance', choice);
  root.setAttribute('data-theme', theme);
  root.style.colorScheme = theme;
  if (!root.hasAttribute('data-palette')) root.setAttribute('data-palette', DEFAULT_PALETTE);
  if (before[0] !== choice || before[1] !== theme) changed();
}

// The user's choice: remembered on this computer and applied at once.
export function setAppearance(choice: Appearance): void {
  writeText(APPEARANCE_KEY, choice);
  applyAppearance(choice);
}

export function setPalette(id: PaletteId): void {
  writeText(PALETTE_KEY, id);
  showPalette(id);
}

function showPalette(id: PaletteId): void {
  document.documentElement.setAttribute('data-palette', id);
  if (palette !== id) {
    palette = id;
    changed();
  }
}

// The editor's start: the root's attributes from what is stored (an unknown word counts as the
// default this time), then the theme follows the system's preference for as long as the returned
// stop function is not called. One subscription serves every choice: it re-applies whatever the
// choice is then, which changes nothing while it is light or dark.
export function followSystemTheme(options: { hostPresent?: boolean } = {}): () => void {
  const root = document.documentElement;
  root.setAttribute('data-app', 'tavrin');
  root.setAttribute('data-platform', platformOf(options.hostPresent ?? false));
  applyAppearance(readAppearance());
  showPalette(readPalette());

  const query = darkQuery();
  const follow = () => applyAppearance(appearance);
  query?.addEventListener('change', follow);
  return () => query?.removeEventListener('change', follow);
}

// What the account sync hands over from another computer: a valid value is set as if chosen here
// (so it is stored too); anything else is ignored. True when the value was taken.
export function setSyncedAppearance(value: unknown): boolean {
  if (!isAppearance(value)) return false;
  setAppearance(value);
  return true;
}

export function setSyncedPalette(value: unknown): boolean {
  if (!isPaletteId(value)) return false;
  setPalette(value);
  return true;
}
