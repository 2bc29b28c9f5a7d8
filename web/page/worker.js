// The Worker: runs the module over the files the page hands it, so that the
// page never waits. Inputs are read in slices. Outputs are written as a
// stream into the origin-private file system, one folder per attempt (see
// `store` below); where that is not offered, they go back as Blobs made of
// parts, which the browser may keep on disk.
'use strict';
// The page starts this script from a blob, after the module (inlined in the
// single file, imported from the page's own address in the separate files).

const kPartSize = 4 << 20;
const reader = new FileReaderSync();
const inputs = [];          // input number -> File
// output number -> { parts, pending, pendingSize } (a Blob in the making)
//               or { handle, access, size, done, dropped, failed } (the attempt's file)
const outputs = new Map();
let nextOutput = 1;
let module = null;
let current = null;         // the item of the running attempt

// The origin-private file system, where the page is served from a host. The
// engine calls synchronously, and only synchronous access handles write
// synchronously; they can only be opened asynchronously, so each attempt
// opens its file before the engine runs (an attempt writes one output; any
// further one would go the Blob way). A page opened from disk has an opaque
// origin and no such file system (getDirectory() refuses): there every
// output is a Blob, which the browser holds (Chromium, measured: in its own
// process's memory, even for a 2 GiB file).
const store = {
  root: null,     // the page's "kv-outputs" folder, or null: Blobs only
  spare: null,    // the attempt's opened, unused file
  folder: null,   // the attempt's folder handle
};
const kOutputsFolder = 'kv-outputs';

async function openStore() {
  try {
    if (typeof FileSystemFileHandle === 'undefined' || !('createSyncAccessHandle' in FileSystemFileHandle.prototype) ||
        !navigator.storage || !navigator.storage.getDirectory) return;
    store.root = await (await navigator.storage.getDirectory()).getDirectoryHandle(kOutputsFolder, { create: true });
  } catch (error) {
    store.root = null;  // no file system for this origin: the Blob way
  }
}

// Opens the attempt's folder (page id / attempt number) and its one file
// before the engine runs. Where that fails, the attempt's output goes the
// Blob way: the user still gets the file, held by the browser instead.
async function prepareAttempt(place) {
  store.folder = null;
  store.spare = null;
  if (!store.root || !place) return;
  try {
    const page = await store.root.getDirectoryHandle(place.page, { create: true });
    store.folder = await page.getDirectoryHandle(String(place.attempt), { create: true });
    const handle = await store.folder.getFileHandle('output', { create: true });
    store.spare = { handle, access: await handle.createSyncAccessHandle(), size: 0, done: null, dropped: false };
  } catch (error) {
    console.warn('kvdecrypt: the private file system refused the output, which is kept as a Blob:', error);
    if (store.spare) store.spare.access.close();
    store.spare = null;
    await removeAttemptFolder(place).catch((failed) => console.error('kvdecrypt: an empty folder stays:', failed));
  }
}

async function removeAttemptFolder(place) {
  if (!store.folder) return;
  store.folder = null;
  const page = await store.root.getDirectoryHandle(place.page);
  await page.removeEntry(String(place.attempt), { recursive: true });
}

// Closes the attempt's file; returns it when it holds the decrypted output,
// else removes the attempt's folder, so that no partial file stays.
async function finishAttempt(place) {
  let kept = null;
  for (const [number, output] of outputs) {
    if (!output.access) continue;
    output.access.close();
    outputs.delete(number);
    if (output.done && !output.dropped) kept = output;
  }
  if (kept && kept.failed) {
    await removeAttemptFolder(place);
    throw kept.failed;
  }
  if (store.spare) store.spare.access.close();
  store.spare = null;
  if (kept) {
    store.folder = null;
    return { file: await kept.handle.getFile(), done: kept.done };
  }
  await removeAttemptFolder(place);
  return null;
}

// Every read hands back a new ArrayBuffer, garbage as soon as the module has
// copied it. The collector weighs such buffers late: on a 2 GiB file the
// Worker's process grew to 660 MiB between full collections. A little
// short-lived ordinary garbage per read fills the young generation, whose
// frequent collections free the dead buffers with it (210 MiB at most; see
// scripts/bench-web.sh --memory).
let youngGarbage = null;

