// The first-run tips: one tip at a time, forward only. Every way out marks them seen; Escape is
// not a way out, so a stray key press does not skip the welcome.

import { useState } from 'react';
import { Modal } from '../app/Dialogs';
import { PRODUCT_NAME } from './product';
import { TIPS, markTipsSeen } from './tips';
import './product_dialogs.css';

export function TipsDialog({ inHost, onClose }: { inHost: boolean; onClose: () => void }) {
  const [index, setIndex] = useState(0);
  const tip = TIPS[index];
  const last = index === TIPS.length - 1;
  const close = () => {
    markTipsSeen();
    onClose();
  };
  return (
    <Modal
      inHost={inHost}
      content={{
        title: tip.title,
        text: tip.body,
        className: 'tips-dialog',
        layerClassName: 'tips-layer',
        before: <p className="tips-kicker">Welcome to {PRODUCT_NAME}</p>,
        onBackdrop: close,
        body: (
          <>
            <p className="tips-count">
              {index + 1} of {TIPS.length}
            </p>
            <div className="dialog-buttons">
              <button type="button" className="ctl-btn" onClick={close}>
                Close
              </button>
              {last ? (
                <button type="button" className="ctl-btn ctl-btn-primary" onClick={close} data-autofocus>
                  Get started
                </button>
              ) : (
                <button type="button" className="ctl-btn ctl-btn-primary" onClick={() => setIndex(index + 1)} data-autofocus>
                  Next
                </button>
              )}
            </div>
          </>
        ),
      }}
    />
  );
}
