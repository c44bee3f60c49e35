// The operator page and its script.
#include "operator_page.h"

const std::string &operatorPageHtml() {
    static const std::string html = R"HTML(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Stand-in operator — KALIVO Delivery</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body{font-family:system-ui,sans-serif;background:#0b1020;color:#e6edf3;margin:0;padding:16px 24px}
h1{color:#a3e635;font-size:22px;margin:0 0 4px}h2{color:#22d3ee;font-size:16px;margin:24px 0 8px}
table{border-collapse:collapse;width:100%;font-size:13px}td,th{border-bottom:1px solid #243049;padding:5px 8px;text-align:left;vertical-align:top}
th{color:#8b98b0;font-weight:600}button{background:#1f2a44;color:#e6edf3;border:1px solid #37476b;border-radius:6px;padding:3px 9px;margin:1px;cursor:pointer}
button:hover{border-color:#22d3ee}input,select{background:#121a2e;color:#e6edf3;border:1px solid #37476b;border-radius:6px;padding:4px 6px;margin:2px}
.muted{color:#8b98b0}.warn{color:#ffb23f}.bad{color:#ff4d6d}.good{color:#2bf0a0}.code{font-family:monospace;font-size:15px;color:#a3e635;letter-spacing:2px}
.grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(520px,1fr));gap:0 32px}img.proof{max-width:140px;max-height:100px;border-radius:6px}
#banner{padding:8px 12px;border-radius:8px;background:#3b1020;color:#ff4d6d;font-weight:700;display:none;margin:8px 0}
.link{font-family:monospace;font-size:12px;word-break:break-all}
</style></head><body>
<h1>Stand-in operator</h1>
<div class="muted">A local development tool of KALIVO Delivery: it runs on this machine only. Partner origin: <span id="origin"></span></div>
<div id="banner">No signal — the service refuses every connection from the app.</div>
<div class="grid">
<section><h2>Partners</h2><table id="partners"></table></section>
<section><h2>Codes at the counter</h2><table id="codes"></table></section>
<section><h2>Waiting at the store</h2><table id="waiting"></table></section>
<section><h2>Out for delivery</h2><table id="runs"></table></section>
<section><h2>Job board</h2><table id="board"></table>
<form id="newjob"><input name="area" value="Koramangala" size="12" aria-label="Area">
fee <input name="fee" value="40" size="4" aria-label="Fee"> km <input name="km" value="2.5" size="3" aria-label="Distance">
items <input name="count" value="2" size="2" aria-label="Items"> cash to collect <input name="collect" value="0" size="5" aria-label="Cash to collect">
<select name="partner_id" id="jobfor" aria-label="For"></select><button type="submit">Add job</button></form>
<form id="planted">A customer who writes markup, with pictures from
<input name="watch" value="http://127.0.0.1:8499/planted.png" size="32" aria-label="Watched address">
<select name="partner_id" id="plantfor" aria-label="For"></select><button type="submit">Plant the customer</button></form></section>
<section><h2>Return pickups</h2><table id="pickups"></table></section>
<section><h2>SMS sent</h2><table id="sms"></table></section>
<section><h2>Proofs received</h2><table id="proofs"></table></section>
<section><h2>Not delivered</h2><table id="failed"></table></section>
<section><h2>Support tickets</h2><table id="tickets"></table></section>
<section><h2>Faults</h2>
<form id="fault"><input name="path" value="/api/v1/delivery/jobs" size="28" aria-label="Path">
<select name="mode" aria-label="Mode"><option>status</option><option>stall</option><option>drop</option></select>
status <input name="status" value="503" size="3" aria-label="Status"> message <input name="error" value="" size="16" aria-label="Message">
code <input name="code" value="" size="8" aria-label="Code"> seconds <input name="seconds" value="30" size="3" aria-label="Seconds">
next <input name="count" value="1" size="3" aria-label="Count"> requests <button type="submit">Add fault</button></form>
<table id="faults"></table>
<p><button id="nosignal"></button> <button id="clearfaults">Clear faults</button></p>
<p>A Wi-Fi portal on the way: <button id="portalpage"></button> <button id="portalredirect"></button></p>
<h2>Shared services</h2>
<p><button id="offer"></button> <button id="tamper"></button> <button id="places"></button> <button id="placesall"></button></p>
<p><button id="placepair"></button> <button id="placeending"></button> <button id="pubplaces"></button></p>
<p><button id="pubregistry"></button> <button id="pubcontent"></button></p></section>
</div>
<script src="/operator/app.js"></script>
</body></html>
)HTML";
    return html;
}

// Data takes one path through the script: load() replaces the global `state` with the service's
// answer, and render() draws from that alone. post() does not patch the page; after a reply, good
// or bad, it calls load() so that the page shows what the service now holds. A refusal is shown
// with the reply's "error" text, or as "Failed: 503" when the body is not JSON or has no such
// text. The switch buttons send the opposite of the last loaded value, not a request to flip, so
// two open pages that both show "No signal" both send on: true.
const std::string &operatorPageScript() {
    // cell() blanks null and undefined but shows 0 and false, and money() likewise keeps a zero as
    // "₹0"; 125000 becomes "₹1,25,000". time() shows Indian time whatever the browser's zone, so
    // midnight UTC reads as 5:30 in the morning. A ticket with the numeric id 7 is listed as 1007.
    // A proof without a location must carry lat as null: the test is strict, and a missing field
    // would reach toFixed() and throw. A fault in status mode without a message is marked "(HTML
    // page)", and seconds are shown for stall mode only.
    static const std::string script = R"JS('use strict';
// Every value from the service goes into the page as text (textContent), never as markup.
const $ = (id) => document.getElementById(id);
let state = null;

async function post(path, body) {
  const reply = await fetch(path, {method: 'POST', headers: {'Content-Type': 'application/json'},
                                   body: JSON.stringify(body || {})});
  if (!reply.ok) {
    const answer = await reply.json().catch(() => ({}));
    alert(answer.error || ('Failed: ' + reply.status));
  }
  await load();
}

function cell(content, cls) {
  const td = document.createElement('td');
  if (content instanceof Node) td.appendChild(content);
  else td.textContent = content === null || content === undefined ? '' : String(content);
  if (cls) td.className = cls;
  return td;
}

function button(text, action) {
  const b = document.createElement('button');
  b.textContent = text;
  b.addEventListener('click', action);
  return b;
}

function span(...nodes) {
  const s = document.createElement('span');
  nodes.forEach((n) => s.appendChild(n));
  return s;
}

function fill(table, heads, rows, row) {
  const t = $(table);
  t.replaceChildren();
  const head = document.createElement('tr');
  heads.forEach((h) => { const th = document.createElement('th'); th.textContent = h; head.appendChild(th); });
  t.appendChild(head);
  if (!rows.length) {
    const tr = document.createElement('tr');
    tr.appendChild(cell('—', 'muted'));
    t.appendChild(tr);
  }
  rows.forEach((r) => { const tr = document.createElement('tr'); row(r).forEach((c) => tr.appendChild(c)); t.appendChild(tr); });
}

const money = (v) => v === null || v === undefined ? '' : '₹' + Number(v).toLocaleString('en-IN');
const time = (iso) => iso ? new Date(iso).toLocaleString('en-IN', {timeZone: 'Asia/Kolkata'}) : '';

function render() {
  $('origin').textContent = state.origin;
  $('banner').style.display = state.no_signal ? 'block' : 'none';
  $('nosignal').textContent = state.no_signal ? 'Signal back' : 'No signal';
  $('portalpage').textContent = state.portal === 'page' ? 'Portal off' : 'Captive portal (its page, 200)';
  $('portalredirect').textContent = state.portal === 'redirect' ? 'Portal off' : 'Redirect (302 to its page)';
  $('offer').textContent = state.settings.offer_update ? 'Stop offering the update' : 'Offer an update';
  $('tamper').textContent = state.settings.tamper_update ? 'Serve the genuine archive' : 'Serve a tampered archive';
  $('places').textContent = state.settings.placements ? 'Hide placements' : 'Show placements';
  $('placesall').textContent = state.settings.placements_every_kind ? 'One top banner only' : 'Every kind of placement';
  $('placepair').textContent = state.settings.placement_pair ? 'One pop-up' : 'A pair of pop-ups';
  $('placeending').textContent = state.settings.placement_ending ? 'Countdown two days ahead' : 'Countdown near its end';
  $('pubplaces').textContent = 'Publish new placements (edition ' + state.settings.placements_edition + ' now)';
  $('pubregistry').textContent = 'Publish a new app registry (edition ' + state.settings.registry_edition + ' now)';
  $('pubcontent').textContent = 'Publish new content files (edition ' + state.settings.content_edition + ' now)';

  fill('partners', ['Partner', 'State', 'Deposit', 'Cash', 'Delivery link', ''], state.partners, (p) => [
    cell(p.name + (p.partner ? ' · delivery partner' : ' · store rider') + (p.vehicle ? ' · ' + p.vehicle : '')),
    cell(p.status + (p.active ? '' : ' · not active') + (p.online ? ' · online' : ''), p.active ? 'good' : 'warn'),
    cell(p.deposit.status + ' ' + money(p.deposit.amount)),
    cell(money(p.cash)),
    cell(p.link, 'link'),
    cell(span(button('Approve', () => post('/operator/api/partners/' + p.id + '/approve')),
              button('Reject', () => post('/operator/api/partners/' + p.id + '/reject')),
              button('Deposit paid', () => post('/operator/api/partners/' + p.id + '/deposit-paid')),
              button('Cash received', () => post('/operator/api/partners/' + p.id + '/cash-received')))),
  ]);
  const kinds = {pickup: 'Pickup', cash: 'Cash hand-back'};
  fill('codes', ['Partner', 'Kind', 'Order', 'Amount', 'Code', ''], state.codes, (c) => [
    cell(c.partner), cell(kinds[c.kind] || 'Goods return'), cell(c.order_no), cell(money(c.amount)),
    cell(c.code, 'code'), cell(button('Received', () => post('/operator/api/codes/' + c.id + '/received'))),
  ]);
  fill('waiting', ['Order', 'Partner', 'Area', ''], state.waiting, (j) => [
    cell(j.order_no), cell(j.partner), cell(j.area),
    cell(button('Hand over', () => post('/operator/api/jobs/' + j.id + '/handover'))),
  ]);
  fill('runs', ['Order', 'Partner', 'Area', 'Collect', 'Delivery code'], state.runs, (j) => [
    cell(j.order_no), cell(j.partner), cell(j.area), cell(j.cod ? money(j.collect) : 'paid'),
    cell(j.otp_sent ? j.otp : 'not sent yet', j.otp_sent ? 'code' : 'muted'),
  ]);
  fill('board', ['Order', 'Area', 'Fee', 'Collect'], state.board, (j) => [
    cell(j.order_no), cell(j.area), cell(money(j.fee)), cell(j.cod ? money(j.collect) : 'paid'),
  ]);
  fill('pickups', ['Return', 'Partner', 'State', 'Reason', 'Pickup code'], state.pickups, (k) => [
    cell(k.return_no), cell(k.partner), cell(k.status), cell(k.reason), cell(k.otp || 'not sent yet', k.otp ? 'code' : 'muted'),
  ]);
  fill('sms', ['Sent', 'To', 'Code', 'Text'], state.sms, (s) => [
    cell(time(s.at)), cell(s.phone), cell(s.code, 'code'), cell(s.text),
  ]);
  fill('proofs', ['Received', 'Partner', 'For', 'Code', 'Location', 'Photo', 'Result'], state.proofs, (r) => {
    let photo = cell('none', 'muted');
    if (r.photo_url) {
      const img = document.createElement('img');
      img.className = 'proof';
      img.alt = 'Photo of ' + r.ref_no;
      img.src = r.photo_url;
      const a = document.createElement('a');
      a.href = r.photo_url;
      a.target = '_blank';
      a.rel = 'noopener';
      a.appendChild(img);
      photo = cell(a);
    }
    return [cell(time(r.at)), cell(r.partner), cell(r.kind + ' ' + r.ref_no), cell(r.otp),
            cell(r.lat === null ? 'none' : r.lat.toFixed(5) + ', ' + r.lng.toFixed(5)), photo,
            cell(r.accepted ? 'accepted' : 'refused: ' + r.note, r.accepted ? 'good' : 'bad')];
  });
  fill('failed', ['Order', 'Partner', 'Reason', 'When'], state.failed, (j) => [
    cell(j.order_no), cell(j.partner), cell(j.fail_reason), cell(time(j.failed_at)),
  ]);
  fill('tickets', ['No.', 'When', 'App', 'Name', 'Contact', 'Message'], state.tickets, (t) => [
    cell(1000 + t.id), cell(time(t.at)), cell(t.app), cell(t.name), cell(t.contact), cell(t.message),
  ]);
  fill('faults', ['Path', 'Mode', 'Status', 'Seconds', 'Left'], state.faults, (f) => [
    cell(f.path), cell(f.mode), cell(f.mode === 'status' ? f.status + (f.error ? ' ' + f.error : ' (HTML page)') : ''),
    cell(f.mode === 'stall' ? f.seconds : ''), cell(f.remaining),
  ]);

  const select = $('jobfor');
  const chosen = select.value;
  select.replaceChildren();
  const board = document.createElement('option');
  board.value = '0';
  board.textContent = 'on the board';
  select.appendChild(board);
  state.partners.filter((p) => p.active).forEach((p) => {
    const o = document.createElement('option');
    o.value = String(p.id);
    o.textContent = 'for ' + p.name;
    select.appendChild(o);
  });
  select.value = chosen || '0';

  const plantFor = $('plantfor');
  const plantChosen = plantFor.value;
  plantFor.replaceChildren();
  state.partners.filter((p) => p.active).forEach((p) => {
    const o = document.createElement('option');
    o.value = String(p.id);
    o.textContent = 'out for ' + p.name;
    plantFor.appendChild(o);
  });
  if (plantChosen)
    plantFor.value = plantChosen;
}

async function load() {
  try {
    const reply = await fetch('/operator/api/state');
    state = await reply.json();
    render();
  } catch (e) {
    $('origin').textContent = 'the stand-in is not answering';
  }
}

function formJson(form) {
  const data = {};
  new FormData(form).forEach((v, k) => { data[k] = v; });
  return data;
}

$('newjob').addEventListener('submit', (e) => {
  e.preventDefault();
  const d = formJson(e.target);
  post('/operator/api/jobs', {area: d.area, fee: Number(d.fee), km: Number(d.km), count: Number(d.count),
                              collect: Number(d.collect), partner_id: Number(d.partner_id)});
});
$('planted').addEventListener('submit', (e) => {
  e.preventDefault();
  const d = formJson(e.target);
  post('/operator/api/jobs/planted', {watch: d.watch, partner_id: Number(d.partner_id)});
});
$('fault').addEventListener('submit', (e) => {
  e.preventDefault();
  const d = formJson(e.target);
  post('/operator/api/faults', {path: d.path, mode: d.mode, status: Number(d.status), error: d.error, code: d.code,
                                seconds: Number(d.seconds), count: Number(d.count)});
});
$('nosignal').addEventListener('click', () => post('/operator/api/no-signal', {on: !state.no_signal}));
$('portalpage').addEventListener('click', () => post('/operator/api/portal', {mode: state.portal === 'page' ? 'off' : 'page'}));
$('portalredirect').addEventListener('click', () => post('/operator/api/portal', {mode: state.portal === 'redirect' ? 'off' : 'redirect'}));
$('clearfaults').addEventListener('click', () => post('/operator/api/faults/clear'));
$('offer').addEventListener('click', () => post('/operator/api/settings', {offer_update: !state.settings.offer_update}));
$('tamper').addEventListener('click', () => post('/operator/api/settings', {tamper_update: !state.settings.tamper_update}));
$('places').addEventListener('click', () => post('/operator/api/settings', {placements: !state.settings.placements}));
$('placesall').addEventListener('click', () => post('/operator/api/settings', {placements_every_kind: !state.settings.placements_every_kind}));
$('placepair').addEventListener('click', () => post('/operator/api/settings', {placement_pair: !state.settings.placement_pair}));
$('placeending').addEventListener('click', () => post('/operator/api/settings', {placement_ending: !state.settings.placement_ending}));
$('pubplaces').addEventListener('click', () => post('/operator/api/publish', {what: 'placements'}));
$('pubregistry').addEventListener('click', () => post('/operator/api/publish', {what: 'registry'}));
$('pubcontent').addEventListener('click', () => post('/operator/api/publish', {what: 'content'}));
load();
setInterval(load, 3000);
)JS";
    return script;
}
