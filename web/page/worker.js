// The Worker: runs the module over the files the page hands it, so that the
// page never waits. Inputs are read in slices; outputs go back as Blobs made
// of parts, which the browser may keep on disk.
'use strict';
if (typeof KVModule === 'undefined') importScripts('kvdecrypt.js');  // the separate-files page

const kPartSize = 4 << 20;
const reader = new FileReaderSync();
const inputs = [];          // input number -> File
const outputs = new Map();  // output number -> { parts, pending, pendingSize }
let nextOutput = 1;
let module = null;
let current = null;         // the item of the running attempt

self.kvHost = {
  readInput(input, offset, count) {
    const file = inputs[input];
    try {
      return new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + count)));
    } catch (error) {
      return null;
    }
  },
  openOutput() {
    const number = nextOutput++;
    outputs.set(number, { parts: [], pending: [], pendingSize: 0 });
    return number;
  },
  writeOutput(number, bytes) {
    const output = outputs.get(number);
    if (!output) return false;
    output.pending.push(bytes);
    output.pendingSize += bytes.length;
    if (output.pendingSize >= kPartSize) {
      output.parts.push(new Blob(output.pending));
      output.pending = [];
      output.pendingSize = 0;
    }
    return true;
  },
  dropOutput(number) { outputs.delete(number); },
  message(text) { self.postMessage({ type: 'message', item: current, text }); },
  percent(percent) { self.postMessage({ type: 'percent', item: current, percent }); },
  outputDone(number, path, size) {
    const output = outputs.get(number);
    if (!output) return;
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

function attempt(request) {
  current = request.item;
  const secret = request.passphrase;  // bytes, wiped here and in the module
  const pointer = module._malloc(secret.length + 1);
  module.HEAPU8.set(secret, pointer);
  secret.fill(0);
  let result;
  try {
    result = withString(request.source, (source) =>
      withString(request.destination, (destination) =>
        module._kv_attempt(source, destination, pointer, secret.length, request.answers)));
  } finally {
    module.HEAPU8.fill(0, pointer, pointer + secret.length + 1);
    module._free(pointer);
  }
  self.postMessage({ type: 'result', item: current, result });
  current = null;
}

const queue = [];
self.onmessage = (event) => {
  queue.push(event.data);
  if (module) drain();
};

function drain() {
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
      attempt(request);
    }
  }
}

// The module is inside this script: nothing is fetched, ever.
self.fetch = undefined;
KVModule().then((instance) => {
  module = instance;
  self.postMessage({ type: 'ready' });
  drain();
});
