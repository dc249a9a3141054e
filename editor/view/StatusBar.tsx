// Placeholder until the control lands.
import type { EditorStore } from '../../app/store';

export function StatusBar({ store }: { store: EditorStore }) {
  void store;
  return <div className="status-bar" />;
}
