#include "linguaggio/correzioni.h"

#include <algorithm>
#include <string>

#include "linguaggio/righe_sorgente.h"
#include "linguaggio/testo_editore.h"
#include "model/errori.h"

namespace compattatore::linguaggio {

namespace {

bool cifra(char c) {
  return c >= '0' && c <= '9';
}

char in_minuscola(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string in_minuscolo(std::string_view t) {
  std::string s(t);
  std::transform(s.begin(), s.end(), s.begin(), in_minuscola);
  return s;
}

// Edits from one text to the other, a swap of two neighbours counting one;
// texts whose lengths differ by more than one are told apart at once.
std::size_t distanza(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if (n > m + 1 || m > n + 1) return 2;
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t diversi = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + diversi});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

// The ways a record's keyword is written: its example's, and for the records
// whose keyword holds digits of its own every form the reader reads as meant
// (curvad1 to curvas6; 4 or 9 codes).
std::vector<std::string> forme_parola(const record_sorgente& r) {
  const std::string esempio(senza_spazi(r.esempio.substr(0, r.esempio.find(','))));
  if (!r.cifre_nella_parola) return {esempio};
  std::vector<std::string> forme;
  if (r.nome == "curva") {
    for (const char lato : {'d', 's'})
      for (char grado = '1'; grado <= '6'; ++grado)
        forme.push_back(std::string(r.parola_1) + lato + grado);
    return forme;
  }
  for (const char c : {'4', '9'}) {
    std::string f = esempio;
    std::replace_if(f.begin(), f.end(), cifra, c);
    forme.push_back(std::move(f));
  }
  return forme;
}

bool sembra_numero(std::string_view t) {
  if (t.starts_with('-') || t.starts_with('+')) t.remove_prefix(1);
  return !t.empty() && std::all_of(t.begin(), t.end(), cifra);
}

// Where the keyword's words end when a number follows them after blanks
// alone ("segnale    1550"): the reader then asks for the comma.
std::optional<std::size_t> fine_parole(std::string_view parola) {
  std::size_t i = 0;
  std::size_t fine_prima = 0;
  bool prima_parola = true;
  while (i < parola.size()) {
    while (i < parola.size() && (parola[i] == ' ' || parola[i] == '\t')) ++i;
    const std::size_t inizio = i;
    while (i < parola.size() && parola[i] != ' ' && parola[i] != '\t') ++i;
    if (inizio == i) break;
    if (!prima_parola && sembra_numero(parola.substr(inizio, i - inizio))) return fine_prima;
    prima_parola = false;
    fine_prima = i;
  }
  return std::nullopt;
}

// Marks that start a comment elsewhere, or part items otherwise: the reader
// names those causes itself, and no one fix is certain.
bool altro_sbaglio(std::string_view parola) {
  return parola.starts_with('#') || parola.starts_with("//") || parola.starts_with('\'') ||
         contiene(parola, ";") || contiene(parola, "\t") || contiene(parola, "\"");
}

// The records of a part whose words the keyword holds, as the reader tests them.
std::vector<const record_sorgente*> record_della_parola(sorgente file, parte_sorgente parte,
                                                        std::string_view parola,
                                                        bool senza_maiuscole) {
  std::vector<const record_sorgente*> v;
  for (const record_sorgente& r : record_sorgenti()) {
    if (r.file != file || r.parte != parte) continue;
    const bool si = senza_maiuscole
                        ? contiene_nc(parola, r.parola_1) && contiene_nc(parola, r.parola_2)
                        : parola_del_record(r, parola);
    if (si) v.push_back(&r);
  }
  return v;
}

bool di_qualche_record(sorgente file, std::string_view parola) {
  return std::any_of(
      record_sorgenti().begin(), record_sorgenti().end(), [&](const record_sorgente& r) {
        return r.file == file && contiene_nc(parola, r.parola_1) && contiene_nc(parola, r.parola_2);
      });
}

struct riga_in_esame {
  sorgente file;
  std::int32_t n;
  std::string_view riga;
  parte_sorgente parte;
  const std::vector<diagnostica>& trovate;

  estensione tra(std::size_t da, std::size_t a) const { return estensione_di(n, riga, da, a); }

  // The finding of this line whose message holds `parole`.
  std::optional<diagnostica> trovata(std::string_view parole) const {
    for (const diagnostica& d : trovate)
      if (d.dove.file == file && d.dove.dove.inizio.riga == n &&
          d.messaggio.find(parole) != std::string::npos)
        return d;
    return std::nullopt;
  }

