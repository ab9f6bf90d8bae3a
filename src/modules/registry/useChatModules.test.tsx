// Testing Library's act marks the page as a test environment for React; react's own does not, and React warns.
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import { createAppStore } from '../../store';
import { setInitModules, setInitRole } from '../../store/chatInitSlice';
import { useChatModules } from './useChatModules';

it('answers the store list, the same object until the list changes', () => {
  const store = createAppStore();
  const list = [{ name: 'QzTask' }];
  store.dispatch(setInitModules(list));
  const wrapper = ({ children }: { children: ReactNode }) => <Provider store={store}>{children}</Provider>;
  const { result } = renderHook(() => useChatModules(), { wrapper });
  const first = result.current;
  expect(first.modules).toBe(store.getState().chatInit.modules);
  act(() => {
    store.dispatch(setInitRole('admin'));
  });
  expect(result.current).toBe(first);
  act(() => {
    store.dispatch(setInitModules([{ name: 'DiZiri' }]));
  });
  expect(result.current.modules).toEqual([{ name: 'DiZiri' }]);
});
