// The waveform: bars on a canvas backed at the device pixel ratio, the played ones in the accent colour. It redraws
// on progress reports, resizes, new bars, the page's colours changing and the time; a click seeks.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useRef, type MouseEvent } from 'react';
import { barRects, CANVAS_MIN_HEIGHT, CANVAS_MIN_WIDTH, DEFAULT_PLAYED, DEFAULT_REST, waveColours } from './audioModel';
import { AUDIO_TEXTS as T } from './texts';

export interface WaveformHandle {
  progress: (fraction: number) => void;
}

interface WaveformCanvasProps {
  bars: readonly number[];
  current: number;
  duration: number;
  valueText: string;
  onSeek: (fraction: number) => void;
}

function roundedBar(context: CanvasRenderingContext2D, x: number, y: number, w: number, h: number) {
  const radius = Math.min(6, w / 2);
  context.beginPath();
  if (typeof context.roundRect === 'function') context.roundRect(x, y, w, h, radius);
  else context.rect(x, y, w, h);
  context.fill();
}

export const WaveformCanvas = forwardRef<WaveformHandle, WaveformCanvasProps>(function WaveformCanvas(
  { bars, current, duration, valueText, onSeek },
  ref,
) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const progressRef = useRef(duration > 0 ? current / duration : 0);
  const stylesRead = useRef(false);
  const barsRef = useRef(bars);
  barsRef.current = bars;

  const draw = useCallback(() => {
    const canvas = canvasRef.current;
    const context = canvas?.getContext('2d');
    if (!canvas || !context) return;
    const rect = canvas.getBoundingClientRect();
    const width = Math.max(CANVAS_MIN_WIDTH, rect.width);
    const height = Math.max(CANVAS_MIN_HEIGHT, rect.height);
    const ratio = window.devicePixelRatio || 1;
    const backing = [Math.round(width * ratio), Math.round(height * ratio)];
    if (canvas.width !== backing[0]) canvas.width = backing[0];
    if (canvas.height !== backing[1]) canvas.height = backing[1];
    const style = stylesRead.current ? getComputedStyle(canvas) : null;
    const colours = style
      ? waveColours((name) => style.getPropertyValue(name))
      : { played: DEFAULT_PLAYED, rest: DEFAULT_REST };
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.clearRect(0, 0, width, height);
    for (const bar of barRects(barsRef.current, width, height, progressRef.current)) {
      context.fillStyle = bar.played ? colours.played : colours.rest;
      roundedBar(context, bar.x, bar.y, bar.width, bar.height);
    }
  }, []);

  useImperativeHandle(
    ref,
    () => ({
      progress: (fraction: number) => {
        progressRef.current = fraction;
        draw();
      },
    }),
    [draw],
  );

  // The page's styles are read once mounted; the theme changing on the root redraws.
  useEffect(() => {
    stylesRead.current = true;
    draw();
    const canvas = canvasRef.current;
    const resize = typeof ResizeObserver === 'function' && canvas ? new ResizeObserver(() => draw()) : null;
    if (canvas) resize?.observe(canvas);
    const theme = typeof MutationObserver === 'function' ? new MutationObserver(() => draw()) : null;
    theme?.observe(document.documentElement, { attributes: true });
    return () => {
      resize?.disconnect();
      theme?.disconnect();
    };
  }, [draw]);

  useEffect(() => {
    progressRef.current = duration > 0 ? Math.min(1, current / duration) : 0;
    draw();
  }, [bars, current, duration, draw]);

  const click = (event: MouseEvent<HTMLCanvasElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    if (rect.width > 0) onSeek((event.clientX - rect.left) / rect.width);
  };

  return (
    <canvas
      ref={canvasRef}
      className="qz-audio__wave"
      role="progressbar"
      aria-label={T.waveform}
      aria-valuemin={0}
      aria-valuemax={Math.round(duration)}
      aria-valuenow={Math.floor(current)}
      aria-valuetext={valueText}
      onClick={click}
    />
  );
});
