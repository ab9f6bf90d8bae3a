import { scriptPolicyContent } from './scriptPolicy';

const PROVIDERS = 'https://telegram.org/js/telegram-widget.js https://accounts.google.com/gsi/client';

it.each([
  ['https://chat.example/api', `script-src 'self' 'wasm-unsafe-eval' https://chat.example ${PROVIDERS}`],
  // An http backend is never a script source; neither is anything that is not a backend address.
  ['http://chat.example/api', `script-src 'self' 'wasm-unsafe-eval' ${PROVIDERS}`],
  ['', `script-src 'self' 'wasm-unsafe-eval' ${PROVIDERS}`],
])('the script policy for the backend %j', (base, scripts) => {
  expect(scriptPolicyContent(base)).toBe(`${scripts}; object-src 'none'; base-uri 'self'`);
});
