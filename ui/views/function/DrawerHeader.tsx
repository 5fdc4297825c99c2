import { File, X } from 'lucide-react';
import type { Ref } from 'react';

import type { DumpRecord } from '../../model';
import { hexAddress } from '../jitter/jitterLayout';
import { badgeTone, type FunctionBadge } from './functionSummary';
import { Icon } from './Icon';

export interface DrawerHeaderProps {
  record: DumpRecord;
  badge: FunctionBadge;
  closeButtonRef: Ref<HTMLButtonElement>;
  onClose: () => void;
}

export function DrawerHeader({ record, badge, closeButtonRef, onClose }: DrawerHeaderProps) {
  const demangled = record.demangledName;
  return (
    <header className="fn-drawer__header">
      <div className="fn-drawer__heading">
        <div className="fn-drawer__title-line">
          <h2 className="fn-drawer__title">{record.functionName}</h2>
          <span className={`fn-badge fn-badge--${badgeTone.get(badge) ?? 'neutral'}`}>{badge}</span>
        </div>
        <p className="fn-drawer__subtitle">
          {demangled && demangled !== record.functionName && `${demangled} · `}
          <code>{hexAddress(record.fnAddress)}</code>
          {' · '}
          <Icon icon={File} />
          {record.sourceLocation}
        </p>
      </div>
      <button
        ref={closeButtonRef}
        type="button"
        className="icon-button"
        aria-label="Close function inspector"
        title="Close Inspector"
        onClick={onClose}
      >
        <X size={16} aria-hidden="true" />
      </button>
    </header>
  );
}
