// Plays the remote party into the page's audio element, retrying playback a few times; never mutes.
const RETRY_MS = [120, 400, 1_000, 2_200];

export interface RemoteAudioHooks {
  onBlocked(blocked: boolean): void;
  log(level: 'info' | 'warn', message: string): void;
}

function hasLiveAudio(stream: MediaStream | null): boolean {
  return !!stream && stream.getAudioTracks().some((track) => track.readyState === 'live');
}

export class RemoteAudioPlayer {
  private element: HTMLAudioElement | null = null;
  private stream: MediaStream | null = null;
  private generation = 0;
  private attempt = 0;
  private succeeded = 0;
  private timers: ReturnType<typeof setTimeout>[] = [];
  private startLogged = false;
  private failureLogged = false;

  constructor(private readonly hooks: RemoteAudioHooks) {}

  setElement(element: HTMLAudioElement | null): void {
    this.element = element;
    if (element && this.stream) this.attach(this.stream, 'element');
  }

  attach(stream: MediaStream | null, reason = 'stream'): void {
    const element = this.element;
    if (!stream) {
      this.stream = null;
      this.generation += 1;
      this.cancel();
      this.startLogged = false;
      this.failureLogged = false;
      this.hooks.onBlocked(false);
      if (element) {
        element.pause();
        element.srcObject = null;
      }
      return;
    }
    if (stream !== this.stream || (element && element.srcObject !== stream)) {
      this.generation += 1;
      this.startLogged = false;
      this.failureLogged = false;
    }
    this.stream = stream;
    if (!element) return;
    element.autoplay = true;
    element.setAttribute('playsinline', '');
    element.muted = false;
    if (element.srcObject !== stream) element.srcObject = stream;
    this.prime(reason);
  }

  /** Starts playback now (from a user gesture); answers whether it plays. */
  async unlock(): Promise<boolean> {
    if (!this.element || !this.stream) return false;
    this.prime('unlock');
    return true;
  }

  private cancel(): void {
    for (const timer of this.timers) clearTimeout(timer);
    this.timers = [];
  }

  private prime(reason: string): void {
    this.cancel();
    const generation = this.generation;
    this.tryPlay(reason, generation);
    for (const delay of RETRY_MS) {
      this.timers.push(setTimeout(() => this.tryPlay(reason, generation), delay));
    }
  }

  private tryPlay(reason: string, generation: number): void {
    const element = this.element;
    const stream = this.stream;
    if (generation !== this.generation || !element || !stream || element.srcObject !== stream) return;
    this.attempt += 1;
    const attempt = this.attempt;
    const played = () => {
      if (generation !== this.generation) return;
      this.succeeded = Math.max(this.succeeded, attempt);
      this.cancel();
      this.hooks.onBlocked(false);
      if (!this.startLogged && hasLiveAudio(stream)) {
        this.startLogged = true;
        this.hooks.log('info', 'Remote audio playback started');
      }
    };
    let answer: unknown;
    try {
      answer = element.play();
    } catch (error) {
      answer = Promise.reject(error instanceof Error ? error : new Error(String(error)));
    }
    if (!(answer instanceof Promise)) {
      played();
      return;
    }
    answer.then(played, (error: unknown) => {
      if (this.succeeded > attempt || !hasLiveAudio(stream)) return;
      const name = (error as { name?: string })?.name ?? 'Error';
      if (name === 'NotAllowedError') this.hooks.onBlocked(true);
      if (!this.failureLogged) {
        this.failureLogged = true;
        const message = (error as { message?: string })?.message ?? '';
        this.hooks.log('warn', `Не удалось запустить remote audio (${reason}): ${name}: ${message}`);
      }
    });
  }
}
