// The VK community step: the community key is checked in VK as it is typed (600 ms after the last change), which
// fills the group and tells what the key allows.
import { useEffect, useState } from 'react';
import type { VkInspection } from '../../../../api/decoders/channelConnector';
import { Field, StepFrame } from '../stepParts';
import { STEP_TEXTS } from '../texts';
import type { ProviderStepProps } from '../types';
import { vkGroupId, vkMediaText, vkRightsText } from './stepModels';
import { titleOr, useStepAction } from './useStepAction';

const T = STEP_TEXTS.vk;
export const VK_INSPECT_DELAY_MS = 600;

function Inspection({ inspection }: { inspection: VkInspection }) {
  if (!inspection.ok) {
    return (
      <p className="qz-channel-connect__notice qz-channel-connect__notice--error">
        {T.rejected}
        {inspection.errorMessage ? `: ${inspection.errorMessage}` : ''}
      </p>
    );
  }
  const group = inspection.group;
  const media = vkMediaText(inspection);
  return (
    <div className="qz-channel-connect__card" data-qzchat-vk-inspection="">
      {group ? (
        <p className="qz-channel-connect__card-title">
          {group.name || T.groupFallback}
          <span className="qz-channel-connect__hint">
            {group.screenName ? ` @${group.screenName}` : ''}
            {` · id ${group.id}`}
          </span>
        </p>
      ) : null}
      <p>{vkRightsText(inspection)}</p>
      {media ? <p className="qz-channel-connect__notice--warning">{media}</p> : null}
    </div>
  );
}

export default function VkStep({ api, definition, onReady, onBack, onHeader }: ProviderStepProps) {
  const [token, setToken] = useState('');
  const [groupField, setGroupField] = useState('');
  const [name, setName] = useState('');
  const [secret, setSecret] = useState('');
  const [inspection, setInspection] = useState<VkInspection | null>(null);
  const [checking, setChecking] = useState(false);
  const action = useStepAction();
  const trimmed = token.trim();

  useEffect(() => {
    setInspection(null);
    if (trimmed.length < 20) return;
    let live = true;
    const timer = window.setTimeout(() => {
      setChecking(true);
      api.inspectVkToken(trimmed).then(
        (result) => {
          if (!live) return;
          setChecking(false);
          setInspection(result);
          if (result.ok && result.group) {
            const group = result.group;
            setGroupField(group.id);
            setName((current) => (current.trim() ? current : group.name));
          }
        },
        () => {
          if (live) setChecking(false);
        },
      );
    }, VK_INSPECT_DELAY_MS);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [api, trimmed]);

  const groupId = vkGroupId(groupField);
  const submit = async () => {
    const callbackSecret = secret.trim();
    const connector = await action.run(
      () =>
        api.saveConnector({
          channel: definition.channel,
          provider: definition.provider,
          title: titleOr(name, definition.title),
          account_id: groupId,
          is_active: 1,
          credentials_enc: JSON.stringify({ access_token: trimmed, group_id: groupId, api_version: '5.199' }),
          ...(callbackSecret ? { webhook_secret: callbackSecret } : {}),
        }),
      T.failed,
    );
    if (connector) onReady({ connector, ...(callbackSecret ? { webhookSecret: callbackSecret } : {}) });
  };

  return (
    <StepFrame
      title={T.title}
      description={T.description}
      error={action.error}
      submitLabel={T.submit}
      busy={action.busy}
      canSubmit={groupId !== '' && trimmed !== ''}
      onSubmit={() => void submit()}
      onBack={onBack}
      onHeader={onHeader}
    >
      <Field label={T.tokenLabel} secret value={token} onChange={setToken} placeholder={T.tokenPlaceholder} />
      {checking ? <p className="qz-channel-connect__hint">{T.checking}</p> : null}
      {inspection ? <Inspection inspection={inspection} /> : null}
      <Field label={T.groupIdLabel} value={groupField} onChange={setGroupField} placeholder={T.groupIdPlaceholder} />
      <Field label={T.nameLabel} value={name} onChange={setName} placeholder={T.namePlaceholder} />
      <details className="qz-channel-connect__fold">
        <summary>{T.manualSection}</summary>
        <Field label={T.secretLabel} secret value={secret} onChange={setSecret} placeholder={T.secretPlaceholder} />
      </details>
    </StepFrame>
  );
}
