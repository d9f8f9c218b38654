// The page around the game: loading progress, the canvas fitted to the viewport, the notice when the game ends.
'use strict';

var Module = (function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var ended = document.getElementById('ended');

  // As large as the viewport allows, centred; sharp pixels at whole multiples of the frame,
  // smooth scaling in between.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var side = Math.floor(Math.min(window.innerWidth, window.innerHeight) * ratio);
    side = Math.max(side, 1);
    canvas.style.width = canvas.style.height = side / ratio + 'px';
    canvas.classList.toggle('crisp', side % 640 === 0);
  }
  window.addEventListener('resize', fit);
  fit();

  function progress(done, total) {
    var percent = total > 0 ? Math.min(100, Math.round(done * 100 / total)) : 0;
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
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
