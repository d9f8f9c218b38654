// The page around the game: loading progress, the canvas fitted to the viewport, the page's buttons, the offline copy.
'use strict';

var Module = (function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var ended = document.getElementById('ended');
  var notice = document.getElementById('notice');
  var firstFrame = document.getElementById('first-frame');

  var buttons = document.getElementById('page-buttons');
  var soundButton = document.getElementById('page-sound');
  var fullButton = document.getElementById('page-fullscreen');
  var quitButton = document.getElementById('page-quit');
  var peekButton = document.getElementById('page-peek');
  var undoButton = document.getElementById('page-undo');

  // The page's words, in the language the game plays (index.html holds them; set before the first
  // paint there, then followed as the game says, and remembered for the next visit's first paint).
  var language = QuorentaPage.language;
  function words() {
    return QuorentaPage.words[language];
  }
  // What the end box and the notice say now, redrawn in the new words when the language changes.
  var endedSays = null;
  var noticeSays = null;
  function showEnded(says) {
    endedSays = says;
    says(words());
    ended.hidden = false;
  }
  function followLanguage(tag) {
    if (!QuorentaPage.words.hasOwnProperty(tag)) return;
    try {
      localStorage.setItem('quorenta-language', tag);
    } catch (err) {
      // not remembered: the next visit starts in the browser's language
    }
    if (tag === language) return;
    language = tag;
    QuorentaPage.apply(tag);
    soundButton.textContent = words()[soundButton.getAttribute('data-word')];
    if (endedSays && !ended.hidden) endedSays(words());
    if (noticeSays && !notice.hidden) noticeSays(words());
  }
  // As large as the viewport allows, centred, with the buttons' room left free (page.css places
  // it all before the first paint); here the side is rounded down to whole device pixels: sharp
  // pixels at whole multiples of the frame, smooth scaling in between.
  var root = document.documentElement;
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var w = window.innerWidth, h = window.innerHeight;
    var bars = getComputedStyle(root);
    var bar = parseFloat(bars.getPropertyValue(h >= w ? '--bar-below' : '--bar-beside')) || 0;
    var side = Math.max(Math.floor(Math.min(w, h, Math.max(w, h) - 2 * bar) * ratio), 1);
    root.style.setProperty('--side', side / ratio + 'px');
    canvas.classList.toggle('crisp', side % 640 === 0);
    firstFrame.classList.toggle('crisp', side % 640 === 0);
  }
  window.addEventListener('resize', fit);
  fit();

  // The sound's context and the canvas's backing are made while the game's files download.
  //
  // The first audio context a browser makes waits for the browser to find its sound output (80 ms
  // of the page's thread in headless Chromium, four times that on a slow phone). Asking for the
  // list of devices first has the browser find it without holding the page; the context made
  // after that costs a few milliseconds. It waits, suspended, until a gesture lets the game resume
  // it (web_backend_library.js), which makes one itself if the player comes first.
  function makeAudio() {
    var AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass || Module.quorentaAudio || (Module.quorentaWeb && Module.quorentaWeb.audio)) return;
    try {
      var audio = new AudioContextClass({ sampleRate: 48000, latencyHint: 'interactive' });
      // A browser that lets it start at once would render silence until the game wants sound.
      if (audio.state === 'running') audio.suspend();
      Module.quorentaAudio = audio;
    } catch (err) {
      // made at the first gesture instead
    }
  }
  var devices = navigator.mediaDevices;
  var findOutput = devices && devices.enumerateDevices ? devices.enumerateDevices() : null;
  if (findOutput) {
    findOutput.then(makeAudio, makeAudio);
  } else {
    setTimeout(makeAudio, 0);  // a task of its own, after this script: Module is there by then
  }
  // The same for the canvas: its first drawing makes the browser set up the canvas's memory and its
  // first hand-over to the compositor, a task of tens of milliseconds. A black pixel drawn now
  // moves that to before the game's first frame. The context's options are the game's own (they
  // are fixed by the first call).
  (function () {
    var ctx = canvas.getContext && canvas.getContext('2d', { alpha: false });
    if (!ctx) return;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, 1, 1);
  })();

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
  // 一つ戻す does what a click on the game's own does; 完成形を見る shows the finished picture
  // while it is held, by finger, mouse or key, as resting on the game's own does.
  undoButton.addEventListener('click', function () {
    if (game().undo) game().undo();
    canvas.focus();
  });
  var peeking = false;
  function peek(down) {
    if (peeking === down) return;
    peeking = down;
    peekButton.setAttribute('aria-pressed', String(down));
    if (game().peek) game().peek(down);
  }
  peekButton.addEventListener('pointerdown', function (e) {
    if (peekButton.disabled) return;
    peekButton.setPointerCapture(e.pointerId);
    peek(true);
  });
  ['pointerup', 'pointercancel', 'lostpointercapture', 'blur'].forEach(function (type) {
    peekButton.addEventListener(type, function () { peek(false); });
  });
  window.addEventListener('blur', function () { peek(false); });
  peekButton.addEventListener('keydown', function (e) {
    if (e.key !== ' ' && e.key !== 'Enter') return;
    e.preventDefault();
    if (!e.repeat) peek(true);
  });
  peekButton.addEventListener('keyup', function (e) {
    if (e.key === ' ' || e.key === 'Enter') peek(false);
  });
  peekButton.addEventListener('contextmenu', function (e) { e.preventDefault(); });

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
  //
  // On a first visit, what the page fetched itself (the data, the wasm, the late files) is handed
  // to the worker through a cache of its own, which the worker takes from rather than fetching it
  // all again (sw.js).
  var handing = 'serviceWorker' in navigator && /^https?:$/.test(location.protocol) && !!window.caches &&
      !navigator.serviceWorker.controller;
  var scope = new URL('./', location.href).href;
  var handOverCache = 'quorenta fetched ' + scope;
  var handed = [];
  function handOver(name, body) {
    if (!handing) return;
    var response = body instanceof Response ? body : new Response(body);  // a copy, made now
    handed.push(caches.open(handOverCache).then(function (cache) {
      return cache.put(new URL(name, scope).href, response);
    }).catch(function () {}));
  }
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    Promise.all(handed).then(function () {
      return navigator.serviceWorker.register('sw.js');
    }).then(function (registration) {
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

  // ---- loading: the data the title reads and the game's code, each file said by name if it fails ----
  // The page fetches quorenta.data and quorenta.wasm itself (the wasm compiled while it streams)
  // and runs quorenta.js, fetched meanwhile by the preload in index.html, once the data is here:
  // a file that fails is named on the page, and its button fetches it again, without a reload
  // that would only come back to the same words.
  var restart = document.getElementById('restart');
  var endedText = document.getElementById('ended-text');
  var endedHint = document.getElementById('ended-hint');
  var retries = [];
  var failedFiles = [];
  var sizes = {}, received = {};

  function progress() {
    var total = 0, done = 0;
    Object.keys(sizes).forEach(function (name) {
      total += sizes[name];
      done += Math.min(received[name] || 0, sizes[name]);
    });
    var percent = total > 0 ? Math.min(100, Math.round(done * 100 / total)) : 0;
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
  }

  function showFailure() {
    var names = failedFiles.slice();
    loading.hidden = true;
    firstFrame.hidden = true;
    showEnded(function (said) {
      endedText.textContent = said.notLoaded(names);
      endedHint.textContent = location.protocol === 'file:' ? said.fileHint : said.networkHint;
      endedHint.hidden = false;
      restart.textContent = said.loadAgain;
    });
    restart.focus();
  }

  // `get` until it succeeds: each failure waits for the player's "load again".
  function reliably(name, get) {
    return new Promise(function (resolve) {
      (function attempt() {
        get().then(resolve, function (err) {
          if (window.console) console.warn(name + ': ' + (err && err.message || err));
          if (failedFiles.indexOf(name) < 0) failedFiles.push(name);
          retries.push(attempt);
          showFailure();
        });
      })();
    });
  }

  // A response's body read through, counted for the loading bar.
  function counted(name, response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    sizes[name] = Number(response.headers.get('Content-Length')) || sizes[name] || 0;
    received[name] = 0;
    if (!response.body || !window.ReadableStream) return response;
    var reader = response.body.getReader();
    var stream = new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (got) {
          if (got.done) {
            controller.close();
            return;
          }
          received[name] += got.value.length;
          progress();
          controller.enqueue(got.value);
        });
      },
    });
    return new Response(stream, { headers: response.headers });
  }

  // The two start once the page's first paint is on the screen (with the first frame's picture
  // when there is one), so that nothing of theirs comes before it: their pieces arrive on this
  // thread, counted for the bar. (Lighthouse also counts every file that has come before the
  // largest paint as needed for it.) Where the browser does not say when it painted, or paints
  // nothing (a page opened behind another tab), they start after a moment.
  var painted = new Promise(function (resolve) {
    setTimeout(resolve, 300);
    if (!window.PerformanceObserver) return;
    var poster = !firstFrame.hidden;
    try {
      new PerformanceObserver(function (list, observer) {
        var seen = list.getEntries().some(function (e) {
          return poster ? e.element === firstFrame : e.name === 'first-contentful-paint';
        });
        if (!seen) return;
        observer.disconnect();
        resolve();
      }).observe({ type: poster ? 'largest-contentful-paint' : 'paint', buffered: true });
    } catch (err) {
      // that kind of entry is unknown here: the timer
    }
  });
  var data = painted.then(function () {
    return reliably('quorenta.data', function () {
      return fetch('quorenta.data').then(function (r) { return counted('quorenta.data', r).arrayBuffer(); })
        .then(function (bytes) {
          handOver('quorenta.data', bytes);
          return bytes;
        });
    });
  });
  // Compiled as it streams where the browser can, whatever type the server gives the file.
  var wasm = painted.then(function () {
    return reliably('quorenta.wasm', function () {
      return fetch('quorenta.wasm').then(function (r) {
        var body = counted('quorenta.wasm', r);
        handOver('quorenta.wasm', body.clone());
        if (WebAssembly.compileStreaming) {
          return WebAssembly.compileStreaming(new Response(body.body, { headers: { 'Content-Type': 'application/wasm' } }));
        }
        return body.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
      });
    });
  });
  var dataBytes = null;
  data.then(function (bytes) {
    dataBytes = bytes;
    return reliably('quorenta.js', function () {
      return new Promise(function (resolve, reject) {
        var script = document.createElement('script');
        script.src = 'quorenta.js';
        script.onload = resolve;
        script.onerror = function () {
          script.remove();
          reject(new Error('not loaded'));
        };
        document.body.appendChild(script);
      });
    });
  });

  restart.addEventListener('click', function () {
    if (!retries.length) {
      location.reload();
      return;
    }
    var again = retries;
    retries = [];
    failedFiles = [];
    ended.hidden = true;
    loading.hidden = false;
    again.forEach(function (attempt) { attempt(); });
  });

  // ---- storage: said once when the page cannot keep the game --------------------------------
  var storageTold = false;
  function storageRefused() {
    if (storageTold) return;
    storageTold = true;
    noticeSays = function (said) { notice.textContent = said.storage; };
    noticeSays(words());
    notice.hidden = false;
    setTimeout(function () { notice.hidden = true; }, 12000);
  }

  // ?seed=N fixes the shuffle, as QUORENTA_SEED does on the desktop.
  var seed = new URLSearchParams(location.search).get('seed');

  return {
    canvas: canvas,
    preRun: [function () {
      if (seed !== null && /^[0-9]+$/.test(seed)) ENV.QUORENTA_SEED = seed;
    }],
    // The data the page fetched (quorenta.js runs only once it is here).
    getPreloadedPackage: function () {
      return dataBytes;
    },
    instantiateWasm: function (imports, receive) {
      wasm.then(function (module) {
        return WebAssembly.instantiate(module, imports);
      }).then(function (instance) {
        // The runtime's set-up and the game's start in a task of their own, after the instantiation's.
        return new Promise(function (resolve) { setTimeout(resolve, 0); }).then(function () {
          receive(instance);
        });
      }, function (err) {
        failedFiles = ['quorenta.wasm'];
        showFailure();
        if (window.console) console.warn('quorenta.wasm: ' + (err && err.message || err));
      });
      return {};
    },
    onRuntimeInitialized: function () {
      sizes = {};
      fill.style.width = '100%';
      loading.setAttribute('aria-valuenow', '100');
      loading.hidden = true;
      canvas.focus();
    },
    // The game has drawn its first frame on the canvas: the picture of it goes.
    onFirstFrame: function () {
      firstFrame.hidden = true;
      firstFrame.removeAttribute('src');
    },
    onLateFilesDone: keepOffline,
    onFileFetched: handOver,
    // The files fetched after the first frame are put into the hand-over cache by the game's fetch
    // worker, off this thread; each one's promise settles once it is there.
    handOverCache: handing ? handOverCache : '',
    onFileHanded: function (kept) {
      handed.push(kept);
    },
    onStorageRefused: storageRefused,
    // The game says when the sound is muted, when its quit question can be asked (in play), and
    // when its undo and finished picture act.
    onPageState: function (muted, canQuit, canUndo, canPeek) {
      soundButton.disabled = false;
      soundButton.setAttribute('data-word', muted ? 'soundOff' : 'soundOn');
      soundButton.textContent = words()[soundButton.getAttribute('data-word')];
      soundButton.setAttribute('aria-pressed', String(!muted));
      quitButton.disabled = !canQuit;
      undoButton.disabled = !canUndo;
      if (!canPeek) peek(false);
      peekButton.disabled = !canPeek;
    },
    onGameEnd: function () {
      showEnded(function (said) {
        endedText.textContent = said.ended;
        endedHint.hidden = true;
        restart.textContent = said.playAgain;
      });
      restart.focus();
    },
    onAbort: function () {
      loading.hidden = true;
      firstFrame.hidden = true;
      showEnded(function (said) {
        endedText.textContent = said.broken;
        endedHint.hidden = true;
        restart.textContent = said.playAgain;
      });
    },
    // The game's language, which the page's words follow (and the page's sign while a file loads).
    onPageLanguage: followLanguage,
    pageWords: words,
  };
})();
