// The title bar's bot indicator: a robot button whose badge counts unseen activity (or a green
// dot while a bot is connected), and its popover with the bots, the recent events and the hold
// choice. Shown only while there is an apps folder to watch.

import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import type { AppsFolderMonitor } from './monitor';
import { badgeText, eventDescription, indicatorLabel, relativeTime } from './activity_summary';
import { eventTime } from './activity_log';
import { lastName } from './paths';
import './bots.css';

const SHOWN_BOTS = 6;

function RobotGlyph() {
  return (
    <svg
      width="18"
      height="18"
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.8"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      <path d="M12 3v3" />
      <circle cx="12" cy="2.6" r="0.9" fill="currentColor" />
      <rect x="4" y="6.5" width="16" height="11.5" rx="3.5" />
      <circle cx="9" cy="12" r="1.3" fill="currentColor" />
      <circle cx="15" cy="12" r="1.3" fill="currentColor" />
      <path d="M9.5 15.4h5" />
      <path d="M2.5 11v2M21.5 11v2" />
    </svg>
  );
}

export function BotIndicator({ monitor }: { monitor: AppsFolderMonitor }) {
  useSyncExternalStore(monitor.subscribe, monitor.getVersion);
  const [open, setOpen] = useState(false);
  const menu = useRef<HTMLDivElement>(null);

  // While open, a press outside the indicator and its popover, or Escape, closes it.
  useEffect(() => {
    if (!open) return;
    const press = (e: PointerEvent) => {
      if (!menu.current?.contains(e.target as Node)) setOpen(false);
    };
    const key = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setOpen(false);
    };
    window.addEventListener('pointerdown', press, true);
    window.addEventListener('keydown', key, true);
    return () => {
      window.removeEventListener('pointerdown', press, true);
      window.removeEventListener('keydown', key, true);
    };
  }, [open]);

  if (monitor.effectiveRoot === null) return null;
  const summary = monitor.summary;
  const now = monitor.lastReadAt;
  const label = indicatorLabel(summary);
  const live = summary.connected > 0;
  const toggle = () => {
    if (!open) monitor.markSeen();
    setOpen(!open);
  };
  const holdPossible = monitor.holdPossible;

  return (
    <div className="bot-menu" ref={menu}>
      <button
        type="button"
        className={`bot-btn${live ? ' is-live' : ''}${summary.unseen > 0 ? ' has-new' : ''}`}
        aria-label={label}
        title={label}
        aria-expanded={open}
        onClick={toggle}
      >
        <RobotGlyph />
        {summary.unseen > 0 ? <span className="bot-badge">{badgeText(summary.unseen)}</span> : live && <span className="bot-dot" />}
      </button>
      {open && (
        <div className="bot-pop" role="dialog" aria-label="Bot activity">
          <div className="bot-pop-head">Bots</div>
          {summary.bots.length === 0 ? (
            <div className="bot-empty">No bots have connected yet.</div>
          ) : (
            <ul className="bot-list">
              {summary.bots.slice(0, SHOWN_BOTS).map((b, i) => (
                <li key={`${b.id}-${i}`}>
                  <span className={`bot-state${b.connected ? ' is-live' : ''}`} />
                  <span className="bot-name">{b.name}</span>
                  {b.owner !== undefined && <span className="bot-sub">{b.owner}</span>}
                  <span className="bot-time">{b.connected ? 'connected' : relativeTime(b.lastSeen, now)}</span>
                </li>
              ))}
            </ul>
          )}
          <div className="bot-pop-head">Recent activity</div>
          {summary.recent.length === 0 ? (
            <div className="bot-empty">Nothing yet.</div>
          ) : (
            <ul className="bot-list bot-events">
              {summary.recent.map((e, i) => (
                <li key={i} className={e.kind === 'blocked' ? 'is-blocked' : undefined}>
                  <span className="bot-name">{e.bot}</span>
                  <span className="bot-what">
                    {eventDescription(e)}
                    {e.file !== undefined && (
                      <>
                        {' · '}
                        <b className="bot-file">{lastName(e.file)}</b>
                      </>
                    )}
                  </span>
                  <span className="bot-time">{relativeTime(eventTime(e) as number, now)}</span>
                </li>
              ))}
            </ul>
          )}
          <label className={`bot-hold${holdPossible ? '' : ' is-off'}`}>
            <input type="checkbox" checked={monitor.hold} disabled={!holdPossible} onChange={(e) => monitor.setHold(e.target.checked)} />
            <span className="bot-hold-text">
              <span>Pause bot edits while this file is open</span>
              <small>
                {holdPossible ? 'Bots get a clear message instead of changing it.' : 'Available for files in your ZO Doza folder.'}
              </small>
            </span>
          </label>
        </div>
      )}
    </div>
  );
}
