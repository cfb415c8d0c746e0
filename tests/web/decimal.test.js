// The decimal conversions in the web build's own C++ library, on the same
// worked-out cases as the native test.
'use strict';

const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const h = require('./harness');

const check = path.join(h.site, '..', 'checks', 'decimal_check.js');

test('decimal text and doubles both ways, as on Linux', { skip: !fs.existsSync(check) && check + ' is not built' }, () => {
  const out = execFileSync(process.execPath, [check], { encoding: 'utf8' });
  assert.match(out, /^\d+ passed, 0 failed$/m, out);
});
