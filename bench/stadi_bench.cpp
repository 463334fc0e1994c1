// The inner stages of the compaction, timed one by one on real scenarios held
// in memory, so that a stage that grows badly with the route shows apart from
// the disk.
//
//   stadi_bench [--benchmark_...] DIR LINEA TRENO [DIR LINEA TRENO]...

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "linguaggio/analisi.h"
#include "linguaggio/testo_editore.h"
#include "model/modello.h"
#include "model/testo_valori.h"
#include "output/codici_gara.h"
#include "output/compattazione.h"
#include "output/file_griglia.h"
#include "output/file_tracciato.h"
#include "output/marcatura.h"
#include "sources/fonte_memoria.h"
#include "sources/lettore.h"

namespace compattatore {
namespace {

// The two sources, read once from disk; every run reads them from memory.
struct scenario {
  // The line's and the train's names as given on the command line. linea and servizio hold the two
  // files' bytes exactly as read in binary.
  std::string nome_linea;
  std::string numero_treno;
  std::string linea;
  std::string servizio;

  // Only the names and genera_linea are set, so each run starts from the same state.
  modello nuovo_modello() const {
    modello m;
    m.nome_linea = nome_linea;
    m.numero_treno = numero_treno;
    m.genera_linea = 1;
    return m;
  }
  // A model as the reader leaves it.
  modello letto() const {
    // Runs the reader once, untimed, to give marcatura, codici and the image benchmarks their
    // starting model.
    modello m = nuovo_modello();
    fonte_memoria f(linea, servizio);
    memorizza_dati(m, f);
    return m;
  }
};

// A file that cannot be opened ends the program with status 2 before any benchmark is registered,
// the same status as a wrong command line.
std::string leggi_file(const std::string& percorso) {
  std::ifstream in(percorso, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "stadi_bench: cannot read %s\n", percorso.c_str());
    std::exit(2);
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void lettura(benchmark::State& stato, const scenario& s) {
  for (auto _ : stato) {
    modello m = s.nuovo_modello();
    fonte_memoria f(s.linea, s.servizio);
    // Times the building of the model and the reading of both sources from memory together.
    memorizza_dati(m, f);
    // A failed read is reported as the benchmark's error rather than timed.
    if (m.codice_errore != 0) stato.SkipWithError("the scenario has an error");
    benchmark::DoNotOptimize(m.celle.data());
  }
}

void marcatura(benchmark::State& stato, const scenario& s) {
  const modello letto = s.letto();
  modello m = letto;
  for (auto _ : stato) {
    // Each iteration restores the reader's cells with the timer paused, so marca_abbattimenti
    // always starts from the same cells and the copy is not counted.
    stato.PauseTiming();
    m.celle = letto.celle;
    stato.ResumeTiming();
    marca_abbattimenti(m);
    benchmark::DoNotOptimize(m.celle.data());
  }
}

void codici(benchmark::State& stato, const scenario& s) {
  const modello letto = s.letto();
  modello m = letto;
  for (auto _ : stato) {
    stato.PauseTiming();
    m.celle = letto.celle;
    // timbra_codici gets both the cells and the service table afresh on each iteration.
    m.tabella_servizio = letto.tabella_servizio;
    stato.ResumeTiming();
    benchmark::DoNotOptimize(timbra_codici(m));
  }
}

void immagine_del_tracciato(benchmark::State& stato, const scenario& s) {
  const modello m = s.letto();
  for (auto _ : stato) benchmark::DoNotOptimize(immagine_tracciato(m.tracciato).data());
  // Throughput is reported as iterations times the image's size. The size is computed once more
  // after the loop, so it stays out of the timing.
  stato.SetBytesProcessed(static_cast<std::int64_t>(stato.iterations()) *
                          static_cast<std::int64_t>(immagine_tracciato(m.tracciato).size()));
}

void immagine_delle_celle(benchmark::State& stato, const scenario& s) {
  const modello m = s.letto();
  for (auto _ : stato) benchmark::DoNotOptimize(immagine_celle(m.celle).data());
}

void compattazione(benchmark::State& stato, const scenario& s) {
  for (auto _ : stato) {
    modello m;
    m.nome_linea = s.nome_linea;
    m.numero_treno = s.numero_treno;
    fonte_memoria f(s.linea, s.servizio);
    // Times the whole pipeline from a model holding only the names; genera_linea is left at its
    // default here.
    const risultato_compattazione r = compatta(m, f, 1);
    if (r.errore != 0) stato.SkipWithError("the scenario has an error");
    benchmark::DoNotOptimize(r.file.data());
  }
}

// The editor's requests: the check of the two texts as an editor holds them
// (UTF-8, turned into Windows-1252 as the compactor reads them), then a hover
// and a screen of cell hints on the model it keeps.
linguaggio::testi_scenario testi_editore(const scenario& s) {
  linguaggio::testi_scenario t;
  t.linea = s.nome_linea;
  t.treno = s.numero_treno;
  // The file names follow the same pattern main uses to open the sources.
  t.nome_file_linea = s.nome_linea + "_linea.txt";
  t.nome_file_servizio = s.nome_linea + "_" + s.numero_treno + "-.txt";
  // Both texts are held as UTF-8, as an editor keeps them.
  t.testo_linea = utf8_da_1252(s.linea);
  t.testo_servizio = utf8_da_1252(s.servizio);
  return t;
}

// The position of the signal halfway down the service source.
linguaggio::punto segnale_a_meta(const std::string& servizio) {
  const std::vector<std::string_view> righe = linguaggio::righe_di(servizio);
  std::int32_t trovata = 0;
  // Searches from the middle row down for the first row starting with "segnale,". If there is
  // none, trovata stays 0 and the first row is used. For example, with 100 rows the search starts
  // at row 50.
  for (std::size_t r = righe.size() / 2; r < righe.size(); ++r)
    if (righe[r].starts_with("segnale,")) {
      trovata = static_cast<std::int32_t>(r);
      break;
    }
  const std::string_view riga = righe[static_cast<std::size_t>(trovata)];
  // The position points at the row's first digit, or at column 0 if the row has none.
  const std::size_t cifra = riga.find_first_of("0123456789");
  return {trovata, static_cast<std::int32_t>(cifra == std::string_view::npos ? 0 : cifra)};
}

void analisi_editore(benchmark::State& stato, const scenario& s) {
  const linguaggio::testi_scenario t = testi_editore(s);
  for (auto _ : stato) {
    // A fresh analysis each time, so the whole check of both texts is what is timed.
    const linguaggio::analisi a(t);
    benchmark::DoNotOptimize(a.diagnostiche().data());
  }
}

void hover_editore(benchmark::State& stato, const scenario& s) {
  const linguaggio::testi_scenario t = testi_editore(s);
  const linguaggio::analisi a(t);
  const linguaggio::punto p = segnale_a_meta(*t.testo_servizio);
  // The hover is tried once before timing; with nothing at the point, an error is reported instead
  // of timing an empty lookup.
  if (!a.hover(sorgente::servizio, p)) stato.SkipWithError("no hover on the signal");
  for (auto _ : stato) benchmark::DoNotOptimize(a.hover(sorgente::servizio, p));
}

void suggerimenti_editore(benchmark::State& stato, const scenario& s) {
  const linguaggio::testi_scenario t = testi_editore(s);
  const linguaggio::analisi a(t);
  const linguaggio::punto p = segnale_a_meta(*t.testo_servizio);
  for (auto _ : stato)
    benchmark::DoNotOptimize(
        a.suggerimenti(sorgente::servizio, {{p.riga - 30, 0}, {p.riga + 30, 0}}));
}

}  // namespace
}  // namespace compattatore

int main(int argc, char** argv) {
  using namespace compattatore;
  // Initialize takes out the --benchmark_ flags it knows, leaving the program's name and the DIR
  // LINEA TRENO triples. For example, `stadi_bench --benchmark_filter=x D L T` leaves argc at 4.
  benchmark::Initialize(&argc, argv);
  if (argc < 4 || (argc - 1) % 3 != 0) {
    std::fprintf(stderr, "uso: stadi_bench [--benchmark_...] DIR LINEA TRENO...\n");
    return 2;
  }
  // Kept alive for the whole run: the benchmarks hold references.
  static std::vector<std::unique_ptr<scenario>> scenari;
  // i + 2 < argc makes sure the whole triple exists.
  for (int i = 1; i + 2 < argc; i += 3) {
    const std::string dir = argv[i];
    auto s = std::make_unique<scenario>();
    s->nome_linea = argv[i + 1];
    s->numero_treno = argv[i + 2];
    s->linea = leggi_file(dir + "/" + s->nome_linea + "_linea.txt");
    s->servizio = leggi_file(dir + "/" + s->nome_linea + "_" + s->numero_treno + "-.txt");
    scenari.push_back(std::move(s));
  }
  for (const auto& s : scenari) {
    // Names are stage/line, so two scenarios of the same line with different trains get the same
    // names.
    const std::string n = "/" + s->nome_linea;
    benchmark::RegisterBenchmark(("lettura" + n).c_str(), lettura, std::cref(*s))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("marcatura" + n).c_str(), marcatura, std::cref(*s))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("codici" + n).c_str(), codici, std::cref(*s))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("immagine_tracciato" + n).c_str(), immagine_del_tracciato,
                                 std::cref(*s))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("immagine_celle" + n).c_str(), immagine_delle_celle,
                                 std::cref(*s))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("compatta" + n).c_str(), compattazione, std::cref(*s))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("editore_analisi" + n).c_str(), analisi_editore, std::cref(*s))
        ->Unit(benchmark::kMillisecond);
    // The editor's hover and suggestions are reported in microseconds, the other stages in
    // milliseconds.
    benchmark::RegisterBenchmark(("editore_hover" + n).c_str(), hover_editore, std::cref(*s))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("editore_suggerimenti" + n).c_str(), suggerimenti_editore,
                                 std::cref(*s))
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
