// The record form of builder tables: the form host, loaded on first use.
import { lazy, Suspense } from 'react';
import type { RecordFormRenderer } from '../runtime/tableScreen';

const QzForm = lazy(() => import('./QzForm').then((module) => ({ default: module.QzForm })));

export const renderQzRecordForm: RecordFormRenderer = (props) => (
  <Suspense fallback={null}>
    <QzForm {...props} />
  </Suspense>
);
