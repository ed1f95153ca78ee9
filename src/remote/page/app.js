// The browser remote: takes the pairing code out of the address, keeps the link to the Studio, and turns
// the Studio's panels into a deck of buttons that run on the PC.

import { describe_browser } from './device.js';
import { fit_grid, render_grid, render_tabs, show_slot_state } from './deck.js';
import { StudioLink } from './link.js';
import { LANGUAGE, t } from './texts.js';

const $ = (id) => document.getElementById(id);
// How long the outcome of a press stays on its slot.
const OUTCOME_MS = 4000;

const view = {
  tabs: [],
  buttons_by_tab: {},
  selected_tab: null,
  link_state: 'connecting',
  round_trip_ms: null,
};
// Presses waiting for their answers, per button: when they were sent and on which slot.
const presses = new Map();

function take_pair_code() {
  const fragment = new URLSearchParams(location.hash.slice(1));
  const code = fragment.get('pair');
  // The code leaves the address bar (and the history entry) at once.
  if (location.hash) history.replaceState(null, '', location.pathname + location.search);
  return code && /^[A-Za-z0-9_-]{1,128}$/.test(code) ? code : null;
}

function show(section) {
  for (const id of ['pairing', 'connecting', 'deck']) $(id).hidden = id !== section;
}

function render_health() {
  const connected = view.link_state === 'connected';
  document.body.dataset.link = view.link_state;
  $('health-link').textContent = connected ? t('connected') : view.link_state === 'connecting' ? t('connecting') : t('reconnecting');
  $('health-rtt').textContent = view.round_trip_ms === null ? '' : t('round_trip', { ms: view.round_trip_ms });
  for (const slot of document.querySelectorAll('#deck .slot[data-button-id]')) slot.disabled = !connected;
}

function render_deck() {
  if (!view.tabs.some((tab) => tab.id === view.selected_tab)) view.selected_tab = view.tabs[0]?.id ?? null;
  render_tabs($('tabs'), view.tabs, view.selected_tab, (id) => {
    view.selected_tab = id;
    render_deck();
  });
  const deck = $('deck');
  if (view.selected_tab === null) {
    deck.replaceChildren(Object.assign(document.createElement('p'), { className: 'empty-note', textContent: t('no_panels') }));
    return;
  }
  deck.setAttribute('aria-labelledby', `tab-${view.selected_tab}`);
  const buttons = view.buttons_by_tab[String(view.selected_tab)] || [];
  render_grid(deck, buttons, press);
  fit_grid(deck, buttons.length);
  render_health();
}

function feedback(text, failed) {
  const line = $('feedback');
  line.textContent = text;
  line.dataset.failed = String(Boolean(failed));
  line.hidden = !text;
}

function confirmation_text(record) {
  if (record.primary_action_value === 'shutdown') return t('confirm_shutdown');
  if (record.primary_action_value === 'logoff') return t('confirm_logoff');
  return t('confirm_generic', { name: record.name ?? '' });
}

function ask(question) {
  const dialog = $('confirm');
  // A second tap while the question is up is not a second press.
  if (dialog.open) return Promise.resolve(false);
  $('confirm-text').textContent = question;
  return new Promise((resolve) => {
    const finish = (answer) => {
      dialog.removeEventListener('close', on_close);
      $('confirm-ok').onclick = null;
      $('confirm-cancel').onclick = null;
      if (dialog.open) dialog.close();
      resolve(answer);
    };
    const on_close = () => finish(false);
    dialog.addEventListener('close', on_close);
    $('confirm-ok').onclick = () => finish(true);
    $('confirm-cancel').onclick = () => finish(false);
    dialog.showModal();
    $('confirm-cancel').focus();
  });
}

async function press(record, slot) {
  if (record.requires_confirmation === true && !(await ask(confirmation_text(record)))) return;
  show_slot_state(slot, 'pending', '…');
  const sent_at = performance.now();
  if (!link.send({ type: 'execute_button', button_id: record.id })) {
    show_slot_state(slot, 'failed', t('failed'));
    feedback(t('not_connected'), true);
    clear_later(slot);
    return;
  }
  const waiting = presses.get(record.id) || [];
  waiting.push({ sent_at, slot, name: record.name ?? '' });
  presses.set(record.id, waiting);
}

