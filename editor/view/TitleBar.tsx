// The title bar: brand button and document title on the left, the file buttons on the right.
// The bar is where the window is dragged; its buttons are not.

import { type ReactNode, useSyncExternalStore } from 'react';
import type { EditorStore } from '../../app/store';
import { PRODUCT_ICON, PRODUCT_NAME } from '../../appearance/product';
import { AppearanceSwitch } from '../../appearance/AppearanceSwitch';
import { PalettePicker } from '../../appearance/PalettePicker';
import { ExportMenu } from './ExportMenu';
import { Wordmark } from './Wordmark';
import './controls.css';
import './titlebar.css';

export function DocumentTitle({ fileName, dirty }: { fileName: string; dirty: boolean }) {
  return (
    <div className={dirty ? 'document-title is-dirty' : 'document-title'} title={dirty ? `${fileName} — unsaved changes` : fileName}>
      <span className="document-title-name">{fileName}</span>
      {dirty && <span className="document-title-dot" role="img" aria-label="Unsaved changes" />}
    </div>
  );
}

// botIndicator: the apps folder's indicator, first among the file actions when there is one.
export function TitleBar({ store, onAbout, botIndicator }: { store: EditorStore; onAbout?: () => void; botIndicator?: ReactNode }) {
  useSyncExternalStore(store.subscribe, store.getVersion);
  const { fileName, dirty } = store.snapshot;
  const run = (id: string) => () => store.runPageCommand(id);
  return (
    <header className="title-bar">
      <div className="title-bar-left">
        <button type="button" className="brand-button" title={`About ${PRODUCT_NAME}`} onClick={() => onAbout?.()}>
          <img className="brand-icon" src={PRODUCT_ICON} width={20} height={20} alt="" />
          <Wordmark name={PRODUCT_NAME} size="title" />
        </button>
        <span className="title-bar-rule" aria-hidden="true" />
        <DocumentTitle fileName={fileName} dirty={dirty} />
      </div>
      <div className="title-bar-right">
        {botIndicator}
        <AppearanceSwitch />
        <PalettePicker />
        <button type="button" className="ctl-btn" onClick={run('file-new-template')}>
          Templates
        </button>
        <button type="button" className="ctl-btn" onClick={run('file-new')}>
          New
        </button>
        <button type="button" className="ctl-btn ctl-btn-primary" onClick={run('file-open')}>
          Open
        </button>
        <button type="button" className="ctl-btn" onClick={run('file-save')}>
          Save
        </button>
        {!store.hostPresent && <ExportMenu store={store} />}
      </div>
    </header>
  );
}
