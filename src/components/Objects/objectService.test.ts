import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useRuntime } from '../../test/apiWorld';

const resolveCalls: string[][] = [];
vi.mock('../../api/objectApi', async () => {
  const { resolveAnswerOf } = await import('../../api/decoders/objects');
  return {
    postObjectResolve: vi.fn(async (_path: string, uuids: string[], view: 'compact') => {
      resolveCalls.push([...uuids]);
      const known = uuids.filter((uuid) => uuid.includes(':T-'));
      return resolveAnswerOf(
        {
          objects: known.map((uuid) => ({
            uuid,
            type_code: 'QZ_TASK',
            token: uuid.split(':')[2],
            data: { name: `Задача ${uuid}` },
          })),
        },
        view,
      );
    }),
  };
});

const { clearObjectCache, resolveObjects, subscribeObject } = await import('./objectStore');
const { scanDom } = await import('./objectScan');
const { bindDropZone, zoneAccepts } = await import('./objectDropZones');
const { endObjectDrag, startObjectDrag } = await import('./objectDrag');
const { templateAssetUrl, renderObjectTemplate } = await import('./objectTemplates');
const { resolvedObjectOf } = await import('../../api/decoders/objects');

const A = '@OBJECT:QZ_TASK:T-1';
const B = '@OBJECT:QZ_TASK:T-2';
const MISSING = '@OBJECT:QZ_TASK:GONE';

beforeEach(() => {
  useRuntime();
  clearObjectCache();
  resolveCalls.length = 0;
  document.body.replaceChildren();
});
afterEach(() => endObjectDrag());

describe('resolving', () => {
  it('asks once for references not cached, and never again for a missing one', async () => {
    const seen: string[] = [];
    subscribeObject(MISSING, (object) => seen.push(object.error?.err_code ?? 'ok'));
    const first = await resolveObjects([A, ` ${A} `, MISSING, ''], 'compact');
    expect(first.map((object) => object.uuid)).toEqual([A, MISSING]);
    await Promise.all([resolveObjects([A, MISSING]), resolveObjects([B]), resolveObjects([B, A])]);
    expect(resolveCalls).toEqual([[A, MISSING], [B]]);
    expect(seen).toEqual(['QZ_NOT_FOUND']);
  });
});

describe('scanning', () => {
  it('turns text references into inline views with one request, leaving what does not parse', async () => {
    const message = document.createElement('p');
    message.textContent = `см. ${A} и ${MISSING}&size:medium — не ${'@OBJECT:qz:lower'}`;
    const skipped = document.createElement('div');
    skipped.setAttribute('data-qz-object-no-scan', '1');
    skipped.textContent = B;
    const field = document.createElement('textarea');
    field.value = B;
    document.body.append(message, skipped, field);
    await scanDom(document.body);
    expect(resolveCalls).toEqual([[A, `${MISSING}&size:medium`]]);
    const inline = [...message.querySelectorAll('[data-qz-object-inline="1"]')];
    expect(inline.map((element) => element.getAttribute('data-qz-object-view'))).toEqual(['compact', 'medium']);
    expect(inline[0].querySelector('.qz-object-card__title')?.textContent).toBe(`Задача ${A}`);
    expect(inline[1].querySelector('.qz-object-error')?.getAttribute('title')).toBe('Объект не найден');
    expect(message.textContent).toContain('@OBJECT:qz:lower');
  });

  it('leaves text that React owns alone', async () => {
    const owned = document.createTextNode(A);
    Object.assign(owned, { __reactFiber$x: {} });
    const holder = document.createElement('span');
    holder.append(owned);
    document.body.append(holder);
    await scanDom(document.body);
    expect(holder.firstChild).toBe(owned);
    expect(resolveCalls).toEqual([]);
  });
});

