#!/usr/bin/env python3
"""Puts the page together: the separate files for a static host, and one
self-contained HTML file (style, texts, page script, Worker and module
inlined) that works opened from disk. Both forbid every connection."""
import argparse
import json
import base64
import hashlib
import os
import re
import shutil
from html import escape as html_escape

SITE_FILES = ['index.html', 'style.css', 'app.js', 'worker.js']


def inline_safe(name, text):
    if re.search(r'</(script|style)', text, re.I):
        raise SystemExit(f'assemble: {name} holds a closing tag and cannot be inlined')
    return text


def sha256(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode('utf-8')).digest()).decode() + "'"


def replace_block(html, name, replacement):
    pattern = re.compile(rf'<!--kv:{name}-->.*?<!--/kv:{name}-->', re.S)
    if not pattern.search(html):
        raise SystemExit(f'assemble: index.html has no kv:{name} block')
    return pattern.sub(lambda _: replacement, html)


def fill_texts(html, texts):
    """Each element marked data-text="SYMBOL" gets its English text in the
    markup, so that nothing moves when the script fills in the texts."""
    def fill(match):
        symbol = match.group(2)
        if symbol not in texts:
            raise SystemExit(f'assemble: no text {symbol}')
        return match.group(1) + html_escape(re.sub(r'&(.)', r'\1', texts[symbol]), quote=False) + match.group(3)
    return re.sub(r'(<[a-z0-9]+ [^>]*data-text="(\w+)"[^>]*>)(</)', fill, html)


def english_texts(path):
    text = open(path, encoding='utf-8').read()
    return json.loads(text[text.index('{'):text.rindex('}') + 1])['en']


def main():
    parser = argparse.ArgumentParser()
    for option in ('--page', '--module', '--texts', '--site', '--single'):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    read = lambda path: open(path, encoding='utf-8').read()

    html = fill_texts(read(os.path.join(args.page, 'index.html')), english_texts(args.texts))
    os.makedirs(args.site, exist_ok=True)
    for name in SITE_FILES:
        if name == 'index.html':
            with open(os.path.join(args.site, name), 'w', encoding='utf-8') as f:
                f.write(html)
        else:
            shutil.copyfile(os.path.join(args.page, name), os.path.join(args.site, name))
    shutil.copyfile(args.module, os.path.join(args.site, 'kvdecrypt.js'))
    shutil.copyfile(args.texts, os.path.join(args.site, 'texts.js'))

    style = inline_safe('style.css', read(os.path.join(args.page, 'style.css')))
    page_script = inline_safe('app.js', read(args.texts) + '\n' + read(os.path.join(args.page, 'app.js')))
    worker = inline_safe('worker.js', read(args.module) + '\n' + read(os.path.join(args.page, 'worker.js')))
    html = replace_block(html, 'style', f'<style>{style}</style>')
    html = replace_block(html, 'scripts', f'<script type="text/plain" id="kv-worker-source">{worker}</script>'
                                          f'<script>{page_script}</script>')
    # The inline style and script are allowed by their hashes; the Worker comes from a blob.
    csp = (f"default-src 'none'; script-src {sha256(page_script)} 'wasm-unsafe-eval'; style-src {sha256(style)}; "
           "worker-src blob:; connect-src blob:; img-src data: blob:; form-action 'none'; base-uri 'none'")
    html, count = re.subn(r'(<meta http-equiv="Content-Security-Policy" content=")[^"]*(")',
                          lambda m: m.group(1) + csp + m.group(2), html)
    if count != 1:
        raise SystemExit('assemble: index.html has no Content-Security-Policy')
    with open(args.single, 'w', encoding='utf-8') as f:
        f.write(html)


if __name__ == '__main__':
    main()
