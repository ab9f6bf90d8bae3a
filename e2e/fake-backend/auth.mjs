// Discovery, configuration files, pairing and the current user.
import { send } from './http.mjs';

export function currentUser(ctx) {
  const { state, req, url } = ctx;
  const auth = req.headers.authorization ?? '';
  const bearer = auth.startsWith('Bearer ') ? auth.slice(7) : '';
  const session =
    url.searchParams.get('sessid') ?? url.searchParams.get('qz_session') ?? req.headers['x-qz-session'] ?? '';
  return state.users[bearer] ?? state.users[session] ?? null;
}

export function handleAuth(ctx) {
  const { method, path, url, res, state, raw } = ctx;
  if (method === 'GET' && path === '/qz/server' && url.searchParams.get('controller') === 'Chat') {
    state.manifest ? send(res, 200, state.manifest) : send(res, 404, { success: false });
    return true;
  }
  if (method === 'GET' && path === '/.well-known/dezavu-desktop.json') {
    state.wellKnownJson ? send(res, 200, state.wellKnownJson) : send(res, 404, 'not found', 'text/plain');
    return true;
  }
  if (method === 'GET' && path === '/.well-known/dezavu-desktop.yaml') {
    state.wellKnownYaml
      ? send(res, 200, state.wellKnownYaml, 'application/yaml')
      : send(res, 404, 'not found', 'text/plain');
    return true;
  }
  if (method === 'GET' && path === '/qz.cfg.yaml') {
    state.configYaml ? send(res, 200, state.configYaml, 'application/yaml') : send(res, 404, 'not found', 'text/plain');
    return true;
  }
  if (method === 'POST' && path === '/api/Chat/appPairRedeem') {
    let code = '';
    try {
      code = String(JSON.parse(raw.toString('utf8') || '{}').code ?? '');
    } catch {
      /* bad body */
    }
    const entry = state.pairCodes[code];
    if (!entry) send(res, 200, { success: false, err: 'code_invalid' });
    else send(res, 200, { success: true, err: null, data: { auth: entry.auth, access: entry.access } });
    return true;
  }
  if (method === 'GET' && path === '/api/User/me') {
    const user = currentUser(ctx);
    user
      ? send(res, 200, { success: true, registered: true, user, data: { registered: true, user } })
      : send(res, 401, { success: false, err: 'unauthorized' });
    return true;
  }
  return false;
}
