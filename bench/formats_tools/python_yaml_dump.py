# JSON file -> YAML with python3's yaml module and its C emitter, block style, order kept.
import json
import sys

import yaml

with open(sys.argv[1], encoding="utf-8") as source:
    value = json.load(source)
yaml.dump(value, sys.stdout, Dumper=yaml.CSafeDumper, default_flow_style=False, sort_keys=False,
          allow_unicode=True)
