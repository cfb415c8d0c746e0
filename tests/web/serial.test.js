// Radios through Web Serial: a stand-in for the browser's serial API relays
// the page's bytes to the radio simulator, so the program's own protocol
// meets the radio's side of it as it does on a cable.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { describe, test, before, after } = require('node:test');
const h = require('./harness');

const skip = h.missing() || (!fs.existsSync(h.radioSim) && h.radioSim + ' is not built') || false;
const standIn = fs.readFileSync(path.join(__dirname, 'serial_standin.js'), 'utf8');

describe('radios through Web Serial', { skip }, () => {
  let server, browser, profile, work;
  before(async () => {
    server = await new h.Server().start();
    work = h.tempDir('serial');
    profile = h.tempDir('profile');
    browser = await h.launch(profile);
  });
  after(async () => {
    if (browser) await browser.close();
    if (server) await server.stop();
    for (const d of [profile, work]) if (d) fs.rmSync(d, { recursive: true, force: true });
  });

  // A fresh page (its own storage) at the channel screen, the stand-in in
  // place unless withoutSerial.
  async function start({ withoutSerial = false } = {}) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    if (withoutSerial) await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serial; });
    else await page.evaluateOnNewDocument(standIn);
    await h.open(page, server.url);
    await page.keyboard.press('Enter');
    await h.waitFor(page, 'Alt:Goto Menu');
    return { page, context };
  }
  // From wherever the program is: Esc to the channel screen, Alt to the
  // menu bar, then the keys to the item.
  async function menu(page, item, wanted) {
    await page.keyboard.press('Escape');
    await h.waitFor(page, 'Alt:Goto Menu');
    await page.keyboard.down('Alt');
    await page.keyboard.up('Alt');
    await h.settle(page);
    for (const k of item) await page.keyboard.press(k);
    await h.waitFor(page, wanted);
  }
  const program = (page, wanted) => menu(page, ['ArrowRight', 'ArrowRight', 'ArrowRight'], wanted);
  async function backups(page) {
    const list = await page.evaluate(async () => (await Module.page.files()).filter((f) => f.label.startsWith('backup: ')));
    const out = {};
    for (const f of list) out[f.name] = Buffer.from(await page.evaluate((p) => Array.from(Module.page.fileBytes(p)), f.path));
    return out;
  }

  test('a Full 160ch radio read and written back byte for byte', async () => {
    const image = path.join(work, 'radio.F14'), written = path.join(work, 'written.img');
    const fleet = h.fullRadio(image);
    const radio = new h.Radio(['--image', image, '--save', written]);
    const device = await radio.device();
    server.onSerial = (sock) => h.relay(sock, device);
    const { page, context } = await start();
    try {
      await program(page, '│ Read from radio. │');
      await page.keyboard.press('r');
      await h.waitFor(page, 'Read Data From The Radio.');
      await page.keyboard.press('Enter');
      await h.waitFor(page, 'Done Reading The Radio Data.');
      await page.keyboard.press('Enter');
      await h.settle(page);
      const opened = await page.evaluate(() => window.serialStandIn.opens);
      assert.deepStrictEqual(opened[0], { baudRate: 4800, dataBits: 8, stopBits: 2, parity: 'none', flowControl: 'none' });
      assert.strictEqual(await page.evaluate(() => window.serialStandIn.requests), 1, 'the port was asked for once');

      await menu(page, ['ArrowLeft', 'ArrowLeft', 'ArrowLeft'], '│ Save    │');
      await page.keyboard.press('s');
      await h.waitFor(page, /Save File Name : +MARLO\.F14/);
      await page.keyboard.press('o');
      await h.settle(page);

      await program(page, '│ Write to radio.  │');
      await page.keyboard.press('w');
      await h.waitFor(page, 'Write Data To The Radio.');
      await page.keyboard.press('Enter');
      await h.waitFor(page, 'Done Writing The PC Data.');
      await radio.saw('saved');
      const saved = Buffer.from(await page.evaluate(async () => {
        const f = (await Module.page.files()).find((x) => x.label === 'MARLO.F14');
        return Array.from(Module.page.fileBytes(f.path));
      }));
      assert.strictEqual(saved.length, 4096);
      assert.deepStrictEqual(fs.readFileSync(written), saved, 'the radio holds the saved file');
      // Both images are kept, byte for byte.
      const kept = await backups(page);
      const read = Object.keys(kept).find((n) => n.includes('-read')), write = Object.keys(kept).find((n) => n.includes('-write'));
      assert.deepStrictEqual(kept[read], fleet);
      assert.deepStrictEqual(kept[write], saved);
      // The port granted for the read served the write: the chooser came once.
      assert.strictEqual(await page.evaluate(() => window.serialStandIn.requests), 1);
    } finally {
      radio.stop();
      await context.close();
    }
  });

  // Each fault, and the box the program answers it with.
  const faults = [
    { name: 'a radio of no known model', args: ['--wrong-id'], box: 'Model Type Mismatch. Retry or Cancel ?' },
    { name: 'a port that vanishes in the middle of a block', args: [], cutAfter: 700,
      box: 'Check Connection.  Retry or Cancel ?' },
    { name: 'a port another program holds', args: [], busy: true, box: 'Check Connection.  Retry or Cancel ?',
      status: /COM1 cannot be opened/ },
    { name: 'a browser without Web Serial', args: [], withoutSerial: true, box: 'Check Connection.  Retry or Cancel ?',
      status: /no Web Serial/ },
  ];
  for (const f of faults) {
    test('a read from ' + f.name, async () => {
      const image = path.join(work, 'radio.F14');
      h.fullRadio(image);
      const radio = new h.Radio(['--image', image, ...f.args]);
      const device = await radio.device();
      server.onSerial = (sock) => h.relay(sock, device, f.cutAfter === undefined ? -1 : f.cutAfter);
      const { page, context } = await start({ withoutSerial: f.withoutSerial });
      try {
        if (f.busy) await page.evaluate(() => { window.serialStandIn.busy = true; });
        await program(page, '│ Read from radio. │');
        await page.keyboard.press('r');
        await h.waitFor(page, 'Read Data From The Radio.');
        await page.keyboard.press('Enter');
        await h.waitFor(page, f.box);
        if (f.status) assert.match(await page.evaluate(() => document.getElementById('status').textContent), f.status);
        // Cancel leaves the set as it was.
        await page.keyboard.press('Escape');
        await h.waitFor(page, 'Alt:Goto Menu');
        assert.match(await h.screenText(page), /Basic 32ch/);
      } finally {
        radio.stop();
        await context.close();
      }
    });
  }
});
