import { ArrowRight, Compass, File } from 'lucide-react';

import type { CallSite } from './callSites';
import { Icon } from './Icon';

export function CallSitesSection({ sites }: { sites: readonly CallSite[] }) {
  return (
    <section className="fn-drawer__section">
      <h3 className="fn-drawer__section-title">
        <Icon icon={Compass} size={14} /> Call Sites &amp; Parent Edges ({sites.length})
      </h3>
      <div className="fn-sites" role="region" aria-label="Call sites and parent edges" tabIndex={0}>
        <ul>
          {sites.map(({ record, inlined, figures }, index) => (
            <li key={index} className="fn-site">
              <div className="fn-site__line">
                <span className="fn-site__caller">
                  <Icon icon={ArrowRight} />
                  {record.callerName}
                  {record.callerSourceLocation && (
                    <small className="fn-drawer__dim">
                      {' · '}
                      <Icon icon={File} />
                      {record.callerSourceLocation}
                    </small>
                  )}
                </span>
                <span className="fn-site__calls">{record.callCount.toLocaleString()} calls</span>
              </div>
              {inlined && <div className="fn-site__inlined">{inlined}</div>}
              <div className="fn-drawer__dim">{figures}</div>
            </li>
          ))}
        </ul>
      </div>
    </section>
  );
}
