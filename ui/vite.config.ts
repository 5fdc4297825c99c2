import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

// One script and one style sheet, named index-<hash>: the desktop shell embeds exactly these
// and the page refers to them by name.
export default defineConfig({
  plugins: [react()],
  base: '/',
  server: { port: 5173, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Images and fonts go inline (data: URLs), so the output stays one script and one sheet.
    assetsInlineLimit: () => true,
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    rolldownOptions: {
      output: {
        codeSplitting: false,
        entryFileNames: 'assets/index-[hash].js',
        assetFileNames: 'assets/index-[hash][extname]',
      },
    },
  },
});
