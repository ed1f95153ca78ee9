// The browser remote in a real browser (Debian's chromium, headless) against the real Studio started with
// its own data home and ports: pairing from the QR address, the deck, presses and their results, the
// shutdown confirmation, reconnection after a restart, and a forgotten token.

import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';

const STUDIO = process.env.NUVERO_STUDIO_EXECUTABLE;
const SEED = process.env.NUVERO_REMOTE_SEED_EXECUTABLE;
const WAIT_MS = 20000;

function find_on_path(names) {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch { /* next */ }
    }
  }
  return null;
}

function free_port() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function until(condition, what, timeout_ms = WAIT_MS) {
  const deadline = Date.now() + timeout_ms;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// One Studio process with the test's data home, runtime folder and ports; the shutdown of the session
// can never be reached (no D-Bus at all), whatever the page sends.
class Studio {
  constructor(home, ports) {
    this.home = home;
    this.ports = ports;
    this.address_file = path.join(home, 'pairing-address');
    this.runtime = fs.mkdtempSync(path.join(os.tmpdir(), 'nuvero-remote-run-'));
    fs.chmodSync(this.runtime, 0o700);
  }

  environment() {
    return {
      ...process.env,
      NUVERO_STUDIO_DATA_HOME: this.home,
      NUVERO_STUDIO_RUNTIME_DIR: this.runtime,
      XDG_RUNTIME_DIR: this.runtime,
      NUVERO_STUDIO_WS_PORT: String(this.ports.websocket),
      NUVERO_STUDIO_ICON_PORT: String(this.ports.icon),
      NUVERO_STUDIO_PAIRING_ADDRESS_FILE: this.address_file,
      QT_QPA_PLATFORM: 'offscreen',
      DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/nuvero-test-bus',
      DBUS_SYSTEM_BUS_ADDRESS: 'unix:path=/nonexistent/nuvero-test-bus',
      DISPLAY: '',
    };
  }

  async start() {
    fs.rmSync(this.address_file, { force: true });
    this.process = spawn(STUDIO, [], { env: this.environment(), stdio: 'ignore' });
    this.exited = new Promise((resolve) => this.process.once('exit', (code, signal) => resolve({ code, signal })));
    await until(() => fs.existsSync(this.address_file), 'the pairing address file');
    await until(async () => {
      try {
        return (await fetch(`http://127.0.0.1:${this.ports.icon}/remote/link.json`)).ok;
      } catch {
        return false;
      }
    }, 'the remote page to be served');
  }

  // The address of the browser QR code, reached over loopback like the PC's own address would be.
  pairing_address() {
    const address = new URL(fs.readFileSync(this.address_file, 'utf8').trim());
    assert.equal(address.port, String(this.ports.icon));
    address.hostname = '127.0.0.1';
    return address.href;
  }

  async stop() {
    if (!this.process || this.process.exitCode !== null) return;
    this.process.kill('SIGTERM');
    const { code } = await this.exited;
    assert.equal(code, 0, 'the Studio ends cleanly');
  }

  log() {
    try {
      return fs.readFileSync(path.join(this.home, 'logs', 'nuvero-studio.log'), 'utf8');
    } catch {
      return '';
    }
  }
}

function launch_options() {
  const executable = find_on_path(['chromium', 'chromium-browser']);
  assert.ok(executable, 'chromium is on PATH (tools/install-deps.sh test installs it)');
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return { executablePath: executable, args };
}

const PHONE = { viewport: { width: 412, height: 915 }, isMobile: true, hasTouch: true };

// Every message the page sends on its WebSocket is recorded; presses of `blocked` buttons stop here and
// never reach the Studio.
async function record_messages(context, blocked) {
  const sent = [];
  await context.routeWebSocket(/.*/, (page_socket) => {
    const server = page_socket.connectToServer();
    page_socket.onMessage((text) => {
      let message = null;
      try { message = JSON.parse(text); } catch { /* forwarded as it is */ }
      sent.push(message);
      if (message && message.type === 'execute_button' && blocked.has(message.button_id)) return;
      server.send(text);
    });
  });
  return sent;
}

describe('browser remote', () => {
  let home;
  let ids;
  let studio;
  let browser;
  let phone;
  let page;
  let sent;

  before(async () => {
    assert.ok(STUDIO && SEED, 'NUVERO_STUDIO_EXECUTABLE and NUVERO_REMOTE_SEED_EXECUTABLE are set by ctest');
    home = fs.mkdtempSync(path.join(os.tmpdir(), 'nuvero-remote-home-'));
    ids = JSON.parse(execFileSync(SEED, [], { env: { ...process.env, NUVERO_STUDIO_DATA_HOME: home, QT_QPA_PLATFORM: 'offscreen' } }));
    studio = new Studio(home, { websocket: await free_port(), icon: await free_port() });
    await studio.start();
    browser = await chromium.launch(launch_options());
    phone = await browser.newContext({ ...PHONE, locale: 'pt-BR', colorScheme: 'dark', deviceScaleFactor: 1 });
    sent = await record_messages(phone, new Set([ids.shutdown]));
    page = await phone.newPage();
  });

  after(async () => {
    await browser?.close();
    await studio?.stop();
    if (home) fs.rmSync(home, { recursive: true, force: true });
  });

  test('pairs from the QR address and shows the panels', async () => {
    const address = studio.pairing_address();
    const code = new URL(address).hash.slice('#pair='.length);
    assert.equal(code.length, 32);
    await page.goto(address);
    await page.locator('.tab').nth(1).waitFor();

    // The code left the address bar; the token is kept, never shown.
    assert.equal(page.url(), `http://127.0.0.1:${studio.ports.icon}/remote/`);
    const token = await page.evaluate(() => localStorage.getItem('nuvero.remote.token'));
    assert.equal(token.length, 43);
    const text = await page.evaluate(() => document.documentElement.outerHTML);
    assert.ok(!text.includes(token) && !text.includes(code));
    assert.deepEqual(sent[0], { type: 'pair', pair_code: code, device_name: sent[0].device_name });
    // The Studio's list of phones says which browser paired.
    const names = execFileSync('sqlite3', [path.join(home, 'data', 'remotecontrol.db'), 'SELECT device_name FROM paired_devices'], { encoding: 'utf8' });
    assert.match(names, /^Navegador Chrom(e|ium) \(Linux\)$/m);

    assert.deepEqual(await page.locator('.tab').allTextContents(), ['Meu painel', 'Segundo']);
    assert.equal(await page.locator('.tab[aria-selected="true"]').textContent(), 'Meu painel');
    await page.locator('#health-link', { hasText: 'Conectado' }).waitFor();
    // Names, a picture from the icon server, and blank empty slots.
    const wait = page.locator(`.slot[data-button-id="${ids.wait}"]`);
    assert.equal(await wait.locator('.name').textContent(), 'Esperar');
    const picture = wait.locator('img.picture');
    await until(() => picture.evaluate((image) => image.complete && image.naturalWidth === 128), 'the wait picture');
    assert.match(await picture.getAttribute('src'), new RegExp(`^/icons/button_${ids.wait}_custom_icon\\.png\\?v=[0-9a-f]{16}$`));
    // A shutdown button shows the Studio's drawing of it; a button with a text icon shows that text.
    const drawing = page.locator(`.slot[data-button-id="${ids.shutdown}"] img.picture`);
    await until(() => drawing.evaluate((image) => image.complete && image.naturalWidth === 128), 'the shutdown drawing');
    assert.match(await drawing.getAttribute('src'), new RegExp(`^/icons/button_${ids.shutdown}_icon\\.png\\?v=[0-9a-f]{16}$`));
    assert.equal(await page.locator(`.slot[data-button-id="${ids.short_pause}"] .marker`).textContent(), '1s');
    assert.equal(await page.locator('#deck .slot').count(), 24);
    assert.equal(await page.locator('#deck .slot.empty').count(), 20);
    assert.equal(await page.locator('#deck .slot.empty').first().textContent(), '');

    if (process.env.NUVERO_REMOTE_SCREENSHOT) await page.screenshot({ path: process.env.NUVERO_REMOTE_SCREENSHOT });

    // Upright and sideways, every slot is on screen.
    for (const viewport of [{ width: 412, height: 915 }, { width: 915, height: 412 }]) {
      await page.setViewportSize(viewport);
      await until(() => page.locator('#deck .slot').last().evaluate((slot) => {
        const box = slot.getBoundingClientRect();
        return box.bottom <= innerHeight && box.right <= innerWidth && box.width > 40 && box.height > 40;
      }), `the last slot to fit ${viewport.width}x${viewport.height}`);
    }
    const columns = Number(await page.locator('#deck').evaluate((deck) => deck.style.getPropertyValue('--columns')));
    assert.ok(columns >= 6, `sideways the grid is wide (${columns} columns)`);
    await page.setViewportSize(PHONE.viewport);

    await page.locator('.tab', { hasText: 'Segundo' }).click();
    assert.equal(await page.locator('#deck .slot').count(), 6);
    assert.equal(await page.locator(`.slot[data-button-id="${ids.second_wait}"] .name`).textContent(), 'Pausa');
    await page.locator('.tab', { hasText: 'Meu painel' }).click();
  });

  test('a press shows accepted at once, then the result and the round trip', async () => {
    const wait = page.locator(`.slot[data-button-id="${ids.wait}"]`);
    const seen = await page.evaluate((id) => {
      const slot = document.querySelector(`.slot[data-button-id="${id}"]`);
      const states = [];
      // Each change's previous value: none of the changes can be missed, however close together.
      new MutationObserver((records) => states.push(...records.map((record) => record.oldValue)))
        .observe(slot, { attributes: true, attributeFilter: ['data-state'], attributeOldValue: true });
      slot.click();
      // Visible feedback before any answer could have arrived.
      window.__states = states;
      return slot.dataset.state;
    }, ids.wait);
    assert.equal(seen, 'pending');
    await until(async () => (await wait.getAttribute('data-state')) === 'success', 'the press result');
    assert.deepEqual(await page.evaluate(() => window.__states), [null, 'pending', 'accepted']);
    await page.locator('#feedback', { hasText: 'Esperar: Botao executado' }).waitFor();
    assert.match(await page.locator('#health-rtt').textContent(), /^ · \d+ ms$/);
    assert.deepEqual(sent.at(-1), { type: 'execute_button', button_id: ids.wait });
  });

  test('a shutdown button asks first; cancelling sends nothing', async () => {
    const before_press = sent.length;
    await page.locator(`.slot[data-button-id="${ids.shutdown}"]`).click();
    const dialog = page.locator('#confirm');
    await dialog.waitFor();
    assert.equal(await page.locator('#confirm-text').textContent(), 'Desligar o PC agora?');
    await page.locator('#confirm-cancel').click();
    await dialog.waitFor({ state: 'hidden' });
    assert.equal(sent.length, before_press, 'nothing was sent after cancelling');
    assert.equal(await page.locator(`.slot[data-button-id="${ids.shutdown}"]`).getAttribute('data-state'), null);

    // Confirming sends the press (held back here, so nothing runs on this machine).
    await page.locator(`.slot[data-button-id="${ids.shutdown}"]`).click();
    await page.locator('#confirm-ok').click();
    await until(() => sent.length === before_press + 1, 'the confirmed press');
    assert.deepEqual(sent.at(-1), { type: 'execute_button', button_id: ids.shutdown });
  });

  test('asks for a sync when the page becomes visible again', async () => {
    const before_wake = sent.length;
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await until(() => sent.length > before_wake, 'the sync request');
    assert.deepEqual(sent.at(-1), { type: 'request_sync' });
  });

  test('reconnects by itself after the Studio restarts', async () => {
    await studio.stop();
    await page.locator('body:not([data-link="connected"])').waitFor();
    await page.locator(`.slot[data-button-id="${ids.wait}"]:disabled`).waitFor();
    await studio.start();
    await page.locator('body[data-link="connected"]').waitFor({ timeout: WAIT_MS });
    assert.deepEqual(sent.filter((message) => message?.type === 'auth').length, 1);
    // The fresh sync redraws the deck, so no earlier outcome is left on the slot.
    const slot = page.locator(`.slot[data-button-id="${ids.wait}"]:enabled:not([data-state="success"])`);
    await slot.click();
    await until(async () => (await page.locator(`.slot[data-button-id="${ids.wait}"]`).getAttribute('data-state')) === 'success', 'the press after the restart');
    assert.deepEqual(sent.at(-1), { type: 'execute_button', button_id: ids.wait });
  });

  test('the page and its code stay small and are kept by the service worker, never the panels', async () => {
    let total = 0;
    for (const file of ['', 'app.js', 'deck.js', 'link.js', 'texts.js', 'device.js', 'style.css', 'sw.js', 'manifest.webmanifest']) {
      const answer = await fetch(`http://127.0.0.1:${studio.ports.icon}/remote/${file}`);
      assert.equal(answer.status, 200, file);
      total += (await answer.arrayBuffer()).byteLength;
    }
    assert.ok(total < 100 * 1024, `page, scripts and styles: ${total} bytes`);

    await page.evaluate(() => navigator.serviceWorker.ready);
    const kept = await page.evaluate(async () => {
      const urls = [];
      for (const name of await caches.keys()) {
        for (const request of await (await caches.open(name)).keys()) urls.push(new URL(request.url).pathname);
      }
      return urls;
    });
    assert.ok(kept.includes('/remote/app.js') && kept.includes('/remote/'), kept.join(' '));
    assert.ok(kept.every((url) => url.startsWith('/remote/') && url !== '/remote/link.json'), kept.join(' '));
    const manifest = await (await fetch(`http://127.0.0.1:${studio.ports.icon}/remote/manifest.webmanifest`)).json();
    assert.equal(manifest.start_url, './');
    assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'));
  });

  test('an unknown token or a stale code sends the page back to pairing, in English on a light system', async () => {
    const stranger = await browser.newContext({ ...PHONE, locale: 'en-US', colorScheme: 'light' });
    const other = await stranger.newPage();
    const errors = [];
    other.on('pageerror', (error) => errors.push(error.message));
    await other.goto(`http://127.0.0.1:${studio.ports.icon}/remote/`);
    // Without a token or a code there is nothing to connect with.
    await other.locator('#pairing').waitFor();
    assert.equal(await other.locator('#pairing-title').textContent(), 'Connect to Nuvero Studio');
    await other.evaluate(() => localStorage.setItem('nuvero.remote.token', 'A'.repeat(43)));
    await other.reload();
    await other.locator('#pairing-reason', { hasText: 'This browser is no longer paired' }).waitFor();
    assert.equal(await other.evaluate(() => localStorage.getItem('nuvero.remote.token')), null);
    assert.equal(await other.locator('#deck').isHidden(), true);
    const background = await other.evaluate(() => getComputedStyle(document.body).backgroundColor);
    const dark_background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    assert.notEqual(background, dark_background);
    assert.equal(await other.evaluate(() => document.documentElement.lang), 'en');
    // A code that no longer pairs says so, and leaves the address bar too.
    await other.goto(`http://127.0.0.1:${studio.ports.icon}/remote/#pair=${'B'.repeat(32)}`);
    await other.locator('#pairing-reason', { hasText: 'This pairing code is no longer valid' }).waitFor();
    assert.equal(new URL(other.url()).hash, '');
    assert.deepEqual(errors, []);
    await stranger.close();
  });
});
