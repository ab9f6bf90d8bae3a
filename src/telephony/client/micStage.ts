// The microphone's gain stage: raw track → Web Audio gain → processed track, which replaces the raw one on the
// audio sender. Runs are chained per session; every await re-checks that the session and stage are still current.
export const GAIN_TIME_CONSTANT_S = 0.015;

export interface MicStage {
  context: AudioContext;
  source: MediaStreamAudioSourceNode;
  levelGain: GainNode;
  destination: MediaStreamAudioDestinationNode;
  sender: RTCRtpSender;
  inputTrack: MediaStreamTrack;
  outputTrack: MediaStreamTrack;
}

export interface StageHost {
  /** The session is still the current, live one. */
  isCurrent(): boolean;
  muted(): boolean;
  level(): number;
  context(): AudioContext | null;
  getStage(): MicStage | null;
  setStage(stage: MicStage | null): void;
  log(level: 'info' | 'warn', message: string): void;
  /** Re-applies the raw track's constraints (once per track). */
  tuneTrack(track: MediaStreamTrack): Promise<void>;
}

export function setStageGain(stage: MicStage, level: number): void {
  const gain = stage.levelGain.gain;
  try {
    gain.cancelScheduledValues(stage.context.currentTime);
    gain.setTargetAtTime(level, stage.context.currentTime, GAIN_TIME_CONSTANT_S);
  } catch {
    gain.value = level;
  }
}

export function disposeStage(stage: MicStage, stopInput: boolean): void {
  stage.outputTrack.stop();
  if (stopInput) stage.inputTrack.stop();
  try {
    stage.source.disconnect();
    stage.levelGain.disconnect();
  } catch {
    /* already disconnected */
  }
}

function enable(track: MediaStreamTrack, on: boolean): void {
  track.enabled = on;
  if (on) {
    try {
      track.contentHint = 'speech';
    } catch {
      /* not supported */
    }
  }
}

async function build(host: StageHost, sender: RTCRtpSender, raw: MediaStreamTrack): Promise<boolean> {
  const context = host.context();
  if (!context) {
    await host.tuneTrack(raw);
    enable(raw, !host.muted());
    host.log('warn', 'Web Audio is unavailable: sending the unprocessed microphone');
    return false;
  }
  await host.tuneTrack(raw);
  let stage: MicStage | null = null;
  try {
    if (context.state !== 'running') await context.resume();
    if (context.state !== 'running') throw new Error('audio context is not running');
    const source = context.createMediaStreamSource(new MediaStream([raw]));
    const levelGain = context.createGain();
    levelGain.gain.value = host.level();
    const destination = context.createMediaStreamDestination();
    source.connect(levelGain);
    levelGain.connect(destination);
    const outputTrack = destination.stream.getAudioTracks()[0];
    if (!outputTrack) throw new Error('no processed track');
    stage = { context, source, levelGain, destination, sender, inputTrack: raw, outputTrack };
    enable(raw, false);
    enable(outputTrack, false);
    host.setStage(stage);
    await sender.replaceTrack(outputTrack);
    if (host.getStage() !== stage || !host.isCurrent()) {
      disposeStage(stage, false);
      return false;
    }
    enable(raw, !host.muted());
    enable(outputTrack, !host.muted());
    return true;
  } catch (error) {
    host.log('warn', `Microphone processing failed: ${String(error)}`);
    if (stage && host.getStage() === stage) {
      host.setStage(null);
      disposeStage(stage, false);
    }
    enable(raw, !host.muted());
    return false;
  }
}

/** One processing run: answers true when the processed track is being sent. */
export async function syncStage(host: StageHost, connection: RTCPeerConnection | null | undefined): Promise<boolean> {
  if (!host.isCurrent() || !connection) return false;
  const sender = connection.getSenders().find((s) => s.track && s.track.kind === 'audio');
  const track = sender?.track;
  if (!sender || !track || track.readyState !== 'live') return false;
  const stage = host.getStage();
  const on = !host.muted();
  if (stage && track === stage.outputTrack) {
    stage.sender = sender;
    await host.tuneTrack(stage.inputTrack);
    setStageGain(stage, host.level());
    enable(stage.inputTrack, on);
    enable(stage.outputTrack, on);
    return true;
  }
  if (stage && track === stage.inputTrack) {
    await host.tuneTrack(stage.inputTrack);
    setStageGain(stage, host.level());
    enable(stage.outputTrack, false);
    try {
      await sender.replaceTrack(stage.outputTrack);
    } catch {
      enable(stage.inputTrack, on);
      enable(stage.outputTrack, false);
      return false;
    }
    if (!host.isCurrent() || host.getStage() !== stage) return false;
    enable(stage.inputTrack, on);
    enable(stage.outputTrack, on);
    return true;
  }
  track.enabled = false;
  if (stage) {
    host.setStage(null);
    disposeStage(stage, true);
  }
  return build(host, sender, track);
}
