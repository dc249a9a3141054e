// The product's name as drawn in the chrome. A name of the brand abbreviation, blanks and a
// rest is drawn in two colours; any other name is drawn whole in the text colour.

import './wordmark.css';

const ABBREVIATION = 'QV';

export function wordmarkParts(name: string): { lead: string | null; rest: string } {
  const m = /^QV\s+(\S[\s\S]*)$/.exec(name);
  return m ? { lead: ABBREVIATION, rest: m[1] } : { lead: null, rest: name };
}

export function Wordmark({ name, size }: { name: string; size: 'title' | 'about' }) {
  const { lead, rest } = wordmarkParts(name);
  return (
    <span className={`wordmark wordmark-${size}`} role="img" aria-label={name}>
      {lead !== null && (
        <>
          <span className="wordmark-in">{lead}</span>{' '}
        </>
      )}
      <span className="wordmark-rest">{rest}</span>
    </span>
  );
}
