// The hint's search, off the page's thread: a position in, the search's answer out. The page
// drops a worker whose answer it no longer wants.
import createMirkaz from './mirkaz.js';

// The page hands over the module it compiled: no second download or compile.
let modulePosted = null;
const wasmModule = new Promise((resolve) => { modulePosted = resolve; });
const ready = createMirkaz({
  instantiateWasm(imports, done) {
    wasmModule.then((module) => WebAssembly.instantiate(module, imports)
      .then((instance) => done(instance, module)));
    return {};
  },
});

self.onmessage = async (event) => {
  const ask = event.data;
  if (ask.module) {
    modulePosted(ask.module);
    return;
  }
  let answer = null;
  try {
    const core = await ready;
    const from = core._malloc(ask.position.length);
    core.HEAPU8.set(ask.position, from);
    const words = core._mirkaz_solve(from, ask.nodes, ask.millis) >> 2;
    core._free(from);
    const count = core.HEAP32[words];
    answer = count < 0 ? null : Int32Array.from(core.HEAP32.subarray(words, words + count));
  } catch (error) {
    answer = null; // out of memory: told as a failed search
  }
  self.postMessage({ id: ask.id, answer });
};
