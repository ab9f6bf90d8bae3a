import {
  inlineEditContentOf,
  inlineEditIdOf,
  inlineEditMetaOf,
  inlineEditTimeOf,
  inlineEditVersionOf,
  inlineFrameRecordOf,
  inlineItemsOf,
  inlineMessageIdOf,
  inlineMessagesOf,
  inlineMetaVersionOf,
  inlineRenderHashOf,
  inlineBotCodeOf,
  inlineQueryRequestOf,
  inlineResultCardOf,
} from './inline';

describe('inline message ids', () => {
  // A record's id falls back to its meta's; an inline frame's record is read without its meta.
  it.each<[string, Record<string, unknown>, string, string]>([
    // name, record, inlineMessageIdOf, inlineEditIdOf
    ['snake first', { inline_message_id: ' a ', inlineMessageId: 'b' }, 'a', 'a'],
    ['then camel', { inline_message_id: null, inlineMessageId: 'b' }, 'b', 'b'],
    ['then the meta', { meta: { inline_message_id: 'm' } }, 'm', ''],
    ['the meta camel', { meta: { inlineMessageId: 7 } }, '7', ''],
    ['a blank id does not fall through', { inline_message_id: ' ', meta: { inline_message_id: 'm' } }, '', ''],
  ])('%s', (_name, record, ofRecord, ofEdit) => {
    expect([inlineMessageIdOf(record), inlineEditIdOf(record)]).toEqual([ofRecord, ofEdit]);
  });

  it('the record of a frame', () => {
    expect(inlineFrameRecordOf({ message: { a: 1 } })).toEqual({ a: 1 });
    expect(inlineFrameRecordOf({ message: 'x', a: 2 })).toEqual({ message: 'x', a: 2 });
  });
});

describe('inline edits', () => {
  it('versions are the largest positive one', () => {
    const edit = { applied_version: '2', desired_version: 5, target_version: null, message: { message_version: 4 } };
    expect(inlineEditVersionOf(edit)).toBe(5);
    expect(inlineEditVersionOf({ message: 'x' })).toBe(0);
    expect(
      inlineMetaVersionOf({ inline_applied_version: 3, inline_target_version: '4', inline_desired_version: -1 }),
    ).toBe(4);
  });

  it.each<[string, Record<string, unknown>, string]>([
    ['its own first', { render_hash: 0, last_render_hash: 'b', message: { render_hash: 'c' } }, '0'],
    ['then its last', { render_hash: null, last_render_hash: 'b' }, 'b'],
    ["then its message's", { message: { last_render_hash: 'd' } }, 'd'],
    ['none', {}, ''],
  ])('render hash: %s', (_name, edit, expected) => {
    expect(inlineRenderHashOf(edit)).toBe(expected);
  });

  it.each<[string, Record<string, unknown>, ReturnType<typeof inlineEditContentOf>]>([
    [
      "its message's text and files, its own keyboard",
      { text: 'own', keyboard: { k: 1 }, message: { text: null, files: 'x', keyboard: { k: 2 } } },
      { text: '', files: [], keyboard: { k: 1 }, replacesKeyboard: true },
    ],
    [
      "its own text; its message's keyboard",
      { text: 5, message: { keyboard: { k: 2 } } },
      { text: '5', files: undefined, keyboard: { k: 2 }, replacesKeyboard: true },
    ],
    [
      'nothing given keeps everything',
      { message: {} },
      { text: undefined, files: undefined, keyboard: undefined, replacesKeyboard: false },
    ],
    [
      'a reply markup edit clears the keyboard',
      { edit_kind: 'reply_markup', keyboard: null },
      { keyboard: undefined, replacesKeyboard: true },
    ],
  ])('content: %s', (_name, edit, expected) => {
    expect(inlineEditContentOf(edit)).toEqual(expected);
  });

  it('target fields and time', () => {
    const edit = {
      inline_target_id: 't',
      desired_version: 3,
      inline_applied_version: null,
      applied_version: null,
      last_render_hash: 'h',
      timestamp: '2024-01-02 03:04:05',
    };
    expect(inlineEditMetaOf(edit, 4, 'NOW')).toEqual({
      inline_target_id: 't',
      inline_target_kind: undefined,
      inline_target_status: undefined,
      inline_target_surface: undefined,
      inline_desired_version: 3,
      inline_applied_version: 4,
      inline_render_hash: 'h',
      inline_last_synced_at: undefined,
      inline_last_edit_kind: 'unknown',
      inline_last_edit_at: '2024-01-02 03:04:05',
    });
    expect(inlineEditMetaOf({}, 0, 'NOW')).toMatchObject({
      inline_applied_version: undefined,
      inline_last_edit_at: 'NOW',
    });
    expect(inlineEditTimeOf(edit, 'NOW')).toBe('2024-01-02T03:04:05');
    expect(inlineEditTimeOf({ timestamp: ' ' }, 'NOW')).toBe('NOW');
  });
});

