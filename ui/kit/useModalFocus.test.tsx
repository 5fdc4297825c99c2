import { fireEvent, render, screen } from '@testing-library/react';
import { useRef, useState, type ReactNode } from 'react';
import { describe, expect, it } from 'vitest';

import { useModalFocus } from './useModalFocus';

function Modal({ name, children }: { name: string; children: ReactNode }) {
  const dialog = useRef<HTMLDivElement>(null);
  const close = useRef<HTMLButtonElement>(null);
  useModalFocus(dialog, true, close);
  return (
    <div ref={dialog} role="dialog" aria-label={name}>
      <button ref={close} type="button">
        Close
      </button>
      {children}
    </div>
  );
}

// An opener behind the dialog, as the toolbar's buttons are; `dropOpener` removes it while the
// dialog is open, as a view change would.
function Page({ content }: { content: ReactNode }) {
  const [open, setOpen] = useState(false);
  const [withOpener, setWithOpener] = useState(true);
  return (
    <>
      {withOpener && (
        <button type="button" onClick={() => setOpen(true)}>
          Open
        </button>
      )}
      <button type="button">Behind</button>
      {open && (
        <Modal name="Dialog">
          {content}
          <button type="button" onClick={() => setWithOpener(false)}>
            Drop opener
          </button>
          <button type="button" onClick={() => setOpen(false)}>
            Done
          </button>
        </Modal>
      )}
    </>
  );
}

function openFrom(content: ReactNode) {
  render(<Page content={content} />);
  const opener = screen.getByRole('button', { name: 'Open' });
  opener.focus();
  fireEvent.click(opener);
  return opener;
}

const focusedName = () =>
  document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent;

const tab = (shiftKey = false) =>
  fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Tab', shiftKey });

describe('useModalFocus', () => {
  it.each([
    ['the first field', <input key="f" aria-label="Name" />, 'Name'],
    [
      'the checked radio of a group',
      <>
        <input type="radio" name="kind" aria-label="A" />
        <input type="radio" name="kind" aria-label="B" defaultChecked />
      </>,
      'B',
    ],
    [
      'a pressed-state choice',
      <button type="button" aria-pressed="false">
        Manual
      </button>,
      'Manual',
    ],
    [
      'the close button when every choice is disabled',
      <input type="radio" name="kind" aria-label="A" disabled />,
      'Close',
    ],
    ['the close button without fields', <p>Text only</p>, 'Close'],
  ])('focuses %s on opening', (_, content, expected) => {
    openFrom(content);
    expect(focusedName()).toBe(expected);
  });

  it('cycles Tab and Shift+Tab inside the dialog, a radio group being one stop', () => {
    openFrom(
      <>
        <input type="radio" name="kind" aria-label="A" defaultChecked />
        <input type="radio" name="kind" aria-label="B" />
        <button type="button" disabled>
          Off
        </button>
      </>,
    );
    const forward: string[] = [];
    for (let i = 0; i < 5; i++) {
      expect(tab()).toBe(false);
      forward.push(String(focusedName()));
    }
    expect(forward).toEqual(['Drop opener', 'Done', 'Close', 'A', 'Drop opener']);
    tab(true);
    tab(true);
    expect(focusedName()).toBe('Close');
    tab(true);
    expect(focusedName()).toBe('Done');
  });

  it('brings Tab back into the dialog when focus fell to the page body', () => {
    openFrom(<input aria-label="Name" />);
    (document.activeElement as HTMLElement).blur();
    expect(document.activeElement).toBe(document.body);
    tab();
    expect(focusedName()).toBe('Close');
    (document.activeElement as HTMLElement).blur();
    tab(true);
    expect(focusedName()).toBe('Done');
  });

  it('leaves Tab to the top dialog when one opens over another', () => {
    function Stacked() {
      const [inner, setInner] = useState(false);
      return (
        <Modal name="Outer">
          <button type="button" onClick={() => setInner(true)}>
            Open inner
          </button>
          {inner && (
            <Modal name="Inner">
              <button type="button" onClick={() => setInner(false)}>
                Inner done
              </button>
            </Modal>
          )}
        </Modal>
      );
    }
    render(<Stacked />);
    const innerOpener = screen.getByRole('button', { name: 'Open inner' });
    innerOpener.focus();
    fireEvent.click(innerOpener);
    expect(focusedName()).toBe('Close');
    tab();
    expect(focusedName()).toBe('Inner done');
    tab();
    expect(focusedName()).toBe('Close');
    fireEvent.click(screen.getByRole('button', { name: 'Inner done' }));
    expect(innerOpener).toHaveFocus();
  });

  it('gives focus back to the opener when it is still in the document', () => {
    const opener = openFrom(<input aria-label="Name" />);
    fireEvent.click(screen.getByRole('button', { name: 'Done' }));
    expect(opener).toHaveFocus();
  });

  it('leaves focus alone on closing when the opener is gone', () => {
    const opener = openFrom(<input aria-label="Name" />);
    fireEvent.click(screen.getByRole('button', { name: 'Drop opener' }));
    const done = screen.getByRole('button', { name: 'Done' });
    done.focus();
    fireEvent.click(done);
    expect(opener.isConnected).toBe(false);
    expect(document.activeElement).toBe(document.body);
  });
});
