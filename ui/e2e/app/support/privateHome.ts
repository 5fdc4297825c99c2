import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export interface PrivateHome {
  // The environment that gives the application this home.
  env: Record<string, string>;
  // Where the application saves its downloads.
  downloads: string;
}

// A home folder of the application's own under `folder`, with its download folder named in the
// user-dirs file, as the desktop sets it up; nothing of the user's own home is touched.
export function privateHome(folder: string): PrivateHome {
  const home = join(folder, 'home');
  const config = join(home, '.config');
  const downloads = join(home, 'Downloads');
  mkdirSync(config, { recursive: true });
  mkdirSync(downloads);
  writeFileSync(join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  return { env: { HOME: home, XDG_CONFIG_HOME: config }, downloads };
}
