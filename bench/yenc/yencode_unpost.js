// Whole-process peer for peers.sh: decodes the yEnc post POSTING (with its CRC check) into OUTPUT.
const y = require('yencode');
const fs = require('fs');
const r = y.from_post(fs.readFileSync(process.argv[2]));
if (!r.data) process.exit(1);
fs.writeFileSync(process.argv[3], r.data);
