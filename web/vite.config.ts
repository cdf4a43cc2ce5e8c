import { defineConfig } from 'vite';

// Relative asset paths, so the folder works from any server path or from disk.
export default defineConfig({
  base: './',
  worker: { format: 'es' },
  build: { target: 'es2022', assetsInlineLimit: 0 },
  test: { include: ['tests/unit/**/*.test.ts'] },
});
