// `make install`: the desktop program and the command-line tool, the desktop entry that puts
// Tavrin in the application list and opens .tavrin files with it, the diagram files' media type,
// and the icons, under one prefix (~/.local by default, so no root is needed):
//   node scripts/install-desktop.mjs --prefix DIR --bin BUILD_BIN_DIR
// The desktop's caches (MIME database, handlers, icon cache) are refreshed when their tools exist.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { APP_ICON_NAME, renderThemeIcons } from './render-icons.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const desktopDir = path.join(repo, 'host', 'desktop');
export const DESKTOP_FILE = `${APP_ICON_NAME}.desktop`;
export const MIME_FILE = `${APP_ICON_NAME}.xml`;

// A program path as one argument of a desktop entry's Exec key: quoted when it holds anything
// but plain characters, with the escapes the entry format asks for inside quotes, then the
// string value's own backslash escape, and % doubled (a lone % starts a field code).
// A control character has no form there at all (a line feed would end the entry's line).
export function execArgument(file) {
  if (/[\x00-\x1f\x7f]/.test(file)) throw new Error(`a desktop entry cannot name a program at ${JSON.stringify(file)}`);
  let arg = file;
  if (/[^A-Za-z0-9_\-./+,@:=]/.test(arg)) arg = `"${arg.replace(/["`$\\]/g, (c) => `\\${c}`)}"`;
  return arg.replace(/\\/g, '\\\\').replace(/%/g, '%%');
}

function copyExecutable(from, to) {
  fs.mkdirSync(path.dirname(to), { recursive: true });
  // Replaced, not overwritten in place, so a running copy of the old program keeps its file.
  fs.rmSync(to, { force: true });
  fs.copyFileSync(from, to);
  fs.chmodSync(to, 0o755);
}

// Runs a cache tool if the system has it; a desktop without it reads the files directly.
function refresh(tool, args) {
  try {
    execFileSync(tool, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    return true;
  } catch (e) {
    if (e.code === 'ENOENT') return false;
    throw new Error(`${tool} failed: ${e.stderr || e.message}`);
  }
}

export function install({ prefix, bin }) {
  const root = path.resolve(prefix);
  const share = path.join(root, 'share');
  const program = path.join(root, 'bin', 'tavrin');
  for (const name of ['tavrin', 'tavrin-cli']) {
    const built = path.join(bin, name);
    if (!fs.existsSync(built)) throw new Error(`${built} is missing: run "make build" first`);
    copyExecutable(built, path.join(root, 'bin', name));
  }

  const applications = path.join(share, 'applications');
  fs.mkdirSync(applications, { recursive: true });
  const entry = fs.readFileSync(path.join(desktopDir, `${DESKTOP_FILE}.in`), 'utf8').replace('@EXEC@', () => execArgument(program));
  fs.writeFileSync(path.join(applications, DESKTOP_FILE), entry);

  const mimePackages = path.join(share, 'mime', 'packages');
  fs.mkdirSync(mimePackages, { recursive: true });
  fs.copyFileSync(path.join(desktopDir, MIME_FILE), path.join(mimePackages, MIME_FILE));

  const icons = path.join(share, 'icons');
  renderThemeIcons(icons);

  refresh('update-mime-database', [path.join(share, 'mime')]);
  refresh('update-desktop-database', ['-q', applications]);
  refresh('gtk-update-icon-cache', ['-q', '-f', '-t', path.join(icons, 'hicolor')]);
  return { program, desktopEntry: path.join(applications, DESKTOP_FILE) };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const option = (name) => {
    const i = process.argv.indexOf(name);
    return i > 0 ? process.argv[i + 1] : undefined;
  };
  const prefix = option('--prefix');
  const bin = option('--bin');
  if (!prefix || !bin) {
    console.error('usage: node scripts/install-desktop.mjs --prefix DIR --bin BUILD_BIN_DIR');
    process.exit(2);
  }
  try {
    const { program, desktopEntry } = install({ prefix, bin });
    console.log(`installed ${program}\n      and ${desktopEntry}`);
  } catch (e) {
    console.error(`install: ${e.message}`);
    process.exit(1);
  }
}
