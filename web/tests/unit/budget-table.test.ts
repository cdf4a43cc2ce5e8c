import { describe, expect, it } from 'vitest';
import { budgetTables } from '../../src/budget-table';

describe('budgetTables', () => {
  it('reads each block as a title, heads and rows', () => {
    const text = 'Totals\nTotal\tFlux\nRecharge\t37.6\nDischarge\t37.6\n\nHinge points\nHinge point\tx (m)\n1\t49.2\n';
    expect(budgetTables(text)).toEqual([
      { title: 'Totals', heads: ['Total', 'Flux'], rows: [['Recharge', '37.6'], ['Discharge', '37.6']] },
      { title: 'Hinge points', heads: ['Hinge point', 'x (m)'], rows: [['1', '49.2']] },
    ]);
  });

  it('keeps a table without rows and finds none in a refusal', () => {
    expect(budgetTables('Flow systems\nSystem\tFrom\n')).toEqual([{ title: 'Flow systems', heads: ['System', 'From'], rows: [] }]);
    expect(budgetTables('The flow budget is that of a section.')).toEqual([]);
  });
});
