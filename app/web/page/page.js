// The page around the game's canvas: the loading bar over the download of
// the code and the data, the saves' lock (one tab writes them), the first
// touch (full screen on a phone, sound, the tilt's permission) and the tilt
// itself.
'use strict';

(function () {
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var label = document.getElementById('loading-text');
  var started = performance.now();

  function say(text) { label.textContent = text; }
  function progress(fraction) { fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%'; }
  function fail(text) {
    loading.classList.remove('done');
    loading.classList.add('failed');
    say(text);
  }

  // Both downloads share one bar; a server that does not say a file's size
  // moves the bar when that file is in.
  var parts = { wasm: { loaded: 0, total: 0 }, data: { loaded: 0, total: 0 } };
  function showProgress() {
    var loaded = 0, total = 0;
    for (var k in parts) { loaded += parts[k].loaded; total += parts[k].total || parts[k].loaded || 1; }
    progress(total ? loaded / total : 0);
  }
  function download(name, key) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      var size = Number(response.headers.get('Content-Length')) || 0;
      // A compressed answer gives its compressed size: the bar then only guesses.
      if (response.headers.get('Content-Encoding')) size = 0;
      parts[key].total = size;
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { parts[key].loaded = parts[key].total = b.byteLength; showProgress(); return b; });
      }
      var reader = response.body.getReader(), chunks = [], got = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var out = new Uint8Array(got), at = 0;
            chunks.forEach(function (c) { out.set(c, at); at += c.length; });
            parts[key].loaded = parts[key].total = got;
            showProgress();
            return out.buffer;
          }
          chunks.push(r.value);
          got += r.value.length;
          parts[key].loaded = got;
          showProgress();
          return pump();
        });
      }
      return pump();
    });
  }

  var data = null;
  var Module = window.Module = {
    canvas: document.getElementById('canvas'),
    noInitialRun: false,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    // The data package the page has already fetched.
    getPreloadedPackage: function (name) {
      var d = data;
      data = null;
      return d;
    },
    setStatus: function () {},
    onGameReady: function () {
      var ms = Math.round(performance.now() - started);
      console.log('[web] ready in ' + ms + ' ms');
      window.tdReadyMs = ms;
      window.tdReadyAt = performance.now();  // from the navigation's start
      progress(1);
      loading.classList.add('done');
      Module.canvas.focus();
    },
    onGameFinished: function (code) {
      window.tdFinished = code;
    },
    onAbort: function (what) { fail('The game stopped: ' + what); }
  };
  window.addEventListener('error', function (e) { if (!window.tdFinished) fail('The game stopped: ' + e.message); });

  if (!window.WebAssembly) { fail('This browser cannot run the game (no WebAssembly).'); return; }
  var probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) { fail('This browser cannot draw the game (no WebGL 2).'); return; }

  // One tab at a time writes the saves: the lock is held until the tab
  // closes, and a second tab is told by the game that it plays without
  // saving. A reload's page can still hold it for a moment as it goes, so
  // the lock is waited for while the game downloads (two seconds at most)
  // before another tab is taken to have it. Browsers without the lock
  // manager (or a page not served over https or from this machine) go on
  // without it.
  function holdTheSaves() {
    if (!navigator.locks || !navigator.locks.request || typeof AbortController !== 'function') return Promise.resolve();
    return new Promise(function (resolve) {
      var wait = new AbortController();
      var timer = setTimeout(function () { wait.abort(); }, 2000);
      navigator.locks.request('transit-driver/store', { signal: wait.signal }, function () {
        clearTimeout(timer);
        resolve();
        return new Promise(function () {});
      }).catch(function (e) {
        if (e && e.name === 'AbortError') Module.tdSavesInUse = true;
        resolve();
      });
    });
  }

  say('Loading');
  Promise.all([download('transit-driver.wasm', 'wasm'), download('transit-driver.data', 'data'), holdTheSaves()])
    .then(function (got) {
      Module.wasmBinary = got[0];
      data = got[1];
      say('Starting');
      var s = document.createElement('script');
      s.src = 'transit-driver.js';
      s.onerror = function () { fail('Could not load transit-driver.js'); };
      document.body.appendChild(s);
    })
    .catch(function (e) { fail('Could not load the game: ' + e.message); });

  // The first touch: full screen and landscape on a phone where the browser
  // allows it, the sound (browsers start it muted until a gesture), the
  // tilt's permission where the browser asks for one.
  var touched = false;
  function firstTouch(e) {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running' && ctx.resume) ctx.resume().catch(function () {});
    if (touched) return;
    touched = true;
    if (e.pointerType === 'touch') {
      var root = document.documentElement;
      if (root.requestFullscreen && !document.fullscreenElement) {
        root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
          if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
        }).catch(function () {});
      }
      askTilt();
    }
  }
  window.addEventListener('pointerdown', firstTouch, true);
  window.addEventListener('keydown', firstTouch, true);

  // The tilt: the phone's sensed "up" (gravity, m/s²) in the screen's axes
  // (x right, y up, z out of the screen), as the game reads a motion sensor;
  // the screen's turn against the phone's own axes is taken out.
  function onMotion(e) {
    var g = e.accelerationIncludingGravity;
    if (!g || g.x === null || !Module._td_set_motion) return;
    var angle = ((screen.orientation && screen.orientation.angle) || window.orientation || 0) * Math.PI / 180;
    var c = Math.cos(angle), s = Math.sin(angle);
    Module._td_set_motion(g.x * c - g.y * s, g.x * s + g.y * c, g.z);
  }
  function askTilt() {
    var D = window.DeviceMotionEvent;
    if (!D) return;
    if (typeof D.requestPermission === 'function') {
      D.requestPermission().then(function (answer) {
        if (answer === 'granted') window.addEventListener('devicemotion', onMotion);
        else console.log('[web] the browser keeps the motion sensor from the game (' + answer + ')');
      }).catch(function (e) { console.log('[web] no motion sensor: ' + e.message); });
    } else {
      window.addEventListener('devicemotion', onMotion);
    }
  }
})();
