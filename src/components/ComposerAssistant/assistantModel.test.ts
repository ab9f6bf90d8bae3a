import { afterEach, describe, expect, it } from 'vitest';
import { AUTO_REPLY_OFF, assistantListOf, autoReplyOf } from '../../api/decoders/assistant';
import { profileStorageKey } from '../../platform/storage/profileStorage';
import { setChatRuntime } from '../../platform/runtime/chatRuntime';
import {
  autopilotDurations,
  currentAssistantCode,
  durationLabel,
  extendSteps,
  initialDuration,
  secondsLeftOf,
  timeLeftText,
} from './assistantModel';
import {
  ASSISTANT_CODE_KEY,
  ASSISTANT_PANELS_KEY,
  pinnedPanelOf,
  pinPanel,
  readChosenAssistant,
  readPinnedPanels,
  writeChosenAssistant,
} from './assistantStorage';

const items = (...codes: string[]) => codes.map((code) => ({ code, name: code.toUpperCase() }));

describe('the current assistant', () => {
  it.each([
    [items('a', 'b'), 'b', 'a', 'b'],
    [items('a', 'b'), 'gone', 'a', 'a'],
    [items('a', 'b'), '', 'gone', ''],
    [items('only'), '', '', 'only'],
    [[], 'a', 'a', ''],
  ])('%j stored %s default %s', (list, stored, fallback, expected) => {
    expect(currentAssistantCode(list, stored, fallback)).toBe(expected);
  });
});

describe('the autopilot times', () => {
  it.each([
    [3700, '1 ч 02'],
    [3600, '1 ч'],
    [59, '1 мин'],
    [0, 'меньше минуты'],
    [-5, 'меньше минуты'],
    [1790, '30 мин'],
  ])('%i seconds read %s', (seconds, text) => {
    expect(timeLeftText(seconds)).toBe(text);
  });

  it('counts from the expiry, never below zero, else from the seconds left', () => {
    const now = Date.parse('2026-03-01T10:00:00Z');
    const state = { ...AUTO_REPLY_OFF, secondsLeft: 999 };
    expect(secondsLeftOf({ ...state, expiresAt: '2026-03-01T09:00:00Z' }, now)).toBe(0);
    expect(secondsLeftOf({ ...state, expiresAt: '2026-03-01T10:10:00Z' }, now)).toBe(600);
    expect(secondsLeftOf(state, now)).toBe(999);
  });

  it('offers durations, labels and extension steps', () => {
    const state = autoReplyOf({ enabled: true, durations: [10, 'x', -1, 90, 0], duration_minutes: 90 });
    expect(state.durations).toEqual([10, -1, 90, 0]);
    expect(autopilotDurations(state)).toEqual([10, 90, 0]);
    expect(initialDuration([10, 90, 0])).toBe(10);
    expect(initialDuration([15, 30, 60, 0])).toBe(30);
    expect([0, 60, 90, 45].map(durationLabel)).toEqual(['До конца дня', '1 ч', '2 ч', '45 мин']);
    expect(extendSteps(state)).toEqual([90, 10]);
    expect(extendSteps(autoReplyOf({ durations: [0] }))).toEqual([15, 30, 60]);
    expect(autoReplyOf(null).durations).toEqual([15, 30, 60, 0]);
  });

  it('reads the list from data, else the body', () => {
    expect(
      assistantListOf({ data: { items: [{ code: 'x', name: 'Икс' }, { name: 'без кода' }], default_code: 'x' } }),
    ).toMatchObject({ items: [{ code: 'x', name: 'Икс' }], defaultCode: 'x', autoReply: { enabled: false } });
    expect(assistantListOf({ items: [{ code: 'y' }] }).items).toHaveLength(1);
  });
});

describe('stored choices', () => {
  afterEach(() => localStorage.clear());

  it('keep each profile to itself', () => {
    setChatRuntime({ storageNamespace: 'profile.one' });
    writeChosenAssistant('sales');
    pinPanel('S1', 'sales');
    expect(localStorage.getItem(profileStorageKey('profile.one', ASSISTANT_CODE_KEY))).toBe('sales');
    expect(localStorage.getItem(ASSISTANT_CODE_KEY)).toBeNull();
    setChatRuntime({ storageNamespace: 'profile.two' });
    expect(readChosenAssistant()).toBe('');
    expect(pinnedPanelOf('S1')).toBe('');
  });

  it('pin at most 50 chats, the earliest pinned going first; junk reads as none', () => {
    setChatRuntime({ storageNamespace: 'profile.one' });
    for (let index = 1; index <= 51; index += 1) pinPanel(`chat-${index}`, 'a');
    const panels = readPinnedPanels();
    expect(Object.keys(panels)).toHaveLength(50);
    expect(panels['chat-1']).toBeUndefined();
    expect(panels['chat-51']).toBe('a');
    localStorage.setItem(profileStorageKey('profile.one', ASSISTANT_PANELS_KEY), '{oops');
    expect(Object.keys(readPinnedPanels())).toEqual([]);
  });
});
