// One sentence for a failure, whatever shape it arrives in: an Error, a host's plain text, or a
// structured reply of a web service. Used where a failure has no wording of its own (the update
// dialog's "could not be installed").

export const ERROR_TEXT_FALLBACK = 'The update could not be installed.';

// Fields of a structured failure that carry its sentence, in order of preference.
const MESSAGE_FIELDS = ['message', 'error', 'msg', 'reason'] as const;

const notBlank = (value: unknown): value is string => typeof value === 'string' && value.trim() !== '';

// The first of: an Error's message, a text, a record's or list's message field, its JSON text;
// else the fallback (the caller's own sentence, or the update dialog's). Texts are returned as they
// are, untrimmed.
export function errorText(failure: unknown, fallback: string = ERROR_TEXT_FALLBACK): string {
  if (failure instanceof Error && notBlank(failure.message)) return failure.message;
  if (notBlank(failure)) return failure;
  if (failure !== null && typeof failure === 'object') {
    const record = failure as Record<string, unknown>;
    for (const field of MESSAGE_FIELDS) {
      if (notBlank(record[field])) return record[field];
    }
    const json = jsonText(failure);
    if (json !== null && json !== '{}' && json !== '[]' && json !== 'null') return json;
  }
  return fallback;
}

// JSON.stringify throws on cycles and big integers, and gives undefined for some objects.
function jsonText(value: object): string | null {
  try {
    const text = JSON.stringify(value);
    return typeof text === 'string' ? text : null;
  } catch {
    return null;
  }
}
