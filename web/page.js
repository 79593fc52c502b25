// The page's script: reads the images the user drops or chooses, hands
// them to the module (page_entry.cpp), and shows d88info's report, d88cut's
// messages and verdict, and the files, in English or Japanese.
"use strict";

const WORDS = {
  en: {
    lang: "en",
    title: "d88cut in your browser",
    lead: "Drop D88 images (or ImageDisk, Teledisk, raw 2D) or a folder of them here, or choose them: the files are cut on this page, exactly as d88cut cuts them. Nothing is uploaded.",
    choose: "Choose images",
    chooseFolder: "Choose a folder",
    drop: "or drop them here",
    switchTo: "日本語",
    switchLabel: "Show this page in Japanese",
    working: "Cutting…",
    nothingGiven: "No image was given: choose images or a folder, or drop them here.",
    unreadable: (n) => `${n} of the items dropped could not be read; drop them again or choose them.`,
    verdict: "Verdict",
    allCut: (n) => `All went well: ${n} ${n === 1 ? "file was" : "files were"} cut (d88cut ends with status 0).`,
    someCut: (n) => `Not everything went well: ${n} ${n === 1 ? "file was" : "files were"} cut; the messages below say what failed (d88cut ends with status 1).`,
    noneCut: "Nothing was cut: the messages below say why (d88cut ends with status 1).",
    files: "Files",
    zip: (n) => `Download all ${n} files as a zip`,
    messages: "Messages of the cut",
    report: "What the images hold",
    image: "Image",
    disks: (n) => `${n} ${n === 1 ? "disk" : "disks"}`,
    disk: "Disk",
    part: "part",
    noPart: "no disk of the set",
    file: "File",
    wholeOf: (n, of) => `(${n} of ${of} files whole)`,
    state: "State",
    detail: "First sector not read whole, or first marked sector",
    pooled: (part, n) => `${part} from ${n} dumps together`,
    verdicts: {
      of_the_set: "holds disks of the set",
      no_disk_of_the_set: "holds no disk of the set",
      not_d88: "is no D88 image",
      header_unreadable: "has a disk header that cannot be read",
    },
    states: {
      whole: "whole",
      marked: "whole, with sectors marked by the dump",
      short: "damaged: not all sectors read whole",
      missing: "missing",
      read_error: "could not be read",
      put_together: "put together from several dumps",
      incomplete: "incomplete: some sector no dump holds whole",
      not_put_together: "not put together: the dumps disagree",
    },
    written: "written",
    media: "media 0x%02X",
    protectedDisk: "write-protected",
    signature: "signature byte 0x%02X",
    signatureUnreadable: (why) => `signature sector unreadable: ${why}`,
    possiblyBlank: "possibly blank: every sector holds 0x%02X",
    cutOff: (n) => `the image ends ${n} bytes before the disk does`,
    zeroSignature: "possibly blank: the signature sector holds only zeros",
    notWritten: "not written",
    error: (what) => `The page failed: ${what}`,
  },
  ja: {
    lang: "ja",
    title: "ブラウザで d88cut",
    lead: "D88 イメージ（ImageDisk、Teledisk、2D ベタも）やそのフォルダをここにドロップするか、選んでください。このページの中で d88cut と同じようにファイルを切り出します。どこにもアップロードしません。",
    choose: "イメージを選ぶ",
    chooseFolder: "フォルダを選ぶ",
    drop: "またはここにドロップ",
    switchTo: "English",
    switchLabel: "このページを英語で表示",
    working: "切り出しています…",
    nothingGiven: "イメージがありません。イメージかフォルダを選ぶか、ここにドロップしてください。",
    unreadable: (n) => `ドロップしたもののうち ${n} 個を読めませんでした。もう一度ドロップするか、選んでください。`,
    verdict: "結果",
    allCut: (n) => `すべてうまくいきました: ${n} 個のファイルを切り出しました（d88cut の終了ステータスは 0）。`,
    someCut: (n) => `うまくいかなかったものがあります: ${n} 個のファイルを切り出しました。何が失敗したかは下のメッセージにあります（d88cut の終了ステータスは 1）。`,
    noneCut: "何も切り出せませんでした。理由は下のメッセージにあります（d88cut の終了ステータスは 1）。",
    files: "ファイル",
    zip: (n) => `${n} 個のファイルをまとめて zip でダウンロード`,
    messages: "切り出しのメッセージ",
    report: "イメージの中身",
    image: "イメージ",
    disks: (n) => `ディスク ${n} 枚`,
    disk: "ディスク",
    part: "パート",
    noPart: "セットのディスクではありません",
    file: "ファイル",
    wholeOf: (n, of) => `（${of} 個のうち ${n} 個が完全）`,
    state: "状態",
    detail: "最初に読めなかったセクタ、または最初の印のあるセクタ",
    pooled: (part, n) => `${part}: ${n} 個のダンプから`,
    verdicts: {
      of_the_set: "セットのディスクがあります",
      no_disk_of_the_set: "セットのディスクはありません",
      not_d88: "D88 イメージではありません",
      header_unreadable: "読めないディスクヘッダーがあります",
    },
    states: {
      whole: "完全",
      marked: "完全（ダンプが印を付けたセクタあり）",
      short: "破損: 読めないセクタがあります",
      missing: "ありません",
      read_error: "読み込めませんでした",
      put_together: "複数のダンプから組み立てました",
      incomplete: "不完全: どのダンプにも完全にないセクタがあります",
      not_put_together: "組み立てません: ダンプが食い違っています",
    },
    written: "書き出し",
    media: "メディア 0x%02X",
    protectedDisk: "書き込み禁止",
    signature: "識別バイト 0x%02X",
    signatureUnreadable: (why) => `識別セクタを読めません: ${why}`,
    possiblyBlank: "空のディスクかもしれません: どのセクタも 0x%02X",
    cutOff: (n) => `ディスクの終わりより ${n} バイト手前でイメージが終わっています`,
    zeroSignature: "空のディスクかもしれません: 識別セクタはゼロだけです",
    notWritten: "書き出さず",
    error: (what) => `ページが失敗しました: ${what}`,
  },
};

