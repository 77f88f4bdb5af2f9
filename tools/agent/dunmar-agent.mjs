// Dunmar's agent on the user's computer. The connect command that the program
// shows writes ~/.dunmar-agent and starts this script with the program that
// carries out the tasks:
//
//   node dunmar-agent.mjs -- claude -p [--permission-mode acceptEdits]
//   node dunmar-agent.mjs -- codex exec [--full-auto]
//   node dunmar-agent.mjs -- <own program and its arguments>
//
// It says hello to the back end with the computer key, takes its jobs, opens
// each sealed task with the agent secret, runs the program in the task's
// folder with the task's text on its standard input (never through a shell),
// and reports the job's status and output, sealed, until the job ends. Only
// Node's own modules are used, so the Node.js of Debian 12 runs it as it is.
//
// DUNMAR_CLOUD names another back end (https only); NODE_EXTRA_CA_CERTS adds
// an authority to trust, as for any Node program.

import { spawn } from 'node:child_process';
import { createCipheriv, createDecipheriv, randomBytes } from 'node:crypto';
import fs from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const DEFAULT_CLOUD = 'https://api.dunmar.app/';
export const KEY_FILE = '.dunmar-agent';
export const PREFIX = 'e2e:';
// Bytes of UTF-8 in one answer; the back end takes requests of up to 1 MiB,
// and a sealed answer grows by a third in base64.
export const ANSWER_LIMIT = 256 * 1024;
export const POLL_MS = 1000;
export const REPORT_MS = 2000;
export const STOP_GRACE_MS = 5000;
export const FIRST_DELAY_MS = 1000;
export const LONGEST_DELAY_MS = 60000;
export const ERROR_LINES = 20;
// The envelopes already taken ("n"), kept beside the key file so that a task
// the back end hands over again is refused after a restart too.
export const SEEN_FILE = '.dunmar-agent.seen';
export const SEEN_KEPT = 10000;
// What one reply of the back end may carry: its bytes (room for a full reply of
// the largest genuine jobs, so one oversized job is seen and reported, not the
// whole reply lost), the jobs taken from it (the rest waits for the next reply)
// and the stops, and the sealed text of one job (the back end takes requests of
// up to 1 MiB, so no genuine task is larger).
export const REPLY_LIMIT = 24 << 20;
export const JOBS_PER_REPLY = 16;
export const STOPS_PER_REPLY = 64;
export const TASK_LIMIT = 1 << 20;
// Programs running at once; the other jobs wait in the order they came.
export const RUNNING_LIMIT = 3;
// An envelope sealed longer ago than this, or as far ahead, is refused.
export const ENVELOPE_AGE_MS = 24 * 3600 * 1000;
// After a second Ctrl+C the agent still tries to say offline, for this long.
const QUICK_EXIT_MS = 2000;
const ERROR_BYTES = 64 * 1024;
const REQUEST_TIMEOUT_MS = 20000;

export class AgentError extends Error {}

export class CloudError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status; // the HTTP status, 0 when none came
  }
}

// --- The key file ---------------------------------------------------------

const KEY_PATTERN = /^[A-Za-z0-9._-]{16,256}$/;
const SECRET_PATTERN = /^[A-Za-z0-9_-]{43}$/;

