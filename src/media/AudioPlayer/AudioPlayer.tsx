// The compact waveform player of call recordings: play and pause, the waveform (a click seeks), the time, the rate
// and the download (or a link to the source). The source may be resolved on demand; one player plays at a time.
import { Download, ExternalLink, Loader2, Pause, Play } from 'lucide-react';
import { useRef, useState } from 'react';
import { saveBlobFile } from '../../desktop/files/saveFile';
import { openSafeLink, safeExternalUrl, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import { cn } from '../../tolvane/ui/cn';
import { toast } from '../../tolvane/ui/toast';
import { fetchAudioBlob } from './audioFetch';
import { clockText, waveformSeed } from './audioModel';
import { newPlayerId } from './playerBus';
import { SpeedMenu } from './SpeedMenu';
import { AUDIO_TEXTS as T } from './texts';
import { useAudioPlayback } from './useAudioPlayback';
import { useAudioSource, type SourceResolver } from './useAudioSource';
import { useWaveform } from './useWaveform';
import { WaveformCanvas, type WaveformHandle } from './WaveformCanvas';
import './audioPlayer.css';

export interface AudioPlayerProps {
  url?: string;
  label?: string;
  className?: string;
  /** Seconds shown until the audio's own duration is known. */
  durationHint?: number;
  resolveSource?: SourceResolver;
  downloadName?: string;
}

const FALLBACK_NAME = 'recording.mp3';

function useDownload(source: ReturnType<typeof useAudioSource>, downloadName: string) {
  const [saving, setSaving] = useState(false);
  const run = async () => {
    if (saving) return;
    setSaving(true);
    try {
      const address = await source.ensure();
      if (!address) throw new Error('no source');
      const blob = await fetchAudioBlob(address);
      await saveBlobFile(blob, source.fileName() || downloadName, downloadName || FALLBACK_NAME);
    } catch (error) {
      console.warn('[DE Zavu audio] download failed', error instanceof Error ? error.message : error);
      toast.error(T.downloadFailed);
    } finally {
      setSaving(false);
    }
  };
  return { saving, run };
}

export function AudioPlayer({
  url,
  label = '',
  className,
  durationHint = 0,
  resolveSource,
  downloadName = '',
}: AudioPlayerProps) {
  const [id] = useState(newPlayerId);
  const wave = useRef<WaveformHandle>(null);
  const source = useAudioSource(url, resolveSource);
  const playback = useAudioPlayback({
    id,
    address: source.address,
    durationHint,
    ensure: source.ensure,
    onProgress: (fraction) => wave.current?.progress(fraction),
  });
  const bars = useWaveform(source.address, waveformSeed(source.address, downloadName, label));
  const download = useDownload(source, downloadName);
  if (!url?.trim() && !resolveSource) return null;

  const total = clockText(playback.duration);
  const now = clockText(playback.current);
  const failed = source.failed || playback.loadFailed;
  const openable = !downloadName && url ? safeExternalUrl(source.address, { schemes: WEB_LINK_SCHEMES }) : null;
  const open = () => {
    if (openable && openSafeLink(openable, { schemes: WEB_LINK_SCHEMES }) !== 'opened') toast.error(T.openBlocked);
  };

  return (
    <div
      className={cn('qz-audio', playback.playing && 'qz-audio--playing', className)}
      id={id}
      role="group"
      aria-label={label || undefined}
      data-qz-audio-player=""
      data-playing={playback.playing ? 'true' : 'false'}
    >
      <button
        type="button"
        className="qz-audio__play"
        aria-label={playback.playing ? T.pause : T.play}
        title={source.resolving ? T.loading : playback.playing ? T.pause : T.play}
        aria-busy={source.resolving || undefined}
        onClick={playback.toggle}
      >
        {source.resolving ? (
          <Loader2 className="qz-audio__spin" size={16} aria-hidden="true" />
        ) : playback.playing ? (
          <Pause size={16} fill="currentColor" aria-hidden="true" />
        ) : (
          <Play size={16} fill="currentColor" aria-hidden="true" />
        )}
      </button>
      <div className="qz-audio__body">
        {label ? <span className="qz-audio__label">{label}</span> : null}
        <WaveformCanvas
          ref={wave}
          bars={bars}
          current={playback.current}
          duration={playback.duration}
          valueText={T.position(now, total)}
          onSeek={playback.seek}
        />
        {failed ? (
          <span className="qz-audio__error" role="alert">
            {T.loadFailed}
          </span>
        ) : null}
      </div>
      <span className="qz-audio__time">
        {now} / {total}
      </span>
      <SpeedMenu rate={playback.rate} onRate={playback.setRate} />
      {downloadName ? (
        <button
          type="button"
          className="qz-audio__icon"
          aria-label={T.download}
          title={T.download}
          disabled={download.saving}
          onClick={() => void download.run()}
        >
          {download.saving ? (
            <Loader2 className="qz-audio__spin" size={16} aria-hidden="true" />
          ) : (
            <Download size={16} aria-hidden="true" />
          )}
        </button>
      ) : openable ? (
        <button type="button" className="qz-audio__link" onClick={open}>
          <ExternalLink size={14} aria-hidden="true" />
          {T.open}
        </button>
      ) : null}
    </div>
  );
}
