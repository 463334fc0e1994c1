// The grammar as the editor runs it (vscode-textmate on the Oniguruma engine)
// on the sources the program writes: the built-in scenario and the one of
// `nuovo`, every record example of the guide's field reference, and a table
// of lines that show each rule and the readings it must not make.
//
//   node grammatica_test.js MODULI PROGRAMMA GUIDA GRAMMATICA
//
// MODULI is the node_modules folder where the build installed the packages of
// package-lock.json. Without it the test is skipped (status 77), unless
// COMPATTATORE_RICHIEDI_WINE=1, as in CI, where it fails.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const [moduli, programma, guida, grammatica] = process.argv.slice(2);
const richiesti = process.env.COMPATTATORE_RICHIEDI_WINE === '1';

if (!moduli || !programma || !guida || !grammatica) {
  console.error('uso: node grammatica_test.js MODULI PROGRAMMA GUIDA GRAMMATICA');
  process.exit(2);
}
for (const m of ['vscode-textmate', 'vscode-oniguruma']) {
  if (!fs.existsSync(path.join(moduli, m))) {
    console.log(
      `manca ${path.join(moduli, m)}: i pacchetti npm dell'estensione non sono installati ` +
        '(cmake --build build/linux --target estensione_vscode li installa con npm ci)' +
        (richiesti ? ' (COMPATTATORE_RICHIEDI_WINE=1)' : '; prova saltata'),
    );
    process.exit(richiesti ? 1 : 77);
  }
}
const vsctm = require(path.join(moduli, 'vscode-textmate'));
const oniguruma = require(path.join(moduli, 'vscode-oniguruma'));

const parola_chiave = 'keyword.other.record.compattatore';
const numero = 'constant.numeric.integer.compattatore';
const testo = 'string.unquoted.compattatore';
const virgolette = 'string.quoted.double.compattatore';
const intestazione = 'entity.name.section.group-title.compattatore';
const commento = 'comment.line.double-dash.compattatore';
const preambolo = 'comment.block.preambolo.compattatore';
const illeggibile = 'invalid.illegal.numero.compattatore';

let errori = 0;
function sbaglia(messaggio) {
  errori++;
  console.log('ERRORE: ' + messaggio);
}

async function grammatica_caricata() {
  const wasm = fs.readFileSync(path.join(moduli, 'vscode-oniguruma', 'release', 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registro = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (s) => new oniguruma.OnigScanner(s),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async (nome) =>
      nome === 'source.compattatore'
        ? vsctm.parseRawGrammar(fs.readFileSync(grammatica, 'utf8'), grammatica)
        : null,
  });
  return registro.loadGrammar('source.compattatore');
}

// Every line of a text with its tokens: the text of each and its scopes.
function righe_con_elementi(g, contenuto) {
  let pila = vsctm.INITIAL;
  return contenuto.split(/\r?\n/).map((riga) => {
    const r = g.tokenizeLine(riga, pila);
    pila = r.ruleStack;
    const elementi = r.tokens.map((t) => ({
      testo: riga.slice(t.startIndex, t.endIndex),
      scope: t.scopes,
    }));
    return { riga, elementi };
  });
}

// The scopes of the token that holds `pezzo` (its first occurrence in the
// line), when one token holds it whole.
function scope_di(r, pezzo) {
  const inizio = r.riga.indexOf(pezzo);
  if (inizio < 0) return null;
  let pos = 0;
  for (const e of r.elementi) {
    const fine = pos + e.testo.length;
    if (pos <= inizio && inizio + pezzo.length <= fine) return e.scope;
    pos = fine;
  }
  return null;
}

function atteso(r, pezzo, scope, dove) {
  const s = scope_di(r, pezzo);
  if (s === null || !s.includes(scope)) {
    sbaglia(`${dove}: "${pezzo}" in ${JSON.stringify(r.riga)} dovrebbe essere ${scope}, ` +
      `ha ${JSON.stringify(s)}; elementi ${JSON.stringify(r.elementi.map((e) => e.testo))}`);
  }
}

function non_atteso(r, pezzo, scope, dove) {
  const s = scope_di(r, pezzo);
  if (s !== null && s.includes(scope)) {
    sbaglia(`${dove}: "${pezzo}" in ${JSON.stringify(r.riga)} non dovrebbe essere ${scope}`);
  }
}

const primo_elemento = (riga) => riga.split(',')[0].trim();

// One line as it is read after [generale].
const dopo_generale = (g, riga) => righe_con_elementi(g, '[generale]\n' + riga)[1];

