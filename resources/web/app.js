// SPDX-License-Identifier: GPL-3.0-or-later
// The page of rariro-server: the six forms, the sheet settings and the
// teacher's word list (kept in this browser only), the preview of every
// page (each fetched when it comes into view), the PDF and printing.
'use strict';

const KINDS = ['hanzi', 'article', 'terms', 'phonetic', 'english', 'math'];
const EMPTY_TEXT = '请输入要生成字帖的内容。';
const store = {
  get(key, fallback) {
    try {
      const v = window.localStorage.getItem('rariro.' + key);
      return v === null ? fallback : JSON.parse(v);
    } catch (e) {
      return fallback;
    }
  },
  set(key, value) {
    try {
      window.localStorage.setItem('rariro.' + key, JSON.stringify(value));
    } catch (e) {
      // Private windows may refuse storage: the page works without it.
    }
  },
};

const $ = (id) => document.getElementById(id);
let kind = 'hanzi';
let shown = null;  // the request whose pages are shown, and its page count
let serial = 0;    // a newer preview makes the older one's answers stale
// The quiz's seed travels with each request: its preview and its PDF hold
// the same problems until 换一组题 asks for new ones.
let seed = newSeed();

function newSeed() {
  const a = new Uint32Array(2);
  window.crypto.getRandomValues(a);
  return (a[0] % 2097152) * 4294967296 + a[1] + 1;
}

// ---- settings (字帖设置) and the word list (我的词表) ----
function radio(name) {
  return document.querySelector('input[name="' + name + '"]:checked').value;
}
function setRadio(name, value) {
  const r = document.querySelector('input[name="' + name + '"][value="' + value + '"]');
  if (r) r.checked = true;
}
function loadSettings() {
  const s = store.get('settings', {});
  $('set-binding').checked = !!s.binding;
  $('set-duplex').checked = !!s.duplex;
  $('set-duplex').disabled = !s.binding;
  $('set-nameline').checked = s.nameLine !== false;
  if (s.grid) setRadio('grid', s.grid);
  if (s.stroke) setRadio('stroke', s.stroke);
  if (s.pinyin) setRadio('pinyin', s.pinyin);
  $('set-words').value = store.get('words', '');
}
function saveSettings() {
  $('set-duplex').disabled = !$('set-binding').checked;
  store.set('settings', {
    binding: $('set-binding').checked,
    duplex: $('set-duplex').checked,
    nameLine: $('set-nameline').checked,
    grid: radio('grid'),
    stroke: radio('stroke'),
    pinyin: radio('pinyin'),
  });
  store.set('words', $('set-words').value);
}

// ---- the request ----
function field(name) {
  return document.querySelector('#form-' + kind + ' [name="' + name + '"]');
}
function colour(text) {
  return text.split(',').map(Number);
}
// The sheet's keys: those of a job of `rariro-cli batch`.
function body() {
  const b = {kind: kind};
  for (const name of ['title', 'subtitle', 'text', 'font']) {
    const f = field(name);
    if (f) b[name] = f.value;
  }
  for (const name of ['template', 'blank', 'pages']) {
    const f = field(name);
    if (f && f.value !== '') b[name] = Number(f.value);
  }
  if (kind === 'math') {
    b.level = field('level').value;
    b.answers = field('answers').checked;
    b.seed = seed;
  }
  if ($('set-binding').checked) {
    if ($('set-duplex').checked) b['duplex-binding'] = true;
    else b.binding = true;
  }
  if (!$('set-nameline').checked) b['no-name-line'] = true;
  b['grid-color'] = colour(radio('grid'));
  b['stroke-color'] = colour(radio('stroke'));
  if (kind !== 'english' && kind !== 'math') {
    b['pinyin-style'] = radio('pinyin');
    const words = $('set-words').value;
    if (words.trim() !== '') b.words = words;
  }
  return b;
}

function say(text) {
  $('message').textContent = text || '';
}
function note(text) {
  $('notes').textContent = text || '';
}

async function errorText(response) {
  try {
    const e = await response.json();
    return [e.error].concat(e.details || []).filter(Boolean).join('\n');
  } catch (x) {
    return '请求失败（' + response.status + '）。';
  }
}

async function ask(path, b) {
  let response;
  try {
    response = await fetch(path, {
      method: 'POST',
      headers: {'Content-Type': 'application/json', 'Accept-Language': 'zh-CN'},
      body: JSON.stringify(b),
    });
  } catch (e) {
    throw new Error('连不上服务器。');
  }
  if (!response.ok) throw new Error(await errorText(response));
  return response;
}

function checked() {
  const text = field('text');
  if (text && text.value.trim() === '') {
    say(EMPTY_TEXT);
    text.focus();
    return false;
  }
  return true;
}

function busy(on) {
  for (const id of ['preview', 'download', 'print']) $(id).disabled = on;
}

// ---- the preview ----
let observer = null;

function pagePlaceholder(n, total) {
  const box = document.createElement('div');
  box.className = 'page';
  box.dataset.page = String(n);
  box.setAttribute('role', 'img');
  box.setAttribute('aria-label', '第 ' + n + ' 页，共 ' + total + ' 页');
  const loading = document.createElement('div');
  loading.className = 'loading';
  loading.textContent = '第 ' + n + ' 页';
  box.appendChild(loading);
  return box;
}

function showImage(box, blob) {
  const img = document.createElement('img');
  img.alt = box.getAttribute('aria-label');
  img.src = URL.createObjectURL(blob);
  box.textContent = '';
  box.appendChild(img);
  box.dataset.loaded = '1';
}

