#!/usr/bin/python3
"""The page's memory on a big container: makes a stored container (natively,
part by part), has the page decrypt it in headless Chromium and samples the
resident memory of every Chromium process from /proc while it runs, then
downloads the output and checks its size and CRC-32.

Two ways of keeping outputs are measured: the separate files served from a
local host (outputs streamed into the origin-private file system) and the
single file opened from disk (no such file system there: outputs are Blobs).
The tab and its Worker share one renderer process: it is the renderer that
spends the CPU time of the decrypt."""
import argparse
import functools
import http.server
import os
import shutil
import subprocess
import tempfile
import threading
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

PASSPHRASE = 'memory run passphrase'
PAGE_SIZE = os.sysconf('SC_PAGE_SIZE')
TICKS = os.sysconf('SC_CLK_TCK')


def descendants(root):
    """The processes below `root`: pid -> command line arguments."""
    children = {}
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        try:
            with open(f'/proc/{name}/stat') as f:
                parent = int(f.read().rsplit(')', 1)[1].split()[1])
        except OSError:
            continue
        children.setdefault(parent, []).append(int(name))
    found, todo = {}, [root]
    while todo:
        for child in children.get(todo.pop(), []):
            try:
                with open(f'/proc/{child}/cmdline', 'rb') as f:
                    # Chromium's children rewrite their arguments into one string.
                    found[child] = f.read().decode(errors='replace').replace('\0', ' ').split()
            except OSError:
                continue
            todo.append(child)
    return found


def kind(arguments):
    if not arguments or 'chrom' not in os.path.basename(arguments[0]):
        return None
    if 'crashpad' in os.path.basename(arguments[0]):
        return 'crash reporter'
    values = dict(a[2:].split('=', 1) for a in arguments if a.startswith('--') and '=' in a)
    if 'type' not in values:
        return 'browser'
    if values['type'] == 'utility':
        return 'utility ' + values.get('utility-sub-type', '?').split('.')[0]
    return values['type']


def status_of(pid):
    """(resident bytes, proportional set size in bytes, CPU seconds) of `pid`,
    or None once it is gone. The resident size counts pages shared with the
    other Chromium processes (the program itself) in full; the proportional
    size counts each shared page's share only."""
    try:
        with open(f'/proc/{pid}/smaps_rollup') as f:
            fields = dict(line.split(':', 1) for line in f if ':' in line)
        with open(f'/proc/{pid}/stat') as f:
            stat = f.read().rsplit(')', 1)[1].split()
    except (OSError, ValueError):
        return None
    kilobytes = lambda key: int(fields.get(key, '0 kB').split()[0]) * 1024
    return kilobytes('Rss'), kilobytes('Pss'), (int(stat[11]) + int(stat[12])) / TICKS


class Sampler:
    """Samples every Chromium process below the driver every 0.1 s."""

    def __init__(self, root, timeline):
        self.root = root
        self.timeline = timeline
        self.kinds = {}
        self.start = {}    # pid -> (rss, pss, cpu) when measuring began
        self.peak = {}     # pid -> (peak rss, peak pss) while measuring
        self.last = {}
        self.total_peak = 0
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def sample(self):
        total = 0
        for pid, arguments in descendants(self.root).items():
            if pid not in self.kinds:
                self.kinds[pid] = kind(arguments)
            if self.kinds[pid] is None:
                continue
            state = status_of(pid)
            if state is None:
                continue
            self.start.setdefault(pid, state)
            peak = self.peak.get(pid, (0, 0))
            self.peak[pid] = (max(peak[0], state[0]), max(peak[1], state[1]))
            self.last[pid] = state
            total += state[1]
        self.total_peak = max(self.total_peak, total)

    def run(self):
        next_line = time.time() + 5
        while not self.stop.is_set():
            self.sample()
            if self.timeline and time.time() >= next_line:
                next_line += 5
                print('  renderers RSS MiB: ' + ', '.join(f'{pid} {self.last[pid][0] / 2**20:.0f}'
                                                         for pid in self.last if self.kinds[pid] == 'renderer'),
                      flush=True)
            time.sleep(0.1)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()
        self.sample()

    def rows(self):
        """(label, pid, rss at start, (peak rss, peak pss), cpu seconds while measuring), the tab's renderer first."""
        rows = [(self.kinds[pid], pid, self.start[pid][0], self.peak[pid], self.last[pid][2] - self.start[pid][2])
                for pid in self.peak]
        renderers = [row for row in rows if row[0] == 'renderer']
        tab = max(renderers, key=lambda row: row[4])[1] if renderers else None
        rows = [(('renderer: the tab and its Worker' if pid == tab else label), pid, start, peak, cpu)
                for label, pid, start, peak, cpu in rows]
        return sorted(rows, key=lambda row: (row[1] != tab, row[0] != 'browser', row[0], row[1]))


