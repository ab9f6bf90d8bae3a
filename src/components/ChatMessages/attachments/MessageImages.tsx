// The image block of a bubble: one image sized to the room it has, or a grid of several; a click opens the media
// viewer at that image. Every image carries its file id, so it can be dragged out of the window.
import { ImageOff } from 'lucide-react';
import { memo, useMemo, useRef, useState, type CSSProperties, type SyntheticEvent } from 'react';
import type { AnyRecord } from '../../../api/records';
import { FileDragArea } from '../../../desktop/filedrag/FileDragArea';
import type { FileContext } from '../../../desktop/files';
import { resolveApiUrl } from '../../../platform/runtime/chatRuntime';
import { cn } from '../../../tolvane/ui/cn';
import { useChatScroll } from '../../ChatScroll';
import { hasContent } from '../bubbleModel';
import { useTimelineContext } from '../timelineContext';
import { chatMessageIdOf } from '../timelineModel';
import { attachmentsOf, hasFiles, loadableUrl, type AttachmentFile } from './fileModel';
import {
  availableImageWidth,
  GRID_MAX_WIDTH,
  gridCellSpan,
  gridImageSource,
  imageSearchMark,
  imageSourceSet,
  maxImageHeight,
  mediaSlidesOf,
  SINGLE_IMAGE_MAX_WIDTH,
  singleImageBox,
  singleImageSource,
} from './imageModel';
import { ATTACHMENT_TEXTS } from './texts';
import { useImageRoom, type ImageRoom } from './useImageRoom';
import { useImageViewer } from './viewer';
import './attachments.css';

const altOf = (file: AttachmentFile) => file.altText || ATTACHMENT_TEXTS.imageAlt;
const labelOf = (file: AttachmentFile) =>
  file.altText ? `${ATTACHMENT_TEXTS.openImage}: ${file.altText}` : ATTACHMENT_TEXTS.openImage;

function ImageFailed() {
  return (
    <span className="qz-msg-image__failed">
      <ImageOff size={22} strokeWidth={1.6} aria-hidden="true" />
      <span>{ATTACHMENT_TEXTS.imageFailed}</span>
    </span>
  );
}

interface SingleImageProps {
  file: AttachmentFile;
  room: ImageRoom;
  onOpen: () => void;
}

function SingleImage({ file, room, onOpen }: SingleImageProps) {
  const [measured, setMeasured] = useState<{ width: number; height: number } | null>(null);
  const [failed, setFailed] = useState(false);
  const given = file.width > 0 && file.height > 0;
  const box = singleImageBox({
    available: availableImageWidth(room.measured, room.windowWidth, SINGLE_IMAGE_MAX_WIDTH),
    maxHeight: maxImageHeight(room.windowHeight),
    givenWidth: file.width,
    givenHeight: file.height,
    measuredWidth: measured?.width,
    measuredHeight: measured?.height,
  });
  const src = loadableUrl(singleImageSource(file, box.width), resolveApiUrl);
  const srcSet = imageSourceSet(file, resolveApiUrl);
  const onLoad = (event: SyntheticEvent<HTMLImageElement>) => {
    const image = event.currentTarget;
    if (!given && image.naturalWidth > 0 && image.naturalHeight > 0) {
      setMeasured({ width: image.naturalWidth, height: image.naturalHeight });
    }
  };
  return (
    <button
      type="button"
      className="qz-msg-image qz-msg-image--single"
      style={{ width: `${box.width}px`, aspectRatio: box.aspectRatio }}
      data-qz-file-id={file.id}
      data-qz-image-box={box.known ? 'known' : 'pending'}
      aria-label={labelOf(file)}
      onClick={onOpen}
    >
      {src && !failed ? (
        <img
          src={src}
          srcSet={srcSet || undefined}
          sizes={srcSet ? `${box.width}px` : undefined}
          alt={altOf(file)}
          loading="eager"
          decoding="async"
          onLoad={onLoad}
          onError={() => setFailed(true)}
        />
      ) : (
        <ImageFailed />
      )}
    </button>
  );
}

interface GridCellProps {
  file: AttachmentFile;
  full: boolean;
  onOpen: () => void;
}

function GridCell({ file, full, onOpen }: GridCellProps) {
  const [failed, setFailed] = useState(false);
  const src = loadableUrl(gridImageSource(file), resolveApiUrl);
  return (
    <button
      type="button"
      className={cn('qz-msg-image qz-msg-image--cell', full && 'qz-msg-image--full')}
      data-qz-file-id={file.id}
      aria-label={labelOf(file)}
      onClick={onOpen}
    >
      {src && !failed ? (
        <img src={src} alt={altOf(file)} loading="lazy" decoding="async" onError={() => setFailed(true)} />
      ) : (
        <ImageFailed />
      )}
    </button>
  );
}

function MessageImagesInner({ message }: { message: AnyRecord }) {
  const { chatId } = useTimelineContext();
  const { searchHighlight } = useChatScroll();
  const ref = useRef<HTMLDivElement>(null);
  const { files, images, documents } = useMemo(() => attachmentsOf(message.files), [message.files]);
  const room = useImageRoom(ref, images.length > 0);
  const viewer = useImageViewer();
  const records = useMemo(() => images.map((file) => file.record), [images]);
  const context = useMemo<FileContext>(
    () => ({ sessionId: chatId, messageId: message.id as FileContext['messageId'], files: files.map((f) => f.record) }),
    [chatId, message.id, files],
  );
  if (!images.length) return null;

  const mark = imageSearchMark(searchHighlight, Number(message.id), chatMessageIdOf(message));
  const alone = !hasContent(message) && documents.length === 0;
  const openAt = (index: number) => viewer.open(mediaSlidesOf(images, context, resolveApiUrl), index);
  const single = images.length === 1;
  const style: CSSProperties | undefined = single
    ? undefined
    : { width: `${availableImageWidth(room.measured, room.windowWidth, GRID_MAX_WIDTH)}px` };
  return (
    <div
      ref={ref}
      className={cn(
        'qz-msg-images',
        single ? 'qz-msg-images--single' : 'qz-msg-images--grid',
        alone && 'qz-msg-images--alone',
        mark !== 'none' && 'qz-msg-images--search-hit',
        mark === 'active' && 'qz-msg-images--search-active',
      )}
      style={style}
      role="group"
      aria-label={ATTACHMENT_TEXTS.images}
      data-qzchat-image-block={images.length}
    >
      <FileDragArea files={records} context={context}>
        {single ? (
          <SingleImage file={images[0]} room={room} onOpen={() => openAt(0)} />
        ) : (
          <div className="qz-msg-image-grid">
            {images.map((file, index) => (
              <GridCell
                key={file.id || `#${index}`}
                file={file}
                full={gridCellSpan(index, images.length) === 'full'}
                onOpen={() => openAt(index)}
              />
            ))}
          </div>
        )}
      </FileDragArea>
      {viewer.element}
    </div>
  );
}

// Most messages have no files: they mount nothing of the block.
export const MessageImages = memo(function MessageImages({ message }: { message: AnyRecord }) {
  return hasFiles(message) ? <MessageImagesInner message={message} /> : null;
});
