// Bundled by lan.test.mjs into a script it runs inside a signed-in app page: the page's Direct LAN roads,
// handed to the test through `window` (the composer and the chat list, which start them in the app, are
// not needed for that). It talks to the same host bridge and runtime as the page around it.
import { offerFilesOverLan, startLanAutoDownload } from '../../src/desktop/lan';

window.__dezavuLanRoads = { offerFilesOverLan, startLanAutoDownload };
