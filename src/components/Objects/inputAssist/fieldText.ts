// Which fields get the assistant, and writing a field's text so that view frameworks (React among them) notice
// the change and keep their state.
export type AssistedField = HTMLInputElement | HTMLTextAreaElement;

const SKIPPED_TYPES = new Set([
  'button',
  'submit',
  'reset',
  'checkbox',
  'radio',
  'file',
  'hidden',
  'image',
  'range',
  'color',
  'date',
  'datetime-local',
  'month',
  'time',
  'week',
  // Secrets and numbers: never offered references.
  'password',
  'number',
]);

/** Whether a field may be assisted: text fields outside "no scan" areas, never secrets, codes or card data. */
export function isAssistable(element: Element): element is AssistedField {
  if (!(element instanceof HTMLInputElement) && !(element instanceof HTMLTextAreaElement)) return false;
  if (element.closest('[data-qz-object-no-scan="1"]')) return false;
  if (element instanceof HTMLInputElement && SKIPPED_TYPES.has(element.type.toLowerCase())) return false;
  const autocomplete = (element.getAttribute('autocomplete') ?? '').toLowerCase();
  if (/\b(one-time-code|cc-[a-z-]+|current-password|new-password)\b/.test(autocomplete)) return false;
  return true;
}

export function setFieldText(field: AssistedField, text: string, data: string, inputType = 'insertText'): void {
  const prototype = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  // The prototype's own setter: a framework's setter on the element would swallow the change.
  const descriptor = Object.getOwnPropertyDescriptor(prototype, 'value');
  // eslint-disable-next-line @typescript-eslint/unbound-method -- called on the field itself just below
  const setter = descriptor?.set;
  if (setter) Reflect.apply(setter, field, [text]);
  else field.value = text;
  if (field instanceof HTMLTextAreaElement) field.textContent = text;
  else field.setAttribute('value', text);
  field.dispatchEvent(new InputEvent('input', { bubbles: true, data, inputType }));
  field.dispatchEvent(new Event('change', { bubbles: true }));
}
