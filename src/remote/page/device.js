// What the Studio's list of paired phones shows for this browser: which browser, on which system.

function browser_name(agent) {
  if (/SamsungBrowser\//.test(agent)) return 'Samsung Internet';
  if (/EdgA?\/|EdgiOS\//.test(agent)) return 'Edge';
  if (/OPR\/|Opera/.test(agent)) return 'Opera';
  if (/Firefox\/|FxiOS\//.test(agent)) return 'Firefox';
  if (/CriOS\//.test(agent)) return 'Chrome';
  if (/Chromium\//.test(agent)) return 'Chromium';
  if (/Chrome\//.test(agent)) return 'Chrome';
  if (/Safari\//.test(agent)) return 'Safari';
  return 'Web';
}

function platform_name(agent) {
  if (/Android/.test(agent)) return 'Android';
  if (/iPhone/.test(agent)) return 'iPhone';
  if (/iPad/.test(agent)) return 'iPad';
  if (/Windows/.test(agent)) return 'Windows';
  if (/Mac OS X|Macintosh/.test(agent)) return 'macOS';
  if (/CrOS/.test(agent)) return 'ChromeOS';
  if (/Linux/.test(agent)) return 'Linux';
  return '?';
}

export function describe_browser(agent, template) {
  return template.replace('{browser}', browser_name(agent)).replace('{platform}', platform_name(agent)).slice(0, 80);
}
