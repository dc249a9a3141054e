// The product icon's pictures, drawn from its one source (appearance/tavrin-icon.svg) with
// Debian's rsvg-convert: the page's tavrin-icon.png, and the sizes a Linux desktop looks up in
// the hicolor icon theme. Run as a script it writes the theme's folders under the given root:
//   node scripts/render-icons.mjs OUT_DIR   ->  OUT_DIR/hicolor/16x16/apps/com.tavrin.app.png ...
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const ICON_SOURCE = path.join(repo, 'appearance', 'tavrin-icon.svg');
// The application's icon name (its identifier) and the diagram files' media type's icon name.
export const APP_ICON_NAME = 'com.tavrin.app';
export const FILE_ICON_NAME = 'application-vnd.tavrin.diagram';
// Big enough for the window's largest icon and a sharp favicon on a dense screen.
export const PAGE_ICON_SIZE = 256;
export const THEME_SIZES = [16, 22, 24, 32, 48, 64, 128, 256];

export function renderIcon(size, outFile) {
  fs.mkdirSync(path.dirname(outFile), { recursive: true });
  execFileSync('rsvg-convert', ['--width', String(size), '--height', String(size), '--output', outFile, ICON_SOURCE]);
}

// hicolor/<n>x<n>/{apps,mimetypes}/ and hicolor/scalable/ under root; the list of files written.
export function renderThemeIcons(root) {
  const written = [];
  for (const size of THEME_SIZES) {
    const dir = path.join(root, 'hicolor', `${size}x${size}`);
    const app = path.join(dir, 'apps', `${APP_ICON_NAME}.png`);
    renderIcon(size, app);
    const file = path.join(dir, 'mimetypes', `${FILE_ICON_NAME}.png`);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.copyFileSync(app, file);
    written.push(app, file);
  }
  for (const [kind, name] of [['apps', APP_ICON_NAME], ['mimetypes', FILE_ICON_NAME]]) {
    const svg = path.join(root, 'hicolor', 'scalable', kind, `${name}.svg`);
    fs.mkdirSync(path.dirname(svg), { recursive: true });
    fs.copyFileSync(ICON_SOURCE, svg);
    written.push(svg);
  }
  return written;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = process.argv[2];
  if (!root) {
    console.error('usage: node scripts/render-icons.mjs OUT_DIR');
    process.exit(2);
  }
  renderThemeIcons(root);
}
