// The page build's first lines: the sound's context and the canvas's backing are made while the
// game's files download.
//
// Making an AudioContext holds the page for a long moment (hundreds of milliseconds in some
// browsers); made here, that moment passes while the network works, not in the player's first
// click. It waits, suspended, until a gesture lets web_backend_library.js resume it.
setTimeout(function() {
  var AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass || Module['quorentaAudio']) return;
  try {
    var audio = new AudioContextClass({sampleRate: 48000, latencyHint: 'interactive'});
    // A browser that lets it start at once would render silence until the game wants sound.
    if (audio.state == 'running') audio.suspend();
    Module['quorentaAudio'] = audio;
  } catch (err) {
    // made at the first gesture instead
  }
}, 0);

// The same for the canvas: its first drawing makes the browser set up the canvas's memory and its
// first hand-over to the compositor, a task of tens of milliseconds. A black pixel drawn now
// moves that to before the game's first frame. The context's options are the game's own (they
// are fixed by the first call).
(function() {
  var canvas = Module['canvas'] || document.getElementById('canvas');
  if (!canvas || !canvas.getContext) return;
  var ctx = canvas.getContext('2d', {alpha: false});
  if (!ctx) return;
  ctx.fillStyle = '#000';
  ctx.fillRect(0, 0, 1, 1);
})();
