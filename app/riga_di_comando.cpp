/*
 * Parses the command line with CLI11 and runs the one command chosen, turning every outcome into
 * an exit status. esegui builds the app with Italian labels and adds each command; during parsing,
 * the chosen command's callback stores its action in a shared azione_comando. After parsing,
 * esegui rejects leftover arguments and only then runs that action. Help and version requests,
 * parse errors and an errore_uso thrown by an action are all reported here, with a pointer to
 * --help, and esegui_comando catches any other exception. The functions outside the anonymous
 * namespace are shared with the command definitions: argument checks, output writing and
 * subcommand setup.
 */
#include "app/riga_di_comando.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <exception>
#include <optional>

#include "app/comandi.h"
#include "app/messaggi.h"
#include "model/modello.h"
#include "model/nomi_file.h"
#include "piattaforma/piattaforma.h"

namespace compattatore {

namespace {

constexpr const char* nome_programma = "compattatore";

constexpr const char* descrizione_programma =
    "compattatore: compatta uno scenario del simulatore (sorgenti di testo) nei tre file\n"
    "binari che il simulatore carica.";

constexpr const char* piede_programma =
    "Senza argomenti esegue il lavoro fisso: scrive nella cartella del programma le\n"
    "sorgenti e i documenti dello scenario incorporato Quarve_Lentra, treno 58213, e i\n"
    "tre file compattati Quarve_Lentra_linea.dat, Quarve_Lentra_58213.sim e\n"
    "Quarve_Lentra_58213.dat.\n"
    "Ogni comando ha il suo aiuto: compattatore COMANDO --help.\n"
    "Stato di uscita: 0 fatto, 1 errore nello scenario, 2 uso sbagliato o file non\n"
    "scrivibile.";

// The help in Italian: CLI11 builds it, these are its words.
void formato_italiano(CLI::App& app) {
  const auto formato = app.get_formatter();
  formato->label("Usage", "Uso");
  formato->label("OPTIONS", "OPZIONI");
  formato->label("SUBCOMMAND", "COMANDO");
  formato->label("SUBCOMMANDS", "COMANDI");
  formato->label("Positionals", "Argomenti");
  // An empty label leaves no marker after required arguments in the help.
  formato->label("REQUIRED", "");
  formato->column_width(28);
  // Options added later take this group and the help flag, made before, is moved there too, so
  // every option shares one heading.
  app.option_defaults()->group("Opzioni");
  app.get_help_ptr()->group("Opzioni");
}

// The prefix of every usage message: the program and, when one was chosen,
// the command.
std::string chi(const CLI::App* comando) {
  return comando == nullptr ? std::string(nome_programma)
                            : std::string(nome_programma) + " " + comando->get_name();
}

int uso_sbagliato(const CLI::App* comando, const std::string& motivo) {
  // For the command compatta this writes "compattatore compatta: motivo (vedere 'compattatore
  // compatta --help')" and gives stato_errore_uso.
  piattaforma::scrivi_errore(chi(comando) + ": " + motivo + " (vedere '" + chi(comando) +
                             " --help')\n");
  return stato_errore_uso;
}

const CLI::App* comando_scelto(const CLI::App& app) {
  // Only the first chosen subcommand counts, as require_subcommand(0, 1) in esegui allows at most
  // one; null means no command, which chi reads as the program itself.
  const std::vector<CLI::App*> scelti = app.get_subcommands();
  return scelti.empty() ? nullptr : scelti.front();
}

// The first positional argument of the chosen command that was not given.
std::string positionale_mancante(const CLI::App* comando) {
  if (comando == nullptr) return {};
  // Options are walked in the order they were added, so with DIR LINEA TRENO declared and only DIR
  // given, the answer is LINEA.
  for (const CLI::Option* o : comando->get_options())
    if (o->get_positional() && o->get_required() && o->count() == 0) return o->get_name();
  return {};
}

// CLI11's own texts are English: a parse error is told again in Italian, from
// its kind and the option it names.
int errore_di_analisi(const CLI::App& app, const CLI::ParseError& e) {
  const CLI::App* comando = comando_scelto(app);
  if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
    const std::string mancante = positionale_mancante(comando);
    // With no command chosen, or no positional found missing, the reason is the generic one.
    return uso_sbagliato(comando, mancante.empty() ? "argomenti mancanti" : "manca " + mancante);
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    const std::string testo = e.what();
    // The option's name is the text of CLI11's message before its first colon; with no colon, find
    // gives npos and the whole message is kept.
    const std::string opzione = testo.substr(0, testo.find(':'));
    return uso_sbagliato(comando, "l'opzione " + opzione + " vuole un valore");
  }
  return uso_sbagliato(comando, "argomenti non validi");
}

int esegui(const std::vector<std::string>& argomenti) {
  CLI::App app{descrizione_programma, nome_programma};
  formato_italiano(app);
  app.set_help_flag("-h,--help", "mostra questo aiuto ed esce");
  app.set_version_flag("--version", std::string(nome_programma) + " " + COMPATTATORE_VERSIONE,
                       "mostra la versione ed esce");
  app.footer(piede_programma);
  // Unknown arguments are kept instead of failing the parse, so the leftover check below can
  // report them in Italian.
  app.allow_extras();
  // Zero or one command: with none, parsing succeeds and the empty scelta is caught after the
  // leftover check.
  app.require_subcommand(0, 1);

  // A command's callback (see quando_scelto) stores its action here during parsing, so no action
  // runs before the leftover check has passed.
  azione_comando scelta;
  aggiungi_esporta(app, scelta);
  aggiungi_nuovo(app, scelta);
  aggiungi_compatta(app, scelta);
  aggiungi_controlla(app, scelta);
  aggiungi_spiega(app, scelta);
  aggiungi_disegna(app, scelta);
  aggiungi_documenti(app, scelta);
  aggiungi_mostra(app, scelta);
  aggiungi_confronta(app, scelta);
  aggiungi_lsp(app, scelta);

  // CLI11 takes the arguments last first.
  std::vector<std::string> invertiti(argomenti.rbegin(), argomenti.rend());
  try {
    app.parse(invertiti);
  } catch (const CLI::CallForHelp&) {
    const CLI::App* comando = comando_scelto(app);
    // The chosen command's help when one was named before --help, otherwise the program's.
    return scrivi_su_uscita(comando != nullptr ? comando->help(nome_programma) : app.help());
  } catch (const CLI::CallForVersion& v) {
    return scrivi_su_uscita(std::string(v.what()) + "\n");
  } catch (const CLI::ParseError& e) {
    return errore_di_analisi(app, e);
  }

  const CLI::App* comando = comando_scelto(app);
  const std::vector<std::string> avanzati =
      comando != nullptr ? comando->remaining() : app.remaining();
  if (!avanzati.empty()) {
    const std::string& primo = avanzati.front();
    // For example "compattatore pippo" gives "comando sconosciuto: pippo", and a fourth positional
    // after a command gives "argomento in piu'".
    if (comando == nullptr)
      return uso_sbagliato(nullptr, primo.starts_with("-") ? "opzione sconosciuta: " + primo
                                                           : "comando sconosciuto: " + primo);
    return uso_sbagliato(comando, primo.starts_with("-") ? "opzione sconosciuta: " + primo
                                                         : "argomento in piu': " + primo);
  }
  // Reached when parsing succeeded but no command was chosen, for example with only extras that
  // were all empty of content.
  if (!scelta) return uso_sbagliato(nullptr, "manca il comando");
  try {
    return scelta();
  } catch (const errore_uso& e) {
    return uso_sbagliato(comando, e.what());
  }
}

}  // namespace

