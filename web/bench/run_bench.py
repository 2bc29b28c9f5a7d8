#!/usr/bin/python3
"""Runs the decoding benchmark in headless Chromium (the module) and natively
(the same source), and prints MB/s per case with the ratio module/native."""
import argparse
import subprocess
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def in_chromium(module_js, page, megabytes):
    with open(module_js, encoding='utf-8') as f:
        module = f.read()
    with open(page, 'w', encoding='utf-8') as f:
        f.write('<!DOCTYPE html><meta charset="utf-8"><title>bench</title><script>' + module + '</script><script>'
                'window.kvLines = []; window.kvDone = false;'
                'KVBench({ print: (line) => window.kvLines.push(line) }).then((m) => {'
                f' setTimeout(() => {{ m._kv_bench({megabytes}); window.kvDone = true; }}, 0); }});</script>')
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for argument in ('--headless=new', '--no-sandbox', '--disable-gpu'):
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    try:
        driver.set_script_timeout(1800)
        driver.get('file://' + page)
        while not driver.execute_script('return window.kvDone'):
            time.sleep(1)
        return driver.execute_script('return window.kvLines')
    finally:
        driver.quit()


def table(lines):
    rows = {}
    for line in lines:
        initials, kind, speed = line.split()
        rows[(initials, kind)] = float(speed)
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--module', required=True)
    parser.add_argument('--native', required=True)
    parser.add_argument('--page', required=True)
    parser.add_argument('--megabytes', type=int, default=32)
    args = parser.parse_args()
    native = table(subprocess.run([args.native, str(args.megabytes)], check=True, capture_output=True,
                                  text=True).stdout.splitlines())
    module = table(in_chromium(args.module, args.page, args.megabytes))
    names = {'B': 'Blowfish', 'R': 'Rijndael', 'T': 'TripleDES', 'G': 'Gost', 'BRTG': 'four-cipher chain'}
    print(f'{"case":<32} {"Chromium MB/s":>14} {"native MB/s":>12} {"ratio":>6}')
    for key, speed in module.items():
        ratio = speed / native[key] if native.get(key) else 0
        print(f'{names[key[0]] + ", " + key[1]:<32} {speed:>14.1f} {native.get(key, 0):>12.1f} {ratio:>6.2f}')


if __name__ == '__main__':
    main()
