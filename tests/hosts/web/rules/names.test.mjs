// The names files come in under: the proposals when the editor cannot type
// a file's own, the user's answers, and the clip's name for pictures; and
// which files are pictures.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pageModule } from './page.mjs';

const { nameToKeep, clipNameOfPictures, pictureKind } = await pageModule('import.js');

// The editor's rules in small: up to 8 capitals and digits before .CLI; a
// longer name is cut to 6 and ~variant; taken: the names the folder holds.
function rules(taken = []) {
  return {
    nameFor(fileName, variant) {
      const stem = fileName.replace(/\.cli$/i, '').toUpperCase();
      if (!/^[A-Z0-9]+$/.test(stem)) return { fine: false, name: 'FILE~' + (variant + 1) + '.CLI', why: 'it has a character that names cannot hold' };
      if (stem.length > 8) return { fine: false, name: `${stem.slice(0, 6)}~${variant + 1}.CLI`, why: 'it is too long' };
      return { fine: true, name: stem + '.CLI', why: '' };
    },
    found: (name) => (taken.includes(name) ? name : ''),
  };
}

// The questions asked and the answers given, one after the other.
function asker(answers) {
  const asked = [];
  return { asked, ask: (question, proposal) => { asked.push([question, proposal]); return answers.shift(); } };
}

test('a name the editor can type is kept without a question', () => {
  const a = asker([]);
  assert.equal(nameToKeep('walk.cli', rules(), a.ask), 'WALK.CLI');
  assert.deepEqual(a.asked, []);
});

test('proposals skip the names the folder holds, and the user has the last word', () => {
  const cases = [
    // [taken, answers, kept, the proposals shown]
    [[], [null], null, ['LONGWA~1']],
    [['LONGWA~1.CLI', 'LONGWA~2.CLI'], ['LONGWA3'], 'LONGWA3.CLI', ['LONGWA~3']],
    [[], ['mine.cli'], 'MINE.CLI', ['LONGWA~1']],
    // A typed name the editor cannot type either is asked about again, with
    // why, and one of its own proposed.
    [[], ['no good', 'ok'], 'OK.CLI', ['LONGWA~1', 'FILE~1']],
    [[], ['no good', null], null, ['LONGWA~1', 'FILE~1']],
  ];
  for (const [taken, answers, kept, proposals] of cases) {
    const a = asker([...answers]);
    const what = `taken ${taken}, answered ${answers}`;
    assert.equal(nameToKeep('LONGWALKING.CLI', rules(taken), a.ask), kept, what);
    assert.deepEqual(a.asked.map(([, p]) => p), proposals, what);
    assert.match(a.asked[0][0], /^LONGWALKING\.CLI: it is too long, so the editor could not load it by its name/);
    if (a.asked[1]) assert.match(a.asked[1][0], /^no good: it has a character that names cannot hold\. Bring LONGWALKING\.CLI in as:/);
  }
});

test('the clip that pictures make is named after the first, without its frame number', () => {
  const cases = [
    [['walk.png'], 'walk.CLI'],
    [['walk.gif'], 'walk.CLI'],
    [['walk_1.png', 'walk_2.png'], 'walk.CLI'],
    [['walk-01.png', 'walk-02.png'], 'walk.CLI'],
    [['walk 001.png', 'walk 002.png'], 'walk.CLI'],
    [['walk1.png', 'walk2.png'], 'walk.CLI'],
    // A single picture keeps its name whole; a name that is only a number too.
    [['walk_1.png'], 'walk_1.CLI'],
    [['1.png', '2.png'], '1.CLI'],
  ];
  for (const [files, name] of cases) assert.equal(clipNameOfPictures(files), name, files.join(' '));
});

test('which files are pictures: by their first bytes, and by name when these say nothing', () => {
  const bytes = (...parts) => new Uint8Array(parts.flatMap((p) => (typeof p === 'string' ? [...p].map((c) => c.charCodeAt(0)) : [p])));
  const png = bytes(0x89, 'PNG\r\n', 0x1a, '\n', 0, 0), gif = bytes('GIF89a', 1, 2), gif87 = bytes('GIF87a');
  const cases = [
    [png, 'a.png', 'png'], [png, 'noname', 'png'], [gif, 'a.gif', 'gif'], [gif87, 'x', 'gif'],
    // A file named as a clip is a clip, whatever it starts with.
    [png, 'A.CLI', null], [gif, 'b.cli', null],
    // Named as a picture but neither: a picture that cannot be read ('-').
    [bytes('hello'), 'a.PNG', '-'], [new Uint8Array(0), 'b.gif', '-'],
    [bytes('hello'), 'notes.txt', null], [bytes(0x89, 'PNG'), 'short', null],
  ];
  for (const [head, name, kind] of cases) assert.equal(pictureKind(head, name), kind, name);
});