// Reads "KEY=…" and "SECRET=…" from the key file. Refuses a file that anyone
// but its owner may read or write, one owned by another user, and a link.
// Returns { key, secret } with the secret as 32 bytes, or null when the file
// has none (the program had no agent key to give).
export function readKeyFile(file, uid = process.getuid ? process.getuid() : undefined) {
  let fd;
  try {
    fd = fs.openSync(file, fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW);
  } catch (e) {
    if (e.code === 'ENOENT')
      throw new AgentError(`нет файла ключа ${file} — запустите команду подключения из Дунмара`);
    if (e.code === 'ELOOP')
      throw new AgentError(`файл ключа ${file} — ссылка; нужен сам файл`);
    throw new AgentError(`файл ключа ${file} не открылся (${e.code})`);
  }
  let text;
  try {
    const st = fs.fstatSync(fd);
    if (!st.isFile())
      throw new AgentError(`${file} — не файл`);
    if (uid !== undefined && st.uid !== uid)
      throw new AgentError(`файл ключа ${file} принадлежит другому пользователю`);
    if ((st.mode & 0o077) !== 0)
      throw new AgentError(`файл ключа ${file} открыт другим (права ${(st.mode & 0o777).toString(8)}); ` +
                           `выполните chmod 600 ${file}`);
    text = fs.readFileSync(fd, 'utf8');
  } finally {
    fs.closeSync(fd);
  }
  let key = null;
  let secret = null;
  let secretSeen = false;
  for (const line of text.split('\n')) {
    if (line.startsWith('KEY=')) {
      key = line.slice(4);
    } else if (line.startsWith('SECRET=')) {
      secretSeen = true;
      secret = line.slice(7);
    }
  }
  if (key === null || !KEY_PATTERN.test(key))
    throw new AgentError(`в файле ключа ${file} нет ключа компьютера — запросите новый ключ в Дунмаре`);
  if (!secretSeen)
    throw new AgentError(`в файле ключа ${file} нет строки SECRET= — запустите команду подключения заново`);
  if (secret === '')
    return { key, secret: null };
  if (!SECRET_PATTERN.test(secret) || Buffer.from(secret, 'base64url').length !== 32)
    throw new AgentError(`секрет в файле ключа ${file} повреждён — запросите новый ключ в Дунмаре`);
  return { key, secret: Buffer.from(secret, 'base64url') };
}

// --- Sealing --------------------------------------------------------------

// "e2e:" and standard base64 of the AES-256-GCM box: 12-byte nonce, cipher
// text, 16-byte tag, under the 32-byte agent key.
export function sealText(secret, text, nonce = randomBytes(12)) {
  const cipher = createCipheriv('aes-256-gcm', secret, nonce);
  const body = Buffer.concat([cipher.update(Buffer.from(text, 'utf8')), cipher.final()]);
  return PREFIX + Buffer.concat([nonce, body, cipher.getAuthTag()]).toString('base64');
}

// The text inside a sealed one; null when it is not sealed, not base64, does
// not open with this key or is not UTF-8.
export function openText(secret, sealed) {
  if (!secret || typeof sealed !== 'string' || !sealed.startsWith(PREFIX))
    return null;
  const rest = sealed.slice(PREFIX.length);
  // Node's decoder skips what is not base64; only the exact standard form counts.
  const box = Buffer.from(rest, 'base64');
  if (box.length < 12 + 16 || box.toString('base64') !== rest)
    return null;
  let plain;
  try {
    const decipher = createDecipheriv('aes-256-gcm', secret, box.subarray(0, 12));
    decipher.setAuthTag(box.subarray(box.length - 16));
    plain = Buffer.concat([decipher.update(box.subarray(12, box.length - 16)), decipher.final()]);
  } catch {
    return null;
  }
  const text = plain.toString('utf8');
  return Buffer.from(text, 'utf8').equals(plain) ? text : null;
}

const UUID = /^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$/;

// The envelope {"text","dir","n","at"[,"computer"]} the program seals; null
// when any part is missing or of another kind. "computer", the id of the
// computer it is for, is absent from the envelopes of earlier programs.
export function parseTask(plain) {
  let task;
  try {
    task = JSON.parse(plain);
  } catch {
    return null;
  }
  if (!task || typeof task !== 'object' || Array.isArray(task))
    return null;
  const { text, dir, n, at, computer } = task;
  if (typeof text !== 'string' || typeof dir !== 'string' || typeof n !== 'string' || !UUID.test(n)
      || !Number.isSafeInteger(at) || (computer !== undefined && typeof computer !== 'string'))
    return null;
  return computer === undefined ? { text, dir, n, at } : { text, dir, n, at, computer };
}

// Why an envelope may not run on this computer now, or null when it may.
// own: this computer's id as the back end named it in its hello (null: none).
export function envelopeRefusal(task, own, now = Date.now()) {
  if (task.computer !== undefined && task.computer !== '' && task.computer !== own)
    return 'Задача отправлена на другой компьютер';
  if (now - task.at > ENVELOPE_AGE_MS)
    return 'Задаче больше суток — она не выполняется; отправьте её заново';
  if (task.at - now > ENVELOPE_AGE_MS)
    return 'Время задачи на сутки впереди часов этого компьютера — проверьте часы';
  return null;
}