function clear_later(slot) {
  clearTimeout(slot._outcome_timer);
  slot._outcome_timer = setTimeout(() => show_slot_state(slot, '', ''), OUTCOME_MS);
}

// The slot shown now for a button: a sync may have redrawn the grid since the press.
function current_slot(entry, button_id) {
  if (entry.slot.isConnected) return entry.slot;
  return document.querySelector(`#deck .slot[data-button-id="${CSS.escape(String(button_id))}"]`);
}

const link = new StudioLink({
  state(name) {
    view.link_state = name;
    if (name === 'connecting' && !view.tabs.length) show('connecting');
    if (name !== 'connected') {
      // Answers to presses sent on a lost connection will not come.
      for (const [button_id, waiting] of presses) {
        for (const entry of waiting) {
          const slot = current_slot(entry, button_id);
          show_slot_state(slot, 'failed', t('failed'));
          if (slot) clear_later(slot);
        }
      }
      presses.clear();
    }
    render_health();
  },
  unpaired(reason) {
    view.tabs = [];
    view.buttons_by_tab = {};
    $('tabs').replaceChildren();
    $('pairing-reason').textContent = reason === 'expired' ? t('pairing_expired') : reason === 'forgotten' ? t('pairing_forgotten') : '';
    document.body.dataset.link = 'unpaired';
    show('pairing');
  },
  sync(message) {
    view.tabs = Array.isArray(message.tabs) ? message.tabs : [];
    view.buttons_by_tab = message.buttons_by_tab && typeof message.buttons_by_tab === 'object' ? message.buttons_by_tab : {};
    show('deck');
    render_deck();
  },
  executed(message) {
    const waiting = presses.get(message.button_id);
    const entry = waiting?.find((item) => !item.accepted);
    if (!entry) return;
    entry.accepted = true;
    view.round_trip_ms = Math.round(performance.now() - entry.sent_at);
    const slot = current_slot(entry, message.button_id);
    show_slot_state(slot, 'accepted', t('accepted'));
    feedback(`${entry.name}: ${t('accepted')}`, false);
    render_health();
  },
  result(message) {
    const waiting = presses.get(message.button_id);
    const entry = waiting?.shift();
    if (waiting && !waiting.length) presses.delete(message.button_id);
    const ok = message.status === 'success';
    const text = typeof message.message === 'string' && message.message ? message.message : t(ok ? 'success' : 'failed');
    if (entry) {
      const slot = current_slot(entry, message.button_id);
      show_slot_state(slot, ok ? 'success' : 'failed', ok ? t('success') : t('failed'));
      if (slot) clear_later(slot);
    }
    feedback(`${entry ? entry.name : ''}${entry ? ': ' : ''}${text}`, !ok);
  },
}, describe_browser(navigator.userAgent, t('device')));

function apply_texts() {
  document.documentElement.lang = LANGUAGE;
  $('tabs').setAttribute('aria-label', t('panels'));
  $('pairing-title').textContent = t('pairing_title');
  $('pairing-text').textContent = t('pairing_text');
  $('connecting-title').textContent = t('connecting');
  $('confirm-cancel').textContent = t('confirm_cancel');
  $('confirm-ok').textContent = t('confirm_ok');
}

apply_texts();
render_health();
link.start(take_pair_code());

addEventListener('hashchange', () => {
  const code = take_pair_code();
  if (code) link.repair(code);
});
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'visible') link.wake();
});
addEventListener('online', () => link.wake());
addEventListener('resize', () => {
  const buttons = view.buttons_by_tab[String(view.selected_tab)] || [];
  if (!$('deck').hidden) fit_grid($('deck'), buttons.length);
});

// Browsers only run service workers on secure origins (on a phone that means https, which the Studio
// does not serve); elsewhere the page simply loads from the Studio each time.
if ('serviceWorker' in navigator && window.isSecureContext) {
  // The policy only lets the page's own worker through: script addresses need a trusted type here.
  const policy = window.trustedTypes?.createPolicy('nuvero-remote', {
    createScriptURL: (url) => {
      if (url !== 'sw.js') throw new TypeError('unexpected script');
      return url;
    },
  });
  navigator.serviceWorker.register(policy ? policy.createScriptURL('sw.js') : 'sw.js')
    .catch(() => { /* the page works without it */ });
}
