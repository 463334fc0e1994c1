#include "linguaggio/correzioni.h"

namespace compattatore::linguaggio {

std::vector<correzione> correzioni_di(sorgente, std::string_view, estensione,
                                      const std::vector<diagnostica>&) {
  return {};
}

}  // namespace compattatore::linguaggio
