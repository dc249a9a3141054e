// Placeholder until the control lands.
import type { EditorStore } from '../../app/store';

export function Toolbar({ store }: { store: EditorStore }) {
  void store;
  return <div className="toolbar" />;
}
