// A small button that runs one command of the core's table, with the table's tooltip.

import type { ReactNode } from 'react';
import type { EditorStore } from '../../app/store';

export function CommandButton({
  store,
  id,
  className = '',
  children,
}: {
  store: EditorStore;
  id: string;
  className?: string;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      className={`ctl-btn ctl-btn-small ${className}`.trim()}
      title={store.tooltip(id)}
      onClick={() => store.command(id)}
    >
      {children}
    </button>
  );
}
