// libFuzzer entry: arbitrary bytes as the input of a language server session.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/verifica_lsp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  compattatore::prove::verifica_sessione_lsp(dati, n);
  return 0;
}
