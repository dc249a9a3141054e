// Which side wins a sync, from the remote record, the local values and the bookkeeping. Pure: the
// client does what the answer says.
//
// Two preference maps are equal only when their JSON texts are: the same keys with the same values
// in the same order. A reordered map counts as a change, so it is carried over like any other.

export type Prefs = Record<string, unknown>;

export interface RemoteSettings {
  prefs: Prefs;
  changedAt: number;
}

export type SyncDecision = 'apply-remote' | 'push-local' | 'in-step';

export const samePrefs = (a: Prefs, b: Prefs): boolean => JSON.stringify(a) === JSON.stringify(b);

export function decideSync(remote: RemoteSettings | null, local: Prefs, localChangedAt: number): SyncDecision {
  if (remote === null) return 'push-local';
  if (samePrefs(remote.prefs, local)) return 'in-step';
  // Strictly newer: on a tie this computer's values are the ones pushed.
  return remote.changedAt > localChangedAt ? 'apply-remote' : 'push-local';
}

// The decrypted plaintext as a remote record, or null when it is not one.
export function parseRemoteSettings(text: string): RemoteSettings | null {
  const value = JSON.parse(text) as unknown;
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const { prefs, changedAt } = value as Record<string, unknown>;
  if (typeof prefs !== 'object' || prefs === null || Array.isArray(prefs)) return null;
  if (typeof changedAt !== 'number' || !Number.isFinite(changedAt)) return null;
  return { prefs: prefs as Prefs, changedAt };
}