// The formats the report names, as the README names them.
const FORMATS = { d88: "D88", "2d": "raw 2D", imd: "ImageDisk", td0: "Teledisk" };

let module = null;
let damageWords = null;  // the tool's own words of damage, by language (page_entry.cpp)
let language = (navigator.languages || [navigator.language || "en"]).some((l) => /^ja\b/i.test(l)) ? "ja" : "en";
let given = [];  // {path, bytes, inFolder}; folders: {path, folder: true}
let urls = [];
const $ = (id) => document.getElementById(id);
const el = (tag, attrs = {}, ...children) => {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attrs)) {
    if (key === "text") node.textContent = value;
    else node.setAttribute(key, value);
  }
  for (const child of children) node.append(child);
  return node;
};

function showWords() {
  const w = WORDS[language];
  document.documentElement.lang = w.lang;
  document.title = w.title;
  for (const node of document.querySelectorAll("[data-word]")) node.textContent = w[node.dataset.word];
  $("language").setAttribute("aria-label", w.switchLabel);
}

function call(name, ...args) { return module["_d88web_" + name](...args); }

function withString(text, use) {
  const size = module.lengthBytesUTF8(text) + 1;
  const at = module._malloc(size);
  module.stringToUTF8(text, at, size);
  try { return use(at); } finally { module._free(at); }
}

function bytesAt(at, size) { return module.HEAPU8.slice(at, at + size); }

// Hands every image and folder to the module, in the order d88cut would
// take them from a shell: by name.
function giveAll() {
  call("clear");
  for (const item of given) {
    if (item.folder) {
      withString(item.path, (p) => call("add_folder", p));
      continue;
    }
    const room = call("room", item.bytes.length);
    module.HEAPU8.set(item.bytes, room);
    withString(item.path, (p) => call("put", p, item.inFolder ? 1 : 0));
  }
}

function reportOf() {
  const status = module._malloc(4);
  try {
    const json = withString("@D88_VERSION@", (v) => module.UTF8ToString(call("report", v, status)));
    return JSON.parse(json);
  } finally { module._free(status); }
}

function cut() {
  const started = performance.now();
  const status = call("cut", language === "ja" ? 1 : 0);
  const ms = performance.now() - started;
  const files = [];
  for (let i = 0; i < call("written_count"); i++) {
    files.push({ name: module.UTF8ToString(call("written_name", i)), bytes: bytesAt(call("written_data", i), call("written_size", i)) });
  }
  return { status, ms, files, printed: module.UTF8ToString(call("printed", 2)) };
}

function zipOf() {
  const now = new Date();
  const date = ((Math.max(now.getFullYear(), 1980) - 1980) << 9) | ((now.getMonth() + 1) << 5) | now.getDate();
  const time = (now.getHours() << 11) | (now.getMinutes() << 5) | (now.getSeconds() >> 1);
  const size = module._malloc(4);
  try {
    const at = call("zip", date, time, size);
    if (module.HEAPU32[size >> 2] === 0) throw new Error("the files do not fit in one zip");
    return bytesAt(at, module.HEAPU32[size >> 2]);
  } finally { module._free(size); }
}

function link(name, bytes, text) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  urls.push(url);
  return el("a", { href: url, download: name, text });
}

