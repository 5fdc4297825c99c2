import { errorMessage } from '../platform';
import { bundleVerifiedText, verifyOfflineBundle } from './offlineBundle';
import { checkForUpdate, downloadAndInstallUpdate } from './updateFlow';
import { getUpdatePolicy, setUpdatePolicy, type UpdateMode } from './updatePolicy';
import type { UpdatesDialogStore } from './updatesDialogStore';

export const upToDateText = 'Korvane is currently up to date.';
export const installedText = 'Update downloaded and verified. Restart to apply.';

// On every opening; a failure keeps the policy shown.
export async function loadShownPolicy(store: UpdatesDialogStore): Promise<void> {
  try {
    store.update({ policy: await getUpdatePolicy() });
  } catch {
    // The shown policy stays.
  }
}

// The whole shown policy is stored, values the environment supplied included.
export async function chooseMode(store: UpdatesDialogStore, mode: UpdateMode): Promise<void> {
  const policy = { ...store.get().policy, mode };
  store.update({ policy });
  try {
    await setUpdatePolicy(policy);
  } catch (failure) {
    store.update({ errorText: errorMessage(failure) });
  }
}

export async function checkNow(store: UpdatesDialogStore, isCapturing: boolean): Promise<void> {
  store.update({ errorText: null, infoText: null, checking: true, availableUpdate: null });
  const result = await checkForUpdate({ isCapturing });
  store.update({ checking: false });
  if (result.error !== null) {
    store.update({ errorText: result.error });
  } else if (result.update) {
    const { version, body, date } = result.update;
    store.update({
      availableUpdate: { version, body: body ?? undefined, date: date ?? undefined },
      infoText: `New version v${version} is available!`,
    });
  } else {
    store.update({ infoText: upToDateText });
  }
}

export async function downloadAndInstall(store: UpdatesDialogStore): Promise<void> {
  store.update({ errorText: null, downloading: true, downloadProgress: null });
  try {
    await downloadAndInstallUpdate((downloaded, total) =>
      store.update({ downloadProgress: { downloaded, total } }),
    );
    store.update({ downloading: false, installed: true, infoText: installedText });
  } catch (failure) {
    store.update({ downloading: false, errorText: errorMessage(failure) });
  }
}

export async function verifyBundle(store: UpdatesDialogStore): Promise<void> {
  const { installerPathInput, signaturePathInput } = store.get();
  store.update({ bundleText: null, bundleError: null });
  try {
    const result = await verifyOfflineBundle(installerPathInput, signaturePathInput);
    if (result.valid) store.update({ bundleText: bundleVerifiedText(result.installer_bytes) });
  } catch (failure) {
    store.update({ bundleError: errorMessage(failure) });
  }
}
