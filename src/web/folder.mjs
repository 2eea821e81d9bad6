// Puts the web folder together from its staged files: scripts and styles minified, every file but
// the page, its manifest, the service worker and the licences named by its contents (so that any
// cache may keep it for ever), the references between files rewritten to those names, the service
// worker given this version's files with their digests, and beside each file that compresses a
// gzip and a brotli copy for servers that send such copies as they are.
//   node folder.mjs STAGING FOLDER VERSION ESBUILD
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [staging, folder, version, esbuild] = process.argv.slice(2);
if (!esbuild) {
  console.error('usage: node folder.mjs STAGING FOLDER VERSION ESBUILD');
  process.exit(2);
}

// Named as they are: what the browser asks for by a fixed name, and what only people read.
const Fixed = new Set(['index.html', 'manifest.webmanifest', 'sw.js', 'LICENSE', 'CARDS.md']);
// Not the page's: the service worker neither lists nor keeps them.
const Unlisted = new Set(['sw.js', 'LICENSE', 'CARDS.md']);
// What a page needs to start, which the service worker fetches as it installs (the pictures it
// keeps as the page says which set its screen uses).
const Shell = ['index.html', 'main.js', 'mirkaz.js', 'mirkaz.wasm', 'hint-worker.js', 'style.css',
  'manifest.webmanifest', 'mirkaz.svg'];
const Modules = new Set(['main.js', 'mirkaz.js', 'hint-worker.js']);
const isText = (name) => /\.(html|js|css|webmanifest|svg|md)$/.test(name) || name === 'LICENSE';
const compresses = (name) => isText(name) || name.endsWith('.wasm');

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
// A file's name where it stands as a name: not part of a longer one.
const mention = (name) => new RegExp(`(?<![\\w@.-])${escape(name)}(?![\\w.-])`, 'g');

const staged = readdirSync(staging).sort();
for (const name of Shell) {
  if (!staged.includes(name)) {
    throw new Error(`${name} is not staged`);
  }
}
const sources = new Map(staged.map((name) => [name, readFileSync(join(staging, name))]));
// Which renamed files each file of the page names (the licences are left as written).
const renamed = staged.filter((name) => !Fixed.has(name));
const mentions = new Map(staged.map((name) => [name, isText(name) && !Unlisted.has(name)
  ? renamed.filter((other) => other !== name && mention(other).test(sources.get(name).toString('utf8')))
  : []]));

function minified(name, text) {
  const loader = name.endsWith('.css') ? 'css' : name.endsWith('.js') ? 'js' : null;
  if (!loader) {
    return text;
  }
  const args = ['--minify', `--loader=${loader}`, '--log-level=warning', '--charset=utf8'];
  if (Modules.has(name)) {
    args.push('--format=esm');
  }
  return execFileSync(esbuild, args, { input: text, encoding: 'utf8', maxBuffer: 1 << 26 });
}

rmSync(folder, { recursive: true, force: true });
mkdirSync(folder, { recursive: true });

// Each file once every file it names has its final name, so that its own digest covers them.
const final = new Map();
const bytesOf = new Map();
while (final.size < staged.length - 1) {
  const ready = staged.filter((name) => name !== 'sw.js' && !final.has(name) &&
    mentions.get(name).every((other) => final.has(other)));
  if (ready.length === 0) {
    throw new Error('the staged files name each other in a circle');
  }
  for (const name of ready) {
    let bytes = sources.get(name);
    if (isText(name)) {
      let text = bytes.toString('utf8');
      for (const other of mentions.get(name)) {
        text = text.replace(mention(other), final.get(other));
      }
      bytes = Buffer.from(minified(name, text), 'utf8');
    }
    const dot = name.indexOf('.');
    const named = Fixed.has(name) ? name : `${name.slice(0, dot)}.${sha256(bytes).slice(0, 10)}${name.slice(dot)}`;
    final.set(name, named);
    bytesOf.set(named, bytes);
  }
}

// The service worker: this version's files and their digests, the page under the folder's own
// address; its cache named by all of them, so that any change of the folder is a new version.
const listed = [...final.entries()].filter(([name]) => !Unlisted.has(name))
  .map(([name, named]) => [name === 'index.html' ? './' : named, sha256(bytesOf.get(named))]);
const cache = `mirkaz-${version}-${sha256(JSON.stringify(listed)).slice(0, 16)}`;
const worker = sources.get('sw.js').toString('utf8')
  .replace("'@CACHE@'", JSON.stringify(cache))
  .replace('@FILES@', JSON.stringify(listed))
  .replace('@SHELL@', JSON.stringify(Shell.map((name) => (name === 'index.html' ? './' : final.get(name)))));
if (/@[A-Z]+@/.test(worker)) {
  throw new Error('a mark is left in sw.js');
}
bytesOf.set('sw.js', Buffer.from(minified('sw.js', worker), 'utf8'));

for (const [named, bytes] of bytesOf) {
  writeFileSync(join(folder, named), bytes);
  if (compresses(named)) {
    const gzip = gzipSync(bytes, { level: 9 });
    const brotli = brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    });
    if (gzip.length < bytes.length) {
      writeFileSync(join(folder, `${named}.gz`), gzip);
    }
    if (brotli.length < bytes.length) {
      writeFileSync(join(folder, `${named}.br`), brotli);
    }
  }
}
