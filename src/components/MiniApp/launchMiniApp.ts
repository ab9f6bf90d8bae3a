// The launch of a mini app from a keyboard button: the backend's launch call, its checks, the host record.
import { chatApi } from '../../api/chatApi';
import { backendErrorText } from '../../api/errors';
import { getChatRuntime } from '../../api/runtimeAccess';
import { asRecord, type AnyRecord } from '../../lib/object';
import { getClientInstanceId } from '../../store/clientInstance';
import { toast } from '../../tolvane/ui/toast';
import { miniAppHosts, type MiniAppHost } from './hostStore';
import { acceptedLaunchUrl, miniAppFrameUrl, miniAppThemeParams, unwrapMiniAppLaunchResponse } from './miniAppModel';
import { quickFormConfig } from './quickForm/quickFormConfig';
import { MINI_APP_TEXTS as T } from './texts';

export interface LaunchInfo {
  launchKey: string;
  url: string;
  code: string;
  raw: AnyRecord;
}

export interface LaunchRequest {
  info: LaunchInfo | null;
  sessionId: string;
  buttonText: string;
  originMessageId: number;
  row: number;
  col: number;
  /** Inline keyboards name the provider's message id (null when the message has none). */
  originProviderMessageId?: string | number | null;
  /** A reply keyboard's button. */
  reply?: boolean;
}

const text = (value: unknown) => (typeof value === 'string' ? value.trim() : '');

function ownOrigins(): string[] {
  const origins = [window.location.origin];
  try {
    origins.push(new URL(getChatRuntime().apiBaseUrl, window.location.href).origin);
  } catch {
    // no backend known: the page's own origin is still refused
  }
  return origins;
}

function launchBody(request: LaunchRequest, info: LaunchInfo, clientInstanceId: string): AnyRecord {
  const meta: AnyRecord = {
    origin_message_id: request.originMessageId,
    button_text: request.buttonText,
    mini_app_code: info.code,
    launch_url: info.url,
    mini_app: info.raw,
  };
  if (request.reply) Object.assign(meta, { keyboard_type: 'reply', surface: 'reply' });
  else meta.origin_provider_message_id = request.originProviderMessageId ?? null;
  const body: AnyRecord = {
    session_id: request.sessionId,
    client_instance_id: clientInstanceId,
    theme_params: miniAppThemeParams(),
    button_text: request.buttonText,
    origin_message_id: request.originMessageId,
    button_row: request.row,
    button_col: request.col,
    mini_app: info.raw,
    meta,
  };
  if (info.launchKey) body.launch_key = info.launchKey;
  return body;
}

class LaunchError extends Error {}

function hostOf(request: LaunchRequest, info: LaunchInfo, answer: AnyRecord, clientInstanceId: string): MiniAppHost {
  if (answer.success === false) {
    throw new LaunchError(text(answer.err) || text(answer.err_code) || T.launchFailed);
  }
  const data = unwrapMiniAppLaunchResponse(answer);
  const sessionUuid = text(data.session_uuid);
  if (!sessionUuid) throw new LaunchError(T.noSession);
  const launchUrl = text(data.launch_url) || info.url;
  if (!launchUrl) throw new LaunchError(T.noLaunchUrl);
  const initDataUnsafe = asRecord(data.init_data_unsafe) ?? {};
  const miniApp = asRecord(data.mini_app) ?? info.raw;
  const quickForm = quickFormConfig({ initDataUnsafe, miniApp, buttonText: request.buttonText });
  // A quick form is drawn by the page itself: its launch address is never framed.
  const accepted = quickForm ? null : acceptedLaunchUrl(launchUrl, ownOrigins());
  if (!quickForm && !accepted) throw new LaunchError(T.refusedUrl);
  const launchKey = text(data.launch_key) || info.launchKey;
  return {
    sessionUuid,
    sessionId: request.sessionId,
    launchKey,
    launchUrl,
    frameUrl: accepted ? miniAppFrameUrl(accepted, sessionUuid, launchKey) : '',
    frameOrigin: accepted?.origin ?? '',
    initData: typeof data.init_data === 'string' ? data.init_data : '',
    initDataUnsafe,
    miniApp,
    quickForm,
    buttonText: request.buttonText,
    originMessageId: request.originMessageId,
    clientInstanceId,
    openedAt: new Date().toISOString(),
  };
}

/** Launches and opens the overlay; failures are error notices. Answers whether the overlay opened. */
export async function launchMiniApp(request: LaunchRequest): Promise<boolean> {
  const info = request.info;
  if (!info) {
    toast.warning(T.noInfo);
    return false;
  }
  if (!request.sessionId) {
    toast.warning(T.chooseChat);
    return false;
  }
  if (request.reply && !info.launchKey && !(request.originMessageId > 0)) {
    toast.warning(T.noOrigin);
    return false;
  }
  const clientInstanceId = getClientInstanceId();
  try {
    const body = launchBody(request, info, clientInstanceId);
    const answer = await chatApi.miniAppLaunch(body, { suppressErrorAlert: true });
    miniAppHosts.open(hostOf(request, info, asRecord(answer) ?? {}, clientInstanceId));
    return true;
  } catch (error) {
    toast.error(error instanceof LaunchError ? error.message : backendErrorText(error, T.launchFailed));
    return false;
  }
}
