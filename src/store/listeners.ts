// Reactions to store actions and frames: each store has one listener middleware (the first middleware); its
// listeners run after the reducers and after the frame bus has handed the action's frames on, in the order they
// were started. The store's own reactions start with the store; code outside the store adds a reaction with
// `dispatch(addAppListener({ actionCreator or predicate, effect }))`, which answers the function that removes it.
// A listener whose predicate is true costs an abort controller and a promise per action, so reactions choose the
// frames they need in the predicate (the frame bus, which takes every frame, stays a plain middleware).
import { addListener } from '@reduxjs/toolkit';
import type { AppDispatch, RootState } from './index';

export const addAppListener = addListener.withTypes<RootState, AppDispatch>();
