#!/usr/bin/env python3
"""Writes the page's texts (English and Spanish) from resources/strings.def as
a script that sets KV_TEXTS = {"en": {symbol: text}, "es": {...}}."""
import json
import re
import sys

ENTRY = re.compile(r'^KV_TEXT\(\s*(\d+)\s*,\s*(\w+)\s*,\s*"((?:[^"\\]|\\.)*)"\s*,\s*"((?:[^"\\]|\\.)*)"\s*\)', re.M)
ESCAPES = {'n': '\n', 't': '\t', '"': '"', '\\': '\\', "'": "'"}


def unescape(text):
    return re.sub(r'\\(.)', lambda m: ESCAPES[m.group(1)], text)


def main(source, target):
    with open(source, encoding='utf-8') as f:
        entries = ENTRY.findall(f.read())
    if not entries:
        sys.exit(f'make_texts: no text found in {source}')
    texts = {'en': {}, 'es': {}}
    for _, symbol, english, spanish in entries:
        texts['en'][symbol] = unescape(english)
        texts['es'][symbol] = unescape(spanish)
    with open(target, 'w', encoding='utf-8') as f:
        f.write('// Generated from resources/strings.def by web/make_texts.py.\n')
        f.write('self.KV_TEXTS = ' + json.dumps(texts, ensure_ascii=False, indent=0) + ';\n')


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
