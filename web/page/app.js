// The page: takes files and folders, asks for the passphrase, hands each
// file to the Worker (which runs the engine) and lists what came out.
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const kAnswerNewerYes = 1;
  const kResult = ['decrypted', 'wrongKey', 'newer', 'obsolete', 'failed'];

  let language = (navigator.language || 'en').toLowerCase().startsWith('es') ? 'es' : 'en';
  const asked = new URLSearchParams(location.search).get('lang');
  if (asked === 'en' || asked === 'es') language = asked;

  const text = (symbol) => (KV_TEXTS[language][symbol] ?? KV_TEXTS.en[symbol] ?? symbol).replace(/&(.)/g, '$1');
  function format(symbol, ...values) {
    let next = 0;
    return text(symbol).replace(/%s/g, (mark) => (next < values.length ? String(values[next++]) : mark));
  }
  // A text that counts: its singular (the symbol ending in _ONE) for 1.
  const formatCount = (symbol, count) => format(count === 1 ? `${symbol}_ONE` : symbol, count);

  // status: waiting, working, asking (a question about it is open), decrypted, failed, skipped, notEncrypted
  const items = [];   // { id, name, dir, file, sent, status, messages, answers, attempts, output, li, done, percent }
  let worker = null;
  let inRun = false;    // from Decrypt until the run ends (a question only pauses it)
  let running = false;  // a file is being decrypted or is next
  let current = null;
  // The status lines: the last error (until the next run or new files) and
  // the summary of the last run that ended.
  let notice = null;    // [symbol, ...values]
  let summary = null;   // { decrypted, notDecrypted }
  let runBytes = 0;
  let runDone = 0;
  let runStart = 0;
  let attemptCount = 0;  // names each attempt's folder in the private file system

  // --- where outputs are kept -------------------------------------------------
  // Served from a host, the Worker writes each output into the origin-private
  // file system, below kv-outputs/<this page's id>/<attempt>/, and the page
  // offers the file from there (a File backed by the disk). The page's id is
  // held as a lock while the page lives, so that a page starting up can tell
  // the leftovers of closed pages (removed) from the files of open ones.
  // Opened from disk, there is no such file system (root stays null) and
  // outputs are Blobs.
  const pageId = () => Date.now().toString(36) + Math.random().toString(36).slice(2);
  const store = { page: pageId(), root: null, release: null };
  const kOutputsFolder = 'kv-outputs';
  const delay = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

  async function openStore() {
    if (!navigator.storage || !navigator.storage.getDirectory) return;
    try {
      store.root = await (await navigator.storage.getDirectory()).getDirectoryHandle(kOutputsFolder, { create: true });
    } catch (error) {
      return;  // an opaque origin (a page opened from disk): outputs are Blobs
    }
    if (!navigator.locks) return;
    await new Promise((held) => navigator.locks.request(`${kOutputsFolder}/${store.page}`, () => {
      held();
      return new Promise((release) => { store.release = release; });  // kept until the page is hidden or goes
    }));
    const open = new Set((await navigator.locks.query()).held.map((lock) => lock.name));
    const names = [];
    for await (const name of store.root.keys()) names.push(name);
    for (const name of names) if (!open.has(`${kOutputsFolder}/${name}`)) await removeStored(store.root, name);
  }

  // Removes a file or folder of the store. A Worker just ended may still hold
  // a file for a moment: removal is tried again a few times.
  async function removeStored(folder, name) {
    for (let attempt = 0; ; ++attempt) {
      try {
        await folder.removeEntry(name, { recursive: true });
        return;
      } catch (error) {
        if (error.name === 'NotFoundError') return;
        if (attempt >= 20) { console.error(`kvdecrypt: ${name} stays in the private file system:`, error); return; }
        await delay(100);
      }
    }
  }

  async function removeAttempt(place) {
    if (!store.root || !place) return;
    try {
      await removeStored(await store.root.getDirectoryHandle(place.page), String(place.attempt));
    } catch (error) {
      if (error.name !== 'NotFoundError') console.error('kvdecrypt:', error);
    }
  }

  let storeReady = openStore().catch((error) => console.error('kvdecrypt: private file system:', error));

  // --- texts ------------------------------------------------------------------
  function applyTexts() {
    document.documentElement.lang = language;
    document.title = text('IDS_WEB_TITLE');
    for (const element of document.querySelectorAll('[data-text]')) element.textContent = text(element.dataset.text);
    $('kv-language').value = language;
    if (worker) worker.postMessage({ type: 'language', spanish: language === 'es' });
    items.forEach(render);
    showStatus();
    showProgress();
  }

  // --- the Worker ---------------------------------------------------------------
  function createWorker() {
    const inline = document.getElementById('kv-worker-source');
    if (inline) {
      const url = URL.createObjectURL(new Blob([inline.textContent], { type: 'text/javascript' }));
      const created = new Worker(url);
      URL.revokeObjectURL(url);
      return created;
    }
    // The separate files: the Worker starts from a blob too, so that it is
    // under this page's policy (a Worker from a file of its own would only be
    // under the policy its host sends with that file); it loads the module
    // and worker.js from this page's own address.
    const own = (name) => JSON.stringify(new URL(name, location.href).href);
    const url = URL.createObjectURL(new Blob([`importScripts(${own('kvdecrypt.js')}, ${own('worker.js')});`],
      { type: 'text/javascript' }));
    try { return new Worker(url); } finally { URL.revokeObjectURL(url); }
  }

  // False (and the reason shown) when the Worker cannot be started.
  function ensureWorker() {
    if (worker) return true;
    try {
      worker = createWorker();
    } catch (error) {
      workerFailed(error.message || String(error));
      return false;
    }
    worker.onmessage = (event) => onWorkerMessage(event.data);
    worker.onerror = (event) => { event.preventDefault(); workerFailed(event.message || event.type); };
    worker.postMessage({ type: 'language', spanish: language === 'es' });
    for (const item of items) item.sent = false;
    return true;
  }

  // The Worker did not load (or its module did not): the file it had goes
  // back to waiting and the run ends with the reason.
  function workerFailed(reason) {
    if (worker) { worker.terminate(); worker = null; }
    if (current) {
      removeAttempt(current.place);
      current.status = 'waiting';
      render(current);
      current = null;
    }
    notice = ['IDS_WEB_WORKER_FAILED', reason];
    if (inRun) endRun(); else showStatus();
  }

  function onWorkerMessage(message) {
    const item = items.find((candidate) => candidate.id === message.item);
    if (message.type === 'message' && item) {
      // The engine names the file by its place in the Worker; the user knows it by its own name.
      item.messages.push(message.text.split(item.source).join(item.name));
      render(item);
    } else if (message.type === 'startFailed') {
      workerFailed(message.text);
    } else if (message.type === 'percent' && item) {
      item.done = item.file.size * message.percent / 100;
      if (item.percent !== message.percent) { item.percent = message.percent; render(item); }
      showProgress();
    } else if (message.type === 'output' && item) {
      const name = message.path.substring(message.path.lastIndexOf('/') + 1);
      item.output = { name, blob: message.blob, url: URL.createObjectURL(message.blob), stored: message.stored || null,
        saved: false };
    } else if (message.type === 'storeFailed' && item) {
      item.messages.push(format('IDS_WEB_STORE_FAILED', message.text));
    } else if (message.type === 'result' && item) {
      finishAttempt(item, kResult[message.result] || 'failed');
    }
  }

  // --- the run ------------------------------------------------------------------
  // The passphrase in the files' code page (Windows-1252); null when a
  // character has no place there.
  const kHigh = { 0x20AC: 0x80, 0x201A: 0x82, 0x0192: 0x83, 0x201E: 0x84, 0x2026: 0x85, 0x2020: 0x86, 0x2021: 0x87,
    0x02C6: 0x88, 0x2030: 0x89, 0x0160: 0x8A, 0x2039: 0x8B, 0x0152: 0x8C, 0x017D: 0x8E, 0x2018: 0x91, 0x2019: 0x92,
    0x201C: 0x93, 0x201D: 0x94, 0x2022: 0x95, 0x2013: 0x96, 0x2014: 0x97, 0x02DC: 0x98, 0x2122: 0x99, 0x0161: 0x9A,
    0x203A: 0x9B, 0x0153: 0x9C, 0x017E: 0x9E, 0x0178: 0x9F };
  function passphraseBytes() {
    const typed = $('kv-passphrase').value;
    const bytes = new Uint8Array(typed.length);
    for (let i = 0; i < typed.length; ++i) {
      const code = typed.charCodeAt(i);
      const byte = code < 0x80 || (code >= 0xA0 && code <= 0xFF) ? code : kHigh[code];
      if (byte === undefined) { bytes.fill(0); return null; }
      bytes[i] = byte;
    }
    return bytes;
  }

  // Without the private file system (a page opened from disk, or a browser
  // without it) outputs are Blobs the browser holds in memory: a run larger
  // than this says so as it starts.
  const kMemoryWarning = 256 * 1024 * 1024;

  // Decrypt: starts a run, or goes on with the one a question paused (the
  // file asked about is tried again with the passphrase typed now).
  async function start() {
    if (running) return;
    hideQuestion();
    for (const item of items) if (item.status === 'asking') { item.status = 'waiting'; render(item); }
    const waiting = items.filter((item) => item.status === 'waiting');
    const refuse = (symbol, focus) => { notice = [symbol]; showStatus(); if (focus) $(focus).focus(); };
    if (!waiting.length) { refuse(items.length ? 'IDS_WEB_NONE_WAITING' : 'IDS_WEB_NO_FILES'); return; }
    if (!$('kv-passphrase').value) { refuse('IDS_WEB_NO_PASSPHRASE', 'kv-passphrase'); return; }
    const check = passphraseBytes();
    if (!check) { refuse('IDS_WEB_PASSPHRASE_CHARS', 'kv-passphrase'); return; }
    check.fill(0);
    running = true;
    notice = null;
    if (!inRun) {
      inRun = true;
      summary = null;
      runBytes = waiting.reduce((sum, item) => sum + item.file.size, 0);
      runDone = 0;
      runStart = performance.now();
      lastAnnounced = 0;
    }
    showStatus();
    $('kv-cancel').disabled = false;
    $('kv-start').disabled = true;
    keepFocus();
    await storeReady;
    if (!store.root && runBytes > kMemoryWarning) {
      notice = ['IDS_WEB_IN_MEMORY', Math.round(runBytes / 1e6)];
      showStatus();
    }
    if (!ensureWorker()) return;
    next();
  }

  function next() {
    const item = items.find((candidate) => candidate.status === 'waiting');
    if (!item) { endRun(); return; }
    const bytes = passphraseBytes();
    if (!bytes) { notice = ['IDS_WEB_PASSPHRASE_CHARS']; endRun(); return; }
    if (!item.sent) {
      worker.postMessage({ type: 'add', entries: [{ path: item.source, file: item.file,
        writeTime: (item.file.lastModified + 11644473600000) * 10000 }] });
      item.sent = true;
    }
    current = item;
    item.status = 'working';
    item.done = 0;
    item.percent = 0;
    item.messages = [];
    item.place = store.root ? { page: store.page, attempt: ++attemptCount } : null;
    worker.postMessage({ type: 'attempt', item: item.id, source: item.source,
      destination: `/out/${item.id}/${item.attempts++}`, passphrase: bytes, answers: item.answers,
      store: item.place }, [bytes.buffer]);
    render(item);
  }

  function finishAttempt(item, result) {
    current = null;
    if (result === 'decrypted') {
      item.status = 'decrypted';
    } else if (result === 'wrongKey') {
      pause();
      ask(item, text('IDS_WRONG_KEY'), [
        ['kv-reenter', 'IDS_REENTER_KEY', () => {
          item.status = 'waiting';
          render(item);
          $('kv-passphrase').select();
          $('kv-passphrase').focus();
        }],
        ['kv-skip', 'IDS_SKIP_FILE', () => {
          resume();
          item.status = 'skipped';
          item.messages.push(text('IDS_WRONG_KEY'));
          settle(item);
        }],
      ], 'kv-skip');
      return;
    } else if (result === 'newer') {
      pause();
      ask(item, text('IDS_NEWER_LINE1') + text('IDS_NEWER_LINE2') + ' ' + text('IDS_TRY_ANYWAY'), [
        ['kv-yes', 'IDS_YES', () => { resume(); item.status = 'waiting'; item.answers |= kAnswerNewerYes; next(); }],
        ['kv-no', 'IDS_NO', () => { resume(); item.status = 'skipped'; settle(item); }],
      ], 'kv-no');
      return;
    } else {
      item.status = 'failed';
    }
    settle(item);
  }

  function settle(item) {
    runDone += item.file.size;
    item.done = 0;
    render(item);
    showProgress();
    next();
  }

  // While a question waits, the run stands still: Decrypt (or Enter in the
  // passphrase field) tries the file again with the passphrase typed.
  function pause() {
    running = false;
    $('kv-cancel').disabled = true;
    $('kv-start').disabled = false;
  }
  function resume() {
    running = true;
    $('kv-cancel').disabled = false;
    $('kv-start').disabled = true;
  }

  // The end of a run: the summary (decrypted, and not decrypted whatever the
  // reason), no speed left over, and the passphrase field emptied.
  function endRun() {
    pause();
    inRun = false;
    current = null;
    const tried = items.filter((item) => ['decrypted', 'failed', 'skipped'].includes(item.status));
    const decrypted = tried.filter((item) => item.status === 'decrypted').length;
    summary = { decrypted, notDecrypted: tried.length - decrypted };
    $('kv-passphrase').value = '';
    showProgress();
    showStatus();
    keepFocus();
  }

  // Focus stays on a control that can be used: the one that did the action
  // may now be disabled or hidden.
  function keepFocus() {
    const focused = document.activeElement;
    if (focused && focused !== document.body && !focused.disabled && !focused.closest('[hidden]')) return;
    (running ? $('kv-cancel') : $('kv-start')).focus();
  }

  // Cancel ends the Worker where it is: nothing of the file being decrypted
  // reaches the page (what it wrote is removed), and the next run starts a
  // new Worker.
  function cancel() {
    if (!running && !current) return;
    hideQuestion();
    if (worker) { worker.terminate(); worker = null; }
    if (current) {
      removeAttempt(current.place);
      current.status = 'skipped';
      current.messages.push(text('IDS_WEB_CANCELLED'));
      render(current);
    }
    endRun();
  }

  // --- questions ------------------------------------------------------------------
  // A question about `item`: it names the file, the file is marked in the
  // list, and Escape gives the safe answer (the button `safe`).
  function ask(item, question, buttons, safe) {
    item.status = 'asking';
    render(item);
    const about = document.createElement('strong');
    about.textContent = format('IDS_WEB_ABOUT_FILE', item.name);
    $('kv-question-text').replaceChildren(about, ' ' + question);
    const row = $('kv-question-buttons');
    row.textContent = '';
    for (const [id, symbol, action] of buttons) {
      const button = document.createElement('button');
      button.type = 'button';
      button.id = id;
      button.textContent = text(symbol);
      button.addEventListener('click', () => { hideQuestion(); action(); keepFocus(); });
      row.appendChild(button);
    }
    $('kv-question').dataset.safe = safe;
    $('kv-question').hidden = false;
    row.firstChild.focus();
  }
  function hideQuestion() { $('kv-question').hidden = true; }
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || $('kv-question').hidden) return;
    event.preventDefault();
    $($('kv-question').dataset.safe).click();
  });

  // --- the list ---------------------------------------------------------------------
  function render(item) {
    if (!item.li) {
      item.li = document.createElement('li');
      item.li.setAttribute('data-kv-source', item.name);
      $('kv-list').appendChild(item.li);
    }
    const li = item.li;
    li.textContent = '';
    if (['decrypted', 'failed', 'skipped', 'notEncrypted'].includes(item.status)) {
      li.setAttribute('data-kv-status', item.status);
    } else {
      li.removeAttribute('data-kv-status');
    }
    li.classList.toggle('current', item.status === 'working' || item.status === 'asking');
    if (item.status === 'asking') li.setAttribute('aria-current', 'true'); else li.removeAttribute('aria-current');
    const status = document.createElement('span');
    status.className = 'status';
    status.textContent = item.status === 'working' ? `${text('IDS_DECRYPTING')} ${item.percent || 0} %`
      : text({ waiting: 'IDS_WEB_WAITING', asking: 'IDS_WEB_ASKING', decrypted: 'IDS_WEB_DECRYPTED',
        failed: 'IDS_WEB_FAILED', skipped: 'IDS_WEB_SKIPPED', notEncrypted: 'IDS_WEB_NOT_ENCRYPTED' }[item.status]);
    li.append(status, item.name);
    if (item.output) {
      li.append(' \u2192 ' + (item.dir ? item.dir + '/' : '') + item.output.name);
      if (item.output.saved || item.output.downloaded) {
        const saved = document.createElement('span');
        saved.className = 'saved';
        saved.textContent = text(item.output.saved ? 'IDS_WEB_SAVED' : 'IDS_WEB_DOWNLOADED');
        li.append(saved);
      } else {
        const link = document.createElement('a');
        link.href = item.output.url;
        link.download = item.output.name;
        link.textContent = text('IDS_WEB_DOWNLOAD');
        link.setAttribute('aria-label', format('IDS_WEB_DOWNLOAD_FILE', item.output.name));
        link.addEventListener('click', () => downloaded(item));
        li.append(link);
      }
    }
    for (const message of item.messages) {
      const line = document.createElement('span');
      line.className = 'message';
      line.textContent = message;
      li.append(line);
    }
  }

  // "45 s", "3 min 20 s", "2 h 5 min".
  function duration(seconds) {
    if (seconds < 60) return `${seconds} s`;
    const minutes = Math.floor(seconds / 60);
    if (minutes < 60) return `${minutes} min ${seconds % 60} s`;
    return `${Math.floor(minutes / 60)} h ${minutes % 60} min`;
  }

  // The speed line is shown while a run goes on; screen readers hear it at
  // most every kAnnounceEvery milliseconds (the line changes many times a second).
  const kAnnounceEvery = 5000;
  let lastAnnounced = 0;
  function showProgress() {
    const done = runDone + (current ? current.done : 0);
    $('kv-total').value = runBytes ? Math.round(1000 * done / runBytes) : 0;
    const seconds = (performance.now() - runStart) / 1000;
    if (!inRun || !runBytes || seconds <= 0 || done <= 0) {
      $('kv-speed').textContent = '';
      $('kv-announce').textContent = '';
      return;
    }
    const speed = done / seconds;
    const line = format('IDS_WEB_SPEED', (speed / 1e6).toFixed(1), duration(Math.ceil((runBytes - done) / speed)));
    $('kv-speed').textContent = line;
    const now = performance.now();
    if (now - lastAnnounced >= kAnnounceEvery) { lastAnnounced = now; $('kv-announce').textContent = line; }
  }

  function showStatus() {
    $('kv-notice').textContent = notice ? format(...notice) : '';
    let line = '';
    if (summary) {
      line = formatCount('IDS_DECRYPTED_COUNT', summary.decrypted);
      if (summary.notDecrypted) line += ' ' + formatCount('IDS_CLI_FAILED_COUNT', summary.notDecrypted);
    }
    $('kv-summary').textContent = line;
    $('kv-save-all').hidden = !items.some((item) => item.output && !item.output.saved && !item.output.downloaded);
  }

  // --- taking files -------------------------------------------------------------------
  // Files given one by one that are not encrypted files are listed as such;
  // those found in a folder are passed over.
  function addFiles(entries) {
    let added = 0;
    for (const { file, path, inFolder } of entries) {
      const encrypted = /\.kve$/i.test(file.name);
      if (!encrypted && inFolder) continue;
      const id = items.length + 1;
      const slash = path.lastIndexOf('/');
      const item = { id, name: path, dir: slash > 0 ? path.substring(0, slash) : '', file, sent: false,
        status: encrypted ? 'waiting' : 'notEncrypted', messages: [], answers: 0, attempts: 0, output: null, li: null,
        done: 0, percent: 0, place: null, source: `/in/${id}/${file.name}` };
      items.push(item);
      render(item);
      if (encrypted) ++added;
    }
    notice = !added && entries.length ? ['IDS_WEB_NOTHING'] : null;
    showStatus();
  }

  // A dropped folder is walked through its entries, keeping the relative paths.
  async function walkEntry(entry, prefix, found) {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      found.push({ file, path: prefix + file.name, inFolder: prefix !== '' });
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (!batch.length) break;
        for (const child of batch) await walkEntry(child, prefix + entry.name + '/', found);
      }
    }
  }

  async function onDrop(event) {
    event.preventDefault();
    $('kv-drop').classList.remove('over');
    // Entries and files are taken before the first wait: the drop's data is
    // gone once the handler yields. An item without an entry (a browser or a
    // drop that offers none) still gives its file.
    const dropped = [...event.dataTransfer.items].filter((item) => item.kind === 'file')
      .map((item) => ({ entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null, file: item.getAsFile() }));
    if (!dropped.length) for (const file of event.dataTransfer.files) dropped.push({ entry: null, file });
    const found = [];
    for (const { entry, file } of dropped) {
      if (entry) await walkEntry(entry, '', found);
      else if (file) found.push({ file, path: file.name, inFolder: false });
    }
    addFiles(found);
  }

  // --- saving ------------------------------------------------------------------------
  async function saveAll() {
    const done = items.filter((item) => item.output && !item.output.saved);
    if (window.showDirectoryPicker) {
      let folder;
      try { folder = await window.showDirectoryPicker({ mode: 'readwrite' }); } catch (error) { return; }
      for (const item of done) {
        let target = folder;
        for (const part of item.dir.split('/').filter(Boolean)) target = await target.getDirectoryHandle(part, { create: true });
        // A file of the user's own in the way is replaced only when the user says so.
        const taken = await target.getFileHandle(item.output.name).then(() => true, () => false);
        const shown = (item.dir ? item.dir + '/' : '') + item.output.name;
        if (taken && !window.confirm(`${shown}\n${text('IDS_FILE_EXISTS')} ${text('IDS_OVERWRITE_QUESTION')}`)) continue;
        const handle = await target.getFileHandle(item.output.name, { create: true });
        const writable = await handle.createWritable();
        await item.output.blob.stream().pipeTo(writable);
        // Saved: the page's copy goes (its link with it).
        URL.revokeObjectURL(item.output.url);
        await removeAttempt(item.output.stored);
        item.output.saved = true;
        render(item);
      }
      showStatus();
    } else {
      for (const item of done) item.li.querySelector('a[download]').click();
    }
  }

  // An output kept in the private file system goes once it is downloaded:
  // the browser has started the download from the file, which the page
  // then removes (the download keeps what it has opened).
  const kDownloadGrace = 2000;
  function downloaded(item) {
    const output = item.output;
    if (!output || !output.stored) return;
    output.downloaded = true;
    setTimeout(() => {
      URL.revokeObjectURL(output.url);
      removeAttempt(output.stored);
      render(item);
      showStatus();
      keepFocus();
    }, kDownloadGrace);
  }

  function clearList() {
    if (running) return;
    for (const item of items) {
      if (!item.output) continue;
      URL.revokeObjectURL(item.output.url);
      removeAttempt(item.output.stored);
    }
    items.length = 0;
    $('kv-list').textContent = '';
    if (worker) { worker.terminate(); worker = null; }
    notice = null;
    summary = null;
    runBytes = 0;
    $('kv-passphrase').value = '';
    showStatus();
    showProgress();
  }

  // Leaving the page (closed, reloaded, or kept in the back-forward cache):
  // the Worker ends, every output kept in the private file system is removed
  // with its folder, and the page's lock goes, so that a page starting later
  // removes whatever this one could not. Outputs held as Blobs stay with the
  // page. Shown again from the cache, the page takes a new id.
  function leave() {
    hideQuestion();
    if (worker) { worker.terminate(); worker = null; }
    if (current) { current.status = 'waiting'; render(current); }
    for (const item of items) {
      if (item.status === 'asking') item.status = 'waiting';
      if (item.output && item.output.stored && !item.output.saved) {
        URL.revokeObjectURL(item.output.url);
        item.output = null;
        item.status = 'waiting';
        item.messages = [text('IDS_WEB_PAGE_LEFT')];
      }
      render(item);
    }
    running = false;
    inRun = false;
    current = null;
    $('kv-passphrase').value = '';
    pause();
    showStatus();
    showProgress();
    if (store.root) {
      const folder = store.page;
      store.root.removeEntry(folder, { recursive: true }).catch(() => {});  // else the next page removes it
    }
    if (store.release) { store.release(); store.release = null; }
  }
  window.addEventListener('pagehide', leave);
  window.addEventListener('pageshow', (event) => {
    if (!event.persisted) return;
    store.page = pageId();
    storeReady = openStore().catch((error) => console.error('kvdecrypt: private file system:', error));
  });

  // --- wiring --------------------------------------------------------------------------
  $('kv-files').addEventListener('change', (event) => {
    addFiles([...event.target.files].map((file) => ({ file, path: file.name, inFolder: false })));
    event.target.value = '';
  });
  $('kv-folder').addEventListener('change', (event) => {
    addFiles([...event.target.files].map((file) => ({ file, path: file.webkitRelativePath || file.name, inFolder: true })));
    event.target.value = '';
  });
  const drop = $('kv-drop');
  drop.addEventListener('dragover', (event) => { event.preventDefault(); drop.classList.add('over'); });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', onDrop);
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => { if (!drop.contains(event.target)) onDrop(event); });
  document.addEventListener('paste', (event) => {
    const files = [...(event.clipboardData ? event.clipboardData.files : [])];
    if (files.length) addFiles(files.map((file) => ({ file, path: file.name, inFolder: false })));
  });
  $('kv-passphrase').addEventListener('keydown', (event) => {
    $('kv-caps').hidden = !event.getModifierState('CapsLock');
    if (event.key === 'Enter') start();
  });
  $('kv-passphrase').addEventListener('keyup', (event) => { $('kv-caps').hidden = !event.getModifierState('CapsLock'); });
  $('kv-show').addEventListener('change', (event) => { $('kv-passphrase').type = event.target.checked ? 'text' : 'password'; });
  $('kv-start').addEventListener('click', start);
  $('kv-cancel').addEventListener('click', cancel);
  $('kv-save-all').addEventListener('click', saveAll);
  $('kv-clear').addEventListener('click', clearList);
  $('kv-language').addEventListener('change', (event) => { language = event.target.value; applyTexts(); });
  applyTexts();
})();
