// ESLint for the web UI and the test scripts. Formatting is Prettier's (eslint-config-prettier turns off what
// would overlap). The import-boundary rule keeps the web layers one-way; README's Layout section names them.
import js from '@eslint/js';
import boundaries from 'eslint-plugin-boundaries';
import jsxA11y from 'eslint-plugin-jsx-a11y';
import reactHooks from 'eslint-plugin-react-hooks';
import prettier from 'eslint-config-prettier';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const TESTS = ['src/**/*.test.{ts,tsx}', 'src/test/**'];

// The web layers, lowest first. A module may import its own layer and any layer below it, never one above.
const LAYERS = [
  { type: 'lib', pattern: ['src/lib/**'] },
  {
    type: 'foundation',
    pattern: ['src/platform/**'],
  },
  {
    type: 'core',
    pattern: [
      'src/api/**',
      'src/store/**',
      'src/realtime/**',
      'src/routes/**',
      'src/auth/**',
      'src/tolvane/ui/**',
      'src/desktop/files/**',
      'src/desktop/lan/**',
      'src/desktop/filedrag/**',
      'src/telephony/**',
      'src/media/**',
    ],
  },
  {
    type: 'feature',
    pattern: [
      'src/components/**',
      'src/modules/**',
      'src/tolvane/features/**',
      'src/tolvane/widgets/**',
      'src/desktop/profiles/**',
      'src/desktop/titlebar/**',
      'src/desktop/shell/**',
      'src/desktop/rail/**',
      'src/desktop/updates/**',
      'src/desktop/notifications/**',
    ],
  },
  { type: 'boot', pattern: ['src/*.tsx', 'src/boot/**', 'src/app/**'] },
];

const layerPolicies = LAYERS.map((layer, index) => ({
  from: { element: { type: layer.type } },
  allow: { to: { element: { types: LAYERS.slice(0, index + 1).map((below) => below.type) } } },
}));

// Whole paths from the repository root, so that single files (the entry, the desktop texts) have a layer too.
// (The plugin calls this mode deprecated; its replacement matches folders only.)
const ELEMENTS = LAYERS.map((layer) => ({ type: layer.type, pattern: layer.pattern, mode: 'full' }));

export default tseslint.config(
  { ignores: ['dist-desktop/', 'build/', 'node_modules/', 'native/', '.tools/', 'coverage/'] },

  // Page code: TypeScript with type information.
  {
    files: ['src/**/*.{ts,tsx}', 'vite.config.ts'],
    extends: [js.configs.recommended, ...tseslint.configs.recommendedTypeChecked],
    languageOptions: {
      globals: globals.browser,
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      // An async function may keep a promise-returning signature without awaiting anything yet.
      '@typescript-eslint/require-await': 'off',
      // Values read from JSON, the address and the host are turned into text on purpose.
      '@typescript-eslint/no-base-to-string': 'off',
    },
  },
  {
    // The host protocol rejects with the error text (a string), and so do the fakes of it in tests.
    files: ['src/platform/host/**', ...TESTS],
    rules: {
      '@typescript-eslint/only-throw-error': 'off',
      '@typescript-eslint/prefer-promise-reject-errors': 'off',
    },
  },
  {
    files: ['src/**/*.tsx'],
    extends: [jsxA11y.flatConfigs.recommended],
  },
  {
    files: ['src/**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
    },
  },

  // Import boundaries between the web layers. Tests may reach into any layer they exercise.
  {
    files: ['src/**/*.{ts,tsx}'],
    ignores: [...TESTS, 'src/**/*.d.ts'],
    plugins: { boundaries },
    settings: {
      'boundaries/elements': ELEMENTS,
      'boundaries/legacy-warnings': false,
      'boundaries/include': ['src/**/*'],
      'import/resolver': { node: { extensions: ['.ts', '.tsx', '.js', '.mjs'] } },
    },
    rules: {
      'boundaries/dependencies': ['error', { default: 'disallow', policies: layerPolicies }],
      // A source file outside every layer is an error: a new folder gets its layer in LAYERS first.
      'boundaries/no-unknown-files': 'error',
    },
  },

  // Test scripts and the fake backend: plain Node modules, no type information.
  {
    files: ['e2e/**/*.mjs', 'scripts/**/*.mjs', 'bench/**/*.mjs', 'eslint.config.js'],
    extends: [js.configs.recommended],
    languageOptions: { globals: globals.node },
    rules: {
      'no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrors: 'none' }],
    },
  },

  {
    // Browser tests hand functions to the page, which run there.
    files: [
      'e2e/browser/**/*.mjs',
      'e2e/whole-app/**/*.mjs',
      'e2e/app/**/*.mjs',
      'e2e/screenshots/**/*.mjs',
      'e2e/gallery/**/*.mjs',
    ],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },

  prettier,
);
