// The client side of the editor: starts `compattatore lsp` over standard input
// and output for the two source files of a scenario, and restarts it when its
// settings change. Everything the editor learns of a source (diagnostics,
// hover, completion, outline, definitions, fixes, hints) comes from the server.
'use strict';

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

const lingua = 'compattatore';
let cliente;

function opzioni_server() {
  const impostazioni = vscode.workspace.getConfiguration('compattatore');
  const programma = impostazioni.get('programma') || 'compattatore';
  const argomenti = impostazioni.get('argomenti') || [];
  // No transport named: the client would add "--stdio" to the arguments.
  return { command: programma, args: ['lsp', ...argomenti] };
}

async function avvia(contesto) {
  const server = opzioni_server();
  try {
    cliente = new LanguageClient(lingua, 'compattatore', server, {
      documentSelector: [{ scheme: 'file', language: lingua }],
      synchronize: {
        // A source changed outside the editor changes what its pair checks.
        fileEvents: vscode.workspace.createFileSystemWatcher('**/{*_linea.txt,*-.txt}'),
      },
    });
    await cliente.start();
  } catch (e) {
    cliente = undefined;
    const motivo = e && e.message ? `: ${e.message}` : '';
    const scelta = await vscode.window.showErrorMessage(
      `Il server "${server.command} lsp" non parte${motivo}. ` +
        "Installate compattatore o indicatene il percorso nell'impostazione compattatore.programma.",
      'Apri le impostazioni',
    );
    if (scelta) {
      vscode.commands.executeCommand('workbench.action.openSettings', 'compattatore.programma');
    }
  }
  contesto.subscriptions.push({ dispose: () => ferma() });
}

async function ferma() {
  const c = cliente;
  cliente = undefined;
  if (c) await c.stop();
}

async function activate(contesto) {
  contesto.subscriptions.push(
    vscode.commands.registerCommand('compattatore.riavvia', async () => {
      await ferma();
      await avvia(contesto);
    }),
    vscode.workspace.onDidChangeConfiguration(async (evento) => {
      if (
        evento.affectsConfiguration('compattatore.programma') ||
        evento.affectsConfiguration('compattatore.argomenti')
      ) {
        await ferma();
        await avvia(contesto);
      }
    }),
  );
  await avvia(contesto);
}

function deactivate() {
  return ferma();
}

module.exports = { activate, deactivate };
