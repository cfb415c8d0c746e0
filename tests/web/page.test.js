// The browser edition in headless chromium, driven through the DevTools
// protocol as a user drives it: real key events, files through the page's
// controls, the canvas read back cell by cell.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { describe, test, before, after } = require('node:test');
const h = require('./harness');

const skip = h.missing() || false;
const shop = fs.readFileSync(path.join(h.source, 'tests/print/data/SHOP01.B34'));

describe('the page', { skip }, () => {
  let server, browser, profile;
  before(async () => {
    server = await new h.Server().start();
    profile = h.tempDir('profile');
    browser = await h.launch(profile);
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) await server.stop();
    if (profile) fs.rmSync(profile, { recursive: true, force: true });
  });

  test('every cell as the headless back end shows it after the same keys', async () => {
    const page = await browser.newPage();
    const errors = await h.open(page, server.url);
    const { pictures } = h.referenceRun(['snap', 'enter', 'snap', 'alt', 'snap', 'right', 'right', 'down', 'snap',
                                         'esc', 'ctrl_down', 'snap', 'ctrl_up', 'snap', 'type:460', 'enter', 'snap']);
    const steps = [
      ['title screen', async () => {}],
      ['channel screen', () => page.keyboard.press('Enter')],
      // Alt pressed and released alone opens the menu bar.
      ['menu bar', async () => {
        await page.keyboard.down('Alt');
        await page.keyboard.up('Alt');
      }],
      ['Edit menu', async () => {
        await page.keyboard.press('ArrowRight');
        await page.keyboard.press('ArrowRight');
        await page.keyboard.press('ArrowDown');
      }],
      // Ctrl held shows the information window until it is let go.
      ['information window', async () => {
        await page.keyboard.press('Escape');
        await h.settle(page);
        await page.keyboard.down('Control');
      }],
      ['after the information window', () => page.keyboard.up('Control')],
      // The keypad's digits with NumLock on (the protocol's own key events:
      // the key, its place, what it types), and its Enter.
      ['a frequency typed on the keypad', async () => {
        const cdp = await page.createCDPSession();
        for (const d of '460') {
          const key = { code: 'Numpad' + d, key: d, windowsVirtualKeyCode: 96 + Number(d), location: 3 };
          await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: d, ...key });
          await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
        }
        await page.keyboard.press('NumpadEnter');
      }],
    ];
    assert.strictEqual(pictures.length, steps.length);
    for (let i = 0; i < steps.length; ++i) {
      await steps[i][1]();
      await h.settle(page);
      assert.strictEqual(h.differences(await h.pixels(page), pictures[i]), '', steps[i][0]);
    }
    assert.deepStrictEqual(errors, []);
    await page.close();
  });

  test('a data file uploaded, edited, saved, kept across a reload and downloaded byte for byte', async () => {
    const page = await browser.newPage();
    await h.open(page, server.url);
    const upload = path.join(h.tempDir('upload'), 'shop01.b34');
    fs.writeFileSync(upload, shop);
    await (await page.$('#upload')).uploadFile(upload);
    await page.waitForFunction(() => /SHOP01\.B34 is in/.test(document.getElementById('status').textContent));

    // Load it, type channel 1's receive frequency, save it under its name.
    await page.keyboard.press('Enter');
    await h.waitFor(page, 'Alt:Goto Menu');
    const alt = async () => {
      await page.keyboard.down('Alt');
      await page.keyboard.up('Alt');
    };
    await alt();
    await h.waitFor(page, '│ Load    │');
    await page.keyboard.press('l');
    await h.waitFor(page, 'Setup Drive & Path');
    await page.keyboard.press('Enter');
    await h.waitFor(page, 'SHOP01.B34');
    await page.keyboard.press('Enter');
    await h.waitFor(page, /Load File Name : +SHOP01\.B34/);
    await page.keyboard.press('Enter');
    await h.settle(page);
    await page.keyboard.press('Escape');
    await h.waitFor(page, 'File  : SHOP01.B34');
    await page.keyboard.type('461.5');
    await page.keyboard.press('Enter');
    await h.waitFor(page, '461.50000');
    await alt();
    await h.waitFor(page, '│ Save    │');
    await page.keyboard.press('s');
    await h.waitFor(page, /Save File Name : +SHOP01\.B34/);
    await page.keyboard.press('o');
    await h.settle(page);
    await page.waitForFunction(() => Module.page.synced(), { timeout: h.patience });

    // The same keys on the headless back end give the file it must be.
    const { files } = h.referenceRun(['enter', 'alt', 'type:l', 'enter', 'enter', 'enter', 'esc', 'type:461.5', 'enter',
                                      'alt', 'type:s', 'type:o'], { 'SHOP01.B34': shop });
    assert.notDeepStrictEqual(files['SHOP01.B34'], shop, 'the reference changed the file');

    // Kept across a reload: the page starts again from the browser's storage.
    await page.reload();
    await h.settle(page);
    const downloads = h.tempDir('downloads');
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.evaluate(() => document.getElementById('file-list').dispatchEvent(new Event('focus')));
    await page.waitForFunction(() => Array.from(document.getElementById('file-list').options)
      .some((x) => x.textContent === 'SHOP01.B34'), { timeout: h.patience });
    await page.evaluate(() => {
      const sel = document.getElementById('file-list');
      sel.value = Array.from(sel.options).find((x) => x.textContent === 'SHOP01.B34').value;
    });
    await page.click('#download');
    const file = path.join(downloads, 'SHOP01.B34');
    const deadline = Date.now() + h.patience;
    while (!fs.existsSync(file) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
    assert.deepStrictEqual(fs.readFileSync(file), files['SHOP01.B34']);
    await page.close();
  });

  // A hostile size is refused by its control before the file is read: the
  // program's memory does not grow by it.
  test('a file larger than its control takes is refused unread', async () => {
    const page = await browser.newPage();
    await h.open(page, server.url);
    const work = h.tempDir('large');
    const cases = [
      { input: '#upload', name: 'BIG.B34', status: /BIG\.B34: larger than any data file \(4096 bytes\)/ },
      { input: '#import', name: 'PLAN.txt', status: /PLAN\.txt: larger than 4194304 bytes/ },
    ];
    const heap = () => page.evaluate(() => HEAPU8.length);
    const before = await heap();
    for (const c of cases) {
      const file = path.join(work, c.name);
      fs.closeSync(fs.openSync(file, 'w'));
      fs.truncateSync(file, 64 << 20);  // sparse: no disk is used
      await page.evaluate(() => { document.getElementById('status').textContent = ''; });
      await (await page.$(c.input)).uploadFile(file);
      await page.waitForFunction(() => document.getElementById('status').textContent !== '');
      assert.match(await page.evaluate(() => document.getElementById('status').textContent), c.status);
    }
    assert.ok(await heap() - before < (16 << 20), 'the program\'s memory grew by ' + (await heap() - before));
    assert.match(await h.screenText(page), /Hit any key to start\./);
    fs.rmSync(work, { recursive: true, force: true });
    await page.close();
  });

  // Each picture pixel a whole number of the screen's pixels, and the
  // screen's left edge on the page also when the page is narrower.
  test('the screen at the largest whole scale that fits the page', async () => {
    const page = await browser.newPage();
    await h.open(page, server.url);
    const sizes = [
      { width: 500, height: 400, dpr: 1, scale: 1 },
      { width: 1400, height: 1000, dpr: 1, scale: 2 },
      { width: 2200, height: 1500, dpr: 1, scale: 3 },
      { width: 1400, height: 1000, dpr: 1.5, scale: 3 },
      { width: 1300, height: 900, dpr: 2, scale: 3 },
      { width: 1200, height: 1000, dpr: 1.25, scale: 2 },
    ];
    for (const s of sizes) {
      await page.setViewport({ width: s.width, height: s.height, deviceScaleFactor: s.dpr });
      // The size the picture should take, once the page has fitted it.
      await page.waitForFunction((want) => {
        const c = document.getElementById('screen');
        return c.dataset.scale === String(want) && Math.round(c.getBoundingClientRect().width * devicePixelRatio) === 640 * want;
      }, {}, s.scale).catch(() => {});
      const box = await page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return { left: r.left + window.scrollX, width: r.width, height: r.height };
      });
      const label = JSON.stringify(s);
      assert.ok(box.left >= 0, label + ': the screen begins left of the page at ' + box.left);
      assert.strictEqual(Math.round(box.width * s.dpr), 640 * s.scale, label);
      assert.strictEqual(Math.round(box.height * s.dpr), 400 * s.scale, label);
    }
    await page.close();
  });

  test('the page asks for nothing but its own files', async () => {
    const page = await browser.newPage();
    const asked = [];
    page.on('request', (r) => asked.push(r.url()));
    await h.open(page, server.url);
    // A request elsewhere is refused by the page's policy.
    const outcome = await page.evaluate(async () => {
      const seen = new Promise((resolve) => document.addEventListener('securitypolicyviolation',
                                                                      (e) => resolve(e.violatedDirective)));
      try {
        await fetch('http://127.0.0.2:9/');
        return 'fetched';
      } catch (err) {
        return await seen;
      }
    });
    assert.match(outcome, /connect-src/);
    for (const u of asked) assert.ok(u.startsWith(server.url), u);
    await page.close();
  });

  // From the channel screen: Alt, then a File menu item by its letter.
  async function file(page, letter) {
    await page.keyboard.press('Escape');
    await h.waitFor(page, 'Alt:Goto Menu');
    await page.keyboard.down('Alt');
    await page.keyboard.up('Alt');
    await h.waitFor(page, '│ Exit    │');
    await page.keyboard.press(letter);
  }

  test('File Print opens the report as a page of its own to print', async () => {
    const page = await browser.newPage();
    await h.open(page, server.url);
    await page.keyboard.press('Enter');
    await h.waitFor(page, 'Alt:Goto Menu');
    await page.keyboard.type('460');
    await page.keyboard.press('Enter');
    await file(page, 'p');
    await h.waitFor(page, 'Edit Data Print Out.');
    const beeps = await page.evaluate(() => Module.page.stats.beeps);
    await page.keyboard.press('Enter');
    await h.waitFor(page, 'Print Out Complete. Hit any key.');
    // The finished job's beep, through Web Audio.
    assert.strictEqual(await page.evaluate(() => Module.page.stats.beeps), beeps + 1);
    const pages = await page.evaluate(() => Array.from(document.querySelectorAll('#print pre')).map((p) => p.textContent));
    assert.ok(pages.length >= 1);
    assert.match(pages[0], /Radio Programming Information +Page : 1/);
    assert.match(pages.join(''), /460\.00000/);
    await page.close();
  });

  test('the DOS shell says that a browser has none; Exit ends the page\'s program', async () => {
    const page = await browser.newPage();
    await h.open(page, server.url);
    await page.keyboard.press('Enter');
    await file(page, 'o');
    await h.waitFor(page, 'The DOS shell is not available in a browser');
    await page.keyboard.press('Enter');
    await h.waitFor(page, 'Alt:Goto Menu');
    // Exit ends the program; the page says so, with the setup file stored.
    await file(page, 'x');
    await h.waitFor(page, 'Return to DOS !');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.state === 'ended' && Module.page.synced(),
                               { timeout: h.patience });
    assert.match(await page.evaluate(() => document.getElementById('status').textContent), /marlo has ended/);
    // A key or a control after the end: the page stays ended and says so.
    await page.keyboard.press('Enter');
    assert.strictEqual(await page.evaluate(() => document.body.dataset.state), 'ended');
    const upload = path.join(h.tempDir('after'), 'SHOP01.B34');
    fs.writeFileSync(upload, shop);
    await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    await (await page.$('#upload')).uploadFile(upload);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    assert.match(await page.evaluate(() => document.getElementById('status').textContent), /marlo has ended/);
    await page.close();
  });

  test('a page put away keeps the edit data until it is seen again', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await h.open(page, server.url);
    await page.keyboard.press('Enter');
    await h.waitFor(page, 'Alt:Goto Menu');
    const kept = () => page.evaluate(async () => (await Module.page.files()).filter((f) => f.label.startsWith('kept: ')).length);
    assert.strictEqual(await kept(), 0);
    // Another tab in front: this one is hidden, as when it is closed.
    const other = await context.newPage();
    await other.bringToFront();
    // A hidden page draws no frames: its conditions are polled on a timer.
    const hiddenWait = { timeout: h.patience, polling: 100 };
    await page.waitForFunction(() => document.visibilityState === 'hidden', hiddenWait);
    await page.waitForFunction(async () => (await Module.page.files()).some((f) => f.label.startsWith('kept: ')) &&
                               Module.page.synced(), hiddenWait);
    await page.bringToFront();
    await page.waitForFunction(async () => !(await Module.page.files()).some((f) => f.label.startsWith('kept: ')),
                               hiddenWait);
    await context.close();
  });

  // The page's exports against the commands' own, and an import back.
  test('the text form and both CSV layouts exported and imported as the commands do', async () => {
    const marlo = path.join(process.env.MARLO_NATIVE_BUILD || path.join(h.source, 'build-test-release'), 'src/app/marlo');
    if (!fs.existsSync(marlo)) return;
    const page = await browser.newPage();
    await h.open(page, server.url);
    const work = h.tempDir('exchange');
    fs.writeFileSync(path.join(work, 'SHOP01.B34'), shop);
    await (await page.$('#upload')).uploadFile(path.join(work, 'SHOP01.B34'));
    await page.waitForFunction(() => /SHOP01\.B34 is in/.test(document.getElementById('status').textContent));
    const downloads = h.tempDir('downloads');
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const command = (...args) => require('node:child_process').execFileSync(marlo, ['--config', '/dev/null', ...args],
                                                                           { cwd: work });
    const forms = [
      { kind: 'text', file: 'SHOP01.txt', want: command('export', 'SHOP01.B34') },
      { kind: 'csv', file: 'SHOP01.csv', want: command('export-csv', 'SHOP01.B34') },
      { kind: 'exchange', file: 'SHOP01-exchange.csv', want: command('export-csv', 'SHOP01.B34', '--format', 'chirp') },
    ];
    await page.evaluate(() => Module.page.refreshFiles());
    await page.waitForFunction(() => document.getElementById('export-file').options.length > 0);
    for (const f of forms) {
      await page.select('#export-kind', f.kind);
      await page.click('#export');
      const got = path.join(downloads, f.file);
      const deadline = Date.now() + h.patience;
      while (!fs.existsSync(got) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
      assert.ok(fs.existsSync(got), f.file + ' downloaded: ' + fs.readdirSync(downloads) + ' ' +
                await page.evaluate(() => document.getElementById('status').textContent));
      assert.deepStrictEqual(fs.readFileSync(got), f.want, f.kind);
    }
    // The text form comes back as a data file of its own name, as the
    // command builds it.
    fs.writeFileSync(path.join(work, 'COPY.txt'), forms[0].want);
    await (await page.$('#import')).uploadFile(path.join(work, 'COPY.txt'));
    await page.waitForFunction(() => /COPY\.B34 in A:/.test(document.getElementById('status').textContent),
                               { timeout: h.patience });
    const copy = Buffer.from(await page.evaluate(async () => {
      const f = (await Module.page.files()).find((x) => x.label === 'COPY.B34');
      return Array.from(Module.page.fileBytes(f.path));
    }));
    command('import', 'COPY.txt', '-o', 'COPY.B34');
    assert.deepStrictEqual(copy, fs.readFileSync(path.join(work, 'COPY.B34')));
    // A CSV replaces the channels of the file chosen for it.
    fs.writeFileSync(path.join(work, 'plan.csv'), forms[1].want);
    await page.evaluate(() => Module.page.refreshFiles());
    await page.waitForFunction(() => Array.from(document.getElementById('csv-into').options).some((o) => o.value === 'COPY.B34'));
    await page.select('#csv-into', 'COPY.B34');
    await (await page.$('#import')).uploadFile(path.join(work, 'plan.csv'));
    await page.waitForFunction(() => /The channels of COPY\.B34/.test(document.getElementById('status').textContent),
                               { timeout: h.patience });
    await page.close();
    fs.rmSync(work, { recursive: true, force: true });
    fs.rmSync(downloads, { recursive: true, force: true });
  });

  test('a second page of the same browser waits until the first one is closed', async () => {
    const context = await browser.createBrowserContext();
    const first = await context.newPage();
    await h.open(first, server.url);
    const second = await context.newPage();
    await second.goto(server.url);
    await second.waitForFunction(() => document.body.dataset.state === 'second');
    assert.match(await second.evaluate(() => document.getElementById('status').textContent), /already open/);
    await first.close();
    await h.settle(second);
    await h.waitFor(second, 'Hit any key to start.');
    await context.close();
  });
});