def make_container(maker, folder, megabytes):
    path = os.path.join(folder, 'large.bin.kve')
    started = time.time()
    size, crc = map(int, subprocess.run([maker, path, str(megabytes), PASSPHRASE, 'B'], check=True,
                                        capture_output=True, text=True).stdout.split())
    print(f'made {path}: {os.path.getsize(path)} bytes in {time.time() - started:.0f} s')
    return path, size, crc


def crc_of(path):
    crc = 0
    with open(path, 'rb') as f:
        while chunk := f.read(16 << 20):
            crc = zlib.crc32(chunk, crc)
    return crc


def serve(folder):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Quiet, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def measure(title, url, container, size, crc, downloads, timeline):
    os.makedirs(downloads, exist_ok=True)
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update', '--disable-default-apps'):
        options.add_argument(argument)
    options.add_experimental_option('prefs', {'download.default_directory': downloads})
    service = Service('/usr/bin/chromedriver')
    driver = webdriver.Chrome(service=service, options=options)
    try:
        driver.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': downloads})
        driver.get(url)
        while not driver.execute_script('return document.documentElement.lang'):
            time.sleep(0.1)
        time.sleep(1)
        streamed = driver.execute_async_script(
            "const done = arguments[0]; navigator.storage.getDirectory().then(() => done(true), () => done(false));")
        with Sampler(service.process.pid, timeline) as sampler:
            started = time.time()
            driver.find_element(By.ID, 'kv-files').send_keys(container)
            driver.find_element(By.ID, 'kv-passphrase').send_keys(PASSPHRASE)
            driver.find_element(By.ID, 'kv-start').click()
            while not (status := driver.execute_script(
                    "const e = document.querySelector('[data-kv-status]'); return e && e.dataset.kvStatus")):
                time.sleep(0.5)
            seconds = time.time() - started
        assert status == 'decrypted', f'{title}: {status}: ' + driver.find_element(By.ID, 'kv-list').text
        driver.find_element(By.CSS_SELECTOR, 'a[download]').click()
        output = os.path.join(downloads, 'large.bin')
        while not (os.path.exists(output) and os.path.getsize(output) == size and
                   not any(name.endswith('.crdownload') for name in os.listdir(downloads))):
            time.sleep(0.5)
        got = crc_of(output)
        os.remove(output)
        print(f'\n{title}: outputs {"streamed into the private file system" if streamed else "kept as Blobs"}')
        print(f'  decrypted {size >> 20} MiB in {seconds:.1f} s ({size / seconds / 1e6:.1f} MB/s); '
              f'output {size} bytes, CRC-32 {"matches" if got == crc else f"DIFFERS ({got:08x} != {crc:08x})"}')
        print(f'  {"process":<36} {"pid":>7} {"RSS before MiB":>15} {"peak RSS MiB":>13} {"peak PSS MiB":>13} '
              f'{"CPU s":>7}')
        for label, pid, start, peak, cpu in sampler.rows():
            print(f'  {label:<36} {pid:>7} {start / 2**20:>15.1f} {peak[0] / 2**20:>13.1f} {peak[1] / 2**20:>13.1f} '
                  f'{cpu:>7.1f}')
        print(f'  {"all Chromium processes (sum of PSS)":<36} {"":>7} {"":>15} {"":>13} '
              f'{sampler.total_peak / 2**20:>13.1f}')
        return got == crc
    finally:
        driver.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--maker', required=True)
    parser.add_argument('--site', required=True)
    parser.add_argument('--single', required=True)
    parser.add_argument('--megabytes', type=int, default=2048)
    parser.add_argument('--work', help='a folder for the container and the download (default: a temporary one)')
    parser.add_argument('--only', choices=('host', 'disk'))
    parser.add_argument('--timeline', action='store_true', help='print the renderers\' memory every 5 s')
    args = parser.parse_args()
    folder = os.path.abspath(tempfile.mkdtemp(prefix='kv-memory-', dir=args.work))
    server = serve(args.site)
    ok = True
    try:
        container, size, crc = make_container(args.maker, folder, args.megabytes)
        runs = [('host', 'separate files from http://127.0.0.1',
                 f'http://127.0.0.1:{server.server_address[1]}/index.html'),
                ('disk', 'single file from file://', 'file://' + os.path.abspath(args.single))]
        for key, title, url in runs:
            if args.only in (None, key):
                ok = measure(title, url, container, size, crc, os.path.join(folder, 'downloads-' + key),
                             args.timeline) and ok
    finally:
        server.shutdown()
        shutil.rmtree(folder, ignore_errors=True)
    return 0 if ok else 1


if __name__ == '__main__':
    raise SystemExit(main())
