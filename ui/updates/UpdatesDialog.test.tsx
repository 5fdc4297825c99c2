import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { installFakeNativeHost, type FakeNativeHost } from '../platform/testing/fakeNativeHost';
import { checkForUpdate } from './updateFlow';
import { createUpdatesDialogStore } from './updatesDialogStore';
import { UpdatesDialog } from './UpdatesDialog';

const policy = (mode: string, channel = 'stable') => ({
  mode,
  channel,
  custom_endpoint: null,
  last_check_epoch: null,
});
const release = {
  rid: 1,
  version: '1.0.1',
  currentVersion: '1.0.0',
  date: '2026-12-01',
  body: 'Faster captures.\nFixes.',
  rawJson: {},
};

let host: FakeNativeHost | undefined;
afterEach(() => {
  host?.uninstall();
  host = undefined;
});

function withHost(getPolicy: () => unknown = () => policy('manual')) {
  host = installFakeNativeHost();
  host.scripts.set('updates_get_policy', getPolicy);
  host.scripts.set('updates_set_policy', (args) => args.policy);
  return host;
}

function open(props: { isCapturing?: boolean } = {}) {
  const store = createUpdatesDialogStore();
  const onClose = vi.fn();
  const view = render(<UpdatesDialog isOpen onClose={onClose} store={store} {...props} />);
  const reopen = () =>
    view.rerender(<UpdatesDialog isOpen onClose={onClose} store={store} {...props} />);
  const close = () =>
    view.rerender(<UpdatesDialog isOpen={false} onClose={onClose} store={store} {...props} />);
  return { store, onClose, reopen, close };
}

// The download call, held until the test answers it.
async function heldDownload(h: FakeNativeHost) {
  await waitFor(() => expect(h.held('updater.download_and_install')).toHaveLength(1));
  const [call] = h.held('updater.download_and_install');
  if (!call) throw new Error('no download call');
  return call;
}

const button = (name: string | RegExp) => screen.getByRole('button', { name });
const modeButton = (title: string) => screen.getByRole('button', { name: new RegExp(title) });
const typePaths = (installer: string, signature: string) => {
  fireEvent.change(screen.getByLabelText('Installer Binary Path'), {
    target: { value: installer },
  });
  fireEvent.change(screen.getByLabelText('Minisign Signature File (.sig)'), {
    target: { value: signature },
  });
};

