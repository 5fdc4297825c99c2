import { Plug, RefreshCw } from 'lucide-react';
import { useId } from 'react';

import { serialBaudRates } from '../target/linkDefaults';
import {
  isHardwareTransport,
  isSerialTransport,
  type TransportKind,
} from '../target/transportKind';
import { probeHint, targetSummary, tcpTransportTexts, transportChoices } from './targetMenuTexts';
import type { ToolbarProps } from './toolbarProps';
import { MenuEntry, notAvailableText, ToolbarMenu } from '../kit/ToolbarMenu';
import { isToolbarBusy, type ToolbarControl, type ToolbarState } from './toolbarRules';
import type { ToolbarMenus } from '../kit/useToolbarMenus';

type TargetMenuProps = ToolbarState &
  Pick<
    ToolbarProps,
    | 'serialPorts'
    | 'baudRate'
    | 'onTransportChange'
    | 'onTcpEndpointChange'
    | 'onBaudRateChange'
    | 'onSerialPortChange'
    | 'onRefreshSerialPorts'
    | 'onConnectSerial'
    | 'onQueryTargetStatus'
    | 'onResetTargetCounters'
  > & {
    menus: ToolbarMenus;
    enabling: Record<ToolbarControl, boolean>;
  };

// The Target menu: transport, link settings, connect and the target commands. The choices and
// the port refresh act with the menu left open; connecting and the commands close it first.
export function TargetMenu(props: TargetMenuProps) {
  const { menus, enabling, transport, onTransportChange } = props;
  const ids = useId();
  const connected = props.isSerialConnected;
  const native = props.nativeEnvironment;
  const busy = isToolbarBusy(props);
  const probe = isSerialTransport(transport)
    ? probeHint(props.serialPorts, props.serialPortName)
    : null;

  const connectButton = (text: string) => (
    <MenuEntry
      menus={menus}
      className="btn btn-primary"
      action={props.onConnectSerial}
      disabled={!enabling.connect}
    >
      {connected ? 'Disconnect' : text}
    </MenuEntry>
  );

  function transportFields() {
    if (isSerialTransport(transport)) {
      return (
        <>
          <label className="control-label" htmlFor={`${ids}-baud`}>
            Baud rate · 8N1
          </label>
          <select
            id={`${ids}-baud`}
            className="select-input"
            value={props.baudRate}
            disabled={!enabling.baudRate}
            onChange={(event) => props.onBaudRateChange(Number(event.target.value))}
          >
            {serialBaudRates.map((rate) => (
              <option key={rate} value={rate}>
                {rate.toLocaleString()}
              </option>
            ))}
          </select>
          <label className="control-label" htmlFor={`${ids}-port`}>
            Serial port
          </label>
          <div className="control-group">
            <select
              id={`${ids}-port`}
              className="select-input"
              value={props.serialPortName}
              disabled={!enabling.serialPort}
              onChange={(event) => props.onSerialPortChange(event.target.value)}
            >
              <option value="">Select serial port</option>
              {props.serialPorts.map((port) => (
                <option key={port.name} value={port.name}>
                  {port.label}
                </option>
              ))}
            </select>
            <button
              type="button"
              className="btn btn-secondary"
              aria-label="Refresh serial ports"
              title="Refresh serial ports"
              disabled={!enabling.refreshPorts}
              onClick={props.onRefreshSerialPorts}
            >
              <RefreshCw size={14} aria-hidden="true" />
            </button>
          </div>
          {native && !busy && !connected && props.serialPorts.length === 0 && (
            <p className="toolbar-hint">
              No serial ports are listed. Attach your target and use Refresh serial ports.
            </p>
          )}
          {probe && (
            <p className="toolbar-hint">
              Auto-detected <strong>{probe.probe}</strong>
              {probe.ids}
              {probe.serial}
            </p>
          )}
          {connectButton('Connect COM')}
        </>
      );
    }
    if (transport === 'SEGGER_RTT' || transport === 'TCP_SOCKET') {
      const texts = tcpTransportTexts(transport);
      return (
        <>
          <span className="control-label">{texts.label}</span>
          <input
            type="text"
            className="text-input"
            aria-label="Target endpoint"
            placeholder={texts.placeholder}
            value={props.tcpEndpoint}
            disabled={!enabling.endpoint}
            onChange={(event) => props.onTcpEndpointChange(event.target.value)}
          />
          <p className="toolbar-hint">{texts.hint}</p>
          {connectButton(texts.connect)}
        </>
      );
    }
    if (transport === 'DEMO_RTOS') {
      return (
        <p className="toolbar-hint">
          Simulator only. Select Serial, RTT, or TCP to capture hardware.
        </p>
      );
    }
    return null;
  }

  return (
    <ToolbarMenu
      menu="target"
      menus={menus}
      groupLabel="Target connection"
      popoverClassName="target-popover"
      trigger={
        <>
          <Plug size={16} aria-hidden="true" /> Target:{' '}
          <span className="target-summary">{targetSummary(props)}</span>
        </>
      }
    >
      {!native && (
        <p className="toolbar-hint">
          Target connections require the desktop app. You can open captures or explore the demo
          here.
        </p>
      )}
      <label className="control-label" htmlFor={`${ids}-transport`}>
        Transport
      </label>
      <select
        id={`${ids}-transport`}
        className="select-input"
        value={transport}
        disabled={!enabling.transport || !onTransportChange}
        title={onTransportChange ? undefined : notAvailableText}
        onChange={(event) => onTransportChange?.(event.target.value as TransportKind)}
      >
        {transportChoices.map((choice) => (
          <option key={choice.value} value={choice.value} disabled={choice.value === 'USB_CDC'}>
            {choice.text}
          </option>
        ))}
      </select>
      {transportFields()}
      {connected && isHardwareTransport(transport) && (
        <>
          <MenuEntry
            menus={menus}
            className="btn btn-secondary"
            action={props.onQueryTargetStatus}
            disabled={!enabling.queryStatus}
          >
            Query Status
          </MenuEntry>
          <div className="toolbar-danger-zone">
            <p className="toolbar-hint">Discards accumulated target measurements.</p>
            <MenuEntry
              menus={menus}
              className="btn btn-warning"
              action={props.onResetTargetCounters}
              disabled={!enabling.resetCounters}
            >
              Reset Hardware Counters…
            </MenuEntry>
          </div>
        </>
      )}
    </ToolbarMenu>
  );
}
