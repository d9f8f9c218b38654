// The page side of the browser backend (backend_web.cpp): canvas, pointer and key events, WebAudio, animation frames.
//
// Linked with emscripten's --js-library. State lives in Module.quorentaWeb: the canvas, its 2D
// context and image, the audio context once a gesture has allowed it, and what tests read
// (frames shown, the time to the first one, the event log). The page build exports _malloc and
// _free for the audio buffer and key names; the Node runner links this too but never starts it.

mergeInto(LibraryManager.library, {
  // $WebPointerKind (kit/platform/web/pointer_kind.h) and $WebPadButton (PadButton in
  // kit/input/input.h) come from those headers: cmake/web.cmake writes them into web_enums.js.

  // Keys named as the kit names them (letters by their capital); the kit says which it takes, and
  // the rest are the browser's own (F11 its full screen).
  $webKeyNames: {
    Escape: 'Escape', Enter: 'Return', Tab: 'Tab', ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up',
    ArrowDown: 'Down', ' ': 'Space', Backspace: 'Backspace',
  },
  $webKeyName__deps: ['$webKeyNames'],
  $webKeyName: function(key) {
    if (/^[a-zA-Z]$/.test(key)) return key.toUpperCase();
    return webKeyNames[key] || '';
  },

  // Sets up the canvas and listens to the page; 0 when there is no canvas to draw on.
  web_start__deps: ['$WebPointerKind', '$webKeyName', '$webAudioWorklet', '$webScriptProcessor', '$webFeed'],
  web_start__sig: 'i',
  web_start: function() {
    var canvas = Module['canvas'] || document.getElementById('canvas');
    if (!canvas || !canvas.getContext) return 0;
    // Setting the size, even to the same one, would throw away what page.js prepared.
    if (canvas.width != 640) canvas.width = 640;
    if (canvas.height != 640) canvas.height = 640;
    var ctx = canvas.getContext('2d', {alpha: false});
    if (!ctx) return 0;
    var web = Module['quorentaWeb'] || {events: []};  // events may come before the start
    Module['quorentaWeb'] = web;
    Object.assign(web, {
      canvas: canvas, ctx: ctx, frames: 0,
      firstFrameMs: -1, audio: null, mixBuffer: 0, mixFrames: 0, listeners: [],
      early: []  // input before the first frame (webFeed)
    });

    function frameXY(e) {
      var r = canvas.getBoundingClientRect();
      return [Math.floor((e.clientX - r.left) * 640 / r.width), Math.floor((e.clientY - r.top) * 640 / r.height)];
    }
    function pointer(kind, e) {
      var p = frameXY(e);
      var button = e.button, touch = e.pointerType == 'touch' ? 1 : 0, primary = e.isPrimary ? 1 : 0, ms = e.timeStamp;
      webFeed(web, function() { _quorenta_web_pointer(kind, p[0], p[1], button, touch, primary, ms); },
              kind == WebPointerKind.Down ? 'down' : kind == WebPointerKind.Up ? 'up' : '');
    }
    // Browsers let sound start only from a gesture.
    function startAudio() {
      if (!web.wantAudio) return;
      if (!web.audio) {
        var AudioContextClass = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextClass) return;
        try {
          var early = Module['quorentaAudio'];  // made while the page loaded (page.js)
          web.audio = early && early.sampleRate == web.wantAudio && early.state != 'closed' ? early :
              new AudioContextClass({sampleRate: web.wantAudio, latencyHint: 'interactive'});
        } catch (err) {
          web.wantAudio = 0;
          return;
        }
        if (web.audio.audioWorklet && window.AudioWorkletNode) {
          webAudioWorklet(web);
        } else {
          webScriptProcessor(web);
        }
      }
      if (web.audio.state != 'running' && !document.hidden) web.audio.resume();
    }
    function listen(target, type, fn, options) {
      target.addEventListener(type, fn, options);
      web.listeners.push([target, type, fn, options]);
    }
    listen(canvas, 'pointerdown', function(e) {
      pointer(WebPointerKind.Down, e);
      startAudio();
      e.preventDefault();
    });
    listen(window, 'pointermove', function(e) { pointer(WebPointerKind.Move, e); });
    listen(window, 'pointerup', function(e) {
      pointer(WebPointerKind.Up, e);
      startAudio();
    });
    listen(window, 'pointercancel', function(e) { pointer(WebPointerKind.Cancel, e); });
    // A button let go outside the page sends no event: the page losing focus lets every button go.
    listen(window, 'blur', function(e) {
      var ms = e.timeStamp;
      webFeed(web, function() { _quorenta_web_pointer(WebPointerKind.LostFocus, -1, -1, 0, 0, 1, ms); });
    });
    listen(document, 'mouseout', function(e) {
      var ms = e.timeStamp;
      if (!e.relatedTarget) webFeed(web, function() { _quorenta_web_pointer(WebPointerKind.LeftPage, -1, -1, 0, 0, 1, ms); });
    });
    listen(canvas, 'contextmenu', function(e) { e.preventDefault(); });
    // Presses with Alt, Shift and the auto-repeat of a held key; releases for what shows while held (P).
    function key(e, down) {
      var name = webKeyName(e.key);
      if (!name || !webKitTakesKey(name)) return;
      // On the page's own buttons Tab, Enter and Space are theirs; Tab past the game's last thing
      // leaves the canvas for them.
      var onButton = e.target && e.target.tagName == 'BUTTON';
      if ((name == 'Tab' || name == 'Return' || name == 'Space') && onButton) return;
      if (name == 'Tab' && !e.shiftKey && e.target == canvas && web.tabLeaves) return;
      var alt = e.altKey ? 1 : 0, shift = e.shiftKey ? 1 : 0, repeat = e.repeat ? 1 : 0;
      webFeed(web, function() {
        var bytes = lengthBytesUTF8(name) + 1;
        var text = _malloc(bytes);
        stringToUTF8(name, text, bytes);
        if (down) {
          _quorenta_web_key(text, alt, shift, repeat);
        } else {
          _quorenta_web_key_up(text);
        }
        _free(text);
      }, down ? 'down' : 'up');
      e.preventDefault();
    }
    function webKitTakesKey(name) {
      var bytes = lengthBytesUTF8(name) + 1;
      var text = _malloc(bytes);
      stringToUTF8(name, text, bytes);
      var taken = _quorenta_web_takes_key(text);
      _free(text);
      return taken != 0;
    }
    listen(window, 'keydown', function(e) {
      startAudio();
      key(e, true);
    });
    listen(window, 'keyup', function(e) { key(e, false); });
    // A hidden tab stops the frames (no animation frames come) and the sound.
    listen(document, 'visibilitychange', function() {
      if (!web.audio) return;
      if (document.hidden) web.audio.suspend(); else web.audio.resume();
    });
    // A hidden page wakes a sleeping game: it waits for animation frames instead, which stop.
    listen(document, 'visibilitychange', function() { if (web.wakeSleeper) web.wakeSleeper(); });
    web.startAudio = startAudio;
    // The page's buttons (page.js): sound on and off as M does, the game's quit question as Escape.
    // Through webFeed as every input is, so that a sleeping game wakes and takes them in order.
    web.mute = function() {
      startAudio();
      webFeed(web, function() { _quorenta_web_mute(); });
    };
    web.quit = function() { webFeed(web, function() { _quorenta_web_quit(); }); };
    // 一つ戻す as U (a click on the game's own button), 完成形を見る held as P: a press and its
    // release, each in its frame.
    web.undo = function() { webFeed(web, function() { _quorenta_web_click_point(); }, 'down'); };
    web.peek = function(down) {
      webFeed(web, function() { _quorenta_web_rest_point(down ? 1 : 0); }, down ? 'down' : 'up');
    };
    // Tab from the page's last button back into the game: on to its first thing, as Tab there goes.
    web.tabIn = function() {
      webFeed(web, function() {
        var text = _malloc(4);
        stringToUTF8('Tab', text, 4);
        _quorenta_web_key(text, 0, 0, 0);
        _free(text);
      }, 'down');
    };
    // A page may be closed or frozen once hidden, without another word: the game in progress is
    // kept now, clock and all.
    listen(document, 'visibilitychange', function() {
      if (document.visibilityState == 'hidden') _quorenta_web_hidden();
    });
    listen(window, 'pagehide', function() { _quorenta_web_hidden(); });
    return 1;
  },

  // The game controllers' buttons in the browser's standard layout (0 A, 1 B, 2 X, 3 Y, 4 and 5
  // the shoulders, 6 and 7 the triggers, 8 back, 9 start, 10 and 11 the sticks, 12-15 the d-pad
  // up, down, left, right, 16 the guide button) by their PadButton names; none for the triggers,
  // which the game has no use for.
  $webPadButtonNames: ['A', 'B', 'X', 'Y', 'LeftShoulder', 'RightShoulder', '', '', 'Back', 'Start', 'LeftStick',
                       'RightStick', 'DpadUp', 'DpadDown', 'DpadLeft', 'DpadRight', 'Guide'],

  // The controllers as they are now, read once a frame into state[0 ... 2]: the buttons held on
  // any of them (a bit for each PadButton) and the left stick (-32767 ... 32767 on each axis) of
  // the one pushed furthest. Controllers the browser cannot map to the standard layout are read
  // as if it could: most put their face buttons and left stick first all the same.
  web_read_pads__deps: ['$webPadButtonNames', '$WebPadButton'],
  web_read_pads__sig: 'vi',
  web_read_pads: function(state) {
    var held = 0, x = 0, y = 0;
    var pads = [];
    try {
      if (navigator.getGamepads) pads = navigator.getGamepads();
    } catch (err) {
      pads = [];  // a page the browser denies the controllers to
    }
    for (var i = 0; i < pads.length; i++) {
      var pad = pads[i];
      if (!pad || !pad.connected) continue;
      var n = Math.min(pad.buttons.length, webPadButtonNames.length);
      for (var b = 0; b < n; b++) {
        var button = WebPadButton[webPadButtonNames[b]];
        if (button !== undefined && pad.buttons[b].pressed) held |= 1 << button;
      }
      if (pad.axes.length >= 2) {
        var px = Math.round(Math.max(-1, Math.min(1, pad.axes[0])) * 32767);
        var py = Math.round(Math.max(-1, Math.min(1, pad.axes[1])) * 32767);
        if (px * px + py * py > x * x + y * y) {
          x = px;
          y = py;
        }
      }
    }
    HEAP32[state >> 2] = held;
    HEAP32[(state >> 2) + 1] = x;
    HEAP32[(state >> 2) + 2] = y;
  },

  web_page_state__sig: 'viiiii',
  web_page_state: function(muted, canQuit, tabLeaves, canUndo, canPeek) {
    var web = Module['quorentaWeb'];
    if (web) web.tabLeaves = !!tabLeaves;
    if (Module['onPageState']) Module['onPageState'](!!muted, !!canQuit, !!canUndo, !!canPeek);
  },

  web_set_caption__sig: 'vi',
  web_set_caption: function(text) {
    document.title = UTF8ToString(text);
  },

  // The page's own words follow the game's language (page.js).
  web_set_language__sig: 'vi',
  web_set_language: function(tag) {
    var follow = Module['onPageLanguage'];
    if (follow) follow(UTF8ToString(tag));
  },

  // Copies the rectangles (x, y, w, h ints, `count` of them) of the RGBA frame to the canvas.
  web_put_frame__deps: ['$webLateFetch', '$webFeed'],
  web_put_frame__sig: 'viii',
  web_put_frame: function(rgba, rects, count) {
    var web = Module['quorentaWeb'];
    // The canvas reads the frame straight from the game's memory: no copy, and no garbage for the
    // collector to stop the page for. A new view when the memory has grown (the old one is dead).
    if (!web.frameView || web.frameView.data.buffer !== HEAPU8.buffer || web.frameAt !== rgba) {
      web.frameView = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 640 * 4), 640, 640);
      web.frameAt = rgba;
    }
    for (var i = 0; i < count; i++) {
      var x = HEAP32[(rects >> 2) + 4 * i], y = HEAP32[(rects >> 2) + 4 * i + 1];
      var w = HEAP32[(rects >> 2) + 4 * i + 2], h = HEAP32[(rects >> 2) + 4 * i + 3];
      web.ctx.putImageData(web.frameView, 0, 0, x, y, w, h);
    }
    web.frames++;
    if (web.firstFrameMs < 0) {
      web.firstFrameMs = performance.now();
      // In a task of its own: starting the fetch worker takes a few milliseconds.
      setTimeout(function() { webLateFetch(web); }, 0);
      if (Module['onFirstFrame']) Module['onFirstFrame']();
      // After this task, the game then waiting for its second frame.
      var early = web.early || [];
      web.early = null;
      if (early.length) {
        Promise.resolve().then(function() {
          early.forEach(function(feed) { webFeed(web, feed, feed.kind); });
        });
      }
    }
  },

  // Waits for the animation frame at or just before `due` (performance.now() milliseconds), the
  // time the next game frame is due. A hidden tab gets no animation frames, so the game stands
  // still. An async import (ASYNCIFY_IMPORTS): the game's stack unwinds while it waits.
  web_wait_frame__deps: ['$webAudioTopUp'],
  web_wait_frame__sig: 'vd',
  web_wait_frame: function(due) {
    return Asyncify.handleSleep(function(wakeUp) {
      function step(t) {
        // Within 2 ms: animation frame times wobble around the display's period.
        webAudioTopUp(Module['quorentaWeb']);
        if (t >= due - 2) {
          wakeUp();
        } else {
          requestAnimationFrame(step);
        }
      }
      requestAnimationFrame(step);
    });
  },

  web_message_box__sig: 'iiii',
  web_message_box: function(text, caption, yesNo) {
    var message = UTF8ToString(caption) + '\n\n' + UTF8ToString(text);
    if (yesNo) return confirm(message) ? 1 : 0;
    alert(message);
    return 1;
  },

  web_want_audio__sig: 'vi',
  web_want_audio: function(rate) {
    Module['quorentaWeb'].wantAudio = rate;  // after web_start
  },

  web_log_event__sig: 'vi',
  web_log_event: function(text) {
    var web = Module['quorentaWeb'] = Module['quorentaWeb'] || {events: []};
    var events = web.events;
    events.push(UTF8ToString(text));
    if (events.length > 1000) events.shift();
  },

  web_now__sig: 'd',
  web_now: function() {
    return performance.now();
  },

  web_date_ms__sig: 'd',
  web_date_ms: function() {
    return Date.now();
  },

  web_shutdown__deps: ['$webLateSign'],
  web_shutdown__sig: 'v',
  web_shutdown: function() {
    var web = Module['quorentaWeb'];
    if (!web) return;
    web.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
    web.listeners = [];
    web.wantAudio = 0;
    if (web.audioNode) web.audioNode.disconnect();
    web.audioNode = null;
    webLateSign(web, false);
    if (web.audio) web.audio.close();
    web.audio = null;
    // The game has ended (the page offers to start again).
    if (Module['onGameEnd']) Module['onGameEnd']();
  },
  // ---- Sound: the game's mixer feeds an AudioWorklet ----------------------------------------------
  // The worklet plays what the page posts to it (interleaved stereo chunks) and says every few
  // blocks how many frames it has played; the page keeps 80 to 120 ms queued ahead of it, mixing
  // at animation frames and while the game waits. What it has not been given it plays as
  // silence.
  $webAudioWorklet__deps: ['$webAudioTopUp'],
  $webAudioWorklet: function(web) {
    var code = [
      'class QuorentaOut extends AudioWorkletProcessor {',
      '  constructor() { super(); this.queue = []; this.at = 0; this.played = 0; this.blocks = 0;',
      '    this.port.onmessage = (e) => { this.queue.push(e.data); }; }',
      '  process(inputs, outputs) {',
      '    const left = outputs[0][0], right = outputs[0][1];',
      '    let i = 0;',
      '    while (i < left.length && this.queue.length) {',
      '      const chunk = this.queue[0];',
      '      const n = Math.min(left.length - i, chunk.length / 2 - this.at);',
      '      for (let k = 0; k < n; k++) { left[i + k] = chunk[2 * (this.at + k)]; right[i + k] = chunk[2 * (this.at + k) + 1]; }',
      '      i += n; this.at += n; this.played += n;',
      '      if (this.at * 2 >= chunk.length) { this.queue.shift(); this.at = 0; }',
      '    }',
      '    if (++this.blocks % 16 === 0) this.port.postMessage(this.played);',
      '    return true;',
      '  }',
      '}',
      "registerProcessor('quorenta-out', QuorentaOut);"].join('\n');
    var url = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
    var audio = web.audio;
    audio.audioWorklet.addModule(url).then(function() {
      URL.revokeObjectURL(url);
      if (web.audio !== audio) return;
      var node = new AudioWorkletNode(audio, 'quorenta-out', {numberOfInputs: 0, numberOfOutputs: 1,
                                                              outputChannelCount: [2]});
      web.audioPushed = 0;
      web.audioPlayed = 0;
      web.audioReportMs = performance.now();
      node.port.onmessage = function(e) {
        web.audioPlayed = e.data;
        web.audioReportMs = performance.now();
      };
      node.connect(audio.destination);
      web.audioNode = node;
      web.audioWorklet = true;
      webAudioTopUp(web);
    }, function() {
      if (web.audio === audio) webScriptProcessor(web);  // a page where worklets are refused
    });
  },

  // Once less than 80 ms is queued, mixes what the worklet will want over the next 120 ms, in
  // whole blocks: a few larger posts a second rather than one each frame.
  $webAudioTopUp: function(web) {
    if (!web || !web.audioWorklet || !web.audioNode || !web.audio || web.audio.state != 'running') return;
    var rate = web.audio.sampleRate;
    var played = web.audioPlayed + (performance.now() - web.audioReportMs) * rate / 1000;
    var queued = web.audioPushed - Math.min(played, web.audioPushed);
    if (queued > rate * 0.08) return;
    var want = Math.ceil(rate * 0.12 - queued);
    if (want < 128) return;
    want = Math.min(Math.ceil(want / 128) * 128, 16384);
    if (!web.mixBuffer || web.mixFrames < want) {
      if (web.mixBuffer) _free(web.mixBuffer);
      web.mixBuffer = _malloc(want * 8);
      web.mixFrames = want;
    }
    _quorenta_web_mix(web.mixBuffer, want);
    var chunk = HEAPF32.slice(web.mixBuffer >> 2, (web.mixBuffer >> 2) + want * 2);
    web.audioNode.port.postMessage(chunk, [chunk.buffer]);
    web.audioPushed += want;
  },

  // Where worklets are missing (a page not served from a secure origin): the old processor node,
  // mixing on the page's thread.
  $webScriptProcessor: function(web) {
    var frames = 2048;
    var node = web.audio.createScriptProcessor(frames, 0, 2);
    web.mixBuffer = _malloc(frames * 8);
    web.mixFrames = frames;
    node.onaudioprocess = function(ev) {
      var out = ev.outputBuffer;
      var n = Math.min(out.length, frames);
      _quorenta_web_mix(web.mixBuffer, n);
      var at = web.mixBuffer >> 2;
      var left = out.getChannelData(0);
      var right = out.getChannelData(1);
      for (var i = 0; i < n; i++) {
        left[i] = HEAPF32[at + 2 * i];
        right[i] = HEAPF32[at + 2 * i + 1];
      }
    };
    node.connect(web.audio.destination);
    web.audioNode = node;
  },

  // ---- Input held while the game sleeps ------------------------------------------------------------
  // While the game sleeps through frames where nothing changes, input is held, and the sleep
  // ends: the frames that passed run first, without it, and then it is given (web_release_input),
  // so each frame sees what it would have seen awake.
  //
  // Before the first frame the start-up gives the page its turn now and then: input that comes
  // meanwhile is given once the first frame has gone, when the game waits for its next, as it
  // would have been after one long start-up task.
  $webFeed: function(web, feed, kind) {
    feed.kind = kind;
    if (web.early) {
      web.early.push(feed);
    } else if (web.holding) {
      web.held.push(feed);
      if (web.wakeSleeper) web.wakeSleeper();
    } else {
      feed();
    }
  },

  // Sleeps until `until` (performance.now() milliseconds) or the first input, and returns the
  // time it woke. Input from then on is held until web_release_input.
  web_sleep__sig: 'dd',
  web_sleep: function(until) {
    var web = Module['quorentaWeb'];
    return Asyncify.handleSleep(function(wakeUp) {
      web.holding = true;
      web.held = web.held || [];
      var timer = 0;
      function wake() {
        if (!web.wakeSleeper) return;
        web.wakeSleeper = null;
        clearTimeout(timer);
        wakeUp(performance.now());
      }
      web.wakeSleeper = wake;
      if (web.held.length || document.hidden) {
        wake();
        return;
      }
      timer = setTimeout(wake, Math.max(0, until - performance.now()));
    });
  },

  // A press and its release held together go to separate frames, as they came: the rest waits
  // for the next frame's call.
  web_release_input__sig: 'i',
  web_release_input: function() {
    var web = Module['quorentaWeb'];
    var held = web.held || [];
    var pressed = false;
    var given = 0;
    while (held.length) {
      if (held[0].kind == 'up' && pressed) break;
      var feed = held.shift();
      if (feed.kind == 'down') pressed = true;
      feed();
      given++;
    }
    web.holding = held.length > 0;
    return given;
  },

  // Whether the game may sleep through unchanged frames: not in a hidden page (which waits for
  // animation frames, and so stops) and not with a controller plugged in (read once a frame,
  // it sends no events to wake the game).
  web_may_sleep__sig: 'i',
  web_may_sleep: function() {
    if (document.hidden || window['quorentaNoSleep']) return 0;  // the latter for measuring
    var web = Module['quorentaWeb'];
    if (web.held && web.held.length) return 0;

    try {
      var pads = navigator.getGamepads ? navigator.getGamepads() : [];
      for (var i = 0; i < pads.length; i++) if (pads[i] && pads[i].connected) return 0;
    } catch (err) { /* no controllers for this page */ }
    return 1;
  },

  // ---- Files fetched after the first frame ---------------------------------------------------------
  // The page build lists in Module.quorentaLateFiles what the title does not need, in the order
  // the game wants it; these come one or two at a time after the first frame, each written into
  // the page's file system as it arrives. A file the game asks for first jumps the queue and the
  // game waits for it, a small sign on the page saying so.
  $webLateFiles: function(web) {
    if (!web.late) {
      var names = Module['quorentaLateFiles'] || [];
      web.late = {queue: names.slice(), state: {}, waiters: {}, running: 0, started: false};
      names.forEach(function(name) { web.late.state[name] = 'coming'; });
    }
    return web.late;
  },

  $webLateName: function(path) {
    return path.replace(/^\.?\//, '');
  },

  $webLateFetch__deps: ['$webLateFiles', '$webLateStartOne'],
  $webLateFetch: function(web) {
    var late = webLateFiles(web);
    late.started = true;
    while (late.running < 2 && late.queue.length) webLateStartOne(web, late.queue.shift());
  },

  // The bytes of the site's file `name`, fetched by a worker: the browser's work on a large
  // response (hundreds of kilobytes arriving at once) then holds the worker, not the page, and the
  // page gets the bytes handed over whole. A page that cannot make the worker fetches itself.
  //
  // With `sound`, the file is an Ogg Opus sound, and the worker decodes it too where the browser
  // lets it (webOpusWav): the promise gives {packed: the file, wav: its WAV}, or {packed} alone
  // for the page to decode.
  //
  // With `handOver`, the file is also handed to the page's offline copy (page.js): the worker puts
  // it into the cache the page names (Module.handOverCache) itself, for the page's thread, holding
  // a large body whole to store it, took tens of milliseconds a file; page.js hears of each
  // through onFileHanded. Without the worker the page hands it over (onFileFetched).
  $webLateGet__deps: ['$webOpusWav', '$webWavHeader'],
  $webLateGet: function(web, name, sound, handOver) {
    var url = locateFile(name);
    if (web.fetcher === undefined) {
      web.fetcher = null;
      try {
        // The bytes come over in pieces of at most 256 KiB: a large piece takes the page long
        // to receive.
        var code = [
          'var opusWav = ' + webOpusWav + ';',
          'var wavHeader = ' + webWavHeader + ';',
          'function keep(id, cache, url, r) {',
          '  if (!cache) return;',
          '  var copy = r.clone();',
          '  Promise.resolve().then(function() { return caches.open(cache); })',
          '    .then(function(c) { return c.put(url, copy); })',
          '    .catch(function() {})',
          '    .then(function() { postMessage({id: id, kept: true}); });',
          '}',
          'function sound(id, url, cache) {',
          '  fetch(url).then(function(r) {',
          '    if (!r.ok) throw new Error(url + ": " + r.status);',
          '    keep(id, cache, url, r);',
          '    return r.arrayBuffer();',
          '  }).then(function(packed) {',
          '    var decoded = Promise.resolve().then(function() { return opusWav(new Uint8Array(packed), wavHeader); });',
          '    return decoded.then(function(wav) {',
          '      postMessage({id: id, packed: packed, wav: wav.buffer}, [packed, wav.buffer]);',
          '    }, function() {',
          '      postMessage({id: id, packed: packed}, [packed]);',
          '    });',
          '  }).catch(function(err) { postMessage({id: id, error: String(err && err.message || err)}); });',
          '}',
          'onmessage = function(e) {',
          '  var id = e.data.id, url = e.data.url;',
          '  if (e.data.sound) return sound(id, url, e.data.keep);',
          '  fetch(url).then(function(r) {',
          '    if (!r.ok) throw new Error(url + ": " + r.status);',
          '    keep(id, e.data.keep, url, r);',
          '    var reader = r.body.getReader(), piece = new Uint8Array(262144), at = 0;',
          '    function send() {',
          '      if (at) postMessage({id: id, part: piece.buffer, size: at}, [piece.buffer]);',
          '      piece = new Uint8Array(262144);',
          '      at = 0;',
          '    }',
          '    function pump() {',
          '      return reader.read().then(function(got) {',
          '        if (got.done) { send(); postMessage({id: id, done: true}); return; }',
          '        var bytes = got.value, from = 0;',
          '        while (from < bytes.length) {',
          '          var n = Math.min(bytes.length - from, piece.length - at);',
          '          piece.set(bytes.subarray(from, from + n), at);',
          '          at += n;',
          '          from += n;',
          '          if (at == piece.length) send();',
          '        }',
          '        return pump();',
          '      });',
          '    }',
          '    return pump();',
          '  }).catch(function(err) { postMessage({id: id, error: String(err && err.message || err)}); });',
          '};'].join('\n');
        var blobUrl = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
        var worker = new Worker(blobUrl);
        URL.revokeObjectURL(blobUrl);
        var pending = {}, keeping = {};
        worker.onmessage = function(e) {
          if (e.data.kept) {
            if (keeping[e.data.id]) keeping[e.data.id]();
            delete keeping[e.data.id];
            return;
          }
          var p = pending[e.data.id];
          if (!p) return;
          if (e.data.part) {
            p.parts.push(new Uint8Array(e.data.part, 0, e.data.size));
            return;
          }
          delete pending[e.data.id];
          if (e.data.packed) {
            p.resolve({packed: new Uint8Array(e.data.packed), wav: e.data.wav && new Uint8Array(e.data.wav)});
            return;
          }
          if (e.data.error) {
            // What the worker was keeping of it, if anything, is not waited for.
            if (keeping[e.data.id]) keeping[e.data.id]();
            delete keeping[e.data.id];
            p.reject(new Error(e.data.error));
            return;
          }
          var total = p.parts.reduce(function(sum, part) { return sum + part.length; }, 0);
          var bytes = new Uint8Array(total), at = 0;
          p.parts.forEach(function(part) { bytes.set(part, at); at += part.length; });
          p.resolve(bytes);
        };
        // A worker the page refuses fails what it holds (tried again on the page) and is not used again.
        worker.onerror = function(e) {
          if (e && e.preventDefault) e.preventDefault();
          web.fetcher = null;
          Object.keys(pending).forEach(function(id) { pending[id].reject(new Error('fetch worker failed')); });
          Object.keys(keeping).forEach(function(id) { keeping[id](); });
          worker.terminate();
        };
        web.fetcher = {worker: worker, pending: pending, keeping: keeping, next: 1};
      } catch (err) {
        web.fetcher = null;
      }
    }
    var fetcher = web.fetcher;
    if (!fetcher) {
      return fetch(url).then(function(response) {
        if (!response.ok) throw new Error(url + ': ' + response.status);
        return response.arrayBuffer();
      }).then(function(buffer) {
        var bytes = new Uint8Array(buffer);
        if (handOver && Module['onFileFetched']) Module['onFileFetched'](name, bytes);
        return sound ? {packed: bytes} : bytes;
      });
    }
    return new Promise(function(resolve, reject) {
      var id = fetcher.next++;
      fetcher.pending[id] = {resolve: resolve, reject: reject, parts: []};
      // The worker's own address is a blob's: it is given the file's whole address.
      var cache = handOver && Module['handOverCache'] || '';
      if (cache && Module['onFileHanded']) {
        Module['onFileHanded'](new Promise(function(resolve) { fetcher.keeping[id] = resolve; }));
      }
      fetcher.worker.postMessage({id: id, url: new URL(url, document.baseURI).href, sound: !!sound, keep: cache});
    });
  },

  // A sound the page has as Opus (Module.quorentaPackedSounds), decoded by the browser's own
  // decoder and handed to the game as the WAV it names, in 16-bit samples as the WAVs have. Where
  // the browser cannot decode it, the WAV itself.
  //
  // The fetch worker decodes it where the browser has a decoder there. Decoded on the page
  // instead, the samples come back in one task (the music's 1.5 million at 48 kHz, with the WAV
  // written from them, held the page for about 90 ms): there it is decoded at its WAV's rate
  // (half that for the music), and the WAV is written a slice a task.
  $webLateSound__deps: ['$webLateGet', '$webOpusRate', '$webSoundDecoder', '$webWavBytes'],
  $webLateSound: function(web, name, packed) {
    return webLateGet(web, packed, true, true).then(function(got) {
      if (got.wav) return got.wav;
      var decoder = webSoundDecoder(web, webOpusRate(got.packed));
      if (!decoder) throw new Error('no decoder');
      return new Promise(function(resolve, reject) {
        // The decoder takes the buffer it is given: a copy of its own.
        var promise = decoder.decodeAudioData(got.packed.slice().buffer, resolve, reject);
        if (promise && promise.catch) promise.catch(reject);
      }).then(webWavBytes);
    }).catch(function() { return webLateGet(web, name); });
  },

  // In the fetch worker (its source is copied there, so it uses nothing else of the page's): an
  // Ogg Opus file decoded by the browser's WebCodecs decoder into a 16-bit WAV at 48 kHz, as long
  // as the file says (its last granule position less the pre-skip, which the decoder drops given
  // the file's header). Fails where the browser has no such decoder, or for a file of more than
  // two channels.
  $webOpusWav: function(bytes, wavHeader) {
    var packets = [], pending = [], last = 0, at = 0;
    while (at + 27 <= bytes.length) {
      var capture = String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
      if (capture != 'OggS') throw new Error('not Ogg');
      var page = new DataView(bytes.buffer, bytes.byteOffset + at, 27);
      var granule = page.getUint32(6, true) + page.getInt32(10, true) * 4294967296;  // -1: no packet ends here
      var count = bytes[at + 26], body = at + 27 + count;
      for (var i = 0; i < count; i++) {
        var length = bytes[at + 27 + i];
        pending.push(bytes.subarray(body, body + length));
        body += length;
        if (length == 255) continue;
        var packet = new Uint8Array(pending.reduce(function(sum, part) { return sum + part.length; }, 0));
        pending.reduce(function(to, part) { packet.set(part, to); return to + part.length; }, 0);
        packets.push(packet);
        pending = [];
      }
      if (granule >= 0) last = granule;
      at = body;
    }
    var head = packets[0];
    if (!head || head.length < 19 || String.fromCharCode.apply(null, head.subarray(0, 8)) != 'OpusHead') {
      throw new Error('not Opus');
    }
    var channels = head[9], preSkip = head[10] | head[11] << 8;
    if (channels < 1 || channels > 2 || head[18] != 0) throw new Error('channel layout');
    if (typeof AudioDecoder == 'undefined') throw new Error('no decoder');
    // A packet's length from its first byte: the frame size of its mode and how many frames.
    function micros(packet) {
      var config = packet[0] >> 3, code = packet[0] & 3;
      var size = config < 12 ? [10000, 20000, 40000, 60000][config & 3] :
          config < 16 ? [10000, 20000][config & 1] : [2500, 5000, 10000, 20000][config & 3];
      return size * (code == 0 ? 1 : code == 3 ? packet[1] & 63 : 2);
    }
    var config = {codec: 'opus', sampleRate: 48000, numberOfChannels: channels, description: head};
    return AudioDecoder.isConfigSupported(config).then(function(support) {
      if (!support.supported) throw new Error('no decoder');
      return new Promise(function(resolve, reject) {
        var chunks = [], samples = 0;
        var decoder = new AudioDecoder({
          output: function(data) {
            var floats = new Float32Array(data.numberOfFrames * channels);
            data.copyTo(floats, {planeIndex: 0, format: 'f32'});
            data.close();
            var chunk = new Int16Array(floats.length);
            for (var k = 0; k < floats.length; k++) {
              var x = floats[k];
              chunk[k] = Math.round((x > 1 ? 1 : x < -1 ? -1 : x) * 32767);
            }
            chunks.push(chunk);
            samples += chunk.length;
          },
          error: reject,
        });
        decoder.configure(config);
        var time = 0;
        for (var p = 2; p < packets.length; p++) {
          if (!packets[p].length) continue;
          decoder.decode(new EncodedAudioChunk({type: 'key', timestamp: time, data: packets[p]}));
          time += micros(packets[p]);
        }
        decoder.flush().then(function() {
          decoder.close();
          var keep = last > preSkip ? Math.min(samples, (last - preSkip) * channels) : samples;
          var wav = new Uint8Array(44 + keep * 2);
          wavHeader(wav, channels, 48000, keep * 2);
          var out = new Int16Array(wav.buffer, 44, keep), to = 0;
          for (var c = 0; c < chunks.length && to < keep; c++) {
            var piece = chunks[c].subarray(0, keep - to);
            out.set(piece, to);
            to += piece.length;
          }
          resolve(wav);
        }, reject);
      });
    });
  },

  // The 44 bytes that open a 16-bit PCM WAV of `size` bytes of samples. Also copied into the fetch
  // worker.
  $webWavHeader: function(bytes, channels, rate, size) {
    var view = new DataView(bytes.buffer, bytes.byteOffset, 44);
    var tag = function(at, text) { for (var i = 0; i < 4; i++) view.setUint8(at + i, text.charCodeAt(i)); };
    tag(0, 'RIFF');
    view.setUint32(4, 36 + size, true);
    tag(8, 'WAVE');
    tag(12, 'fmt ');
    view.setUint32(16, 16, true);
    view.setUint16(20, 1, true);  // PCM
    view.setUint16(22, channels, true);
    view.setUint32(24, rate, true);
    view.setUint32(28, rate * channels * 2, true);
    view.setUint16(32, channels * 2, true);
    view.setUint16(34, 16, true);
    tag(36, 'data');
    view.setUint32(40, size, true);
  },

  // The rate of the sound an Ogg Opus file was made from (its header's input rate), 48000 when
  // it does not say.
  $webOpusRate: function(bytes) {
    var at = 27 + (bytes.length > 26 ? bytes[26] : 0);  // the first page's first packet
    var magic = 'OpusHead';
    if (bytes.length < at + 16) return 48000;
    for (var i = 0; i < 8; i++) if (bytes[at + i] != magic.charCodeAt(i)) return 48000;
    var rate = (bytes[at + 12] | bytes[at + 13] << 8 | bytes[at + 14] << 16 | bytes[at + 15] << 24) >>> 0;
    return rate >= 8000 && rate <= 192000 ? rate : 48000;
  },

  // A decoder that gives samples at `rate`: an offline context of that rate, one for each rate,
  // or else the page's audio context at its own rate.
  $webSoundDecoder: function(web, rate) {
    web.soundDecoders = web.soundDecoders || {};
    if (!web.soundDecoders[rate]) {
      var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      try {
        if (Offline) web.soundDecoders[rate] = new Offline(1, 1, rate);
      } catch (err) {
        // a rate this browser's contexts do not take
      }
    }
    var decoder = web.soundDecoders[rate] || web.audio || Module['quorentaAudio'];
    return decoder && decoder.decodeAudioData ? decoder : null;
  },

  // A 16-bit WAV of a sound decoded on the page, written a slice a task so that a long sound does
  // not hold the page. The tasks are messages, which a hidden page does not slow down as it does
  // timers.
  $webWavBytes__deps: ['$webWavHeader'],
  $webWavBytes: function(audio) {
    var channels = audio.numberOfChannels, frames = audio.length;
    var bytes = new Uint8Array(44 + frames * channels * 2);
    webWavHeader(bytes, channels, audio.sampleRate, frames * channels * 2);
    var samples = new Int16Array(bytes.buffer, 44, frames * channels);  // the page's byte order is little-endian
    var data = [];
    for (var c = 0; c < channels; c++) data.push(audio.getChannelData(c));
    var slice = 65536;
    return new Promise(function(resolve) {
      var channel = new MessageChannel();
      var from = 0;
      function write() {
        var to = Math.min(frames, from + slice);
        for (var c = 0; c < channels; c++) {
          var source = data[c];
          for (var i = from, at = from * channels + c; i < to; i++, at += channels) {
            var x = source[i];
            samples[at] = Math.round((x > 1 ? 1 : x < -1 ? -1 : x) * 32767);
          }
        }
        from = to;
        if (from < frames) {
          channel.port2.postMessage(0);
        } else {
          channel.port1.close();
          resolve(bytes);
        }
      }
      channel.port1.onmessage = write;
      channel.port2.postMessage(0);
    });
  },

  $webLateStartOne__deps: ['$FS', '$webLateSign', '$webLateGet', '$webLateSound'],
  $webLateStartOne: function(web, name, tries) {
    var late = web.late;
    if (late.state[name] != 'coming') return;
    late.state[name] = 'fetching';
    late.running++;
    function done(state) {
      late.running--;
      late.state[name] = state;
      if (state == 'there') {
        var bytes = lengthBytesUTF8(name) + 1;
        var text = _malloc(bytes);
        stringToUTF8(name, text, bytes);
        _quorenta_web_file_arrived(text);
        _free(text);
      }
      var waiters = late.waiters[name] || [];
      delete late.waiters[name];
      waiters.forEach(function(w) { w(); });
      if (!Object.keys(late.waiters).length) webLateSign(web, false);
      webLateFetch(web);
      // Every file here: the page may now fetch the site again for keeping offline (page.js),
      // which would otherwise compete with the game's own files.
      if (!late.queue.length && !late.running && !late.done) {
        late.done = true;
        if (Module['onLateFilesDone']) Module['onLateFilesDone']();
      }
    }
    var packed = (Module['quorentaPackedSounds'] || {})[name];
    // Files that come from elsewhere than the site (the player's own pictures, from IndexedDB).
    var source = web.lateSources && web.lateSources[name];
    var got = source ? source() : packed ? webLateSound(web, name, packed) : webLateGet(web, name, false, true);
    got.then(function(bytes) {
      var slash = name.lastIndexOf('/');
      if (slash > 0) FS.mkdirTree('/' + name.slice(0, slash));
      FS.writeFile('/' + name, bytes, {canOwn: true});
      done('there');
    }).catch(function(err) {
      // A dropped connection is tried again a few times; then the file is missing, as a file
      // not on disk would be.
      if ((tries || 0) < 3) {
        late.running--;
        late.state[name] = 'coming';
        setTimeout(function() { webLateStartOne(web, name, (tries || 0) + 1); }, 500);
        return;
      }
      done('failed');
    });
  },

  // The page's own sign that the game is waiting for a file: a spinning ring over the canvas's
  // corner, outside the game's frame.
  $webLateSign: function(web, show) {
    var sign = web.lateSign;
    if (!show) {
      if (sign) sign.hidden = true;
      return;
    }
    if (!sign) {
      sign = web.lateSign = document.createElement('div');
      sign.setAttribute('role', 'status');
      sign.style.cssText = 'position:fixed;width:28px;height:28px;border-radius:50%;box-sizing:border-box;' +
        'border:4px solid rgba(255,255,255,0.35);border-top-color:#fff;pointer-events:none;z-index:10;';
      if (sign.animate) {
        sign.animate([{transform: 'rotate(0deg)'}, {transform: 'rotate(360deg)'}], {duration: 900, iterations: Infinity});
      }
      document.body.appendChild(sign);
    }
    var words = Module['pageWords'] && Module['pageWords']();
    sign.setAttribute('aria-label', (words && words.loading) || '読み込み中');
    var r = web.canvas.getBoundingClientRect();
    sign.style.left = (r.right - 40) + 'px';
    sign.style.top = (r.bottom - 40) + 'px';
    sign.hidden = false;
  },

  web_file_coming__deps: ['$webLateFiles', '$webLateName'],
  web_file_coming__sig: 'ii',
  web_file_coming: function(path) {
    var web = Module['quorentaWeb'];
    if (!web || !Module['quorentaLateFiles']) return 0;
    var state = webLateFiles(web).state[webLateName(UTF8ToString(path))];
    return state == 'coming' || state == 'fetching' ? 1 : 0;
  },

  // Waits for a file that is on its way, fetching it next if it was not already; the game's
  // sounds go on being mixed meanwhile. An async import: the game's stack unwinds.
  web_wait_file__deps: ['$webLateFiles', '$webLateName', '$webLateStartOne', '$webLateSign', '$webAudioTopUp'],
  web_wait_file__sig: 'vi',
  web_wait_file: function(path) {
    var web = Module['quorentaWeb'];
    var name = webLateName(UTF8ToString(path));
    return Asyncify.handleSleep(function(wakeUp) {
      var late = webLateFiles(web);
      var state = late.state[name];
      if (state != 'coming' && state != 'fetching') {
        wakeUp();
        return;
      }
      var mixer = setInterval(function() { webAudioTopUp(web); }, 20);
      (late.waiters[name] = late.waiters[name] || []).push(function() {
        clearInterval(mixer);
        wakeUp();
      });
      webLateSign(web, true);
      if (state == 'coming') {
        var at = late.queue.indexOf(name);
        if (at >= 0) late.queue.splice(at, 1);
        webLateStartOne(web, name);
      }
    });
  },

  // Lets the page have its turn (a task of its own) in the middle of a long job.
  web_yield__deps: ['$webAudioTopUp'],
  web_yield__sig: 'v',
  web_yield: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      setTimeout(function() {
        webAudioTopUp(Module['quorentaWeb']);
        wakeUp();
      }, 0);
    });
  },
});
