// The saved levels as a list: each with its picture, drawn by the program as the editor shows
// the level, and what can be done with it: play it (through the menu's external-level prompt),
// edit it (loaded in the editor), export it, share a link to it, rename it, delete it (with a
// moment to undo). The storage, the program's name rule and the export and share links are
// app.js's.
'use strict';

(() => {
  const list = document.getElementById('level-list');

  // The level's picture from the program, 320 x 200, shown small.
  function picture(file) {
    const canvas = document.createElement('canvas');
    canvas.width = 320;
    canvas.height = 200;
    stringToUTF8(`${levelsDir}/${file}`, Module._voltrim_web_picture_file(), 256);
    const rgba = Module._voltrim_web_level_picture();
    if (rgba) canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4)), 320, 200), 0, 0);
    return canvas;
  }

  // The game is asked through the keys a player would type, from the main menu only.
  function fromMenu(steps) {
    if (document.body.dataset.screen !== 'text') {
      say('Go back to the main menu first (Esc leaves a game; the editor\'s menu has "4. Quit editor").', true);
      return;
    }
    canvas.focus();
    typeSteps(steps);
  }

  // The list's own export and share are the bar's, for the level chosen there.
  function fromBar(file, button) {
    levelList.value = file;
    document.getElementById(button).click();
  }

  const actions = {
    play: (file) => fromMenu(['3', '\n', `${stem(file)}\n`]),
    edit: (file) => fromMenu(['4', '\n', '\x1b', '2', `${stem(file)}\n`]),
    export: (file) => fromBar(file, 'export'),
    share: (file) => fromBar(file, 'share'),
    async rename(file) {
      const name = prompt(`A new name for ${file}:`, stem(file));
      if (!name || levelFile(`${name}.lvx`) === file) return;
      const bytes = readLevel(file);
      const result = await storeLevel(`${name}.lvx`, bytes);
      if (!result.file) {
        say(`${file} was not renamed: ${result.refused}.`, true);
        return;
      }
      if (await dropLevel(file)) say(`${file} is now ${result.file}.`);
    },
    async delete(file) {
      const bytes = readLevel(file);
      if (!(await dropLevel(file))) return;
      say(`Deleted ${file}. `);
      const undo = document.createElement('button');
      undo.id = 'undo-delete';
      undo.textContent = 'Undo';
      undo.onclick = async () => {
        undo.remove();
        const result = await storeLevel(file, bytes);
        say(result.file ? `${file} is back.` : `${file} could not be put back: ${result.refused}.`, !result.file);
      };
      message.append(undo);
      setTimeout(() => undo.remove(), 8000);
    },
  };

  window.levelListShown = () => {
    if (!window.voltrim.frames) return;  // the program draws the pictures once it runs
    list.replaceChildren(...savedLevels().map((file) => {
      const item = document.createElement('li');
      item.dataset.file = file;
      const name = document.createElement('span');
      name.textContent = file;
      item.append(picture(file), name);
      for (const [action, label] of [['play', 'Play'], ['edit', 'Edit'], ['export', 'Export'],
        ['share', 'Share link'], ['rename', 'Rename'], ['delete', 'Delete']]) {
        const button = document.createElement('button');
        button.textContent = label;
        button.dataset.action = action;
        button.onclick = () => actions[action](file);
        item.append(button);
      }
      return item;
    }));
  };
  // The first picture drawn: the program runs, the list can be drawn.
  const first = setInterval(() => {
    if (!window.voltrim.frames) return;
    clearInterval(first);
    window.levelListShown();
  }, 100);
})();
