// The page of qvhost serve: a thin client of one host session. Everything the
// user does becomes one of the lines a script holds (commands, points,
// "move x,y", dialog lines), sent to /api/input; the answer brings the
// transcript, the prompt, the open dialog and the drawing's version.
(function () {
  "use strict";

  const view = document.getElementById("view");
  const image = document.getElementById("drawing");
  const transcript = document.getElementById("transcript");
  const promptEl = document.getElementById("prompt");
  const command = document.getElementById("command");
  const dialogLayer = document.getElementById("dialog-layer");

  let state = { mode: "command", dialog: null, drawingVersion: -1, extents: null };
  let pending = 0;            // requests on their way
  let queue = Promise.resolve();
  let shownVersion = -1;
  // The world box the picture on screen was drawn for, and the one asked for.
  let shown = null;
  let wanted = null;
  const history = [];
  let historyAt = 0;

  // ---- requests, one at a time, in order ----
  // A request counts as pending until its answer has been read and handled.
  function send(path, options, handle) {
    pending++;
    const p = queue.then(() => fetch(path, options)).then(handle).finally(() => { pending--; });
    queue = p.catch(() => {});
    return p;
  }

  function sendLine(line) {
    return send("/api/input", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ line: line }),
    }, (r) => r.json().then(apply));
  }

  function apply(s) {
    if (!s || s.error) return;
    if (s.transcript) {
      transcript.textContent += s.transcript;
      transcript.scrollTop = transcript.scrollHeight;
    }
    state = s;
    promptEl.textContent = s.dialog ? "[" + s.dialog.caption + "] " : s.prompt || "";
    renderDialog(s.dialog);
    if (s.drawingVersion !== shownVersion) {
      if (!wanted) fitWindow();
      loadPicture();
    }
  }

  // ---- the picture ----
  function viewSize() {
    const r = view.getBoundingClientRect();
    return { width: Math.max(16, Math.round(r.width)), height: Math.max(16, Math.round(r.height)) };
  }

  // The drawing's extents with a margin, in the proportions of the view.
  function fitWindow() {
    const size = viewSize();
    let x0 = 0, y0 = 0, x1 = 100, y1 = 100;
    if (state.extents) {
      [[x0, y0], [x1, y1]] = state.extents;
      const m = 0.05 * Math.max(x1 - x0, y1 - y0, 1e-9);
      x0 -= m; y0 -= m; x1 += m; y1 += m;
    }
    const cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    let w = Math.max(x1 - x0, 1e-9), h = Math.max(y1 - y0, 1e-9);
    const aspect = size.height / size.width;
    if (h / w > aspect) w = h / aspect; else h = w * aspect;
    wanted = { left: cx - w / 2, bottom: cy - h / 2, right: cx + w / 2, top: cy + h / 2 };
  }

  // One picture on its way at a time; changes meanwhile ask for one more.
  let pictureInFlight = false;
  let pictureAgain = false;
  function loadPicture() {
    if (pictureInFlight) { pictureAgain = true; return; }
    pictureInFlight = true;
    pictureAgain = false;
    if (!wanted) fitWindow();
    const box = Object.assign({}, wanted);
    const size = viewSize();
    const version = state.drawingVersion;
    const url = "/api/drawing.svg?width=" + size.width + "&window=" +
      [box.left, box.bottom, box.right, box.top].join(",");
    send(url, undefined, (r) => (r.ok ? r.blob() : null)).finally(() => {
      pictureInFlight = false;
      if (pictureAgain) loadPicture();
    }).then((blob) => {
      if (!blob) return;  // requests go in order: this is the newest picture yet
      const old = image.src;
      image.onload = () => {
        if (old.startsWith("blob:")) URL.revokeObjectURL(old);
        image.style.transform = "";
        image.style.width = size.width + "px";
        shown = box;
        shownVersion = version;
      };
      image.src = URL.createObjectURL(blob);
    });
  }

  // The page point of a world point, through the picture on screen.
  function worldToClient(x, y) {
    const r = image.getBoundingClientRect();
    const b = shown || wanted;
    if (!b || !r.width || !r.height) return null;
    return {
      x: r.left + (x - b.left) / (b.right - b.left) * r.width,
      y: r.top + (b.top - y) / (b.top - b.bottom) * r.height,
    };
  }

  function clientToWorld(cx, cy) {
    const r = image.getBoundingClientRect();
    const b = shown || wanted;
    if (!b || !r.width || !r.height) return null;
    return {
      x: b.left + (cx - r.left) / r.width * (b.right - b.left),
      y: b.top - (cy - r.top) / r.height * (b.top - b.bottom),
    };
  }

  function number(v) { return String(Math.round(v * 1e6) / 1e6); }

  // Zoom and pan move the picture at once, then ask for it drawn anew.
  let redrawTimer = 0;
  function viewChanged() {
    if (shown) {
      const r = viewSize();
      const sx = (shown.right - shown.left) / (wanted.right - wanted.left);
      const dx = (shown.left - wanted.left) / (wanted.right - wanted.left) * r.width;
      const dy = (wanted.top - shown.top) / (wanted.top - wanted.bottom) * r.height;
      image.style.transformOrigin = "0 0";
      image.style.transform = "translate(" + dx + "px," + dy + "px) scale(" + sx + ")";
    }
    clearTimeout(redrawTimer);
    redrawTimer = setTimeout(loadPicture, 150);
  }

  view.addEventListener("wheel", (e) => {
    e.preventDefault();
    const p = clientToWorld(e.clientX, e.clientY);
    if (!p || !wanted) return;
    const f = e.deltaY < 0 ? 1 / 1.25 : 1.25;
    wanted = {
      left: p.x - (p.x - wanted.left) * f, right: p.x + (wanted.right - p.x) * f,
      bottom: p.y - (p.y - wanted.bottom) * f, top: p.y + (wanted.top - p.y) * f,
    };
    viewChanged();
  }, { passive: false });

  let space = false;
  let pan = null;
  document.addEventListener("keyup", (e) => { if (e.code === "Space") space = false; });
  view.addEventListener("mousedown", (e) => {
    if (e.button === 1 || (e.button === 0 && space)) {
      e.preventDefault();
      pan = { x: e.clientX, y: e.clientY, box: Object.assign({}, wanted) };
      view.classList.add("panning");
    }
  });
  window.addEventListener("mouseup", () => { pan = null; view.classList.remove("panning"); });

  // While a command drags, the cursor is sent as "move x,y", one at a time.
  let moveWaiting = null;
  let moveInFlight = false;
  function sendMove(p) {
    moveWaiting = p;
    if (moveInFlight) return;
    const next = moveWaiting;
    moveWaiting = null;
    moveInFlight = true;
    sendLine("move " + number(next.x) + "," + number(next.y)).finally(() => {
      moveInFlight = false;
      if (moveWaiting && state.mode === "drag") sendMove(moveWaiting);
    });
  }

  view.addEventListener("mousemove", (e) => {
    if (pan) {
      const r = viewSize();
      const dx = (e.clientX - pan.x) / r.width * (pan.box.right - pan.box.left);
      const dy = (e.clientY - pan.y) / r.height * (pan.box.top - pan.box.bottom);
      wanted = { left: pan.box.left - dx, right: pan.box.right - dx, bottom: pan.box.bottom + dy, top: pan.box.top + dy };
      viewChanged();
      return;
    }
    if (state.mode === "drag" && !state.dialog) {
      const p = clientToWorld(e.clientX, e.clientY);
      if (p) sendMove(p);
    }
  });

  // A click answers a point prompt with the world point under the cursor.
  view.addEventListener("click", (e) => {
    if (e.button !== 0 || space || state.dialog || state.mode === "command") return;
    const p = clientToWorld(e.clientX, e.clientY);
    if (p) sendLine(number(p.x) + "," + number(p.y));
  });

  window.addEventListener("resize", () => { if (wanted) { fitWindow(); loadPicture(); } });

  // ---- the command line ----
  command.addEventListener("keydown", (e) => {
    if (e.key === "Enter") {
      const line = command.value;
      command.value = "";
      if (line && history[history.length - 1] !== line) history.push(line);
      historyAt = history.length;
      sendLine(line);
    } else if (e.key === "ArrowUp") {
      if (historyAt > 0) command.value = history[--historyAt];
      e.preventDefault();
    } else if (e.key === "ArrowDown") {
      historyAt = Math.min(history.length, historyAt + 1);
      command.value = history[historyAt] || "";
      e.preventDefault();
    }
  });

  document.addEventListener("keydown", (e) => {
    if (e.key === "Escape") {
      e.preventDefault();
      closeMenu();
      sendLine("*cancel*");
    } else if (e.code === "Space" && e.target !== command && !(e.target instanceof HTMLInputElement)) {
      space = true;
    }
  });

  // ---- dialogs ----
  let menuEl = null;
  let menuAt = null;  // where the last right click was, for the row menu
  function closeMenu() {
    if (menuEl) { menuEl.remove(); menuEl = null; }
  }

  function attrs(el, c) {
    el.dataset.controlId = c.address;
    el.classList.add("qv-control");
    const [x, y, w, h] = c.rect;
    Object.assign(el.style, { left: x + "px", top: y + "px", width: w + "px", height: h + "px" });
    if (!c.visible) el.style.display = "none";
    if (!c.enabled) { el.disabled = true; el.classList.add("disabled"); }
    return el;
  }

  function table(c, editable) {
    const box = attrs(document.createElement("div"), c);
    box.classList.add("qv-table");
    const t = document.createElement("table");
    const head = t.createTHead().insertRow();
    for (const name of c.columns) {
      const th = document.createElement("th");
      th.textContent = name;
      head.appendChild(th);
    }
    const body = t.createTBody();
    c.rows.forEach((row, r) => {
      const tr = body.insertRow();
      if ((c.selectedRows || []).includes(r)) tr.classList.add("selected");
      row.forEach((text, col) => {
        const td = tr.insertCell();
        td.textContent = text;
        td.dataset.row = r;
        td.dataset.column = col;
        if (editable && c.enabled) {
          td.contentEditable = "true";
          td.addEventListener("keydown", (e) => { if (e.key === "Enter") { e.preventDefault(); td.blur(); } });
          td.addEventListener("blur", () => {
            if (td.textContent !== text) sendLine("~cell " + c.address + " " + r + " " + col + " " + td.textContent);
          });
        }
        td.addEventListener("contextmenu", (e) => {
          e.preventDefault();
          menuAt = { x: e.clientX, y: e.clientY };
          sendLine("~rclick " + c.address + " " + r + " " + col);
        });
      });
      if (!editable) tr.addEventListener("click", () => sendLine("~rows " + c.address + " " + r));
    });
    box.appendChild(t);
    return box;
  }

  function control(c, parent) {
    let el = null;
    switch (c.kind) {
      case "button":
        el = attrs(document.createElement("button"), c);
        el.textContent = c.text.replace(/&(.)/g, "$1");
        el.addEventListener("click", () => sendLine("~click " + c.address));
        break;
      case "edit":
        el = attrs(document.createElement("input"), c);
        el.value = c.value;
        el.addEventListener("change", () => sendLine("~set " + c.address + " " + el.value));
        el.addEventListener("keydown", (e) => { if (e.key === "Enter") { e.preventDefault(); el.blur(); } });
        break;
      case "combo":
      case "droplist": {
        el = attrs(document.createElement("select"), c);
        el.style.height = "";
        c.items.forEach((text, i) => {
          const o = document.createElement("option");
          o.value = i;
          o.textContent = text;
          el.appendChild(o);
        });
        el.selectedIndex = c.selected;
        el.addEventListener("change", () => sendLine("~select " + c.address + " #" + el.selectedIndex));
        break;
      }
      case "check":
      case "radio": {
        el = attrs(document.createElement("label"), c);
        el.classList.add("qv-check");
        const input = document.createElement("input");
        input.type = c.kind === "check" ? "checkbox" : "radio";
        input.checked = c.checked;
        input.disabled = !c.enabled;
        input.dataset.controlId = c.address;
        el.removeAttribute("data-control-id");
        el.appendChild(input);
        el.appendChild(document.createTextNode(c.text.replace(/&(.)/g, "$1")));
        input.addEventListener("click", (e) => {
          e.preventDefault();
          sendLine(c.kind === "check" ? "~check " + c.address + " " + (c.checked ? 0 : 1) : "~click " + c.address);
        });
        break;
      }
      case "group":
        el = attrs(document.createElement("div"), c);
        el.classList.add("qv-group");
        el.appendChild(document.createElement("span")).textContent = c.text;
        break;
      case "static":
        el = attrs(document.createElement("div"), c);
        el.classList.add("qv-static");
        el.textContent = c.text.replace(/&(.)/g, "$1");
        break;
      case "tab":
        el = attrs(document.createElement("div"), c);
        el.classList.add("qv-tabs");
        c.items.forEach((text, i) => {
          const b = document.createElement("button");
          b.textContent = text;
          if (i === c.selected) b.classList.add("selected");
          b.addEventListener("click", () => sendLine("~tab " + c.address + " " + i));
          el.appendChild(b);
        });
        el.style.height = "24px";
        break;
      case "list":
        el = table(c, false);
        break;
      case "grid":
        el = table(c, true);
        break;
      case "spin":
        el = attrs(document.createElement("div"), c);
        for (const [sign, label] of [[1, "▲"], [-1, "▼"]]) {
          const b = document.createElement("button");
          b.textContent = label;
          b.style.cssText = "display:block;width:100%;height:50%;padding:0;font-size:8px";
          b.addEventListener("click", () => sendLine("~spin " + c.buddy + " " + sign));
          el.appendChild(b);
        }
        break;
      case "dialog":
        el = attrs(document.createElement("div"), c);
        break;
      default:
        el = attrs(document.createElement("div"), c);
    }
    parent.appendChild(el);
    // A page (a child dialog) holds its controls in its own client area.
    const holder = c.kind === "dialog" ? el : parent;
    for (const child of c.controls || []) control(child, holder);
    return el;
  }

  function renderDialog(d) {
    closeMenu();
    if (!d) {
      dialogLayer.hidden = true;
      dialogLayer.replaceChildren();
      command.focus();
      return;
    }
    const focused = document.activeElement && document.activeElement.dataset
      ? document.activeElement.dataset.controlId : null;
    const box = document.createElement("div");
    box.className = "qv-dialog";
    box.dataset.controlId = "dialog";
    const [, , w, h] = d.rect;
    box.style.width = w + "px";
    const caption = box.appendChild(document.createElement("div"));
    caption.className = "qv-caption";
    caption.textContent = d.caption;
    const client = box.appendChild(document.createElement("div"));
    client.className = "qv-client";
    client.style.height = h + "px";
    for (const c of d.controls) control(c, client);
    dialogLayer.replaceChildren(box);
    dialogLayer.hidden = false;
    const r = dialogLayer.getBoundingClientRect();
    box.style.left = Math.max(0, (r.width - w) / 2) + "px";
    box.style.top = Math.max(0, (r.height - h - 24) / 3) + "px";
    if (focused) {
      const again = box.querySelector('[data-control-id="' + CSS.escape(focused) + '"]');
      if (again) again.focus();
    }
    if (d.menu) {
      menuEl = document.createElement("div");
      menuEl.className = "qv-menu";
      menuEl.dataset.controlId = "menu";
      const at = menuAt || { x: r.width / 2, y: r.height / 2 };
      Object.assign(menuEl.style, { left: at.x + "px", top: at.y + "px" });
      for (const item of d.menu) {
        const b = menuEl.appendChild(document.createElement("button"));
        b.textContent = item.text.replace(/&(.)/g, "$1");
        b.dataset.menuId = item.id;
        b.disabled = !item.enabled;
        b.addEventListener("click", () => sendLine("~menu " + item.id));
      }
      document.body.appendChild(menuEl);
    }
  }

  // ---- start ----
  window.qv = {
    worldToClient: worldToClient,
    clientToWorld: clientToWorld,
    busy: () => pending > 0 || moveInFlight,
    state: () => state,
    send: sendLine,
  };
  send("/api/state", undefined, (r) => r.json().then(apply));
  command.focus();
})();
