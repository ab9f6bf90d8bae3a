// The contract every side module implements: the loaded module object, its panel's props and the registry's
// descriptor of it.
import type { ComponentType } from 'react';
import type { LucideIcon } from 'lucide-react';
import type { apiClient } from '../../api/client';
import type { AnyRecord } from '../../api/records';

/** The chat role of the current user in the conversation, as the host normalises it. */
export type ModuleRole = 'admin' | 'operator' | 'user';

/** What the host hands a module's panel. */
export interface ModuleEnv {
  role: ModuleRole;
  /** The conversation's session id, trimmed; empty when no conversation is resolved. */
  sessionId: string;
  /** The active conversation's data record as the chat window holds it. */
  chatData: AnyRecord | null;
  /** The shared HTTP client, already carrying the signed-in user's authorisation. */
  api: typeof apiClient;
}

export interface ModulePanelProps {
  env: ModuleEnv;
}

/** What a module's code exports as `<name>Module`. */
export interface LoadedModule {
  name: string;
  title: string;
  Icon: LucideIcon;
  Panel: ComponentType<ModulePanelProps>;
}

/** An element of the server's module list: `name`, optionally `title` and `setup`, other keys carried along. */
export type ServerModuleEntry = AnyRecord & { name: string };

/** A loaded module with the tab title resolved and the server entry exactly as received. */
export interface ResolvedModule extends LoadedModule {
  remote: ServerModuleEntry;
}

export interface ObjectStateOptions {
  revision?: unknown;
  note?: unknown;
}

export interface ModuleDescriptor {
  name: string;
  /** The default tab label. */
  title: string;
  Icon: LucideIcon;
  /** Loads the module's code on first call; every later call answers the same promise. */
  load: () => Promise<LoadedModule>;
  /** Upper-case object type codes whose message objects this module handles. */
  objectTypes?: readonly string[];
  openThread?: (objectRef: string) => Promise<unknown>;
  setObjectState?: (objectRef: string, stateCode: string, options: ObjectStateOptions) => Promise<boolean>;
}

export type ModuleRegistry = ReadonlyMap<string, ModuleDescriptor>;
