// SPDX-License-Identifier: GPL-3.0-or-later
// jot in a real browser: Debian's chromium, headless, driven through the DevTools protocol.
// The page is loaded as a user would load it; romaji are typed and converted, a candidate
// chosen, the text saved (the download must be the Shift-JIS text), the page reloaded (the
// learned order and the text must have survived), the editor ended and started again. Then, in
// a browser context of its own: an input method's commit and composition, a paste through the
// clipboard, a region copied and cut to the clipboard and pasted back, and learning kept across
// a reload right after it and across a closed tab. After
// each step the canvas, read back as a bitmap, must be pixel for pixel the headless front end's
// screen for the same keys (text from outside as a key script's UTF-8 characters).
//
//   node page_test.mjs   with JOT_CHROMIUM, JOT_NATIVE (the native jot), JOT_DATA (its data
//                        directory), JOT_SITE (build-web/site) and JOT_SAMPLE (the page's
//                        sample text) in the environment

import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};
const chromiumPath = env('JOT_CHROMIUM');
const nativeJot = env('JOT_NATIVE');
const dataDir = env('JOT_DATA');
const siteDir = env('JOT_SITE');
const sampleFile = env('JOT_SAMPLE');

const WIDTH = 640;
const LINES = 200;
// The window's LCD palette (src/frontend/pictures/window_picture.hpp): ink on paper.
const INK = [0x2a, 0x33, 0x2c];
const PAPER = [0xb4, 0xc0, 0xa4];
// Hang guards only: no step is expected to take long.
const GUARD_MS = 60000;

const work = mkdtempSync(path.join(os.tmpdir(), 'jot-web-test-'));
const cleanups = [() => rmSync(work, { recursive: true, force: true })];

// A promise that fails instead of hanging.
function guarded(promise, what) {
  let timer;
  const guard = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not happen`)), GUARD_MS);
  });
  return Promise.race([promise, guard]).finally(() => clearTimeout(timer));
}

function step(what) {
  console.log(`- ${what}`);
}

// The page's files, served as a plain static server would.
function serve(root) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                  '.css': 'text/css', '.wasm': 'application/wasm' };
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname;
    const file = path.join(root, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(root) || !existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      cleanups.push(() => server.close());
      resolve(`http://127.0.0.1:${server.address().port}/`);
    });
  });
}

// Chromium with its own fresh profile, as the page's storage must start empty.
async function startChromium() {
  const profile = path.join(work, 'profile');
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'];
  // Chromium's sandbox refuses to run as root; a user keeps it.
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const chromium = spawn(chromiumPath, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  cleanups.push(() => chromium.kill());
  const endpoint = await new Promise((resolve, reject) => {
    let seen = '';
    const guard = setTimeout(() => reject(new Error(`chromium did not start:\n${seen}`)), GUARD_MS);
    chromium.stderr.on('data', (chunk) => {
      seen += chunk;
      const match = seen.match(/DevTools listening on (ws:\/\/\S+)/);
      if (match) {
        clearTimeout(guard);
        resolve(match[1]);
      }
    });
    chromium.on('exit', (code) => reject(new Error(`chromium ended (${code}):\n${seen}`)));
  });
  return puppeteer.connect({ browserWSEndpoint: endpoint, defaultViewport: null });
}

// The native editor's screen for the same keys, through its headless front end: a run in a
// directory of its own, holding drive C: and the text as the page holds them at the start of a
// session: fresh copies of the data and the sample, or what an earlier run left.
// A text given is written into the directory before the run, and the run opens it.
let runs = 0;
function replay(from, keys, text = { name: 'SAMPLE.TXT' }, options = []) {
  const dir = path.join(work, `run-${++runs}`);
  if (from) {
    cpSync(from, dir, { recursive: true });
  } else {
    cpSync(path.join(dataDir, 'font'), path.join(dir, 'c', 'font'), { recursive: true });
    cpSync(path.join(dataDir, 'dic'), path.join(dir, 'c', 'dic'), { recursive: true });
    cpSync(sampleFile, path.join(dir, 'SAMPLE.TXT'));
  }
  if (text.bytes) writeFileSync(path.join(dir, text.name), text.bytes);
  const vram = path.join(work, `run-${runs}.vram`);
  const run = spawnSync(nativeJot, ['--frontend=headless', '--data=c', `--keys=${keys}`,
                                    `--vram=${vram}`, ...options, '--', text.name],
                        { cwd: dir, encoding: 'utf8', timeout: GUARD_MS });
  // 3: the keys ran out with the editor still running, as the page's goes on running.
  assert.ok(run.status === 3 || run.status === 0,
            `headless jot ended with ${run.status}: ${run.stderr}`);
  const screen = readFileSync(vram);
  assert.equal(screen.length, 16384);
  // The screen text's rows, when --screen-text=- asked for them.
  return { dir, screen, rows: run.stdout.split('\n') };
}

// Opens a file through the page's button and the browser's file chooser.
async function openFromDisk(page, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: GUARD_MS }),
                                       page.click('#open')]);
  await chooser.accept([file]);
}

