// Whole-process peer for peers.sh: decodes each yEnc part with yencode's from_post (its CRC
// checked) and writes it at its place in OUTPUT; one part in memory at a time.
const y = require('yencode');
const fs = require('fs');
const [out, ...parts] = process.argv.slice(2);
const fd = fs.openSync(out, 'w');
for (const p of parts) {
  const r = y.from_post(fs.readFileSync(p));
  if (!r.data || r.warnings) process.exit(1);
  const begin = Number(r.props.part.begin);
  fs.writeSync(fd, r.data, 0, r.data.length, begin - 1);
}
fs.closeSync(fd);
