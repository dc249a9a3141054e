// The title bar's light / dark / system switch; the current choice is pressed.

import { useSyncExternalStore } from 'react';
import { type Appearance, appearanceVersion, currentAppearance, setAppearance, subscribeAppearance } from './theme';
import './appearance_controls.css';

const CHOICES: readonly { appearance: Appearance; label: string }[] = [
  { appearance: 'light', label: 'Light' },
  { appearance: 'dark', label: 'Dark' },
  { appearance: 'system', label: 'System' },
];

export function AppearanceSwitch() {
  useSyncExternalStore(subscribeAppearance, appearanceVersion);
  const current = currentAppearance();
  return (
    <div className="appearance-switch" role="group" aria-label="Appearance">
      {CHOICES.map(({ appearance, label }) => (
        <button
          key={appearance}
          type="button"
          className={appearance === current ? 'appearance-choice is-active' : 'appearance-choice'}
          aria-pressed={appearance === current}
          onClick={() => setAppearance(appearance)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
