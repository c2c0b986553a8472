// The saved levels as a list: each with its picture, drawn by the program as the editor shows
// the level, and what can be done with it: play it (through the menu's external-level prompt),
// edit it (loaded in the editor), export it, share a link to it, ask whether it can be finished
// (solver.js), rename it, delete it (with a moment to undo). The storage, the program's name rule,
// the pictures and the export and share links are app.js's.
'use strict';

(() => {
  const list = document.getElementById('level-list');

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
    solve: (file) => voltrimSolver.ask(file, levelsDir),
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
      item.append(levelPicture(`${levelsDir}/${file}`), name);
      for (const [action, label] of [['play', 'Play'], ['edit', 'Edit'], ['export', 'Export'],
        ['share', 'Share link'], ['solve', 'Can it be finished?'], ['rename', 'Rename'], ['delete', 'Delete']]) {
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