// --- Envelopes already taken -----------------------------------------------

// The "n" of every envelope taken so far, oldest first, kept in a file of the
// owner's alone; a file that does not read starts an empty list.
export class Seen {
  constructor(file) {
    this.file = file;
    this.list = [];
    if (!file)
      return;
    try {
      const text = fs.readFileSync(file, 'utf8');
      this.list = text.split('\n').filter((n) => UUID.test(n)).slice(-SEEN_KEPT);
    } catch {
      // none yet
    }
    this.set = new Set(this.list);
  }

  has(n) {
    return (this.set ??= new Set(this.list)).has(n);
  }

  add(n) {
    this.has(n);
    this.set.add(n);
    this.list.push(n);
    if (this.list.length > SEEN_KEPT)
      this.set.delete(this.list.shift());
    if (!this.file)
      return;
    const temporary = `${this.file}.${process.pid}`;
    try {
      fs.writeFileSync(temporary, this.list.join('\n') + '\n', { mode: 0o600 });
      fs.renameSync(temporary, this.file);
    } catch {
      // the list in memory still refuses a repeat in this run
    }
  }
}

// --- The program and its folder -------------------------------------------

// The program after "--" on the command line: { command, args }, or null
// when none is given.
export function programFrom(argv) {
  const at = argv.indexOf('--');
  const words = at < 0 ? argv : argv.slice(at + 1);
  if (words.length === 0 || words[0].trim() === '')
    return null;
  return { command: words[0], args: words.slice(1) };
}

function within(folder, root) {
  return folder === root || folder.startsWith(root.endsWith(path.sep) ? root : root + path.sep);
}

// The folder as the program shows it: "~/…" inside the home, else as it is.
export function shownFolder(folder, home) {
  if (folder === home)
    return '~';
  if (within(folder, home))
    return '~/' + path.relative(home, folder).split(path.sep).join('/');
  return folder;
}

// Where a task runs: its "dir" ("~/…" or a full path; empty: the folder the
// agent was started in), once it exists and lies inside the home, links
// followed. { folder } or { error } with the reason for the user.
export function taskFolder(dir, home, start) {
  let wanted;
  if (dir === '')
    wanted = start;
  else if (dir === '~')
    wanted = home;
  else if (dir.startsWith('~/'))
    wanted = path.join(home, dir.slice(2));
  else if (path.isAbsolute(dir))
    wanted = dir;
  else
    return { error: `Папка «${dir}» не задана полным путём` };
  const named = dir === '' ? shownFolder(start, home) : dir;
  let real;
  try {
    real = fs.realpathSync(wanted);
  } catch {
    return { error: `Папки «${named}» нет на этом компьютере` };
  }
  if (!fs.statSync(real).isDirectory())
    return { error: `«${named}» — не папка` };
  let realHome;
  try {
    realHome = fs.realpathSync(home);
  } catch {
    return { error: 'Домашней папки нет на этом компьютере' };
  }
  if (!within(real, realHome))
    return { error: `Папка «${named}» вне домашней папки — задачи выполняются только внутри неё` };
  return { folder: real };
}

// --- Answers --------------------------------------------------------------

// Keeps the first `limit` bytes a program wrote and counts the rest.
export class Head {
  constructor(limit = ANSWER_LIMIT) {
    this.limit = limit;
    this.chunks = [];
    this.kept = 0;
    this.total = 0;
  }

  add(chunk) {
    this.total += chunk.length;
    if (this.kept > this.limit)
      return;
    const part = chunk.subarray(0, this.limit + 1 - this.kept);
    this.chunks.push(part);
    this.kept += part.length;
  }

  text() {
    return cutAnswer(Buffer.concat(this.chunks), this.total, this.limit);
  }
}

// The answer as it travels: its first `limit` bytes, cut between characters,
// and a note of the cut when it was longer.
export function cutAnswer(bytes, total = bytes.length, limit = ANSWER_LIMIT) {
  if (total <= limit)
    return bytes.toString('utf8');
  let end = Math.min(limit, bytes.length);
  while (end > 0 && (bytes[end] & 0xc0) === 0x80)
    end--;
  const kib = (n) => Math.ceil(n / 1024);
  return bytes.subarray(0, end).toString('utf8') +
         `\n\n[Ответ обрезан: показаны первые ${kib(limit)} КБ из ${kib(total)} КБ]`;
}