// A printf format of the tool's words, filled in order: %d and %02X.
function filled(format, ...values) {
  return format.replace(/%(02X|d)/g, (_, kind) => {
    const value = values.shift();
    return kind === "d" ? String(value) : value.toString(16).toUpperCase().padStart(2, "0");
  });
}

function place(words, s) { return filled(words.place, s.track, s.c, s.h, s.r); }

function detailOf(file) {
  const words = damageWords[language];
  if (file.stopped_at) {
    const s = file.stopped_at;
    return place(words, s) + filled(words[s.cause] || s.description, s.bytes, s.of);
  }
  if (file.first_marked) {
    const m = file.first_marked;
    // The report's English words of the mark, in the page's language.
    const key = Object.keys(damageWords.en).find((k) => damageWords.en[k] === m.mark);
    return `${place(words, m).replace(/[,、]\s*$/, "")}: ${key ? words[key] : m.mark}` + (file.marked_sectors > 1 ? ` (+${file.marked_sectors - 1})` : "");
  }
  return file.read_error || "";
}

function fileTable(files, withWritten) {
  const w = WORDS[language];
  const table = el("table", {}, el("thead", {}, el("tr", {}, el("th", { scope: "col", text: w.file }), el("th", { scope: "col", text: w.state }),
    el("th", { scope: "col", text: w.detail }))));
  const body = el("tbody");
  for (const file of files) {
    const state = (w.states[file.state] || file.state) + (withWritten ? ` (${file.written ? w.written : w.notWritten})` : "");
    body.append(el("tr", { class: "state-" + file.state }, el("td", { text: file.name }), el("td", { text: state }),
      el("td", { text: detailOf(file) })));
  }
  table.append(body);
  return el("div", { class: "scroll" }, table);
}

// What the report tells of a disk beside its files: media, protection,
// its signature and why it may not be of the set, and an end cut off.
function diskFacts(disk) {
  const w = WORDS[language];
  const facts = [disk.media_name || filled(w.media, disk.media)];
  if (disk.protected) facts.push(w.protectedDisk);
  const sig = disk.signature;
  if (sig.unreadable) facts.push(w.signatureUnreadable(sig.unreadable));
  else facts.push(filled(w.signature, sig.byte) + (sig.denotes ? ` (${sig.denotes})` : ""));
  if (sig.possibly_blank === "fill") facts.push(filled(w.possiblyBlank, sig.fill));
  else if (sig.possibly_blank) facts.push(w.zeroSignature);
  if (disk.cut_off) facts.push(w.cutOff(disk.missing_bytes));
  return facts.join(" · ");
}

function showReport(report) {
  const w = WORDS[language];
  const section = $("report");
  section.replaceChildren(el("h2", { text: w.report }));
  for (const image of report.images) {
    const box = el("section", { class: "image" });
    const title = [image.path];
    if (image.format) title.push(FORMATS[image.format] || image.format);
    if (image.disk_count !== undefined) title.push(w.disks(image.disk_count));
    box.append(el("h3", { text: title.join(" · ") }));
    if (image.error) box.append(el("p", { class: "bad", text: image.error }));
    if (image.verdict) box.append(el("p", { text: w.verdicts[image.verdict] + (image.not_d88 ? `: ${image.not_d88}` : "") }));
    for (const disk of image.disks || []) {
      const heading = `${w.disk} ${disk.number}` + (disk.name ? ` “${disk.name}”` : "") + `: ${disk.part || w.noPart}`;
      const whole = (disk.files || []).filter((f) => f.state === "whole").length;
      // A disk whose files are all whole shows its table on request.
      const block = el("details", { "data-disk-name": disk.name ?? "" }, el("summary", {}, el("h4", { text: heading }),
        disk.files ? ` ${w.wholeOf(whole, disk.files.length)}` : ""));
      block.open = !disk.files || whole < disk.files.length;
      if (disk.header_error) block.append(el("p", { class: "bad", text: disk.header_error }));
      else block.append(el("p", { text: diskFacts(disk) }));
      if (disk.files) block.append(fileTable(disk.files, true));
      box.append(block);
    }
    section.append(box);
  }
  for (const pool of report.pooled) {
    const box = el("section", { class: "image" }, el("h3", { text: w.pooled(pool.part, pool.dumps.length) }));
    box.append(fileTable(pool.files, false));
    section.append(box);
  }
}

