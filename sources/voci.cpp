/*
 * Reads comma-separated items, text or whole numbers, from a file held in memory, and turns
 * malformed input into messages that name the item, its line and a likely cause. The reader keeps
 * one cursor, `pos_`, which each read moves past the item and its delimiter. A line count is
 * cached between calls, and notes are kept per record. `segna_inizio_record` resets those notes
 * and sets the line the record should end on, so it has to run before that record's items are
 * read. File-wide problems such as emptiness, UTF-16, a BOM or CR-only lines are found once at
 * construction.
 */
#include "sources/voci.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "model/errori.h"

namespace compattatore {

namespace {

char minuscola(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool spazio(char c) {
  return c == ' ' || c == '\t';
}

bool cifra(char c) {
  return c >= '0' && c <= '9';
}

struct limiti {
  std::int64_t minimo;
  std::int64_t massimo;
  std::string_view descrizione;
};

// Any width not named in the switch falls through to the signed 32-bit range.
limiti limiti_di(larghezza l) {
  switch (l) {
    case larghezza::intero_16:
      return {-32768, 32767, "intero a 16 bit con segno, da -32768 a 32767"};
    case larghezza::byte:
      return {0, 255, "byte senza segno, da 0 a 255"};
    case larghezza::intero_32:
      break;
  }
  return {-2147483648LL, 2147483647LL, "intero a 32 bit con segno, da -2147483648 a 2147483647"};
}

// Digit groups set apart by `separatore` as thousands are: one to three
// digits, not starting with 0, then groups of exactly three ("11.500",
// "1.000.000"). The digits joined, or nothing.
std::optional<std::string> migliaia(std::string_view voce, char separatore) {
  // A leading sign is copied into the result, so "-1.000" yields "-1000".
  std::size_t i = voce.starts_with('-') || voce.starts_with('+') ? 1 : 0;
  std::string cifre(voce.substr(0, i));
  std::size_t gruppo = 0;
  int gruppi = 0;
  for (; i <= voce.size(); ++i) {
    if (i < voce.size() && cifra(voce[i])) {
      // Only the very first digit is checked for 0, so "0.500" is refused but "1.050" passes.
      if (gruppo == 0 && gruppi == 0 && voce[i] == '0') return std::nullopt;
      cifre += voce[i];
      ++gruppo;
      continue;
    }
    // Trace of "11.500": the first group "11" has 2 digits and the second "500" has 3. With two
    // groups the result is "11500". "1.50" fails because its last group has 2 digits.
    if (gruppi == 0 ? gruppo < 1 || gruppo > 3 : gruppo != 3) return std::nullopt;
    ++gruppi;
    gruppo = 0;
    if (i < voce.size() && voce[i] != separatore) return std::nullopt;
  }
  if (gruppi < 2) return std::nullopt;
  return cifre;
}

// Numbers written the way a spreadsheet or a locale would write them are the
// usual reason why an author's file fails; say so.
std::string cause_della_voce(std::string_view voce) {
  std::string cause;
  // This cause is kept and prefixed to whatever follows.
  if (voce.find(';') != std::string_view::npos)
    cause += "; probabile causa: ';' usato come separatore (le voci si separano con ',')";
  // A thousands match returns at once, so the decimal check below is skipped for such items.
  for (const char separatore : {'.', '\'', '\xA0'}) {
    if (const auto unite = migliaia(voce, separatore))
      return cause + "; probabile causa: separatore delle migliaia (scrivete " + *unite +
             ", senza separatore)";
  }
  // Only a '.' or ',' with a digit on both sides counts, e.g. "3.5". A trailing "3." does not.
  for (std::size_t i = 1; i + 1 < voce.size(); ++i) {
    if (!cifra(voce[i - 1]) || !cifra(voce[i + 1])) continue;
    if (voce[i] == '.') {
      cause += "; probabile causa: punto decimale (i numeri sono interi)";
      break;
    }
    if (voce[i] == ',') {
      cause += "; probabile causa: virgola decimale (i numeri sono interi)";
      break;
    }
  }
  return cause;
}

constexpr std::string_view causa_bom =
    "probabile causa: il file inizia con il BOM UTF-8 (va salvato in Windows-1252, senza BOM)";

}  // namespace

// Control and non-ASCII bytes become \xHH, e.g. 0xE9 gives "\xE9". Output is cut with "..." once
// it reaches `massimo` characters. Because the check runs before each byte, the last escape can
// push it a few characters past.
std::string leggibile(std::string_view testo, std::size_t massimo) {
  std::string s;
  for (std::size_t i = 0; i < testo.size(); ++i) {
    if (s.size() >= massimo) return s + "...";
    const auto c = static_cast<unsigned char>(testo[i]);
    switch (c) {
      case '\r':
        s += "\\r";
        break;
      case '\n':
        s += "\\n";
        break;
      case '\t':
        s += "\\t";
        break;
      case '\0':
        s += "\\0";
        break;
      case '\\':
        s += "\\\\";
        break;
      default:
        if (c < 0x20 || c > 0x7E) {
          constexpr char cifre[] = "0123456789ABCDEF";
          s += "\\x";
          s += cifre[c >> 4];
          s += cifre[c & 0xF];
        } else {
          s += static_cast<char>(c);
        }
    }
  }
  return s;
}

bool contiene(std::string_view voce, std::string_view parola) {
  return voce.find(parola) != std::string_view::npos;
}

// Only `voce` is lowered, so `parola` must already be lowercase to match.
bool contiene_nc(std::string_view voce, std::string_view parola) {
  if (parola.size() > voce.size()) return false;
  const std::size_t ultimo = voce.size() - parola.size();
  for (std::size_t i = 0; i <= ultimo; ++i) {
    std::size_t k = 0;
    while (k < parola.size() && minuscola(voce[i + k]) == parola[k]) ++k;
    if (k == parola.size()) return true;
  }
  return false;
}

std::string_view senza_spazi(std::string_view voce) {
  const std::size_t a = voce.find_first_not_of(" \t");
  // An all-blank or empty item gives an empty view.
  if (a == std::string_view::npos) return {};
  return voce.substr(a, voce.find_last_not_of(" \t") - a + 1);
}

// Text in UTF-16 without its byte-order mark: every other byte of its ASCII
// is NUL.
bool utf16_senza_bom(std::string_view t) {
  if (t.size() < 4) return false;
  // For example, "A\0B\0" is little-endian. Four bytes are the least needed to see the pattern
  // twice.
  const bool le = t[0] != '\0' && t[1] == '\0' && t[2] != '\0' && t[3] == '\0';
  const bool be = t[0] == '\0' && t[1] != '\0' && t[2] == '\0' && t[3] != '\0';
  return le || be;
}

// The else-if chain keeps only the first file-wide cause. The BOM flag is set separately and used
// later, for the first item only.
lettore_voci::lettore_voci(std::string_view testo) : testo_(testo) {
  bom_ = testo_.starts_with("\xEF\xBB\xBF");
  if (testo_.empty()) {
    causa_file_ = "il file e' vuoto";
  } else if (testo_.starts_with("\xFF\xFE") || testo_.starts_with("\xFE\xFF") ||
             utf16_senza_bom(testo_)) {
    causa_file_ = "probabile causa: il file e' in UTF-16 (va salvato in Windows-1252)";
  } else if (testo_.find('\n') == std::string_view::npos) {
    const std::size_t cr = testo_.find('\r');
    // With no LF anywhere, a CR that is not the last byte means lines end with CR alone.
    if (cr != std::string_view::npos && cr + 1 < testo_.size())
      causa_file_ =
          "probabile causa: le righe finiscono con il solo CR (vanno salvate con CR LF o LF)";
  }
}

// Lines counted from the last position asked, forwards or back, so that the
// count over a whole reading stays linear.
std::int32_t lettore_voci::riga_di(std::size_t p) const {
  const char* const testo = testo_.data();
  if (p < contato_fino_a_) {
    for (std::size_t k = p; k < contato_fino_a_; ++k)
      if (testo[k] == '\n') --righe_contate_;
    contato_fino_a_ = p;
    return righe_contate_ + 1;
  }
  const char* q = testo + contato_fino_a_;
  const char* const fine_tratto = testo + p;
  while (q < fine_tratto) {
    const void* a_capo = std::memchr(q, '\n', static_cast<std::size_t>(fine_tratto - q));
    if (a_capo == nullptr) break;
    ++righe_contate_;
    q = static_cast<const char*>(a_capo) + 1;
  }
  contato_fino_a_ = p;
  return righe_contate_ + 1;
}

void lettore_voci::segna_inizio_record() {
  voce_altrove_.reset();
  resto_dopo_virgolette_.reset();
  // Searching from `pos_ - 1` lets the LF just consumed as the keyword's delimiter count as the
  // record's line end, when the keyword stood alone on its line.
  fine_riga_record_ = testo_.find('\n', pos_ == 0 ? 0 : pos_ - 1);
}

// An item that starts past the line end after its record's keyword: the
// first such is kept, with its text, to name what the record swallowed.
void lettore_voci::nota_inizio_voce(std::size_t p) {
  inizio_ultima_voce_ = p;
  // Items on the record's own line, or any after the first stray one, leave the note untouched.
  if (voce_altrove_ || fine_riga_record_ == std::string_view::npos || p <= fine_riga_record_)
    return;
  voce_altrove_ = voce_altrove{riga_di(p), leggibile(testo_.substr(p, fine_voce(p) - p))};
}

// Returns the half-open range [start, end) of the last item begun. A closed quoted item spans both
// quotes. Otherwise trailing blanks are dropped.
std::pair<std::size_t, std::size_t> lettore_voci::tratto_ultima_voce() const {
  const std::size_t inizio = std::min(inizio_ultima_voce_, testo_.size());
  std::size_t fine = fine_voce(inizio);
  if (inizio < testo_.size() && testo_[inizio] == '"') {
    const std::size_t chiusa = testo_.find('"', inizio + 1);
    if (chiusa != std::string_view::npos) return {inizio, chiusa + 1};
  }
  while (fine > inizio && spazio(testo_[fine - 1])) --fine;
  return {inizio, fine};
}

void lettore_voci::salta_riga() {
  while (pos_ < testo_.size() && !fine_riga(pos_)) ++pos_;
  // Consumes the line end itself, so the cursor lands on the next line.
  consuma_delimitatore();
}

std::int32_t lettore_voci::riga() const {
  return riga_di(pos_);
}

// A line ends with LF or CR LF; a CR that closes the file counts as one too.
bool lettore_voci::fine_riga(std::size_t p) const {
  if (testo_[p] == '\n') return true;
  // A CR followed by something other than LF is ordinary item text.
  return testo_[p] == '\r' && (p + 1 == testo_.size() || testo_[p + 1] == '\n');
}

// Valid only where `fine_riga(p)` holds: a CR there is followed by LF, unless it is the file's
// last byte.
std::size_t lettore_voci::lunghezza_fine_riga(std::size_t p) const {
  return testo_[p] == '\r' && p + 1 < testo_.size() ? 2 : 1;
}

void lettore_voci::salta_spazi() {
  while (pos_ < testo_.size() && spazio(testo_[pos_])) ++pos_;
}

// Consumes at most one delimiter. Anything else at the cursor is left in place.
void lettore_voci::consuma_delimitatore() {
  if (pos_ == testo_.size()) return;
  if (testo_[pos_] == ',')
    ++pos_;
  else if (fine_riga(pos_))
    pos_ += lunghezza_fine_riga(pos_);
}

std::size_t lettore_voci::fine_voce(std::size_t da) const {
  std::size_t p = da;
  while (p < testo_.size() && testo_[p] != ',' && !fine_riga(p)) ++p;
  return p;
}

void lettore_voci::fallisci_fine(std::string_view campo) const {
  std::string d = "fine del file dentro un record";
  if (!campo.empty()) d += " (manca il campo " + std::string(campo) + ")";
  throw fallimento_lettura(d);
}

// Requires `inizio` to be a valid position in the text, since it is read unchecked.
void lettore_voci::fallisci_voce(std::size_t inizio, std::string_view motivo,
                                 std::string_view campo, larghezza l) const {
  std::size_t fine_item = fine_voce(inizio);
  if (testo_[inizio] == '"') {
    const std::size_t chiusa = testo_.find('"', inizio + 1);
    // A closed quoted item is shown whole, even past the comma where `fine_voce` would stop.
    if (chiusa != std::string_view::npos) fine_item = std::max(fine_item, chiusa + 1);
  }
  while (fine_item > inizio && spazio(testo_[fine_item - 1])) --fine_item;
  const std::string_view voce = testo_.substr(inizio, fine_item - inizio);
  std::string d = "voce \"" + leggibile(voce) + "\" " + std::string(motivo) + " per il campo " +
                  std::string(campo) + " (" + std::string(limiti_di(l).descrizione) + ")" +
                  cause_della_voce(voce);
  // An item from a line after the record's: the record is a field short.
  if (fine_riga_record_ != std::string_view::npos && inizio > fine_riga_record_)
    d += "; probabile causa: al record della riga " + std::to_string(riga_di(fine_riga_record_)) +
         " manca un campo, e questa voce e' della riga " + std::to_string(riga_di(inizio));
  // The byte-order mark belongs to the file's first item alone.
  if (bom_ && inizio == 0) d += "; " + std::string(causa_bom);
  throw fallimento_lettura(d);
}

// Blanks between the groups of a number's thousands: the groups would be
// read as numbers of their own.
void lettore_voci::controlla_migliaia(std::size_t inizio, std::size_t fine_numero,
                                      std::string_view campo) const {
  std::string scritto(testo_.substr(inizio, fine_numero - inizio));
  std::size_t q = fine_numero;
  for (;;) {
    std::size_t c = q;
    while (c < testo_.size() && testo_[c] == ' ') ++c;
    std::size_t f = c;
    while (f < testo_.size() && cifra(testo_[f])) ++f;
    // The group must end at a blank, comma, line end or the file's end.
    if (f - c != 3 ||
        (f < testo_.size() && !spazio(testo_[f]) && testo_[f] != ',' && !fine_riga(f)))
      break;
    scritto += " " + std::string(testo_.substr(c, 3));
    q = f;
  }
  // No following group was found.
  if (q == fine_numero) return;
  const auto unite = migliaia(scritto, ' ');
  // A first group not valid as thousands, e.g. "0" or "1234", is left to be read normally.
  if (!unite) return;
  // "11 e 500", "1, 000 e 000": the numbers it would be read as.
  std::string numeri;
  for (std::size_t da = 0; da < scritto.size();) {
    const std::size_t spazio_dopo = scritto.find(' ', da);
    const std::size_t a = spazio_dopo == std::string::npos ? scritto.size() : spazio_dopo;
    if (!numeri.empty()) numeri += a == scritto.size() ? " e " : ", ";
    numeri += scritto.substr(da, a - da);
    da = a + 1;
  }
  throw voce_fraintesa("spazio come separatore delle migliaia in \"" + leggibile(scritto) +
                       "\" (campo " + std::string(campo) + "): sarebbe letto come " +
                       std::to_string(std::count(scritto.begin(), scritto.end(), ' ') + 1) +
                       " numeri, " + numeri + ", e i campi dopo slitterebbero; scrivete " + *unite +
                       ", senza separatore");
}

void lettore_voci::leggi_testo(std::string& voce, std::string_view campo) {
  // At the end of input the read fails as a truncated record naming `campo`.
  if (fine()) fallisci_fine(campo);
  salta_spazi();
  nota_inizio_voce(pos_);
  std::size_t da = pos_;
  std::size_t a = 0;
  if (pos_ < testo_.size() && testo_[pos_] == '"') {
    da = pos_ + 1;
    // The closing quote is simply the next '"', so quoted text may hold commas and line ends.
    a = testo_.find('"', da);
    if (a == std::string_view::npos)
      throw fallimento_lettura("virgolette non chiuse nella voce \"" +
                               leggibile(testo_.substr(da, fine_voce(da) - da)) + "\"");
    if (std::memchr(testo_.data() + da, '\n', a - da) != nullptr)
      virgolette_ = virgolette{riga_di(da), riga_di(a)};
    pos_ = fine_voce(a + 1);
    const std::string_view resto = senza_spazi(testo_.substr(a + 1, pos_ - a - 1));
    // Non-blank text between the closing quote and the delimiter is kept for diagnosis and dropped
    // from the item.
    if (!resto.empty()) resto_dopo_virgolette_ = leggibile(resto);
  } else {
    pos_ = fine_voce(pos_);
    a = pos_;
    while (a > da && spazio(testo_[a - 1])) --a;
  }
  if (a - da > lunghezza_massima_testo)
    throw fallimento_lettura("testo di " + std::to_string(a - da) +
                             " byte, oltre il massimo di 65535");
  voce.assign(testo_.data() + da, a - da);
  consuma_delimitatore();
}

// True when the cursor sits just after a comma and the next non-blank character, past an optional
// sign, is a digit.
bool lettore_voci::segue_un_numero() const {
  if (pos_ == 0 || testo_[pos_ - 1] != ',') return false;
  std::size_t p = pos_;
  while (p < testo_.size() && spazio(testo_[p])) ++p;
  if (p < testo_.size() && (testo_[p] == '-' || testo_[p] == '+')) ++p;
  return p < testo_.size() && cifra(testo_[p]);
}

std::int64_t lettore_voci::leggi_numero(larghezza l, std::string_view campo) {
  if (fine()) fallisci_fine(campo);
  salta_spazi();
  nota_inizio_voce(pos_);
  const std::size_t inizio = pos_;
  std::size_t p = pos_;
  // An empty item reads as 0 and still consumes its delimiter.
  if (p == testo_.size() || testo_[p] == ',' || fine_riga(p)) {
    consuma_delimitatore();
    return 0;
  }
  const bool negativo = testo_[p] == '-';
  if (testo_[p] == '-' || testo_[p] == '+') ++p;
  const std::size_t prima_cifra = p;
  // Past 13 digits the value fits no field; the digits are still walked so
  // that the message shows the whole item.
  std::int64_t valore = 0;
  bool enorme = false;
  for (; p < testo_.size() && cifra(testo_[p]); ++p) {
    // After 12 digits the value is at most 999,999,999,999, so a 13th digit still fits in int64.
    // From the 14th on, only the flag is set, and it later forces the range failure.
    if (valore > 999'999'999'999LL)
      enorme = true;
    else
      valore = valore * 10 + (testo_[p] - '0');
  }
  // A sign with no digits, or digits followed by other text such as "3.5" or "12a", is not an
  // integer.
  if (p == prima_cifra ||
      (p < testo_.size() && !spazio(testo_[p]) && testo_[p] != ',' && !fine_riga(p)))
    fallisci_voce(inizio, "non e' un numero intero", campo, l);
  // The thousands check runs before the range check, so "40 000" is diagnosed as a split number
  // even though 40 alone would fit.
  if (p < testo_.size() && testo_[p] == ' ') controlla_migliaia(inizio, p, campo);
  if (negativo) valore = -valore;
  const limiti lim = limiti_di(l);
  if (enorme || valore < lim.minimo || valore > lim.massimo)
    fallisci_voce(inizio, "fuori dall'intervallo", campo, l);
  pos_ = p;
  salta_spazi();
  consuma_delimitatore();
  return valore;
}

}  // namespace compattatore
