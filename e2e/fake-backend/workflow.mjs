// Conversation handling: the handling record that session capabilities carry, and the handling action methods
// the record names (any Chat API method listed in `handlingActions`).
//
// State (merged through /__control/state): `handling` {session key -> handling record}, `handlingActions`
// {method name -> {next?: handling record after the action, err?, err_code?: a refusal instead}}. The calls are
// recorded like every request (`chatMethod`, `fields` with `session_id` and `outcome_code`).
import { chatApiUser, envelope, failure } from './http.mjs';

const PREFIX = '/api/Chat/';

export function handlingOf(state, sessionKey) {
  return state.handling?.[sessionKey] ?? undefined;
}

export function handleWorkflow(ctx) {
  if (ctx.method !== 'POST' || !ctx.path.startsWith(PREFIX)) return false;
  const name = ctx.path.slice(PREFIX.length);
  const action = Object.hasOwn(ctx.state.handlingActions ?? {}, name) ? ctx.state.handlingActions[name] : null;
  if (!action) return false;
  if (!chatApiUser(ctx)) return true;
  if (action.err !== undefined) return (failure(ctx.res, action.err, action.err_code ?? ''), true);
  const key = String(ctx.fields.session_id ?? '');
  if (action.next !== undefined) (ctx.state.handling ??= {})[key] = action.next;
  envelope(ctx.res, { ok: true });
  return true;
}
