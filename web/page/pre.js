// The page around the game, run inside the emscripten module before the game starts: settings
// kept in IndexedDB, sound that starts with the first touch, the phone keyboard through a hidden
// text field, the browser's back button as the game's back key. The game calls Module.ludoPage.
(function () {
  'use strict';
  var dataDir = '/data';

  // Settings live in IndexedDB, loaded before main runs; every change is stored, one store at a time.
  Module.preRun = [].concat(Module.preRun || [], function () {
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('ludo-storage');
    FS.syncfs(true, function (err) {
      if (err) console.warn('ludo: stored settings could not be read (' + err + '); starting from defaults');
      removeRunDependency('ludo-storage');
    });
  });
  var storing = false, storeAgain = false;
  function storeFiles() {
    if (storing) { storeAgain = true; return; }
    storing = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('ludo: settings could not be stored (' + err + ')');
      storing = false;
      if (storeAgain) { storeAgain = false; storeFiles(); return; }
      Module.ludoStores = (Module.ludoStores || 0) + 1;
    });
  }

  // The canvas keeps its picture between frames, so that a frame in which only a small thing moves
  // (a bobbing arrow) draws just that part: the rest is not drawn and copied again.
  var getContext = HTMLCanvasElement.prototype.getContext;
  Module.canvas.getContext = function (type, attributes) {
    if (String(type).indexOf('webgl') === 0) attributes = Object.assign({}, attributes, { preserveDrawingBuffer: true });
    return getContext.call(this, type, attributes);
  };

  // Browsers start sound only after a gesture, and a touchstart is not one: resume on the
  // events that are.
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  function resumeAudio() {
    var ctx = audioContext();
    if (ctx && ctx.state !== 'running' && ctx.state !== 'closed') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeAudio, true);
  });
  function watchAudio() {
    var ctx = audioContext();
    if (!ctx) return;
    console.log('ludo: audio ' + ctx.state);
    ctx.addEventListener('statechange', function () {
      console.log('ludo: audio ' + ctx.state);
      if (ctx.state === 'running') suspendWhenSilent(0);
    });
  }
  // A running audio context costs the page CPU even in silence (SDL's script processor is called
  // about 43 times a second), so it is suspended a moment after the last sound has ended and
  // resumed by the next one. Before the first gesture the browser keeps it suspended itself.
  var kSilenceMs = 1000, silentAt = 0, silenceTimer = 0, unlocked = false;
  function suspendWhenSilent(soundMs) {
    silentAt = Math.max(silentAt, performance.now() + soundMs + kSilenceMs);
    clearTimeout(silenceTimer);
    silenceTimer = setTimeout(function () {
      var ctx = audioContext();
      if (!ctx || ctx.state !== 'running') return;
      if (performance.now() < silentAt - 5) { suspendWhenSilent(0); return; }
      unlocked = true;  // it ran after a gesture: resuming it later needs none
      ctx.suspend();
    }, silentAt - performance.now());
  }
  function soundPlayed(seconds) {
    var ctx = audioContext();
    if (!ctx) return;
    if (unlocked && ctx.state === 'suspended') ctx.resume();
    suspendWhenSilent(seconds * 1000);
  }

  // The phone keyboard: a hidden text field mirrors the focused name field. Its edits reach the
  // game as backspaces plus text, so a word completion that replaces a word works too. When the
  // keyboard goes (Enter, Done, the phone hiding it) the name field lets go, so that the next
  // touch on a field focuses it afresh and raises the keyboard again.
  var input = null, typed = '', composing = false, releasing = false;
  function setUpKeyboard() {
    input = document.getElementById('keyboard');
    if (!input) return;
    input.addEventListener('compositionstart', function () { composing = true; });
    input.addEventListener('compositionend', function () { composing = false; });
    input.addEventListener('input', function () {
      var now = input.value, p = 0;
      while (p < now.length && p < typed.length && now[p] === typed[p]) p++;
      if (p > 0 && now.charCodeAt(p - 1) >= 0xD800 && now.charCodeAt(p - 1) <= 0xDBFF) p--;  // whole characters
      var removed = Array.from(typed.slice(p)).length;
      typed = now;
      Module.ccall('ludo_edit', null, ['number', 'string'], [removed, now.slice(p)]);
    });
    input.addEventListener('keydown', function (e) {
      if (e.key === 'Escape') { e.preventDefault(); Module._ludo_back(); }
      if (e.key === 'Enter') { e.preventDefault(); input.blur(); }
    });
    input.addEventListener('blur', function () {
      composing = false;
      if (!releasing) Module._ludo_end_entry();
    });
    // iOS raises the keyboard only for a focus given inside the touch handler itself: deliver the
    // touch to the game now (after the canvas has queued it), so a touched name field takes the
    // focus here. A touch on the field that is focused already raises a hidden keyboard again.
    document.addEventListener('touchend', function (e) {
      if (e.target !== Module.canvas) return;
      Module._ludo_pump();
      if (gameFocused && document.activeElement === input && !keyboardShown()) {
        releasing = true;
        input.blur();
        releasing = false;
        input.focus({ preventScroll: true });
      }
    });
  }
  // The phone keyboard takes part of the visual viewport while it is up.
  function keyboardShown() {
    return !window.visualViewport || window.visualViewport.height < window.innerHeight * 0.85;
  }
  var gameFocused = false;
  function focusText(focused, text) {
    if (!input) return;
    gameFocused = focused;
    if (!composing && input.value !== text) { input.value = text; typed = text; }
    if (focused && document.activeElement !== input) input.focus({ preventScroll: true });
    if (!focused && document.activeElement === input) {
      releasing = true;
      input.blur();
      releasing = false;
      Module.canvas.focus({ preventScroll: true });
    }
  }

  // Sharing: the page's share sheet, else the clipboard, else the text shown to copy by hand.
  // The game hears how it went (0 shared, 1 copied, 2 shown by hand, 3 cancelled).
  function share(text) {
    var done = function (outcome) { Module.ludoShareOutcome = outcome; Module._ludo_share_done(outcome); };
    var byHand = function () { showShareText(text); done(2); };
    var copy = function () {
      if (!navigator.clipboard || !navigator.clipboard.writeText) { byHand(); return; }
      navigator.clipboard.writeText(text).then(function () { done(1); }, byHand);
    };
    if (!navigator.share) { copy(); return; }
    navigator.share({ text: text }).then(function () { done(0); }, function (e) {
      if (e && e.name === 'AbortError') done(3);  // the player closed the share sheet
      else copy();
    });
  }
  function showShareText(text) {
    var box = document.getElementById('share-box');
    if (!box) return;
    var field = box.querySelector('textarea');
    field.value = text;
    box.hidden = false;
    field.focus({ preventScroll: true });
    field.select();
  }
  function setUpShareBox() {
    var box = document.getElementById('share-box');
    if (box) box.querySelector('button').addEventListener('click', function () { box.hidden = true; });
  }

  // The back button or gesture is the game's back key until the game itself quits. A reload keeps
  // the page's two history entries: they are added once, not again on every load.
  var leaving = false;
  function armBackButton() {
    if (!(history.state && history.state.ludo === 'game')) {
      history.replaceState({ ludo: 'page' }, '');
      history.pushState({ ludo: 'game' }, '');
    }
    window.addEventListener('popstate', function () {
      if (leaving) return;
      history.pushState({ ludo: 'game' }, '');
      Module._ludo_back();
    });
  }
  // Quitting leaves the page the way it came; where there is nothing to go back to (a page opened
  // on its own), the note offers a new game with one tap.
  function leave() {
    leaving = true;
    console.log('ludo: quit');
    var closed = document.getElementById('closed');
    if (closed) closed.hidden = false;
    Module.canvas.hidden = true;
    if (input) input.blur();
    history.go(-2);
  }

  Module.ludoPage = {
    storeFiles: storeFiles,
    soundPlayed: soundPlayed,
    focusText: focusText,
    share: share,
    sleep: sleep,
    wake: wake,
    leave: leave,
    firstFrame: function () {
      console.log('ludo: first frame ' + performance.now().toFixed(0) + ' ms');
      Module.ludoFirstFrameMs = performance.now();
      watchAudio();
      storeFiles();  // a settings file moved aside at start is kept that way
    },
  };
  // A game with nothing moving sleeps: its frame loop is paused (no animation frames asked for)
  // until the time the game gave, or the next input, whichever comes first.
  var sleeping = false, sleepTimer = 0;
  function sleep(ms) {
    if (sleeping || leaving) return;
    sleeping = true;
    Browser.mainLoop.pause();
    sleepTimer = setTimeout(wake, ms);
  }
  function wake() {
    if (!sleeping) return;
    sleeping = false;
    clearTimeout(sleepTimer);
    if (!leaving) Browser.mainLoop.resume();
  }
  ['pointerdown', 'touchstart', 'mousedown', 'keydown', 'wheel'].forEach(function (type) {
    document.addEventListener(type, wake, { capture: true, passive: true });
  });
  window.addEventListener('resize', wake);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', wake);

  Module.preRun.push(function () { setUpKeyboard(); setUpShareBox(); armBackButton(); });

  // A game that cannot start (a bad ?seed=, no font) says why on the page, in its one line.
  var lastError = '', pagePrintErr = Module.printErr || console.warn.bind(console);
  Module.printErr = function (line) { lastError = line; pagePrintErr(line); };
  Module.postRun = [].concat(Module.postRun || [], function () {
    if (Browser.mainLoop.func) return;  // the game's frame loop runs
    var note = document.getElementById('loading');
    if (!note) return;
    note.hidden = false;
    note.textContent = 'The game could not start: ' + lastError.replace(/^ludo: /, '');
  });
})();
