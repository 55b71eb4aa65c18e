# The comparison for `quorvel-cli validate --schema`: python3's jsonschema validating FILE
# against SCHEMA (the validator class its $schema names). Exit status 0 when valid, 1 when not.
#
#   python3 python_jsonschema.py SCHEMA FILE
import json
import sys

import jsonschema

with open(sys.argv[1], encoding="utf-8") as f:
    schema = json.load(f)
with open(sys.argv[2], encoding="utf-8") as f:
    document = json.load(f)
validator = jsonschema.validators.validator_for(schema)(schema)
errors = list(validator.iter_errors(document))
print(f"{sys.argv[2]}: {'valid' if not errors else 'invalid'}")
sys.exit(1 if errors else 0)
