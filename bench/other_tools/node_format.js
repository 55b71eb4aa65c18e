// Pretty-prints a JSON file the way a user would with node alone (two spaces, one line feed).
const fs = require('fs');
const value = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
process.stdout.write(JSON.stringify(value, null, 2) + '\n');
