// A stand-in for the browser's Web Serial API, put into the page before its
// own scripts: one port, granted through requestPort, whose bytes go to and
// come from the test's WebSocket on /serial (and from there to the radio
// simulator). What the page asked of it is kept in window.serialStandIn.
(() => {
  const seen = { opens: [], requests: 0, signals: null, busy: false };
  window.serialStandIn = seen;
  const lost = () => new DOMException('The device has been lost.', 'NetworkError');

  class StandInPort {
    constructor() {
      this.readable = null;
      this.writable = null;
      this.socket = null;
    }
    getInfo() { return { usbVendorId: 0x0403, usbProductId: 0x6001 }; }
    async open(options) {
      if (this.readable) throw new DOMException('The port is already open.', 'InvalidStateError');
      seen.opens.push(options);
      if (seen.busy) throw new DOMException('Failed to open serial port.', 'NetworkError');
      const socket = new WebSocket(location.origin.replace(/^http/, 'ws') + '/serial');
      socket.binaryType = 'arraybuffer';
      await new Promise((resolve, reject) => {
        socket.onopen = resolve;
        socket.onerror = () => reject(new DOMException('Failed to open serial port.', 'NetworkError'));
      });
      this.socket = socket;
      this.readable = new ReadableStream({
        start(c) {
          socket.onmessage = (e) => c.enqueue(new Uint8Array(e.data));
          socket.onclose = () => { try { c.error(lost()); } catch (err) { /* closed */ } };
        },
      });
      this.writable = new WritableStream({
        write(chunk) {
          if (socket.readyState !== WebSocket.OPEN) throw lost();
          socket.send(chunk);
        },
      });
    }
    async setSignals(s) { seen.signals = s; }
    async close() {
      if (this.socket) this.socket.close();
      this.socket = null;
      this.readable = null;
      this.writable = null;
    }
  }

  const port = new StandInPort();
  const granted = [];
  Object.defineProperty(navigator, 'serial', {
    configurable: true,
    value: {
      getPorts: async () => granted.slice(),
      requestPort: async () => {
        seen.requests++;
        if (!granted.includes(port)) granted.push(port);
        return port;
      },
    },
  });
})();
