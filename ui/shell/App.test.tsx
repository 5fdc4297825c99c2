import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import App, { readyStatus } from './App';

describe('App', () => {
  it('mounts with the ready status and no native host in a plain page', () => {
    render(<App />);
    expect(screen.getByRole('status')).toHaveTextContent(readyStatus);
    expect(screen.getByRole('main')).toHaveAttribute('data-native-host', 'false');
  });
});
