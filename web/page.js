// The page's side of the game module (put in front of the module's own loader code): the data
// folder in IndexedDB, the state the page shows, and window.ringside.status() for the page and its
// tests. Module is the loader's configuration object, set up by index.html.
Module.ringsidePage = {
  state: "loading",
  detail: "",
  flushes: 0,     // completed copies of the data folder to IndexedDB
  flushing: false,
  again: false,   // a copy was asked for while one was under way
  dataPath: "",

  setState(state, detail) {
    this.state = state;
    this.detail = detail || "";
    document.body.dataset.state = state;
    if (Module.onRingsideState) Module.onRingsideState(state, this.detail);
  },

  // Brings the folder's files back from IndexedDB, then starts the game.
  mountData(path) {
    this.resumeAudioOnGesture();
    // Two tabs never play on one save: each would overwrite the other's progress in IndexedDB.
    // The page holds a lock on the folder for as long as it is open; a second tab says the game is
    // open elsewhere and starts by itself once that tab has gone.
    if (!navigator.locks) {
      console.warn("Ringside: this browser cannot lock the saved progress; do not play it in two tabs at once");
      this.openData(path);
      return;
    }
    const name = "ringside-data:" + path;
    const hold = () => {
      this.openData(path);
      return new Promise(() => {});  // released when the page goes
    };
    navigator.locks.request(name, {ifAvailable: true}, (lock) => {
      if (lock) return hold();
      this.setState("in-use", "The game is playing in another tab or window. Play on there, or close that one: " +
                    "the game starts here as soon as it has gone.");
      navigator.locks.request(name, () => {
        this.setState("loading", "");
        return hold();
      });
      return undefined;
    });
  },

  openData(path) {
    this.dataPath = path;
    try {
      FS.mkdirTree(path);
      FS.mount(IDBFS, {}, path);
    } catch (e) {
      console.error("Ringside: the data folder could not be mounted: " + e);
      Module.ccall("ringside_data_ready", null, ["number"], [0]);
      return;
    }
    FS.syncfs(true, (err) => {
      if (err) console.error("Ringside: the saved progress could not be read from IndexedDB: " + err);
      Module.ccall("ringside_data_ready", null, ["number"], [err ? 0 : 1]);
    });
  },

  // Copies the data folder to IndexedDB, in one IndexedDB transaction, so a page closed during
  // the copy keeps the previous copy whole. Asked again meanwhile, one more copy follows, so the
  // last write always arrives. The copy starts once the running frame has returned: the game
  // finishes every replace within a frame, so between frames each file is the old one or the new.
  requestFlush() {
    if (!this.dataPath) return;
    if (this.flushing) {
      this.again = true;
      return;
    }
    this.flushing = true;
    setTimeout(() => this.copyToDatabase((err) => {
      this.flushing = false;
      if (err) {
        console.error("Ringside: progress could not be saved to IndexedDB: " + err);
      } else {
        this.flushes++;
      }
      if (this.again) {
        this.again = false;
        this.requestFlush();
      }
    }), 0);
  },

  // The copy itself, instead of IDBFS's own sync to the database, which lists the folder before it
  // waits for the database and reads the files after (a file replaced in between fails the copy),
  // lets a failed write pass as done and commits the writes around it, and never answers when the
  // browser aborts its transaction. Here the database is listed first; then the folder is listed
  // and read in one go, every changed file written and every deleted one removed in one
  // transaction, which any failure aborts whole; `done` is told once, by its completion or abort.
  copyToDatabase(done) {
    let mount;
    try {
      mount = FS.lookupPath(this.dataPath).node.mount;
    } catch (e) {
      done(e);
      return;
    }
    IDBFS.getRemoteSet(mount, (err, remote) => {
      if (err) return done(err);
      IDBFS.getLocalSet(mount, (err2, local) => {
        if (err2) return done(err2);
        const changed = Object.keys(local.entries).filter((path) => {
          const there = remote.entries[path];
          return !there || there.timestamp.getTime() !== local.entries[path].timestamp.getTime();
        });
        const gone = Object.keys(remote.entries).filter((path) => !local.entries[path]);
        if (changed.length === 0 && gone.length === 0) return done(null);
        let answered = false;
        const answer = (e) => {
          if (answered) return;
          answered = true;
          done(e);
        };
        let transaction;
        try {
          transaction = remote.db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
        } catch (e) {
          return answer(e);
        }
        const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        transaction.oncomplete = () => answer(null);
        transaction.onabort = () => answer(transaction.error || new Error("the copy was cut off"));
        const fail = (e) => {
          try {
            transaction.abort();
          } catch (ignored) {
            // already over
          }
          answer(e || new Error("a file could not be written"));
        };
        const written = (request) => {
          request.onerror = (event) => {
            event.preventDefault();  // the abort below reports it, once
            fail(request.error);
          };
        };
        try {
          // Folders before the files in them; files deleted before their folders.
          for (const path of changed.sort()) {
            IDBFS.loadLocalEntry(path, (e, entry) => {
              if (e) throw e;
              written(store.put(entry, path));
            });
          }
          for (const path of gone.sort().reverse()) written(store.delete(path));
        } catch (e) {
          fail(e);
        }
      });
    });
  },

  // Browsers start sound only after the player has touched the page: the first press or key
  // resumes the audio the game opened before it.
  resumeAudioOnGesture() {
    const resume = () => {
      try {
        if (typeof AL !== "undefined" && AL.currentCtx && AL.currentCtx.audioCtx &&
            AL.currentCtx.audioCtx.state === "suspended") {
          AL.currentCtx.audioCtx.resume();
        }
      } catch (e) {
        console.warn("Ringside: sound could not start: " + e);
      }
    };
    for (const type of ["pointerdown", "touchstart", "keydown"]) {
      window.addEventListener(type, resume, {capture: true, passive: true});
    }
  },
};

window.ringside = {
  // How the page stands: see ringside_status_json in the browser runner, plus the storage.
  status() {
    const page = Module.ringsidePage;
    let game = {};
    if (page.state !== "loading" && typeof _ringside_status_json === "function") {
      try {
        game = JSON.parse(UTF8ToString(_ringside_status_json()));
      } catch (e) {
        game = {error: String(e)};
      }
    }
    const state = page.state === "running" && document.hidden ? "paused" : page.state;
    return Object.assign({state: state, detail: page.detail, flushes: page.flushes,
                          flushPending: page.flushing || page.again}, game);
  },
};
