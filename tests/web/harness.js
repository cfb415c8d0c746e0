// What the browser tests share: the page's folder served on localhost (with
// a WebSocket beside it for the stand-in serial port), headless chromium
// through the DevTools protocol, the canvas read back cell by cell, and the
// reference program on the headless back end.
'use strict';

const assert = require('node:assert');
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { WebSocketServer } = require('ws');

const source = path.resolve(__dirname, '../..');
const site = process.env.MARLO_WEB_SITE || path.join(source, 'build-web/site');
const nativeBuild = process.env.MARLO_NATIVE_BUILD || path.join(source, 'build-test-release');
const reference = path.join(nativeBuild, 'tests/web/web_reference');
const radioSim = path.join(nativeBuild, 'tools/radio_sim/marlo-radio-sim');

// A generous bound for anything the page does: tests wait for conditions,
// never for a time.
const patience = 60000;

function onPath(program) {
  for (const dir of (process.env.PATH || '/usr/bin:/bin').split(':')) {
    const p = path.join(dir || '.', program);
    try {
      fs.accessSync(p, fs.constants.X_OK);
      return p;
    } catch (err) { /* not here */ }
  }
  return '';
}

// Why the browser tests cannot run here, or '' when they can.
function missing() {
  if (!fs.existsSync(path.join(site, 'marlo.wasm'))) return site + ' is not built (scripts/web.sh)';
  if (!browserPath()) return 'chromium is not installed';
  if (!fs.existsSync(reference)) return reference + ' is not built';
  return '';
}

function browserPath() {
  return process.env.CHROMIUM || onPath('chromium') || onPath('chromium-browser');
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
                '.svg': 'image/svg+xml' };

// The page's folder on http://127.0.0.1:PORT/, every request noted; a
// WebSocket on /serial hands each connection to onSerial.
class Server {
  constructor() {
    this.requests = [];
    this.onSerial = null;
    this.bytesSent = 0;
    this.http = http.createServer((req, res) => {
      this.requests.push(req.url);
      const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const file = path.join(site, name === '/' ? 'index.html' : name);
      if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        res.writeHead(404);
        res.end();
        return;
      }
      const body = fs.readFileSync(file);
      this.bytesSent += body.length;
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-store' });
      res.end(body);
    });
    this.ws = new WebSocketServer({ server: this.http, path: '/serial' });
    this.ws.on('connection', (sock) => {
      if (this.onSerial) this.onSerial(sock);
      else sock.close();
    });
  }
  start() {
    return new Promise((resolve) => this.http.listen(0, '127.0.0.1', () => {
      this.url = 'http://127.0.0.1:' + this.http.address().port + '/';
      resolve(this);
    }));
  }
  stop() {
    for (const c of this.ws.clients) c.terminate();
    this.ws.close();
    return new Promise((resolve) => this.http.close(resolve));
  }
}

// Headless chromium with a profile of its own (its storage is the drives).
async function launch(profile) {
  const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--window-size=1400,1000'];
  // Chromium will not start as root with its sandbox; users are not root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: browserPath(), headless: true, args, userDataDir: profile,
                            defaultViewport: { width: 1400, height: 1000 }, ignoreDefaultArgs: ['--enable-automation'] });
}

function tempDir(what) { return fs.mkdtempSync(path.join(os.tmpdir(), 'marlo-web-' + what + '-')); }

// Waits until the program waits for a key with none queued (or has ended).
async function settle(page) {
  await page.waitForFunction(() => ['waiting', 'ended'].includes(document.body.dataset.state),
                             { timeout: patience, polling: 'mutation' });
}

async function open(page, url) {
  page.setDefaultTimeout(patience);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await settle(page);
  return errors;
}

// --- the canvas, cell by cell -------------------------------------------------

const palette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
const font = fs.existsSync(path.join(site, 'vga8x16.bin')) ? fs.readFileSync(path.join(site, 'vga8x16.bin')) : null;
// The characters code page 437 shows, for reading the screen as text.
const cp437 = '\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼' +
  ' !"#$%&\'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂' +
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
  'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

// The canvas's 640 x 400 pixels as 0xRRGGBB.
async function pixels(page) {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  });
  const rgba = Buffer.from(b64, 'base64');
  const px = new Uint32Array(640 * 400);
  for (let i = 0; i < px.length; ++i) px[i] = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
  return px;
}

// The glyph pattern of each code, for reading characters back.
const byPattern = new Map();
if (font) {
  // Codes that look alike read as the plainer one: blank as a space.
  for (const code of [0x20, ...Array.from({ length: 256 }, (_, i) => i)]) {
    const key = font.subarray(code * 16, code * 16 + 16).toString('hex');
    if (!byPattern.has(key)) byPattern.set(key, code);
  }
}

// The screen as 25 lines of text, each cell read as the glyph its pixels
// show in either of its two colours.
function text(px) {
  const lines = [];
  for (let r = 0; r < 25; ++r) {
    let line = '';
    for (let c = 0; c < 80; ++c) {
      const colours = new Map();
      for (let y = 0; y < 16; ++y)
        for (let x = 0; x < 8; ++x) {
          const v = px[(r * 16 + y) * 640 + c * 8 + x];
          colours.set(v, (colours.get(v) || 0) + 1);
        }
      let code = 0x3F;
      for (const bg of colours.keys()) {
        const rowsHex = [];
        for (let y = 0; y < 16; ++y) {
          let bits = 0;
          for (let x = 0; x < 8; ++x) if (px[(r * 16 + y) * 640 + c * 8 + x] !== bg) bits |= 0x80 >> x;
          rowsHex.push(bits.toString(16).padStart(2, '0'));
        }
        const found = byPattern.get(rowsHex.join(''));
        if (found !== undefined) {
          code = found;
          break;
        }
      }
      line += cp437[code] === '\u0000' ? ' ' : cp437[code];
    }
    lines.push(line.replace(/\s+$/, ''));
  }
  return lines.join('\n');
}

