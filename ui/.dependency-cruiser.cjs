// The front end's import rules, checked by `make test` (npm run lint:imports). Each rule says why.
//
// The feature folders, lowest first. A folder may import the folders before it, never one after
// it: a low folder that reached up would pull the whole workbench into its tests and make the
// folders impossible to read or change one at a time. A new folder gets its place here.
const layers = [
  'platform', // the bridge to the native host
  'model', // decoders, writers, formatting, the session of loaded snapshots
  'kit', // small UI pieces and helpers several features share
  'symbols', // symbol readers, lookup, symbol import flows
  'imports', // snapshot, baseline and stream imports, drops
  'watch', // watched files and their reloads
  'demo', // the synthetic demo workspace
  'target', // link clients and the target flows (connection, capture, commands, live loop)
  'views', // one sub-folder per analysis view
  'export', // writers and the export flow
  'workspace', // workspace files: the settings saved and opened
  'updates', // the update dialog and its flows
  'toolbar', // toolbar, menus, status line, welcome card, feedback strip
  'palette', // the command palette: its list of everything runnable, ranking and dialog
  'workbench', // the root, its state and App with the layout
];

// Test files and test helpers may reach anywhere: they build the workbench to test a flow.
const testCode = '(^|/)testing/|\\.test\\.tsx?$|^e2e/|^bench/';

const upwardRules = layers.slice(0, -1).map((layer, index) => ({
  name: `${layer}-imports-upward`,
  comment: `${layer}/ sits below ${layers.slice(index + 1).join(', ')}: importing one of them points upward`,
  severity: 'error',
  from: { path: `^${layer}/`, pathNot: testCode },
  to: {
    path: `^(${layers.slice(index + 1).join('|')})/`,
    // The root's contract is types only: flows take it and the workbench implements it.
    pathNot: '^workbench/rootTypes\\.ts$',
  },
}));

module.exports = {
  forbidden: [
    {
      name: 'no-circular',
      comment:
        'An import circle ties its modules into one: none can be loaded, tested or moved alone, and module start-up order becomes fragile',
      severity: 'error',
      from: {},
      to: { circular: true },
    },
    ...upwardRules,
    {
      name: 'root-contract-is-types-only',
      comment:
        'Features may know the root only by its type (workbench/rootTypes.ts) so that nothing below the workbench runs workbench code',
      severity: 'error',
      from: { path: `^(${layers.slice(0, -1).join('|')})/`, pathNot: testCode },
      to: { path: '^workbench/rootTypes\\.ts$', dependencyTypesNot: ['type-only'] },
    },
    {
      name: 'root-contract-imports-types-only',
      comment:
        'The root contract is imported from below the workbench: it may name lower types but must not run their code',
      severity: 'error',
      from: { path: '^workbench/rootTypes\\.ts$' },
      to: { dependencyTypesNot: ['type-only'] },
    },
    {
      name: 'folder-has-a-layer',
      comment:
        'Every top-level folder of product code has its place in the layer list, or the direction rules would not cover it',
      severity: 'error',
      from: {
        path: '^[^/]+/',
        pathNot: `^(${layers.join('|')}|e2e|bench|node_modules|dist)/|${testCode}`,
      },
      to: {},
    },
    {
      name: 'no-test-code-in-product',
      comment:
        'Test helpers and fixtures (testing/ folders, *.test files) must not end up in the shipped bundle',
      severity: 'error',
      from: { pathNot: testCode },
      to: { path: testCode },
    },
  ],
  options: {
    doNotFollow: { path: 'node_modules' },
    exclude: { path: '^(node_modules|dist)/' },
    // Type-only imports count too: a circle through types still ties the modules together.
    tsPreCompilationDeps: true,
    tsConfig: { fileName: 'tsconfig.app.json' },
  },
};
