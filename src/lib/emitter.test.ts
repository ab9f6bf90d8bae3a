import { Emitter } from './emitter';

type Events = { change: [value: number]; ping: [] };

it('calls listeners in the order they were added, each once, and only for their event', () => {
  const emitter = new Emitter<Events>();
  const heard: string[] = [];
  const first = (value: number) => heard.push(`first ${value}`);
  emitter.on('change', first);
  emitter.on('change', (value) => heard.push(`second ${value}`));
  emitter.on('change', first);
  emitter.on('ping', () => heard.push('ping'));
  emitter.emit('change', 1);
  emitter.emit('ping');
  expect(heard).toEqual(['first 1', 'second 1', 'ping']);
  expect(emitter.count('change')).toBe(2);
});

it.each([
  ['a listener removes itself', 'self'],
  ['a listener removes a later one', 'later'],
])('%s during an emit: that emit still reaches it, the next does not', (_, who) => {
  const emitter = new Emitter<Events>();
  const heard: string[] = [];
  let offLater = () => {};
  const offSelf = emitter.on('change', (value) => {
    heard.push(`self ${value}`);
    if (who === 'self') offSelf();
    else offLater();
  });
  offLater = emitter.on('change', (value) => heard.push(`later ${value}`));
  emitter.emit('change', 1);
  emitter.emit('change', 2);
  expect(heard).toEqual(who === 'self' ? ['self 1', 'later 1', 'later 2'] : ['self 1', 'later 1', 'self 2']);
});

it('a listener added during an emit hears the next emit only', () => {
  const emitter = new Emitter<Events>();
  const heard: number[] = [];
  const off = emitter.on('change', () => {
    off();
    emitter.on('change', (value) => heard.push(value));
  });
  emitter.emit('change', 1);
  emitter.emit('change', 2);
  expect(heard).toEqual([2]);
});

it('an emit inside a listener runs at once, before the outer emit goes on', () => {
  const emitter = new Emitter<Events>();
  const heard: string[] = [];
  emitter.on('change', (value) => {
    heard.push(`a ${value}`);
    if (value === 1) emitter.emit('change', 2);
  });
  emitter.on('change', (value) => heard.push(`b ${value}`));
  emitter.emit('change', 1);
  expect(heard).toEqual(['a 1', 'a 2', 'b 2', 'b 1']);
});

it('removing twice, or removing a listener never added, changes nothing', () => {
  const emitter = new Emitter<Events>();
  const heard: number[] = [];
  const off = emitter.on('change', (value) => heard.push(value));
  off();
  off();
  emitter.off('change', () => {});
  emitter.emit('change', 1);
  expect(heard).toEqual([]);
  expect(emitter.count('change')).toBe(0);
});
