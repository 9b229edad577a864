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
    this.dataPath = path;
    this.resumeAudioOnGesture();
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

  // IDBFS's own sync to the database lists the folder before it waits for the database and reads
  // the files after; a file replaced in between fails the copy. Here the database's list comes
  // first, and the folder is listed and read in one go when it is there.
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
        IDBFS.reconcile(local, remote, done);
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
