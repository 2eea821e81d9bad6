// A static server for the web folder, on 127.0.0.1 only, used by scripts/web.sh --serve, the
// page's tests and its benchmark. By default it serves as the README asks of a host: the folder's
// brotli or gzip copy of a file where the browser takes it, files named by their contents kept
// for a year, everything else asked again each time (with its tag). Plain, it serves as the
// plainest static hosts do: each file as it is, with its time of change and no word on caching,
// "not modified" when the file is no newer than what the browser has.
//   node serve.mjs FOLDER [PORT] [--plain]     PORT 0 picks a free one; the address is printed
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
  '.md': 'text/plain; charset=utf-8',
  '.gz': 'application/gzip',
  '.br': 'application/octet-stream',
  '': 'text/plain; charset=utf-8',
};
// The folder's files named by their contents: main.0123456789.js.
const Named = /\.[0-9a-f]{10}\.[a-z]+$/;

async function copyOf(file, accepted) {
  for (const [coding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (new RegExp(`\\b${coding}\\b`).test(accepted)) {
      try {
        return { coding, body: await readFile(file + suffix) };
      } catch {
        // no such copy: the next, or the file itself
      }
    }
  }
  return { coding: null, body: await readFile(file) };
}

// Serves folder; resolves to the server once it listens. Each request is counted in served:
// its path, the bytes of its body, its status. The page's tests give two more, to serve a script
// of their own ahead of the page's: own(path) may answer a path itself (with a string, never to be
// kept), and change, by a file's name in the folder, a function that gives its bytes as sent (as
// they are, never a compressed copy).
export function serve(folder, port = 0, { plain = false, own, change = {} } = {}) {
  const root = resolve(folder);
  const served = [];
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    const answer = (status, headers, body) => {
      served.push({ path, bytes: body ? body.length : 0, status });
      response.writeHead(status, headers).end(request.method === 'HEAD' ? undefined : body);
    };
    const owned = own?.(path);
    if (owned !== undefined) {
      const body = Buffer.from(owned);
      const type = Types[extname(path)] || 'application/octet-stream';
      answer(200, { 'Content-Type': type, 'Cache-Control': 'no-store', 'Content-Length': body.length }, body);
      return;
    }
    try {
      if ((await stat(file)).isDirectory()) {
        file = join(file, 'index.html');
      }
      const info = await stat(file);
      const alter = Object.hasOwn(change, relative(root, file)) ? change[relative(root, file)] : null;
      const read = async () => (alter ? alter(await readFile(file)) : readFile(file));
      const headers = { 'Content-Type': Types[extname(file)] || 'application/octet-stream' };
      if (plain) {
        const changed = new Date(Math.floor(info.mtimeMs / 1000) * 1000);
        headers['Last-Modified'] = changed.toUTCString();
        const since = Date.parse(request.headers['if-modified-since'] || '');
        if (!Number.isNaN(since) && changed.getTime() <= since) {
          answer(304, headers);
          return;
        }
        const body = await read();
        answer(200, { ...headers, 'Content-Length': body.length }, body);
        return;
      }
      headers['Cache-Control'] = Named.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache';
      headers.Vary = 'Accept-Encoding';
      const { coding, body } = alter ? { coding: null, body: await read() }
        : await copyOf(file, request.headers['accept-encoding'] || '');
      // The tag of what is sent: the file's, and which copy of it.
      headers.ETag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${coding ? `-${coding}` : ''}"`;
      if (request.headers['if-none-match'] === headers.ETag) {
        answer(304, headers);
        return;
      }
      if (coding) {
        headers['Content-Encoding'] = coding;
      }
      answer(200, { ...headers, 'Content-Length': body.length }, body);
    } catch {
      answer(404, {});
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      server.served = served;
      server.address_ = `http://127.0.0.1:${server.address().port}/`;
      done(server);
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const plain = args.includes('--plain');
  const [folder, port] = args.filter((a) => a !== '--plain');
  if (!folder) {
    console.error('usage: node serve.mjs FOLDER [PORT] [--plain]');
    process.exit(2);
  }
  const server = await serve(folder, Number(port || 0), { plain });
  console.log(`Mirkaz is served at ${server.address_} (Ctrl+C stops it)`);
}
