// Puts the page together in its output folder: the page's own files beside the compiled game,
// the service worker stamped with a version (a hash of every file) and its file list, and a gzip
// and a brotli copy of each file for the server. Prints the sizes.
// Usage: node web/finish-page.mjs GAME_BUILD_FOLDER ICON_FOLDER OUTPUT_FOLDER
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [gameDir, iconDir, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node web/finish-page.mjs GAME_BUILD_FOLDER ICON_FOLDER OUTPUT_FOLDER');
  process.exit(2);
}
const pageDir = new URL('./page/', import.meta.url).pathname;
rmSync(outDir, { recursive: true, force: true });
mkdirSync(outDir, { recursive: true });

const copied = [];
const copy = (from, name) => { copyFileSync(join(from, name), join(outDir, name)); copied.push(name); };
for (const name of ['ludo.js', 'ludo.wasm']) copy(gameDir, name);
for (const name of ['index.html', 'manifest.webmanifest']) copy(pageDir, name);
for (const name of readdirSync(iconDir).filter((n) => n.endsWith('.png')).sort()) copy(iconDir, name);

const hash = createHash('sha256');
for (const name of copied) hash.update(name).update(readFileSync(join(outDir, name)));
const version = hash.digest('hex').slice(0, 12);
const files = ['./', ...copied];
writeFileSync(join(outDir, 'sw.js'), readFileSync(join(pageDir, 'sw.js'), 'utf8')
  .replace('@VERSION@', version).replace('@FILES@', JSON.stringify(files)));
copied.push('sw.js');

const sizes = {};
for (const name of copied) {
  const data = readFileSync(join(outDir, name));
  const gz = gzipSync(data, { level: 9 });
  const br = brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: data.length } });
  if (!name.endsWith('.png')) {  // pictures are compressed already
    writeFileSync(join(outDir, name + '.gz'), gz);
    writeFileSync(join(outDir, name + '.br'), br);
  }
  sizes[name] = { raw: data.length, gzip: name.endsWith('.png') ? data.length : gz.length, brotli: name.endsWith('.png') ? data.length : br.length };
}
writeFileSync(join(outDir, 'sizes.json'), JSON.stringify({ version, sizes }, null, 2) + '\n');
const kb = (n) => (n / 1024).toFixed(0).padStart(6) + ' KB';
const sum = (names, key) => names.reduce((t, n) => t + sizes[n][key], 0);
const firstLoad = copied.filter((n) => !n.endsWith('.png') || n === 'icon-192.png');
for (const name of copied) console.log(`${name.padEnd(24)} ${kb(sizes[name].raw)} raw ${kb(sizes[name].gzip)} gzip ${kb(sizes[name].brotli)} brotli`);
console.log(`${'first visit'.padEnd(24)} ${kb(sum(firstLoad, 'raw'))} raw ${kb(sum(firstLoad, 'gzip'))} gzip ${kb(sum(firstLoad, 'brotli'))} brotli`);
console.log(`${'all, icons too'.padEnd(24)} ${kb(sum(copied, 'raw'))} raw ${kb(sum(copied, 'gzip'))} gzip ${kb(sum(copied, 'brotli'))} brotli`);
console.log(`page version ${version} in ${outDir}`);
