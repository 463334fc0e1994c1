// The documents an editor holds open, by their URI, with the text it sent
// (UTF-8), kept up to date by whole texts or by ranges replaced; file URIs
// and paths; the editor's positions (lines and columns in UTF-16 units, or in
// UTF-8 bytes when both sides agree) and the analysis's, in characters.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "linguaggio/analisi.h"

namespace compattatore::linguaggio {

// How the editor counts a column.
enum class codifica_posizioni { utf16, utf8 };

// A position as the editor gives it.
struct posizione {
  std::int64_t riga = 0;
  std::int64_t colonna = 0;
};

// A text with its lines found once: the columns of the analysis and the
// editor's, either way.
class testo_righe {
 public:
  explicit testo_righe(std::string testo);
  const std::string& testo() const { return testo_; }
  std::size_t righe() const { return righe_.size(); }
  // A position past a line's end is its end; past the last line, the text's.
  punto in_punto(posizione p, codifica_posizioni c) const;
  posizione in_posizione(punto p, codifica_posizioni c) const;
  // The byte of the text at an editor's position (clamped as in_punto).
  std::size_t byte_di(posizione p, codifica_posizioni c) const;

 private:
  std::string testo_;
  std::vector<std::string_view> righe_;
};

// A column of a line counted the editor's way, from one in characters, and
// back (a column inside a character is the character's).
std::int64_t unita_di_colonna(std::string_view riga, std::int32_t colonna, codifica_posizioni c);
std::int32_t colonna_di_unita(std::string_view riga, std::int64_t unita, codifica_posizioni c);

// The path of a file URI ("file:///home/a/b.txt" -> "/home/a/b.txt",
// "file:///c%3A/A/b.txt" -> "c:/A/b.txt", "file://server/share/b.txt" ->
// "//server/share/b.txt"); nothing for any other URI.
std::optional<std::string> percorso_da_uri(std::string_view uri);
// The file URI of a path ("/home/a b" -> "file:///home/a%20b",
// "C:\\A\\b.txt" -> "file:///C:/A/b.txt").
std::string uri_da_percorso(std::string_view percorso);

// One open document.
struct documento {
  std::string uri;
  std::optional<std::string> percorso;  // for a file URI
  std::int64_t versione = 0;
  // Replaced, never changed in place: an analysis holds on to the text it read.
  std::shared_ptr<const testo_righe> testo;
};

// A range an editor replaced, or the whole text when there is none.
struct cambiamento {
  std::optional<posizione> inizio;
  std::optional<posizione> fine;
  std::string testo;
};

class documenti_aperti {
 public:
  void apri(const std::string& uri, std::int64_t versione, std::string testo);
  // False when the document is not open.
  bool cambia(const std::string& uri, std::int64_t versione,
              const std::vector<cambiamento>& cambiamenti, codifica_posizioni c);
  void chiudi(const std::string& uri);
  const documento* trova(const std::string& uri) const;
  const std::map<std::string, documento>& tutti() const { return documenti_; }

 private:
  std::map<std::string, documento> documenti_;
};

}  // namespace compattatore::linguaggio