describe('UpdatesDialog without the desktop host', () => {
  it('shows the notice and the default policy, and refuses checks and verifications', async () => {
    const { onClose } = open();
    expect(
      screen.getByRole('dialog', { name: 'Software Updates & Air-Gapped Maintenance' }),
    ).toHaveAttribute('aria-modal', 'true');
    expect(screen.getByText(/work only in the Korvane desktop application/)).toBeVisible();
    expect(modeButton('Manual \\(Default\\)')).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByText('Channel: stable')).toBeVisible();

    fireEvent.click(modeButton('Disabled \\(Off\\)'));
    expect(modeButton('Disabled \\(Off\\)')).toHaveAttribute('aria-pressed', 'true');
    expect(button('Check for Updates')).toBeDisabled();
    fireEvent.click(modeButton('Manual \\(Default\\)'));
    fireEvent.click(button('Check for Updates'));
    expect(
      await screen.findByText('Updates are only available in the native desktop application.'),
    ).toBeVisible();

    expect(button('Verify Signature')).toBeDisabled();
    typePaths(' ', ' ');
    fireEvent.click(button('Verify Signature'));
    expect(
      await screen.findByText(
        'Offline bundle verification requires the native desktop application.',
      ),
    ).toBeVisible();

    // The header's X and the footer's button.
    for (const close of screen.getAllByRole('button', { name: 'Close' })) fireEvent.click(close);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});

describe('UpdatesDialog with the desktop host', () => {
  it('checks, downloads with progress, installs and restarts', async () => {
    const h = withHost(() => policy('auto', 'beta'));
    h.scripts.set('updater.check', () => release);
    h.scripts.set('process.restart', () => null);
    open();
    await screen.findByText('Channel: beta');
    expect(modeButton('Auto \\(Periodic\\)')).toHaveAttribute('aria-pressed', 'true');

    fireEvent.click(button('Check for Updates'));
    expect(await screen.findByText('New version v1.0.1 is available!')).toBeVisible();
    expect(screen.getByRole('heading', { name: 'Version v1.0.1 Available' })).toBeVisible();
    expect(screen.getByText('2026-12-01')).toBeVisible();
    expect(screen.getByText(/Faster captures\.\s+Fixes\./).tagName).toBe('PRE');

    fireEvent.click(button('Download & Install Update'));
    const download = await heldDownload(h);
    expect(download.args.rid).toBe(1);
    expect(button('Downloading & Verifying...')).toBeDisabled();
    act(() => h.emit(download.args.onEvent, { event: 'Started', data: {} }));
    act(() =>
      h.emit(download.args.onEvent, { event: 'Progress', data: { chunkLength: 1_572_864 } }),
    );
    expect(screen.getByText('1.5 / 0.0 MB')).toBeVisible();
    expect(screen.getByRole('progressbar', { name: 'Download' })).toHaveAttribute(
      'aria-valuenow',
      '0',
    );
    download.reply(null);

    expect(await screen.findByText('Update applied successfully.')).toBeVisible();
    expect(screen.getByText('Update downloaded and verified. Restart to apply.')).toBeVisible();
    expect(screen.queryByText('Version v1.0.1 Available')).toBeNull();
    fireEvent.click(button(/Restart Now/));
    await waitFor(() => expect(h.commandsCalled()).toContain('process.restart'));
  });

  it('shows the size of a known download and its failure, then offers the download again', async () => {
    const h = withHost();
    h.scripts.set('updater.check', () => release);
    open();
    fireEvent.click(await screen.findByRole('button', { name: 'Check for Updates' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Download & Install Update' }));
    const download = await heldDownload(h);
    act(() =>
      h.emit(download.args.onEvent, { event: 'Started', data: { contentLength: 4_194_304 } }),
    );
    act(() =>
      h.emit(download.args.onEvent, { event: 'Progress', data: { chunkLength: 1_048_576 } }),
    );
    expect(screen.getByText('1.0 / 4.0 MB')).toBeVisible();
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '25');
    download.fail('Minisign signature verification failed: The signature verification failed');
    expect(
      await screen.findByText(
        'Minisign signature verification failed: The signature verification failed',
      ),
    ).toBeVisible();
    expect(button('Download & Install Update')).toBeEnabled();
  });

  it('reports a release without notes, then an up-to-date check that hides it', async () => {
    const h = withHost();
    h.scripts.set('updater.check', () => ({ ...release, body: null, date: null }));
    open();
    fireEvent.click(await screen.findByRole('button', { name: 'Check for Updates' }));
    const card = (await screen.findByRole('heading', { name: 'Version v1.0.1 Available' }))
      .parentElement;
    expect([...(card?.children ?? [])].map((e) => e.tagName)).toEqual(['H4', 'BUTTON']);

    h.scripts.set('updater.check', () => null);
    fireEvent.click(button('Check for Updates'));
    expect(await screen.findByText('Korvane is currently up to date.')).toBeVisible();
    expect(screen.queryByText('Version v1.0.1 Available')).toBeNull();

    h.scripts.set('updater.check', () => {
      throw 'Cannot download https://updates/latest.json: Could not resolve host';
    });
    fireEvent.click(button('Check for Updates'));
    expect(
      await screen.findByText(
        'Cannot download https://updates/latest.json: Could not resolve host',
      ),
    ).toBeVisible();
    expect(screen.queryByText('Korvane is currently up to date.')).toBeNull();
  });

  it('reads the mode afresh at each check: an organisation\'s "off" wins over the shown mode', async () => {
    const h = withHost(() => policy('off'));
    open();
    await waitFor(() => expect(button('Check for Updates')).toBeDisabled());
    fireEvent.click(modeButton('Manual \\(Default\\)'));
    await waitFor(() => expect(h.commandsCalled()).toContain('updates_set_policy'));
    expect(h.calls.find((c) => c.command === 'updates_set_policy')?.args.policy).toEqual(
      policy('manual'),
    );
    fireEvent.click(button('Check for Updates'));
    expect(
      await screen.findByText('Updates are disabled by system/enterprise policy.'),
    ).toBeVisible();
    expect(h.commandsCalled()).not.toContain('updater.check');
  });

  it('blocks checks while capturing', async () => {
    const h = withHost();
    open({ isCapturing: true });
    expect(screen.getByText(/Updates and checks are blocked during live capture/)).toBeVisible();
    expect(button('Check for Updates')).toBeDisabled();
    expect(await checkForUpdate({ isCapturing: true })).toEqual({
      updateAvailable: false,
      update: null,
      error: 'Cannot check or apply updates during an active acquisition or capture session.',
    });
    expect(h.commandsCalled()).not.toContain('updater.check');
  });

  it('verifies an offline bundle and keeps paths and messages when reopened', async () => {
    const h = withHost();
    h.scripts.set('updates_verify_offline_bundle', (args) => {
      if (args.sigPath === 'bad.sig') throw "Failed to read signature file 'bad.sig': missing";
      return { valid: true, installer_bytes: 5_242_880, message: 'not shown' };
    });
    const { reopen, close } = open();
    typePaths('/u/setup.exe', '/u/setup.exe.sig');
    fireEvent.click(button('Verify Signature'));
    expect(
      await screen.findByText('Signature verified: 5.00 MB installer payload is authentic.'),
    ).toBeVisible();
    expect(h.calls.find((c) => c.command === 'updates_verify_offline_bundle')?.args).toEqual({
      installerPath: '/u/setup.exe',
      sigPath: '/u/setup.exe.sig',
      expectedPubkeyStr: null,
    });

    close();
    expect(screen.queryByRole('dialog')).toBeNull();
    h.scripts.set('updates_get_policy', () => policy('auto', 'beta'));
    reopen();
    expect(screen.getByLabelText('Installer Binary Path')).toHaveValue('/u/setup.exe');
    expect(
      screen.getByText('Signature verified: 5.00 MB installer payload is authentic.'),
    ).toBeVisible();
    expect(await screen.findByText('Channel: beta')).toBeVisible();

    typePaths('/u/setup.exe', 'bad.sig');
    fireEvent.click(button('Verify Signature'));
    expect(
      await screen.findByText("Failed to read signature file 'bad.sig': missing"),
    ).toBeVisible();
    expect(screen.queryByText(/Signature verified/)).toBeNull();
  });
});
