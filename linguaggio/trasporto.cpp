/*
 * Turns a byte stream into Content-Length framed bodies with a state machine in stato_. aggiungi
 * buffers incoming bytes, or drops them while a refused body is skipped. prossimo cuts each header
 * from buffer_ and lets leggi_intestazione parse it and set stato_ and attesi_. It then returns a
 * body once attesi_ bytes are buffered. After a header with no usable length, cerca_intestazione
 * drops bytes up to the next Content-Length name.
 */
#include "linguaggio/trasporto.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace compattatore::linguaggio {

namespace {

constexpr std::string_view fine_intestazione = "\r\n\r\n";

bool stesso_nome(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string_view senza_spazi(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

void lettore_messaggi::aggiungi(std::string_view byte) {
  // Bytes that are only skipped are never kept.
  while (!byte.empty()) {
    // At most attesi_ bytes are dropped and the rest loop round and are buffered: with attesi_ 3
    // and 5 bytes in, 3 are dropped and 2 kept.
    if (stato_ == stato::scarto_corpo) {
      const std::size_t n = std::min(attesi_, byte.size());
      attesi_ -= n;
      byte.remove_prefix(n);
      if (attesi_ == 0) stato_ = stato::intestazione;
      continue;
    }
    buffer_.append(byte);
    if (stato_ == stato::ricerca) cerca_intestazione();
    return;
  }
}

bool lettore_messaggi::cerca_intestazione() {
  constexpr std::string_view nome = "content-length";
  const auto it =
      std::search(buffer_.begin(), buffer_.end(), nome.begin(), nome.end(),
                  [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  if (it == buffer_.end()) {
    // Its last bytes may begin the name.
    buffer_.erase(0, buffer_.size() - std::min(buffer_.size(), nome.size() - 1));
    return false;
  }
  buffer_.erase(buffer_.begin(), it);
  stato_ = stato::intestazione;
  return true;
}

std::optional<messaggio_letto> lettore_messaggi::leggi_intestazione(std::string_view intestazione) {
  std::optional<std::size_t> lunghezza;
  std::string errore;
  while (!intestazione.empty()) {
    const std::size_t a_capo = intestazione.find("\r\n");
    const std::string_view riga = intestazione.substr(0, a_capo);
    intestazione.remove_prefix(a_capo == std::string_view::npos ? intestazione.size() : a_capo + 2);
    const std::size_t due_punti = riga.find(':');
    // A bad line only records the error and parsing goes on, so a valid Content-Length can still
    // have its body skipped.
    if (due_punti == std::string_view::npos || due_punti == 0) {
      errore = "riga d'intestazione senza nome e valore";
      continue;
    }
    if (!stesso_nome(senza_spazi(riga.substr(0, due_punti)), "Content-Length")) continue;
    const std::string_view valore = senza_spazi(riga.substr(due_punti + 1));
    std::size_t n = 0;
    // Parsing into size_t refuses a leading '-', so "-2" is not a number. The value must also be
    // used up whole, so "12x" is refused.
    const auto [fine, esito] = std::from_chars(valore.data(), valore.data() + valore.size(), n);
    if (valore.empty() || esito != std::errc() || fine != valore.data() + valore.size()) {
      errore = esito == std::errc::result_out_of_range
                   ? "Content-Length oltre il limite di " + std::to_string(limite_) + " byte"
                   : "Content-Length non e' un numero: " + std::string(valore.substr(0, 40));
      continue;
    }
    // Equal repeats are accepted; the last length read is kept.
    if (lunghezza && *lunghezza != n) errore = "due Content-Length diversi";
    lunghezza = n;
  }
  if (errore.empty() && !lunghezza) errore = "manca Content-Length";
  if (!errore.empty()) {
    // With no length the body cannot be found: the stream goes on at the
    // next Content-Length.
    if (lunghezza) {
      attesi_ = *lunghezza;
      // A zero length has nothing to skip, so the next header follows at once.
      stato_ = attesi_ > 0 ? stato::scarto_corpo : stato::intestazione;
    } else {
      stato_ = stato::ricerca;
    }
    return messaggio_letto{{}, errore};
  }
  attesi_ = *lunghezza;
  if (attesi_ > limite_) {
    // The body over the cap is skipped as it comes, never buffered.
    stato_ = stato::scarto_corpo;
    return messaggio_letto{{},
                           "messaggio di " + std::to_string(attesi_) +
                               " byte, oltre il limite di " + std::to_string(limite_)};
  }
  stato_ = stato::corpo;
  return std::nullopt;
}

std::optional<messaggio_letto> lettore_messaggi::prossimo() {
  while (true) {
    if (stato_ == stato::corpo) {
      if (buffer_.size() < attesi_) return std::nullopt;
      messaggio_letto m;
      if (buffer_.size() == attesi_) {
        // A buffer holding exactly the body is moved out instead of copied; clear() then leaves
        // the moved-from string empty.
        m.corpo = std::move(buffer_);
        buffer_.clear();
      } else {
        m.corpo = buffer_.substr(0, attesi_);
        buffer_.erase(0, attesi_);
      }
      stato_ = stato::intestazione;
      return m;
    }
    if (stato_ == stato::scarto_corpo) {
      // What came after the header is skipped, the rest waits.
      std::string resto;
      // Emptying buffer_ first lets aggiungi drop the body's bytes from it and re-buffer only what
      // follows the body.
      resto.swap(buffer_);
      aggiungi(resto);
      if (stato_ == stato::scarto_corpo) return std::nullopt;
      continue;
    }
    if (stato_ == stato::ricerca && !cerca_intestazione()) return std::nullopt;
    const std::size_t fine = buffer_.find(fine_intestazione);
    if (fine == std::string::npos) {
      // With no terminator yet, the reader waits until more than limite_intestazione bytes pile
      // up.
      if (buffer_.size() <= limite_intestazione) return std::nullopt;
      buffer_.erase(0, 1);  // not this header's name again
      stato_ = stato::ricerca;
      cerca_intestazione();
      return messaggio_letto{{},
                             "intestazione oltre " + std::to_string(limite_intestazione) + " byte"};
    }
    // A terminator too far in is refused as well; the search for the next name then runs on the
    // following call.
    if (fine > limite_intestazione) {
      buffer_.erase(0, 1);
      stato_ = stato::ricerca;
      return messaggio_letto{{},
                             "intestazione oltre " + std::to_string(limite_intestazione) + " byte"};
    }
    const std::string intestazione = buffer_.substr(0, fine);
    buffer_.erase(0, fine + fine_intestazione.size());
    // A good header sets stato_ to corpo, and the loop goes on to read its body.
    if (auto errore = leggi_intestazione(intestazione)) return errore;
  }
}

std::string incornicia(std::string_view corpo) {
  // The length counts bytes, so a multi-byte character adds more than one.
  std::string s = "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n";
  s.append(corpo);
  return s;
}

}  // namespace compattatore::linguaggio
