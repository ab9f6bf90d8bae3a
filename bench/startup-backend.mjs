// bench/startup's returning user: the fake chat backend on 127.0.0.2 with the lifelike chats, and a prepared home
// whose one profile points at it with the operator's saved session (the shell's own files, written by its real
// profile commands through dezavu-invoke). Usage: node bench/startup-backend.mjs TEMPLATE_DIR
// Copies the profile store into TEMPLATE_DIR/home (DEZAVU_HOME) and the session key into TEMPLATE_DIR/config
// (XDG_CONFIG_HOME; the app runs with DEZAVU_SECRET_STORE=file), prints one JSON line {origin} and serves until its
// standard input closes.
import { cpSync } from 'node:fs';
import { join } from 'node:path';
import { startFakeBackend, controlClient } from '../e2e/fake-backend/server.mjs';
import { lifelikeChats } from '../e2e/lib/chat-fixtures.mjs';
import { NativeProfiles } from '../e2e/lib/native-profiles.mjs';
import { fakeProfile } from '../e2e/lib/profiles.mjs';

const PROFILE_ID = 'p-bench0001';
// The fake backend's operator session.
const SESSION = 'PAIRsession000000000001';

const template = process.argv[2];
if (!template) {
  console.error('usage: node bench/startup-backend.mjs TEMPLATE_DIR');
  process.exit(2);
}
const backend = await startFakeBackend();
await controlClient(backend.origin).setState({ chats: lifelikeChats() });
const shell = new NativeProfiles({
  profiles: [fakeProfile(backend.origin, PROFILE_ID)],
  activeProfileId: PROFILE_ID,
  sessions: { [PROFILE_ID]: { sessionToken: SESSION } },
  configs: {},
});
try {
  await shell.ready;
  cpSync(join(shell.folder, 'home'), join(template, 'home'), { recursive: true });
  cpSync(join(shell.folder, 'xdg-config'), join(template, 'config'), { recursive: true });
} finally {
  await shell.close();
}
console.log(JSON.stringify({ origin: backend.origin }));
process.stdin.resume();
process.stdin.on('end', () => void backend.close().then(() => process.exit(0)));
