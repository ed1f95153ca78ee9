// The page's texts in Brazilian Portuguese and English; the browser's language picks one.

const TEXTS = {
  'pt-BR': {
    pairing_title: 'Conectar ao Nuvero Studio',
    pairing_text: 'No Studio, abra "QR Code", escolha "Navegador" e leia o código com a câmera deste celular.',
    pairing_expired: 'Este código de pareamento não vale mais. Abra o QR Code no Studio de novo.',
    pairing_forgotten: 'Este navegador não está mais pareado. Leia o QR Code no Studio de novo.',
    connecting: 'Conectando ao Studio…',
    connected: 'Conectado',
    disconnected: 'Desconectado',
    reconnecting: 'Desconectado, tentando de novo…',
    round_trip: ' · {ms} ms',
    accepted: 'Aceito',
    success: 'Concluído',
    failed: 'Falhou',
    not_connected: 'Sem conexão com o Studio',
    empty_panel: 'Este painel não tem botões.',
    no_panels: 'Nenhum painel no Studio.',
    confirm_logoff: 'Encerrar a sessão do PC agora?',
    confirm_shutdown: 'Desligar o PC agora?',
    confirm_generic: 'Executar "{name}" agora?',
    confirm_cancel: 'Cancelar',
    confirm_ok: 'Confirmar',
    panels: 'Painéis',
    device: 'Navegador {browser} ({platform})',
  },
  en: {
    pairing_title: 'Connect to Nuvero Studio',
    pairing_text: 'In the Studio, open "QR Code", choose "Navegador" (browser) and scan the code with this phone\'s camera.',
    pairing_expired: 'This pairing code is no longer valid. Open the QR code in the Studio again.',
    pairing_forgotten: 'This browser is no longer paired. Scan the QR code in the Studio again.',
    connecting: 'Connecting to the Studio…',
    connected: 'Connected',
    disconnected: 'Disconnected',
    reconnecting: 'Disconnected, retrying…',
    round_trip: ' · {ms} ms',
    accepted: 'Accepted',
    success: 'Done',
    failed: 'Failed',
    not_connected: 'Not connected to the Studio',
    empty_panel: 'This panel has no buttons.',
    no_panels: 'No panels in the Studio.',
    confirm_logoff: 'Sign out of the PC now?',
    confirm_shutdown: 'Shut the PC down now?',
    confirm_generic: 'Run "{name}" now?',
    confirm_cancel: 'Cancel',
    confirm_ok: 'Confirm',
    panels: 'Panels',
    device: '{browser} browser ({platform})',
  },
};

// Portuguese for any "pt" locale (pt-BR, pt_PT...), English otherwise.
export function pick_language(languages) {
  const first = String((languages && languages[0]) || '').trim().toLowerCase().replace(/_/g, '-');
  return first.startsWith('pt') ? 'pt-BR' : 'en';
}

export const LANGUAGE = pick_language(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]);

export function t(key, fields) {
  let text = TEXTS[LANGUAGE][key] ?? TEXTS.en[key] ?? key;
  if (fields) {
    for (const [name, value] of Object.entries(fields)) text = text.split(`{${name}}`).join(String(value));
  }
  return text;
}