function showCut(run) {
  const w = WORDS[language];
  const n = run.files.length;
  const verdict = $("verdict");
  verdict.className = run.status === 0 ? "good" : "bad";
  verdict.dataset.status = String(run.status);
  verdict.textContent = run.status === 0 ? w.allCut(n) : n > 0 ? w.someCut(n) : w.noneCut;
  const list = $("files");
  list.replaceChildren();
  if (n > 0) {
    list.append(el("p", {}, link("d88cut-files.zip", zipOf(), w.zip(n))));
    const items = el("ul", { class: "files" });
    for (const file of run.files) items.append(el("li", {}, link(file.name, file.bytes, file.name), ` ${file.bytes.length} B`));
    list.append(items);
  }
  const messages = $("messages");
  messages.replaceChildren();
  // Each piece of the module's text starts with its stream: 1 standard output, 2 standard error.
  for (const piece of run.printed.split(/(?=[\x01\x02])/)) {
    if (piece.length > 1) messages.append(el("span", { class: piece[0] === "\x02" ? "err" : "out", text: piece.slice(1) }));
  }
  $("messages-box").hidden = run.printed.length === 0;
}

function run() {
  for (const url of urls) URL.revokeObjectURL(url);
  urls = [];
  $("results").hidden = false;
  try {
    giveAll();
    const report = reportOf();
    const result = cut();
    showReport(report);
    showCut(result);
    document.body.dataset.cutMs = result.ms.toFixed(3);
    document.body.dataset.state = "done";
  } catch (e) {
    $("verdict").className = "bad";
    $("verdict").textContent = WORDS[language].error(String(e));
    document.body.dataset.state = "failed";
  }
  $("verdict").focus();
}

function byName(a, b) { return a.path < b.path ? -1 : a.path > b.path ? 1 : 0; }

async function readFiles(files) {
  const items = [];
  const folders = new Set();
  for (const file of files) {
    const path = file.webkitRelativePath || file.relativePath || file.name;
    const inFolder = path.includes("/");
    if (inFolder) folders.add(path.slice(0, path.indexOf("/")));
    items.push({ path, inFolder, bytes: new Uint8Array(await file.arrayBuffer()) });
  }
  for (const folder of folders) items.push({ path: folder, folder: true });
  return items.sort(byName);
}

// The files of a dropped folder, each with its path below the drop.
function entryFiles(entry, path, out) {
  return new Promise((resolve) => {
    if (entry.isFile) {
      entry.file((file) => { file.relativePath = path + entry.name; out.push(file); resolve(); }, () => resolve());
      return;
    }
    const reader = entry.createReader();
    const next = () => reader.readEntries(async (entries) => {
      if (entries.length === 0) { resolve(); return; }
      for (const child of entries) await entryFiles(child, path + entry.name + "/", out);
      next();
    }, () => resolve());
    next();
  });
}

async function take(files, unread = 0) {
  const w = WORDS[language];
  $("results").hidden = false;
  if (files.length === 0) {
    $("verdict").className = "bad";
    $("verdict").textContent = unread > 0 ? w.unreadable(unread) : w.nothingGiven;
    $("verdict").focus();
    return;
  }
  document.body.dataset.state = "working";
  $("verdict").className = "";
  $("verdict").textContent = w.working;
  try {
    given = await readFiles(files);
  } catch (e) {
    $("verdict").className = "bad";
    $("verdict").textContent = w.error(String(e));
    document.body.dataset.state = "failed";
    return;
  }
  run();
}

async function dropped(event) {
  event.preventDefault();
  $("drop").classList.remove("over");
  // What was dropped is readable only during the event: each item's file,
  // or the folder it is, is taken first.
  const items = [...event.dataTransfer.items].filter((item) => item.kind === "file")
    .map((item) => ({ entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null, file: item.getAsFile() }));
  const files = [];
  let unread = 0;
  for (const { entry, file } of items) {
    if (entry && entry.isDirectory) {
      const before = files.length;
      await entryFiles(entry, "", files);
      unread += files.length === before ? 1 : 0;
    } else if (file) {
      files.push(file);
    } else {
      unread++;
    }
  }
  take(files, unread);
}

// For the benchmark of the page: `times` cuts of the images given, each
// from handing the images to the module to taking the files back, in
// milliseconds each.
function repeatCut(times) {
  const started = performance.now();
  for (let i = 0; i < times; i++) {
    giveAll();
    cut();
  }
  return (performance.now() - started) / times;
}

window.d88page = { repeatCut };

createD88Module().then((made) => {
  module = made;
  damageWords = JSON.parse(module.UTF8ToString(module._d88web_damage_words()));
  showWords();
  for (const id of ["images", "folder"]) $(id).addEventListener("change", (e) => take(e.target.files));
  const drop = $("drop");
  drop.addEventListener("dragover", (e) => { e.preventDefault(); drop.classList.add("over"); });
  drop.addEventListener("dragleave", () => drop.classList.remove("over"));
  drop.addEventListener("drop", dropped);
  $("language").addEventListener("click", () => {
    language = language === "ja" ? "en" : "ja";
    showWords();
    if (given.length > 0) run();
  });
  // Since the page was opened: what the module's start costs.
  document.body.dataset.readyMs = performance.now().toFixed(1);
  document.body.dataset.state = "ready";
});
