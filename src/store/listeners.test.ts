import { createAppStore } from './';
import { frameBus } from './frameBus';
import { addAppListener } from './listeners';
import { wsEventReceived, wsEventsReceived } from './wsActions';

it('a reaction added with addAppListener runs after the reducers and the frame bus, until it is removed', () => {
  const store = createAppStore();
  const heard: string[] = [];
  const offBus = frameBus.subscribe((frame) => heard.push(`bus ${frame.type}`));
  const off = store.dispatch(
    addAppListener({
      predicate: (action) => wsEventReceived.match(action) || wsEventsReceived.match(action),
      effect: (action, api) => {
        heard.push(`listener ${action.type} seq ${api.getState().wsEvents.seq}`);
      },
    }),
  );
  store.dispatch(wsEventReceived({ type: 'chat_typing' }));
  store.dispatch(wsEventsReceived([{ type: 'chat_new' }, { type: 'chat_typing' }]));
  off();
  store.dispatch(wsEventReceived({ type: 'chat_typing' }));
  offBus();
  expect(heard).toEqual([
    'bus chat_typing',
    'listener ws/eventReceived seq 1',
    'bus chat_new',
    'bus chat_typing',
    'listener ws/eventsReceived seq 3',
    'bus chat_typing',
  ]);
});
