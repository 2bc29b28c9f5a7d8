#!/usr/bin/python3
"""The browser page in real headless Chromium: a table of cases, each giving
files to the page as a user would and comparing every output byte for byte
with the content the container was made from. Also: no request leaves the
page's own files, the single file works from disk, the separate files from a
local host, and screenshots of each state in both languages."""
import argparse
import base64
import functools
import http.server
import os
import random
import shutil
import urllib.request
import re
import subprocess
import sys
import tempfile
import threading
import time
import traceback

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

PASSPHRASE = 'web page passphrase'
WRONG = 'not the passphrase'


class Containers:
    """Containers made by the tests' encoder, with the content each holds."""

    def __init__(self, maker, folder):
        self.maker = maker
        self.folder = folder
        self.content = {}

    def make(self, name, content, *options, passphrase=PASSPHRASE):
        path = os.path.join(self.folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        content_path = path + '.content'
        with open(content_path, 'wb') as f:
            f.write(content)
        subprocess.run([self.maker, path, '--content-file', content_path, '--passphrase', passphrase, *options], check=True)
        os.remove(content_path)
        self.content[path] = content
        return path


def binary(size, seed):
    return random.Random(seed).randbytes(size)


def text_like(size, seed):
    generator = random.Random(seed)
    words = [b'kestrel', b'vane', b'folder', b'passphrase', b'\n', b'0123', b'\xc3\xa9t\xc3\xa9']
    out = bytearray()
    while len(out) < size:
        out += generator.choice(words) + b' '
    return bytes(out[:size])


class Page:
    def __init__(self, driver, url):
        self.driver = driver
        self.url = url

    def open(self, language='en'):
        self.driver.get(self.url + '?lang=' + language)
        self.wait(lambda: self.driver.execute_script("return document.documentElement.lang") == language, 'page loaded')

    def wait(self, condition, what, timeout=60):
        end = time.time() + timeout
        while time.time() < end:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError('timed out waiting for ' + what)

    def add_files(self, paths):
        self.driver.find_element(By.ID, 'kv-files').send_keys('\n'.join(paths))

    def add_folder(self, path):
        self.driver.find_element(By.ID, 'kv-folder').send_keys(path)

    def type_passphrase(self, text):
        field = self.driver.find_element(By.ID, 'kv-passphrase')
        field.clear()
        field.send_keys(text)

    def start(self):
        self.driver.find_element(By.ID, 'kv-start').click()

    def click(self, element_id):
        self.wait(lambda: self.driver.execute_script(
            f"const e = document.getElementById('{element_id}'); return e && !e.closest('[hidden]')"), element_id)
        self.driver.find_element(By.ID, element_id).click()

    def statuses(self):
        return self.driver.execute_script(
            "return [...document.querySelectorAll('[data-kv-source]')].map(e => [e.dataset.kvSource, e.dataset.kvStatus || null])")

    def wait_settled(self, count):
        return self.wait(lambda: (lambda s: s if len(s) == count and all(st for _, st in s) else None)(self.statuses()),
                         f'{count} files settled')

    def output(self, source):
        """The name and bytes of the download offered for `source`."""
        result = self.driver.execute_async_script("""
            const done = arguments[1];
            const item = [...document.querySelectorAll('[data-kv-source]')].find(e => e.dataset.kvSource === arguments[0]);
            const link = item && item.querySelector('a[download]');
            if (!link) { done(null); return; }
            fetch(link.href).then(r => r.arrayBuffer()).then(b => {
              const bytes = new Uint8Array(b); let s = '';
              for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
              done([link.download, btoa(s)]);
            }).catch(e => done(['error', String(e)]));""", source)
        return None if result is None else (result[0], base64.b64decode(result[1]))

    def stored(self):
        """[path, size] of every file the page keeps in the origin-private file
        system, or None where the page has none (opened from disk)."""
        return self.driver.execute_async_script("""
            const done = arguments[0];
            async function walk(folder, prefix, found) {
              for await (const [name, handle] of folder.entries()) {
                if (handle.kind === 'directory') await walk(handle, prefix + name + '/', found);
                else found.push([prefix + name, (await handle.getFile()).size]);
              }
              return found;
            }
            (async () => {
              const root = await navigator.storage.getDirectory();
              return walk(await root.getDirectoryHandle('kv-outputs', { create: true }), '', []);
            })().then((found) => done(found.sort()), () => done(null));""")

    def links(self):
        return self.driver.execute_script("return document.querySelectorAll('a[download]').length")

    def text(self, element_id):
        return self.driver.find_element(By.ID, element_id).text

    def shot(self, folder, name):
        if folder:
            os.makedirs(folder, exist_ok=True)
            self.driver.save_screenshot(os.path.join(folder, name + '.png'))


def check_outputs(page, containers, expected):
    """expected: source name -> (status, output name or None, container path or None)."""
    statuses = dict(page.statuses())
    assert set(statuses) == set(expected), f'files listed {sorted(statuses)}, expected {sorted(expected)}'
    for source, (status, name, container) in expected.items():
        assert statuses[source] == status, f'{source}: status {statuses[source]}, expected {status}'
        got = page.output(source)
        if name is None:
            assert got is None, f'{source}: offers a download although {status}'
            continue
        assert got is not None, f'{source}: no download'
        assert got[0] == name, f'{source}: output named {got[0]!r}, expected {name!r}'
        assert got[1] == containers.content[container], f'{source}: output bytes differ ({len(got[1])} bytes)'


def check_store(page):
    """Served from a host, each offered output is one file of the private file
    system and nothing else is there (no partial, failed or cancelled file)."""
    def settled():
        stored = page.stored()
        return stored is not None and len(stored) == page.links() and [stored]
    try:
        stored = page.wait(settled, 'the private file system to hold just the outputs', timeout=10)[0]
    except AssertionError:
        raise AssertionError(f'{page.links()} outputs offered; private file system holds {page.stored()}')
    assert all(size > 0 for _, size in stored), stored


# --- the cases --------------------------------------------------------------------
def case_each_cipher(page, made, shots):
    """Every cipher and the four-cipher chain, stored and compressed, in one run."""
    expected = {}
    paths = []
    for initials in ('B', 'R', 'T', 'G', 'BRTG'):
        for stored in (False, True):
            name = f'{initials}-{"stored" if stored else "zlib"}.txt.kve'
            content = (binary if stored else text_like)(200_000 + len(initials) * 1111, len(paths))
            options = ['--initials', initials] + (['--stored'] if stored else [])
            path = made.make('ciphers/' + name, content, *options)
            paths.append(path)
            expected[name] = ('decrypted', name[:-4], path)
    page.open()
    page.add_files(paths)
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.wait_settled(len(paths))
    check_outputs(page, made, expected)
    assert page.text('kv-summary') == f'Successfully decrypted {len(paths)} files.', page.text('kv-summary')


def case_stored_name_and_folder(page, made, shots):
    """A folder given whole: its files keep their folder; a stored name names the output."""
    root = os.path.join(made.folder, 'tree')
    a = made.make('tree/top.kve', text_like(5000, 7), '--name', 'Report (final).pdf')
    b = made.make('tree/inner/deeper/data.bin.kve', binary(70_000, 8), '--stored')
    with open(os.path.join(root, 'inner', 'not-encrypted.txt'), 'w') as f:
        f.write('left alone')
    page.open()
    page.add_folder(root)
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.wait_settled(2)
    check_outputs(page, made, {'tree/top.kve': ('decrypted', 'Report (final).pdf', a),
                               'tree/inner/deeper/data.bin.kve': ('decrypted', 'data.bin', b)})


def case_sample(page, made, shots):
    """The sample the project ships decrypts with its documented passphrase."""
    sample = os.path.realpath(os.path.join(os.path.dirname(__file__), '..', '..', 'samples', 'hello.txt.kve'))
    made.content[sample] = b'Hello from KVDecrypt! If you can read this, the sample decrypted correctly.\n'
    page.open()
    page.add_files([sample])
    page.type_passphrase('kestrel sample')
    page.start()
    page.wait_settled(1)
    check_outputs(page, made, {'hello.txt.kve': ('decrypted', 'hello.txt', sample)})
    assert page.text('kv-summary') == 'Successfully decrypted 1 file.', page.text('kv-summary')


def case_wrong_then_right(page, made, shots, language='en'):
    """A wrong passphrase asks again; the right one then decrypts; Skip File skips."""
    first = made.make('key/first.txt.kve', text_like(30_000, 3))
    second = made.make('key/second.txt.kve', text_like(30_000, 4))
    page.open(language)
    page.add_files([first, second])
    page.shot(shots, f'idle-{language}')
    page.type_passphrase(WRONG)
    page.start()
    # The question names its file, which is marked in the list as the one asked about.
    page.wait(lambda: not page.driver.execute_script("return document.getElementById('kv-question').hidden"), 'question')
    assert 'first.txt.kve' in page.text('kv-question-text'), page.text('kv-question-text')
    asked = page.driver.execute_script(
        "return [...document.querySelectorAll('[data-kv-source][aria-current]')].map(e => e.dataset.kvSource)")
    assert asked == ['first.txt.kve'], asked
    page.click('kv-reenter')
    page.shot(shots, f'passphrase-{language}')
    page.type_passphrase(PASSPHRASE + Keys.ENTER)
    page.wait(lambda: page.statuses()[0][1], 'first file decrypted')
    page.wait_settled(2)
    check_outputs(page, made, {'first.txt.kve': ('decrypted', 'first.txt', first),
                               'second.txt.kve': ('decrypted', 'second.txt', second)})
    page.shot(shots, f'results-{language}')
    assert page.driver.find_element(By.ID, 'kv-passphrase').get_attribute('value') == '', 'passphrase kept after the run'
    third = made.make('key/third.txt.kve', text_like(1000, 5), passphrase='another one')
    page.add_files([third])
    page.type_passphrase(PASSPHRASE)
    page.start()
    # Escape gives the safe answer: Skip File; focus stays on a control.
    page.wait(lambda: not page.driver.execute_script("return document.getElementById('kv-question').hidden"), 'question')
    assert 'third.txt.kve' in page.text('kv-question-text'), page.text('kv-question-text')
    ActionChains(page.driver).send_keys(Keys.ESCAPE).perform()
    page.wait_settled(3)
    assert dict(page.statuses())['third.txt.kve'] == 'skipped'
    focused = page.wait(lambda: page.driver.execute_script(
        "const e = document.activeElement; return e && e !== document.body && !e.disabled && e.id"), 'focus on a control')
    assert focused == 'kv-start', focused
    decrypted = {'en': 'Successfully decrypted 2 files.', 'es': 'Se han desencriptado 2 archivos correctamente.'}[language]
    not_decrypted = {'en': '1 file was not decrypted.', 'es': '1 archivo no se desencriptó.'}[language]
    summary = page.text('kv-summary')
    assert summary.startswith(decrypted) and not_decrypted in summary, summary


def case_damaged_invalid_versions(page, made, shots, language='en'):
    """A damaged body asks as a wrong passphrase does; a file that is no container,
    an obsolete and a newer version are told with the program's texts."""
    damaged = made.make('bad/damaged.kve', text_like(20_000, 9), '--corrupt')
    newer = made.make('bad/newer.txt.kve', text_like(20_000, 10), '--version', '9.1')
    invalid = os.path.join(made.folder, 'bad', 'invalid.kve')
    with open(invalid, 'wb') as f:
        f.write(b'this is not a container at all' * 10)
    obsolete = made.make('bad/obsolete.kve', text_like(2_000, 11), '--version', '4.9')
    page.open(language)
    page.add_files([damaged, newer, invalid, obsolete])
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.click('kv-skip')       # the damaged file
    page.shot(shots, f'newer-question-{language}')
    page.click('kv-yes')        # the newer version: decrypt anyway
    page.wait_settled(4)
    page.shot(shots, f'error-{language}')
    check_outputs(page, made, {'damaged.kve': ('skipped', None, None),
                               'newer.txt.kve': ('decrypted', 'newer.txt', newer),
                               'invalid.kve': ('failed', None, None),
                               'obsolete.kve': ('failed', None, None)})
    listing = page.text('kv-list')
    assert '[E:16668] Error in file "invalid.kve".' in listing, listing
    if language == 'es':
        spanish = '[E:16668] Error en el archivo "invalid.kve": no se ha encontrado la cabecera del archivo.'
        assert spanish in listing, listing
    wrong_key = {'en': 'The password specified is wrong, or the file is corrupted.',
                 'es': 'La contraseña especificada es incorrecta, o el archivo está corrompido.'}[language]
    assert wrong_key in listing, listing
    obsolete_text = {'en': 'encrypted by an old version', 'es': 'encriptado por una versión antigua'}[language]
    assert obsolete_text in listing, listing


def case_newer_declined(page, made, shots):
    newer = made.make('declined/newer.kve', text_like(2000, 12), '--version', '5.9')
    page.open()
    page.add_files([newer])
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.click('kv-no')
    page.wait_settled(1)
    check_outputs(page, made, {'newer.kve': ('skipped', None, None)})


def case_cancel(page, made, shots, language='en'):
    """Cancel stops the file being decrypted (nothing of it is offered); a later run works."""
    big = made.make('cancel/big.bin.kve', binary(48 << 20, 13), '--stored', '--initials', 'BRTG')
    small = made.make('cancel/small.txt.kve', text_like(10_000, 14))
    page.open(language)
    page.add_files([big])
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.wait(lambda: page.driver.execute_script("return document.getElementById('kv-total').value > 0"), 'progress')
    page.shot(shots, f'progress-{language}')
    page.click('kv-cancel')
    page.wait_settled(1)
    check_outputs(page, made, {'big.bin.kve': ('skipped', None, None)})
    page.add_files([small])
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.wait_settled(2)
    check_outputs(page, made, {'big.bin.kve': ('skipped', None, None), 'small.txt.kve': ('decrypted', 'small.txt', small)})


def case_store_cleared(page, made, shots):
    """The private file system: a closed page's leftovers go when a page starts;
    Clear removes the outputs with the list."""
    sample = made.make('store/sample.txt.kve', text_like(40_000, 16))
    page.open()
    page.wait(lambda: page.stored() == [], 'the earlier pages\' outputs removed at start', timeout=10)
    page.driver.execute_async_script("""
        const done = arguments[0];
        (async () => {
          const outputs = await (await navigator.storage.getDirectory()).getDirectoryHandle('kv-outputs', { create: true });
          const left = await (await outputs.getDirectoryHandle('closed-page', { create: true }))
            .getDirectoryHandle('7', { create: true });
          const writable = await (await left.getFileHandle('output', { create: true })).createWritable();
          await writable.write('a partial file');
          await writable.close();
        })().then(done, (e) => done(String(e)));""")
    assert page.stored() == [['closed-page/7/output', 14]], page.stored()
    page.open()
    page.wait(lambda: page.stored() == [], 'leftovers removed at start', timeout=10)
    page.add_files([sample])
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.wait_settled(1)
    check_outputs(page, made, {'sample.txt.kve': ('decrypted', 'sample.txt', sample)})
    check_store(page)
    assert len(page.stored()) == 1, page.stored()
    page.type_passphrase('typed again')
    page.click('kv-clear')
    page.wait(lambda: page.stored() == [], 'outputs removed by Clear', timeout=10)
    assert page.driver.find_element(By.ID, 'kv-passphrase').get_attribute('value') == '', 'passphrase kept after Clear'


def case_narrow_and_keyboard(page, made, shots):
    """At 320 px nothing needs sideways scrolling; the keyboard alone reaches
    the file chooser, the passphrase and Decrypt, and decrypts."""
    sample = made.make('narrow/sample.txt.kve', text_like(3000, 15))
    page.driver.set_window_size(320, 900)
    try:
        page.open()
        width = page.driver.execute_script('return [document.documentElement.scrollWidth, window.innerWidth]')
        assert width[0] <= width[1], f'the page is {width[0]} px wide in a {width[1]} px window'
        order = []
        page.driver.execute_script('document.activeElement && document.activeElement.blur()')
        for _ in range(8):
            ActionChains(page.driver).send_keys(Keys.TAB).perform()
            order.append(page.driver.execute_script('return document.activeElement.id'))
        for wanted in ('kv-language', 'kv-files', 'kv-passphrase', 'kv-start'):
            assert wanted in order, f'Tab never reaches #{wanted}: {order}'
        assert order.index('kv-files') < order.index('kv-passphrase') < order.index('kv-start'), order
        page.add_files([sample])
        page.driver.find_element(By.ID, 'kv-passphrase').send_keys(PASSPHRASE + Keys.ENTER)
        page.wait_settled(1)
        page.shot(shots, 'narrow-results-en')
        check_outputs(page, made, {'sample.txt.kve': ('decrypted', 'sample.txt', sample)})
    finally:
        page.driver.set_window_size(1000, 1400)


def case_stored_name_code_page(page, made, shots):
    """A name stored in the files' code page (Windows-1252 bytes) is shown and
    downloaded as the same name in Unicode."""
    name = 'résumé € “quoted” – Ÿ.txt'
    name_file = os.path.join(made.folder, 'cp1252.name')
    os.makedirs(made.folder, exist_ok=True)
    with open(name_file, 'wb') as f:
        f.write(name.encode('cp1252'))
    path = made.make('codepage/stored.kve', text_like(9000, 21), '--name-file', name_file)
    page.open()
    page.add_files([path])
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.wait_settled(1)
    check_outputs(page, made, {'stored.kve': ('decrypted', name, path)})
    assert name in page.text('kv-list'), page.text('kv-list')


# Files handed to a hidden input of the test's own, then given to the page's
# drop area as a drop would: once through a real DataTransfer (no entries:
# the files themselves), once through entries of a folder tree (as a dropped
# folder is walked), made over the same files.
DROP_SCRIPT = """
const [how, done] = [arguments[0], arguments[arguments.length - 1]];
const files = [...document.getElementById('kv-test-files').files];
const byName = (name) => files.find((file) => file.name === name);
let transfer;
if (how === 'files') {
  transfer = new DataTransfer();
  for (const file of files) transfer.items.add(file);
} else {
  const fileEntry = (file) => ({ isFile: true, isDirectory: false, name: file.name,
                                 file: (resolve) => setTimeout(() => resolve(file), 0) });
  const folderEntry = (name, children) => ({ isFile: false, isDirectory: true, name, createReader: () => {
    let given = false;
    return { readEntries: (resolve) => setTimeout(() => { resolve(given ? [] : children); given = true; }, 0) };
  } });
  const tree = folderEntry('dropped', [fileEntry(byName('a.txt.kve')), fileEntry(byName('notes.txt')),
    folderEntry('inner', [fileEntry(byName('b.bin.kve'))])]);
  const items = [{ kind: 'file', webkitGetAsEntry: () => tree, getAsFile: () => null },
                 { kind: 'file', webkitGetAsEntry: () => fileEntry(byName('c.txt.kve')), getAsFile: () => byName('c.txt.kve') }];
  transfer = { items, files: [], types: ['Files'] };
}
const area = document.getElementById('kv-drop');
area.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true }));
const drop = new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: how === 'files' ? transfer : null });
if (how !== 'files') Object.defineProperty(drop, 'dataTransfer', { value: transfer });
area.dispatchEvent(drop);
done(drop.defaultPrevented);
"""


def case_drop(page, made, shots):
    """Files dropped on the drop area are taken; a dropped folder is walked
    through its entries and keeps its folders; a file given on its own that
    is not encrypted is listed as such, one found in a folder is passed over."""
    a = made.make('drop/a.txt.kve', text_like(12_000, 31))
    b = made.make('drop/b.bin.kve', binary(90_000, 32), '--stored', '--initials', 'RG')
    c = made.make('drop/c.txt.kve', text_like(4_000, 33), '--initials', 'T')
    notes = os.path.join(made.folder, 'drop', 'notes.txt')
    with open(notes, 'w') as f:
        f.write('not encrypted')
    page.open()
    page.driver.execute_script("""
        const input = document.createElement('input');
        input.type = 'file'; input.multiple = true; input.id = 'kv-test-files'; input.hidden = true;
        document.body.appendChild(input);""")
    page.driver.find_element(By.ID, 'kv-test-files').send_keys('\n'.join([a, b, c, notes]))
    assert page.driver.execute_async_script(DROP_SCRIPT, 'files'), 'the drop was not taken by the page'
    page.wait(lambda: len(page.statuses()) == 4, 'four dropped files listed')
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.wait_settled(4)
    check_outputs(page, made, {'a.txt.kve': ('decrypted', 'a.txt', a), 'b.bin.kve': ('decrypted', 'b.bin', b),
                               'c.txt.kve': ('decrypted', 'c.txt', c), 'notes.txt': ('notEncrypted', None, None)})
    page.click('kv-clear')
    assert page.driver.execute_async_script(DROP_SCRIPT, 'entries'), 'the drop was not taken by the page'
    page.wait(lambda: len(page.statuses()) == 3, 'the dropped folder listed (its other file passed over)')
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.wait_settled(3)
    check_outputs(page, made, {'dropped/a.txt.kve': ('decrypted', 'a.txt', a),
                               'dropped/inner/b.bin.kve': ('decrypted', 'b.bin', b),
                               'c.txt.kve': ('decrypted', 'c.txt', c)})
    listing = page.text('kv-list')
    assert 'dropped/inner/b.bin' in listing, listing


# Every file under a directory handle, as {relative path: base64 of its bytes}.
READ_FOLDER_SCRIPT = """
const done = arguments[arguments.length - 1];
(async () => {
  const root = await (await navigator.storage.getDirectory()).getDirectoryHandle(arguments[0]);
  const found = {};
  async function walk(folder, prefix) {
    for await (const [name, handle] of folder.entries()) {
      if (handle.kind === 'directory') { await walk(handle, prefix + name + '/'); continue; }
      const bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      found[prefix + name] = btoa(text);
    }
  }
  await walk(root, '');
  return found;
})().then(done, (error) => done({ error: String(error) }));
"""


def case_save_all(page, made, shots):
    """"Save all" writes every output into the folder the user picks, keeping
    the folder structure; a file already there stays unless the user agrees. Headless Chromium has no folder picker: the picker
    is replaced by one that returns a folder of the origin's private file
    system, which is then read back."""
    root = os.path.join(made.folder, 'saved')
    one = made.make('saved/one.txt.kve', text_like(40_000, 41))
    two = made.make('saved/sub/two.bin.kve', binary(300_000, 42), '--stored', '--initials', 'BRTG')
    three = made.make('single/three.kve', text_like(7_000, 43), '--name', 'three (stored).txt')
    page.open()
    page.add_folder(root)
    page.add_files([three])
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.wait_settled(3)
    error = page.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        (async () => {
          const storage = await navigator.storage.getDirectory();
          await storage.removeEntry('kv-save-all', { recursive: true }).catch(() => {});
          const chosen = await storage.getDirectoryHandle('kv-save-all', { create: true });
          // A file of the user's own already where one output goes: kept, as the user says.
          const mine = await (await chosen.getDirectoryHandle('saved', { create: true }))
            .getFileHandle('one.txt', { create: true });
          const writable = await mine.createWritable();
          await writable.write('mine');
          await writable.close();
          window.confirm = () => false;
          window.showDirectoryPicker = async () => chosen;
        })().then(() => done(null), (error) => done(String(error)));""")
    assert error is None, error
    page.click('kv-save-all')
    expected = {'saved/one.txt': b'mine', 'saved/sub/two.bin': made.content[two],
                'three (stored).txt': made.content[three]}
    def as_expected():
        found = page.driver.execute_async_script(READ_FOLDER_SCRIPT, 'kv-save-all')
        if 'error' in found or set(found) != set(expected):
            return None
        return all(base64.b64decode(found[path]) == content for path, content in expected.items())
    page.wait(as_expected, 'every output saved into the folder, the user\'s own file kept')


# Focusable controls that are shown and enabled; a file input counts through
# its label (the input itself is kept out of sight).
CONTROLS_SCRIPT = """
return [...document.querySelectorAll('a[href], button, input, select')]
  .filter((e) => !e.disabled && !e.closest('[hidden]') && e.id !== 'kv-test-files')
  .map((e) => e.id || e.tagName + ': ' + e.textContent.trim());
"""
FOCUSED_SCRIPT = """
const e = document.activeElement;
if (!e || e === document.body) return null;
const shown = e.type === 'file' ? document.querySelector(`label[for="${e.id}"]`) : e;
const r = shown.getBoundingClientRect();
// Scrolled into view to a fraction of a pixel.
const inside = r.width > 0 && r.height > 0 && r.left >= -1 && r.top >= -1 &&
  r.right <= window.innerWidth + 1 && r.bottom <= window.innerHeight + 1;
const style = getComputedStyle(shown);
return [e.id || e.tagName + ': ' + e.textContent.trim(), inside, style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0,
        [r.left, r.top, r.right, r.bottom, window.scrollY]];
"""


def case_zoom_200(page, made, shots):
    """At 200 % (a 640 CSS px window at twice the pixel density) nothing needs
    sideways scrolling, Tab reaches every control and shows it with its focus
    mark, and a decrypt works from the keyboard."""
    sample = made.make('zoom/sample.txt.kve', text_like(5000, 51), '--name', 'a rather long stored name to wrap.txt')
    page.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                {'width': 640, 'height': 700, 'deviceScaleFactor': 2, 'mobile': False})
    try:
        page.open()
        page.add_files([sample])
        page.driver.execute_script('document.activeElement && document.activeElement.blur()')

        def tab_to(element_id):
            for _ in range(20):
                ActionChains(page.driver).send_keys(Keys.TAB).perform()
                if page.driver.execute_script('return document.activeElement.id') == element_id:
                    return
            raise AssertionError(f'Tab never reaches #{element_id}')

        tab_to('kv-passphrase')
        ActionChains(page.driver).send_keys(PASSPHRASE).perform()
        tab_to('kv-start')
        ActionChains(page.driver).send_keys(Keys.ENTER).perform()
        page.wait_settled(1)
        check_outputs(page, made, {'sample.txt.kve': ('decrypted', 'a rather long stored name to wrap.txt', sample)})
        width = page.driver.execute_script(
            'return [document.documentElement.scrollWidth, window.innerWidth, window.devicePixelRatio]')
        assert width[1] == 640 and width[2] == 2, f'not at 200 %: {width}'
        assert width[0] <= width[1], f'the page is {width[0]} px wide in a {width[1]} px window'
        controls = page.driver.execute_script(CONTROLS_SCRIPT)
        page.driver.execute_script('document.activeElement && document.activeElement.blur(); window.scrollTo(0, 0)')
        reached = {}
        for _ in range(len(controls) + 3):
            ActionChains(page.driver).send_keys(Keys.TAB).perform()
            focused = page.driver.execute_script(FOCUSED_SCRIPT)
            if focused:
                reached.setdefault(focused[0], tuple(focused[1:]))
        missing = [c for c in controls if c not in reached]
        assert not missing, f'Tab never reaches {missing} (reached {list(reached)})'
        hidden = [(name, place) for name, (inside, marked, place) in reached.items() if not inside]
        assert not hidden, f'focused but not in view: {hidden}'
        unmarked = [name for name, (inside, marked, place) in reached.items() if not marked]
        assert not unmarked, f'focused without a focus mark: {unmarked}'
        page.driver.execute_script('window.scrollTo(0, 0)')
        page.shot(shots, 'zoom-200-results-en')
    finally:
        page.driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})


def status_text(page, source, whole=False):
    """The status shown for `source` (`whole`: its whole line)."""
    return page.driver.execute_script("""
        const item = [...document.querySelectorAll('[data-kv-source]')].find(e => e.dataset.kvSource === arguments[0]);
        return item ? (arguments[1] ? item : item.querySelector('.status')).textContent : null;""", source, whole)


def case_status_lines(page, made, shots):
    """The page says what is true: Decrypt with nothing says so; a file that is
    not encrypted is listed as such; a passphrase error stays and the file
    stays waiting; no summary before a run ends; the file being decrypted
    shows its state and percent; focus moves to Cancel, not the page; the
    speed line (minutes and hours, not only seconds) goes when the run ends."""
    big = made.make('truth/big.bin.kve', binary(32 << 20, 61), '--stored', '--initials', 'BRTG')
    small = made.make('truth/small.txt.kve', text_like(8_000, 62))
    plain = os.path.join(made.folder, 'truth', 'plain.txt')
    with open(plain, 'w') as f:
        f.write('not encrypted')
    page.open()
    page.start()
    assert page.text('kv-notice') == 'Choose the encrypted files (.kve) to decrypt first.', page.text('kv-notice')
    assert page.text('kv-summary') == '', page.text('kv-summary')
    page.add_files([big, small, plain])
    assert dict(page.statuses()) == {'big.bin.kve': None, 'small.txt.kve': None, 'plain.txt': 'notEncrypted'}
    assert status_text(page, 'plain.txt') == 'Not an encrypted file (.kve)', status_text(page, 'plain.txt')
    assert page.text('kv-summary') == '', page.text('kv-summary')
    page.type_passphrase('snowman \u2603')
    page.start()
    notice = page.text('kv-notice')
    assert notice.startswith('The passphrase has a character that the encrypted files cannot hold'), notice
    time.sleep(0.5)
    assert page.text('kv-notice') == notice and page.text('kv-summary') == '', (page.text('kv-notice'), page.text('kv-summary'))
    assert status_text(page, 'big.bin.kve') == 'Waiting', status_text(page, 'big.bin.kve')
    page.type_passphrase(PASSPHRASE)
    page.driver.execute_script("""
        window.kvSeen = { states: new Set(), speeds: new Set(), announced: [] };
        const list = document.getElementById('kv-list');
        new MutationObserver(() => {
          const item = [...list.querySelectorAll('[data-kv-source]')].find(e => e.dataset.kvSource === 'big.bin.kve');
          if (item) kvSeen.states.add(item.querySelector('.status').textContent);
        }).observe(list, { childList: true, subtree: true, characterData: true });
        new MutationObserver(() => kvSeen.speeds.add(document.getElementById('kv-speed').textContent))
          .observe(document.getElementById('kv-speed'), { childList: true, subtree: true, characterData: true });
        new MutationObserver(() => { if (document.getElementById('kv-announce').textContent) kvSeen.announced.push(performance.now()); })
          .observe(document.getElementById('kv-announce'), { childList: true, subtree: true, characterData: true });""")
    page.start()
    focused = page.driver.execute_script('return document.activeElement.id')
    assert focused == 'kv-cancel', f'focus after Decrypt: {focused!r}'
    assert page.text('kv-summary') == '', 'a summary while the run goes on: ' + page.text('kv-summary')
    page.wait_settled(3)
    seen = page.driver.execute_script(
        'return [[...kvSeen.states], [...kvSeen.speeds], kvSeen.announced]')
    working = [state for state in seen[0] if state.startswith('Decrypting ')]
    assert working and all(re.fullmatch(r'Decrypting \d+ %', state) for state in working), seen[0]
    speeds = [line for line in seen[1] if line]
    assert speeds and all(SPEED_LINE.fullmatch(line) for line in speeds), speeds
    gaps = [later - earlier for earlier, later in zip(seen[2], seen[2][1:])]
    assert all(gap >= 4000 for gap in gaps), f'announced every {gaps} ms'
    assert page.text('kv-speed') == '', 'left after the run: ' + page.text('kv-speed')
    assert page.text('kv-notice') == '', page.text('kv-notice')
    assert page.text('kv-summary') == 'Successfully decrypted 2 files.', page.text('kv-summary')
    assert page.driver.execute_script('return document.activeElement.id') == 'kv-start'
    page.start()
    assert page.text('kv-notice') == 'No file of the list is waiting to be decrypted.', page.text('kv-notice')
    check_outputs(page, made, {'big.bin.kve': ('decrypted', 'big.bin', big),
                               'small.txt.kve': ('decrypted', 'small.txt', small),
                               'plain.txt': ('notEncrypted', None, None)})


# "12.3 MB/s, 45 s left", "…, 3 min 20 s left", "…, 2 h 5 min left".
SPEED_LINE = re.compile(r'\d+\.\d MB/s, ([1-5]?\d s|[1-5]?\d min [1-5]?\d s|\d+ h [1-5]?\d min) left')


def case_time_left(page, made, shots):
    """Long times left are told in minutes and hours: the page's clock runs
    a thousand times faster than real time, so a run of seconds looks like
    one of hours."""
    big = made.make('slow/big.bin.kve', binary(24 << 20, 63), '--stored', '--initials', 'BRTG')
    page.open()
    page.add_files([big])
    page.type_passphrase(PASSPHRASE)
    page.driver.execute_script("""
        const real = performance.now.bind(performance);
        performance.now = () => real() * 1000;
        window.kvSpeeds = new Set();
        const line = document.getElementById('kv-speed');
        new MutationObserver(() => kvSpeeds.add(line.textContent))
          .observe(line, { childList: true, subtree: true, characterData: true });""")
    page.start()
    page.wait_settled(1)
    speeds = [line for line in page.driver.execute_script('return [...kvSpeeds]') if line]
    assert speeds and all(SPEED_LINE.fullmatch(line) for line in speeds), speeds
    assert any(' h ' in line or ' min ' in line for line in speeds), speeds


def case_memory_notice(page, made, shots):
    """Opened from disk, outputs are held in memory: a large run says so, with
    how much, as it starts (cancelled here once said)."""
    size = 272 << 20
    path = os.path.join(made.folder, 'large', 'large.bin.kve')
    if not os.path.exists(path):
        made.make('large/large.bin.kve', bytes(size), '--stored', '--initials', 'R')
    page.open()
    page.add_files([path])
    page.type_passphrase(PASSPHRASE)
    page.start()
    notice = page.wait(lambda: page.text('kv-notice'), 'the memory notice')
    assert notice.startswith("The decrypted files are kept in the browser's memory (285 MB this time)"), notice
    page.click('kv-cancel')
    page.wait_settled(1)
    assert page.text('kv-notice') == notice, page.text('kv-notice')


# WCAG contrast of two "rgb(...)" colours.
CONTRAST_SCRIPT = """
const luminance = (css) => {
  const [r, g, b] = css.match(/[\\d.]+/g).slice(0, 3).map(Number).map((v) => v / 255)
    .map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const [a, b] = [luminance(arguments[0]), luminance(arguments[1])];
return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
"""


def case_accessibility(page, made, shots):
    """Beyond the automatic rules: the progress bar and every download link
    are named (the link after its file), targets are at least 44 px, and the
    focus mark (3:1) and the warning and failure colours (4.5:1) stand out in
    both colour schemes."""
    good = made.make('a11y/report.txt.kve', text_like(4_000, 71))
    bad = made.make('a11y/other.txt.kve', text_like(4_000, 72), passphrase='another one')
    for scheme, background in (('light', 'rgb(255, 255, 255)'), ('dark', 'rgb(18, 18, 18)')):
        page.driver.execute_cdp_cmd('Emulation.setEmulatedMedia',
                                    {'features': [{'name': 'prefers-color-scheme', 'value': scheme}]})
        try:
            page.open()
            page.add_files([good, bad])
            page.type_passphrase(PASSPHRASE)
            page.start()
            page.click('kv-skip')
            page.wait_settled(2)
            names = page.driver.execute_script("""
                const progress = document.getElementById('kv-total');
                return [progress.labels.length ? progress.labels[0].textContent : '',
                        [...document.querySelectorAll('a[download]')].map(a => a.getAttribute('aria-label'))];""")
            assert names[0] == 'Progress of the run', names
            assert names[1] == ['Download report.txt'], names
            small = page.driver.execute_script("""
                const targets = [...document.querySelectorAll('button, .button, select, label.show, a[download]')]
                  .filter((e) => !e.closest('[hidden]') && e.getClientRects().length);
                return targets.map((e) => [e.id || e.textContent.trim(), e.getBoundingClientRect()])
                  .filter(([, r]) => r.width < 44 || r.height < 44).map(([n, r]) => `${n} ${r.width}x${r.height}`);""")
            assert not small, f'targets under 44 px: {small}'
            page.driver.execute_script("document.getElementById('kv-caps').hidden = false")
            colours = page.driver.execute_script("""
                document.getElementById('kv-passphrase').focus();
                const style = (selector, property) => getComputedStyle(document.querySelector(selector))[property];
                return { focus: style('#kv-passphrase', 'outlineColor'),
                         skipped: style('[data-kv-status=skipped] .status', 'color'), caps: style('#kv-caps', 'color') };""")
            for what, colour, needed in (('focus mark', colours['focus'], 3), ('Skipped', colours['skipped'], 4.5),
                                         ('Caps Lock notice', colours['caps'], 4.5)):
                ratio = page.driver.execute_script(CONTRAST_SCRIPT, colour, background)
                assert ratio >= needed, f'{scheme}: {what} {colour} on {background} is {ratio:.2f}:1'
            page.shot(shots, f'accessibility-{scheme}')
        finally:
            page.driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {'features': []})


def case_worker_policy(page, made, shots):
    """Served as separate files, the page's Worker starts from a blob and so is
    under the page's policy: from such a Worker, a script or a request to
    another address is refused (nothing reaches that address)."""
    other = serve_counting()
    try:
        sample = made.make('policy/sample.txt.kve', text_like(3_000, 81))
        page.open()
        page.add_files([sample])
        page.type_passphrase(PASSPHRASE)
        page.start()
        page.wait_settled(1)
        workers = [t['url'] for t in page.driver.execute_cdp_cmd('Target.getTargets', {})['targetInfos']
                   if t['type'] == 'worker']
        assert workers and all(url.startswith('blob:') for url in workers), f"the page's Workers: {workers}"
        elsewhere = f'http://127.0.0.1:{other.server_address[1]}/'
        result = page.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const probe = `
              const tried = {};
              try { importScripts('${arguments[0]}probe.js'); tried.script = 'loaded'; } catch (e) { tried.script = e.name; }
              try { const x = new XMLHttpRequest(); x.open('GET', '${arguments[0]}probe.txt', false); x.send();
                    tried.request = 'sent ' + x.status; } catch (e) { tried.request = e.name; }
              postMessage(tried);`;
            const url = URL.createObjectURL(new Blob([probe], { type: 'text/javascript' }));
            const worker = new Worker(url);
            worker.onmessage = (event) => done(event.data);
            worker.onerror = (event) => done({ error: event.message });""", elsewhere)
        assert result.get('script') != 'loaded' and not str(result.get('request', '')).startswith('sent'), result
        assert other.hits == [], f'requests reached another address: {other.hits}'
    finally:
        other.shutdown()


def case_downloaded_and_left(page, made, shots):
    """Served from a host: an output kept in the private file system is
    removed once downloaded (and the download is whole); leaving the page
    (here to another page, then back) removes the outputs kept and the
    partial output of the file being decrypted."""
    first = made.make('left/first.txt.kve', text_like(300_000, 91))
    second = made.make('left/second.txt.kve', text_like(20_000, 92))
    big = made.make('left/big.bin.kve', binary(48 << 20, 93), '--stored', '--initials', 'BRTG')
    page.open()
    page.add_files([first, second])
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.wait_settled(2)
    assert len(page.stored()) == 2, page.stored()
    saved = os.path.join(page.downloads, 'first.txt')
    if os.path.exists(saved):
        os.remove(saved)
    page.driver.execute_script("""
        [...document.querySelectorAll('[data-kv-source]')].find(e => e.dataset.kvSource === 'first.txt.kve')
          .querySelector('a[download]').click();""")
    page.wait(lambda: len(page.stored() or []) == 1, 'the downloaded output removed', timeout=20)
    page.wait(lambda: os.path.exists(saved) and open(saved, 'rb').read() == made.content[first], 'the whole download')
    assert 'Downloaded' in status_text(page, 'first.txt.kve', True), status_text(page, 'first.txt.kve', True)
    page.add_files([big])
    page.type_passphrase(PASSPHRASE)
    page.start()
    page.wait(lambda: len(page.stored() or []) == 2 and page.driver.execute_script(
        "return document.getElementById('kv-total').value > 0"), 'the big output being written')
    page.driver.execute_script('window.kvBeforeLeaving = true')
    page.driver.get(page.url.rsplit('/', 1)[0] + '/no-such-page')
    page.driver.back()
    page.wait(lambda: page.stored() == [], 'nothing left in the private file system', timeout=20)
    restored = page.driver.execute_script('return window.kvBeforeLeaving === true')
    print(f'        (the page came back {"from the back-forward cache" if restored else "loaded anew"})')


def case_worker_cannot_load(page, made, shots):
    """A Worker that cannot load (here the module is missing from the host)
    says so and why; the file stays waiting."""
    broken = os.path.join(made.folder, 'broken-site')
    shutil.rmtree(broken, ignore_errors=True)
    shutil.copytree(page.site, broken)
    os.remove(os.path.join(broken, 'kvdecrypt.js'))
    server = serve(broken)
    try:
        sample = made.make('broken/sample.txt.kve', text_like(2_000, 95))
        broken_page = Page(page.driver, f'http://127.0.0.1:{server.server_address[1]}/index.html')
        broken_page.open()
        broken_page.add_files([sample])
        broken_page.type_passphrase(PASSPHRASE)
        broken_page.start()
        notice = broken_page.wait(lambda: broken_page.text('kv-notice'), 'the reason shown', timeout=20)
        assert notice.startswith('The decrypting engine could not start: ') and len(notice) > 40, notice
        assert status_text(broken_page, 'sample.txt.kve') == 'Waiting', status_text(broken_page, 'sample.txt.kve')
        assert not page.driver.execute_script("return document.getElementById('kv-cancel').disabled === false")
    finally:
        server.shutdown()


def case_texts_in_markup(page, made, shots):
    """The page's texts are in its markup before any script runs (nothing
    moves when the script fills them in)."""
    page.open()
    with urllib.request.urlopen(page.url) as response:
        html = response.read().decode('utf-8')
    marked = re.findall(r'<[a-z0-9]+ [^>]*data-text="(\w+)"[^>]*>([^<]*)<', html)
    assert marked and all(content.strip() for _, content in marked), [symbol for symbol, content in marked
                                                                      if not content.strip()]



CASES = [
    ('the shipped sample', case_sample),
    ('each cipher, stored and compressed', case_each_cipher),
    ('a folder and a stored name', case_stored_name_and_folder),
    ('wrong passphrase, then the right one; skip', case_wrong_then_right),
    ('Spanish: wrong passphrase, then the right one', functools.partial(case_wrong_then_right, language='es')),
    ('damaged, invalid, obsolete and newer files', case_damaged_invalid_versions),
    ('Spanish: damaged, invalid, obsolete and newer files',
     functools.partial(case_damaged_invalid_versions, language='es')),
    ('a newer version declined', case_newer_declined),
    ('Cancel, then another run', case_cancel),
    ('Spanish: Cancel', functools.partial(case_cancel, language='es')),
    ('320 px wide, keyboard only', case_narrow_and_keyboard),
    ('a stored name in the files\' code page', case_stored_name_code_page),
    ('files and a folder dropped', case_drop),
    ('200 % zoom, keyboard only', case_zoom_200),
    ('the status lines tell the truth', case_status_lines),
    ('accessibility: names, targets, contrast', case_accessibility),
    ('the texts in the markup', case_texts_in_markup),
    ('times left in minutes and hours', case_time_left),
    ('a large run from disk says it is held in memory', case_memory_notice),
]


def outside_requests(driver):
    """Every request the browser made that is not the page's own (file:, blob:, data:, the local host)."""
    import json
    urls = []
    for entry in driver.get_log('performance'):
        message = json.loads(entry['message'])['message']
        if message.get('method') == 'Network.requestWillBeSent':
            urls.append(message['params']['request']['url'])
    own = ('file://', 'blob:', 'data:', 'http://127.0.0.1:')
    return [url for url in urls if not url.startswith(own)]


def new_driver(downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for argument in ('--headless=new', '--no-sandbox', '--disable-gpu', '--window-size=1000,1400',
                     '--disable-background-networking', '--disable-component-update', '--no-first-run',
                     '--disable-default-apps', '--disable-sync'):
        options.add_argument(argument)
    options.add_experimental_option('prefs', {'download.default_directory': downloads})
    options.set_capability('goog:loggingPrefs', {'performance': 'ALL', 'browser': 'ALL'})
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


def serve_counting():
    """A server at another address that only notes what reaches it."""
    class Counting(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            server.hits.append(self.path)
            self.send_response(200)
            self.send_header('Access-Control-Allow-Origin', '*')
            self.end_headers()
            self.wfile.write(b'self.kvProbe = 1;')

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Counting)
    server.hits = []
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# The header the README tells hosts to send with the page's files.
README = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'README.md')
HOST_POLICY = next(line.split(':', 1)[1].strip() for line in open(README, encoding='utf-8')
                   if line.startswith('Content-Security-Policy:'))


def serve(folder):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def end_headers(self):
            self.send_header('Content-Security-Policy', HOST_POLICY)
            super().end_headers()

        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--single', required=True)
    parser.add_argument('--site', required=True)
    parser.add_argument('--maker', required=True)
    parser.add_argument('--shots')
    parser.add_argument('--only', help='run the cases whose title contains this text')
    args = parser.parse_args()

    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix='kv-web-') as folder:
        made = Containers(args.maker, os.path.join(folder, 'in'))
        driver = new_driver(os.path.join(folder, 'downloads'))
        server = serve(args.site)
        try:
            runs = [(title, case, 'file://' + os.path.abspath(args.single), False) for title, case in CASES]
            # Served from a host, outputs go through the private file system.
            host = f'http://127.0.0.1:{server.server_address[1]}/index.html'
            for title, case in (('a folder and a stored name', case_stored_name_and_folder),
                                ('each cipher, stored and compressed', case_each_cipher),
                                ('wrong passphrase, then the right one; skip', case_wrong_then_right),
                                ('damaged, invalid, obsolete and newer files', case_damaged_invalid_versions),
                                ('Cancel, then another run', case_cancel),
                                ('leftovers and Clear', case_store_cleared),
                                ('Save all into a chosen folder', case_save_all),
                                ('the Worker under the page\'s policy', case_worker_policy),
                                ('downloaded and left outputs removed', case_downloaded_and_left),
                                ('the status lines tell the truth', case_status_lines),
                                ('a Worker that cannot load', case_worker_cannot_load),
                                ('the texts in the markup', case_texts_in_markup)):
                runs.append(('from a host: ' + title, case, host, True))
            for title, case, url, hosted in runs:
                if args.only and args.only not in title:
                    continue
                driver.get_log('performance')
                try:
                    page = Page(driver, url)
                    page.downloads = os.path.join(folder, 'downloads')
                    page.site = args.site
                    case(page, made, None if hosted else args.shots)
                    if hosted:
                        check_store(page)
                    outside = outside_requests(driver)
                    assert not outside, f'requests outside the page: {outside}'
                    passed += 1
                    print(f'ok      {title}')
                except Exception:
                    failed += 1
                    print(f'FAILED  {title}\n' + traceback.format_exc())
                    errors = [e['message'] for e in driver.get_log('browser')]
                    if errors:
                        print('browser console:\n  ' + '\n  '.join(errors))
        finally:
            driver.quit()
            server.shutdown()
    print(f'{passed} passed, {failed} failed')
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == '__main__':
    sys.exit(main())
