// scripts/web.sh --serve: a port it cannot have is said in one line, before
// any build, with an exit status.
'use strict';

const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const net = require('node:net');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness');

const script = path.join(h.source, 'scripts/web.sh');

test('web.sh --serve refuses a port in use and a port that is no port', async () => {
  const holder = net.createServer();
  await new Promise((resolve) => holder.listen(0, '127.0.0.1', resolve));
  const busy = String(holder.address().port);
  try {
    const cases = [
      { port: busy, status: 1, said: new RegExp('^web\\.sh: cannot serve on port ' + busy + ': .+\\(--port N serves on another\\)\\n$') },
      { port: 'abc', status: 2, said: /^web\.sh: --port wants a number from 1 to 65535, not abc\n$/ },
      { port: '70000', status: 2, said: /^web\.sh: --port wants a number from 1 to 65535, not 70000\n$/ },
    ];
    for (const c of cases) {
      const r = spawnSync(script, ['--serve', '--port', c.port], { encoding: 'utf8', timeout: h.patience });
      assert.strictEqual(r.status, c.status, c.port + ': ' + r.stderr);
      assert.match(r.stderr, c.said, c.port);
      assert.strictEqual(r.stdout, '', c.port + ': nothing was built');
    }
  } finally {
    holder.close();
  }
});
