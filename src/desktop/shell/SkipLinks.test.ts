import { focusSkipTarget, type SkipTarget } from './SkipLinks';

const page = `
  <div data-qzchat-chat-list-scroll="true" tabindex="-1">
    <div data-qzchat-row-key="SESSION-a" tabindex="-1"></div>
    <div data-qzchat-row-key="SESSION-b" tabindex="0"></div>
  </div>
  <div data-qzchat-target="message-timeline"><div data-qzchat-scroll-container="true" tabindex="-1"></div></div>
  <textarea data-qzchat-target="composer-field"></textarea>`;

function focusedName(): string {
  const element = document.activeElement as HTMLElement | null;
  return (
    element?.getAttribute('data-qzchat-row-key') ??
    element?.getAttribute('data-qzchat-target') ??
    (element?.hasAttribute('data-qzchat-scroll-container') ? 'timeline' : '')
  );
}

afterEach(() => {
  document.body.innerHTML = '';
});

it.each<[SkipTarget, string, string]>([
  ['list', page, 'SESSION-b'],
  ['timeline', page, 'timeline'],
  ['composer', page, 'composer-field'],
])('%s leads to its part of the page', (target, html, expected) => {
  document.body.innerHTML = html;
  expect(focusSkipTarget(target)).toBe(true);
  expect(focusedName()).toBe(expected);
});

it('the list link falls back to the list body when there are no rows, and a missing target is reported', () => {
  document.body.innerHTML = '<div data-qzchat-chat-list-scroll="true" tabindex="-1"></div>';
  expect(focusSkipTarget('list')).toBe(true);
  expect(document.activeElement?.hasAttribute('data-qzchat-chat-list-scroll')).toBe(true);
  expect(focusSkipTarget('composer')).toBe(false);
});
