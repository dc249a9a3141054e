// The page's line to the desktop host, when it runs inside one. The host's web view gives the
// page one script-message handler, "tavrin": a command goes out as the JSON text
// {command, args} and comes back as a promise of the JSON text {ok: true, value} or
// {ok: false, error}. WebView2 (Windows) has a message channel without replies instead; there
// each call goes out numbered, as {id, call: text}, and its reply comes back as {id, reply: text}
// carrying the same texts. Events come the other way: the host calls window.__tavrinHostEvent with an
// event name and the payload's JSON text. In a plain browser none of this exists, and the page
// never installs the event entry point there.

interface HostMessageHandler {
  postMessage(message: string): Promise<unknown>;
}

interface WebViewChannel {
  postMessage(message: string): void;
  addEventListener(type: 'message', listener: (event: { data: unknown }) => void): void;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { tavrin?: HostMessageHandler } };
    chrome?: { webview?: WebViewChannel };
    __tavrinHostEvent?: (name: string, payloadJson: string) => void;
  }
}

// Replies on the channel are matched to their calls by number; a reply for no call is dropped.
export function channelHandler(channel: WebViewChannel): HostMessageHandler {
  const waiting = new Map<number, (replyText: string) => void>();
  let next = 0;
  channel.addEventListener('message', (event) => {
    const data = event.data as { id?: unknown; reply?: unknown } | null;
    if (typeof data?.id !== 'number' || typeof data.reply !== 'string') return;
    const resolve = waiting.get(data.id);
    waiting.delete(data.id);
    resolve?.(data.reply);
  });
  return {
    postMessage(message: string): Promise<unknown> {
      const id = next++;
      return new Promise((resolve) => {
        waiting.set(id, resolve);
        channel.postMessage(JSON.stringify({ id, call: message }));
      });
    },
  };
}

let channel: HostMessageHandler | null = null;

function handler(): HostMessageHandler | null {
  const h = window.webkit?.messageHandlers?.tavrin;
  if (typeof h?.postMessage === 'function') return h;
  const webview = typeof window === 'undefined' ? undefined : window.chrome?.webview;
  if (typeof webview?.postMessage !== 'function') return null;
  channel ??= channelHandler(webview);
  return channel;
}

export function hostPresent(): boolean {
  return handler() !== null;
}

// A failure is rejected as a plain string, never as an Error: the host's texts describe a path in
// the system's words, so workflows that show an error's message show their own sentence instead.
export async function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const h = handler();
  if (!h) throw `No desktop host to run ${command}.`;
  let replyText: unknown;
  try {
    replyText = await h.postMessage(JSON.stringify({ command, args }));
  } catch (e) {
    throw e instanceof Error ? e.message : String(e);
  }
  let reply: { ok?: unknown; value?: unknown; error?: unknown };
  try {
    reply = JSON.parse(String(replyText));
  } catch {
    throw `The desktop host's reply to ${command} is not JSON.`;
  }
  if (reply?.ok === true) return reply.value as T;
  throw typeof reply?.error === 'string' ? reply.error : `The desktop host refused ${command}.`;
}

type Listener = { handler: (payload: unknown) => void };
const listeners = new Map<string, Listener[]>();

// Hands one event to every listener of its name that is listening now, in the order they began.
// A listener that throws is reported as an uncaught error and the others still hear the event.
function deliver(name: string, payloadJson: string): void {
  let payload: unknown;
  try {
    payload = JSON.parse(payloadJson);
  } catch {
    return; // nothing that could be acted on
  }
  const current = listeners.get(name) ?? [];
  for (const listener of [...current]) {
    // One that stopped listening while an earlier one ran no longer hears it.
    if (!listeners.get(name)?.includes(listener)) continue;
    try {
      listener.handler(payload);
    } catch (e) {
      if (typeof reportError === 'function') reportError(e);
      else
        setTimeout(() => {
          throw e;
        });
    }
  }
}

// The host is told when the page starts and stops listening to an event name, so that it can
// keep what nobody would hear yet (the launch paths, while the page is still starting) and can
// leave the window's close request alone when nobody in the page answers it. A host that does
// not keep track refuses the call, which changes nothing here.
function tellHost(command: 'event_listen' | 'event_unlisten', name: string): void {
  if (hostPresent()) invoke(command, { event: name }).catch(() => undefined);
}

// Calls handler with the payload of every later event of that name; returns the function that
// stops it. Events emitted before are not replayed. Outside the host nothing ever arrives.
export function listen<T = unknown>(name: string, handler: (payload: T) => void): () => void {
  const listener: Listener = { handler: handler as (payload: unknown) => void };
  const before = listeners.get(name) ?? [];
  listeners.set(name, [...before, listener]);
  if (before.length === 0) tellHost('event_listen', name);
  let listening = true;
  return () => {
    if (!listening) return;
    listening = false;
    const rest = (listeners.get(name) ?? []).filter((l) => l !== listener);
    if (rest.length) {
      listeners.set(name, rest);
    } else {
      listeners.delete(name);
      tellHost('event_unlisten', name);
    }
  };
}

// In place as soon as the page's script runs, so that an event with no listener yet is simply
// dropped rather than failing in the host's call.
if (hostPresent()) window.__tavrinHostEvent = deliver;
