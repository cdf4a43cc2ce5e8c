// Loads the core module in node (the build's declarations, the tests): this
// emscripten's ES module looks for node's require and __dirname as globals.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import path from 'node:path';

export async function loadCore(corePath) {
  const absolute = path.resolve(corePath);
  globalThis.require ??= createRequire(absolute);
  globalThis.__dirname ??= path.dirname(absolute);
  const { default: createQuorlanCore } = await import(absolute);
  return createQuorlanCore({ wasmBinary: readFileSync(absolute.replace(/\.js$/, '.wasm')) });
}
