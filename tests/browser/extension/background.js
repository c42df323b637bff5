// Test extension: asks the test's HTTP server on 127.0.0.1 for orders, carries them out with
// the browser's native messaging and posts back what the browser returned.
const api = globalThis.browser ?? globalThis.chrome;
const HOST = "com.vesmiro.lumbex";
if (typeof importScripts === "function") importScripts("orders.js"); // defines ORDERS (the server)

let port = null;
let inbox = [];
let closed = null;
let wake = null;

function notify() {
  if (wake) {
    const w = wake;
    wake = null;
    w();
  }
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// The next message on the open port, or an error once the port is closed or after `ms`.
async function receive(ms) {
  const end = Date.now() + ms;
  while (inbox.length === 0) {
    if (closed !== null) throw new Error("disconnected: " + closed);
    const left = end - Date.now();
    if (left <= 0) throw new Error("timeout");
    await Promise.race([new Promise((resolve) => (wake = resolve)), sleep(left)]);
  }
  return inbox.shift();
}

async function carry_out(order) {
  switch (order.op) {
    case "send":
      // A reply that never completes must not stall the orders after it.
      return await Promise.race([
        api.runtime.sendNativeMessage(HOST, order.message),
        sleep(order.timeout_ms ?? 20000).then(() => {
          throw new Error("timeout");
        }),
      ]);
    case "connect":
      inbox = [];
      closed = null;
      port = api.runtime.connectNative(HOST);
      port.onMessage.addListener((message) => {
        inbox.push(message);
        notify();
      });
      port.onDisconnect.addListener((p) => {
        const error = (api.runtime.lastError && api.runtime.lastError.message) || (p.error && p.error.message);
        closed = error || "";
        notify();
      });
      return true;
    case "post":
      port.postMessage(order.message);
      return true;
    case "receive":
      return await receive(order.timeout_ms ?? 10000);
    case "disconnect":
      port.disconnect();
      port = null;
      return true;
    default:
      throw new Error("unknown order " + order.op);
  }
}

async function serve() {
  for (;;) {
    let order;
    try {
      // An extension call keeps a service worker alive between orders.
      await api.runtime.getPlatformInfo();
      const answer = await fetch(ORDERS + "/next");
      if (answer.status !== 200) continue;
      order = await answer.json();
    } catch (e) {
      await sleep(200);
      continue;
    }
    let result;
    try {
      result = { id: order.id, ok: true, value: await carry_out(order) };
    } catch (e) {
      result = { id: order.id, ok: false, error: String((e && e.message) || e) };
    }
    try {
      await fetch(ORDERS + "/result", { method: "POST", body: JSON.stringify(result) });
    } catch (e) {
      await sleep(200);
    }
  }
}

serve();
