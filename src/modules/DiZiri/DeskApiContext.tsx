// The help-desk client every view of the module takes from its panel.
import { createContext, useContext } from 'react';
import { deskChatApi, type DeskApi } from './deskApi';

export const DeskApiContext = createContext<DeskApi>(deskChatApi);

export function useDeskApi(): DeskApi {
  return useContext(DeskApiContext);
}
