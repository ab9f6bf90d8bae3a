import { describe, expect, it } from 'vitest';
import { lookupIdOf, openRequestIdOf, selectTrace, tracesOfByMessageAnswer } from '../../api/decoders/debugTrace';
import {
  classifyEvents,
  filteredViewOf,
  foldedTimeline,
  isNoiseEvent,
  statusTone,
  traceViewOf,
  visibleTabs,
} from './traceModel';

const ev = (id: number, category: string, type: string, extra: Record<string, unknown> = {}) => ({
  id,
  seq: id,
  category,
  event_type: type,
  ...extra,
});

describe('message ids', () => {
  it.each([
    [{ message: { chat_message_id: 0, id: 812 } }, 812],
    [{ chatMessageId: '15', message: { id: 3 } }, 15],
    [{ messageId: 9.7, message: {} }, 9],
    [{ message: { chat_message_id: -1, id: 'x' } }, 0],
  ])('the open request %j asks by %d', (detail, id) => {
    expect(openRequestIdOf(detail)).toBe(id);
  });

  it('a lookup takes the given id, else the message chat message id, else its id', () => {
    expect(lookupIdOf({ chat_message_id: 0, id: 812 }, 0)).toBe(812);
    expect(lookupIdOf({ chat_message_id: 40, id: 812 }, 0)).toBe(40);
    expect(lookupIdOf(null, 0)).toBe(0);
  });
});

describe('traces of an answer', () => {
  it('reads a list, a single trace object, or nothing', () => {
    expect(tracesOfByMessageAnswer({ data: { traces: [{ trace_id: 1 }, 'x'] } })).toEqual([{ trace_id: 1 }]);
    expect(tracesOfByMessageAnswer({ data: { trace_id: 'a', events: [] } })).toEqual([{ trace_id: 'a', events: [] }]);
    expect(tracesOfByMessageAnswer({ data: { something: 1 } })).toEqual([]);
  });

  it('selects the first trace with events', () => {
    const traces = [
      { trace_id: 'a', events: [] },
      { trace_id: 'b', events: [ev(1, 'llm', 'x')] },
    ];
    expect(selectTrace(traces)?.trace_id).toBe('b');
    expect(selectTrace([{ trace_id: 'c' }])?.trace_id).toBe('c');
  });
});

describe('events', () => {
  it.each([
    [ev(1, 'draft', 'draft.update'), true],
    [ev(1, 'draft', 'draft.final'), false],
    [ev(1, 'draft', 'draft.update', { status: 'failed' }), false],
    [ev(1, 'llm', 'llm.delta'), true],
    [ev(1, 'llm', 'step.nlp_stream'), true],
    [ev(1, 'delivery', 'socket.push'), true],
    [ev(1, 'llm', 'llm.generate'), false],
  ])('noise of %j is %s', (event, noise) => {
    expect(isNoiseEvent(event)).toBe(noise);
  });

  it('classes an event by category or text, possibly several times', () => {
    const classes = classifyEvents([
      ev(1, 'rag', 'step.retrieval_raw'),
      ev(2, 'bot_runtime', 'x', { summary: 'tool call to model' }),
      ev(3, 'llm', 'llm.delta'),
    ]);
    expect(classes.retrieval.map((e) => e.id)).toEqual([1]);
    expect(classes.functions.map((e) => e.id)).toEqual([2]);
    expect(classes.generation.map((e) => e.id)).toEqual([2]);
    expect(classes.noise.map((e) => e.id)).toEqual([3]);
  });

  it('folds the retrieval pipeline into one timeline row and keeps one row per category and type', () => {
    const events = [
      ev(1, 'rag', 'step.retrieval_raw'),
      ev(2, 'rag', 'step.retrieval_dedupe'),
      ev(3, 'rag', 'step.retrieval_rerank'),
      ev(4, 'rag', 'step.retrieval_compress'),
      ev(5, 'rag', 'step.evidence_pack'),
      ev(6, 'tool', 'tool.call'),
      ev(7, 'tool', 'tool.call'),
    ];
    expect(foldedTimeline(events).map((e) => e.id)).toEqual([1, 6]);
  });

  it.each([
    ['Running', 'running'],
    ['skipped', 'warning'],
    ['ERROR', 'error'],
    ['done', 'ok'],
  ])('status %s has tone %s', (status, tone) => {
    expect(statusTone(status)).toBe(tone);
  });
});

describe('the view', () => {
  const trace = {
    trace_id: 't',
    events: [ev(2, 'tool', 'tool.call', { title: 'B' }), ev(1, 'rag', 'step.retrieval_raw', { title: 'A' })],
    derived: {
      sources: [
        { title: 'Doc 1', collection_id: 'c1', collection_title: 'Коллекция' },
        { title: 'Doc 2', collection_id: 'c1' },
        { title: 'Doc 3' },
      ],
      tools: [{ tool_code: 'orders' }],
    },
  };

  it('sorts events by seq and groups sources by collection', () => {
    const view = traceViewOf(trace);
    expect(view.events.map((e) => e.id)).toEqual([1, 2]);
    expect(view.groups.map((g) => [g.title, g.count])).toEqual([
      ['Коллекция', 2],
      ['Справочник 2', 1],
    ]);
    expect(visibleTabs(view, true)).toEqual(['timeline', 'rag', 'tools', 'raw']);
  });

  it('a filter that matches nothing empties the tools; an empty filter keeps everything', () => {
    const view = traceViewOf(trace);
    expect(filteredViewOf(view, 'нет такого').tools).toEqual([]);
    expect(filteredViewOf(view, '').tools).toHaveLength(1);
    expect(filteredViewOf(view, 'ORD').tools).toHaveLength(1);
  });

  it('operator groups take their sources by id when they list none', () => {
    const view = traceViewOf({
      derived: {
        operator: {
          sources: [{ title: 'S', collection_id: 'kb' }],
          source_groups: [{ id: 'kb' }, { text: 'без id' }],
        },
      },
    });
    expect(view.groups.map((g) => [g.id, g.title, g.count, g.anchor])).toEqual([
      ['kb', 'kb', 1, 'kb'],
      ['group-2', 'group-2', 0, 'group-2'],
    ]);
  });
});