describe('inline state answers', () => {
  it.each<[string, unknown, unknown[]]>([
    ['data first', { data: { items: [{ a: 1 }, 'x'], state: { items: [{ b: 2 }] } }, items: [{ c: 3 }] }, [{ a: 1 }]],
    ['then data.state', { data: { state: { items: [{ b: 2 }] } }, items: [{ c: 3 }] }, [{ b: 2 }]],
    ['then data.inline_state', { data: { inline_state: { items: [] } }, items: [{ c: 3 }] }, []],
    ['then the top state', { state: { items: [{ d: 4 }] }, items: [{ c: 3 }] }, [{ d: 4 }]],
    ['then the answer', { items: [{ c: 3 }] }, [{ c: 3 }]],
    ['none', null, []],
  ])('items: %s', (_name, answer, expected) => {
    expect(inlineItemsOf(answer)).toEqual(expected);
  });

  it('messages carry their item target fields; items without a message id are skipped', () => {
    const [message, ...rest] = inlineMessagesOf([
      { message: { id: 5, text: 'a', meta: { x: 1 } }, target_id: 't', status: ' ', last_render_hash: 'h' },
      { message: { text: 'b' } },
      { target_id: 'u' },
    ]);
    expect(rest).toEqual([]);
    expect(message.meta).toEqual({
      x: 1,
      target_kind: 'inline_message',
      is_inline_message: 1,
      inline_target_id: 't',
      inline_render_hash: 'h',
    });
  });
});

describe('a chosen inline result', () => {
  it.each<[string, unknown, ReturnType<typeof inlineResultCardOf>]>([
    [
      "its message's text, keyboard and parse mode first",
      {
        message: { text: ' m ', parse_mode: 'html' },
        text: 't',
        keyboard: { k: 1 },
        reply_markup: { r: 1 },
        meta: { a: 1 },
      },
      { text: ' m ', keyboard: { k: 1 }, parseMode: 'html', meta: { a: 1 } },
    ],
    [
      'then its own',
      { message: { text: ' ' }, text: 't', reply_markup: { r: 1 }, parse_mode: 'md', meta: {} },
      { text: 't', keyboard: { r: 1 }, parseMode: 'md', meta: undefined },
    ],
    [
      'then its title',
      { title: 'T', keyboard: 'x' },
      { text: 'T', keyboard: null, parseMode: 'plain', meta: undefined },
    ],
    ['nothing', null, { text: undefined, keyboard: null, parseMode: 'plain', meta: undefined }],
  ])('%s', (_name, result, expected) => {
    expect(inlineResultCardOf(result)).toEqual(expected);
  });
});

describe('the inline query event and chosen results', () => {
  it.each<[string, Record<string, unknown>, ReturnType<typeof inlineQueryRequestOf>]>([
    [
      'snake bot code first',
      { bot_code: 'a', botCode: 'b', query: 'q' },
      { query: 'q', botCode: 'a', mode: 'current_chat' },
    ],
    ['then camel', { bot_code: null, botCode: 'b', mode: 'mention' }, { query: '', botCode: 'b', mode: 'mention' }],
    ['a blank snake code stands', { bot_code: '', botCode: 'b' }, { query: '', botCode: '', mode: 'current_chat' }],
    ['numbers as texts', { query: 5, bot_code: 7 }, { query: '5', botCode: '7', mode: 'current_chat' }],
  ])('request: %s', (_name, detail, expected) => {
    expect(inlineQueryRequestOf(detail)).toEqual(expected);
  });

  it.each<[string, Record<string, unknown>, unknown]>([
    ['the inline bot code first', { inline_bot_code: 'i', bot_code: 'b' }, 'i'],
    ['then the bot code', { inline_bot_code: null, bot_code: 'b' }, 'b'],
    ['a blank inline code stands', { inline_bot_code: '', bot_code: 'b' }, ''],
    ['none', {}, undefined],
  ])('bot of a chosen result: %s', (_name, meta, expected) => {
    expect(inlineBotCodeOf(meta)).toBe(expected);
  });
});
