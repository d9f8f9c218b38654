// The page build's first lines: the sound's context is made while the game's files download.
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