  correzione sostituisci(std::string titolo, std::size_t da, std::size_t a, std::string testo,
                         std::string_view parole) const {
    return {std::move(titolo), {{{file, tra(da, a)}, std::move(testo)}}, trovata(parole)};
  }
};

void correzioni_della_riga(const riga_in_esame& e, std::vector<correzione>& v) {
  const riga_record letta = leggi_riga_record(e.file, e.riga, e.parte);
  const std::string_view parola = senza_spazi(letta.parola);
  if (parola.empty() || e_commento(parola) || e_intestazione(parola) || altro_sbaglio(parola))
    return;
  const std::size_t da = letta.inizio_parola;
  const std::size_t a = letta.fine_parola;

  if (letta.record == nullptr) {
    // Words of a record in the wrong case: the same in lower case is that
    // record, and only that.
    bool in_minuscolo_e_suo = false;
    for (const record_sorgente* r : record_della_parola(e.file, e.parte, parola, true))
      in_minuscolo_e_suo = in_minuscolo_e_suo || r->maiuscole;
    const std::string bassa = in_minuscolo(parola);
    if (in_minuscolo_e_suo && record_della_parola(e.file, e.parte, bassa, false).size() == 1) {
      v.push_back(e.sostituisci("Scrivi \"" + bassa + "\" in minuscolo", da, a, bassa,
                                "vanno scritte in minuscolo"));
      return;
    }
    // A keyword one letter off the form of one record of the part.
    if (di_qualche_record(e.file, parola) || fine_parole(parola)) return;
    std::vector<std::string> candidate;
    for (const record_sorgente& r : record_sorgenti()) {
      if (r.file != e.file || r.parte != e.parte) continue;
      for (const std::string& f : forme_parola(r))
        if (distanza(bassa, f) == 1) candidate.push_back(f);
    }
    if (candidate.size() == 1)
      v.push_back(e.sostituisci("Correggi in \"" + candidate.front() + "\"", da, a,
                                candidate.front(), "parola chiave sconosciuta"));
    return;
  }

  // A number after the keyword's words without a comma between.
  if (!letta.record->cifre_nella_parola) {
    if (const auto fine = fine_parole(parola)) {
      const std::size_t dopo = da + *fine;
      v.push_back(
          e.sostituisci("Aggiungi la virgola dopo \"" + std::string(parola.substr(0, *fine)) + "\"",
                        dopo, dopo, ",", "manca la virgola dopo la parola chiave"));
      return;
    }
  }

  // Items after a record whose every field read: the reader passes them
  // over, unless the first of them is a comment or a record of its own.
  if (letta.campi.size() != letta.record->campi.size()) return;
  const std::string_view resto = e.riga.substr(std::min(letta.fine_lettura, e.riga.size()));
  lettore_voci voci(resto);
  std::string voce;
  while (!voci.fine()) {
    try {
      voci.leggi_testo(voce);
    } catch (const fallimento_lettura&) {
      return;
    }
    if (!senza_spazi(voce).empty()) break;
  }
  const std::string_view prima = senza_spazi(voce);
  if (prima.empty() || e_commento(prima) ||
      !record_della_parola(e.file, e.parte, prima, false).empty())
    return;
  v.push_back(e.sostituisci(
      "Togli le voci in più dopo il record \"" + std::string(letta.record->nome) + "\"",
      letta.campi.back().fine, e.riga.size(), "", "voci in piu' dopo il record"));
}

}  // namespace

std::vector<correzione> correzioni_di(sorgente file, std::string_view testo, estensione dove,
                                      const std::vector<diagnostica>& trovate) {
  std::vector<correzione> v;
  const std::vector<std::string_view> righe = righe_di(testo);
  const std::vector<zona_riga> zone = zone_di(file, righe);
  const std::int32_t da = std::max(dove.inizio.riga, 0);
  const std::int32_t a = std::min(dove.fine.riga, static_cast<std::int32_t>(righe.size()) - 1);
  for (std::int32_t n = da; n <= a; ++n) {
    const auto k = static_cast<std::size_t>(n);
    if (zone[k] == zona_riga::preambolo) continue;
    correzioni_della_riga({file, n, righe[k], parte_di(zone[k]), trovate}, v);
  }
  return v;
}

}  // namespace compattatore::linguaggio
