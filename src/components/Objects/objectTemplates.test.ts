import { beforeEach, describe, expect, it } from 'vitest';
import { resolvedObjectOf } from '../../api/decoders/objects';
import { useRuntime } from '../../test/apiWorld';
import { installTemplateRegistry, renderObjectTemplate } from './objectTemplates';

type Registry = { register: (name: string, render: unknown) => void };
const loaded: string[] = [];

// jsdom runs no scripts: a script added to the page "runs" here (registering what its address says) and loads.
const runner = new MutationObserver((records) => {
  for (const node of records.flatMap((record) => [...record.addedNodes])) {
    if (!(node instanceof HTMLScriptElement)) continue;
    loaded.push(node.src);
    const registry = (window as unknown as { QzObjectViewRegistry: Registry }).QzObjectViewRegistry;
    if (node.src.endsWith('/report.js')) {
      registry.register('report', (context: { container: HTMLElement; data: { name: string } }) => {
        context.container.textContent = `Отчёт: ${context.data.name}`;
      });
    }
    node.dispatchEvent(new Event('load'));
  }
});

const template = (uuid: string, js: string, name = '') =>
  resolvedObjectOf(
    {
      uuid,
      type_code: 'QZ_REPORT',
      data: { name: uuid },
      view: { type: 'template', template_name: name, assets: { js: [js] } },
    },
    'full',
  )!;

beforeEach(() => {
  useRuntime();
  installTemplateRegistry();
  runner.observe(document.head, { childList: true });
  loaded.length = 0;
});

describe('view templates', () => {
  it('load a template once for every object of its type', async () => {
    const first = document.createElement('div');
    const second = document.createElement('div');
    await Promise.all([
      renderObjectTemplate(first, template('R-1', '/views/report.js')),
      renderObjectTemplate(second, template('R-2', '/views/report.js')),
    ]);
    expect([first.textContent, second.textContent]).toEqual(['Отчёт: R-1', 'Отчёт: R-2']);
    expect(loaded).toEqual(['https://chat.example.test/views/report.js']);
  });

  it('fail once, for good, when the scripts register nothing', async () => {
    const box = document.createElement('div');
    await renderObjectTemplate(box, template('S-1', '/views/silent.js', 'silent'));
    expect(box.textContent).toBe('Не удалось загрузить шаблон вида объекта');
    await renderObjectTemplate(box, template('S-2', '/views/silent.js', 'silent'));
    expect(box.textContent).toBe('Не удалось загрузить шаблон вида объекта');
    expect(loaded).toEqual(['https://chat.example.test/views/silent.js']);
  });

  it('show the template failure when its render throws', async () => {
    (window as unknown as { QzObjectViewRegistry: Registry }).QzObjectViewRegistry.register('broken', () =>
      Promise.reject(new Error('boom')),
    );
    const box = document.createElement('div');
    await renderObjectTemplate(box, template('B-1', '/views/none.js', 'broken'));
    expect(box.textContent).toBe('Ошибка выполнения шаблона объекта');
    expect(loaded).toEqual([]);
  });
});
