// clang-tidy over our own native sources, skipping each source whose last check was clean and whose inputs have not
// changed since: its compile command, its bytes and those of every project header it includes (from the build's
// dependency records: Ninja's log or the Makefiles' .d files), the .clang-tidy file and the clang-tidy version.
// A source the build has not compiled yet has no dependency record, so it is always checked; on a fresh build
// folder (CI's) every source is checked.
//
//   node scripts/clang-tidy-changed.mjs BUILD_DIR [CLANG_TIDY_ARG…]
// Prints the warnings and errors of the failed sources and exits 1 when any failed.
import { createHash } from 'node:crypto';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { dirname, isAbsolute, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const CLANG_TIDY = process.env.CLANG_TIDY ?? 'clang-tidy-19';
const SOURCES = new RegExp(`^${ROOT.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}/native/(src|tools|tests)/`);
const [build, ...extraArgs] = process.argv.slice(2);
const buildDir = resolve(build);
const cacheDir = join(buildDir, 'clang-tidy-clean');

const sha = (...parts) => {
  const hash = createHash('sha256');
  for (const part of parts) hash.update(`${part.length}:`).update(part);
  return hash.digest('hex');
};

const contentHashes = new Map();
function contentHash(path) {
  if (!contentHashes.has(path)) contentHashes.set(path, existsSync(path) ? sha(readFileSync(path)) : 'missing');
  return contentHashes.get(path);
}

// Object file (as the build names it, relative to the build folder) -> the files it was compiled from.
function dependencyRecords() {
  const records = new Map();
  if (existsSync(join(buildDir, '.ninja_deps'))) {
    const text = execFileSync('ninja', ['-C', buildDir, '-t', 'deps'], { encoding: 'utf8', maxBuffer: 1 << 30 });
    let current = null;
    for (const line of text.split('\n')) {
      const head = /^(\S.*): #deps \d+, deps mtime \d+ \((VALID|STALE)\)$/.exec(line);
      if (head) {
        current = head[2] === 'VALID' ? [] : null;
        if (current) records.set(head[1], current);
      } else if (current && line.startsWith('    ')) current.push(line.trim());
    }
  }
  return records;
}

function makeDependencies(entry, output) {
  const file = join(entry.directory, `${output}.d`);
  if (!existsSync(file)) return null;
  const text = readFileSync(file, 'utf8').replace(/\\\n/g, ' ');
  return text
    .slice(text.indexOf(':') + 1)
    .trim()
    .split(/\s+/)
    .filter(Boolean);
}

// The key of one source's check, or null when its dependencies are unknown.
function checkKey(entry, records, common) {
  const command = entry.command ?? entry.arguments.join(' ');
  const output = /(?:^|\s)-o\s+(\S+)/.exec(command)?.[1];
  const dependencies = output ? (records.get(output) ?? makeDependencies(entry, output)) : null;
  if (!dependencies) return null;
  const parts = [common, command, entry.file, contentHash(entry.file)];
  for (const dependency of dependencies) {
    const path = isAbsolute(dependency) ? dependency : resolve(entry.directory, dependency);
    // System headers change only with the packages, and the clang-tidy version is in `common`.
    if (path.startsWith('/usr/')) continue;
    parts.push(path, contentHash(path));
  }
  return sha(...parts);
}

function runClangTidy(file) {
  return new Promise((done) => {
    const child = spawn(CLANG_TIDY, ['-p', buildDir, '--quiet', ...extraArgs, file], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let text = '';
    child.stdout.on('data', (chunk) => (text += chunk));
    child.stderr.on('data', (chunk) => (text += chunk));
    child.on('close', (code) => done({ file, ok: code === 0, text }));
  });
}

const entries = JSON.parse(readFileSync(join(buildDir, 'compile_commands.json'), 'utf8')).filter((entry) =>
  SOURCES.test(entry.file),
);
const version = execFileSync(CLANG_TIDY, ['--version'], { encoding: 'utf8' });
const common = sha(version, readFileSync(join(ROOT, '.clang-tidy')), extraArgs.join('\0'));
const records = dependencyRecords();
const pending = [];
for (const entry of entries) {
  const key = checkKey(entry, records, common);
  if (key && existsSync(join(cacheDir, key))) continue;
  pending.push({ file: entry.file, key });
}

mkdirSync(cacheDir, { recursive: true });
const failed = [];
let next = 0;
async function worker() {
  while (next < pending.length) {
    const { file, key } = pending[next++];
    const result = await runClangTidy(file);
    if (result.ok && key) writeFileSync(join(cacheDir, key), `${file}\n`);
    if (!result.ok) failed.push(result);
  }
}
await Promise.all(Array.from({ length: Math.min(availableParallelism(), pending.length) }, worker));

console.log(
  `clang-tidy: checked ${pending.length} of ${entries.length} sources (the others unchanged since a clean check)`,
);
if (failed.length) {
  const lines = new Set();
  for (const { file, text } of failed) {
    const found = text.split('\n').filter((line) => /(warning|error):/.test(line));
    for (const line of found.length ? found : [`${file}: clang-tidy failed:`, ...text.trim().split('\n')])
      lines.add(line);
  }
  console.log([...lines].sort().join('\n'));
  process.exit(1);
}
