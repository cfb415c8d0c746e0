// The page around the program (compiled in before the program's own
// JavaScript, so that it shares its scope): the canvas it draws on, the
// keys, the beep, the browser's storage for its drives, the print page, the
// serial ports of Web Serial, and the controls beside the screen. The
// program reaches it as Module.page (src/platform/screen/web.cpp,
// src/platform/web_serial.cpp, src/platform/web_printer.cpp).
'use strict';

(function () {
  const cols = 80, rows = 25, cellW = 8, cellH = 16;
  const palette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
  const css = (c) => '#' + c.toString(16).padStart(6, '0');
  // Half a period of blinking cells, as the VGA's 32-frame cycle at 70 Hz.
  const blinkHalfMs = 229;
  const home = '/home/web_user';

  const $ = (id) => document.getElementById(id);
  let canvas = null, ctx = null;
  const atlases = [];  // one canvas of the 256 glyphs per foreground colour

  // The state the page shows to its tests and to nobody else: "starting",
  // "waiting" for a key with none queued, "busy", "ended".
  function setState(s) { document.body.dataset.state = s; }
  const stats = { presents: 0, draws: 0, beeps: 0, syncs: 0 };

  function say(text) {
    const s = $('status');
    if (s) s.textContent = text;
  }

  // --- the picture ---------------------------------------------------------

  const video = new Uint8Array(cols * rows * 2);
  const drawn = new Uint8Array(cols * rows * 2);
  let drawnValid = false;
  let cursor = { col: 0, row: 0, start: 0x0F, end: 0 };
  let drawnCursor = -1, drawnBlock = false;
  let blinkOn = true, blinkTimer = null;

  function makeAtlases(rowsOfGlyphs) {
    for (let c = 0; c < 16; ++c) {
      const a = document.createElement('canvas');
      a.width = 16 * cellW;
      a.height = 16 * cellH;
      const actx = a.getContext('2d');
      const img = actx.createImageData(a.width, a.height);
      const rgb = palette[c];
      for (let code = 0; code < 256; ++code)
        for (let y = 0; y < cellH; ++y) {
          const bits = rowsOfGlyphs[code * cellH + y];
          for (let x = 0; x < cellW; ++x) {
            if (!((bits >> (7 - x)) & 1)) continue;
            const at = (((code >> 4) * cellH + y) * a.width + (code & 15) * cellW + x) * 4;
            img.data[at] = rgb >> 16;
            img.data[at + 1] = (rgb >> 8) & 255;
            img.data[at + 2] = rgb & 255;
            img.data[at + 3] = 255;
          }
        }
      actx.putImageData(img, 0, 0);
      atlases.push(a);
    }
  }

  function cursorCell() {
    const visible = !((cursor.start & 0x20) || cursor.start > cursor.end);
    return visible ? cursor.row * cols + cursor.col : -1;
  }

  function drawCell(i, withCursor, block) {
    const ch = video[2 * i], at = video[2 * i + 1];
    const x = (i % cols) * cellW, y = Math.floor(i / cols) * cellH;
    ctx.fillStyle = css(palette[(at >> 4) & 7]);
    ctx.fillRect(x, y, cellW, cellH);
    if (!(at & 0x80) || blinkOn)
      ctx.drawImage(atlases[at & 15], (ch & 15) * cellW, (ch >> 4) * cellH, cellW, cellH, x, y, cellW, cellH);
    if (withCursor) {
      // The block fills the cell; the normal cursor is the two lines at its foot.
      const top = block ? 0 : cellH - 2;
      ctx.fillStyle = css(palette[at & 15]);
      ctx.fillRect(x, y + top, cellW, cellH - top);
    }
    drawn[2 * i] = ch;
    drawn[2 * i + 1] = at;
  }

  // Draws the cells that differ from what the canvas holds; blinking ones
  // too when the blink has turned.
  function draw(blinkTurned) {
    if (!ctx) return;
    const want = cursorCell(), block = cursor.end - cursor.start >= 3;
    const cursorMoved = want !== drawnCursor || block !== drawnBlock;
    let anyBlink = false, any = false;
    for (let i = 0; i < cols * rows; ++i) {
      const at = video[2 * i + 1];
      if (at & 0x80) anyBlink = true;
      const here = cursorMoved && (i === want || i === drawnCursor);
      if (drawnValid && !here && !(blinkTurned && (at & 0x80)) && drawn[2 * i] === video[2 * i] &&
          drawn[2 * i + 1] === at)
        continue;
      drawCell(i, i === want, block);
      any = true;
    }
    drawnValid = true;
    drawnCursor = want;
    drawnBlock = block;
    if (any) stats.draws++;
    // A timer only while something blinks: an idle page does nothing.
    if (anyBlink && !blinkTimer) {
      blinkTimer = setInterval(() => {
        blinkOn = !blinkOn;
        draw(true);
      }, blinkHalfMs);
    } else if (!anyBlink && blinkTimer) {
      clearInterval(blinkTimer);
      blinkTimer = null;
      blinkOn = true;
    }
  }

  function present(v, col, row, start, end) {
    video.set(v);
    cursor = { col, row, start, end };
    stats.presents++;
    draw(false);
  }

  // The largest whole number of the screen's pixels per picture pixel that
  // fits the page, so that every glyph stays crisp.
  function fit() {
    if (!canvas) return;
    const dpr = window.devicePixelRatio || 1;
    const controls = $('controls') ? $('controls').offsetHeight : 0;
    const w = (window.innerWidth - 16) * dpr, h = (window.innerHeight - controls - 24) * dpr;
    const scale = Math.max(1, Math.floor(Math.min(w / (cols * cellW), h / (rows * cellH))));
    canvas.style.width = (cols * cellW * scale / dpr) + 'px';
    canvas.style.height = (rows * cellH * scale / dpr) + 'px';
    canvas.dataset.scale = String(scale);
  }

  // --- keys and the other events of the page --------------------------------

  const queue = [];
  let wake = null;

  function push(e) {
    // Once the program has ended nobody takes an event: the page stays
    // "ended", and a control asked now is told so at once.
    if (document.body.dataset.state === 'ended') return;
    queue.push(e);
    setState('busy');
    if (wake) {
      const w = wake;
      wake = null;
      w(1);
    }
  }

  function take() { return queue.length ? queue.shift() : null; }

  // Resolves with 1 once something happened, 0 after ms (never when ms < 0).
  function wait(ms) {
    if (stats.firstWait === undefined) stats.firstWait = performance.now();
    syncSoon();
    if (queue.length) return Promise.resolve(1);
    setState('waiting');
    return new Promise((resolve) => {
      let timer = null;
      wake = (v) => {
        if (timer !== null) clearTimeout(timer);
        resolve(v);
      };
      if (ms >= 0) timer = setTimeout(() => {
        wake = null;
        setState('busy');
        resolve(0);
      }, ms);
    });
  }

  function inControls(target) {
    return target && target.closest && target.closest('#controls');
  }

  function onKey(e) {
    if (inControls(e.target)) return;
    // Every key is the program's: the browser's own meaning of F1, F5, F10,
    // Alt, Ctrl+W and the like is kept from it where the browser lets a page.
    e.preventDefault();
    e.stopPropagation();
    const down = e.type === 'keydown';
    const altGr = e.getModifierState && e.getModifierState('AltGraph');
    let mods = 0;
    if (e.shiftKey) mods |= 1;
    if (e.altKey && !altGr) mods |= 2;
    if (e.ctrlKey && !altGr) mods |= 4;
    if (e.getModifierState && e.getModifierState('CapsLock')) mods |= 64;
    let num = e.getModifierState && e.getModifierState('NumLock');
    // The keypad says by what it typed whether NumLock is on.
    if (/^Numpad[0-9]$|^NumpadDecimal$/.test(e.code)) num = /^[0-9.,]$/.test(e.key);
    if (num) mods |= 128;
    let text = 0;
    const chars = Array.from(e.key || '');
    if (down && chars.length === 1 && !(mods & 6)) text = e.key.codePointAt(0);
    if (text === 0x2C && e.code === 'NumpadDecimal') text = 0x2E;  // a keypad that types a comma
    push({ kind: 1, code: e.code, mods, event: !down ? 3 : e.repeat ? 2 : 1, text });
  }

  // --- the beep ------------------------------------------------------------

  let audio = null, beepEnd = 0, audioIdle = null;
  function bell() {
    stats.beeps++;
    try {
      if (!audio) audio = new AudioContext();
      if (audio.state === 'suspended') audio.resume();
    } catch (err) {
      return;  // no sound here
    }
    // A square wave of the PC speaker's usual pitch, with a pause after it
    // so that beeps in a row are heard one by one.
    const t = Math.max(audio.currentTime, beepEnd);
    const osc = audio.createOscillator(), gain = audio.createGain();
    osc.type = 'square';
    osc.frequency.value = 880;
    gain.gain.value = 0.05;
    osc.connect(gain).connect(audio.destination);
    osc.start(t);
    osc.stop(t + 0.12);
    beepEnd = t + 0.2;
    // The sound device is let go once the beeps are over.
    if (audioIdle) clearTimeout(audioIdle);
    audioIdle = setTimeout(() => { if (audio) audio.suspend(); }, (beepEnd - audio.currentTime) * 1000 + 100);
  }

  // --- the browser's storage -----------------------------------------------

  // Everything under the home folder (the drives, port.bk, the recovery
  // folder and the backups) lives in IndexedDB and is written back after
  // each change, when the program next waits.
  let mounted = false, syncing = false, dirty = false, again = false;

  function syncSoon() {
    if (!mounted || !dirty) return;
    if (syncing) {
      again = true;
      return;
    }
    dirty = false;
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      stats.syncs++;
      if (err) say('The browser did not keep the files: ' + err);
      if (again) {
        again = false;
        dirty = true;
        syncSoon();
      }
    });
  }

  // Any change of the file system marks it for the next sync.
  function watchChanges() {
    for (const name of ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'ftruncate']) {
      const original = FS[name];
      FS[name] = function () {
        dirty = true;
        return original.apply(this, arguments);
      };
    }
  }

  // --- the print page ------------------------------------------------------

  let printed = '';
  function print(text) {
    printed = text;
    const area = $('print');
    area.textContent = '';
    const pages = text.split('\f');
    if (pages.length > 1 && pages[pages.length - 1].trim() === '') pages.pop();
    for (const p of pages) {
      const pre = document.createElement('pre');
      pre.textContent = p;
      area.appendChild(pre);
    }
    // The browser's print dialog, after the program has said it printed.
    setTimeout(() => window.print(), 0);
  }

  // --- the serial ports: Web Serial ----------------------------------------

  const lines = [null, null];

  function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

  const serial = {
    present() { return !!navigator.serial; },

    // COM1 is the first port granted to the page, COM2 the second; the
    // chooser asks for one where there is none.
    async open(com) {
      const name = 'COM' + (com + 1);
      if (!navigator.serial) {
        const why = 'This browser has no Web Serial: reading and writing a radio needs a Chromium-based browser.';
        say(why);
        return { result: 0, why };
      }
      let port = null;
      try {
        port = (await navigator.serial.getPorts())[com] || null;
        if (!port) port = await navigator.serial.requestPort();
      } catch (err) {
        const why = 'No serial port was granted for ' + name + '.';
        say(why);
        return { result: -1, why };
      }
      try {
        await port.open({ baudRate: 4800, dataBits: 8, stopBits: 2, parity: 'none', flowControl: 'none' });
      } catch (err) {
        const why = name + ' cannot be opened (another program may be using it): ' + err.message;
        say(why);
        return { result: -2, why };
      }
      try {
        await port.setSignals({ dataTerminalReady: true, requestToSend: true });
      } catch (err) {
        // Not every cable has the modem lines.
      }
      const s = { port, queue: [], queued: 0, failed: false, closing: false, notify: null, reader: null,
                  writer: port.writable.getWriter(), writes: Promise.resolve() };
      s.wakeup = () => { if (s.notify) s.notify(); };
      s.reading = (async () => {
        try {
          s.reader = port.readable.getReader();
          for (;;) {
            const { value, done } = await s.reader.read();
            if (done) break;
            if (value && value.length) {
              s.queue.push(value);
              s.queued += value.length;
              s.wakeup();
            }
          }
        } catch (err) {
          // The port has gone (the cable pulled).
        }
        if (!s.closing) s.failed = true;
        s.wakeup();
      })();
      lines[com] = s;
      say('');
      return { result: 1, why: '' };
    },

    send(com, bytes) {
      const s = lines[com];
      if (!s || s.failed) return -1;
      s.writes = s.writes.then(() => s.writer.write(bytes)).catch(() => {
        s.failed = true;
        s.wakeup();
      });
      return bytes.length;
    },

    receive(com, count) {
      const s = lines[com];
      if (!s) return null;
      if (!s.queued) return s.failed ? null : new Uint8Array(0);
      const out = new Uint8Array(Math.min(count, s.queued));
      let n = 0;
      while (n < out.length) {
        const head = s.queue[0], k = Math.min(head.length, out.length - n);
        out.set(head.subarray(0, k), n);
        n += k;
        if (k === head.length) s.queue.shift();
        else s.queue[0] = head.subarray(k);
      }
      s.queued -= n;
      return out;
    },

    // what: 0 a byte to arrive, 1 room to send, 2 only time.
    wait(com, what, ms) {
      const s = lines[com];
      if (what === 2 || !s) return sleep(ms).then(() => 0);
      if (s.failed) return Promise.resolve(1);
      if (what === 1) return Promise.race([s.writes.then(() => 1), sleep(ms).then(() => 0)]);
      if (s.queued) return Promise.resolve(1);
      return new Promise((resolve) => {
        const timer = setTimeout(() => {
          s.notify = null;
          resolve(0);
        }, ms);
        s.notify = () => {
          clearTimeout(timer);
          s.notify = null;
          resolve(1);
        };
      });
    },

    discard(com) {
      const s = lines[com];
      if (!s) return 0;
      const n = s.queued;
      s.queue = [];
      s.queued = 0;
      return n;
    },

    async close(com) {
      const s = lines[com];
      if (!s) return;
      lines[com] = null;
      s.closing = true;
      try { await s.writes; } catch (err) { /* gone */ }
      try { s.writer.releaseLock(); } catch (err) { /* gone */ }
      try { if (s.reader) await s.reader.cancel(); } catch (err) { /* gone */ }
      try { await s.reading; } catch (err) { /* gone */ }
      try { await s.port.close(); } catch (err) { /* gone */ }
    },
  };

  // --- the controls beside the screen --------------------------------------

  // A control's request to the program: it is taken the next time the
  // program waits for a key, on the program's own stack (the page never
  // calls into the program while it waits). Resolves with the answer's
  // text; rejects with the reason the program gave.
  const requests = new Map();
  let requestNumber = 0;
  const encoder = new TextEncoder(), decoder = new TextDecoder();
  const asBytes = (a) => (a instanceof Uint8Array ? a : encoder.encode(String(a)));

  function ask(name, ...args) {
    if (document.body.dataset.state === 'ended') return Promise.reject(new Error('marlo has ended.'));
    return new Promise((resolve, reject) => {
      const id = ++requestNumber;
      requests.set(id, { name: asBytes(name), args: args.map(asBytes), resolve, reject });
      push({ kind: 5, id });
    });
  }
  function requestArg(id, i) {
    const r = requests.get(id);
    return !r ? new Uint8Array(0) : i < 0 ? r.name : r.args[i];
  }
  function requestArgs(id) { const r = requests.get(id); return r ? r.args.length : 0; }
  function answer(id, bytes) {
    const r = requests.get(id);
    if (!r) return;
    requests.delete(id);
    const text = decoder.decode(bytes);
    if (text.startsWith('+')) r.resolve(text.slice(1));
    else r.reject(new Error(text.slice(1) || 'the program did not answer'));
  }

  function download(name, data, type) {
    const url = URL.createObjectURL(new Blob([data], { type: type || 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // The files the page offers: the data files, the backups of every read
  // and write, the edit data kept when a page was closed.
  let folders = null;
  async function files() {
    if (!folders) folders = (await ask('folders')).split('\n');
    const out = [];
    const kinds = ['', 'backup: ', 'kept: '];
    folders.forEach((dir, k) => {
      if (!dir) return;
      let names = [];
      try { names = FS.readdir(dir); } catch (err) { return; }
      for (const n of names.sort()) {
        if (n.startsWith('.')) continue;
        try { if (!FS.isFile(FS.stat(dir + '/' + n).mode)) continue; } catch (err) { continue; }
        out.push({ label: kinds[k] + n, path: dir + '/' + n, name: n, data: k === 0 });
      }
    });
    return out;
  }

  async function refreshFiles() {
    let list = [];
    try { list = await files(); } catch (err) { return; }
    for (const id of ['file-list', 'export-file', 'csv-into']) {
      const sel = $(id);
      if (!sel) continue;
      const keep = sel.value;
      sel.textContent = '';
      for (const f of list) {
        if (id !== 'file-list' && !f.data) continue;
        const o = document.createElement('option');
        o.value = id === 'file-list' ? f.path : f.name;
        o.textContent = id === 'file-list' ? f.label : f.name;
        sel.appendChild(o);
      }
      if (keep) sel.value = keep;
    }
    document.body.dataset.files = String(list.length);
  }

  // The largest file each control takes: a data file, and a text form or
  // CSV as the commands take them.
  const dataMax = 4096, textMax = 4 << 20;

  // A file the user chose, read only when it is no larger than max: a
  // hostile size is refused before a byte of it is in memory.
  function readFile(input, max, what) {
    return new Promise((resolve, reject) => {
      const f = input.files && input.files[0];
      if (!f) return reject(new Error('no file chosen'));
      if (f.size > max) return reject(new Error(f.name + ': larger than ' + what));
      const r = new FileReader();
      r.onload = () => resolve({ name: f.name, bytes: new Uint8Array(r.result) });
      r.onerror = () => reject(r.error);
      r.readAsArrayBuffer(f);
    });
  }

  function afterChange(message) {
    dirty = true;
    syncSoon();
    refreshFiles();
    say(message);
  }

  function setUpControls() {
    $('upload').addEventListener('change', async (e) => {
      try {
        const { name, bytes } = await readFile(e.target, dataMax, 'any data file (4096 bytes)');
        const dos = await ask('upload', name, bytes);
        afterChange(dos + ' is in A:\\MARLO\\DATA.');
      } catch (err) {
        say(String(err.message || err));
      }
      e.target.value = '';
    });
    $('download').addEventListener('click', () => {
      const p = $('file-list').value;
      if (!p) return;
      download(p.slice(p.lastIndexOf('/') + 1), FS.readFile(p));
    });
    $('import').addEventListener('change', async (e) => {
      try {
        const { name, bytes } = await readFile(e.target, textMax, textMax + ' bytes');
        const csv = /\.csv$/i.test(name);
        const into = $('csv-into').value;
        if (csv && !into) throw new Error('Choose the data file whose channels the CSV replaces.');
        const dos = await ask(csv ? 'import-csv' : 'import-text', csv ? into : name, bytes);
        afterChange(csv ? 'The channels of ' + dos + ' are those of ' + name + '.' : name + ' is ' + dos + ' in A:\\MARLO\\DATA.');
      } catch (err) {
        say(String(err.message || err));
      }
      e.target.value = '';
    });
    $('export').addEventListener('click', async () => {
      const name = $('export-file').value, kind = $('export-kind').value;
      if (!name) return;
      say('Exporting ' + name + ' ...');
      try {
        const text = await ask('export', kind, name);
        const base = name.replace(/\.[^.]*$/, '');
        const out = base + (kind === 'text' ? '.txt' : kind === 'csv' ? '.csv' : '-exchange.csv');
        download(out, text, 'text/plain');
        say(name + ' is exported as ' + out + '.');
      } catch (err) {
        say(String(err.message || err));
      }
    });
    for (const id of ['file-list', 'export-file', 'csv-into']) $(id).addEventListener('focus', refreshFiles);
    canvas.addEventListener('mousedown', () => canvas.focus());
  }

  // --- start ---------------------------------------------------------------

  function fetchBytes(name) {
    return fetch(name).then((r) => {
      if (!r.ok) throw new Error(name + ': ' + r.status);
      return r.arrayBuffer();
    }).then((b) => new Uint8Array(b));
  }

  Module.page = { present, wait, take, bell, print, serial, stats, requestArg, requestArgs, answer, refreshFiles,
                  title(name) { document.title = name ? 'marlo - ' + name : 'marlo'; },
                  printed: () => printed, files, fileBytes: (p) => FS.readFile(p),
                  // True once every change of the files is in the browser's storage.
                  synced: () => mounted && !dirty && !syncing };

  // The address's query gives the program's argument: ?code=ACCESS.
  const code = new URLSearchParams(window.location.search).get('code');
  Module.arguments = code ? [code] : [];

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    setState('starting');
    canvas = $('screen');
    ctx = canvas.getContext('2d', { alpha: false });
    ctx.imageSmoothingEnabled = false;
    fit();
    window.addEventListener('resize', fit);
    document.addEventListener('keydown', onKey, true);
    document.addEventListener('keyup', onKey, true);
    window.addEventListener('blur', () => push({ kind: 2 }));
    document.addEventListener('visibilitychange', () => push({ kind: document.hidden ? 3 : 4 }));
    // A page that is closed or left (also when the browser skips the
    // visibility change): the edit data is kept at once.
    window.addEventListener('pagehide', () => push({ kind: 3 }));
    window.addEventListener('pageshow', (e) => { if (e.persisted) push({ kind: 4 }); });
    canvas.focus();

    addRunDependency('page-files');
    // One program per browser at a time: each page holds its own copy of
    // the drives and stores it whole, so a second page would write over
    // what the first one saved. A second page starts once the first is
    // closed (a reload lets go of it at once).
    let started = false;
    const begin = () => {
      started = true;
      say(navigator.serial ? '' : 'This browser has no Web Serial: everything but reading and writing a radio works here.');
      start();
    };
    if (!navigator.locks) begin();
    else navigator.locks.request('marlo-drives', () => {
      begin();
      return new Promise(() => {});  // held as long as the page lives
    });
    setTimeout(() => {
      if (started) return;
      setState('second');
      say('marlo is already open in another tab or window of this browser: it starts here once that one is closed.');
    }, 1000);
  });

  function start() {
    FS.mount(IDBFS, {}, home);
    const stored = new Promise((resolve) => FS.syncfs(true, (err) => {
      if (err) say('The browser keeps no files for this page: ' + err);
      resolve();
    }));
    Promise.all([fetchBytes('vga8x16.bin'), fetchBytes('MARLO.HLP'), stored]).then(([font, help]) => {
      makeAtlases(font);
      FS.mkdirTree('/usr/share/marlo');
      FS.writeFile('/usr/share/marlo/MARLO.HLP', help);
      mounted = true;
      watchChanges();
      setUpControls();
      refreshFiles();
      removeRunDependency('page-files');
    }).catch((err) => say('The page could not start: ' + err.message));
  }

  // The program has ended (Exit, or the page lost): what it wrote is
  // stored, and the page says how to start again.
  function ended() {
    dirty = true;
    syncSoon();
    if (blinkTimer) clearInterval(blinkTimer);
    blinkTimer = null;
    setState('ended');
    say('marlo has ended. Reload the page to start it again.');
  }
  Module.page.ended = ended;
  Module.onExit = ended;
  Module.onAbort = (what) => {
    setState('ended');
    say('marlo stopped: ' + what);
  };
  Module.print = (t) => console.log(t);
  Module.printErr = (t) => console.warn(t);
})();
