// In-memory MB/s of yencode's encodeTo and decodeTo over FILE (best of ROUNDS), for peers.sh.
const y = require('yencode');
const fs = require('fs');
const data = fs.readFileSync(process.argv[2]);
const rounds = +process.argv[3] || 5;
const text = Buffer.alloc(y.maxSize(data.length, 128));
function best(bytes, run) {
  let top = 0;
  for (let r = 0; r < rounds; r++) {
    const t0 = process.hrtime.bigint();
    run();
    const s = Number(process.hrtime.bigint() - t0) / 1e9;
    top = Math.max(top, bytes / 1e6 / s);
  }
  return top;
}
let len = 0;
const enc = best(data.length, () => { len = y.encodeTo(data, text, 128); });
// decodeTo wants room for as many bytes as it reads.
const encoded = Buffer.from(text.subarray(0, len));
const back = Buffer.alloc(len);
let got = 0;
const dec = best(len, () => { got = y.decodeTo(encoded, back); });
if (got !== data.length) process.exit(1);
console.log('encode ' + enc.toFixed(1));
console.log('decode ' + dec.toFixed(1));
