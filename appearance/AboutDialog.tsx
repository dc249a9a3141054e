// About the product: icon, wordmark, version and the maker's lines, all from the product constants.

import { Modal } from '../app/Dialogs';
import { Wordmark } from '../editor/view/Wordmark';
import { FAMILY_LINE, MAKER_LINE, PRODUCT_ICON, PRODUCT_NAME, RIGHTS_NOTICE, WEB_ADDRESS } from './product';
import { openWebAddress } from './open_web_address';
import './product_dialogs.css';

// The address as the link button shows it: without its scheme and final slash.
export const webAddressText = (url: string): string => url.replace(/^https?:\/\//, '').replace(/\/$/, '');

export function AboutDialog({ version, inHost, onClose }: { version: string; inHost: boolean; onClose: () => void }) {
  return (
    <Modal
      inHost={inHost}
      content={{
        title: <Wordmark name={PRODUCT_NAME} size="about" />,
        label: `About ${PRODUCT_NAME}`,
        className: 'about-dialog',
        before: <img className="about-icon" src={PRODUCT_ICON} width={48} height={48} alt="" />,
        onBackdrop: onClose,
        onEscape: onClose,
        body: (
          <>
            <p className="about-version">Version {version}</p>
            <p className="about-maker">{MAKER_LINE}</p>
            <p className="about-small">{RIGHTS_NOTICE}</p>
            <p className="about-small">{FAMILY_LINE}</p>
            <button type="button" className="about-link" onClick={() => void openWebAddress(WEB_ADDRESS)}>
              {webAddressText(WEB_ADDRESS)}
            </button>
            <div className="dialog-buttons about-buttons">
              <button type="button" className="ctl-btn" onClick={onClose} data-autofocus>
                Close
              </button>
            </div>
          </>
        ),
      }}
    />
  );
}
