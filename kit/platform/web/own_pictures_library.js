// The page side of the player's own pictures: kept in IndexedDB, picked with the page's file picker inside the player's gesture or dropped, decoded in a worker.
//
// Linked with emscripten's --js-library beside web_backend_library.js. The pictures' names are
// listed from IndexedDB while the page loads (the game waits for the listing only if it asks
// first); their bytes come after the first frame as late files do, written into the page's file
// system where the game loads them. A picked or dropped file goes to a worker that checks its
// size and header, has the browser decode it upright and scales a large one down, then runs the
// game's own import on the pixels (quorenta-picture.js, the import built alone) and hands back
// the name and PNG; the page writes that into its file system in the file platform_pixels.cpp
// reads, and the game takes it.

mergeInto(LibraryManager.library, {
  // The listing begun when the script loads: {done, names (file names in pictures/), db}.
  $webPictureStore__postset: 'webPictureStore();',
  $webPictureStore: function() {
    if (Module['quorentaPictures']) return Module['quorentaPictures'];
    var store = Module['quorentaPictures'] = {done: false, names: [], db: null, waiters: []};
    function finish() {
      store.done = true;
      store.waiters.splice(0).forEach(function(w) { w(); });
    }
    try {
      if (typeof indexedDB === 'undefined' || typeof window === 'undefined') {
        finish();
        return store;
      }
      var open = indexedDB.open('quorenta', 1);
      open.onupgradeneeded = function() { open.result.createObjectStore('pictures'); };
      open.onsuccess = function() {
        store.db = open.result;
        try {
          var keys = store.db.transaction('pictures').objectStore('pictures').getAllKeys();
          keys.onsuccess = function() {
            store.names = keys.result.filter(function(k) { return typeof k == 'string' && k.indexOf('pictures/') == 0; })
                .map(function(k) { return k.slice('pictures/'.length); });
            finish();
          };
          keys.onerror = finish;
        } catch (err) {
          finish();
        }
      };
      open.onerror = open.onblocked = function() { finish(); };
    } catch (err) {
      finish();
    }
    return store;
  },

  web_pictures_offered__sig: 'i',
  web_pictures_offered: function() { return typeof window !== 'undefined' && typeof document !== 'undefined' ? 1 : 0; },

  // An async import: returns once the listing begun at load is done.
  web_pictures_wait__deps: ['$webPictureStore'],
  web_pictures_wait__sig: 'v',
  web_pictures_wait: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      var store = webPictureStore();
      if (store.done) {
        wakeUp();
      } else {
        store.waiters.push(wakeUp);
      }
    });
  },

  // The names, a line each (malloc'd); each one's bytes join the late files, read from IndexedDB.
  web_pictures_listed__deps: ['$webPictureStore', '$webLateFiles', '$webLateFetch'],
  web_pictures_listed__sig: 'i',
  web_pictures_listed: function() {
    var store = webPictureStore();
    var web = Module['quorentaWeb'];
    if (web && store.db && Module['quorentaLateFiles']) {
      var late = webLateFiles(web);
      web.lateSources = web.lateSources || {};
      store.names.forEach(function(file) {
        var name = 'localStorage/pictures/' + file;
        if (late.state[name]) return;
        late.state[name] = 'coming';
        late.queue.push(name);
        web.lateSources[name] = function() {
          return new Promise(function(resolve, reject) {
            var get = store.db.transaction('pictures').objectStore('pictures').get('pictures/' + file);
            get.onsuccess = function() {
              if (get.result) resolve(new Uint8Array(get.result)); else reject(new Error('gone'));
            };
            get.onerror = function() { reject(get.error); };
          });
        };
      });
      if (late.started) webLateFetch(web);
    }
    var text = store.names.join('\n');
    var bytes = lengthBytesUTF8(text) + 1;
    var p = _malloc(bytes);
    stringToUTF8(text, p, bytes);
    return p;
  },

  // Written whole into the page's file system now (the game draws it from there), and into
  // IndexedDB in a transaction of its own; a write IndexedDB refuses later (full, blocked) is said
  // once on the page, and the picture lasts this visit.
  web_picture_put__deps: ['$webPictureStore', '$FS'],
  web_picture_put__sig: 'iiiii',
  web_picture_put: function(place, name, data, size) {
    var path = '/' + UTF8ToString(place) + '/' + UTF8ToString(name);
    var bytes = HEAPU8.slice(data, data + size);
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
    var store = webPictureStore();
    if (!store.db) return 0;
    var refused = function() { if (Module['onStorageRefused']) Module['onStorageRefused'](); };
    try {
      var tx = store.db.transaction('pictures', 'readwrite');
      tx.objectStore('pictures').put(bytes.buffer, UTF8ToString(name));
      tx.onabort = tx.onerror = refused;
    } catch (err) {
      refused();
    }
    return 1;
  },

  web_picture_remove__deps: ['$webPictureStore', '$FS'],
  web_picture_remove__sig: 'vii',
  web_picture_remove: function(place, name) {
    try {
      FS.unlink('/' + UTF8ToString(place) + '/' + UTF8ToString(name));
    } catch (err) {
    }
    var store = webPictureStore();
    if (!store.db) return;
    try {
      store.db.transaction('pictures', 'readwrite').objectStore('pictures').delete(UTF8ToString(name));
    } catch (err) {
    }
  },

  // ---- picking, dropping, decoding ------------------------------------------------------------

  // Where a click opens the picker in the frame on show, in frame pixels, and whether the focus is
  // there; null when nowhere.
  web_chooser_box__sig: 'viiiiii',
  web_chooser_box: function(has, x1, y1, x2, y2, focused) {
    var web = Module['quorentaWeb'];
    if (!web) return;
    web.chooser = has ? {x1: x1, y1: y1, x2: x2, y2: y2, focused: !!focused} : null;
  },

  web_pictures_start__deps: ['$webPictureDecode', '$webPictureHeaderSides'],
  web_pictures_start__sig: 'viiddiid',
  web_pictures_start: function(minSide, maxSide, maxPixels, maxBytes, coverWidth, coverHeight, longPressMs) {
    var web = Module['quorentaWeb'];
    var canvas = web.canvas;
    web.pictureLimits = {minSide: minSide, maxSide: maxSide, maxPixels: maxPixels, maxBytes: maxBytes,
                         coverWidth: coverWidth, coverHeight: coverHeight};
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = 'image/*';
    input.hidden = true;
    input.id = 'quorenta-picture-input';
    document.body.appendChild(input);
    input.addEventListener('change', function() {
      Array.prototype.forEach.call(input.files || [], function(file) { webPictureDecode(web, file); });
      input.value = '';
    });
    web.pictureInput = input;
    function listen(target, type, fn, options) {
      target.addEventListener(type, fn, options);
      web.listeners.push([target, type, fn, options]);
    }
    function inBox(e) {
      var box = web.chooser;
      if (!box) return false;
      var r = canvas.getBoundingClientRect();
      var x = Math.floor((e.clientX - r.left) * 640 / r.width), y = Math.floor((e.clientY - r.top) * 640 / r.height);
      return box.x1 <= x && x < box.x2 && box.y1 <= y && y < box.y2;
    }
    // The picker opens in the handler of the gesture that pressed the game's button: the release
    // of the press that began on it (a tap's end; not a long press, which the game takes as a
    // right click), or Enter or Space with the focus on it. The game gets the same events as ever.
    var pressed = null;
    listen(canvas, 'pointerdown', function(e) {
      pressed = e.button == 0 && e.isPrimary && inBox(e) ? {id: e.pointerId, at: e.timeStamp} : null;
    });
    listen(window, 'pointerup', function(e) {
      var press = pressed;
      pressed = null;
      if (!press || press.id != e.pointerId || !inBox(e)) return;
      if (e.pointerType == 'touch' && e.timeStamp - press.at >= longPressMs) return;
      input.click();
    });
    listen(window, 'pointercancel', function() { pressed = null; });
    listen(window, 'keydown', function(e) {
      var onControl = e.target && (e.target.tagName == 'BUTTON' || e.target.tagName == 'INPUT');
      if (onControl || e.repeat || e.altKey || !web.chooser || !web.chooser.focused) return;
      if (e.key == ' ' || (e.key == 'Enter' && !e.shiftKey)) input.click();
    });
    // A file dropped on the page while the picture selection shows; elsewhere a drop opens
    // nothing (the browser would leave the game for the file).
    function carriesFiles(e) {
      return e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types || [], 'Files') >= 0;
    }
    listen(window, 'dragover', function(e) {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = web.chooser ? 'copy' : 'none';
    });
    listen(window, 'drop', function(e) {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      if (!web.chooser) return;
      Array.prototype.forEach.call(e.dataTransfer.files || [], function(file) { webPictureDecode(web, file); });
    });
  },

  // The sides a picture's header gives (before its orientation), or null for a format whose
  // header is not read here (the browser's decoder has the last word on those): PNG's IHDR, a
  // JPEG's SOF, WebP's VP8, VP8L or VP8X. Copied into the worker.
  $webPictureHeaderSides: function(b) {
    function be16(i) { return (b[i] << 8) | b[i + 1]; }
    function be32(i) { return ((b[i] << 24) >>> 0) + ((b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]); }
    function le24(i) { return b[i] | (b[i + 1] << 8) | (b[i + 2] << 16); }
    function text(i, n) { return String.fromCharCode.apply(null, Array.prototype.slice.call(b, i, i + n)); }
    if (b.length >= 24 && b[0] == 0x89 && text(1, 3) == 'PNG' && text(12, 4) == 'IHDR') return [be32(16), be32(20)];
    if (b.length >= 4 && b[0] == 0xff && b[1] == 0xd8) {
      var at = 2;
      while (at + 9 < b.length) {
        if (b[at] != 0xff) return [0, 0];  // damaged: no marker where one must be
        var marker = b[at + 1];
        if (marker == 0xff) {
          at++;
          continue;
        }
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
          return [be16(at + 7), be16(at + 5)];
        }
        if (marker == 0xd9 || marker == 0xda) return [0, 0];  // pixels before any frame header
        at += 2 + be16(at + 2);
      }
      return null;  // the header runs past what was read
    }
    if (b.length >= 30 && text(0, 4) == 'RIFF' && text(8, 4) == 'WEBP') {
      var chunk = text(12, 4);
      if (chunk == 'VP8 ') return [(b[26] | (b[27] << 8)) & 0x3fff, (b[28] | (b[29] << 8)) & 0x3fff];
      if (chunk == 'VP8L') {
        return [1 + (((b[22] & 0x3f) << 8) | b[21]), 1 + (((b[24] & 0x0f) << 10) | (b[23] << 2) | ((b[22] & 0xc0) >> 6))];
      }
      if (chunk == 'VP8X') return [1 + le24(24), 1 + le24(27)];
      return [0, 0];
    }
    return null;
  },

  // In the decoding worker: {file, limits, importer (the import's script)} in; {refused: word} or
  // {name, png} out.
  $webPictureWorkerMain: function(headerSides) {
    function refusal(w, h, l) {
      if (w < l.minSide || h < l.minSide) return 'too-small';
      if (w > l.maxSide || h > l.maxSide || w * h > l.maxPixels) return 'too-large';
      return '';
    }
    var loaded = null;
    function importer(url) {
      if (!loaded) {
        loaded = new Promise(function(resolve) {
          importScripts(url);
          resolve(QuorentaPicture({locateFile: function(file) { return new URL(file, url).href; }}));
        });
        loaded.catch(function() { loaded = null; });
      }
      return loaded;
    }
    self.onmessage = function(e) {
      var id = e.data.id, file = e.data.file, l = e.data.limits;
      var refuse = function(word) { postMessage({id: id, refused: word}); };
      if (file.size > l.maxBytes) return refuse('too-large');
      file.slice(0, 1 << 18).arrayBuffer().then(function(head) {
        var sides = headerSides(new Uint8Array(head));
        if (sides) {
          var word = refusal(sides[0], sides[1], l);
          if (word) return refuse(word);
        }
        return createImageBitmap(file, {imageOrientation: 'from-image'}).then(function(bitmap) {
          var w = bitmap.width, h = bitmap.height;
          var word = refusal(w, h, l);
          if (word) return refuse(word);
          // A large picture comes down to twice the cover size, the browser's best filter doing
          // it; the game's own area filter does the rest.
          var scale = Math.max(l.coverWidth / w, l.coverHeight / h) * 2;
          var shrink = scale < 1 ? createImageBitmap(bitmap, {
            resizeWidth: Math.max(l.coverWidth, Math.ceil(w * scale)),
            resizeHeight: Math.max(l.coverHeight, Math.ceil(h * scale)), resizeQuality: 'high'}) : Promise.resolve(bitmap);
          return shrink.then(function(small) {
            var canvas = new OffscreenCanvas(small.width, small.height);
            var ctx = canvas.getContext('2d');
            ctx.drawImage(small, 0, 0);
            var data = ctx.getImageData(0, 0, small.width, small.height).data;
            return importer(e.data.importer).then(function(game) {
              // The game's own import, here: scaled, written as PNG and named.
              var at = game._malloc(data.length);
              game.HEAPU8.set(data, at);
              var word = game.UTF8ToString(game._quorenta_import_pixels(small.width, small.height, at));
              game._free(at);
              if (word) return refuse(word);
              var name = game.UTF8ToString(game._quorenta_imported_name());
              var png = game.HEAPU8.slice(game._quorenta_imported_png(),
                                          game._quorenta_imported_png() + game._quorenta_imported_png_size());
              postMessage({id: id, name: name, png: png.buffer}, [png.buffer]);
            }, function() {
              // The import did not come (the site unreachable, its script not kept): tried again
              // at the next pick.
              refuse('unopenable');
            });
          });
        }, function() { refuse('unreadable'); });
      }, function() { refuse('unopenable'); }).catch(function() { refuse('unreadable'); });
    };
  },

  // Hands `file` to the worker, one at a time in order of arrival, and the answer to the game as
  // a file of its own (platform_pixels.cpp reads it), fed as input is, so a sleeping game wakes.
  $webPictureDecode__deps: ['$webPictureWorkerMain', '$webPictureHeaderSides', '$webFeed', '$FS'],
  $webPictureDecode: function(web, file) {
    if (!web.pictureWorker) {
      var code = '(' + webPictureWorkerMain + ')(' + webPictureHeaderSides + ');';
      var url = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
      web.pictureWorker = new Worker(url);
      URL.revokeObjectURL(url);
      web.pictureWaiting = {};
      web.pictureNext = 1;
      web.pictureWorker.onmessage = function(e) {
        var answer = e.data;
        var then = web.pictureWaiting[answer.id];
        delete web.pictureWaiting[answer.id];
        if (then) then(answer);
      };
    }
    var id = web.pictureNext++;
    web.pictureWaiting[id] = function(answer) {
      var bytes;
      if (answer.refused) {
        bytes = new TextEncoder().encode('QUORENTA-REFUSED' + answer.refused);
      } else {
        bytes = new Uint8Array(16 + 32 + answer.png.byteLength);
        bytes.set(new TextEncoder().encode('QUORENTA-PICTURE' + answer.name), 0);
        bytes.set(new Uint8Array(answer.png), 48);
      }
      var path = '/own-picture-files/' + id;
      FS.mkdirTree('/own-picture-files');
      FS.writeFile(path, bytes, {canOwn: true});
      webFeed(web, function() {
        var n = lengthBytesUTF8(path) + 1;
        var text = _malloc(n);
        stringToUTF8(path, text, n);
        _quorenta_web_picture_decoded(text);
        _free(text);
      });
    };
    web.pictureWorker.postMessage({id: id, file: file, limits: web.pictureLimits,
                                   importer: new URL(locateFile('quorenta-picture.js'), document.baseURI).href});
  },
});