void richiedi_cartella(const std::string& cartella, const std::string& nome) {
  // Throws errore_uso, which esegui turns into a usage message; nome is the argument's name as in
  // the help, such as DIR.
  if (!piattaforma::esiste_directory(cartella))
    throw errore_uso(nome + " non e' una cartella esistente: " + cartella);
}

void richiedi_nome_file(const std::string& valore, const std::string& nome) {
  // Rejects empty, "." and "..", and any value with '/', '\' or ':', so the value can only name a
  // file directly inside the directory it is joined to.
  if (valore.empty() || valore.find_first_of("/\\:") != std::string::npos || valore == "." ||
      valore == "..")
    throw errore_uso(nome + " non puo' contenere separatori di cartella: " + valore);
}

std::optional<std::int64_t> intero_non_negativo(std::string_view testo) {
  std::int64_t v = 0;
  const char* fine = testo.data() + testo.size();
  const auto [p, e] = std::from_chars(testo.data(), fine, v);
  // Only a whole decimal text passes: "12" gives 12, while "12a" (p stops at 'a'), "-3", "+3", ""
  // and values beyond int64 (result_out_of_range) give nullopt.
  if (testo.empty() || e != std::errc{} || p != fine || v < 0) return std::nullopt;
  return v;
}

std::string contenuto_file(const std::string& file, std::size_t limite) {
  return piattaforma::leggi_file(file, limite);
}

