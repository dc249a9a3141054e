// A real Secret Service that touches nothing of the user's: a private D-Bus session bus and a
// gnome-keyring-daemon on it, unlocked from standard input, keeping its keyring in the given
// data folder. Programs started with `env` use it; `lookup` reads an entry the way the host
// stores it (secret-tool, the Secret Service's own command-line client).

import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { waitFor } from './desktop.mjs';
import { startSessionBus } from './session_bus.mjs';
import { repo } from '../e2e/browser.mjs';

export const keyringTools = ['/usr/bin/dbus-daemon', '/usr/bin/gnome-keyring-daemon', '/usr/bin/secret-tool'];

export async function startPrivateKeyring(home) {
  const runtime = path.join(home.home, 'run');
  fs.mkdirSync(runtime, { recursive: true, mode: 0o700 });
  // A bus that starts no service itself: nothing but this test's unlocked keyring can answer.
  const bus = await startSessionBus({ config: path.join(repo, 'scripts', 'private-session-bus.conf') });
  const address = bus.address;
  const env = {
    ...process.env,
    HOME: home.home,
    XDG_DATA_HOME: home.dataHome,
    XDG_RUNTIME_DIR: runtime,
    DBUS_SESSION_BUS_ADDRESS: address,
  };
  // --unlock reads the password from standard input and creates the login keyring with it;
  // --daemonize returns once the daemon is on the bus. It ends with the bus.
  await new Promise((resolve, reject) => {
    const child = execFile('gnome-keyring-daemon', ['--unlock', '--components=secrets', '--daemonize'], { env, timeout: 20_000 },
      (error) => (error ? reject(error) : resolve()));
    child.stdin.end('keyring-of-this-test-only');
  });
  const tool = (args, input) =>
    new Promise((resolve) => {
      const child = execFile('secret-tool', args, { env, timeout: 10_000 }, (error, stdout) => resolve(error ? null : stdout));
      // A lookup reads no input and may have ended before it is written: the answer is its exit,
      // so a broken pipe here is no failure.
      child.stdin.on('error', () => {});
      child.stdin.end(input ?? '');
    });
  await waitFor(() => tool(['store', '--label=probe', 'service', 'probe', 'account', 'probe'], 'x').then((r) => r !== null), 'the keyring on the private bus');
  await tool(['clear', 'service', 'probe', 'account', 'probe']);
  return {
    env: { DBUS_SESSION_BUS_ADDRESS: address, XDG_RUNTIME_DIR: runtime },
    // The stored value, or null when there is no entry.
    lookup: async (service, account) => tool(['lookup', 'service', service, 'account', account]),
    close: bus.close,
  };
}

