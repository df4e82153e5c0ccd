// SPDX-License-Identifier: GPL-3.0-or-later
// A plain static server for the page where python3 is missing: node serve.js PORT SITE.
// It serves the files under SITE only, answers a request it cannot read as a path with 400,
// and never ends on a request: a bad address from a browser must not take the page down.
const http = require('http');
const fs = require('fs');
const path = require('path');

const [port, site] = process.argv.slice(2);
const root = path.resolve(site);
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
                '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

function answer(response, status, text) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(text);
}

// The file a request's path names under the site, or null when it names none.
function file_of(url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://x').pathname);
  } catch {
    return null;  // a broken escape such as "/%"
  }
  if (name.includes('\0')) return null;
  const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

const server = http.createServer((request, response) => {
  const file = file_of(request.url);
  if (file === null) return answer(response, 400, 'bad request');
  fs.readFile(file, (error, bytes) => {
    if (error) return answer(response, 404, 'not found');
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(bytes);
  });
});
server.on('clientError', (error, socket) => socket.destroy());
server.listen(Number(port), '127.0.0.1', () => {
  // The port actually taken, for a caller that asked for port 0.
  console.log(`listening on ${server.address().port}`);
});
