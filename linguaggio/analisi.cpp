#include "linguaggio/analisi.h"

#include "linguaggio/completamento.h"
#include "linguaggio/correzioni.h"
#include "linguaggio/simboli.h"

namespace compattatore::linguaggio {

struct analisi::stato {
  testi_scenario testi;
  std::vector<diagnostica> diagnostiche;
};

analisi::analisi(testi_scenario testi) : s_(std::make_unique<stato>()) {
  s_->testi = std::move(testi);
}
analisi::~analisi() = default;

std::string_view analisi::testo(sorgente file) const {
  const std::optional<std::string>& t =
      file == sorgente::linea ? s_->testi.testo_linea : s_->testi.testo_servizio;
  return t ? std::string_view(*t) : std::string_view();
}

const std::vector<diagnostica>& analisi::diagnostiche() const {
  return s_->diagnostiche;
}
std::optional<risposta_hover> analisi::hover(sorgente, punto) const {
  return std::nullopt;
}
std::vector<completamento> analisi::completa(sorgente file, punto p) const {
  return completamenti(file, testo(file), p);
}
std::vector<simbolo> analisi::simboli(sorgente file) const {
  return simboli_di(file, testo(file));
}
std::vector<luogo_testo> analisi::definizione(sorgente, punto) const {
  return {};
}
std::vector<luogo_testo> analisi::riferimenti(sorgente, punto) const {
  return {};
}
std::vector<correzione> analisi::correzioni(sorgente file, estensione dove) const {
  return correzioni_di(file, testo(file), dove, s_->diagnostiche);
}
std::vector<suggerimento> analisi::suggerimenti(sorgente, estensione) const {
  return {};
}

}  // namespace compattatore::linguaggio
