// The forms as the core declares them (web/generated/declarations.json, written
// by web/build.sh from the core's kind registry and parameter table).

export interface FieldDeclaration {
  field: string;
  label: string;
  unit: string;
  help: string;
  integer: boolean;
  parameter: string;
}

export interface KindDeclaration {
  name: string;
  storedType: number;
  plan: boolean;
  title: string;
  guide: string;
  choiceHelp: string;
  fields: FieldDeclaration[];
  widgets: { widget: string; text: string }[];
}

export interface ParameterDeclaration {
  name: string;
  value: 'real' | 'layers' | 'gridSize';
  ruleWords: string;
}

export interface TableDeclaration {
  title: string;
  columns: string[];
  count: { field: string; label: string };
}

export interface SettingsFieldDeclaration {
  field: string;
  label: string;
  integer: boolean;
}

export interface BoxDeclaration {
  name: string;
  label: string;
}

// A settings form: its fields in the order OK converts them, and its boxes (the
// Pathlines form's boxes are its start choices).
export interface SettingsDeclaration {
  title: string;
  fields: SettingsFieldDeclaration[];
  boxes: BoxDeclaration[];
}

export type SettingsName = 'annotations' | 'scale' | 'display' | 'contours' | 'pathlines';

export interface ToolDeclaration {
  label: string;
  select: boolean; // picks, drags and deletes rather than draws
  help: string;
  vertices: boolean; // a click per vertex
  polygon: boolean;
  minimum: number;
  maximum: number;
}

export interface Declarations {
  kinds: KindDeclaration[];
  parameters: ParameterDeclaration[];
  tables: { wells: TableDeclaration; slopes: TableDeclaration };
  settings: Record<SettingsName, SettingsDeclaration> & { ageContoursLabel: string };
  tools: ToolDeclaration[];
}

// One input of a generated form.
export interface FormInput {
  name: string;
  label: string;
  unit: string;
  help: string; // the What's This text, with the rule's words when it has one
  inputMode: 'numeric' | 'decimal';
}

export function kindOfType(declarations: Declarations, problemType: number): KindDeclaration | undefined {
  return declarations.kinds.find((kind) => kind.storedType === problemType);
}

// The inputs of a kind's form, in the order OK converts them.
export function formInputs(declarations: Declarations, kind: KindDeclaration): FormInput[] {
  return kind.fields.map((field) => {
    const parameter = declarations.parameters.find((p) => p.name === field.parameter);
    const help = field.help || field.label.trimEnd();
    const rule = parameter && parameter.ruleWords ? `${help.endsWith('.') ? '' : '.'} It ${parameter.ruleWords}.` : '';
    return {
      name: field.field,
      label: field.label.trimEnd(),
      unit: field.unit,
      help: help + rule,
      inputMode: field.integer ? 'numeric' : 'decimal',
    };
  });
}

// Which tables a kind's form opens: the wells for the plan, the slopes for the
// layered section.
export function kindTables(kind: KindDeclaration): ('wells' | 'slopes')[] {
  const widgets = kind.widgets.map((w) => w.widget);
  const tables: ('wells' | 'slopes')[] = [];
  if (widgets.some((w) => /well/i.test(w))) tables.push('wells');
  if (widgets.some((w) => /slope|segment/i.test(w))) tables.push('slopes');
  return tables;
}
