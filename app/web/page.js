// The page around the game: loading progress, the canvas fitted to the viewport, the page's buttons, the offline copy.
'use strict';

var Module = (function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var ended = document.getElementById('ended');

  var buttons = document.getElementById('page-buttons');
  var soundButton = document.getElementById('page-sound');
  var fullButton = document.getElementById('page-fullscreen');
  var quitButton = document.getElementById('page-quit');
  // Room for the row of buttons on each side of the centred frame: below it on an upright
  // screen, beside it on a wide one.
  var BAR_BELOW = 64;
  var BAR_BESIDE = 96;

  // As large as the viewport allows, centred, with the buttons' room left free; sharp pixels at
  // whole multiples of the frame, smooth scaling in between.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var w = window.innerWidth, h = window.innerHeight;
    var upright = h >= w;
    var room = Math.max(w, h) - 2 * (upright ? BAR_BELOW : BAR_BESIDE);
    var side = Math.floor(Math.min(w, h, room) * ratio);
    side = Math.max(side, 1);
    canvas.style.width = canvas.style.height = side / ratio + 'px';
    canvas.classList.toggle('crisp', side % 640 === 0);
    var s = side / ratio;
    buttons.classList.toggle('beside', !upright);
    buttons.style.left = (upright ? 0 : (w + s) / 2) + 'px';
    buttons.style.top = (upright ? (h + s) / 2 : 0) + 'px';
    buttons.style.width = (upright ? w : (w - s) / 2) + 'px';
    buttons.style.height = (upright ? (h - s) / 2 : h) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  function progress(done, total) {
    var percent = total > 0 ? Math.min(100, Math.round(done * 100 / total)) : 0;
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
  }

  // The page's buttons reach the game through the backend (web_backend_library.js); the keys
  // go on working on the canvas after a press.
  function game() {
    return Module.quorentaWeb || {};
  }
  soundButton.addEventListener('click', function () {
    if (game().mute) game().mute();
    canvas.focus();
  });
  quitButton.addEventListener('click', function () {
    if (game().quit) game().quit();
    canvas.focus();
  });
  // Tab from the last of the page's buttons goes back into the game, on to its first thing
  // (Shift+Tab from the first one comes back by itself: the canvas is before them).
  buttons.addEventListener('keydown', function (e) {
    if (e.key !== 'Tab' || e.shiftKey) return;
    var usable = Array.prototype.filter.call(buttons.querySelectorAll('button'), function (b) {
      return !b.disabled && !b.hidden;
    });
    if (usable[usable.length - 1] !== e.target) return;
    e.preventDefault();
    canvas.focus();
    if (game().tabIn) game().tabIn();
  });
  var root = document.documentElement;
  var canFull = !!(document.fullscreenEnabled && root.requestFullscreen);
  fullButton.hidden = !canFull;
  fullButton.disabled = !canFull;
  fullButton.addEventListener('click', function () {
    var done = document.fullscreenElement ? document.exitFullscreen() : root.requestFullscreen();
    if (done && done.catch) done.catch(function () {});
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', function () {
    fullButton.setAttribute('aria-pressed', String(!!document.fullscreenElement));
  });

  // The whole site kept by a service worker (sw.js), so a second visit plays offline. Asked for
  // once the game has every file it fetches after the first frame (onLateFilesDone), so that its
  // caching never delays the title or a file the game waits for. From then on this page fetches
  // nothing, so a new build's worker cannot hand it a file of another build: once that worker has
  // its whole cache, the page tells it to take over rather than leave it waiting for every old
  // page to close.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      var takeOver = function () {
        if (registration.waiting) registration.waiting.postMessage('take-over');
      };
      var watch = function () {
        if (registration.installing) registration.installing.addEventListener('statechange', takeOver);
      };
      registration.addEventListener('updatefound', watch);
      watch();
      takeOver();
    }).catch(function () {});
  }

  document.getElementById('restart').addEventListener('click', function () {
    location.reload();
  });

  // ?seed=N fixes the shuffle, as QUORENTA_SEED does on the desktop.
  var seed = new URLSearchParams(location.search).get('seed');

  return {
    canvas: canvas,
    preRun: [function () {
      if (seed !== null && /^[0-9]+$/.test(seed)) ENV.QUORENTA_SEED = seed;
    }],
    // emscripten reports the data download as "Downloading data... (done/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) progress(Number(m[1]), Number(m[2]));
    },
    onRuntimeInitialized: function () {
      progress(1, 1);
      loading.hidden = true;
      canvas.focus();
    },
    onLateFilesDone: keepOffline,
    // The game says when the sound is muted and when its quit question can be asked (in play).
    onPageState: function (muted, canQuit) {
      soundButton.disabled = false;
      soundButton.textContent = muted ? '音 オフ' : '音 オン';
      soundButton.setAttribute('aria-pressed', String(!muted));
      quitButton.disabled = !canQuit;
    },
    onGameEnd: function () {
      ended.hidden = false;
      document.getElementById('restart').focus();
    },
    onAbort: function () {
      loading.hidden = true;
      document.getElementById('ended-text').textContent = 'ゲームを続けられなくなりました。';
      ended.hidden = false;
    },
  };
})();
