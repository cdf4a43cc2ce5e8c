// A link that carries a whole problem: the document's bytes, base64url-encoded in
// the fragment (#doc=...), so nothing is sent to any server.

export function bytesToBase64Url(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function base64UrlToBytes(text: string): Uint8Array {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('The link does not hold a problem.');
  const padded = text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - (text.length % 4)) % 4);
  const binary = atob(padded);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export function documentLink(base: string, bytes: Uint8Array): string {
  return base.replace(/#.*$/, '') + '#doc=' + bytesToBase64Url(bytes);
}

// The document a link's fragment carries, or null when it carries none.
export function documentOfFragment(hash: string): Uint8Array | null {
  const match = /^#doc=(.*)$/.exec(hash);
  return match ? base64UrlToBytes(match[1]) : null;
}