async function loadPage(box, mine) {
  if (box.dataset.loading) return;
  box.dataset.loading = '1';
  try {
    const r = await ask('/api/preview?page=' + box.dataset.page, shown.body);
    const blob = await r.blob();
    if (mine === serial) showImage(box, blob);
  } catch (e) {
    if (mine === serial) {
      box.querySelector('.loading').textContent = e.message;
      delete box.dataset.loading;
    }
  }
}

async function preview() {
  say('');
  if (!checked()) return;
  const mine = ++serial;
  const b = body();
  busy(true);
  $('idle').textContent = '字帖生成中...';
  $('idle').hidden = false;
  try {
    const r = await ask('/api/preview?page=1', b);
    if (mine !== serial) return;
    const total = Number(r.headers.get('X-Rariro-Pages')) || 1;
    const notes = r.headers.get('X-Rariro-Notes');
    note(notes ? decodeURIComponent(notes) : '');
    shown = {body: b, total: total};
    const pages = $('pages');
    pages.textContent = '';
    if (observer) observer.disconnect();
    observer = new IntersectionObserver((entries) => {
      for (const e of entries)
        if (e.isIntersecting && !e.target.dataset.loaded) loadPage(e.target, mine);
    }, {rootMargin: '200px'});
    for (let n = 1; n <= total; ++n) {
      const box = pagePlaceholder(n, total);
      pages.appendChild(box);
      if (n === 1) showImage(box, await r.blob());
      else observer.observe(box);
    }
    $('idle').hidden = true;
    $('page-count').textContent = '共 ' + total + ' 页';
  } catch (e) {
    if (mine === serial) {
      say(e.message);
      $('idle').textContent = '*字帖预览*';
    }
  } finally {
    busy(false);
  }
}

// ---- the PDF: download and print ----
async function sheetBlob() {
  const r = await ask('/api/sheet', body());
  return r.blob();
}

async function download() {
  say('');
  if (!checked()) return;
  busy(true);
  try {
    const url = URL.createObjectURL(await sheetBlob());
    const a = document.createElement('a');
    a.href = url;
    a.download = 'rariro-' + kind + '.pdf';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    say('');
    note('字帖已生成。');
  } catch (e) {
    say(e.message);
  } finally {
    busy(false);
  }
}

// The browser's PDF viewer prints it: the sheet opens in a new tab, whose
// print button (or Ctrl+P) gives the printer dialog.
async function print() {
  say('');
  if (!checked()) return;
  const tab = window.open('', '_blank');
  busy(true);
  try {
    const url = URL.createObjectURL(await sheetBlob());
    if (tab) tab.location.href = url;
    else window.location.href = url;
  } catch (e) {
    if (tab) tab.close();
    say(e.message);
  } finally {
    busy(false);
  }
}

// ---- kinds ----
function choose(k, focus) {
  kind = k;
  store.set('kind', k);
  for (const other of KINDS) {
    const on = other === k;
    const tab = $('tab-' + other);
    tab.setAttribute('aria-selected', on ? 'true' : 'false');
    tab.tabIndex = on ? 0 : -1;
    $('form-' + other).hidden = !on;
  }
  if (focus) $('tab-' + k).focus();
  say('');
}

function fillLists(meta) {
  for (const info of meta.kinds) {
    const list = info.kind === 'math' ? info.levels.map((l) => [l.key, l.label])
                                      : info.templates.map((t, i) => [String(i), t]);
    const select = document.querySelector('#form-' + info.kind + ' select[data-list]');
    if (!select) continue;
    select.textContent = '';
    for (const [value, label] of list) {
      const o = document.createElement('option');
      o.value = value;
      o.textContent = label;
      select.appendChild(o);
    }
  }
}

async function start() {
  loadSettings();
  document.querySelectorAll('#settings input, #settings textarea').forEach((el) => {
    el.addEventListener('change', saveSettings);
    el.addEventListener('input', saveSettings);
  });
  const tabs = $('kinds');
  tabs.addEventListener('click', (e) => {
    const b = e.target.closest('button[data-kind]');
    if (b) choose(b.dataset.kind, false);
  });
  // Arrow keys move between the kinds, as in any tab list.
  tabs.addEventListener('keydown', (e) => {
    const at = KINDS.indexOf(kind);
    let next = -1;
    if (e.key === 'ArrowRight' || e.key === 'ArrowDown') next = (at + 1) % KINDS.length;
    if (e.key === 'ArrowLeft' || e.key === 'ArrowUp') next = (at + KINDS.length - 1) % KINDS.length;
    if (e.key === 'Home') next = 0;
    if (e.key === 'End') next = KINDS.length - 1;
    if (next >= 0) {
      e.preventDefault();
      choose(KINDS[next], true);
    }
  });
  $('preview').addEventListener('click', preview);
  $('download').addEventListener('click', download);
  $('print').addEventListener('click', print);
  $('math-new-seed').addEventListener('click', () => {
    seed = newSeed();
    preview();
  });
  // Enter in a one-line field previews; the forms are never sent as such.
  document.querySelectorAll('.sheet-form').forEach((f) => {
    f.addEventListener('submit', (e) => e.preventDefault());
    f.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && e.target.tagName === 'INPUT' && e.target.type !== 'checkbox') {
        e.preventDefault();
        preview();
      }
    });
  });
  const k = store.get('kind', 'hanzi');
  choose(KINDS.includes(k) ? k : 'hanzi', false);
  try {
    const r = await fetch('/api/meta');
    fillLists(await r.json());
    document.body.dataset.ready = '1';
  } catch (e) {
    say('连不上服务器。');
  }
}

document.addEventListener('DOMContentLoaded', start);
