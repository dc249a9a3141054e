// The tips and the About dialog, each shown while its flag is set; the tips come last, so that
// with both open they lie above About.

import { useSyncExternalStore } from 'react';
import type { EditorStore } from '../app/store';
import { AboutDialog } from './AboutDialog';
import { TipsDialog } from './TipsDialog';
import { productDialogs } from './product_dialogs';

export function ProductDialogs({ store }: { store: EditorStore }) {
  const dialogs = productDialogs(store);
  useSyncExternalStore(dialogs.subscribe, dialogs.getVersion);
  return (
    <>
      {dialogs.aboutOpen && (
        <AboutDialog version={store.core.appVersion()} inHost={store.hostPresent} onClose={() => dialogs.closeAbout()} />
      )}
      {dialogs.tipsOpen && <TipsDialog key={dialogs.tipsRun} inHost={store.hostPresent} onClose={() => dialogs.closeTips()} />}
    </>
  );
}
