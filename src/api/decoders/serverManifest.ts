// The server manifest decoder: the discovery document a server answers with (schema "qz.server.v1"). Two readers
// read it with different fallbacks, each as its screen needs: the profile's configuration takes any scalar as its
// text (`looseText`), the title bar's branding takes strings only.
import { isPlainObject, objectOrEmpty as obj, type AnyRecord } from '../../lib/object';
import { firstString, looseText } from '../../lib/values';

export const SERVER_MANIFEST_SCHEMA = 'qz.server.v1';

/** The manifest record when the value is one of our schema, else null. */
export function serverManifestOf(doc: unknown): AnyRecord | null {
  return isPlainObject(doc) && doc.schema === SERVER_MANIFEST_SCHEMA ? doc : null;
}

export interface ManifestProfile {
  /** The runtime backend's host, else the server's; '' for none. */
  host: string;
  /** The chat module's API base (the modules' chat routes, else the runtime's), else "/api/Chat". */
  apiPrefix: string;
  /** The server's title, else its name; '' for none. */
  title: string;
  /** The socket's path ("/ws"), transport ("auto") and session mode ("query"), each when the manifest names none. */
  ws: { path: string; transport: string; session_mode: string };
  /** The access mode, else "open". */
  accessMode: string;
}

/** What a profile's configuration takes from the manifest; texts are any scalar, trimmed. */
export function manifestProfileOf(doc: AnyRecord): ManifestProfile {
  const server = obj(doc.server);
  const runtime = obj(doc.runtime);
  const modules = obj(doc.modules);
  const chatRoutes = 'chat' in modules ? obj(obj(modules.chat).routes) : obj(obj(runtime.chat).routes);
  const ws = obj(runtime.ws);
  return {
    host: looseText(obj(runtime.backend).host) || looseText(server.host),
    apiPrefix: looseText(chatRoutes.api_base) || '/api/Chat',
    title: looseText(server.title) || looseText(server.name),
    ws: {
      path: looseText(ws.path) || '/ws',
      transport: looseText(ws.transport) || 'auto',
      session_mode: looseText(ws.session_mode) || 'query',
    },
    accessMode: looseText(obj(doc.access).mode) || 'open',
  };
}

/**
 * The title bar's branding: the server's title, else its name; its icon as a non-blank string, or of an icon
 * record the first of `tiny`, `small`, `compact`, `url` (strings only, trimmed; undefined for none).
 */
export function manifestBrandingOf(doc: AnyRecord): { title?: string; icon?: string } {
  const server = obj(doc.server);
  const icon = server.icon;
  const title = firstString(server.title, server.name);
  if (typeof icon === 'string' && icon.trim()) return { title, icon: icon.trim() };
  if (isPlainObject(icon)) return { title, icon: firstString(icon.tiny, icon.small, icon.compact, icon.url) };
  return { title };
}
