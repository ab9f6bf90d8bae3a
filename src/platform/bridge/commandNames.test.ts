// Every native command the page calls must be one the shell declares: a misspelt name would only fail at run
// time, with the shell's "unknown command" rejection.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';

const ROOT = join(__dirname, '..', '..', '..');

/** Probed at boot although the shell has no such command: its rejection is the expected answer. */
const PROBED_ABSENT = new Set(['qz_server_local_api_endpoint']);

function filesUnder(folder: string, accept: (name: string) => boolean): string[] {
  return readdirSync(folder, { recursive: true, encoding: 'utf8' })
    .filter(accept)
    .map((name) => join(folder, name));
}

/**
 * Command names the page sends: every quoted `qz_…` name in the first argument of `invokeNative(…)` or
 * `invoke(…)`, an optional call (`invoke?.(…)`), type arguments and a choice (`a ? 'qz_x' : 'qz_y'`) allowed.
 */
function pageCommandNames(): Map<string, string> {
  const call = /\binvoke(?:Native)?\s*(?:\?\.)?\s*(?:<[^()]*>)?\(([^,)]*)/g;
  const quoted = /['"`](qz_[a-z0-9_]+)['"`]/g;
  const found = new Map<string, string>();
  const sources = filesUnder(join(ROOT, 'src'), (name) => /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name));
  for (const file of sources) {
    for (const match of readFileSync(file, 'utf8').matchAll(call)) {
      for (const [, command] of match[1].matchAll(quoted)) found.set(command, relative(ROOT, file));
    }
  }
  return found;
}

/**
 * Names of the native commands: each area under native/src declares each of its commands once, as an entry
 * that opens with the name (`{"qz_…", {arguments}, body}`). The native test
 * CommandRegistry.EveryCommandIsDeclaredOnceWithItsBody checks that these entries are exactly the commands
 * the shell registers.
 */
function nativeCommandNames(): Set<string> {
  const entry = /\{\s*"(qz_[a-z0-9_]+)"\s*,/g;
  const names = new Set<string>();
  for (const file of filesUnder(join(ROOT, 'native', 'src'), (name) => /\.(cpp|hpp)$/.test(name))) {
    for (const match of readFileSync(file, 'utf8').matchAll(entry)) names.add(match[1]);
  }
  return names;
}

describe('native command names', () => {
  it('every command the page calls is declared by the shell', () => {
    const page = pageCommandNames();
    const native = nativeCommandNames();
    expect(page.size).toBeGreaterThan(0);
    expect(native.size).toBeGreaterThan(0);
    const missing = [...page]
      .filter(([name]) => !native.has(name) && !PROBED_ABSENT.has(name))
      .map(([name, file]) => `${name} (${file})`);
    expect(missing).toEqual([]);
  });

  it('the commands probed for their absence are still absent', () => {
    const native = nativeCommandNames();
    expect([...PROBED_ABSENT].filter((name) => native.has(name))).toEqual([]);
  });

  it('the reading of both sides finds the names it is meant to find', () => {
    expect(pageCommandNames().get('qz_profile_set_active')).toBe('src/platform/bridge/profiles.ts');
    expect(pageCommandNames().get('qz_profile_clear_session')).toBeDefined();
    expect(pageCommandNames().get('qz_file_drag_cancel')).toBe('src/desktop/filedrag/fileDrag.ts');
    expect(pageCommandNames().get('qz_reveal_local_file')).toBe('src/desktop/files/native.ts');
    expect(pageCommandNames().get('qz_open_local_file')).toBe('src/desktop/files/native.ts');
    expect(nativeCommandNames().has('qz_profile_set_active')).toBe(true);
    expect(nativeCommandNames().has('qz_no_such_command')).toBe(false);
  });
});
