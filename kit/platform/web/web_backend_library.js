// The page side of the browser backend (backend_web.cpp): canvas, pointer and key events, WebAudio, animation frames.
//
// Linked with emscripten's --js-library. State lives in Module.quorentaWeb: the canvas, its 2D
// context and image, the audio context once a gesture has allowed it, and what tests read
// (frames shown, the time to the first one, the event log). The page build exports _malloc and
// _free for the audio buffer and key names; the Node runner links this too but never starts it.

mergeInto(LibraryManager.library, {
  // What a pointer event was. backend_web.cpp has the same list (PointerKind): the two must agree.
  $WebPointerKind: {
    Down: 0,
    Move: 1,
    Up: 2,
    Cancel: 3,
    LeftPage: 4,   // the mouse left the page
    LostFocus: 5,  // the page lost the focus
  },

  // Keys named as the kit names them; others are the browser's own (F11 its full screen).
  $webKeyNames: {
    Escape: 'Escape', Enter: 'Return', Tab: 'Tab', ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up',
    ArrowDown: 'Down', ' ': 'Space', m: 'M', M: 'M', y: 'Y', Y: 'Y', n: 'N', N: 'N',
    z: 'Z', Z: 'Z', x: 'X', X: 'X', u: 'U', U: 'U', p: 'P', P: 'P', Backspace: 'Backspace',
  },

  // Sets up the canvas and listens to the page; 0 when there is no canvas to draw on.
  web_start__deps: ['$WebPointerKind', '$webKeyNames'],
  web_start__sig: 'i',
  web_start: function() {
    var canvas = Module['canvas'] || document.getElementById('canvas');
    if (!canvas || !canvas.getContext) return 0;
    canvas.width = 640;
    canvas.height = 640;
    var ctx = canvas.getContext('2d', {alpha: false});
    if (!ctx) return 0;
    var web = Module['quorentaWeb'] || {events: []};  // events may come before the start
    Module['quorentaWeb'] = web;
    Object.assign(web, {
      canvas: canvas, ctx: ctx, image: ctx.createImageData(640, 640), frames: 0,
      firstFrameMs: -1, audio: null, mixBuffer: 0, listeners: []
    });

    function frameXY(e) {
      var r = canvas.getBoundingClientRect();
      return [Math.floor((e.clientX - r.left) * 640 / r.width), Math.floor((e.clientY - r.top) * 640 / r.height)];
    }
    function pointer(kind, e) {
      var p = frameXY(e);
      _quorenta_web_pointer(kind, p[0], p[1], e.button, e.pointerType == 'touch' ? 1 : 0, e.isPrimary ? 1 : 0,
                            e.timeStamp);
    }
    // Browsers let sound start only from a gesture.
    function startAudio() {
      if (!web.wantAudio) return;
      if (!web.audio) {
        var AudioContextClass = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextClass) return;
        try {
          web.audio = new AudioContextClass({sampleRate: web.wantAudio});
        } catch (err) {
          web.wantAudio = 0;
          return;
        }
        var frames = 2048;
        var node = web.audio.createScriptProcessor(frames, 0, 2);
        web.mixBuffer = _malloc(frames * 8);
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
    listen(window, 'blur', function(e) { _quorenta_web_pointer(WebPointerKind.LostFocus, -1, -1, 0, 0, 1, e.timeStamp); });
    listen(document, 'mouseout', function(e) {
      if (!e.relatedTarget) _quorenta_web_pointer(WebPointerKind.LeftPage, -1, -1, 0, 0, 1, e.timeStamp);
    });
    listen(canvas, 'contextmenu', function(e) { e.preventDefault(); });
    // Presses with Alt, Shift and the auto-repeat of a held key; releases for what shows while held (P).
    function key(e, down) {
      var name = webKeyNames[e.key];
      if (!name) return;
      var bytes = lengthBytesUTF8(name) + 1;
      var text = _malloc(bytes);
      stringToUTF8(name, text, bytes);
      if (down) {
        _quorenta_web_key(text, e.altKey ? 1 : 0, e.shiftKey ? 1 : 0, e.repeat ? 1 : 0);
      } else {
        _quorenta_web_key_up(text);
      }
      _free(text);
      e.preventDefault();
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
    web.startAudio = startAudio;
    // The page's buttons (page.js): sound on and off as M does, the game's quit question as Escape.
    web.mute = function() {
      startAudio();
      _quorenta_web_mute();
    };
    web.quit = function() { _quorenta_web_quit(); };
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
  // up, down, left, right, 16 the guide button) as PadButton numbers (kit/input/input.h: A, B, X,
  // Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder, DpadUp, DpadDown,
  // DpadLeft, DpadRight); -1 for the triggers, which the game has no use for. The two must agree.
  $webPadButtons: [0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5],

  // The controllers as they are now, read once a frame into state[0 ... 2]: the buttons held on
  // any of them (a bit for each PadButton) and the left stick (-32767 ... 32767 on each axis) of
  // the one pushed furthest. Controllers the browser cannot map to the standard layout are read
  // as if it could: most put their face buttons and left stick first all the same.
  web_read_pads__deps: ['$webPadButtons'],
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
      var n = Math.min(pad.buttons.length, webPadButtons.length);
      for (var b = 0; b < n; b++) {
        if (webPadButtons[b] >= 0 && pad.buttons[b].pressed) held |= 1 << webPadButtons[b];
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

  web_page_state__sig: 'vii',
  web_page_state: function(muted, canQuit) {
    if (Module['onPageState']) Module['onPageState'](!!muted, !!canQuit);
  },

  web_set_caption__sig: 'vi',
  web_set_caption: function(text) {
    document.title = UTF8ToString(text);
  },

  // Copies the rectangles (x, y, w, h ints, `count` of them) of the RGBA frame to the canvas.
  web_put_frame__sig: 'viii',
  web_put_frame: function(rgba, rects, count) {
    var web = Module['quorentaWeb'];
    var data = web.image.data;
    for (var i = 0; i < count; i++) {
      var x = HEAP32[(rects >> 2) + 4 * i], y = HEAP32[(rects >> 2) + 4 * i + 1];
      var w = HEAP32[(rects >> 2) + 4 * i + 2], h = HEAP32[(rects >> 2) + 4 * i + 3];
      for (var row = y; row < y + h; row++) {
        var from = rgba + (row * 640 + x) * 4;
        data.set(HEAPU8.subarray(from, from + w * 4), (row * 640 + x) * 4);
      }
      web.ctx.putImageData(web.image, 0, 0, x, y, w, h);
    }
    web.frames++;
    if (web.firstFrameMs < 0) web.firstFrameMs = performance.now();
  },

  // Waits for the animation frame at or just before `due` (performance.now() milliseconds), the
  // time the next game frame is due. A hidden tab gets no animation frames, so the game stands
  // still. An async import (ASYNCIFY_IMPORTS): the game's stack unwinds while it waits.
  web_wait_frame__sig: 'vd',
  web_wait_frame: function(due) {
    return Asyncify.handleSleep(function(wakeUp) {
      function step(t) {
        // Within 2 ms: animation frame times wobble around the display's period.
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

  web_shutdown__sig: 'v',
  web_shutdown: function() {
    var web = Module['quorentaWeb'];
    if (!web) return;
    web.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
    web.listeners = [];
    web.wantAudio = 0;
    if (web.audioNode) web.audioNode.disconnect();
    if (web.audio) web.audio.close();
    web.audio = null;
    // The game has ended (the page offers to start again).
    if (Module['onGameEnd']) Module['onGameEnd']();
  },
});
