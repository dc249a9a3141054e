// The update dialog, shown while there is an offer: neither Escape nor a press beside it closes
// it; "Later" and "Install update" are the only ways out.

import { useEffect, useRef, useSyncExternalStore } from 'react';
import type { EditorStore } from '../../app/store';
import { Modal } from '../../app/Dialogs';
import { PRODUCT_NAME } from '../../appearance/product';
import { updateFlow, type UpdateFlow } from './update_flow';
import '../../editor/view/controls.css';
import './update_dialog.css';

export function UpdateDialog({ store }: { store: EditorStore }) {
  const flow = updateFlow(store);
  return flow ? <ShownUpdate flow={flow} inHost={store.hostPresent} /> : null;
}

function ShownUpdate({ flow, inHost }: { flow: UpdateFlow; inHost: boolean }) {
  const { offer, busy, progress, error } = useSyncExternalStore(flow.subscribe, flow.getState);
  const install = useRef<HTMLButtonElement>(null);
  // The button lost the focus while it was disabled; it takes it back, so Enter tries again.
  useEffect(() => {
    if (!busy) install.current?.focus();
  }, [busy]);
  if (!offer) return null;
  return (
    <Modal
      inHost={inHost}
      content={{
        title: 'Update available',
        className: 'update-dialog',
        text: `${PRODUCT_NAME} ${offer.version} is ready to install.`,
        body: (
          <>
            {offer.notes !== '' && <p className="update-notes">{offer.notes}</p>}
            {progress !== null && (
              <p className="update-progress" role="status">
                {progress}
              </p>
            )}
            {error !== null && (
              <p className="update-error" role="alert">
                {error}
              </p>
            )}
            <div className="dialog-buttons">
              <button
                ref={install}
                type="button"
                className="ctl-btn ctl-btn-primary"
                data-autofocus
                disabled={busy}
                onClick={() => void flow.install()}
              >
                {busy ? 'Installing…' : 'Install update'}
              </button>
              {!busy && (
                <button type="button" className="ctl-btn" onClick={() => flow.later()}>
                  Later
                </button>
              )}
            </div>
          </>
        ),
      }}
    />
  );
}
