import { FolderOpen } from 'lucide-react';
import { useRef } from 'react';

import type { WatchKind } from '../watch/watchCommands';
import type { ToolbarProps } from './toolbarProps';
import { MenuEntry, ToolbarMenu } from '../kit/ToolbarMenu';
import type { ToolbarMenus } from '../kit/useToolbarMenus';

type ImportHandlerName =
  | 'onImportDumpFile'
  | 'onImportStreamFile'
  | 'onImportSymbolsFile'
  | 'onImportWcetFile'
  | 'onImportWorkspaceFile';

// The file entries with their chooser filters, in menu order; the watch entries come after
// the third.
const fileEntries: readonly { text: string; accept: string; handler: ImportHandlerName }[] = [
  { text: 'Snapshot (.bin / .dump)', accept: '.bin,.dump', handler: 'onImportDumpFile' },
  {
    text: 'Timeline (.stream / .stfr)',
    accept: '.stream,.bin,.stfr',
    handler: 'onImportStreamFile',
  },
  {
    text: 'ELF / Map / Symbols',
    accept: '.elf,.map,.sym,.txt,.json',
    handler: 'onImportSymbolsFile',
  },
  { text: 'WCET CSV / sidecar', accept: '.csv,.json', handler: 'onImportWcetFile' },
  { text: 'Workspace (.profproj)', accept: '.profproj', handler: 'onImportWorkspaceFile' },
];

const watchEntries: readonly { kind: WatchKind; text: string }[] = [
  { kind: 'snapshot', text: 'Watch snapshot on disk…' },
  { kind: 'elf', text: 'Watch ELF on disk…' },
];

type OpenMenuProps = Pick<ToolbarProps, ImportHandlerName | 'onWatchFile' | 'nativeEnvironment'> & {
  menus: ToolbarMenus;
  choosersEnabled: boolean;
  watchEnabled: boolean;
  busy: boolean;
};

// The Open menu and its hidden file choosers. Each chooser passes on the first chosen file and
// clears itself, so that choosing the same file again imports it again.
export function OpenMenu(props: OpenMenuProps) {
  const inputs = useRef<(HTMLInputElement | null)[]>([]);
  const { menus, onWatchFile } = props;

  const fileEntry = (index: number) => {
    const entry = fileEntries[index];
    return (
      entry && (
        <MenuEntry
          menus={menus}
          action={props[entry.handler] && (() => inputs.current[index]?.click())}
          disabled={!props.choosersEnabled}
        >
          {entry.text}
        </MenuEntry>
      )
    );
  };

  return (
    <>
      {fileEntries.map((entry, index) => {
        const onFile = props[entry.handler];
        return (
          <input
            key={entry.handler}
            ref={(input) => {
              inputs.current[index] = input;
            }}
            type="file"
            accept={entry.accept}
            hidden
            disabled={!props.choosersEnabled || !onFile}
            onChange={(event) => {
              const file = event.target.files?.[0];
              event.target.value = '';
              if (file && onFile) onFile(file);
            }}
          />
        );
      })}
      <ToolbarMenu
        menu="open"
        menus={menus}
        groupLabel="Open"
        trigger={
          <>
            <FolderOpen size={16} aria-hidden="true" /> Open{' '}
          </>
        }
      >
        {fileEntry(0)}
        {fileEntry(1)}
        {fileEntry(2)}
        {props.nativeEnvironment &&
          watchEntries.map(({ kind, text }) => (
            <MenuEntry
              key={kind}
              menus={menus}
              action={onWatchFile && (() => onWatchFile(kind))}
              disabled={!props.watchEnabled}
            >
              {text}
            </MenuEntry>
          ))}
        {fileEntry(3)}
        {fileEntry(4)}
        <p className="toolbar-hint">
          {props.nativeEnvironment
            ? 'Auto-reload stable disk changes every second. Invalid writes preserve the last valid data.'
            : 'Disk auto-reload is available in the desktop app. Browser file imports are manual.'}
        </p>
        {props.busy && (
          <p className="toolbar-hint">
            Wait for the current operation before opening another file.
          </p>
        )}
        <p className="toolbar-hint">Or drop files anywhere in the workspace.</p>
      </ToolbarMenu>
    </>
  );
}
