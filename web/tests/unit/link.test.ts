import { describe, expect, it } from 'vitest';
import { base64UrlToBytes, bytesToBase64Url, documentLink, documentOfFragment } from '../../src/link';

describe('document links', () => {
  it('round-trips every byte value and long documents', () => {
    const bytes = new Uint8Array(200_000);
    for (let i = 0; i < bytes.length; ++i) bytes[i] = (i * 7919) & 0xff;
    expect(base64UrlToBytes(bytesToBase64Url(bytes))).toEqual(bytes);
  });

  it('uses only characters a URL fragment keeps', () => {
    expect(bytesToBase64Url(Uint8Array.from([0xfb, 0xff, 0xbf]))).toBe('-_-_');
  });

  it('replaces an earlier fragment and reads its own back', () => {
    const link = documentLink('https://example.org/q/#doc=old', Uint8Array.from([1, 2, 3]));
    expect(link).toBe('https://example.org/q/#doc=AQID');
    expect(documentOfFragment(new URL(link).hash)).toEqual(Uint8Array.from([1, 2, 3]));
  });

  it('finds no document in other fragments and refuses a damaged one', () => {
    expect(documentOfFragment('')).toBeNull();
    expect(documentOfFragment('#section')).toBeNull();
    expect(() => documentOfFragment('#doc=a+b')).toThrow(/does not hold a problem/);
  });
});