// Keeps the last bytes a program wrote to its error output.
class Tail {
  constructor(limit = ERROR_BYTES) {
    this.limit = limit;
    this.bytes = Buffer.alloc(0);
  }

  add(chunk) {
    this.bytes = Buffer.concat([this.bytes, chunk]);
    if (this.bytes.length > this.limit)
      this.bytes = this.bytes.subarray(this.bytes.length - this.limit);
  }

  lines(count = ERROR_LINES) {
    return this.bytes.toString('utf8').split('\n').map((l) => l.trimEnd()).filter((l) => l !== '').slice(-count);
  }
}

// What a failed run reports: the exit status and the last lines of error output.
export function failureText(code, signal, errorLines) {
  const head = signal ? `Программа прервана сигналом ${signal}` : `Программа завершилась с кодом ${code}`;
  return errorLines.length ? head + '\n' + errorLines.join('\n') : head;
}

// The wait before the next try after `previous` ms (0: the first failure).
export function nextDelay(previous) {
  return previous ? Math.min(previous * 2, LONGEST_DELAY_MS) : FIRST_DELAY_MS;
}

// --- Running one job ------------------------------------------------------

// Starts the program in the folder with the text on its standard input, in a
// process group of its own. Returns { pid, output(), stop(), done }: done
// resolves to { status, result } once the program and its output are over;
// stop() sends SIGTERM to the group, then SIGKILL after graceMs; kill() sends
// SIGKILL at once.
export function runProgram(program, text, folder, { graceMs = STOP_GRACE_MS, limit = ANSWER_LIMIT } = {}) {
  const head = new Head(limit);
  const tail = new Tail();
  let stopped = false;
  let killTimer = null;
  let child;
  const done = new Promise((resolve) => {
    let settled = false;
    const finish = (outcome) => {
      if (settled)
        return;
      settled = true;
      // Once stopped, what is left of the group still gets its SIGKILL.
      if (!stopped)
        clearTimeout(killTimer);
      resolve(outcome);
    };
    try {
      child = spawn(program.command, program.args, {
        cwd: folder, shell: false, detached: true, stdio: ['pipe', 'pipe', 'pipe'], windowsHide: true,
      });
    } catch (e) {
      finish({ status: 'failed', result: `Программа «${program.command}» не запустилась (${e.code || e.message})` });
      return;
    }
    child.on('error', (e) => {
      const reason = e.code === 'ENOENT'
        ? `Программа «${program.command}» не найдена — установите её или проверьте PATH`
        : `Программа «${program.command}» не запустилась (${e.code || e.message})`;
      finish({ status: 'failed', result: reason });
    });
    child.stdout.on('data', (chunk) => head.add(chunk));
    child.stderr.on('data', (chunk) => tail.add(chunk));
    child.stdin.on('error', () => {});
    child.stdin.end(text);
    // A program that leaves a helper holding its output open still ends.
    child.on('exit', () => setTimeout(() => {
      child.stdout.destroy();
      child.stderr.destroy();
    }, 2000).unref());
    child.on('close', (code, signal) => {
      if (stopped)
        finish({ status: 'cancelled', result: head.text() });
      else if (code === 0)
        finish({ status: 'done', result: head.text() });
      else
        finish({ status: 'failed', result: failureText(code, signal, tail.lines()) });
    });
  });
  const signalGroup = (name) => {
    if (!child || child.pid === undefined)
      return;
    try {
      process.kill(-child.pid, name);
    } catch {
      try {
        child.kill(name);
      } catch {
        // already gone
      }
    }
  };
  return {
    get pid() {
      return child ? child.pid : undefined;
    },
    output: () => head.text(),
    kill() {
      stopped = true;
      signalGroup('SIGKILL');
    },
    stop() {
      if (stopped)
        return;
      stopped = true;
      signalGroup('SIGTERM');
      killTimer = setTimeout(() => signalGroup('SIGKILL'), graceMs);
    },
    done,
  };
}

// --- The back end -----------------------------------------------------------

