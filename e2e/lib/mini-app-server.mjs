// A mini app for browser and whole-app tests, served on its own loopback origin: it keeps the host's init messages,
// what it found when it reached for its parent's objects and what the shell's command road answered it, for the
// test to read inside the frame.
import { createServer } from 'node:http';

const PAGE = `<!doctype html>
<html lang="ru"><head><meta charset="utf-8"><title>Магазин</title>
<style>
  body { font: 15px/1.4 sans-serif; margin: 0; padding: 20px; background: #f4f7fb; color: #1c2430; }
  h1 { font-size: 18px; margin: 0 0 12px; }
  .item { display: flex; justify-content: space-between; padding: 10px 12px; margin-bottom: 8px;
          background: #fff; border-radius: 10px; border: 1px solid #dce3ec; }
  button { width: 100%; padding: 10px; border: 0; border-radius: 10px; background: #2563eb; color: #fff; font: inherit; }
</style></head>
<body>
<h1>Каталог магазина</h1>
<div class="item"><span>Кофе зерновой, 1 кг</span><b>1 290 ₽</b></div>
<div class="item"><span>Фильтры, 100 шт.</span><b>240 ₽</b></div>
<div class="item"><span>Кружка-термос</span><b>890 ₽</b></div>
<button type="button">Оформить заказ</button>
<script>
  window.__init = [];
  window.addEventListener('message', (event) => {
    if (event.data && event.data.type === 'qz-miniapp:init') window.__init.push({ origin: event.origin, data: event.data });
  });
  window.__reach = {};
  try { window.__reach.parentDocument = typeof window.parent.document; } catch (error) { window.__reach.parentDocument = 'blocked'; }
  try { window.__reach.parentStore = typeof window.parent.__REDUX_DEVTOOLS_EXTENSION__ + ':' + Object.keys(window.parent).length; } catch (error) { window.__reach.parentStore = 'blocked'; }
  try { window.__reach.bridge = typeof (window.__TAURI_INTERNALS__ || window.webkit || window.ipc); } catch (error) { window.__reach.bridge = 'blocked'; }
  window.__reach.top = (() => { try { return String(window.top.location.href); } catch (error) { return 'blocked'; } })();
  // The shell's command road, tried without the page's token: it must refuse.
  window.__ipcResult = '';
  fetch('dezavu://dezavu.localhost/__dezavu_ipc', {
    method: 'POST',
    headers: { 'x-dezavu-ipc-name': 'plugin:opener|open_url', 'content-type': 'application/json' },
    body: JSON.stringify({ url: 'https://example.org/' }),
  }).then((response) => { window.__ipcResult = 'status ' + response.status; }, () => { window.__ipcResult = 'refused'; });
  window.parent.postMessage({ type: 'qz-miniapp:ready' }, '*');
</script>
</body></html>`;

export async function startMiniAppServer() {
  const server = createServer((req, res) => {
    res.setHeader('Content-Type', 'text/html; charset=utf-8');
    res.end(PAGE);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return { origin, url: `${origin}/app`, close: () => new Promise((resolve) => server.close(resolve)) };
}
