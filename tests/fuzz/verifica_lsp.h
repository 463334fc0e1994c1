// Runs arbitrary bytes as the input of a language server session in memory
// and aborts on a broken invariant (an answer that is not a JSON-RPC message,
// a range that runs backwards, a session that no longer ends on shutdown and
// exit). A crash or an exception escaping the server is found by the fuzzer
// itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace compattatore::prove {

void verifica_sessione_lsp(const std::uint8_t* dati, std::size_t n);

}  // namespace compattatore::prove
