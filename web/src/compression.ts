// A link's document compressed with the browser's own deflate (its grids are
// zeros, so a link stays short).

async function through(bytes: Uint8Array, stream: CompressionStream | DecompressionStream): Promise<Uint8Array> {
  const piped = new Blob([bytes as Uint8Array<ArrayBuffer>]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(piped).arrayBuffer());
}

export function compressed(bytes: Uint8Array) {
  return through(bytes, new CompressionStream('deflate-raw'));
}

export function decompressed(bytes: Uint8Array) {
  return through(bytes, new DecompressionStream('deflate-raw'));
}
