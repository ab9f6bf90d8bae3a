// The composer's state and submit bound to the attachments: the menu's props, pasted images and objects dropped
// on the field.
import { useCallback, useEffect, type ClipboardEvent, type DragEvent } from 'react';
import { asRecord } from '../../api/records';
import { prefetchFileCapabilities } from '../../desktop/files/capabilities';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { MAX_COMPOSER_FILES, pastedImages } from './state/attachmentModel';
import { requestPageSnapshot } from './state/screenshotRequest';
import type { ComposerState } from './state/useComposerState';
import type { useComposerSubmit } from './state/useComposerSubmit';
import type { AttachmentMenuProps } from './surface/AttachmentMenu';

export interface AttachmentBindingArgs {
  sessionId: string;
  staff: boolean;
  composer: ComposerState;
  submit: ReturnType<typeof useComposerSubmit>;
  /** Writing is blocked or access is being checked. */
  controlsDisabled: boolean;
  closeMenus: () => void;
}

export function useAttachmentBinding({
  sessionId,
  staff,
  composer,
  submit,
  controlsDisabled,
  closeMenus,
}: AttachmentBindingArgs) {
  const dispatch = useAppDispatch();
  const attachmentsOff = useAppSelector((state) => asRecord(state.chatAcl.features)?.attachments === false);
  const scheduled = composer.editMode === 'scheduled';
  const attached = composer.files.length;
  const { sendFiles } = composer;

  // The transfer policy is ready by the time the first file is chosen.
  useEffect(() => prefetchFileCapabilities(), []);

  const onPaste = useCallback(
    (event: ClipboardEvent<HTMLTextAreaElement>) => {
      const images = pastedImages(event.clipboardData);
      if (!images.length || controlsDisabled || attachmentsOff || scheduled || attached >= MAX_COMPOSER_FILES) return;
      event.preventDefault();
      void sendFiles(images.slice(0, MAX_COMPOSER_FILES - attached));
    },
    [attached, attachmentsOff, controlsDisabled, scheduled, sendFiles],
  );

  const { handleObjectDrop } = submit;
  const onDrop = useCallback(
    (event: DragEvent<HTMLTextAreaElement>) => void handleObjectDrop(event),
    [handleObjectDrop],
  );

  const menu: AttachmentMenuProps = {
    disabled: controlsDisabled,
    filesDisabled: attached >= MAX_COMPOSER_FILES || attachmentsOff || scheduled,
    structuredDisabled: Boolean(composer.article) || composer.isEditing,
    isSending: composer.isSend,
    onFiles: (files) => void sendFiles(files),
    onSendEntity: submit.handleSendStructuredEntity,
    onSendOwnContact: submit.handleSendOwnContact,
    onMenuOpen: closeMenus,
    onRequestScreenshot: staff && sessionId ? () => void requestPageSnapshot(dispatch, sessionId) : undefined,
    contactAsk: composer.contactAsk,
    onContactAskSubmit: composer.submitContactAsk,
    onContactAskCancel: composer.cancelContactAsk,
  };

  // Images pasted into the article editor become attachments, up to the room left.
  const onArticleFiles =
    controlsDisabled || attachmentsOff || scheduled
      ? undefined
      : (files: File[]) => {
          const room = MAX_COMPOSER_FILES - attached;
          if (room > 0) void sendFiles(files.slice(0, room));
        };

  return { menu, onPaste, onDrop, onArticleFiles };
}
