// A program for the agent to run: records its arguments, folder and input in
// the file RECORD names, then behaves as MODE says: "answer" prints ANSWER;
// "long" prints numbered words, LENGTH characters in all; "fail" writes lines
// to its error output and exits 3; "hold" waits to be ended; "stubborn"
// ignores SIGTERM and waits.
import fs from 'node:fs';

const input = [];
process.stdin.on('data', (chunk) => input.push(chunk));
process.stdin.on('end', () => {
  fs.writeFileSync(process.env.RECORD, JSON.stringify({
    args: process.argv.slice(2), cwd: process.cwd(), input: Buffer.concat(input).toString('utf8'), pid: process.pid,
  }));
  const mode = process.env.MODE || 'answer';
  if (mode === 'answer') {
    process.stdout.write(process.env.ANSWER || '');
  } else if (mode === 'long') {
    let text = '';
    for (let i = 1; text.length < Number(process.env.LENGTH); ++i)
      text += `слово${i} `;
    process.stdout.write(text.slice(0, Number(process.env.LENGTH)));
  } else if (mode === 'fail') {
    for (let i = 1; i <= 30; ++i)
      process.stderr.write(`ошибка ${i}\n`);
    process.exitCode = 3;
  } else {
    if (mode === 'stubborn')
      process.on('SIGTERM', () => {});
    process.stdout.write('начал\n');
    setInterval(() => {}, 1000);
  }
});
