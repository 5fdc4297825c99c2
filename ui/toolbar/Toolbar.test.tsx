import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { idleToolbarProps } from './testing/idleToolbarProps';
import { Toolbar } from './Toolbar';
import type { ToolbarProps } from './toolbarProps';

function renderToolbar(change: Partial<ToolbarProps> = {}) {
  const props = { ...idleToolbarProps, ...change };
  const view = render(<Toolbar {...props} />);
  return {
    ...view,
    rerender: (next: Partial<ToolbarProps>) => view.rerender(<Toolbar {...props} {...next} />),
  };
}

const button = (name: string | RegExp) => screen.getByRole('button', { name });
const targetMenu = () => screen.queryByRole('group', { name: 'Target connection' });
const openTarget = () => fireEvent.click(button(/^Target: /));

describe('Toolbar menus', () => {
  it('keeps one menu open, focuses its first usable control, and closes when focus leaves the bar', () => {
    renderToolbar({ onTransportChange: vi.fn() });
    openTarget();
    expect(screen.getByRole('combobox', { name: 'Transport' })).toHaveFocus();
    fireEvent.click(button('More actions'));
    expect(targetMenu()).toBeNull();
    expect(button('Save workspace (.profproj)')).toBeDisabled();
    expect(button('Load Demo')).toBeDisabled();
    expect(button('Salvage: OFF')).toHaveFocus();
    expect(button('More actions')).toHaveAttribute('aria-controls', 'toolbar-more');

    const outside = document.body.appendChild(document.createElement('button'));
    fireEvent.blur(button('Salvage: OFF'), { relatedTarget: outside });
    expect(screen.queryByRole('group', { name: 'More' })).toBeNull();
    outside.remove();
  });

  it('closes on a pointer press outside the bar but not inside it', () => {
    renderToolbar();
    openTarget();
    fireEvent.pointerDown(screen.getByText('Serial port', { selector: 'label' }));
    expect(targetMenu()).not.toBeNull();
    fireEvent.pointerDown(document.body);
    expect(targetMenu()).toBeNull();
  });

  it('closes the menu before an entry acts, and opens the Target menu on each request', () => {
    const onConnectSerial = vi.fn(() => expect(targetMenu()).toBeNull());
    const { rerender } = renderToolbar({ serialPortName: 'COM4', onConnectSerial });
    openTarget();
    fireEvent.click(button('Connect COM'));
    expect(onConnectSerial).toHaveBeenCalledOnce();
    expect(button(/^Target: /)).toHaveFocus();

    rerender({ serialPortName: 'COM4', onConnectSerial, openTargetRequest: 1 });
    expect(targetMenu()).not.toBeNull();
    openTarget();
    expect(targetMenu()).toBeNull();
    rerender({ serialPortName: 'COM4', onConnectSerial, openTargetRequest: 2 });
    expect(targetMenu()).not.toBeNull();
  });

  it('lists the Open entries with their filters and imports the chosen file', () => {
    const onImportDumpFile = vi.fn();
    const { container } = renderToolbar({ onImportDumpFile, onWatchFile: vi.fn() });
    fireEvent.click(button('Open'));
    const menu = within(screen.getByRole('group', { name: 'Open' }));
    expect(
      menu.getAllByRole('button').map((b) => [b.textContent, b.hasAttribute('disabled')]),
    ).toEqual([
      ['Snapshot (.bin / .dump)', false],
      ['Timeline (.stream / .stfr)', true],
      ['ELF / Map / Symbols', true],
      ['Watch snapshot on disk…', false],
      ['Watch ELF on disk…', false],
      ['WCET CSV / sidecar', true],
      ['Workspace (.profproj)', true],
    ]);
    expect(menu.getByText(/^Auto-reload stable disk changes/)).toBeVisible();
    const choosers = [...container.querySelectorAll('input[type="file"]')];
    expect(choosers.map((c) => c.getAttribute('accept'))).toEqual([
      '.bin,.dump',
      '.stream,.bin,.stfr',
      '.elf,.map,.sym,.txt,.json',
      '.csv,.json',
      '.profproj',
    ]);
    const click = vi.spyOn(choosers[0] as HTMLInputElement, 'click');
    fireEvent.click(menu.getByRole('button', { name: 'Snapshot (.bin / .dump)' }));
    expect(click).toHaveBeenCalledOnce();
    const file = new File([new Uint8Array(4)], 'run.bin');
    fireEvent.change(choosers[0] as HTMLInputElement, { target: { files: [file] } });
    expect(onImportDumpFile).toHaveBeenCalledWith(file);
  });

  it('disables the Open entries while busy and says why; no watch entries in a browser', () => {
    renderToolbar({ isImportBusy: true, nativeEnvironment: false });
    fireEvent.click(button('Open'));
    expect(button('Snapshot (.bin / .dump)')).toBeDisabled();
    expect(screen.queryByText(/^Watch /)).toBeNull();
    expect(
      screen.getByText('Wait for the current operation before opening another file.'),
    ).toBeVisible();
    expect(screen.getByText(/^Disk auto-reload is available in the desktop app/)).toBeVisible();
  });
});

