# XML file -> pretty JSON with python3's xml.etree, mapped as the program maps it: attributes as
# "@name", repeated child elements as arrays, text of childless elements as texts.
import json
import sys
import xml.etree.ElementTree as ElementTree


def local(name):
    return name.rsplit("}", 1)[-1].split(":", 1)[-1]


def convert(element):
    result = {"@" + local(name): value for name, value in element.attrib.items()}
    children = list(element)
    for child in children:
        key, value = local(child.tag), convert(child)
        if key not in result:
            result[key] = value
        elif isinstance(result[key], list):
            result[key].append(value)
        else:
            result[key] = [result[key], value]
    if not children:
        text = "".join(element.itertext())
        if not result:
            return text
        if text.strip():
            result["#text"] = text
    return result


root = ElementTree.parse(sys.argv[1]).getroot()
sys.stdout.write(json.dumps(convert(root), indent=2, ensure_ascii=False))
sys.stdout.write("\n")
