// Serves the built page on 127.0.0.1 only, with the right content types and the build's gzip or
// brotli copy where the browser takes it. Also used by the browser test, which stops it to show
// that the page starts from its service worker.
// Usage: node web/serve.mjs [FOLDER] [PORT]   (defaults: build/web, 8080)
import { createServer } from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// `server.sent` lists every answer: path, status and body bytes (the browser test counts them).
export function startServer({ root, port = 0 }) {
  const base = resolve(root);
  const sent = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(base, path.endsWith('/') ? path + 'index.html' : path));
    const type = TYPES[extname(file)];
    if ((file !== base && !file.startsWith(base + sep)) || !type || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
      return;
    }
    const accepts = String(req.headers['accept-encoding'] || '');
    const headers = { 'Content-Type': type, 'Vary': 'Accept-Encoding',
                      // The service worker keeps the versioned copy; the server always says what is current.
                      'Cache-Control': 'no-cache', 'X-Content-Type-Options': 'nosniff' };
    let body = file;
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']])
      if (accepts.includes(encoding) && existsSync(file + suffix)) {
        headers['Content-Encoding'] = encoding;
        body = file + suffix;
        break;
      }
    // A validator, so that a browser that has the file asks "still this?" and gets a few bytes back.
    const stat = statSync(body);
    headers['ETag'] = `"${stat.size.toString(36)}-${Math.floor(stat.mtimeMs).toString(36)}"`;
    if (String(req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(headers['ETag'])) {
      delete headers['Content-Length'];
      sent.push({ path, status: 304, bytes: 0 });
      res.writeHead(304, headers).end();
      return;
    }
    const data = readFileSync(body);
    headers['Content-Length'] = data.length;
    sent.push({ path, status: 200, bytes: req.method === 'HEAD' ? 0 : data.length });
    res.writeHead(200, headers).end(req.method === 'HEAD' ? undefined : data);
  });
  server.sent = sent;
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || 'build/web';
  const port = Number(process.argv[3] || 8080);
  if (!existsSync(join(root, 'index.html'))) {
    console.error(`serve: no page in ${root} (build it first: bash scripts/web-build.sh)`);
    process.exit(1);
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve: ${process.argv[3]} is not a port number`);
    process.exit(2);
  }
  const server = await startServer({ root, port });
  console.log(`Serving ${root} at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}
