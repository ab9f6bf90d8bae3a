// A small SIP-over-WebSocket registrar and proxy for browser tests, on loopback: REGISTER is answered by the
// registrar (200 with the binding, or a status the test asks for), every other request is relayed unchanged to the
// socket of its Request-URI's user (a registered extension, or a Contact user seen on a socket), and responses go
// back to the socket that sent the request with their top Via branch. Enough for REGISTER, INVITE (and re-INVITE),
// ACK, CANCEL, BYE and INFO between JsSIP user agents.
//
//   const sip = await startFakeSip();   sip.url (ws://127.0.0.2:port)
//   sip.failRegister(status, times)     the next `times` REGISTERs answer `status`
//   sip.messages                        every request relayed or answered: {method, uri, from, to, headers}
//   sip.registered()                    the registered extensions
import { createServer } from 'node:http';
import { WebSocketServer } from 'ws';

function parse(text) {
  const [head] = text.split('\r\n\r\n');
  const lines = head.split('\r\n');
  const start = lines.shift() ?? '';
  const headers = new Map();
  for (const line of lines) {
    const at = line.indexOf(':');
    if (at < 0) continue;
    const name = line.slice(0, at).trim().toLowerCase();
    const value = line.slice(at + 1).trim();
    if (!headers.has(name)) headers.set(name, []);
    headers.get(name).push(value);
  }
  const first = (name, short) => (headers.get(name) ?? headers.get(short) ?? [])[0] ?? '';
  const isResponse = start.startsWith('SIP/2.0');
  const [method, uri] = isResponse ? ['', ''] : start.split(' ');
  const branch = /branch=([^;,\s]+)/i.exec(first('via', 'v'))?.[1] ?? '';
  return { isResponse, status: isResponse ? Number(start.split(' ')[1]) : 0, method, uri, headers, first, branch };
}

const userOf = (uri) => /sips?:([^@;>]+)@/i.exec(uri ?? '')?.[1] ?? '';

function reply(socket, message, status, reason, extra = []) {
  const lines = [`SIP/2.0 ${status} ${reason}`];
  for (const via of message.headers.get('via') ?? message.headers.get('v') ?? []) lines.push(`Via: ${via}`);
  let to = message.first('to', 't');
  if (!/;tag=/.test(to)) to += `;tag=fake${Math.random().toString(36).slice(2, 8)}`;
  lines.push(`From: ${message.first('from', 'f')}`, `To: ${to}`);
  lines.push(`Call-ID: ${message.first('call-id', 'i')}`, `CSeq: ${message.first('cseq')}`);
  lines.push(...extra, 'Content-Length: 0', '', '');
  socket.send(lines.join('\r\n'));
}

export async function startFakeSip({ host = '127.0.0.2' } = {}) {
  const server = createServer((_req, res) => res.writeHead(426).end());
  const wss = new WebSocketServer({ server, handleProtocols: () => 'sip' });
  const aors = new Map();
  const contacts = new Map();
  const branches = new Map();
  const messages = [];
  let failures = [];

  const learnContact = (message, socket) => {
    const user = userOf(message.first('contact', 'm'));
    if (user) contacts.set(user, socket);
  };

  const onRegister = (socket, message) => {
    const failure = failures.shift();
    if (failure) {
      reply(socket, message, failure, failure === 403 ? 'Forbidden' : 'Service Unavailable');
      return;
    }
    const extension = userOf(message.first('to', 't'));
    const contact = message.first('contact', 'm');
    const expires = /expires=(\d+)/i.exec(contact)?.[1] ?? message.first('expires') ?? '600';
    if (Number(expires) === 0) aors.delete(extension);
    else aors.set(extension, socket);
    learnContact(message, socket);
    reply(socket, message, 200, 'OK', [`Contact: ${contact.replace(/;expires=\d+/i, '')};expires=${expires}`]);
  };

  wss.on('connection', (socket) => {
    socket.on('message', (data) => {
      const text = data.toString('utf8');
      const message = parse(text);
      if (message.isResponse) {
        learnContact(message, socket);
        branches.get(message.branch)?.send(text);
        return;
      }
      messages.push({
        method: message.method,
        uri: message.uri,
        from: message.first('from', 'f'),
        to: message.first('to', 't'),
        headers: Object.fromEntries(message.headers),
        body: text.split('\r\n\r\n').slice(1).join('\r\n\r\n'),
      });
      if (message.method === 'REGISTER') return onRegister(socket, message);
      learnContact(message, socket);
      const user = userOf(message.uri);
      const target = aors.get(user) ?? contacts.get(user);
      if (!target || target.readyState !== 1) {
        if (message.method !== 'ACK') reply(socket, message, 404, 'Not Found');
        return;
      }
      if (message.method !== 'ACK') branches.set(message.branch, socket);
      target.send(text);
    });
    socket.on('close', () => {
      for (const [key, value] of aors) if (value === socket) aors.delete(key);
      for (const [key, value] of contacts) if (value === socket) contacts.delete(key);
    });
  });

  await new Promise((resolve) => server.listen(0, host, resolve));
  return {
    url: `ws://${host}:${server.address().port}`,
    messages,
    failRegister: (status, times = 1) => {
      failures = [...failures, ...Array(times).fill(status)];
    },
    registered: () => [...aors.keys()],
    close: () =>
      new Promise((resolve) => {
        for (const client of wss.clients) client.terminate();
        wss.close();
        server.close(() => resolve());
      }),
  };
}