describe('Target menu', () => {
  it('without the desktop host offers no connection and says so', () => {
    renderToolbar({ nativeEnvironment: false, serialPortName: 'COM4', onConnectSerial: vi.fn() });
    expect(button(/^Target: /)).toHaveTextContent('Target: Disconnected');
    openTarget();
    expect(screen.getByText(/^Target connections require the desktop app/)).toBeVisible();
    expect(button('Connect COM')).toBeDisabled();
    expect(button('Refresh serial ports')).toBeDisabled();
    const transport = screen.getByRole('combobox', { name: 'Transport' });
    expect(
      [...transport.querySelectorAll('option')].map((o) => [o.textContent, o.disabled]),
    ).toEqual([
      ['Cortex-M4 RTOS Simulator', false],
      ['UART / ST-Link VCP (Serial)', false],
      ['J-Link / OpenOCD RTT (TCP)', false],
      ['USB streaming (not implemented)', true],
      ['TCP Socket Telemetry', false],
    ]);
    expect(transport).toHaveAttribute('title', 'Not available in this build');
  });

  it('shows the serial settings, the probe and the port list, and refreshes with the menu open', () => {
    const onRefreshSerialPorts = vi.fn();
    const onBaudRateChange = vi.fn();
    renderToolbar({
      serialPorts: [
        {
          name: 'COM3',
          label: 'COM3 (ST-LINK)',
          probeType: 'ST-LINK',
          vid: 0x0483,
          pid: 0x374b,
          serialNumber: '0671FF',
        },
        { name: 'COM1', label: 'COM1' },
      ],
      serialPortName: 'COM3',
      onRefreshSerialPorts,
      onBaudRateChange,
    });
    openTarget();
    const hint = screen.getByText(/^Auto-detected/);
    expect(hint).toHaveTextContent('Auto-detected ST-LINK (0483:374B) · SN 0671FF');
    expect(within(hint).getByText('ST-LINK').tagName).toBe('STRONG');
    const port = screen.getByRole('combobox', { name: 'Serial port' });
    expect([...port.querySelectorAll('option')].map((o) => o.textContent)).toEqual([
      'Select serial port',
      'COM3 (ST-LINK)',
      'COM1',
    ]);
    const baud = screen.getByRole('combobox', { name: 'Baud rate · 8N1' });
    expect(baud.querySelectorAll('option')).toHaveLength(11);
    expect(baud.querySelector('option:checked')).toHaveTextContent('115,200');
    fireEvent.change(baud, { target: { value: '921600' } });
    expect(onBaudRateChange).toHaveBeenCalledWith(921600);
    fireEvent.click(button('Refresh serial ports'));
    expect(onRefreshSerialPorts).toHaveBeenCalledOnce();
    expect(targetMenu()).not.toBeNull();
    expect(button('Connect COM')).toBeDisabled();
  });

  it('asks for ports only when the desktop host is idle and none are listed', () => {
    const { rerender } = renderToolbar();
    openTarget();
    const hint = /^No serial ports are listed/;
    expect(screen.getByText(hint)).toBeVisible();
    rerender({ isSerialBusy: true });
    expect(screen.queryByText(hint)).toBeNull();
  });

  it('locks the link settings while connected and offers the target commands', () => {
    const onQueryTargetStatus = vi.fn();
    renderToolbar({
      isSerialConnected: true,
      serialPortName: 'COM4',
      serialPorts: [{ name: 'COM4', label: 'ttyS4' }],
      onConnectSerial: vi.fn(),
      onTransportChange: vi.fn(),
      onQueryTargetStatus,
    });
    expect(button(/^Target: /)).toHaveTextContent('Target: COM4');
    openTarget();
    for (const name of ['Transport', 'Baud rate · 8N1', 'Serial port']) {
      expect(screen.getByRole('combobox', { name })).toBeDisabled();
    }
    expect(screen.queryByText(/^Auto-detected/)).toBeNull();
    expect(button('Disconnect')).toBeEnabled();
    expect(button('Reset Hardware Counters…')).toHaveClass('btn', 'btn-warning');
    expect(button('Reset Hardware Counters…')).toHaveAttribute(
      'title',
      'Not available in this build',
    );
    fireEvent.click(button('Query Status'));
    expect(onQueryTargetStatus).toHaveBeenCalledOnce();
    expect(targetMenu()).toBeNull();
  });

  it.each([
    [
      'SEGGER_RTT',
      'RTT TCP server (host:port)',
      '127.0.0.1:19021',
      'Connect RTT',
      /^Default 127\.0\.0\.1:19021 \(JLinkGDBServer/,
    ],
    [
      'TCP_SOCKET',
      'Target TCP endpoint (host:port)',
      '127.0.0.1:4567',
      'Connect TCP',
      /^Default 127\.0\.0\.1:4567 \(dornhale/,
    ],
  ] as const)('shows the %s endpoint field', (transport, label, placeholder, connect, hint) => {
    const onTcpEndpointChange = vi.fn();
    renderToolbar({ transport, tcpEndpoint: '  ', onTcpEndpointChange, onConnectSerial: vi.fn() });
    openTarget();
    expect(screen.getByText(label)).toHaveClass('control-label');
    expect(screen.getByText(hint)).toHaveClass('toolbar-hint');
    const field = screen.getByRole('textbox', { name: 'Target endpoint' });
    expect(field).toHaveAttribute('placeholder', placeholder);
    expect(button(connect)).toBeDisabled();
    fireEvent.change(field, { target: { value: '10.0.0.2:9000' } });
    expect(onTcpEndpointChange).toHaveBeenCalledWith('10.0.0.2:9000');
    expect(targetMenu()).not.toBeNull();
  });

  it('says the simulator takes no hardware captures', () => {
    renderToolbar({ transport: 'DEMO_RTOS' });
    expect(button(/^Target: /)).toHaveTextContent('Target: Demo');
    openTarget();
    expect(
      screen.getByText('Simulator only. Select Serial, RTT, or TCP to capture hardware.'),
    ).toBeVisible();
    expect(screen.queryByRole('button', { name: /^Connect/ })).toBeNull();
  });
});

describe('Toolbar buttons and status line', () => {
  it('has no Capture button for the demo and a live button usable unless busy', () => {
    const { rerender } = renderToolbar({ transport: 'DEMO_RTOS', onToggleLive: vi.fn() });
    expect(screen.queryByRole('button', { name: 'Capture' })).toBeNull();
    expect(button('Live Capture')).toBeEnabled();
    rerender({ transport: 'DEMO_RTOS', onToggleLive: vi.fn(), isImportBusy: true });
    expect(button('Live Capture')).toBeDisabled();
    rerender({ transport: 'DEMO_RTOS', onToggleLive: vi.fn(), isLive: true, isSerialBusy: true });
    expect(button('Stop Capture')).toBeEnabled();
    expect(button('Stop Capture')).toHaveClass('btn-danger');
    expect(screen.getByText('BUSY')).toBeVisible();
  });

  it('blocks Capture during an import while the pill stays CONNECTED', () => {
    renderToolbar({ isSerialConnected: true, isImportBusy: true, onCaptureSerial: vi.fn() });
    expect(button('Capture')).toBeDisabled();
    expect(button('Capture')).toHaveAttribute('title', 'Capture one hardware snapshot');
    expect(screen.getByText('Wait for the current operation to finish.')).toBeVisible();
    expect(screen.getByText('CONNECTED')).toBeVisible();
  });

  it('shows the transfer, symbols, watches, salvage and build check', () => {
    const onStopFileWatch = vi.fn();
    renderToolbar({
      captureProgress: { received: 1500, expected: 4000 },
      symbolCount: 1234,
      watchedFiles: new Map([
        ['elf', { id: 2, name: 'fw.elf', path: '/build/fw.elf' }],
        ['snapshot', { id: 1, name: 'run.bin', path: '/tmp/run.bin' }],
      ]),
      onStopFileWatch,
      salvageMode: true,
      elfVerification: { state: 'mismatch', label: 'ELF mismatch', detail: 'Checksums differ' },
    });
    const bar = screen.getByRole('progressbar', { name: 'Capture transfer progress' });
    expect(bar).toHaveAttribute('value', '37');
    expect(bar).toHaveAttribute('max', '100');
    expect(screen.getByText('1,500 / 4,000 B')).toBeVisible();
    expect(screen.getByText('1,234 symbols')).toBeVisible();
    const watches = screen.getAllByText(/^Watching /);
    expect(watches.map((w) => [w.textContent, w.title])).toEqual([
      ['Watching run.binStop', '/tmp/run.bin'],
      ['Watching fw.elfStop', '/build/fw.elf'],
    ]);
    fireEvent.click(button('Stop watching elf'));
    expect(onStopFileWatch).toHaveBeenCalledWith('elf');
    expect(screen.getByText('Salvage ON · CRC bypass')).toHaveClass('toolbar-badge--danger');
    expect(screen.getByText('ELF mismatch')).toHaveAttribute('title', 'Checksums differ');
    expect(screen.getByText('ELF mismatch')).toHaveClass('toolbar-badge--danger');
  });

  it('offers Load Demo after a file replaced the demo, and salvage as a pressed toggle', () => {
    const onResetDemo = vi.fn();
    const { rerender } = renderToolbar({ isDemo: true, onResetDemo, salvageMode: true });
    fireEvent.click(button('More actions'));
    expect(button('Clear Demo')).toBeEnabled();
    expect(button('Salvage: ON')).toHaveAttribute('aria-pressed', 'true');
    rerender({ isDemo: false, onResetDemo, salvageMode: true });
    fireEvent.click(button('Load Demo'));
    expect(onResetDemo).toHaveBeenCalledOnce();
  });

  it('keeps the palette and export buttons disabled until their dialogs exist', () => {
    const onOpenPalette = vi.fn();
    const { rerender } = renderToolbar();
    expect(button('Command palette (Ctrl+K)')).toBeDisabled();
    expect(button('Export...')).toHaveAttribute('title', 'Not available in this build');
    rerender({ onOpenPalette });
    fireEvent.click(button('Command palette (Ctrl+K)'));
    expect(onOpenPalette).toHaveBeenCalledOnce();
  });
});
