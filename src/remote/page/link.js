// The phone protocol over the Studio's WebSocket: pairs with a code or authenticates with the kept
// token, hands syncs and press answers to the page, and reconnects by itself with a growing delay.

const TOKEN_KEY = 'nuvero.remote.token';
const PORT_KEY = 'nuvero.remote.websocket_port';
// Waits between attempts, jittered so several phones do not knock at once after a Studio restart.
const BACKOFF_MS = [500, 1000, 2000, 4000, 8000, 15000];
// A connection that does not answer a sync request in this time is taken as dead (a phone back from
// sleep often holds a socket that the network has long dropped).
const SYNC_ANSWER_MS = 5000;

function read_storage(key) {
  try { return localStorage.getItem(key); } catch { return null; }
}

function write_storage(key, value) {
  try {
    if (value === null) localStorage.removeItem(key); else localStorage.setItem(key, value);
  } catch { /* private mode: the link still works for this visit */ }
}

export class StudioLink {
  // handlers: state(name), unpaired(reason), sync(message), executed(message), result(message)
  constructor(handlers, device_name) {
    this.handlers = handlers;
    this.device_name = device_name;
    this.pair_code = null;
    this.socket = null;
    this.opening = false;
    this.authorised = false;
    this.unpaired = false;
    this.attempt = 0;
    this.retry_timer = null;
    this.sync_watchdog = null;
  }

  start(pair_code) {
    this.pair_code = pair_code || null;
    this.connect();
  }

  is_authorised() { return this.authorised; }

  // A new pairing code arrived (the QR code was scanned again with the page open).
  repair(pair_code) {
    if (this.authorised) return;
    this.unpaired = false;
    this.pair_code = pair_code;
    this.attempt = 0;
    if (!this.socket) this.connect();
  }

  // Sends one message on the authorised connection; false when there is none.
  send(message) {
    if (!this.authorised || !this.socket || this.socket.readyState !== WebSocket.OPEN) return false;
    this.socket.send(JSON.stringify(message));
    return true;
  }

  // The page came back to the front or the network returned: refresh now instead of waiting.
  wake() {
    if (this.unpaired) return;
    if (this.send({ type: 'request_sync' })) {
      clearTimeout(this.sync_watchdog);
      this.sync_watchdog = setTimeout(() => this.socket && this.socket.close(), SYNC_ANSWER_MS);
      return;
    }
    if (!this.socket && !this.opening) {
      this.attempt = 0;
      this.connect();
    }
  }

  async websocket_port() {
    try {
      const answer = await fetch('link.json', { cache: 'no-store' });
      if (answer.ok) {
        const config = await answer.json();
        if (Number.isInteger(config.websocket_port) && config.websocket_port > 0) {
          write_storage(PORT_KEY, String(config.websocket_port));
          return config.websocket_port;
        }
      }
    } catch { /* the Studio is not answering: try the port it had last time */ }
    const saved = Number(read_storage(PORT_KEY));
    return Number.isInteger(saved) && saved > 0 ? saved : null;
  }

  async connect() {
    clearTimeout(this.retry_timer);
    this.retry_timer = null;
    if (this.socket || this.opening || this.unpaired) return;
    if (!this.pair_code && !read_storage(TOKEN_KEY)) {
      this.give_up(null);
      return;
    }
    this.opening = true;
    this.handlers.state('connecting');
    const port = await this.websocket_port();
    this.opening = false;
    if (port === null) {
      this.retry();
      return;
    }
    let socket;
    try {
      socket = new WebSocket(`ws://${location.hostname}:${port}/`);
    } catch {
      this.retry();
      return;
    }
    this.socket = socket;
    socket.onopen = () => this.authenticate(socket);
    socket.onmessage = (event) => this.receive(socket, event.data);
    socket.onclose = () => this.closed(socket);
  }

  authenticate(socket) {
    if (this.pair_code) {
      socket.send(JSON.stringify({ type: 'pair', pair_code: this.pair_code, device_name: this.device_name }));
    } else {
      socket.send(JSON.stringify({ type: 'auth', auth_token: read_storage(TOKEN_KEY) || '' }));
    }
  }

  receive(socket, data) {
    if (socket !== this.socket || typeof data !== 'string') return;
    let message;
    try { message = JSON.parse(data); } catch { return; }
    if (!message || typeof message !== 'object') return;
    switch (message.type) {
      case 'connected':
        if (typeof message.auth_token === 'string' && message.auth_token) write_storage(TOKEN_KEY, message.auth_token);
        this.pair_code = null;
        this.authorised = true;
        this.attempt = 0;
        this.handlers.state('connected');
        break;
      case 'sync':
        clearTimeout(this.sync_watchdog);
        this.handlers.sync(message);
        break;
      case 'executed':
        this.handlers.executed(message);
        break;
      case 'execution_result':
        this.handlers.result(message);
        break;
      case 'error':
        this.refused(message.code);
        break;
      default:
        break;
    }
  }

  refused(code) {
    if (code === 'invalid_pair_code') {
      this.pair_code = null;
      // A browser paired before keeps working with its token; without one it needs a new code.
      if (!read_storage(TOKEN_KEY)) this.give_up('expired');
    } else if (code === 'invalid_auth_token') {
      write_storage(TOKEN_KEY, null);
      this.give_up('forgotten');
    }
  }

  give_up(reason) {
    this.unpaired = true;
    clearTimeout(this.retry_timer);
    if (this.socket) this.socket.close();
    this.handlers.unpaired(reason);
  }

  closed(socket) {
    if (socket !== this.socket) return;
    this.socket = null;
    this.authorised = false;
    clearTimeout(this.sync_watchdog);
    if (this.unpaired) return;
    this.handlers.state('disconnected');
    this.retry();
  }

  retry() {
    if (this.unpaired) return;
    const base = BACKOFF_MS[Math.min(this.attempt, BACKOFF_MS.length - 1)];
    this.attempt += 1;
    this.retry_timer = setTimeout(() => this.connect(), base * (0.8 + Math.random() * 0.4));
  }
}
