import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { Provider } from 'react-redux';
import { createAppStore } from '../../store';
import { ChatScrollProvider } from '../ChatScroll';
import { MessageText, SHOW_WHOLE_TEXT } from './MessageText';
import { TEXT_CAP } from './textCap';

function renderText(text: string) {
  render(
    <Provider store={createAppStore()}>
      <ChatScrollProvider>
        <MessageText message={{ id: 1, text }} />
      </ChatScrollProvider>
    </Provider>,
  );
  return document.querySelector('.qz-msg-text')!;
}

test('a text within the cap is one block with its links and no button', () => {
  const block = renderText('см. https://a.example/x');
  expect(block.textContent).toBe('см. https://a.example/x');
  expect(block.querySelector('a.qz-chat-link')!.getAttribute('href')).toBe('https://a.example/x');
  expect(block.querySelector('.qz-msg-text__part')).toBeNull();
  expect(screen.queryByRole('button', { name: SHOW_WHOLE_TEXT })).toBeNull();
});

test('a long text shows its first part; the button brings in the rest, part by part, and goes', async () => {
  const line = 'заказ https://shop.example/a готов\n';
  const text = line.repeat(Math.ceil((3.5 * TEXT_CAP) / line.length));
  const block = renderText(text);
  expect(block.querySelectorAll('.qz-msg-text__part')).toHaveLength(1);
  expect(block.textContent.length).toBeLessThanOrEqual(TEXT_CAP);
  expect(block.querySelectorAll('a.qz-chat-link').length).toBeGreaterThan(100);

  fireEvent.click(screen.getByRole('button', { name: SHOW_WHOLE_TEXT }));
  await waitFor(() => expect(block.querySelectorAll('.qz-msg-text__part')).toHaveLength(4));
  expect(screen.queryByRole('button', { name: SHOW_WHOLE_TEXT })).toBeNull();
  // Each part ends where a line did: the parts are the lines of the text.
  const parts = Array.from(block.querySelectorAll('.qz-msg-text__part'), (part) => part.textContent);
  expect(parts.join('\n')).toBe(text);
  expect(block.querySelectorAll('a.qz-chat-link')).toHaveLength(text.split('\n').length - 1);
});
