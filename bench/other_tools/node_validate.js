// Checks that a file is JSON with node alone.
const fs = require('fs');
JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