// The back end's root: DUNMAR_CLOUD when given (https only), else the maker's.
export function cloudUrl(given) {
  const text = given && given.trim() !== '' ? given.trim() : DEFAULT_CLOUD;
  let url;
  try {
    url = new URL(text);
  } catch {
    throw new AgentError(`DUNMAR_CLOUD не адрес: ${text}`);
  }
  if (url.protocol !== 'https:' || url.username || url.password)
    throw new AgentError('DUNMAR_CLOUD должен быть адресом https без имени и пароля');
  return url;
}

// One operation: POSTs {…body, op, key} as JSON and resolves to the reply
// object; rejects with a CloudError.
export function callCloud(url, op, body, key, timeoutMs = REQUEST_TIMEOUT_MS) {
  return new Promise((resolve, reject) => {
    const data = JSON.stringify({ ...body, op, key });
    const request = https.request(url, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data) },
      timeout: timeoutMs,
    }, (reply) => {
      const chunks = [];
      let size = 0;
      reply.on('data', (chunk) => {
        size += chunk.length;
        if (size > REPLY_LIMIT)
          request.destroy(new CloudError(0, 'ответ слишком велик'));
        else
          chunks.push(chunk);
      });
      reply.on('end', () => {
        if (reply.statusCode !== 200)
          return reject(new CloudError(reply.statusCode, `облако ответило ${reply.statusCode}`));
        let parsed;
        try {
          parsed = JSON.parse(Buffer.concat(chunks).toString('utf8'));
        } catch {
          return reject(new CloudError(0, 'ответ облака не читается'));
        }
        if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed))
          return reject(new CloudError(0, 'ответ облака не читается'));
        resolve(parsed);
      });
      reply.on('error', (e) => reject(new CloudError(0, e.code || e.message)));
    });
    request.on('timeout', () => request.destroy(new CloudError(0, 'облако не ответило вовремя')));
    request.on('error', (e) => reject(e instanceof CloudError ? e : new CloudError(0, e.code || e.message)));
    request.end(data);
  });
}

// --- The agent --------------------------------------------------------------

export function hostLine(sealing) {
  const major = process.versions.node.split('.')[0];
  return `${os.hostname()}|${process.platform}-${process.arch}|node ${major}|${sealing ? 'e2e' : ''}`;
}

// The job's status as the program words it.
const STATUS_WORDS = { running: 'выполняется', done: 'готово', failed: 'ошибка', cancelled: 'остановлено' };

// A refusal the back end would give again to the same report: a client error
// other than a refused key, a timeout or too many requests.
export function refusedForGood(status) {
  return status >= 400 && status < 500 && ![401, 408, 429].includes(status);
}

// A job id as the log shows it: the back end's own words stay out of it.
function shownId(id) {
  return /^[A-Za-z0-9._-]{1,64}$/.test(id) ? id : '(id не показан)';
}

function timeOfDay() {
  return new Date().toTimeString().slice(0, 8);
}

export class Agent {
  // keys: { key, secret }; program: { command, args }; start: the folder it was
  // started in; call(op, body): the back end; log(line): one line of its log,
  // which never holds the key, the secret nor a task's text.
  // seen: the envelopes taken before (Seen).
  constructor({ keys, program, home, start, call, log, seen = new Seen(null), graceMs = STOP_GRACE_MS,
                pollMs = POLL_MS, reportMs = REPORT_MS, runningLimit = RUNNING_LIMIT, now = Date.now }) {
    Object.assign(this, { keys, program, home, start, call, log, seen, graceMs, pollMs, reportMs, runningLimit, now });
    this.jobs = new Map();      // id: { folder, task, runner, timer, state }, in the order they came
    this.reports = new Map();   // id: { status, result, final }
    this.refused = new Set();   // jobs whose report the back end refused
    this.computer = null;       // this computer's id, from the back end's hello
    this.stopping = false;
    this.exitCode = 0;
    this.wake = null;
  }

  seal(text) {
    return this.keys.secret ? sealText(this.keys.secret, text) : text;
  }

  async hello(online) {
    const folders = JSON.stringify([shownFolder(this.start, this.home)]);
    const reply = await this.call('agentHello', { host: hostLine(!!this.keys.secret), online, folders: this.seal(folders) });
    if (online)
      this.computer = reply && typeof reply.computer === 'string' && reply.computer !== '' ? reply.computer : null;
    return reply;
  }

