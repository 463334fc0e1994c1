#include "linguaggio/simboli.h"

namespace compattatore::linguaggio {

std::vector<simbolo> simboli_di(sorgente, std::string_view) {
  return {};
}

}  // namespace compattatore::linguaggio
