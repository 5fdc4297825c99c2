import { hasNativeHost, invoke } from '../platform';

export interface OfflineBundleResult {
  valid: boolean;
  installer_bytes: number;
  message: string;
}

export const offlineBundleNeedsHost =
  'Offline bundle verification requires the native desktop application.';

// Checks an installer against its detached minisign signature with the built-in offline-bundle
// key (never a key from the page).
export function verifyOfflineBundle(
  installerPath: string,
  sigPath: string,
): Promise<OfflineBundleResult> {
  if (!hasNativeHost()) return Promise.reject(new Error(offlineBundleNeedsHost));
  return invoke<OfflineBundleResult>('updates_verify_offline_bundle', {
    installerPath,
    sigPath,
    expectedPubkeyStr: null,
  });
}

export function bundleVerifiedText(installerBytes: number): string {
  return `Signature verified: ${(installerBytes / 1_048_576).toFixed(2)} MB installer payload is authentic.`;
}
