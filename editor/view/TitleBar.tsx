// Placeholder until the control lands.
import type { EditorStore } from '../../app/store';

export function TitleBar({ store }: { store: EditorStore }) {
  void store;
  return <div className="title-bar" />;
}