  report(id, status, result) {
    const final = !['running', 'waiting', 'held'].includes(status);
    const before = this.reports.get(id);
    if (before && before.final && !final)
      return;
    this.reports.set(id, { status, result, final });
    if (final)
      this.poke();
  }

  // Sends the stored reports. One the back end refuses as a request it will
  // never take (a client error) is dropped, not sent again.
  async flush() {
    for (const [id, r] of [...this.reports]) {
      try {
        await this.call('agentDone', { id, status: r.status, result: this.seal(r.result) });
      } catch (e) {
        if (!(e instanceof CloudError) || !refusedForGood(e.status))
          throw e;
        if (!this.refused.has(id)) {
          this.refused.add(id);
          if (this.refused.size > SEEN_KEPT)
            this.refused.delete(this.refused.values().next().value);
          this.log(`задача ${shownId(id)}: облако не приняло отчёт (${e.status}) — отчёт отброшен`);
        }
      }
      if (this.reports.get(id) === r)
        this.reports.delete(id);
    }
  }

  end(id, status, result, why) {
    this.report(id, status, result);
    this.log(`задача ${shownId(id)}: ${STATUS_WORDS[status]}${why ? ' — ' + why : ''}`);
  }

  // Ends every program at once, for an agent that must not wait.
  killAll() {
    for (const job of this.jobs.values())
      if (job.runner)
        job.runner.kill();
  }

  // Takes what one reply of the back end carries, within its bounds.
  takeReply(taken) {
    const jobs = Array.isArray(taken.jobs) ? taken.jobs : [];
    const stops = Array.isArray(taken.cancel) ? taken.cancel : [];
    if (jobs.length > JOBS_PER_REPLY || stops.length > STOPS_PER_REPLY)
      this.log(`облако прислало задач: ${jobs.length}, остановок: ${stops.length}; ` +
               `взяты первые ${JOBS_PER_REPLY} и ${STOPS_PER_REPLY}`);
    for (const job of jobs.slice(0, JOBS_PER_REPLY))
      if (job && typeof job === 'object')
        this.take(job);
    for (const id of stops.slice(0, STOPS_PER_REPLY))
      if (typeof id === 'string')
        this.cancel(id);
  }

  // A job the back end handed over: opened on its own, checked and queued.
  take(job) {
    const id = typeof job.id === 'string' ? job.id : null;
    if (!id || this.jobs.has(id) || this.reports.has(id))
      return;
    let task;
    try {
      task = this.open(job.text);
    } catch (e) {
      task = { error: `Задача не открылась (${e.message})`, why: 'не открылась' };
    }
    if (task.error)
      return this.end(id, 'failed', task.error, task.why);
    this.seen.add(task.n);
    let place;
    try {
      place = taskFolder(task.dir, this.home, this.start);
    } catch (e) {
      place = { error: `Папка задачи не открылась (${e.code || e.message})` };
    }
    if (place.error)
      return this.end(id, 'failed', place.error, 'папка не подошла');
    this.jobs.set(id, { folder: place.folder, task, runner: null, timer: null, state: null });
    this.schedule();
  }

  // The envelope of a job's sealed text, or { error, why }.
  open(text) {
    if (!this.keys.secret)
      return { error: 'У агента нет секрета — запустите команду подключения заново', why: 'нет секрета' };
    if (typeof text === 'string' && text.length > TASK_LIMIT)
      return { error: `Задача слишком велика: ${Math.ceil(text.length / 1024)} КБ, агент берёт до ` +
                      `${TASK_LIMIT / 1024} КБ`, why: 'слишком велика' };
    const plain = openText(this.keys.secret, text);
    if (plain === null)
      return { error: 'Задача не открылась: её запечатали другим ключом', why: 'не открылась' };
    const task = parseTask(plain);
    if (!task)
      return { error: 'Задача не читается', why: 'не читается' };
    if (this.seen.has(task.n))
      return { error: 'Эта задача уже приходила — повтор не выполняется', why: 'повтор' };
    const refusal = envelopeRefusal(task, this.computer, this.now());
    if (refusal)
      return { error: refusal, why: 'не для этого запуска' };
    return task;
  }

