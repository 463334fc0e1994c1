#include "linguaggio/analisi.h"

namespace compattatore::linguaggio {

struct analisi::stato {
  testi_scenario testi;
  std::vector<diagnostica> diagnostiche;
};

analisi::analisi(testi_scenario testi) : s_(std::make_unique<stato>()) {
  s_->testi = std::move(testi);
}
analisi::~analisi() = default;

const std::vector<diagnostica>& analisi::diagnostiche() const {
  return s_->diagnostiche;
}
std::optional<risposta_hover> analisi::hover(sorgente, punto) const {
  return std::nullopt;
}
std::vector<completamento> analisi::completa(sorgente, punto) const {
  return {};
}
std::vector<simbolo> analisi::simboli(sorgente) const {
  return {};
}
std::vector<luogo_testo> analisi::definizione(sorgente, punto) const {
  return {};
}
std::vector<luogo_testo> analisi::riferimenti(sorgente, punto) const {
  return {};
}
std::vector<correzione> analisi::correzioni(sorgente, estensione) const {
  return {};
}
std::vector<suggerimento> analisi::suggerimenti(sorgente, estensione) const {
  return {};
}

}  // namespace compattatore::linguaggio
