// Cuts FILE into PARTS yEnc parts (part=, total=, pcrc32, the last with crc32), one file each in
// DIR, named part.NNN. For peers.sh; reads the file one part at a time.
const y = require('yencode');
const fs = require('fs');
const path = require('path');
const [file, dir, partsArg] = process.argv.slice(2);
const parts = Number(partsArg);
const size = fs.statSync(file).size;
const per = Math.ceil(size / parts);
const enc = y.multi_post(path.basename(file), size, parts, 128);
const fd = fs.openSync(file, 'r');
const buf = Buffer.alloc(per);
for (let k = 0; k < parts; k++) {
  const n = fs.readSync(fd, buf, 0, per, k * per);
  const post = enc.encode(buf.subarray(0, n));
  const name = path.join(dir, 'part.' + String(k + 1).padStart(3, '0'));
  fs.writeFileSync(name, Buffer.concat([Buffer.from('Subject: ' + path.basename(file) +
    ' (' + (k + 1) + '/' + parts + ')\r\n\r\n'), post, Buffer.from('\r\n')]));
}
fs.closeSync(fd);
