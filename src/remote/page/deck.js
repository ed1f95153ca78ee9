// Draws the panels as tabs and the selected panel's slots as a grid that fills the screen, upright or
// sideways. Every text from the Studio goes in as text, never as markup.

function element(tag, class_name, text) {
  const node = document.createElement(tag);
  if (class_name) node.className = class_name;
  if (text !== undefined) node.textContent = text;
  return node;
}

// Pictures come from the same server as the page: the address in the sync names the PC by the address
// the Studio found, which may differ from the one this browser reached it by.
export function picture_address(icon_url) {
  if (typeof icon_url !== 'string') return null;
  try {
    const url = new URL(icon_url, location.href);
    if (!url.pathname.startsWith('/icons/')) return null;
    return url.pathname + url.search;
  } catch {
    return null;
  }
}

// Columns and rows for `count` slots in a box of `width` × `height`: the layout whose cells are the
// most square.
export function grid_shape(count, width, height) {
  if (count <= 0) return { columns: 1, rows: 1 };
  let best = { columns: count, rows: 1, score: Infinity };
  for (let columns = 1; columns <= count; columns += 1) {
    const rows = Math.ceil(count / columns);
    if ((columns - 1) * rows >= count) continue;  // an empty last column
    const cell_ratio = (width / columns) / (height / rows);
    const score = Math.abs(Math.log(cell_ratio));
    if (score < best.score) best = { columns, rows, score };
  }
  return { columns: best.columns, rows: best.rows };
}

export function render_tabs(container, tabs, selected_id, on_select) {
  container.replaceChildren();
  for (const tab of tabs) {
    const button = element('button', 'tab', tab.name);
    button.type = 'button';
    button.setAttribute('role', 'tab');
    button.id = `tab-${tab.id}`;
    const selected = tab.id === selected_id;
    button.setAttribute('aria-selected', String(selected));
    button.tabIndex = selected ? 0 : -1;
    button.addEventListener('click', () => on_select(tab.id));
    button.addEventListener('keydown', (event) => {
      const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
      if (!step) return;
      const index = tabs.findIndex((item) => item.id === tab.id);
      const next = tabs[(index + step + tabs.length) % tabs.length];
      on_select(next.id);
      document.getElementById(`tab-${next.id}`)?.focus();
    });
    container.append(button);
  }
}

function slot_content(button, record) {
  const picture = record.icon_kind === 'image' ? picture_address(record.icon_url) : null;
  if (picture) {
    const image = element('img', 'picture');
    image.src = picture;
    image.alt = '';
    image.decoding = 'async';
    image.draggable = false;
    button.append(image);
  } else if (record.icon_kind === 'text' && typeof record.icon === 'string' && record.icon.length <= 8) {
    button.append(element('span', 'marker', record.icon));
  }
  button.append(element('span', 'name', record.name ?? ''));
  button.append(element('span', 'state'));
}

export function render_grid(container, buttons, on_press) {
  container.replaceChildren();
  for (const record of buttons) {
    if (!record.is_configured) {
      const blank = element('div', 'slot empty');
      blank.setAttribute('aria-hidden', 'true');
      container.append(blank);
      continue;
    }
    const button = element('button', 'slot');
    button.type = 'button';
    button.dataset.buttonId = String(record.id);
    button.setAttribute('aria-label', record.name ?? '');
    slot_content(button, record);
    button.addEventListener('click', () => on_press(record, button));
    container.append(button);
  }
}

export function fit_grid(container, count) {
  const box = container.getBoundingClientRect();
  const shape = grid_shape(count, Math.max(box.width, 1), Math.max(box.height, 1));
  container.style.setProperty('--columns', String(shape.columns));
  container.style.setProperty('--rows', String(shape.rows));
}

// Shows what became of a press on its slot: "pending", "accepted", "success" or "failed".
export function show_slot_state(button, state, label) {
  if (!button) return;
  button.dataset.state = state;
  button.querySelector('.state').textContent = label;
}
