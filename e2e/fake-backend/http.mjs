// Small HTTP helpers of the fake backend: answers, bodies and the session carriers of a request.
export function send(res, status, body, contentType = 'application/json; charset=utf-8') {
  res.statusCode = status;
  res.setHeader('Content-Type', contentType);
  res.end(typeof body === 'string' || Buffer.isBuffer(body) ? body : JSON.stringify(body));
}

/** The answer envelope: `success`, `err`, `err_code` and `data`, plus any method fields. */
export function envelope(res, data, fields = {}) {
  send(res, 200, { success: true, err: '', err_code: '', data, ...fields });
}

export function failure(res, err, errCode, status = 200, fields = {}) {
  send(res, status, { success: false, err, err_code: errCode, data: null, ...fields });
}

/**
 * The signed-in user of a Chat API call that carries the server-access headers; otherwise the refusal is answered
 * and the result is null.
 */
export function chatApiUser(ctx) {
  for (const [header, value] of Object.entries(ctx.state.serverAccess ?? {})) {
    if (ctx.req.headers[header.toLowerCase()] !== value) {
      failure(ctx.res, 'Доступ запрещён', 'server_access_denied', 403);
      return null;
    }
  }
  const user = ctx.state.users[ctx.token] ?? null;
  if (!user) failure(ctx.res, 'Неавторизован', 'unauthorized', 401);
  return user;
}

export async function readBody(req) {
  const chunks = [];
  for await (const chunk of req) chunks.push(chunk);
  return Buffer.concat(chunks);
}

const CARRIER_PARAMS = ['qz_session', 'sessid', 'dezavu_runtime_session'];
const CARRIER_HEADERS = ['x-qz-session', 'x-qz-session-id'];

/** Parses a request body by its type: JSON object, URL-encoded or multipart fields (files skipped). */
export function parseFields(contentType, raw) {
  const type = String(contentType ?? '').toLowerCase();
  // Raw bodies (chunk uploads) carry no fields: decoding megabytes of bytes as text would cost more than
  // everything else the backend does with them.
  if (!/json|application\/x-www-form-urlencoded|multipart\/form-data/.test(type)) return {};
  const text = raw.toString('utf8');
  if (!text) return {};
  if (type.includes('json')) {
    try {
      const parsed = JSON.parse(text);
      return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? parsed : {};
    } catch {
      return {};
    }
  }
  if (type.includes('application/x-www-form-urlencoded')) return Object.fromEntries(new URLSearchParams(text));
  // The boundary keeps its case: browsers mix upper and lower case letters in it.
  const boundary = /boundary=("?)([^";]+)\1/i.exec(String(contentType ?? ''))?.[2];
  if (type.includes('multipart/form-data') && boundary) {
    const fields = {};
    for (const part of text.split(`--${boundary}`)) {
      const name = /name="([^"]+)"/.exec(part)?.[1];
      if (!name || /filename="/.test(part)) continue;
      const at = part.indexOf('\r\n\r\n');
      if (at >= 0) fields[name] = part.slice(at + 4).replace(/\r\n$/, '');
    }
    return fields;
  }
  return {};
}

/**
 * Every place a request carried a session or authorization: the page should use only `qz_session` and
 * `X-QZ-Session`, or `Authorization` alone. Tests read these from the recorded calls.
 */
export function sessionCarriers(req, url, fields) {
  const found = [];
  for (const name of CARRIER_PARAMS) {
    for (const [key, value] of url.searchParams)
      if (key.toLowerCase() === name) found.push({ in: 'query', name, value });
    if (typeof fields[name] === 'string') found.push({ in: 'body', name, value: fields[name] });
  }
  for (const name of CARRIER_HEADERS) {
    if (typeof req.headers[name] === 'string') found.push({ in: 'header', name, value: req.headers[name] });
  }
  const auth = req.headers.authorization;
  if (typeof auth === 'string') found.push({ in: 'header', name: 'authorization', value: auth });
  return found;
}

/** The token a request authenticates with: a bearer first, else the first session carrier. */
export function tokenOf(carriers) {
  const bearer = carriers.find((c) => c.name === 'authorization' && /^Bearer\s+/i.test(c.value));
  if (bearer) return bearer.value.replace(/^Bearer\s+/i, '').trim();
  return carriers.find((c) => c.name !== 'authorization' && String(c.value).trim())?.value.trim() ?? '';
}
