// The settings vault's cryptography, all of it through the platform's WebCrypto: the vault key is
// PBKDF2-HMAC-SHA-256 over the passphrase (NFKC, then UTF-8), and every encrypted value is
// AES-256-GCM with a fresh 12-byte IV and a context text as associated data, so a value cannot be
// moved to another user, app or purpose and still decrypt.
//
// The three texts below are part of the vault format: every computer and every app of the family
// that opens the same vault must use exactly these, or the check value never decrypts. Changing
// one orphans every vault already set up.

import { base64url, fromBase64url } from './encoding';

// 29 ASCII characters, encrypted under the check context to form the vault's check value.
export const VAULT_CHECK_TEXT = 'Corvane sync vault check v1.0';
// 6 ASCII characters, followed by the user id.
export const CHECK_LABEL = 'check:';
// Between the user id and the app id.
export const SETTINGS_SEPARATOR = ':';

export const NEW_VAULT_ITERATIONS = 600_000;
export const KDF_NAME = 'PBKDF2-SHA256';
const SALT_BYTES = 16;
const IV_BYTES = 12;

export interface EncryptedValue {
  iv: string;
  ct: string;
}

export const checkContext = (userId: string): string => CHECK_LABEL + userId;
export const settingsContext = (userId: string, appId: string): string => userId + SETTINGS_SEPARATOR + appId;

type Bytes = Uint8Array<ArrayBuffer>;

const utf8 = (text: string): Bytes => new TextEncoder().encode(text);

export function newSalt(): string {
  return base64url(crypto.getRandomValues(new Uint8Array(SALT_BYTES)));
}

// The 32 key bytes. The platform runs the iterations off the page's thread, so the page stays
// responsive through a new vault's 600,000.
export async function deriveVaultKey(passphrase: string, salt: string, iterations: number): Promise<Bytes> {
  const material = await crypto.subtle.importKey('raw', utf8(passphrase.normalize('NFKC')), 'PBKDF2', false, ['deriveBits']);
  const bits = await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt: fromBase64url(salt), iterations }, material, 256);
  return new Uint8Array(bits);
}

function aesKey(key: Bytes, use: KeyUsage): Promise<CryptoKey> {
  return crypto.subtle.importKey('raw', key, 'AES-GCM', false, [use]);
}

export async function encryptText(key: Bytes, text: string, context: string): Promise<EncryptedValue> {
  const iv = crypto.getRandomValues(new Uint8Array(IV_BYTES));
  const sealed = await crypto.subtle.encrypt(
    { name: 'AES-GCM', iv, additionalData: utf8(context), tagLength: 128 },
    await aesKey(key, 'encrypt'),
    utf8(text),
  );
  return { iv: base64url(iv), ct: base64url(new Uint8Array(sealed)) };
}

// Rejects when the key or the context is not the one it was sealed with, when any byte was
// changed, or when the value is not even shaped like one; the caller words the failure.
export async function decryptText(key: Bytes, value: EncryptedValue, context: string): Promise<string> {
  if (typeof value?.iv !== 'string' || typeof value?.ct !== 'string') throw new Error('not an encrypted value');
  const iv = fromBase64url(value.iv);
  if (iv.length !== IV_BYTES) throw new Error('not an encrypted value');
  const plain = await crypto.subtle.decrypt(
    { name: 'AES-GCM', iv, additionalData: utf8(context), tagLength: 128 },
    await aesKey(key, 'decrypt'),
    fromBase64url(value.ct),
  );
  return new TextDecoder('utf-8', { fatal: true }).decode(plain);
}
