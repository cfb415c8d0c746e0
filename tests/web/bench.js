// Benchmarks of the browser edition in headless chromium on a Full 160ch
// set (not a test: it measures and prints).
//   node tests/web/bench.js
// Page load to the title screen, key to painted canvas (median), CPU while
// idle with nothing blinking, and what the page loads, compressed.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('./harness');

const median = (xs) => {
  const s = xs.slice().sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

(async () => {
  const why = h.missing();
  if (why) {
    console.log('bench: ' + why);
    process.exit(1);
  }
  const server = await h.Server.prototype.start.call(new h.Server());
  const profile = h.tempDir('bench');
  const browser = await h.launch(profile);
  const page = await browser.newPage();

  // Load: navigation start to the title screen waiting for its key, three times.
  const loads = [];
  for (let i = 0; i < 3; ++i) {
    await page.goto(server.url);
    await h.settle(page);
    loads.push(await page.evaluate(() => Module.page.stats.firstWait));
  }
  const sizes = {};
  for (const f of fs.readdirSync(h.site)) {
    const b = fs.readFileSync(path.join(h.site, f));
    sizes[f] = { raw: b.length, gzip: zlib.gzipSync(b, { level: 9 }).length, brotli: zlib.brotliCompressSync(b).length };
  }
  const loaded = ['index.html', 'page.css', 'marlo.js', 'marlo.wasm', 'vga8x16.bin', 'MARLO.HLP', 'marlo.svg'];
  const total = (k) => loaded.reduce((n, f) => n + (sizes[f] ? sizes[f][k] : 0), 0);

  // A Full 160ch set on the channel screen.
  const file = path.join(h.tempDir('set'), 'FULL160.F14');
  h.fullRadio(file);
  await (await page.$('#upload')).uploadFile(file);
  await page.waitForFunction(() => /FULL160\.F14 is in/.test(document.getElementById('status').textContent));
  await page.keyboard.press('Enter');
  await h.waitFor(page, 'Alt:Goto Menu');
  await page.keyboard.down('Alt');
  await page.keyboard.up('Alt');
  await h.waitFor(page, '│ Load    │');
  await page.keyboard.press('l');
  await h.waitFor(page, 'Setup Drive & Path');
  await page.keyboard.press('Enter');
  await h.waitFor(page, 'FULL160.F14');
  await page.keyboard.press('Enter');
  await h.waitFor(page, /Load File Name : +FULL160\.F14/);
  await page.keyboard.press('Enter');
  await h.settle(page);
  await page.keyboard.press('Escape');
  await h.waitFor(page, 'Full 160ch');

  // Key to canvas: from the key event to the end of the drawing it caused,
  // and to the next frame the browser shows.
  await page.evaluate(() => {
    window.bench = { t0: 0, drawn: [], framed: [] };
    document.addEventListener('keydown', (e) => { window.bench.t0 = e.timeStamp; }, true);
    const present = Module.page.present;
    Module.page.present = function () {
      present.apply(this, arguments);
      const t0 = window.bench.t0;
      if (!t0) return;
      window.bench.t0 = 0;
      window.bench.drawn.push(performance.now() - t0);
      requestAnimationFrame(() => window.bench.framed.push(performance.now() - t0));
    };
  });
  for (let i = 0; i < 200; ++i) {
    await page.keyboard.press(i % 40 < 20 ? 'ArrowDown' : 'ArrowUp');
    await h.settle(page);
  }
  await new Promise((r) => setTimeout(r, 200));
  const keys = await page.evaluate(() => window.bench);

  // Idle: nothing blinks on the channel screen; the renderer's busy time
  // over ten seconds.
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metric();
  const draws = await page.evaluate(() => Module.page.stats.draws);
  await new Promise((r) => setTimeout(r, 10000));
  const afterIdle = await metric();
  const drawsAfter = await page.evaluate(() => Module.page.stats.draws);
  const busy = afterIdle.TaskDuration - before.TaskDuration;
  const wall = afterIdle.Timestamp - before.Timestamp;

  console.log('page load to the title screen: ' + loads.map((x) => x.toFixed(0) + ' ms').join(', ') +
              ' (median ' + median(loads).toFixed(0) + ' ms)');
  console.log('key to drawn canvas: median ' + median(keys.drawn).toFixed(2) + ' ms, max ' +
              Math.max(...keys.drawn).toFixed(2) + ' ms over ' + keys.drawn.length + ' keys');
  console.log('key to the next frame: median ' + median(keys.framed).toFixed(2) + ' ms');
  console.log('idle, nothing blinking: ' + (busy * 1000).toFixed(1) + ' ms busy in ' + wall.toFixed(1) + ' s (' +
              (100 * busy / wall).toFixed(3) + ' %), ' + (drawsAfter - draws) + ' drawings');
  console.log('what the page loads: ' + total('raw') + ' bytes, ' + total('gzip') + ' gzip -9, ' + total('brotli') +
              ' brotli; of it marlo.wasm ' + sizes['marlo.wasm'].raw + ' / ' + sizes['marlo.wasm'].gzip + ' / ' +
              sizes['marlo.wasm'].brotli + ', marlo.js ' + sizes['marlo.js'].raw + ' / ' + sizes['marlo.js'].gzip);
  await browser.close();
  await server.stop();
  fs.rmSync(profile, { recursive: true, force: true });
})();
