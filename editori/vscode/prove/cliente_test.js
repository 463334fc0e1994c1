// The extension's client outside VS Code: with the editor's API stood in for,
// activate() starts the program of the setting with "lsp", completes the
// protocol's handshake over its standard input and output, and deactivate()
// shuts it down; a program that is not there gets the message that says which
// setting to change.
//
//   node cliente_test.js MODULI
//
// MODULI is the node_modules folder where the build installed the packages of
// package-lock.json; without it the test is skipped (status 77), unless
// COMPATTATORE_RICHIEDI_WINE=1, as in CI, where it fails.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const Module = require('module');

const moduli = process.argv[2];
const richiesti = process.env.COMPATTATORE_RICHIEDI_WINE === '1';

// The stand-in server: what it reads goes to its log, one method a line.
if (moduli === '--server') {
  const registro = process.argv[3];
  fs.appendFileSync(registro, `argomenti ${process.argv.slice(4).join(' ')}\n`);
  let dati = Buffer.alloc(0);
  const invia = (m) => {
    const corpo = Buffer.from(JSON.stringify(m));
    process.stdout.write(`Content-Length: ${corpo.length}\r\n\r\n`);
    process.stdout.write(corpo);
  };
  process.stdin.on('data', (pezzo) => {
    dati = Buffer.concat([dati, pezzo]);
    for (;;) {
      const fine = dati.indexOf('\r\n\r\n');
      if (fine < 0) return;
      const lunghezza = Number(/Content-Length: (\d+)/i.exec(dati.slice(0, fine).toString())[1]);
      if (dati.length < fine + 4 + lunghezza) return;
      const m = JSON.parse(dati.slice(fine + 4, fine + 4 + lunghezza).toString());
      dati = dati.slice(fine + 4 + lunghezza);
      fs.appendFileSync(registro, `${m.method}\n`);
      if (m.method === 'initialize') invia({ jsonrpc: '2.0', id: m.id, result: { capabilities: {} } });
      if (m.method === 'shutdown') invia({ jsonrpc: '2.0', id: m.id, result: null });
      if (m.method === 'exit') process.exit(0);
    }
  });
  return;
}

if (!moduli) {
  console.error('uso: node cliente_test.js MODULI');
  process.exit(2);
}
if (!fs.existsSync(path.join(moduli, 'vscode-languageclient'))) {
  console.log(
    `manca ${path.join(moduli, 'vscode-languageclient')}: i pacchetti npm dell'estensione non ` +
      'sono installati (cmake --build build/linux --target estensione_vscode li installa)' +
      (richiesti ? ' (COMPATTATORE_RICHIEDI_WINE=1)' : '; prova saltata'),
  );
  process.exit(richiesti ? 1 : 77);
}

let errori = 0;
function sbaglia(messaggio) {
  errori++;
  console.log('ERRORE: ' + messaggio);
}

// The editor's API as far as the client touches it: every name is there, a
// call gives another such object, and the settings and messages are ours.
const impostazioni = { programma: '', argomenti: [] };
const messaggi = [];
function finto(nome) {
  const f = function () {
    return finto(`${nome}()`);
  };
  return new Proxy(f, {
    get(_, k) {
      if (k === 'then') return undefined;
      if (k === Symbol.toPrimitive) return () => nome;
      if (k === 'version') return '1.82.0';
      if (k === 'get') return (chiave, predefinito) => impostazioni[chiave] ?? predefinito;
      if (k === 'dispose') return () => {};
      if (String(k).startsWith('show')) {
        return async (testo) => {
          messaggi.push(String(testo));
          return undefined;
        };
      }
      return finto(`${nome}.${String(k)}`);
    },
    construct: () => finto(`new ${nome}`),
  });
}
const vscode = finto('vscode');
const carica = Module._load;
Module._load = function (richiesta, ...resto) {
  return richiesta === 'vscode' ? vscode : carica.call(this, richiesta, ...resto);
};
// extension.js finds its packages where the build installed them.
process.env.NODE_PATH = path.resolve(moduli);
Module._initPaths();
const estensione = require(path.join(__dirname, '..', 'extension.js'));

const aspetta = (ms) => new Promise((r) => setTimeout(r, ms));
async function attendi_nel_registro(registro, riga) {
  for (let i = 0; i < 100; i++) {
    if (fs.existsSync(registro) && fs.readFileSync(registro, 'utf8').split('\n').includes(riga)) {
      return true;
    }
    await aspetta(50);
  }
  return false;
}

async function main() {
  const cartella = fs.mkdtempSync(path.join(os.tmpdir(), 'cliente-'));
  try {
    const registro = path.join(cartella, 'registro.txt');
    const programma = path.join(cartella, 'compattatore');
    fs.writeFileSync(
      programma,
      `#!/bin/sh\nexec "${process.execPath}" "${__filename}" --server "${registro}" "$@"\n`,
      { mode: 0o755 },
    );

    impostazioni.programma = programma;
    await estensione.activate({ subscriptions: [] });
    if (!(await attendi_nel_registro(registro, 'initialized'))) sbaglia('nessun initialized');
    const letto = fs.readFileSync(registro, 'utf8').split('\n');
    if (letto[0] !== 'argomenti lsp') sbaglia(`il server parte con "${letto[0]}"`);
    if (letto[1] !== 'initialize') sbaglia(`il primo messaggio è ${letto[1]}`);
    await estensione.deactivate();
    if (!(await attendi_nel_registro(registro, 'exit'))) sbaglia('il server non riceve exit');
    if (messaggi.length > 0) sbaglia(`messaggi: ${messaggi}`);

    impostazioni.programma = path.join(cartella, 'non-esiste');
    await estensione.activate({ subscriptions: [] });
    if (!messaggi.some((m) => m.includes('compattatore.programma') && m.includes('non-esiste'))) {
      sbaglia(`senza il programma: ${JSON.stringify(messaggi)}`);
    }
  } finally {
    fs.rmSync(cartella, { recursive: true, force: true });
  }
  if (errori > 0) process.exit(1);
  console.log("il client dell'estensione avvia compattatore lsp e lo chiude");
  process.exit(0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