describe('drop zones', () => {
  it.each([
    ['QZ_TASK', '', 'QZ_TASK', true],
    ['QZ_TASK', '', 'QZ_DESK_REQUEST', false],
    ['*', 'QZ_TASK', 'QZ_TASK', false],
    ['', '', 'ANY', true],
  ])('accept %j deny %j: %j accepted %j', (accept, deny, type, expected) => {
    const zone = document.createElement('div');
    zone.setAttribute('data-qz-object-accept', accept);
    zone.setAttribute('data-qz-object-deny', deny);
    expect(zoneAccepts(zone, type)).toBe(expected);
  });

  it('highlights for accepted objects dragged from outside only', () => {
    const zone = document.createElement('div');
    zone.setAttribute('data-qz-object-drop', '');
    zone.setAttribute('data-qz-object-accept', 'QZ_TASK');
    const inside = document.createElement('span');
    zone.append(inside);
    document.body.append(zone);
    bindDropZone(zone);
    startObjectDrag(
      { type_code: 'QZ_DESK_REQUEST', uuid: '@OBJECT:QZ_DESK_REQUEST:R-1', token: 'R-1', view_mode: 'compact' },
      null,
    );
    expect(zone.hasAttribute('data-qz-object-highlight')).toBe(false);
    startObjectDrag({ type_code: 'QZ_TASK', uuid: A, token: 'T-1', view_mode: 'compact' }, inside);
    expect(zone.hasAttribute('data-qz-object-highlight')).toBe(false);
    startObjectDrag({ type_code: 'QZ_TASK', uuid: A, token: 'T-1', view_mode: 'compact' }, null);
    expect(zone.getAttribute('data-qz-object-highlight')).toBe('true');
    expect(zone.classList.contains('qz-drop-active')).toBe(true);
    endObjectDrag();
    expect(zone.hasAttribute('data-qz-object-highlight')).toBe(false);
  });
  it('a composer zone only receives the drop; a plain zone renders the object into its slot', async () => {
    const composer = document.createElement('textarea');
    for (const [key, value] of Object.entries({
      'data-qz-object-drop': 'true',
      'data-qz-object-chat-composer': 'true',
    }))
      composer.setAttribute(key, value);
    const zone = document.createElement('div');
    zone.setAttribute('data-qz-object-drop', '');
    zone.setAttribute('data-qz-object-view', 'medium');
    const slot = document.createElement('div');
    slot.setAttribute('data-qz-object-slot', '');
    zone.append(slot);
    document.body.append(composer, zone);
    bindDropZone(composer);
    bindDropZone(zone);
    const received: unknown[] = [];
    composer.addEventListener('qz-object-drop', (event) => received.push((event as CustomEvent).detail));
    startObjectDrag({ type_code: 'QZ_TASK', uuid: A, token: 'T-1', view_mode: 'compact' }, null);
    composer.dispatchEvent(new Event('drop', { cancelable: true }));
    zone.dispatchEvent(new Event('drop', { cancelable: true }));
    await vi.waitFor(() => expect(slot.querySelector('[data-qz-object-card="large"]')).not.toBeNull());
    const payload = { type_code: 'QZ_TASK', uuid: A, token: 'T-1', view_mode: 'compact' };
    expect(received).toEqual([{ payload, uuid: A, object_ref: A, viewMode: 'compact', reason: 'drop' }]);
    expect(composer.childNodes.length).toBe(0);
    expect(slot.getAttribute('data-qz-object')).toBe(A);
  });
});

describe('view templates', () => {
  it.each([
    ['/views/task.js', 'https://chat.example.test/views/task.js'],
    ['https://chat.example.test/v.js', 'https://chat.example.test/v.js'],
    ['https://evil.example/v.js', ''],
    ['//evil.example/v.js', ''],
    ['http://chat.example.test/v.js', ''],
    ['https://user:pw@chat.example.test/v.js', ''],
  ])('asset %j loads from %j', (address, expected) => {
    expect(templateAssetUrl(address, 'https://chat.example.test')).toBe(expected);
  });

  it('never adds a script from another host and shows the failure', async () => {
    const container = document.createElement('div');
    const object = resolvedObjectOf(
      { uuid: A, type_code: 'QZ_TASK', view: { type: 'template', assets: { js: ['https://evil.example/t.js'] } } },
      'full',
    )!;
    // Other files of the shared test page may have left their own scripts: only what this render adds counts.
    const scripts = document.querySelectorAll('script').length;
    await renderObjectTemplate(container, object);
    expect(document.querySelectorAll('script').length).toBe(scripts);
    expect(document.querySelector('script[src*="evil.example"]')).toBeNull();
    expect(container.textContent).toBe('Не удалось загрузить шаблон вида объекта');
    const bare = resolvedObjectOf({ uuid: B, view: { type: 'template' } }, 'full')!;
    await renderObjectTemplate(container, bare);
    expect(container.textContent).toBe('Шаблон для вида объекта не указан и assets не переданы');
  });
});

describe('object links', async () => {
  const { objectImageOf, objectLinkOf } = await import('./objectLinks');
  it.each([
    ['javascript:alert(1)', ''],
    ['//evil.example/x', ''],
    ['/\\evil.example/x', ''],
    ['\\\\evil.example', ''],
    ['/tasks/1', 'https://chat.example.test/tasks/1'],
    ['https://user:pw@host.example/', ''],
    ['https://host.example/a', 'https://host.example/a'],
    ['#/c/SESSION-1', '#/c/SESSION-1'],
  ])('%j opens %j', (value, expected) => expect(objectLinkOf(value)).toBe(expected));

  it('loads images from the backend only', () => {
    expect(objectImageOf('/a.png')).toBe('https://chat.example.test/a.png');
    expect(objectImageOf('https://cdn.example/a.png')).toBe('');
  });
});
