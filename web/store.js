// The saved levels in the browser's storage, and the program's other files of its folder (how far
// the player got): one IndexedDB record a file, each written in a transaction of its own, so that
// tabs open side by side never undo each other's saves. Every file kept or deleted is told to the
// other tabs of the page (a BroadcastChannel), which read it back from the storage: the storage,
// not the message, says what the file now is.
'use strict';

class LevelStore {
  // The storage. Rejects when the browser has no IndexedDB or will not open it.
  // `changed(name)`: another tab kept or deleted that level.
  static async open(changed) {
    if (!window.indexedDB) throw new DOMException('no IndexedDB', 'NotSupportedError');
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('voltrim', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('levels');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new DOMException('blocked by another tab', 'InvalidStateError'));
    });
    // A newer page in another tab wants the storage: this one lets go of it.
    db.onversionchange = () => db.close();
    const store = new LevelStore(db, changed);
    await store.takeOldLevels();
    return store;
  }

  constructor(db, changed) {
    this.db = db;
    this.channel = new BroadcastChannel('voltrim-levels');
    this.channel.onmessage = (event) => changed(event.data);
  }

  transaction(mode) {
    return this.db.transaction('levels', mode, { durability: 'strict' });
  }

  // Resolves once the level is kept for good; rejects with the browser's reason (a full storage
  // is a QuotaExceededError), and then what was kept is as it was.
  put(name, bytes) {
    return new Promise((resolve, reject) => {
      const tx = this.transaction('readwrite');
      tx.objectStore('levels').put(bytes, name);
      tx.oncomplete = () => {
        this.channel.postMessage(name);
        resolve();
      };
      tx.onabort = () => reject(tx.error || new DOMException('the write was given up', 'AbortError'));
    });
  }

  // Resolves once the level is gone for good (also when none was kept); rejects with the
  // browser's reason, and then the level is kept as it was.
  delete(name) {
    return new Promise((resolve, reject) => {
      const tx = this.transaction('readwrite');
      tx.objectStore('levels').delete(name);
      tx.oncomplete = () => {
        this.channel.postMessage(name);
        resolve();
      };
      tx.onabort = () => reject(tx.error || new DOMException('the delete was given up', 'AbortError'));
    });
  }

  // Every level kept now: a Map of file name to bytes.
  async all() {
    const kept = this.transaction('readonly').objectStore('levels');
    const [names, levels] = await Promise.all([done(kept.getAllKeys()), done(kept.getAll())]);
    return new Map(names.map((name, i) => [name, levels[i]]));
  }

  // The level as it is kept now, or undefined.
  get(name) {
    return done(this.transaction('readonly').objectStore('levels').get(name));
  }

  // The levels an earlier page kept as a mirror of its folder (the database "/levels", one record
  // a path), taken over once, without overwriting a level kept since.
  async takeOldLevels() {
    if (!indexedDB.databases || !(await indexedDB.databases()).some((d) => d.name === '/levels')) return;
    const old = await new Promise((resolve, reject) => {
      const request = indexedDB.open('/levels');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const records = old.objectStoreNames.contains('FILE_DATA')
      ? old.transaction('FILE_DATA').objectStore('FILE_DATA') : null;
    const [paths, files] = records ? await Promise.all([done(records.getAllKeys()), done(records.getAll())]) : [[], []];
    old.close();
    const tx = this.transaction('readwrite');
    const levels = tx.objectStore('levels');
    paths.forEach((path, i) => {
      // The folder held the levels and the temporaries of saves, which end otherwise.
      const name = String(path).replace(/^\/levels\//, '');
      if (files[i].contents && /\.lvx$/.test(name)) {
        levels.add(files[i].contents, name).onerror = (event) => event.preventDefault();  // kept since
      }
    });
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onabort = () => reject(tx.error);
    });
    indexedDB.deleteDatabase('/levels');
  }
}

// The result of an IndexedDB request.
function done(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}
