// A private D-Bus session bus for one test file, so nothing reaches the user's own session. With
// a config file (scripts/private-session-bus.conf) it starts no service by itself.

import { spawn } from 'node:child_process';

// The bus's address once it listens, and the way to end it.
export async function startSessionBus({ config } = {}) {
  const args = [config ? `--config-file=${config}` : '--session', '--nofork', '--nopidfile', '--print-address=1'];
  const bus = spawn('dbus-daemon', args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    bus.stdout.on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(text.trim());
    });
    bus.on('exit', (code) => reject(new Error(`dbus-daemon ended (${code})`)));
  });
  const close = () =>
    new Promise((resolve) => {
      if (bus.exitCode !== null || bus.signalCode !== null) return resolve();
      bus.on('exit', resolve);
      bus.kill('SIGTERM');
    });
  return { address, close };
}