  // Starts the jobs that may run, in the order they came: one per folder and
  // no more than runningLimit in all; the others are reported waiting.
  schedule() {
    if (this.stopping)
      return;
    const runningIn = new Set();
    for (const job of this.jobs.values())
      if (job.runner)
        runningIn.add(job.folder);
    let running = [...this.jobs.values()].filter((job) => job.runner).length;
    const claimed = new Set(runningIn); // folders with a job running or ahead in line
    for (const [id, job] of this.jobs) {
      if (job.runner)
        continue;
      if (!claimed.has(job.folder) && running < this.runningLimit) {
        claimed.add(job.folder);
        runningIn.add(job.folder);
        ++running;
        this.launch(id);
        continue;
      }
      const state = runningIn.has(job.folder) ? 'waiting' : 'held';
      claimed.add(job.folder);
      if (job.state === state)
        continue;
      job.state = state;
      this.report(id, state, '');
      this.log(state === 'waiting' ? `задача ${shownId(id)}: ждёт, в этой папке идёт другая задача`
                                   : `задача ${shownId(id)}: ждёт, уже идут ${this.runningLimit} задачи`);
    }
  }

  launch(id) {
    const job = this.jobs.get(id);
    job.state = 'running';
    job.runner = runProgram(this.program, job.task.text, job.folder, { graceMs: this.graceMs });
    job.task = null;
    this.log(`задача ${shownId(id)}: ${STATUS_WORDS.running}`);
    this.report(id, 'running', '');
    job.timer = setInterval(() => this.report(id, 'running', job.runner.output()), this.reportMs);
    job.runner.done.then(({ status, result }) => {
      clearInterval(job.timer);
      this.finish(id);
      if (job.ownStop)
        this.end(id, 'failed', 'Агент остановлен до конца задачи\n' + result, 'агент остановлен');
      else
        this.end(id, status, result, status === 'failed' ? result.split('\n')[0] : '');
    });
  }

  // Takes the job off the list and starts the next ones that may run.
  finish(id) {
    if (this.jobs.delete(id))
      this.schedule();
  }

  // The program asked to stop a job.
  cancel(id) {
    const job = this.jobs.get(id);
    if (!job) {
      if (!this.reports.has(id) && !this.refused.has(id))
        this.end(id, 'cancelled', '', 'не выполнялась');
      return;
    }
    if (job.runner) {
      if (job.stopAsked)
        return;
      job.stopAsked = true;
      this.log(`задача ${shownId(id)}: останавливаю`);
      job.runner.stop();
    } else {
      this.end(id, 'cancelled', '', 'не начиналась');
      this.finish(id);
    }
  }

  sleep(ms) {
    return new Promise((resolve) => {
      const timer = setTimeout(done, ms);
      const self = this;
      function done() {
        clearTimeout(timer);
        if (self.wake === done)
          self.wake = null;
        resolve();
      }
      this.wake = done;
    });
  }

  poke() {
    if (this.wake)
      this.wake();
  }

  async run() {
    let online = false;
    let delay = 0;
    while (!this.stopping) {
      try {
        if (!online) {
          await this.hello(true);
          online = true;
          this.log(`на связи: ${os.hostname()}, программа ${this.program.command}`);
        }
        await this.flush();
        const taken = await this.call('agentTake', { max: JOBS_PER_REPLY });
        delay = 0;
        this.takeReply(taken);
        if (this.reports.size === 0 || [...this.reports.values()].every((r) => !r.final))
          await this.sleep(this.pollMs);
      } catch (e) {
        if (this.stopping)
          break;
        if (e instanceof CloudError && e.status === 401) {
          this.log('облако не приняло ключ компьютера — запросите новый ключ в Дунмаре и запустите команду заново');
          this.exitCode = 1;
          this.stopping = true;
          break;
        }
        online = false;
        delay = nextDelay(delay);
        this.log(`нет связи с облаком (${e.message}); следующая попытка через ${delay / 1000} с`);
        await this.sleep(delay);
      }
    }
    await this.shutdown();
    return this.exitCode;
  }