async function canvasPixels(page) {
  const picture = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, rgba: btoa(text) };
  });
  return { width: picture.width, height: picture.height, rgba: Buffer.from(picture.rgba, 'base64') };
}

// Every canvas pixel against video memory: scan line y / 2 (tall), ink for a set bit.
function assertSameScreen(picture, vram, what) {
  assert.equal(picture.width, WIDTH, `${what}: canvas width`);
  assert.equal(picture.height, 2 * LINES, `${what}: canvas height (tall)`);
  let differing = 0;
  let first = null;
  for (let y = 0; y < picture.height; ++y) {
    const line = y >> 1;
    const offset = (line % 2) * 0x2000 + (line >> 1) * 80;
    for (let x = 0; x < WIDTH; ++x) {
      const on = (vram[offset + (x >> 3)] & (0x80 >> (x & 7))) !== 0;
      const want = on ? INK : PAPER;
      const i = (y * WIDTH + x) * 4;
      const got = picture.rgba.subarray(i, i + 4);
      if (got[0] !== want[0] || got[1] !== want[1] || got[2] !== want[2] || got[3] !== 255) {
        if (first === null) first = `(${x}, ${y}) is ${[...got]}, not ${want}`;
        ++differing;
      }
    }
  }
  assert.equal(differing, 0, `${what}: ${differing} pixels differ from the headless screen; first ${first}`);
}

// The page is idle once the editor waits for a key and the drives are stored.
async function idle(page) {
  await page.evaluate(() => window.jot.idle());
}

async function type(page, keys) {
  for (const key of keys) {
    if (key.length === 1) await page.keyboard.type(key);
    else await page.keyboard.press(key);
  }
  await idle(page);
}

async function loaded(page) {
  await page.waitForFunction(() => window.jot && window.jot.firstScreenMs !== null,
                             { timeout: GUARD_MS });
  await idle(page);
  return page.evaluate(() => window.jot.firstScreenMs);
}

// The candidates of a reading in the shipped dictionary, as Shift-JIS bytes: lines are
// "READING /CANDIDATE/CANDIDATE/"; neither LF nor "/" is ever a Shift-JIS trail byte.
function candidates(reading) {
  const dictionary = readFileSync(path.join(dataDir, 'dic', 'jisyo.dic'));
  const decoder = new TextDecoder('shift_jis');
  let start = 0;
  while (start < dictionary.length) {
    let end = dictionary.indexOf(0x0a, start);
    if (end < 0) end = dictionary.length;
    const line = dictionary.subarray(start, end);
    if (decoder.decode(line).startsWith(`${reading} /`)) {
      const parts = [];
      let from = line.indexOf(0x2f) + 1;
      for (let slash = line.indexOf(0x2f, from); slash > 0; slash = line.indexOf(0x2f, from)) {
        parts.push(Buffer.from(line.subarray(from, slash)));
        from = slash + 1;
      }
      return parts;
    }
    start = end + 1;
  }
  throw new Error(`the dictionary has no line for ${reading}`);
}

