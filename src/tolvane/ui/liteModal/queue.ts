// The lite modal queue: one request shown at a time, the rest wait in order.
import { Emitter } from '../../../lib/emitter';

export interface ConfirmationRequest {
  type: 'confirmation';
  title: string;
  successText?: string;
  cancelText?: string;
  /** A third action under the answers (say, copying the link asked about); the question stays open. */
  footerActionText?: string;
  footerActionSuccessText?: string;
  footerActionErrorText?: string;
  /** Answers whether the action succeeded; a rejection counts as a failure. */
  onFooterAction?: () => boolean | Promise<boolean>;
  onSuccess?: () => void;
  onCancel?: () => void;
}

export interface UploadState {
  total: number;
  completed: number;
  failed: number;
  items: Array<{
    /** "uploaded", "uploading", "failed"; anything else is queued. */
    status?: string;
    progress?: number;
    error?: string | null;
  }>;
}

export interface UploadOptions {
  onUploadStateChange: (state: UploadState) => void;
}

export interface UploadFileRequest {
  type: 'upload-file';
  accept?: string | string[];
  multiple?: boolean;
  initialFiles?: File[];
  autoStart?: boolean;
  onSuccess?: (files: File[], fileIds: string[], options: UploadOptions) => unknown;
}

export interface OtherLiteModalRequest {
  type: string;
  [field: string]: unknown;
}

export type LiteModalRequest = ConfirmationRequest | UploadFileRequest | OtherLiteModalRequest;

type Listener = () => void;

export class LiteModalQueue {
  private current: LiteModalRequest | null = null;
  private waiting: LiteModalRequest[] = [];
  private readonly changes = new Emitter<{ change: [] }>();

  getCurrent = (): LiteModalRequest | null => this.current;

  subscribe = (listener: Listener): (() => void) => this.changes.on('change', listener);

  open(request: LiteModalRequest): void {
    if (this.current) {
      this.waiting.push(request);
      return;
    }
    this.current = request;
    this.notify();
  }

  /** Closes the shown request and shows the next waiting one, if any. */
  close(): void {
    this.current = this.waiting.shift() ?? null;
    this.notify();
  }

  private notify(): void {
    this.changes.emit('change');
  }
}

export const liteModalQueue = new LiteModalQueue();