// A source as the program writes it: what precedes [generale] is comment;
// after it each line is a header, a comment or a record, whose keyword is
// highlighted and whose fields are numbers or texts, never unreadable.
function controlla_sorgente(g, nome, contenuto) {
  let letto = false;
  let record = 0;
  const righe = righe_con_elementi(g, contenuto);
  righe.forEach((r, i) => {
    const dove = `${nome}:${i + 1}`;
    const riga = r.riga.trim();
    if (riga === '') return;
    if (/\[generale\]/i.test(riga)) letto = true;
    if (!letto) {
      atteso(r, riga, preambolo, dove);
      return;
    }
    for (const e of r.elementi) {
      if (e.scope.includes(illeggibile)) sbaglia(`${dove}: "${e.testo}" illeggibile`);
    }
    if (riga.startsWith('[')) {
      atteso(r, riga.slice(1, -1), intestazione, dove);
    } else if (riga.startsWith('-')) {
      atteso(r, riga, commento, dove);
    } else if (riga.includes(',')) {
      record++;
      atteso(r, primo_elemento(riga), parola_chiave, dove);
    }
  });
  if (record === 0) sbaglia(`${nome}: nessun record`);
  return righe;
}

function riga_di(righe, inizio, nome) {
  const r = righe.find((x) => x.riga.startsWith(inizio));
  if (!r) sbaglia(`${nome}: nessuna riga comincia con ${JSON.stringify(inizio)}`);
  return r || { riga: '', elementi: [] };
}

function file_sorgenti(cartella) {
  return fs
    .readdirSync(cartella)
    .filter((f) => f.endsWith('_linea.txt') || f.endsWith('-.txt'))
    .sort();
}

function leggi_1252(file) {
  return new TextDecoder('windows-1252').decode(fs.readFileSync(file));
}

