// The object reference assistant of text fields: chips of the references a multi-line field holds, and a caret
// tooltip that starts a reference, searches the directory's types and then objects of the chosen type.
import { fetchObjectTypes, searchDirectoryObjects } from '../../../api/objectApi';
import { caretTokenOf, chipsOf, withChoice, withoutMarker, type CaretToken, type ObjectChip } from './caretToken';
import { caretPoint, drawPopover, drawTooltip, type Directory } from './assistView';
import { isAssistable, setFieldText, type AssistedField } from './fieldText';

const DEBOUNCE_MS = 300;
const PREFIX = '@OBJECT:';

interface FieldState {
  collapsed: boolean;
  chips: ObjectChip[];
  directory: Directory;
  popover: HTMLElement | null;
  tooltip: HTMLElement | null;
  token: CaretToken | null;
  lastSent: string;
  timer: number;
  requests: number;
}

const bound = new WeakSet<Element>();
const states = new Map<AssistedField, FieldState>();

function stateOf(field: AssistedField): FieldState {
  let state = states.get(field);
  if (!state) {
    state = {
      collapsed: false,
      chips: [],
      directory: { mode: 'idle' },
      popover: null,
      tooltip: null,
      token: null,
      lastSent: '',
      timer: 0,
      requests: 0,
    };
    states.set(field, state);
    follow();
  }
  return state;
}

function hideTooltip(state: FieldState): void {
  window.clearTimeout(state.timer);
  state.tooltip?.remove();
  state.tooltip = null;
}

function closePopover(field: AssistedField, state: FieldState): void {
  state.popover?.remove();
  state.popover = null;
  state.directory = { mode: 'idle' };
  hideTooltip(state);
  states.delete(field);
}

function write(field: AssistedField, text: string, caret: number, data: string, inputType?: string): void {
  setFieldText(field, text, data, inputType);
  field.setSelectionRange(caret, caret);
  refresh(field);
}

function choose(field: AssistedField, choice: string): void {
  const state = stateOf(field);
  const token = state.token;
  state.directory = { mode: 'idle' };
  hideTooltip(state);
  if (!token) return;
  const next = withChoice(field.value, token, choice);
  write(field, next.text, next.caret, choice);
}

function drawChips(field: AssistedField, state: FieldState): void {
  const text = field.value;
  const multiLine = field instanceof HTMLTextAreaElement;
  state.chips = multiLine ? chipsOf(text) : [];
  const valid = state.chips.some((chip) => chip.isValid);
  if (state.directory.mode === 'idle' && !valid) {
    state.popover?.remove();
    state.popover = null;
    return;
  }
  state.popover = drawPopover(state.popover, field, {
    collapsed: state.collapsed,
    chips: state.chips,
    directory: state.directory,
    onToggle: () => {
      state.collapsed = !state.collapsed;
      drawChips(field, state);
    },
    onClose: () => closePopover(field, state),
    onType: (code) => choose(field, `${PREFIX}${code}:`),
    onObject: (uuid) => choose(field, uuid),
    onRemove: (chip) => {
      const next = withoutMarker(field.value, chip.marker);
      write(field, next, next.length, '', 'deleteContentBackward');
    },
    onEdit: (chip) => {
      field.focus();
      const at = field.value.indexOf(chip.marker);
      if (at >= 0) field.setSelectionRange(at, at + chip.marker.length);
    },
  });
}

function search(field: AssistedField, state: FieldState, token: CaretToken): void {
  const key = token.mode === 'type' ? `t:${token.typeQuery}` : `o:${token.typeCode}:${token.objectQuery}`;
  if (key === state.lastSent) return;
  window.clearTimeout(state.timer);
  state.tooltip = drawTooltip(state.tooltip, caretPoint(field, token.end), 'spinner', () => undefined);
  state.timer = window.setTimeout(() => {
    state.lastSent = key;
    const request = ++state.requests;
    const kind = token.mode === 'type' ? 'types' : 'objects';
    state.directory = { mode: 'search-loading', kind };
    drawChips(field, state);
    const answer =
      token.mode === 'type'
        ? fetchObjectTypes(token.typeQuery)
        : searchDirectoryObjects(token.typeCode.toUpperCase(), token.objectQuery);
    void answer.then((result) => {
      if (request !== state.requests || states.get(field) !== state) return;
      hideTooltip(state);
      if (!result || result.length === 0) state.directory = { mode: 'idle' };
      else if (kind === 'types') state.directory = { mode: 'search-results', kind, groups: result as never };
      else state.directory = { mode: 'search-results', kind, items: result as never };
      drawChips(field, state);
    });
  }, DEBOUNCE_MS);
}

function refreshTooltip(field: AssistedField, state: FieldState): void {
  const caret = field.selectionStart ?? field.value.length;
  const token = caretTokenOf(field.value, caret);
  if (token?.text !== state.token?.text || token?.start !== state.token?.start) {
    state.lastSent = '';
    state.requests += 1;
  }
  state.token = token;
  if (!token) return hideTooltip(state);
  if (token.mode === 'button') {
    state.tooltip = drawTooltip(state.tooltip, caretPoint(field, token.end), 'button', () => {
      const next = withChoice(field.value, token, PREFIX, false);
      write(field, next.text, next.caret, ':');
    });
    return;
  }
  if (token.mode === 'type' && token.typeQuery === '' && token.text !== PREFIX) {
    const text = field.value.slice(0, token.start) + PREFIX + field.value.slice(token.end);
    write(field, text, token.start + PREFIX.length, PREFIX, 'insertReplacementText');
    return;
  }
  if (token.mode === 'object' && !token.typeCode) return hideTooltip(state);
  search(field, state, token);
}

function refresh(field: AssistedField): void {
  if (!field.value.includes(PREFIX) && !/@object/i.test(field.value)) {
    const state = states.get(field);
    if (state) closePopover(field, state);
    return;
  }
  const state = stateOf(field);
  drawChips(field, state);
  refreshTooltip(field, state);
}

export function bindObjectInputs(root: Element): void {
  const fields = [root, ...root.querySelectorAll('input, textarea')];
  for (const field of fields) {
    if (bound.has(field) || !isAssistable(field)) continue;
    bound.add(field);
    const onEvent = () => refresh(field);
    for (const type of ['input', 'focus', 'keyup', 'click']) field.addEventListener(type, onEvent);
    field.addEventListener('blur', () => {
      const state = states.get(field);
      if (!state) return;
      hideTooltip(state);
      if (!field.value.includes(PREFIX)) closePopover(field, state);
    });
  }
}

// ---- the page-level layer ------------------------------------------------------------------------------------

let following = false;

function follow(): void {
  if (following) return;
  following = true;
  const reposition = () => {
    for (const [field, state] of states) {
      if (!field.isConnected) closePopover(field, state);
      else if (state.popover) drawChips(field, state);
    }
  };
  window.addEventListener('resize', reposition);
  window.addEventListener('scroll', reposition, true);
  document.addEventListener('mousedown', (event) => {
    const target = event.target as Node | null;
    for (const [field, state] of states) {
      if (!state.popover || !target || state.popover.contains(target) || field.contains(target)) continue;
      closePopover(field, state);
    }
  });
}
