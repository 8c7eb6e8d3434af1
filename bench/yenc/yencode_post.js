// Whole-process peer for peers.sh: encodes INPUT as one yEnc post into OUTPUT.
const y = require('yencode');
const fs = require('fs');
const path = require('path');
const data = fs.readFileSync(process.argv[2]);
fs.writeFileSync(process.argv[3], y.post(path.basename(process.argv[2]), data, 128));
