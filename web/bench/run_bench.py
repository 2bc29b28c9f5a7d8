#!/usr/bin/python3
"""Runs the decoding benchmark in headless Chromium (the module) and natively
(the same source, portable code only), and prints MB/s per case with the
ratio module/native, against the native program as it runs and held to one
processor; then the browser's own AES-CBC beside the module's Rijndael CBC."""
import argparse
import subprocess
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


# The browser's own AES-CBC on the same amount, 256-bit key. WebCrypto only
# decrypts with padding: one block appended after the ciphertext (the
# encryption of a block of 0x10 chained from the last ciphertext block)
# decrypts to a full block of padding, which the browser then removes. The
# output is checked against the plaintext outside the timing.
WEBCRYPTO = """
async function kvWebCrypto(megabytes) {
  const size = megabytes << 20;
  const plain = new Uint8Array(size);
  for (let at = 0; at < size; at += 65536) crypto.getRandomValues(plain.subarray(at, at + 65536));
  const iv = crypto.getRandomValues(new Uint8Array(16));
  const key = await crypto.subtle.importKey('raw', crypto.getRandomValues(new Uint8Array(32)), 'AES-CBC', false,
                                            ['encrypt', 'decrypt']);
  const input = new Uint8Array(size + 16);
  input.set(new Uint8Array(await crypto.subtle.encrypt({ name: 'AES-CBC', iv }, key, plain)).subarray(0, size));
  const padding = await crypto.subtle.encrypt({ name: 'AES-CBC', iv: input.slice(size - 16, size) }, key,
                                              new Uint8Array(16).fill(16));
  input.set(new Uint8Array(padding).subarray(0, 16), size);
  let best = 0;
  for (let run = 0; run < 3; ++run) {
    const start = performance.now();
    const out = new Uint8Array(await crypto.subtle.decrypt({ name: 'AES-CBC', iv }, key, input));
    const seconds = (performance.now() - start) / 1000;
    if (out.length !== size || out.some((byte, i) => byte !== plain[i])) throw new Error('WebCrypto gave other bytes');
    best = Math.max(best, size / 1e6 / seconds);
  }
  return best;
}
"""


def in_chromium(module_js, page, megabytes):
    with open(module_js, encoding='utf-8') as f:
        module = f.read()
    with open(page, 'w', encoding='utf-8') as f:
        f.write('<!DOCTYPE html><meta charset="utf-8"><title>bench</title><script>' + module + '</script><script>'
                + WEBCRYPTO +
                'window.kvLines = []; window.kvDone = false;'
                'KVBench({ print: (line) => window.kvLines.push(line) }).then((m) => {'
                f' setTimeout(async () => {{ m._kv_bench({megabytes});'
                f' try {{ window.kvLines.push("R webcrypto " + (await kvWebCrypto({megabytes})).toFixed(1)); }}'
                ' catch (e) { window.kvLines.push("# WebCrypto: " + e); }'
                ' window.kvDone = true; }, 0); });</script>')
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
        if line.startswith('#'):
            continue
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
    run = subprocess.run([args.native, str(args.megabytes)], check=True, capture_output=True, text=True)
    native = table(run.stdout.splitlines())
    # The native build splits large CBC buffers and inflating over two cores
    # where it can; the module has one. The same program held to one
    # processor gives the like-for-like figure.
    one_core = table(subprocess.run(['taskset', '-c', '0', args.native, str(args.megabytes)], check=True,
                                    capture_output=True, text=True).stdout.splitlines())
    chromium = in_chromium(args.module, args.page, args.megabytes)
    module = table(chromium)
    webcrypto = module.pop(('R', 'webcrypto'), None)
    names = {'B': 'Blowfish', 'R': 'Rijndael', 'T': 'TripleDES', 'G': 'Gost', 'BRTG': 'four-cipher chain'}
    for line in run.stdout.splitlines() + chromium:
        if line.startswith('#'):
            print(('native: ' if line in run.stdout else 'Chromium: ') + line[1:].strip())
    print(f'{"case":<32} {"Chromium MB/s":>14} {"native MB/s":>12} {"ratio":>6} {"native 1 core":>14} {"ratio":>6}')
    for key, speed in module.items():
        ratio = speed / native[key] if native.get(key) else 0
        ratio_one = speed / one_core[key] if one_core.get(key) else 0
        print(f'{names[key[0]] + ", " + key[1]:<32} {speed:>14.1f} {native.get(key, 0):>12.1f} {ratio:>6.2f}'
              f' {one_core.get(key, 0):>14.1f} {ratio_one:>6.2f}')
    cbc = module.get(('R', 'cbc-alone'))
    if webcrypto and cbc:
        print(f'WebCrypto AES-CBC decrypt (256-bit key, {args.megabytes} MiB in one call): {webcrypto:.1f} MB/s, '
              f'{webcrypto / cbc:.2f}x the module\'s Rijndael CBC alone ({cbc:.1f} MB/s)')


if __name__ == '__main__':
    main()
