// The PC's speaker in Web Audio: square waves, one tone after the other.
// Browsers let a page make sound only after a gesture; tones before the
// first one go unheard, so the page's input calls startSound at each
// gesture and the host's tones come through sound.

let audio = null, volume = null, soundEnd = 0, hush = 0;

export function startSound() {
  if (audio) return;
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  audio = new Context();
  volume = audio.createGain();
  volume.gain.value = 0.12;
  volume.connect(audio.destination);
  // A running context keeps an audio thread busy even in silence.
  audio.suspend();
}

// A tone of hz for ms after the ones before it; the context sleeps again
// when nothing plays.
export function sound(hz, ms) {
  if (!audio) return;
  if (audio.state === 'suspended') audio.resume();
  const start = Math.max(audio.currentTime, soundEnd);
  soundEnd = start + ms / 1000;
  // Out of hearing range the speaker is as good as silent.
  if (hz >= 20 && hz <= 20000) {
    const wave = audio.createOscillator();
    wave.type = 'square';
    wave.frequency.value = hz;
    wave.connect(volume);
    wave.start(start);
    wave.stop(soundEnd);
  }
  clearTimeout(hush);
  hush = setTimeout(() => audio.suspend(), (soundEnd - audio.currentTime) * 1000 + 2000);
}
