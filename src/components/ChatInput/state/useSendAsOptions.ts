// The staff's choice of who a group message is sent as, and what every send and typing notice carries for it.
import { useMemo, useState } from 'react';
import type { AnyRecord } from '../../../api/records';
import {
  defaultSendAsIdOf,
  isExternalGroup,
  isGroupChat,
  isSelfChatData,
  privateBotSenderOf,
  sendAsOptionsOf,
  sendOverridesOf,
} from './chatModel';

export function useSendAsOptions(chatData: unknown, canUseEmployeeTools: boolean, signatureAuto: boolean) {
  const [chosenId, setSelectedSendAsId] = useState<string | null>(null);
  return useMemo(() => {
    const isGroup = isGroupChat(chatData);
    const external = isExternalGroup(chatData);
    const sendAsOptions = canUseEmployeeTools ? sendAsOptionsOf(chatData) : [];
    const defaultSendAsId = defaultSendAsIdOf(chatData, sendAsOptions);
    const selectedSendAsId =
      chosenId && sendAsOptions.some((option) => option.id === chosenId) ? chosenId : defaultSendAsId;
    const selectedSendAsOption = sendAsOptions.find((option) => option.id === selectedSendAsId) ?? null;
    const botOptions = sendAsOptions.filter((option) => option.kind === 'bot');
    const privateBotSender = canUseEmployeeTools ? privateBotSenderOf(chatData) : null;
    const sendOverrides = canUseEmployeeTools ? sendOverridesOf(isGroup, selectedSendAsOption) : {};
    const isSendingAsBot = selectedSendAsOption?.kind === 'bot';
    const typingFields: AnyRecord = {};
    if (canUseEmployeeTools) {
      const signature = signatureAuto ? 1 : 0;
      if (!isGroup && privateBotSender) {
        Object.assign(typingFields, {
          send_as: 'bot',
          send_as_bot_name: privateBotSender.name,
          visible_operator_signature: signature,
        });
      } else if (isGroup && selectedSendAsOption?.kind === 'bot') {
        typingFields.send_as = 'bot';
        if (Number(selectedSendAsOption.identity_id) > 0)
          typingFields.send_as_bot_identity_id = Number(selectedSendAsOption.identity_id);
        if (selectedSendAsOption.bot_service_code)
          typingFields.send_as_bot_service_code = selectedSendAsOption.bot_service_code;
        const name = selectedSendAsOption.label || String(selectedSendAsOption.name ?? '');
        if (name) typingFields.send_as_bot_name = name;
        typingFields.visible_operator_signature = signature;
      } else if (isGroup && selectedSendAsOption) {
        Object.assign(typingFields, { send_as: 'operator', visible_operator_signature: 1 });
      }
    }
    const sendAsLabel = isGroup
      ? isSendingAsBot
        ? selectedSendAsOption?.label || 'Бот'
        : 'Оператор'
      : (privateBotSender?.name ?? '');
    return {
      isGroup,
      isSelfChat: isSelfChatData(chatData),
      isExternalGroup: external,
      privateBotSender,
      sendAsOptions,
      externalBotSenders: external ? botOptions : [],
      canChooseSendAs: isGroup && sendAsOptions.length > 1,
      canChooseExternalBotSender: isGroup && external && botOptions.length > 1,
      defaultSendAsId,
      selectedSendAsId,
      setSelectedSendAsId,
      selectedSendAsOption,
      isSendingAsBot,
      signatureAuto,
      sendOverrides,
      typingFields,
      sendAsLabel,
    };
  }, [chatData, canUseEmployeeTools, signatureAuto, chosenId]);
}
