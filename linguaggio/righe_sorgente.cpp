/*
 * Splits an editor's source into zones the way the reader does and classifies each line's first
 * item. A line becomes a record only in a zone where the reader reads one. Byte offsets become
 * character points and metres a chainage string.
 */
#include "linguaggio/righe_sorgente.h"

#include <string>

#include "documents/caselle.h"
#include "linguaggio/testo_editore.h"

namespace compattatore::linguaggio {

namespace {

// The [generale] part of the line source ends at a section header that is
// not a comment, as the reader ends it.
bool chiude_generale(std::string_view voce) {
  // The item must hold both brackets and not start with '-', so "-- [nota]" leaves the zone in
  // [generale].
  return contiene(voce, "[") && contiene(voce, "]") && !voce.empty() && voce.front() != '-';
}

}  // namespace

std::vector<zona_riga> zone_di(sorgente file, const std::vector<std::string_view>& righe) {
  std::vector<zona_riga> zone;
  zone.reserve(righe.size());
  zona_riga z = zona_riga::preambolo;
  for (std::string_view riga : righe) {
    if (z == zona_riga::preambolo) {
      // The test's "[Generale]" opens the zone as well. A service source goes straight to the data
      // zone and stays there.
      if (contiene_nc(riga, "[generale]"))
        z = file == sorgente::linea ? zona_riga::generale : zona_riga::dati;
    } else if (z == zona_riga::generale && chiude_generale(prima_voce(riga))) {
      // Once in the data zone, no later line changes the zone.
      z = zona_riga::dati;
    }
    zone.push_back(z);
  }
  return zone;
}

parte_sorgente parte_di(zona_riga zona) {
  return zona == zona_riga::generale ? parte_sorgente::generale : parte_sorgente::dati;
}

std::string_view prima_voce(std::string_view riga) {
  return senza_spazi(riga.substr(0, riga.find(',')));
}

bool e_commento(std::string_view voce) {
  return contiene(voce, "-");
}

bool e_intestazione(std::string_view voce) {
  voce = senza_spazi(voce);
  return voce.size() >= 2 && voce.front() == '[' && voce.back() == ']';
}

riga_record record_della_riga(sorgente file, zona_riga zona, std::string_view riga) {
  const std::string_view voce = prima_voce(riga);
  // Preamble lines, empty items, comments and headers give an empty record without calling the
  // reader.
  if (zona == zona_riga::preambolo || voce.empty() || e_commento(voce) || e_intestazione(voce))
    return {};
  return leggi_riga_record(file, riga, parte_di(zona));
}

punto punto_di(std::int32_t riga, std::string_view testo_riga, std::size_t byte) {
  return {riga, colonna_di_byte(testo_riga, byte)};
}

estensione estensione_di(std::int32_t riga, std::string_view testo_riga, std::size_t da,
                         std::size_t a) {
  return {punto_di(riga, testo_riga, da), punto_di(riga, testo_riga, a)};
}

std::string in_km(std::int64_t metri) {
  // 0 is written directly; any other value goes through progressiva_km with the blanks around it
  // trimmed.
  if (metri == 0) return "0+000";
  const std::string km = progressiva_km(metri);
  return std::string(senza_spazi(km));
}

}  // namespace compattatore::linguaggio
