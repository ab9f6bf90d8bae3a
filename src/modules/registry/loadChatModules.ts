// Turns the server's module list into loaded modules with their tab titles, in the list's order.
import { chatModuleRegistry } from './registry';
import type { LoadedModule, ModuleRegistry, ResolvedModule, ServerModuleEntry } from '../contract/types';

function isEntry(value: unknown): value is ServerModuleEntry {
  return typeof value === 'object' && value !== null && typeof (value as { name?: unknown }).name === 'string';
}

/** The server's title when it has more than blanks (kept as sent, untrimmed), else the descriptor's. */
function titleOf(entry: ServerModuleEntry, fallback: string): string {
  const title = entry.title;
  return typeof title === 'string' && title.trim().length > 0 ? title : fallback;
}

/**
 * Answers the resolved modules of a server list: entries that name a registry key exactly (duplicates kept);
 * a module whose code fails to load is left out. Never rejects.
 */
export async function loadChatModules(
  list: unknown,
  registry: ModuleRegistry = chatModuleRegistry,
): Promise<ResolvedModule[]> {
  if (!Array.isArray(list)) return [];
  const kept = list.filter(isEntry).flatMap((entry) => {
    const descriptor = registry.get(entry.name);
    return descriptor ? [{ entry, descriptor }] : [];
  });
  const loads = await Promise.allSettled(kept.map(({ descriptor }) => Promise.resolve().then(() => descriptor.load())));
  const resolved: ResolvedModule[] = [];
  loads.forEach((result, index) => {
    if (result.status !== 'fulfilled') return;
    const { entry, descriptor } = kept[index];
    const loaded: LoadedModule = result.value;
    resolved.push({ ...loaded, title: titleOf(entry, descriptor.title), remote: entry });
  });
  return resolved;
}