async function main() {
  const g = await grammatica_caricata();
  const cartella = fs.mkdtempSync(path.join(os.tmpdir(), 'grammatica-'));
  try {
    fs.mkdirSync(path.join(cartella, 'incorporato'));
    execFileSync(programma, ['esporta', path.join(cartella, 'incorporato')], { stdio: 'pipe' });
    fs.mkdirSync(path.join(cartella, 'nuovo'));
    execFileSync(programma, ['nuovo', path.join(cartella, 'nuovo'), 'Prova', '4711'], {
      stdio: 'pipe',
    });

    // The built-in scenario: every record, and one line of each kind.
    const incorporati = file_sorgenti(path.join(cartella, 'incorporato'));
    if (incorporati.length !== 2) sbaglia(`sorgenti esportate: ${incorporati}`);
    for (const f of incorporati) {
      const righe = controlla_sorgente(g, f, leggi_1252(path.join(cartella, 'incorporato', f)));
      const r = (inizio) => riga_di(righe, inizio, f);
      if (f.endsWith('_linea.txt')) {
        atteso(r('[generale]'), 'generale', intestazione, f);
        atteso(r('[curve]'), '[', 'punctuation.definition.entity.compattatore', f);
        atteso(r('lunghezza percorso'), '106000', numero, f);
        atteso(r('progressiva chilometrica uno'), '1000', numero, f);
        atteso(r('pendenza,  19000'), '-30', numero, f);
        atteso(r('cartello_indicatore,  2800'), '(PONTE SUL QUARNA)', testo, f);
        atteso(r('cartello_indicatore,  2800'), ',', 'punctuation.separator.comma.compattatore', f);
      } else {
        atteso(r('.'), '.', preambolo, f);
        atteso(r('[vel_limite]'), 'vel_limite', intestazione, f);
        const orologio = r('orologio');
        for (const n of ['    0 ', ' 54 ', '0 ']) atteso(orologio, n.trim(), numero, f);
        atteso(r('stazione,   18000'), 'PASSO VERDINA', testo, f);
        atteso(r('stazione,   22600'), 'S.ANNA DI VERDA', testo, f);
        atteso(r('stazione,   18000'), '18000', numero, f);
      }
    }

    // nuovo's scenario: the text before [generale] and a comment above
    // every record.
    for (const f of file_sorgenti(path.join(cartella, 'nuovo'))) {
      const righe = controlla_sorgente(g, f, leggi_1252(path.join(cartella, 'nuovo', f)));
      if (!righe.some((r) => r.riga.startsWith('--'))) sbaglia(`${f}: nessun commento`);
    }
  } finally {
    fs.rmSync(cartella, { recursive: true, force: true });
  }

  // Every record of the field table, by the example the guide's reference
  // gives of it: its keyword is highlighted, in lower and upper case where
  // the program reads any case.
  const testo_guida = fs.readFileSync(guida, 'utf8');
  const inizio = testo_guida.indexOf('<!-- inizio del riferimento dei campi -->');
  const fine = testo_guida.indexOf('<!-- fine del riferimento dei campi -->');
  if (inizio < 0 || fine < 0) sbaglia('la guida non ha il riferimento dei campi');
  const riferimento = testo_guida.slice(inizio, fine);
  const esempi = [...riferimento.matchAll(/^```\n(.*)\n```$/gm)].map((m) => m[1]);
  const record = [...riferimento.matchAll(/^#### `/gm)].length;
  if (esempi.length !== record || record === 0) {
    sbaglia(`il riferimento della guida ha ${record} record e ${esempi.length} esempi`);
  }
  for (const esempio of esempi) {
    const r = dopo_generale(g, esempio);
    atteso(r, primo_elemento(esempio), parola_chiave, 'guida');
  }
  const maiuscole = testo_guida.match(/Nel file della linea le parole (.*?)\s+vanno scritte/s);
  const solo_minuscole = maiuscole ? [...maiuscole[1].matchAll(/`(\w+)`/g)].map((m) => m[1]) : [];
  if (solo_minuscole.length === 0) sbaglia('la guida non dice quali parole vanno in minuscolo');
  for (const esempio of esempi) {
    const parola = primo_elemento(esempio);
    const grande = parola.toUpperCase() + esempio.slice(esempio.indexOf(','));
    const r = dopo_generale(g, grande);
    if (parola.split(/\s+/).some((p) => solo_minuscole.includes(p))) {
      non_atteso(r, parola.toUpperCase(), parola_chiave, 'maiuscole');
    } else {
      atteso(r, parola.toUpperCase(), parola_chiave, 'maiuscole');
    }
  }

  // Each rule, and what it must not take: after [generale], one line each.
  const casi = [
    { riga: '-- tratto in galleria', pezzo: '-- tratto in galleria', scope: commento },
    { riga: 'pendenza,  19000,   -30, -- galleria', pezzo: '-- galleria', scope: commento },
    { riga: 'pendenza,  19000,   -30, -- galleria', pezzo: '-30', scope: numero },
    { riga: 'cartello-indicatore,  2800,  (PONTE)', pezzo: 'cartello-indicatore', scope: commento },
    { riga: 'cartello-indicatore,  2800,  (PONTE)', pezzo: 'cartello', scope: parola_chiave, no: true },
    { riga: 'stazione,  0,  4, "NOME, BIVIO"', pezzo: 'NOME, BIVIO', scope: virgolette },
    { riga: 'stazione,  0,  4, "NOME, BIVIO"', pezzo: 'BIVIO', scope: testo, no: true },
    { riga: 'segnlae,  3400,  1', pezzo: 'segnlae', scope: parola_chiave, no: true },
    { riga: 'segnlae,  3400,  1', pezzo: '3400', scope: numero },
    { riga: 'vetture,  11', pezzo: 'vetture', scope: parola_chiave },
    { riga: '   Curvas4,  72750,  450', pezzo: 'Curvas4', scope: parola_chiave },
    { riga: 'pendenza,  1550m,   15', pezzo: '1550m', scope: illeggibile },
    { riga: 'pendenza,  11.500,   15', pezzo: '11.500', scope: illeggibile },
    { riga: 'pendenza,  1550m,   15', pezzo: '1550', scope: numero, no: true },
    { riga: '[PENDENZE]', pezzo: 'PENDENZE', scope: intestazione },
    { riga: '# pendenza,  0,  0', pezzo: '# pendenza', scope: parola_chiave },
    { riga: 'riferimento fine del file', pezzo: 'riferimento', scope: parola_chiave, no: true },
  ];
  for (const c of casi) {
    const r = dopo_generale(g, c.riga);
    if (c.no) non_atteso(r, c.pezzo, c.scope, 'caso');
    else atteso(r, c.pezzo, c.scope, 'caso');
  }
  // Whatever precedes [generale] is not read, records included.
  const prima = righe_con_elementi(g, 'Scenario di prova\nsegnale,  100,  1\n[generale]\nsabbia,  300');
  atteso(prima[1], 'segnale,  100,  1', preambolo, 'preambolo');
  atteso(prima[2], 'generale', intestazione, 'preambolo');
  atteso(prima[3], 'sabbia', parola_chiave, 'preambolo');

  if (errori > 0) {
    console.log(`${errori} errori`);
    process.exit(1);
  }
  console.log('la grammatica evidenzia le sorgenti come atteso');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
