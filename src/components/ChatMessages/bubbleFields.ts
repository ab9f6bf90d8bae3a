// What the bubble's look derives from the message fields (read by the message decoder): side, captions, flags,
// the compact layout and the minimum width.
import { messageFieldsOf } from '../../api/decoders/message';
import type { AnyRecord } from '../../api/records';
import {
  actorCaption,
  editMark,
  forwardedCaption,
  hasContent,
  hasRich,
  hasVisualMedia,
  isEmojiOnly,
  isOwnSide,
  minimumBubbleWidth,
  operatorSignature,
  type BubbleContext,
} from './bubbleModel';
import { isCallCardMessage } from './cards/bubbleCards';

export function bubbleLookOf(message: AnyRecord, context: BubbleContext, groupStart: boolean) {
  const fields = messageFieldsOf(message);
  const { files, entities, reply, meta, userName } = fields;
  const own = isOwnSide(message, context);
  const media = hasVisualMedia(message);
  const content = hasContent(message);
  const rich = hasRich(message);
  const emojiOnly = isEmojiOnly(message);
  const signature = groupStart && !own ? operatorSignature(message) : null;
  const actor = actorCaption(message, context, own, groupStart);
  const forwarded = forwardedCaption(message);
  const edit = editMark(message, context.isStaff);
  const showSender = context.groupChat && groupStart && !own && !(media && !content) && userName !== '';
  const compactMeta =
    !media &&
    !rich &&
    !reply &&
    files.length === 0 &&
    entities.length === 0 &&
    !signature &&
    !actor &&
    !forwarded &&
    !edit &&
    !meta.call_transcript_sequence &&
    !meta.call_voice &&
    !emojiOnly;
  const mediaMode = media ? (content ? 'caption' : 'media-only') : undefined;
  const minWidth = rich
    ? 0
    : minimumBubbleWidth({ commentsWidth: 0, keyboard: fields.keyboard, callCard: isCallCardMessage(message) });
  return {
    ...fields,
    own,
    media,
    content,
    emojiOnly,
    signature,
    actor,
    forwarded,
    edit,
    showSender,
    compactMeta,
    mediaMode,
    minWidth,
  };
}

export type BubbleLook = ReturnType<typeof bubbleLookOf>;
