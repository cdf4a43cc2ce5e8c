// Writes the kinds' forms and the parameters' rules, as the core declares them,
// into the JSON file the page's forms are made from.
import { writeFileSync } from 'node:fs';
import { loadCore } from './load-core.mjs';

const [corePath, outPath] = process.argv.slice(2);
const core = await loadCore(corePath);
writeFileSync(outPath, JSON.stringify(JSON.parse(core.declarations()), null, 1) + '\n');
