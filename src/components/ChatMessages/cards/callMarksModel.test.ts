import { callVoiceOf, editFrameCallIdOf, transcriptMarkOf } from '../../../api/decoders/callCard';
import { transcriptViewOf, voiceViewOf } from './callMarksModel';

describe('the transcript mark', () => {
  const transcript = (meta: Record<string, unknown>) =>
    transcriptMarkOf({ meta: { call_id: 5, call_transcript_sequence: 0, ...meta } });

  test.each([
    [
      { call_transcription: { stage: 'recording', original_text: 'первый' } },
      'Улучшенная расшифровка',
      /После звонка/,
      'первый',
    ],
    [{ call_transcription: { stage: 'live' } }, 'Улучшенная расшифровка', /Во время звонка/, ''],
    [
      { call_transcription: { stage: 'stream', original_text: 'первый' } },
      'Распознанная речь',
      /может содержать ошибки/,
      '',
    ],
    [{}, 'Распознанная речь', /может содержать ошибки/, ''],
  ])('%j', (meta, title, explanation, original) => {
    const view = transcriptViewOf(transcript(meta)!);
    expect(view.title).toBe(title);
    expect(view.explanation).toMatch(explanation);
    expect(view.originalText).toBe(original);
    expect(view.ariaLabel).toBe(`${title}. Подробнее`);
  });

  test('only for transcript lines that were not spoken by us', () => {
    expect(transcriptMarkOf({ meta: { call_id: 5 } })).toBeNull();
    expect(transcriptMarkOf({ meta: { call_id: 5, call_transcript_sequence: 1, call_voice: {} } })).toBeNull();
  });
});

describe('the spoken-text indicator', () => {
  test.each([
    [{ spoken: true, duration_ms: 2450 }, 'button', 'Озвучено', 'Текст озвучен собеседнику, 2,5 с'],
    [{ spoken: true }, 'button', 'Озвучено', 'Текст озвучен собеседнику'],
    [{ spoken: false, reason: 'pbx_not_connected' }, 'button', 'Не озвучено', 'Текст не озвучен: телефония недоступна'],
    [
      { spoken: false, reason: 'provider_not_supported' },
      'button',
      'Не озвучено',
      'Текст не озвучен: эта телефония так не умеет',
    ],
    [{ spoken: false, reason: 'tts_crashed' }, 'button', 'Не озвучено', 'Текст не озвучен: не удалось произнести'],
    [
      { spoken: false, reason: 'call_not_live' },
      'note',
      'заметка',
      'Заметка к завершённому разговору — собеседнику не отправлена',
    ],
  ])('%j', (voice, kind, label, hint) => {
    const view = voiceViewOf(callVoiceOf({ meta: { call_voice: voice } })!);
    expect([view.kind, view.label, view.kind === 'note' ? view.title : view.hint]).toEqual([kind, label, hint]);
  });

  test('read from the payload too', () => {
    expect(callVoiceOf({ meta: {}, payload: { call_voice: { spoken: 1 } } })?.spoken).toBe(true);
  });
});

test('edit frames that change a call transcript name the call', () => {
  const frame = (message: Record<string, unknown>, type = 'chat_edit_message') => editFrameCallIdOf({ type, message });
  expect(frame({ meta: { call_id: 7001, call_transcription: { stage: 'recording' } } })).toBe(7001);
  expect(frame({ meta: {}, payload: { call_id: '7001', call_transcription: {} } })).toBe(7001);
  expect(frame({ meta: { call_id: 7001 } })).toBeNull();
  expect(frame({ meta: { call_id: 7001, call_transcription: {} } }, 'chat_new_message')).toBeNull();
});
