// The controls beside the picture: keys for a finger and the editor's palette for a finger or a
// mouse alone. Every control sends the game the key events a keyboard sends, to the canvas, where
// the program reads them by its own key rule; so a session played by touch is recorded, and
// replays, as the same keys. The page knows nothing of what a key does: it shows the keys that
// the screen being shown reads (the menus, a game, the editor), as the program tells it.
'use strict';

(() => {
  const canvas = document.getElementById('screen');
  const controls = document.getElementById('touch');
  const touchScreen = matchMedia('(pointer: coarse)').matches || 'ontouchstart' in window;
  document.body.classList.toggle('touch', touchScreen);

  // --- Keys ----------------------------------------------------------------------------------

  // A key event as a keyboard gives it. A character's key goes without a place
  // (KeyboardEvent.code ''): the program takes the US key that types it, Shift included.
  function keyEvent(type, key, shift = false) {
    const named = key.length > 1;
    canvas.dispatchEvent(new KeyboardEvent(type, { key, code: named ? key : '', shiftKey: shift, bubbles: true }));
  }

  // A key down and up at once; a capital with the left Shift around it, as it is typed.
  function tapKey(key) {
    const shift = key.length === 1 && key !== key.toLowerCase();
    if (shift) canvas.dispatchEvent(new KeyboardEvent('keydown', { key: 'Shift', code: 'ShiftLeft', shiftKey: true, bubbles: true }));
    keyEvent('keydown', key, shift);
    keyEvent('keyup', key, shift);
    if (shift) canvas.dispatchEvent(new KeyboardEvent('keyup', { key: 'Shift', code: 'ShiftLeft', bubbles: true }));
  }

  // data-hold: a key held while the finger is on it (the arrows, Enter, Esc); data-send: a key
  // tapped as the finger comes down.
  for (const button of controls.querySelectorAll('[data-hold], [data-send]')) {
    const hold = button.dataset.hold;
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      if (!hold) {
        tapKey(button.dataset.send);
        return;
      }
      button.setPointerCapture(event.pointerId);
      keyEvent('keydown', hold);
    });
    if (hold) {
      button.addEventListener('pointerup', () => keyEvent('keyup', hold));
      button.addEventListener('pointercancel', () => keyEvent('keyup', hold));
    }
  }

  // ⌨: the device's own keyboard, for passwords and level names. What it types goes to the game
  // key by key, Backspace and Enter included; the box itself keeps one character, so that a
  // Backspace always has something to delete and is always heard.
  const box = document.getElementById('type-box');
  const resetBox = () => { box.value = '\u00a0'; box.setSelectionRange(1, 1); };
  document.getElementById('type').addEventListener('click', () => { resetBox(); box.focus(); });
  box.addEventListener('beforeinput', (event) => {
    event.preventDefault();
    if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText') {
      for (const c of event.data || '') tapKey(c);
    } else if (event.inputType.startsWith('deleteContentBackward')) {
      tapKey('Backspace');
    } else if (event.inputType === 'insertLineBreak') {
      tapKey('Enter');
    }
  });
  // Enter ends the line: the keyboard closes, the game has the focus again.
  box.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    tapKey('Enter');
    canvas.focus();
  });

  // ☰: on a phone held sideways the page's bar is folded away to give the picture the height.
  document.getElementById('bar-toggle').addEventListener('click', () => {
    document.body.classList.toggle('bar-open');
  });

  // --- The screen shown: which controls count -------------------------------------------------

  // 'text' (the menus and prompts), 'game' or 'editor' (the graphics screen, where only the
  // editor reads the pointer); '' before the program runs.
  let over = false;  // the program has ended: nothing is to be asked of it
  window.voltrim.finished.then(() => { over = true; });
  function screenShown() {
    if (over || !window.voltrim.frames) return '';
    return UTF8ToString(Module._voltrim_web_screen_shown());
  }

  let shown = null;
  function follow() {
    const now = screenShown();
    if (now !== shown) {
      shown = now;
      document.body.dataset.screen = now;
      controls.hidden = !(touchScreen || now === 'editor');
      if (now === 'editor') palette.show();
      // The stage gave the controls room or took it back: the picture is laid out again.
      window.dispatchEvent(new Event('resize'));
    }
  }
  setInterval(follow, 150);

  // --- The editor's palette --------------------------------------------------------------------

  // A key sent for the pointer waits until the program has read where the page put the pointer,
  // and the next one until the program has read the key.
  const pointerReads = () => Module._voltrim_web_pointer_reads();
  function readsPast(count) {
    return new Promise((resolve) => {
      const look = () => (pointerReads() > count ? resolve() : setTimeout(look, 4));
      look();
    });
  }
  // The pointer put at a place of the page, as the mouse puts it.
  const movePointer = ({ x, y }) => canvas.dispatchEvent(new MouseEvent('mousemove', { clientX: x, clientY: y, bubbles: true }));

  const palette = {
    keys: null,     // the key of each block, in the order of the pictures
    tool: 'copy',   // copy, clear, paste or place
    block: null,    // the key of the block placed
    way: [],        // the places the finger went through, not yet given their key
    last: null,     // the place the last key went to
    busy: false,

    // The blocks, drawn by the program from the pictures it uses, in the editor's colours.
    show() {
      if (this.keys) return;
      this.keys = UTF8ToString(Module._voltrim_web_block_keys());
      const rgba = Module._voltrim_web_block_pictures();
      const blocks = document.getElementById('blocks');
      [...this.keys].forEach((key, i) => {
        const picture = document.createElement('canvas');
        picture.width = picture.height = 10;
        const pixels = new Uint8ClampedArray(400);
        for (let y = 0; y < 10; y++) {
          pixels.set(HEAPU8.subarray(rgba + (y * 250 + i * 10) * 4, rgba + (y * 250 + i * 10 + 10) * 4), y * 40);
        }
        picture.getContext('2d').putImageData(new ImageData(pixels, 10, 10), 0, 0);
        const button = document.createElement('button');
        button.dataset.block = key;
        button.setAttribute('aria-label', `Block ${key}`);
        button.append(picture, key);
        button.addEventListener('click', () => this.choose('place', key));
        blocks.append(button);
      });
    },

    // What the finger (or the left button) does on the picture now: 1 the left button (copy),
    // 2 the right one (clear), 0 nothing of its own: the page moves the pointer and sends the
    // block's letter, or = to paste.
    choose(tool, block = null) {
      this.tool = tool;
      this.block = block;
      Module._voltrim_web_set_primary({ copy: 1, clear: 2 }[tool] ?? 0);
      for (const b of controls.querySelectorAll('[data-tool], [data-block]')) {
        b.setAttribute('aria-pressed', String(b.dataset.tool === tool || (tool === 'place' && b.dataset.block === block)));
      }
    },

    // The finger came down (start) or moved. Along a drag the pointer goes in steps of half a
    // cell (the level is 32 cells wide), so that no cell crossed is left out.
    reach(place, start) {
      if (start || !this.last) {
        this.way.push(place);
      } else {
        const step = canvas.getBoundingClientRect().width / 64;
        const from = this.way.length ? this.way[this.way.length - 1] : this.last;
        const n = Math.ceil(Math.hypot(place.x - from.x, place.y - from.y) / step);
        for (let i = 1; i <= n; i++) {
          this.way.push({ x: from.x + (place.x - from.x) * i / n, y: from.y + (place.y - from.y) * i / n });
        }
      }
      this.send();
    },

    async send() {
      if (this.busy) return;
      this.busy = true;
      while (this.way.length) {
        this.last = this.way.shift();
        movePointer(this.last);
        await readsPast(pointerReads());
        tapKey(this.tool === 'paste' ? '=' : this.block);
        await readsPast(pointerReads() + 1);
      }
      this.busy = false;
    },
  };
  for (const b of controls.querySelectorAll('[data-tool]')) b.addEventListener('click', () => palette.choose(b.dataset.tool));

  // A block goes into every cell the finger (or the mouse) is dragged over; a paste once.
  let down = false;
  const place = (event) => ({ x: event.clientX, y: event.clientY });
  canvas.addEventListener('pointerdown', (event) => {
    if (shown !== 'editor' || event.button !== 0 || (palette.tool !== 'place' && palette.tool !== 'paste')) return;
    down = palette.tool === 'place';
    palette.reach(place(event), true);
  });
  canvas.addEventListener('pointermove', (event) => { if (down) palette.reach(place(event), false); });
  addEventListener('pointerup', () => { down = false; });
  addEventListener('pointercancel', () => { down = false; });
})();
