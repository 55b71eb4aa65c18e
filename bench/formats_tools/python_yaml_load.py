# YAML file -> pretty JSON with python3's yaml module and its C loader.
import json
import sys

import yaml

with open(sys.argv[1], encoding="utf-8") as source:
    value = yaml.load(source, Loader=yaml.CSafeLoader)
sys.stdout.write(json.dumps(value, indent=2, ensure_ascii=False, default=str))
sys.stdout.write("\n")
