// The waits a jump steps through: a time, the next animation frame, a few frames.
export const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

export const frames = async (count: number) => {
  for (let index = 0; index < count; index += 1) await nextFrame();
};
