// The strip between the title bar and the toolbar about outside changes of the open file: the
// conflict (the file changed on disk while the user has unsaved changes) with "Reload" and
// "Keep mine", else the notice about the last automatic reload with "OK", else nothing.

import { useSyncExternalStore } from 'react';
import type { AppsFolderMonitor } from './monitor';
import './bots.css';

export function conflictText(bot: string | null): string {
  const who = bot !== null ? `A bot changed this file (${bot}).` : 'This file was changed outside the app.';
  return `${who} You also have unsaved changes.`;
}

export function BotBanner({ monitor }: { monitor: AppsFolderMonitor }) {
  useSyncExternalStore(monitor.subscribe, monitor.getVersion);
  const { conflict, notice } = monitor.watchState;
  if (conflict) {
    return (
      <div className="bot-banner is-conflict" role="alert">
        <span>{conflictText(monitor.conflictBot)}</span>
        <button type="button" className="bot-act is-primary" onClick={() => void monitor.watch.reloadFromBanner()}>
          Reload
        </button>
        <button type="button" className="bot-act" onClick={() => monitor.watch.keepMine()}>
          Keep mine
        </button>
      </div>
    );
  }
  if (notice !== null) {
    return (
      <div className="bot-banner" role="status">
        <span>{notice}</span>
        <button type="button" className="bot-act" onClick={() => monitor.watch.dismissNotice()}>
          OK
        </button>
      </div>
    );
  }
  return null;
}