self.kvHost = {
  readInput(input, offset, count) {
    const file = inputs[input];
    try {
      const bytes = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + count)));
      youngGarbage = new Array(65536).fill(0);
      return bytes;
    } catch (error) {
      return null;
    }
  },
  openOutput() {
    const number = nextOutput++;
    if (store.spare) {
      outputs.set(number, store.spare);
      store.spare = null;
    } else {
      outputs.set(number, { parts: [], pending: [], pendingSize: 0 });
    }
    return number;
  },
  // `bytes` is a view of the module's memory, valid only during this call.
  writeOutput(number, bytes) {
    const output = outputs.get(number);
    if (!output) return false;
    if (output.access) {
      try {
        const written = output.access.write(bytes, { at: output.size });
        output.size += written;
        return written === bytes.length;
      } catch (error) {
        return false;  // the engine reports it as a full disk and removes the file
      }
    }
    output.pending.push(bytes.slice());
    output.pendingSize += bytes.length;
    if (output.pendingSize >= kPartSize) {
      output.parts.push(new Blob(output.pending));
      output.pending = [];
      output.pendingSize = 0;
    }
    return true;
  },
  dropOutput(number) {
    const output = outputs.get(number);
    if (output && output.access) {
      output.dropped = true;  // its folder is removed when the attempt ends
      return;
    }
    outputs.delete(number);
  },
  message(text) { self.postMessage({ type: 'message', item: current, text }); },
  percent(percent) { self.postMessage({ type: 'percent', item: current, percent }); },
  outputDone(number, path, size) {
    const output = outputs.get(number);
    if (!output) return;
    if (output.access) {
      output.done = { path, size };
      try {
        output.access.flush();
      } catch (error) {
        output.failed = error;  // reported when the attempt ends, the file removed
      }
      return;
    }
    output.parts.push(new Blob(output.pending));
    const blob = new Blob(output.parts, { type: 'application/octet-stream' });
    outputs.delete(number);
    self.postMessage({ type: 'output', item: current, path, size, blob });
  },
};

function withString(text, use) {
  const size = module.lengthBytesUTF8(text) + 1;
  const pointer = module._malloc(size);
  module.stringToUTF8(text, pointer, size);
  try { return use(pointer); } finally { module._free(pointer); }
}

const kFailed = 4;  // the module's "failed" result

async function attempt(request) {
  current = request.item;
  const secret = request.passphrase;  // bytes, wiped here and in the module
  let result = kFailed;
  try {
    await prepareAttempt(request.store);
    const pointer = module._malloc(secret.length + 1);
    module.HEAPU8.set(secret, pointer);
    secret.fill(0);
    try {
      result = withString(request.source, (source) =>
        withString(request.destination, (destination) =>
          module._kv_attempt(source, destination, pointer, secret.length, request.answers)));
    } finally {
      module.HEAPU8.fill(0, pointer, pointer + secret.length + 1);
      module._free(pointer);
    }
  } finally {
    secret.fill(0);
    try {
      const kept = await finishAttempt(request.store);
      if (kept) {
        self.postMessage({ type: 'output', item: current, path: kept.done.path, size: kept.done.size, blob: kept.file,
          stored: request.store });
      }
    } catch (error) {
      self.postMessage({ type: 'storeFailed', item: current, text: String(error) });
      result = kFailed;
    }
  }
  self.postMessage({ type: 'result', item: current, result });
  current = null;
}

const queue = [];
let draining = false;
self.onmessage = (event) => {
  queue.push(event.data);
  if (module) drain();
};

async function drain() {
  if (draining) return;
  draining = true;
  try {
    while (queue.length) {
      const request = queue.shift();
      if (request.type === 'language') {
        module._kv_set_language(request.spanish ? 1 : 0);
      } else if (request.type === 'add') {
        for (const entry of request.entries) {
          inputs.push(entry.file);
          withString(entry.path, (path) =>
            module._kv_add_input(path, inputs.length - 1, entry.file.size, entry.writeTime));
        }
      } else if (request.type === 'attempt') {
        await attempt(request);
      }
    }
  } finally {
    draining = false;
  }
}

// The module is inside this script: nothing is fetched, ever.
self.fetch = undefined;
Promise.all([KVModule(), openStore()]).then(([instance]) => {
  module = instance;
  self.postMessage({ type: 'ready' });
  drain();
}, (error) => self.postMessage({ type: 'startFailed', text: String(error && error.message || error) }));
