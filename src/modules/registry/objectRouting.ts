// Routing of message objects to the side module that owns their type: the first module of the server's list
// whose descriptor lists the type and can open a thread.
import { parseObjectRef } from './objectRef';
import { chatModuleRegistry } from './registry';
import type { ModuleDescriptor, ModuleRegistry, ObjectStateOptions } from '../contract/types';

function namesOf(serverModules: unknown): string[] {
  if (!Array.isArray(serverModules)) return [];
  return serverModules.flatMap((entry: unknown) => {
    const name = typeof entry === 'object' && entry !== null ? (entry as { name?: unknown }).name : undefined;
    return typeof name === 'string' ? [name] : [];
  });
}

/** The descriptor of the module that owns the reference's object type, or null (no reference, no module). */
export function owningModuleOf(
  objectRef: unknown,
  serverModules: unknown,
  registry: ModuleRegistry = chatModuleRegistry,
): ModuleDescriptor | null {
  const ref = parseObjectRef(objectRef);
  if (!ref) return null;
  for (const name of namesOf(serverModules)) {
    const descriptor = registry.get(name);
    if (descriptor?.openThread && descriptor.objectTypes?.includes(ref.type)) return descriptor;
  }
  return null;
}

/**
 * Asks the owning module to change the object's state. False without an owning module or without a state
 * function; the module's own failure reaches the caller.
 */
export async function setObjectState(
  objectRef: string,
  stateCode: string,
  options: ObjectStateOptions,
  serverModules: unknown,
  registry: ModuleRegistry = chatModuleRegistry,
): Promise<boolean> {
  const owner = owningModuleOf(objectRef, serverModules, registry);
  if (!owner?.setObjectState) return false;
  return owner.setObjectState(objectRef, stateCode, { revision: options.revision, note: options.note });
}
