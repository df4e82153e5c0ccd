// SPDX-License-Identifier: GPL-3.0-or-later
// The page's node server (scripts/serve.js) against requests a browser or a prober may send:
// it serves the site's files, answers what is no path with 400 and what is not there with 404,
// and is still serving after each of them.
//   node serve_test.mjs SOURCE_DIR WORK_DIR
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import readline from 'node:readline';

const [sourceDir, workDir] = process.argv.slice(2);
const site = path.join(workDir, 'site');
mkdirSync(site, { recursive: true });
writeFileSync(path.join(site, 'index.html'), 'the page');
writeFileSync(path.join(workDir, 'secret'), 'outside the site');

const server = spawn('node', [path.join(sourceDir, 'scripts/serve.js'), '0', site],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
let ended = null;
server.on('exit', (code, signal) => { ended = signal ?? code; });
const port = await new Promise((resolve, reject) => {
  const lines = readline.createInterface({ input: server.stdout });
  lines.on('line', (line) => {
    const match = /^listening on (\d+)$/.exec(line);
    if (match) resolve(Number(match[1]));
  });
  server.on('exit', () => reject(new Error('the server ended before it listened')));
});

function get(requestPath) {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, path: requestPath }, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, body }));
    });
    request.on('error', reject);
    request.end();
  });
}

const cases = [
  ['/', 200, 'the page'],
  ['/index.html', 200, 'the page'],
  ['/%', 400],
  ['/%00', 400],
  ['/index.html%00.js', 400],
  ['/%E0%A4%A', 400],
  ['/../secret', 404],
  ['/%2e%2e/secret', 404],
  ['/missing.js', 404],
];
let failures = 0;
for (const [requestPath, status, body] of cases) {
  const answer = await get(requestPath);
  const alive = (await get('/')).status === 200 && ended === null;
  const ok = answer.status === status && (body === undefined || answer.body === body) && alive;
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${requestPath}: ${answer.status}` +
              `${alive ? '' : ' (the server stopped serving)'}`);
}
server.kill();
console.log(`${cases.length - failures} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
