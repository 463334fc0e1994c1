// The framing of the editor's protocol on a byte stream: each message is a
// header of "Name: value" lines ended by an empty line, with its body's
// length in Content-Length, then the body (JSON). The reader takes bytes as
// they come and gives back whole bodies, or what was wrong with a header;
// it never holds more than one message, and never one beyond the cap.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace compattatore::linguaggio {

// The largest body taken: a longer one is read past and refused.
inline constexpr std::size_t limite_messaggio = 64u << 20;
// The largest header: a message's header is a few dozen bytes.
inline constexpr std::size_t limite_intestazione = 8u << 10;

struct messaggio_letto {
  std::string corpo;   // the body, when the frame was good
  std::string errore;  // otherwise why it was refused (Italian), the body left out
};

class lettore_messaggi {
 public:
  explicit lettore_messaggi(std::size_t limite = limite_messaggio) : limite_(limite) {}

  // The stream's next bytes.
  void aggiungi(std::string_view byte);
  // The next message whose bytes have all come, in order.
  std::optional<messaggio_letto> prossimo();
  // Whether a message is begun and not finished (at the stream's end it is lost).
  bool a_meta() const { return !buffer_.empty() || stato_ != stato::intestazione; }

 private:
  // `ricerca`: after a header that gave no length, the bytes up to the next
  // "Content-Length" are dropped.
  enum class stato { intestazione, corpo, ricerca, scarto_corpo };
  std::optional<messaggio_letto> leggi_intestazione(std::string_view intestazione);
  bool cerca_intestazione();

  std::size_t limite_;
  stato stato_ = stato::intestazione;
  std::string buffer_;
  std::size_t attesi_ = 0;  // body bytes still due (or to be skipped)
  std::string errore_scarto_;
};

// A body with its header, ready to write.
std::string incornicia(std::string_view corpo);

}  // namespace compattatore::linguaggio
