// One remote audio stream per session, assembled from whatever tracks the peer connection delivers.
export interface RemoteMedia {
  stream: MediaStream | null;
  observedTracks: WeakSet<MediaStreamTrack>;
}

export function createRemoteMedia(): RemoteMedia {
  return { stream: null, observedTracks: new WeakSet() };
}

export function streamOf(media: RemoteMedia): MediaStream {
  if (!media.stream) media.stream = new MediaStream();
  return media.stream;
}

/** Adds a live audio track (replacing one with the same id); answers whether the stream should be handed out. */
export function addRemoteTrack(media: RemoteMedia, track: MediaStreamTrack, handOut: () => void): void {
  if (track.kind !== 'audio' || track.readyState !== 'live') return;
  const stream = streamOf(media);
  if (!stream.getTracks().includes(track)) {
    for (const old of stream.getTracks()) if (old.id === track.id) stream.removeTrack(old);
    stream.addTrack(track);
  }
  if (!media.observedTracks.has(track)) {
    media.observedTracks.add(track);
    track.addEventListener('unmute', () => {
      if (stream.getTracks().includes(track)) handOut();
    });
    track.addEventListener('ended', () => {
      stream.removeTrack(track);
      handOut();
    });
  }
  handOut();
}

export function receiverTracks(connection: RTCPeerConnection): MediaStreamTrack[] {
  try {
    return connection.getReceivers().flatMap((receiver) => (receiver.track ? [receiver.track] : []));
  } catch {
    return [];
  }
}
