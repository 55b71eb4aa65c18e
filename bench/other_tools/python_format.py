# Pretty-prints a JSON file with python3's json module (two spaces, text kept as it is).
import json
import sys

with open(sys.argv[1], encoding="utf-8") as source:
    value = json.load(source)
sys.stdout.write(json.dumps(value, indent=2, ensure_ascii=False))
sys.stdout.write("\n")