// Downloads land in the test's directory, each under its own id, and are announced.
async function watchDownloads(browser) {
  const downloads = path.join(work, 'downloads');
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior',
                     { behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true });
  const names = new Map();
  const done = [];
  let waiter = null;
  session.on('Browser.downloadWillBegin', (e) => names.set(e.guid, e.suggestedFilename));
  session.on('Browser.downloadProgress', (e) => {
    if (e.state !== 'completed') return;
    done.push({ name: names.get(e.guid), bytes: readFileSync(path.join(downloads, e.guid)) });
    if (waiter) waiter();
  });
  return {
    async next() {
      const guard = Date.now() + GUARD_MS;
      while (done.length === 0) {
        if (Date.now() > guard) throw new Error('no download came');
        await new Promise((resolve) => {
          waiter = resolve;
          setTimeout(resolve, 1000);
        });
      }
      return done.shift();
    },
    pending: () => done.length,
  };
}

async function main() {
  const url = await serve(path.resolve(siteDir));
  const browser = await startChromium();
  cleanups.unshift(() => browser.disconnect());
  const downloads = await watchDownloads(browser);
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport({ width: 1800, height: 1000, deviceScaleFactor: 1 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));

  const sample = readFileSync(sampleFile);
  const [first, second] = candidates('かんじ');
  assert.ok(second, 'かんじ has a second candidate to choose');

  step('a fresh page opens the sample on the first screen');
  await page.goto(url);
  const firstScreenMs = await loaded(page);
  console.log(`  first screen after ${Math.round(firstScreenMs)} ms (from navigation)`);
  assertSameScreen(await canvasPixels(page), replay(null, '').screen, 'the first screen');
  assert.equal(await page.evaluate(() => document.getElementById('file-name').textContent),
               'SAMPLE.TXT');

  step('the canvas is shown at a whole scale of the tall picture');
  const shown = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { width: r.width, height: r.height };
  });
  assert.ok(shown.width >= WIDTH && shown.width % WIDTH === 0, `canvas shown ${shown.width} wide`);
  assert.equal(shown.height, (shown.width / WIDTH) * 2 * LINES);

  step('keys the browser would take stay with the editor');
  await page.evaluate(() => {
    window.keptKeys = [];
    window.addEventListener('keydown', (e) => window.keptKeys.push([e.key, e.defaultPrevented]));
  });
  await type(page, ['Tab', 'Backspace', 'F1', 'Escape']);
  assert.deepEqual(await page.evaluate(() => window.keptKeys),
                   [['Tab', true], ['Backspace', true], ['F1', true], ['Escape', true]]);
  const opening = '{Tab}{BS}{F1}{Esc}';
  assertSameScreen(await canvasPixels(page), replay(null, opening).screen,
                   'after Tab, Backspace and the help screen');

  step('romaji become kana, Space converts them, a second Space shows the next candidate');
  await type(page, ['k', 'a', 'n', 'j', 'i', 'Space']);
  assertSameScreen(await canvasPixels(page), replay(null, `${opening}kanji{Space}`).screen,
                   'the first candidate');
  await type(page, ['Space', 'Enter']);
  const inserted = `${opening}kanji{Space}{Space}{Enter}`;
  assertSameScreen(await canvasPixels(page), replay(null, inserted).screen,
                   'the second candidate inserted');

  step('F2 saves: the text comes back as a download of Shift-JIS bytes');
  await type(page, ['F2', 'y']);
  const saved = await downloads.next();
  assert.equal(saved.name, 'SAMPLE.TXT');
  // Tab and Backspace took each other back; the chosen candidate stands before the sample.
  assert.ok(saved.bytes.equals(Buffer.concat([second, sample])),
            `the download holds ${saved.bytes.length} bytes, not the chosen candidate and the sample`);
  const session1 = replay(null, `${inserted}{F2}y`);
  assert.ok(readFileSync(path.join(session1.dir, 'SAMPLE.TXT')).equals(saved.bytes),
            'the headless editor saved another text');
  assertSameScreen(await canvasPixels(page), session1.screen, 'after the save');

  step('a reload keeps the text and the learned order');
  await page.reload();
  console.log(`  first screen after ${Math.round(await loaded(page))} ms on a reload`);
  assertSameScreen(await canvasPixels(page), replay(session1.dir, '').screen,
                   'the saved text reopened');
  await type(page, ['k', 'a', 'n', 'j', 'i', 'Space']);
  const learned = replay(session1.dir, 'kanji{Space}').screen;
  assertSameScreen(await canvasPixels(page), learned, 'the learned candidate offered first');
  // Learning did change what comes first: a dictionary that learned nothing offers another.
  assert.ok(!learned.equals(replay(null, 'kanji{Space}').screen),
            'the learned dictionary offers the same first candidate as the shipped one');
  await type(page, ['Enter', 'F2', 'y']);
  const again = await downloads.next();
  assert.ok(again.bytes.equals(Buffer.concat([second, second, sample])),
            'the candidate offered first after the reload is not the one chosen before');
  assert.ok(!first.equals(second));
  const session2 = replay(session1.dir, 'kanji{Space}{Enter}{F2}y');
  assertSameScreen(await canvasPixels(page), session2.screen, 'after the second save');

  step('F3 ends the editor: the page says so and starts it again');
  await type(page, ['F3']);
  assert.equal(await page.evaluate(() => document.getElementById('ended').hidden), false);
  await page.click('#start-again');
  await idle(page);
  assert.equal(await page.evaluate(() => document.getElementById('ended').hidden), true);
  assertSameScreen(await canvasPixels(page), replay(session2.dir, '').screen, 'started again');

  step('a text opened from the disk: a changed text is asked about first, then it opens');
  await type(page, ['Tab']);
  const notesFile = path.join(work, 'my notes.txt');
  const notes = Buffer.from([0x83, 0x81, 0x83, 0x82, 0x0d, 0x0a]);  // メモ, CR LF
  writeFileSync(notesFile, notes);
  const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: GUARD_MS }),
                                       page.click('#open')]);
  await chooser.accept([notesFile]);
  await page.waitForFunction(() => !document.getElementById('pending').hidden,
                             { timeout: GUARD_MS });
  await idle(page);
  assertSameScreen(await canvasPixels(page), replay(session2.dir, '{Tab}{F3}').screen,
                   'the question whether to save the changed text');
  await type(page, ['n']);
  // Kept under its own name, and seen by the editor through the alias the native build gives it.
  assert.equal(await page.evaluate(() => document.getElementById('file-name').textContent),
               'my notes.txt (MYNOTE~1.TXT)');
  assert.equal(await page.evaluate(() => document.getElementById('pending').hidden), true);
  const mynotes = { name: 'my notes.txt', bytes: notes };
  assertSameScreen(await canvasPixels(page), replay(session2.dir, '', mynotes).screen,
                   'the opened text');

  step('the opened text is saved back under its own name, and kept between visits');
  await type(page, ['k', 'a', 'n', 'j', 'i', 'Space', 'Enter', 'F2', 'y']);
  const notesSaved = await downloads.next();
  assert.equal(notesSaved.name, 'my notes.txt');
  assert.ok(notesSaved.bytes.equals(Buffer.concat([second, notes])),
            'the opened text was not saved with the learned candidate before it');
  const session4 = replay(session2.dir, 'kanji{Space}{Enter}{F2}y', mynotes);
  await page.reload();
  await loaded(page);
  assert.equal(await page.evaluate(() => document.getElementById('file-name').textContent),
               'my notes.txt (MYNOTE~1.TXT)');
  assertSameScreen(await canvasPixels(page),
                   replay(session4.dir, '', { name: 'my notes.txt' }).screen,
                   'the opened text after a reload');

  step('a text dropped on the page opens at once when nothing is changed');
  const dropped = 'abc\r\n';
  await page.evaluate((bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], 'DROP.TXT'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true,
                                                   cancelable: true }));
  }, dropped);
  await page.waitForFunction(
    () => document.getElementById('file-name').textContent === 'DROP.TXT', { timeout: GUARD_MS });
  await idle(page);
  assertSameScreen(await canvasPixels(page),
                   replay(session4.dir, '', { name: 'DROP.TXT', bytes: Buffer.from(dropped) })
                     .screen,
                   'the dropped text');

  step('leaving the page with a changed text asks first');
  await type(page, ['Tab']);
  const asked = new Promise((resolve) => page.once('dialog', resolve));
  await page.evaluate(() => {
    window.stillHere = true;
    setTimeout(() => location.reload(), 0);
  });
  const dialog = await guarded(asked, 'the question before leaving');
  assert.equal(dialog.type(), 'beforeunload');
  await dialog.dismiss();
  await idle(page);
  assert.equal(await page.evaluate(() => window.stillHere), true, 'the page was left');
  assertSameScreen(await canvasPixels(page),
                   replay(session4.dir, '{Tab}', { name: 'DROP.TXT', bytes: Buffer.from(dropped) })
                     .screen,
                   'the changed text still there');

  step('a paste and what an input method composed go in as they are, in kana mode too');
  const dropText = { name: 'DROP.TXT', bytes: Buffer.from(dropped) };
  assert.equal(await page.evaluate(() => document.getElementById('indicators').textContent),
               'かな 学習ON 修正');
  await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const transfer = new DataTransfer();
    transfer.setData('text/plain', '日本語 abc\n');
    canvas.dispatchEvent(new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true,
                                                       cancelable: true }));
    canvas.dispatchEvent(new CompositionEvent('compositionend', { data: '漢字', bubbles: true }));
  });
  await idle(page);
  // In a key script the blank and the letters would be typed keys (romaji); as text they are
  // keys of scan code 0.
  const pastedKeys = '{Tab}日本語{0x20:0x00}{0x61:0x00}{0x62:0x00}{0x63:0x00}{0x0D:0x00}漢字';
  assertSameScreen(await canvasPixels(page), replay(session4.dir, pastedKeys, dropText).screen,
                   'the pasted and the composed text');

  step('a character without a code is left out, and the page says so beside the canvas');
  await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.setData('text/plain', 'é');
    document.getElementById('screen').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: transfer, bubbles: true, cancelable: true }));
  });
  await idle(page);
  assert.equal(await page.evaluate(() => document.getElementById('indicators').textContent),
               'かな 学習ON 修正 \u2014 1 left out: no Shift-JIS code');
  assertSameScreen(await canvasPixels(page), replay(session4.dir, pastedKeys, dropText).screen,
                   'nothing typed for the character without a code');
  await type(page, ['F10']);
  assert.equal(await page.evaluate(() => document.getElementById('indicators').textContent),
               '直接 学習ON 修正');

  step('a UTF-8 text with LF line ends opens in its rows and is saved back in UTF-8 with LF');
  const utf8Notes = { name: 'my-notes-2027.md', bytes: Buffer.from('一行目\n二行目 〜\n') };
  writeFileSync(path.join(work, utf8Notes.name), utf8Notes.bytes);
  await openFromDisk(page, path.join(work, utf8Notes.name));
  await page.waitForFunction(() => !document.getElementById('pending').hidden,
                             { timeout: GUARD_MS });
  await idle(page);
  await type(page, ['n']);
  assert.equal(await page.evaluate(() => document.getElementById('file-name').textContent),
               'my-notes-2027.md (MY-NOT~1.MD)');
  const utf8Opened = replay(session4.dir, '', utf8Notes, ['--screen-text=-']);
  // The screen text writes 8160h as code page 932 does, U+FF5E.
  assert.deepEqual(utf8Opened.rows.slice(0, 3), ['一行目↵', '二行目 ～↵', '↵']);
  assert.equal(utf8Opened.rows[11], '【MY-NOT~1.MD】を開きました');
  assertSameScreen(await canvasPixels(page), utf8Opened.screen, 'the UTF-8 text opened');
  await type(page, ['F10', 'o', 'k', 'Enter', 'F2', 'y']);
  const utf8Saved = await downloads.next();
  assert.equal(utf8Saved.name, 'my-notes-2027.md');
  assert.equal(utf8Saved.bytes.toString('utf8'), 'ok\n一行目\n二行目 〜\n');
  const utf8Session = replay(session4.dir, '{F10}ok{Enter}{F2}y', utf8Notes);
  assert.ok(readFileSync(path.join(utf8Session.dir, utf8Notes.name)).equals(utf8Saved.bytes),
            'the headless editor saved another text');
  assertSameScreen(await canvasPixels(page), utf8Session.screen, 'after the UTF-8 save');

  step('a text with characters Shift-JIS lacks is refused, saying why, and the editor goes on');
  const unfit = { name: 'café.txt', bytes: Buffer.from('café ☃\nok\n') };
  writeFileSync(path.join(work, unfit.name), unfit.bytes);
  await openFromDisk(page, path.join(work, unfit.name));
  await page.waitForFunction(() => !document.getElementById('refused').hidden,
                             { timeout: GUARD_MS });
  await idle(page);
  const nativeRefusal = spawnSync(nativeJot, ['--frontend=headless', `--data=${path.join(utf8Session.dir, 'c')}`,
                                              '--keys=', unfit.name],
                                  { cwd: work, encoding: 'utf8', timeout: GUARD_MS });
  assert.equal(nativeRefusal.status, 4, 'the native editor took the text');
  assert.equal(await page.evaluate(() => document.getElementById('refused').textContent),
               nativeRefusal.stderr.trimEnd());
  assert.match(nativeRefusal.stderr, /"é" \(U\+00E9\), 1:6 "☃" \(U\+2603\) have no Shift-JIS form/);
  assert.equal(await page.evaluate(() => document.getElementById('pending').hidden), true);
  assert.equal(await page.evaluate(() => document.getElementById('file-name').textContent),
               'my-notes-2027.md (MY-NOT~1.MD)');
  assertSameScreen(await canvasPixels(page), utf8Session.screen, 'the editor still on its text');
  await type(page, ['x']);
  assertSameScreen(await canvasPixels(page),
                   replay(session4.dir, '{F10}ok{Enter}{F2}yx', utf8Notes).screen,
                   'a key after the refusal');

  assert.equal(downloads.pending(), 0, 'a download came that no save asked for');
  assert.deepEqual(problems, [], 'the page raised errors');

  await textFromOutsideAndStoring(browser, url);
}

