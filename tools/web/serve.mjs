// Serves the browser build's page from a folder, compressed when the browser
// takes gzip (the figure the download limit is about), with no caching so a
// rebuilt page is the page.
//   node tools/web/serve.mjs --root build/web/site [--host 127.0.0.1] [--port 8080]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.json': 'application/json', '.mp4': 'video/mp4', '.ico': 'image/x-icon',
};

// Starts the server; resolves to it once it listens (port 0: any free port).
export function serve({ root, host = '127.0.0.1', port = 8080, quiet = false }) {
  const base = path.resolve(root);
  const zipped = new Map();  // path -> { mtime, body }
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://page');
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(base, '.' + rel);
    if (!file.startsWith(base + path.sep)) { res.writeHead(403).end(); return; }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n'); return; }
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      if (!gzip) {
        headers['Content-Length'] = st.size;
        res.writeHead(200, headers);
        if (req.method === 'HEAD') { res.end(); return; }
        fs.createReadStream(file).pipe(res);
        return;
      }
      let z = zipped.get(file);
      if (!z || z.mtime !== st.mtimeMs) {
        z = { mtime: st.mtimeMs, body: zlib.gzipSync(fs.readFileSync(file), { level: 9 }) };
        zipped.set(file, z);
      }
      headers['Content-Encoding'] = 'gzip';
      headers['Content-Length'] = z.body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : z.body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      if (!quiet) {
        const a = server.address();
        console.log(`Serving ${base} on http://${a.address}:${a.port}/ (Ctrl-C stops)`);
      }
      resolve(server);
    });
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const opt = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
  serve({ root: opt('--root', 'build/web/site'), host: opt('--host', '127.0.0.1'), port: Number(opt('--port', '8080')) })
    .catch((e) => { console.error(`cannot serve: ${e.message}`); process.exit(1); });
}
