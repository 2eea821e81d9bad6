// A static server for the web folder, on 127.0.0.1 only: the types a browser needs, compressed as
// an ordinary static host sends text (gzip when asked), nothing else. Used by scripts/web.sh
// --serve, the page's tests and its benchmark.
//   node serve.mjs FOLDER [PORT]     PORT 0 picks a free one; the address is printed
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
  '.md': 'text/plain; charset=utf-8',
  '': 'text/plain; charset=utf-8',
};
// What a static host compresses: text, and the wasm; pictures are compressed already.
const Compressed = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.svg', '.webmanifest', '.md', '']);

// Serves folder; resolves to the server once it listens. Each request is counted in served.
// answer(path), where given, may answer a path itself (with a string), in place of the folder and
// never to be cached: the page's tests serve their clock ahead of the page's scripts this way.
export function serve(folder, port = 0, { answer } = {}) {
  const root = resolve(folder);
  const served = [];
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    const own = answer?.(path);
    if (own !== undefined) {
      served.push({ path, bytes: Buffer.byteLength(own) });
      const type = Types[extname(path.endsWith('/') ? 'index.html' : path)] || 'application/octet-stream';
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' }).end(own);
      return;
    }
    try {
      if ((await stat(file)).isDirectory()) {
        file = join(file, 'index.html');
      }
      const info = await stat(file);
      // As static hosts do: the browser keeps what it got and asks again with its tag.
      const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
      if (request.headers['if-none-match'] === tag) {
        served.push({ path, bytes: 0 });
        response.writeHead(304, { ETag: tag, 'Cache-Control': 'no-cache' }).end();
        return;
      }
      let body = await readFile(file);
      const type = extname(file);
      const headers = { 'Content-Type': Types[type] || 'application/octet-stream', 'Cache-Control': 'no-cache', ETag: tag };
      if (Compressed.has(type) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = gzipSync(body, { level: 9 });
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      served.push({ path, bytes: body.length });
      response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
    } catch {
      served.push({ path, bytes: 0 });
      response.writeHead(404).end();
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
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const server = await serve(folder, Number(port || 0));
  console.log(`Mirkaz is served at ${server.address_} (Ctrl+C stops it)`);
}
