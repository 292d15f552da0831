// The panel beside the picture: its fold, the how-to, the full screen
// button, the clips of the work folder (to download, delete or make
// pictures of), the word on recovery copies an earlier session kept, and
// the status line. Opened once by main.js.
import { giveBackKeys } from './input.js';

const $ = (id) => document.getElementById(id);
export const baseName = (path) => path.slice(path.lastIndexOf('/') + 1);
export const isClip = (name) => /\.cli$/i.test(name);
export const isRecoveryCopy = (name) => /^RECOVER(Y|[1-9])\.CLI$/i.test(name);

export function openPanel({ toggleFullScreen }) {
  const body = document.body, fold = $('fold');
  function setFolded(folded) {
    body.classList.toggle('folded', folded);
    fold.textContent = folded ? 'Show panel' : 'Hide panel';
    fold.setAttribute('aria-expanded', String(!folded));
  }
  fold.addEventListener('click', () => {
    setFolded(!body.classList.contains('folded'));
    giveBackKeys();
  });
  setFolded(false);

  // The how-to is open on the first visit only.
  const howto = $('howto');
  try {
    howto.open = !localStorage.getItem('flimmerkin.howto');
    localStorage.setItem('flimmerkin.howto', 'seen');
  } catch (err) {
    // Without storage it stays open.
  }

  $('full').addEventListener('click', () => { giveBackKeys(); toggleFullScreen(); });
  $('panel').addEventListener('click', (e) => { if (e.target.closest('a, button')) setTimeout(giveBackKeys, 0); });

  let told = [];
  // The status line: text alone, or after what was told before with more.
  function tell(text, more) {
    told = more ? [...told, text] : [text];
    $('status').textContent = told.join('\n');
  }

  let links = [];
  // A link that downloads blob as name.
  function offer(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.textContent = name;
    links.push(a.href);
    return a;
  }

  // The clips of the folder root of FS; flush() sends a change to the
  // storage; picturesFor(name, read) the box that makes pictures of a clip.
  // recoveryNotice(names) is the program's word on the recovery copies of
  // these names.
  function clipList({ FS, root, flush, picturesFor, recoveryNotice }) {
    const clipNames = () => FS.readdir(root)
      .filter((n) => isClip(n) && FS.isFile(FS.stat(root + '/' + n).mode)).sort();

    // At a start, the clips that an earlier session kept when it went unsaved.
    let recoveryCopies = [];
    function showRecoveryCopies(names) {
      recoveryCopies = names;
      const notice = $('recovery');
      notice.hidden = !names.length;
      if (names.length) notice.textContent = recoveryNotice(names);
    }

    function deleteClip(name) {
      giveBackKeys();
      if (!confirm(`Delete ${name} from the work folder? It cannot be brought back.`)) return;
      try {
        FS.unlink(root + '/' + name);
        tell(`${name} deleted`);
      } catch (err) {
        tell(`${name} could not be deleted: ${err}`);
      }
      flush();
    }

    function show() {
      for (const url of links) URL.revokeObjectURL(url);
      links = [];
      const list = $('clips');
      list.replaceChildren();
      for (const name of clipNames()) {
        const bytes = FS.readFile(root + '/' + name);
        const item = document.createElement('li');
        const remove = document.createElement('button');
        remove.className = 'delete';
        remove.textContent = '\u00d7';
        remove.title = 'Delete ' + name;
        remove.setAttribute('aria-label', remove.title);
        remove.addEventListener('click', () => deleteClip(name));
        item.append(offer(new Blob([bytes], { type: 'application/octet-stream' }), name),
                    ` ${bytes.length} bytes `, remove, picturesFor(name, () => FS.readFile(root + '/' + name)));
        list.append(item);
      }
      const notice = $('recovery');
      if (notice.hidden) return;
      // A copy gone (loaded and filed, or deleted) needs no word any more.
      const left = recoveryCopies.filter((n) => clipNames().includes(n));
      if (left.length !== recoveryCopies.length) showRecoveryCopies(left);
    }

    return { show, noteRecoveryCopies: () => showRecoveryCopies(clipNames().filter(isRecoveryCopy)) };
  }

  return { tell, offer, clipList };
}