  // Ends the running programs, reports how their jobs ended, says offline.
  async shutdown() {
    const running = [];
    for (const [id, job] of this.jobs) {
      if (job.runner) {
        running.push(job.runner.done);
        job.ownStop = true;
        job.runner.stop();
      } else {
        this.end(id, 'failed', 'Агент остановлен до начала задачи', 'агент остановлен');
      }
    }
    // Each job's own handler reports it once its program has ended.
    await Promise.all(running);
    await new Promise((resolve) => setImmediate(resolve));
    try {
      await this.flush();
      await this.hello(false);
      this.log('не на связи');
    } catch (e) {
      this.log(`не удалось сообщить облаку об остановке (${e.message})`);
    }
  }

  stop() {
    if (this.stopping)
      return false;
    this.stopping = true;
    this.log('останавливаюсь');
    this.poke();
    return true;
  }
}

// --- The command line -------------------------------------------------------

// Writes to the terminal; once it is gone (closed window, EIO, EPIPE) the
// agent goes on without it and never throws for it.
export class Terminal {
  constructor(out = process.stdout, err = process.stderr) {
    Object.assign(this, { out, err, gone: false });
    for (const stream of [out, err])
      stream.on?.('error', () => {
        this.gone = true;
      });
  }

  write(stream, text) {
    if (this.gone)
      return;
    try {
      stream.write(text);
    } catch {
      this.gone = true;
    }
  }

  say(line) {
    this.write(this.out, `[${timeOfDay()}] Дунмар: ${line}\n`);
  }

  complain(line) {
    this.write(this.err, `Дунмар: ${line}\n`);
  }

  // Closes the standard descriptors of a terminal that hung up: Node puts a
  // terminal's settings back as it exits, and on a hung-up one that aborts.
  letGo() {
    for (const fd of [0, 1, 2]) {
      try {
        fs.closeSync(fd);
      } catch {
        // closed already
      }
    }
  }
}

// What a signal does: the first ends the agent in order (each program's group
// gets SIGTERM, SIGKILL after the grace; the back end hears it is offline). A
// second SIGINT or SIGTERM ends the programs at once; a hang-up comes more
// than once as the terminal and its shell close, so a second one changes nothing.
export function onSignal(agent, terminal, name) {
  if (name === 'SIGHUP')
    terminal.gone = true;
  if (agent.stop() || name === 'SIGHUP')
    return;
  agent.killAll();
  // The back end may not answer; the user asked twice, so the wait is short.
  setTimeout(() => {
    if (terminal.gone)
      terminal.letGo?.();
    process.exit(130);
  }, QUICK_EXIT_MS).unref();
}

export async function main(argv, env = process.env) {
  const terminal = new Terminal();
  const program = programFrom(argv);
  if (!program) {
    terminal.complain('после «--» нужна программа, например: node dunmar-agent.mjs -- claude -p');
    return 2;
  }
  const home = os.homedir();
  let keys;
  let url;
  try {
    keys = readKeyFile(path.join(home, KEY_FILE));
    url = cloudUrl(env.DUNMAR_CLOUD);
  } catch (e) {
    terminal.complain(e.message);
    return 2;
  }
  const say = (line) => terminal.say(line);
  say(`задачи выполнит: ${[program.command, ...program.args].join(' ')}`);
  if (!keys.secret)
    say('в файле ключа нет секрета — задачи не придут, пока команда подключения не запущена заново');
  const agent = new Agent({
    keys, program, home, start: process.cwd(), log: say, seen: new Seen(path.join(home, SEEN_FILE)),
    call: (op, body) => callCloud(url, op, body, keys.key),
  });
  for (const name of ['SIGINT', 'SIGTERM', 'SIGHUP'])
    process.on(name, () => onSignal(agent, terminal, name));
  // Whatever ends the agent, no program of its jobs outlives it.
  process.on('exit', () => agent.killAll());
  const code = await agent.run();
  if (terminal.gone)
    terminal.letGo();
  return code;
}

function startedAsProgram() {
  try {
    return !!process.argv[1] && fs.realpathSync(process.argv[1]) === fs.realpathSync(fileURLToPath(import.meta.url));
  } catch {
    return false;
  }
}

if (startedAsProgram())
  process.exitCode = await main(process.argv.slice(2));