// A tab of its own browser context (storage of its own, empty at first) in which every file
// time falls in the same millisecond, that of the test's start: what the page stores can then
// follow only from what was written, as it must when a change comes within a second (or a
// millisecond) of the one stored before.
const frozenAt = Date.now();
async function openTab(context, url, problems) {
  const tab = await context.newPage();
  await tab.setViewport({ width: 1800, height: 1000, deviceScaleFactor: 1 });
  tab.on('pageerror', (error) => problems.push(error.message));
  await tab.evaluateOnNewDocument((at) => {
    Date.now = () => at;
  }, frozenAt);
  await tab.goto(url);
  await loaded(tab);
  return tab;
}

async function keysTogether(tab, modifier, key) {
  await tab.keyboard.down(modifier);
  await tab.keyboard.press(key);
  await tab.keyboard.up(modifier);
  await idle(tab);
}

// Where the headless editor's cursor bar stands after keys, on the page's canvas: client
// pixels of its top left (the text area starts 8 pixels in and 4 down; tall lines are two).
async function cursorOnCanvas(tab, from, keys) {
  const rows = replay(from, keys, undefined, ['--screen-text=-']).rows;
  const line = rows.find((row) => row.startsWith('cursor x='));
  const [, x, y] = line.match(/cursor x=(\d+) y=(\d+)/).map(Number);
  return tab.evaluate((cx, cy) => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left + cx * (r.width / 640), top: r.top + cy * (r.height / 200) };
  }, 8 + x, 4 + y);
}

