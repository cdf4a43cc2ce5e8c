// The flow budget's tab-separated text (the core's forms/budget_table.h) as
// tables: each a title line, a head line and its rows, the tables apart by an
// empty line. A text that is not tables (a refusal) comes back as none.

export interface TextTable {
  title: string;
  heads: string[];
  rows: string[][];
}

export function budgetTables(text: string): TextTable[] {
  const tables: TextTable[] = [];
  for (const block of text.split(/\n\s*\n/)) {
    const lines = block.split('\n').filter((line) => line.length > 0);
    if (lines.length < 2 || !lines[1].includes('\t')) continue;
    const heads = lines[1].split('\t');
    tables.push({ title: lines[0], heads, rows: lines.slice(2).map((line) => line.split('\t')) });
  }
  return tables;
}
