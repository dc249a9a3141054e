// Opens a web page in the user's browser: through the desktop host's opener when there is one;
// without the host, or when the opener fails, in a new browser window that gets no handle on the
// editor (no opener) and is not told where it came from (no referrer).

import { hostPresent, invoke } from '../app/host_bridge';

export async function openWebAddress(url: string): Promise<void> {
  if (hostPresent()) {
    try {
      await invoke('open_url', { url });
      return;
    } catch {
      // fall back on a browser window below
    }
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}
