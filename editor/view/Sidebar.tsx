// Placeholder until the control lands.
import type { EditorStore } from '../../app/store';

export function Sidebar({ store }: { store: EditorStore }) {
  void store;
  return <div className="sidebar" />;
}
