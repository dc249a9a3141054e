// The text encodings and randomness of the account client and the settings vault: base64url
// (RFC 4648 with "-" and "_", no padding), random text from the platform's secure random source,
// and the SHA-256 text digest that PKCE's S256 method sends as the code challenge.

export function base64url(bytes: Uint8Array): string {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function fromBase64url(text: string): Uint8Array<ArrayBuffer> {
  let b64 = text.replace(/-/g, '+').replace(/_/g, '/');
  while (b64.length % 4 !== 0) b64 += '=';
  const binary = atob(b64);
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// n bytes from crypto.getRandomValues, as base64url: 48 bytes give 64 characters, 16 give 22.
export function randomText(n: number): string {
  return base64url(crypto.getRandomValues(new Uint8Array(n)));
}

// SHA-256 of the text's UTF-8 bytes, as base64url (43 characters).
export async function textDigest(text: string): Promise<string> {
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
  return base64url(new Uint8Array(digest));
}
