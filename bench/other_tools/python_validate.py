# Checks that a file is JSON with python3's json module.
import json
import sys

with open(sys.argv[1], encoding="utf-8") as source:
    json.load(source)
