// The tones a status badge comes in; pure modules name them without pulling in the component.
export type BadgeTone = 'danger' | 'warn' | 'ok' | 'info' | 'neutral';
