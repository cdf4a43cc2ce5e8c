// The generated declarations (web/build.sh writes them from the core) make the forms.
import { describe, expect, it } from 'vitest';
import declarations from '../../generated/declarations.json';
import { formInputs, kindOfType, kindTables, type Declarations } from '../../src/declarations';

const all = declarations as Declarations;

describe('forms from the core\'s declarations', () => {
  it('has a form for every kind with its fields in the core\'s order', () => {
    expect(all.kinds.map((k) => k.name).slice(0, 4)).toEqual(['single', 'multiple', 'layered', 'wells']);
    for (const kind of all.kinds) {
      expect(kind.fields.length).toBeGreaterThan(0);
      expect(formInputs(all, kind).map((i) => i.name)).toEqual(kind.fields.map((f) => f.field));
    }
  });

  it('gives each input its unit, its help and its rule\'s words', () => {
    const wells = kindOfType(all, 3)!;
    const thickness = formInputs(all, wells).find((i) => i.name === 'aquiferThickness')!;
    expect(thickness.unit).toBe('m');
    expect(thickness.help).toMatch(/^The thickness of the aquifer: .*\(m\)\. It must be above 0\.$/);
    const nx = formInputs(all, wells).find((i) => i.name === 'nx')!;
    expect(nx.inputMode).toBe('numeric');
    expect(nx.help).toMatch(/must be at least 2 and at most \d+/);
  });

  it('opens the wells table from the plan and the slopes table from the layered section', () => {
    expect(kindTables(kindOfType(all, 3)!)).toEqual(['wells']);
    expect(kindTables(kindOfType(all, 2)!)).toEqual(['slopes']);
    expect(kindTables(kindOfType(all, 0)!)).toEqual([]);
  });
});
