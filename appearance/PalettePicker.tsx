// The title bar's palette picker: a button with the current palette's swatch and name, and a
// floating list of all palettes. The list lies above everything, fixed to the viewport, so that no
// scrolling column or stacking context of the chrome can clip it.

import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from 'react';
import { createPortal } from 'react-dom';
import { PALETTES, type PaletteId, appearanceVersion, currentPalette, setPalette, subscribeAppearance } from './theme';
import { floatingListPlace } from './floating_list_place';
import './appearance_controls.css';

function Swatch({ colours }: { colours: readonly string[] }) {
  return (
    <span className="palette-swatch" aria-hidden="true">
      {colours.map((c, i) => (
        <span key={i} style={{ background: c }} />
      ))}
    </span>
  );
}

export function PalettePicker() {
  useSyncExternalStore(subscribeAppearance, appearanceVersion);
  const current = PALETTES.find((p) => p.id === currentPalette()) ?? PALETTES[0];
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const choose = (id: PaletteId) => {
    setPalette(id);
    setOpen(false);
  };
  return (
    <>
      <button
        ref={button}
        type="button"
        className={open ? 'ctl-btn palette-button is-active' : 'ctl-btn palette-button'}
        title="Color theme"
        aria-label={`Theme: ${current.label}`}
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        <Swatch colours={current.swatches} />
        <span className="palette-button-label">{current.label}</span>
      </button>
      {open && <PaletteList button={button} current={current.id} onChoose={choose} onDismiss={() => setOpen(false)} />}
    </>
  );
}

function PaletteList({
  button,
  current,
  onChoose,
  onDismiss,
}: {
  button: React.RefObject<HTMLButtonElement | null>;
  current: PaletteId;
  onChoose: (id: PaletteId) => void;
  onDismiss: () => void;
}) {
  const list = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ top: number; left: number } | null>(null);

  // Measured before the first paint and again whenever the window or anything in it moves.
  useLayoutEffect(() => {
    const measure = () => {
      if (!button.current || !list.current) return;
      const b = button.current.getBoundingClientRect();
      const l = list.current.getBoundingClientRect();
      setPlace(floatingListPlace(b, l, { width: window.innerWidth, height: window.innerHeight }));
    };
    measure();
    window.addEventListener('resize', measure);
    window.addEventListener('scroll', measure, true);
    return () => {
      window.removeEventListener('resize', measure);
      window.removeEventListener('scroll', measure, true);
    };
  }, [button]);

  useEffect(() => {
    list.current?.querySelector<HTMLElement>('[aria-selected="true"]')?.focus();
    // Caught on the way down, so the editor's own Escape (clearing the selection) never sees it.
    const key = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
      onDismiss();
      button.current?.focus();
    };
    const press = (e: PointerEvent) => {
      const target = e.target as Node;
      if (!list.current?.contains(target) && !button.current?.contains(target)) onDismiss();
    };
    window.addEventListener('keydown', key, true);
    window.addEventListener('pointerdown', press, true);
    return () => {
      window.removeEventListener('keydown', key, true);
      window.removeEventListener('pointerdown', press, true);
    };
  }, [button, onDismiss]);

  // Up and Down walk the rows; the rows are buttons, so Enter and Space choose. No key pressed in
  // the list is the editor's (Delete would delete the selection behind it).
  const onKeyDown = (e: React.KeyboardEvent) => {
    e.stopPropagation();
    if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
    e.preventDefault();
    const rows = Array.from(list.current?.querySelectorAll<HTMLElement>('[role="option"]') ?? []);
    const i = rows.indexOf(document.activeElement as HTMLElement);
    const next = e.key === 'ArrowDown' ? Math.min(rows.length - 1, i + 1) : Math.max(0, i - 1);
    rows[next]?.focus();
  };

  return createPortal(
    <div
      ref={list}
      className="palette-list"
      role="listbox"
      aria-label="Color theme"
      onKeyDown={onKeyDown}
      style={place ? { top: place.top, left: place.left } : { top: 0, left: 0, visibility: 'hidden' }}
    >
      {PALETTES.map((p) => (
        <button
          key={p.id}
          type="button"
          role="option"
          aria-selected={p.id === current}
          className={p.id === current ? 'palette-row is-active' : 'palette-row'}
          onClick={() => onChoose(p.id)}
        >
          <Swatch colours={p.swatches} />
          <span>{p.label}</span>
        </button>
      ))}
    </div>,
    document.body,
  );
}
