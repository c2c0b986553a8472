// The saved levels as a list: each with its picture, drawn by the program as the editor shows
// the level, and what can be done with it: play it (through the menu's external-level prompt),
// edit it (loaded in the editor), export it, share a link to it, rename it, delete it (with a
// moment to undo). The storage, its name rule and the export and share links are app.js's.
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
  function fromMenu(keys) {
    if (document.body.dataset.screen !== 'text') {
      say('Go back to the main menu first (Esc leaves a game; the editor\'s menu has "4. Quit editor").', true);
      return;
    }
    canvas.focus();
    typeKeys(keys);
  }

  const actions = {
    play: (file) => fromMenu([['3', 'Digit3'], ['Enter', 'Enter'], ...letterKeys(levelName(file)), ['Enter', 'Enter']]),
    edit: (file) => fromMenu([['4', 'Digit4'], ['Enter', 'Enter'], ['Escape', 'Escape'], ['2', 'Digit2'],
      ...letterKeys(levelName(file)), ['Enter', 'Enter']]),
    export: (file) => { levelList.value = file; document.getElementById('export').click(); },
    share: (file) => { levelList.value = file; document.getElementById('share').click(); },
    rename(file) {
      const name = prompt(`A new name for ${file}:`, levelName(file));
      if (!name || `${name}.lvx` === file) return;
      const bytes = FS.readFile(`${levelsDir}/${file}`);
      if (storeLevel(`${name}.lvx`, bytes, 'the rename') === null) return;
      FS.unlink(`${levelsDir}/${file}`);
      persist(() => listLevels());
      listLevels();
      say(`${file} is now ${levelName(`${name}.lvx`)}.lvx.`);
    },
    delete(file) {
      const bytes = FS.readFile(`${levelsDir}/${file}`);
      FS.unlink(`${levelsDir}/${file}`);
      persist(() => listLevels());
      listLevels();
      say(`Deleted ${file}. `);
      const undo = document.createElement('button');
      undo.id = 'undo-delete';
      undo.textContent = 'Undo';
      undo.onclick = () => {
        FS.writeFile(`${levelsDir}/${file}`, bytes);
        persist(() => listLevels());
        listLevels();
        say(`${file} is back.`);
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
