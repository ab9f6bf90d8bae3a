import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { ChatListScroll, type ChatListScrollProps } from './ChatListScroll';
import type { DisplayRow } from './displayRows';

// A controllable intersection observer: tests say when the end marker comes into view.
const observers: Array<{ callback: IntersectionObserverCallback; targets: Element[] }> = [];
class FakeObserver {
  targets: Element[] = [];
  constructor(public callback: IntersectionObserverCallback) {
    observers.push(this);
  }
  observe(target: Element) {
    this.targets.push(target);
  }
  disconnect() {
    const at = observers.indexOf(this);
    if (at >= 0) observers.splice(at, 1);
  }
  unobserve() {}
  takeRecords() {
    return [];
  }
}

beforeEach(() => {
  observers.length = 0;
  vi.stubGlobal('IntersectionObserver', FakeObserver);
});
afterEach(() => vi.unstubAllGlobals());

function markerInView() {
  act(() => {
    for (const observer of [...observers]) {
      observer.callback(
        observer.targets.map((target) => ({ isIntersecting: true, target }) as IntersectionObserverEntry),
        observer as never,
      );
    }
  });
}

const rows = (count: number): DisplayRow[] =>
  Array.from({ length: count }, (_, index) => ({
    key: `regular|session:S-${index}|0`,
    row: { id: `S-${index}` } as never,
    section: 'regular',
    groupKey: `session:S-${index}`,
  }));

function props(patch: Partial<ChatListScrollProps>): ChatListScrollProps {
  return {
    rows: rows(5),
    renderRow: (entry) => <div>{entry.key}</div>,
    compact: false,
    botsView: false,
    loading: false,
    loadingMore: false,
    loadFailed: false,
    loadError: '',
    fromCache: false,
    hasMore: true,
    loadedCount: 5,
    emptyText: 'Диалогов нет',
    contentKey: 'chats|0',
    onRetry: vi.fn(),
    onLoadMore: vi.fn(),
    ...patch,
  };
}

it('paging that brings no new rows stops automatic loading and shows "Показать ещё", which loads again', () => {
  const onLoadMore = vi.fn();
  const view = render(<ChatListScroll {...props({ onLoadMore })} />);
  markerInView();
  expect(onLoadMore).toHaveBeenCalledTimes(1);
  // The page came back empty: the same number of rows at the next firing.
  view.rerender(<ChatListScroll {...props({ onLoadMore, loadingMore: true })} />);
  view.rerender(<ChatListScroll {...props({ onLoadMore })} />);
  markerInView();
  expect(onLoadMore).toHaveBeenCalledTimes(1);
  const more = screen.getByRole('button', { name: 'Показать ещё' });
  expect(observers).toHaveLength(0);
  fireEvent.click(more);
  expect(onLoadMore).toHaveBeenCalledTimes(2);
  expect(screen.queryByRole('button', { name: 'Показать ещё' })).toBeNull();
});

it('a new page keeps paging automatic; a view change resets a stop', () => {
  const onLoadMore = vi.fn();
  const view = render(<ChatListScroll {...props({ onLoadMore })} />);
  markerInView();
  view.rerender(<ChatListScroll {...props({ onLoadMore, rows: rows(10), loadedCount: 10 })} />);
  markerInView();
  expect(onLoadMore).toHaveBeenCalledTimes(2);
  markerInView();
  expect(screen.getByRole('button', { name: 'Показать ещё' })).toBeTruthy();
  view.rerender(<ChatListScroll {...props({ onLoadMore, rows: rows(10), loadedCount: 10, contentKey: 'groups|0' })} />);
  expect(screen.queryByRole('button', { name: 'Показать ещё' })).toBeNull();
});

it('a failed load without rows shows the error with "Повторить"; loading shows placeholders; no rows the empty text', () => {
  const onRetry = vi.fn();
  const view = render(
    <ChatListScroll {...props({ rows: [], loadFailed: true, loadError: 'Сервер недоступен', onRetry })} />,
  );
  expect(screen.getByText('Сервер недоступен')).toBeTruthy();
  fireEvent.click(screen.getByRole('button', { name: 'Повторить' }));
  expect(onRetry).toHaveBeenCalled();
  view.rerender(<ChatListScroll {...props({ rows: [], loading: true })} />);
  expect(view.container.querySelectorAll('.qz-chat-row-skeleton')).toHaveLength(6);
  view.rerender(<ChatListScroll {...props({ rows: [], hasMore: false })} />);
  expect(screen.getByText('Диалогов нет')).toBeTruthy();
});

it('a list from the snapshot keeps its rows in place while it loads (the header says so) and shows a failure', () => {
  const onRetry = vi.fn();
  const view = render(<ChatListScroll {...props({ fromCache: true, loading: true, onRetry })} />);
  const body = view.container.querySelector('.qz-chat-list__scroll');
  // Nothing above the first row that would push it down when the rows are replaced.
  expect(body?.textContent?.startsWith('regular|session:S-0|0')).toBe(true);
  expect(within(view.container).queryByRole('status')).toBeNull();
  view.rerender(<ChatListScroll {...props({ fromCache: true, loadFailed: true, onRetry })} />);
  expect(screen.getByText('Не удалось обновить список')).toBeTruthy();
  fireEvent.click(screen.getByRole('button', { name: 'Повторить' }));
  expect(onRetry).toHaveBeenCalled();
});