async function textFromOutsideAndStoring(browser, url) {
  const context = await browser.createBrowserContext();
  cleanups.unshift(() => context.close());
  const problems = [];
  let tab = await openTab(context, url, problems);
  let cdp = await tab.createCDPSession();
  const inputState = () => tab.evaluate(() => {
    const input = document.getElementById('input');
    const r = input.getBoundingClientRect();
    return { focused: document.activeElement === input, value: input.value,
             composing: input.classList.contains('composing'), left: r.left, top: r.top,
             visible: getComputedStyle(input).opacity !== '0' };
  });
  assert.equal((await inputState()).focused, true, 'the keys do not go to the textarea');

  step("an input method's commit (Input.insertText) goes in as text, in kana mode too");
  await cdp.send('Input.insertText', { text: '日本語テスト' });
  await idle(tab);
  let keys = '日本語テスト';
  assertSameScreen(await canvasPixels(tab), replay(null, keys).screen, 'the inserted text');
  assert.equal((await inputState()).value, '', 'the text stayed in the textarea');

  step('a composition shows at the cursor while it is composed, and goes in once committed');
  await cdp.send('Input.imeSetComposition', { text: 'にほんご', selectionStart: 4, selectionEnd: 4 });
  await idle(tab);
  const composing = await inputState();
  assert.equal(composing.composing, true, 'no composition is shown');
  assert.equal(composing.visible, true, 'the composition is not visible');
  assert.equal(composing.value, 'にほんご');
  const cursor = await cursorOnCanvas(tab, null, keys);
  assert.ok(Math.abs(composing.left - cursor.left) < 1 && Math.abs(composing.top - cursor.top) < 1,
            `the composition shows at (${composing.left}, ${composing.top}), not at the cursor ` +
            `(${cursor.left}, ${cursor.top})`);
  // Nothing of it is the editor's before the commit.
  assertSameScreen(await canvasPixels(tab), replay(null, keys).screen, 'while composing');
  await cdp.send('Input.insertText', { text: '日本語' });
  await idle(tab);
  keys += '日本語';
  assertSameScreen(await canvasPixels(tab), replay(null, keys).screen, 'the committed composition');
  const committed = await inputState();
  assert.equal(committed.composing, false, 'the composition is still shown');
  assert.equal(committed.value, '');
  // Keys typed after it are keys again, each typed once.
  await type(tab, ['F10', 'a', 'b', 'F10']);
  keys += '{F10}ab{F10}';
  assertSameScreen(await canvasPixels(tab), replay(null, keys).screen, 'keys after the commit');

  step("Ctrl+V pastes the clipboard's text; with nothing to paste it is the editor's line insert");
  await context.overridePermissions(new URL(url).origin,
                                    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await tab.evaluate(() => navigator.clipboard.writeText('貼り付け\n'));
  await keysTogether(tab, 'Control', 'KeyV');
  keys += '貼り付け{0x0D:0x00}';
  assertSameScreen(await canvasPixels(tab), replay(null, keys).screen, 'the pasted text');
  await tab.evaluate(() => navigator.clipboard.writeText(''));
  await keysTogether(tab, 'Control', 'KeyC');
  await keysTogether(tab, 'Control', 'KeyV');
  keys += '{C-c}{C-v}';
  assertSameScreen(await canvasPixels(tab), replay(null, keys).screen, 'the copied row inserted');
  // A right click puts the textarea under the pointer, so that the menu that opens is the
  // textarea's, with its Paste; the next key wait puts it back at the cursor.
  const rect = await tab.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 4 };
  });
  // (The press alone, as the menu itself would take the keys that follow.)
  const under = await tab.evaluate((x, y) => {
    document.getElementById('screen').dispatchEvent(
      new MouseEvent('mousedown', { button: 2, clientX: x, clientY: y, bubbles: true }));
    return document.elementFromPoint(x, y).id;
  }, rect.x, rect.y);
  assert.equal(under, 'input', 'the context menu is not the textarea\'s');
  await type(tab, ['ArrowLeft']);
  keys += '{Left}';
  assertSameScreen(await canvasPixels(tab), replay(null, keys).screen, 'after the right click');
  const back = await cursorOnCanvas(tab, null, keys);
  const placed = await inputState();
  assert.ok(Math.abs(placed.left - back.left) < 1 && Math.abs(placed.top - back.top) < 1,
            `the textarea is at (${placed.left}, ${placed.top}), not back at the cursor ` +
            `(${back.left}, ${back.top})`);

  step("a region copied goes to the browser's clipboard as UTF-8 with LF; Ctrl+V pastes it back");
  // The first line as the steps above made it: the committed texts, "ab" typed in direct mode,
  // the paste and its line end. Shift+Down from the text's start marks it with its line end.
  const firstLine = '日本語テスト' + '日本語' + 'ab' + '貼り付け';
  await tab.evaluate(() => navigator.clipboard.writeText('something else'));
  await keysTogether(tab, 'Control', 'KeyT');
  await keysTogether(tab, 'Shift', 'ArrowDown');
  keys += '{C-t}{S-Down}';
  assertSameScreen(await canvasPixels(tab), replay(null, keys).screen, 'the region marked');
  await keysTogether(tab, 'Control', 'KeyC');
  keys += '{C-c}';
  assertSameScreen(await canvasPixels(tab), replay(null, keys).screen, 'the region copied');
  assert.equal(await tab.evaluate(() => navigator.clipboard.readText()), `${firstLine}\n`,
               "the browser's clipboard does not hold the region");
  // The page pastes the browser's clipboard as text: the same text as the editor's own paste
  // of its region clipboard.
  await keysTogether(tab, 'Control', 'KeyV');
  const asText = '日本語テスト日本語{0x61:0x00}{0x62:0x00}貼り付け{0x0D:0x00}';
  const pastedScreen = replay(null, keys + asText).screen;
  assert.ok(pastedScreen.equals(replay(null, `${keys}{C-v}`).screen),
            "the region as text is not what the editor's own paste inserts");
  keys += asText;
  assertSameScreen(await canvasPixels(tab), pastedScreen, 'the region pasted back');
  // Cut: the region leaves the text, and the clipboard holds it.
  await keysTogether(tab, 'Control', 'KeyT');
  await keysTogether(tab, 'Shift', 'ArrowRight');
  await keysTogether(tab, 'Shift', 'ArrowRight');
  await keysTogether(tab, 'Control', 'KeyX');
  keys += '{C-t}{S-Right}{S-Right}{C-x}';
  assertSameScreen(await canvasPixels(tab), replay(null, keys).screen, 'the region cut');
  assert.equal(await tab.evaluate(() => navigator.clipboard.readText()), '日本',
               "the browser's clipboard does not hold the cut");

  step('learning stored at once: a reload right after it offers the learned candidate first');
  const [, second] = candidates('かんじ');
  await type(tab, ['k', 'a', 'n', 'j', 'i', 'Space', 'Space', 'Enter']);
  keys += 'kanji{Space}{Space}{Enter}';
  const learnedRun = replay(null, keys);
  assertSameScreen(await canvasPixels(tab), learnedRun.screen, 'the second candidate inserted');
  // The text is not saved: leaving asks, and the text goes back to the stored one.
  const leave = (dialog) => dialog.accept();
  tab.on('dialog', leave);
  await tab.reload();
  await loaded(tab);
  tab.off('dialog', leave);
  assertSameScreen(await canvasPixels(tab), replay(learnedRun.dir, '').screen, 'reloaded');
  await type(tab, ['k', 'a', 'n', 'j', 'i', 'Space']);
  const learned = replay(learnedRun.dir, 'kanji{Space}').screen;
  assert.ok(!learned.equals(replay(null, 'kanji{Space}').screen), 'nothing was learned');
  assertSameScreen(await canvasPixels(tab), learned, 'the learned candidate after the reload');
  assert.ok(second, 'かんじ has a second candidate');

  step('a tab closed while its key waits store nothing keeps what it learned: hiding it stores');
  await type(tab, ['Enter']);
  await tab.evaluate(() => {
    window.jot.holdKeyWaitStores = true;
  });
  await type(tab, ['k', 'a', 'm', 'i', 'Space', 'Space', 'Enter']);
  const kamiRun = replay(learnedRun.dir, 'kanji{Space}{Enter}kami{Space}{Space}{Enter}');
  assertSameScreen(await canvasPixels(tab), kamiRun.screen, 'the second candidate of かみ');
  assert.equal(await tab.evaluate(() => Module.jotUnstored()), true,
               'the hook did not hold the store');
  // Another tab in front hides this one: the page stores what it holds, and says when done.
  const front = await context.newPage();
  await front.bringToFront();
  await tab.waitForFunction(() => document.visibilityState === 'hidden', { timeout: GUARD_MS });
  await tab.evaluate(() => Module.jotStored());
  assert.equal(await tab.evaluate(() => Module.jotUnstored()), false, 'hiding stored nothing');
  await tab.close();
  await front.close();
  tab = await openTab(context, url, problems);
  await type(tab, ['k', 'a', 'm', 'i', 'Space']);
  const kami = replay(kamiRun.dir, 'kami{Space}').screen;
  assert.ok(!kami.equals(replay(learnedRun.dir, 'kami{Space}').screen), 'かみ learned nothing');
  assertSameScreen(await canvasPixels(tab), kami, 'the word learned in the closed tab');
  assert.deepEqual(problems, [], 'the pages raised errors');
}

let failed = false;
try {
  await main();
  console.log('1 passed, 0 failed');
} catch (error) {
  failed = true;
  console.error(error);
  console.log('0 passed, 1 failed');
} finally {
  for (const cleanup of cleanups) {
    try {
      await cleanup();
    } catch (e) {
      // Cleaning up after a failure must not hide it.
    }
  }
}
process.exit(failed ? 1 : 0);
