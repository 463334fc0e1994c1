#include "linguaggio/completamento.h"

namespace compattatore::linguaggio {

std::vector<completamento> completamenti(sorgente, std::string_view, punto) {
  return {};
}

}  // namespace compattatore::linguaggio