async function screenText(page) { return text(await pixels(page)); }

async function waitFor(page, wanted) {
  const deadline = Date.now() + patience;
  for (;;) {
    const t = await screenText(page);
    if (wanted instanceof RegExp ? wanted.test(t) : t.includes(wanted)) return t;
    if (Date.now() > deadline) assert.fail('the page never showed ' + String(wanted) + ':\n' + t);
    await settle(page);
    await new Promise((r) => setTimeout(r, 20));
  }
}

// Where the canvas differs from a picture of the reference: "" when it
// shows every cell's character in its colours, and the cursor.
function differences(px, snap) {
  const out = [];
  for (let r = 0; r < 25; ++r)
    for (let c = 0; c < 80; ++c) {
      const i = r * 80 + c, ch = snap.cells[2 * i], at = snap.cells[2 * i + 1];
      const fg = palette[at & 15], bg = palette[(at >> 4) & 7];
      const cursorHere = snap.cursor > 0 && c === snap.col && r === snap.row;
      const top = snap.cursor === 2 ? 0 : 14;
      // A blinking cell may be caught with its character shown or not.
      const phases = at & 0x80 ? [true, false] : [true];
      let bad = Infinity;
      for (const shown of phases) {
        let n = 0;
        for (let y = 0; y < 16; ++y)
          for (let x = 0; x < 8; ++x) {
            let on = shown && ((font[ch * 16 + y] >> (7 - x)) & 1);
            if (cursorHere && y >= top) on = 1;
            if (px[(r * 16 + y) * 640 + c * 8 + x] !== (on ? fg : bg)) n++;
          }
        bad = Math.min(bad, n);
      }
      if (bad && out.length < 10)
        out.push(`cell ${c},${r}: want ${ch.toString(16)}/${at.toString(16)}, ${bad} pixels differ`);
    }
  return out.join('\n');
}

// The reference run: the program on the headless back end in a home
// folder of its own, with files put into its A:\MARLO\DATA first; the
// pictures at each "snap" step and the data files it left.
function referenceRun(steps, files = {}) {
  const home = tempDir('reference');
  const data = path.join(home, '.local/share/marlo/A/MARLO/DATA');
  try {
    fs.mkdirSync(data, { recursive: true });
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(data, name), bytes);
    const out = execFileSync(reference, [home, ...steps], { encoding: 'utf8', timeout: patience });
    const pictures = out.trim().split('\n').filter((l) => l.startsWith('snap ')).map((l) => {
      const [, hex, col, row, cursor] = l.split(' ');
      return { cells: Buffer.from(hex, 'hex'), col: Number(col), row: Number(row), cursor: Number(cursor) };
    });
    const left = {};
    for (const n of fs.readdirSync(data)) left[n] = fs.readFileSync(path.join(data, n));
    return { pictures, files: left };
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
}

// --- the radio simulator -----------------------------------------------------

// The memory of a Full 160ch radio holding a set the program could have
// written, made by the reference program.
function fullRadio(file) {
  execFileSync(reference, ['--radio', file], { timeout: patience });
  return fs.readFileSync(file);
}

// marlo-radio-sim on a pseudo-terminal; its device is relayed to the page's
// stand-in serial port through the WebSocket.
class Radio {
  constructor(args) {
    this.log = '';
    this.proc = spawn(radioSim, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    this.proc.stdout.on('data', (d) => { this.log += d; });
    this.proc.stderr.on('data', (d) => { this.log += d; });
  }
  async device() {
    const deadline = Date.now() + patience;
    while (!/^device (\S+)/m.test(this.log)) {
      if (Date.now() > deadline || this.proc.exitCode !== null) assert.fail('no simulator: ' + this.log);
      await new Promise((r) => setTimeout(r, 20));
    }
    return this.log.match(/^device (\S+)/m)[1];
  }
  async saw(line) {
    const deadline = Date.now() + patience;
    while (!this.log.includes(line)) {
      if (Date.now() > deadline) assert.fail('the simulator never said ' + line + ':\n' + this.log);
      await new Promise((r) => setTimeout(r, 20));
    }
  }
  stop() { this.proc.kill('SIGTERM'); }
}

// Bytes both ways between a WebSocket of the page and a tty device; with
// cutAfter, the port vanishes once that many bytes came from the radio.
function relay(sock, device, cutAfter = -1) {
  const tty = require('node:tty');
  const fd = fs.openSync(device, fs.constants.O_RDWR | fs.constants.O_NOCTTY);
  const input = new tty.ReadStream(fd);
  input.setRawMode(true);
  let passed = 0;
  input.on('data', (d) => {
    if (sock.readyState !== 1) return;
    if (cutAfter >= 0 && passed + d.length >= cutAfter) {
      sock.send(d.subarray(0, cutAfter - passed));
      sock.terminate();
      return;
    }
    passed += d.length;
    sock.send(d);
  });
  input.on('error', () => sock.close());
  sock.on('message', (m) => { try { fs.writeSync(fd, Buffer.from(m)); } catch (err) { sock.close(); } });
  const end = () => {
    try { input.destroy(); } catch (err) { /* gone */ }
  };
  sock.on('close', end);
  return { end };
}

module.exports = { Server, launch, tempDir, settle, open, pixels, screenText, text, waitFor, differences,
                   referenceRun, fullRadio, Radio, relay, missing, patience, source, site, radioSim };