void scrivi_risultato(const std::string& testo) {
  // Unlike scrivi_su_uscita, a failed write throws errore_file, which reaches esegui_comando as a
  // failure.
  if (!piattaforma::scrivi_uscita(testo))
    throw piattaforma::errore_file("standard output", "impossibile scrivere");
}

std::function<void()> annuncio_attesa(const std::string& cartella) {
  // The folder is captured by value, so the announcement stays valid after the argument is gone.
  return [cartella] {
    piattaforma::scrivi_errore(std::string(nome_programma) +
                               ": un'altra esecuzione sta scrivendo in " + cartella +
                               ", attendo che finisca\n");
  };
}

CLI::App& nuovo_comando(CLI::App& app, const std::string& nome, const std::string& descrizione,
                        const std::string& dettagli) {
  // Each command gets its details as help footer, the Comandi group, extras kept for the leftover
  // check in esegui, and the help flag under Opzioni.
  CLI::App& comando = *app.add_subcommand(nome, descrizione);
  comando.footer(dettagli);
  comando.group("Comandi");
  comando.allow_extras();
  comando.get_help_ptr()->group("Opzioni");
  return comando;
}

void argomenti_scenario(CLI::App& comando, scenario_autore& s) {
  // Three required positionals in this order, so the command line reads DIR LINEA TRENO.
  argomento(comando, "DIR", s.directory, "la cartella delle sorgenti");
  argomento(comando, "LINEA", s.linea, "il nome della linea");
  argomento(comando, "TRENO", s.treno, "il numero del treno");
}

void richiedi_scenario(const scenario_autore& s) {
  richiedi_cartella(s.directory, "DIR");
  richiedi_nome_file(s.linea, "LINEA");
  richiedi_nome_file(s.treno, "TRENO");
  // A train whose cells file name would match the track file's is refused, and the message names
  // that file.
  if (treno_come_tracciato(s.treno))
    throw errore_uso("TRENO non puo' essere \"" + s.treno +
                     "\": " + nome_file_celle(s.linea, s.treno) + " sarebbe anche il tracciato");
}

void quando_scelto(CLI::App& comando, azione_comando& scelta, azione_comando azione) {
  // scelta is captured by reference and must outlive parsing, as it does in esegui; the action is
  // copied into it only when CLI11 runs the chosen command's callback.
  comando.callback([&scelta, azione = std::move(azione)] { scelta = azione; });
}

void argomento(CLI::App& comando, const std::string& nome, std::string& valore,
               const std::string& descrizione) {
  // An empty type name keeps CLI11 from printing a type after each argument in the help.
  comando.add_option(nome, valore, descrizione)->required()->type_name("");
}

int scrivi_su_uscita(const std::string& testo) {
  // A failed write does not throw: it is told on the error stream and gives stato_errore_uso.
  if (piattaforma::scrivi_uscita(testo)) return stato_fatto;
  piattaforma::scrivi_errore(std::string(nome_programma) +
                             ": impossibile scrivere sullo standard output\n");
  return stato_errore_uso;
}

int riga_finale(const modello& m, const std::string& scritto) {
  return scrivi_su_uscita(riepilogo(m) + "; " + scritto + "\n");
}

int esegui_comando(const std::vector<std::string>& argomenti) {
  // An empty argument list is a wrong use.
  if (argomenti.empty()) return uso_sbagliato(nullptr, "manca il comando");
  try {
    return esegui(argomenti);
  } catch (const std::exception& e) {
    // Any other exception becomes one line on the error stream and stato_errore_uso.
    piattaforma::scrivi_errore(std::string(nome_programma) + ": " + testo_fallimento(e) + "\n");
  }
  return stato_errore_uso;
}

}  // namespace compattatore
