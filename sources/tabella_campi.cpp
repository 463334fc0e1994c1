// The records of the two source files and their fields (sources/campi_record.h).
// Data only: the reader, the guide's field reference and every description
// of a record take their names, widths, ranges and meanings from here.
#include <array>

#include "sources/campi_record.h"

namespace compattatore {

namespace {

// Short names for the two widths the table sets explicitly. A field that names no `ampiezza` keeps
// campo_record's default, and the reader reads every field at the width its entry here gives.
constexpr larghezza l16 = larghezza::intero_16;
constexpr larghezza l8 = larghezza::byte;

// The `fuori` text of fields whose out-of-range value draws only a plain warning: massa frenata,
// vetture, the clock, sabbia, f_tt and the station's hours, minutes and seconds.
constexpr std::string_view avviso = "avviso";
// The `vincolo` of every positioned record except the station: position + 100 m must lie on the
// grid, the margine_controllo of sources/lettura.h. The station uses 800 instead
// (margine_stazione).
constexpr std::string_view in_griglia = "con 100 m in più, entro la griglia (errore 15)";
// The `effetto` of the station fields the program only stores: each goes, as written, to the item
// field of the same name.
constexpr std::string_view solo_memorizzato = "Il programma lo scrive così com'è.";

// ---- The line source, [generale] part ------------------------------------

constexpr campo_record campi_lunghezza[] = {
    {.nome = "lunghezza",
     .minimo = 0,
     .massimo = 1000000,
     .fuori = "errore 1, o errore 25 se negativa",
     .unita = "m",
     .destinazione = "voce 84, `valore_2`",
     .effetto = "La lunghezza del percorso. Dimensiona la griglia, celle da 0 ad "
                "arrotonda((lunghezza + 7000)/50), e il tracciato, metri da 0 a lunghezza + 7000."},
};

// Shared by the three progressiva records (tre, due, uno), so all three carry the same names,
// multiples and effects. With the new scenario's values, uno 1000,0,0 and two all-zero records,
// uno has the largest first value and takes slot 81. With terzo 1 and secondo 250 the stored
// `valore_2` is 350, and the multiple-of-50 check (error 2) runs on that raised value.
constexpr campo_record campi_progressiva[] = {
    {.nome = "primo valore",
     .multiplo = 50,
     .fuori = "errore 2, controllato a fine lettura",
     .unita = "m",
     .destinazione = "voce 81, 82 o 83 secondo il riordino, `valore_1`",
     .effetto = "Le tre progressive vanno nelle voci 81, 82, 83 dal primo valore più grande; se "
                "il più grande è di due o tre progressive, tutti e nove i valori diventano 0.",
     .solo_simulatore = true},
    {.nome = "secondo valore",
     .multiplo = 50,
     .fuori = "errore 2, controllato dopo l'aumento di 100",
     .unita = "m",
     .destinazione = "voce 81, 82 o 83, `valore_2`",
     .effetto = "Cresce di 100 se il terzo valore è 1. Se i tre primi valori sommano a 0, decide "
                "il riordino.",
     .solo_simulatore = true},
    {.nome = "terzo valore",
     .destinazione = "voce 81, 82 o 83, `valore_3`",
     .effetto = "Con 1 il secondo valore cresce di 100.",
     .solo_simulatore = true},
};

// Each of the three sfondo records writes one value of voce 85, and not in their names' order: uno
// goes to `valore_1`, due to `valore_3`, tre to `valore_2`.
constexpr campo_record campi_sfondo_uno[] = {
    {.nome = "sfondo",
     .destinazione = "voce 85, `valore_1`",
     .effetto = "Valore di ambientazione (lo scenario incorporato scrive 4000).",
     .solo_simulatore = true},
};
// Writes `valore_3` of voce 85, though named second.
constexpr campo_record campi_sfondo_due[] = {
    {.nome = "sfondo",
     .destinazione = "voce 85, `valore_3`",
     .effetto = "Valore di ambientazione (lo scenario incorporato scrive 1000).",
     .solo_simulatore = true},
};
// Writes `valore_2`. None of the three sfondo fields gives a range or a `fuori` text.
constexpr campo_record campi_sfondo_tre[] = {
    {.nome = "sfondo",
     .destinazione = "voce 85, `valore_2`",
     .effetto = "Valore di ambientazione (lo scenario incorporato scrive 1).",
     .solo_simulatore = true},
};

// Both ends must be multiples of 50 (errors 3 and 4). The keyword's digit, not a field, fills
// `valore_3`: `ripetizione segnali 9 codici, 1000, 2000` stores 1000, 2000 and 9. An end of 0
// stores 0 there instead, and the stretch does not exist.
constexpr campo_record campi_ripetizione[] = {
    {.nome = "inizio",
     .multiplo = 50,
     .fuori = "errore 3",
     .unita = "m",
     .destinazione = "voce 86, `valore_1`",
     .effetto = "Inizio del tratto attrezzato con la ripetizione dei segnali; può stare oltre la "
                "fine del percorso."},
    {.nome = "fine",
     .multiplo = 50,
     .fuori = "errore 4",
     .unita = "m",
     .destinazione = "voce 86, `valore_2`",
     .effetto = "Fine del tratto. La voce 86 riceve in `valore_3` 4 o 9, la cifra della parola "
                "chiave, oppure 0 se la fine è 0: allora il tratto non c'è."},
};

// ---- The line source, data part ------------------------------------------

constexpr campo_record campi_pendenza[] = {
    {.nome = "posizione",
     .vincolo = in_griglia,
     .unita = "m",
     .destinazione = "`pendenza` delle celle da arrotonda(posizione/50) fino alla riga seguente",
     .effetto = "Da dove vale la pendenza. Le righe vanno in ordine, la prima a 0."},
    {.nome = "pendenza",
     .minimo = -100,
     .massimo = 155,
     .fuori = "avviso: il simulatore riceve un altro valore",
     .unita = "per mille",
     .destinazione = "`pendenza` della cella: pendenza + 100, ultimi 8 bit",
     .effetto = "Pendenza della linea, positiva in salita; l'ultima riga vale fino alla fine "
                "della griglia tranne le ultime tre celle."},
};

// The keyword carries the side and the degree, so the fields hold only where the curve starts and
// how long it is. Traced on `curvad5, 1850, 300`: right-hand, degree 5, radius 500 m, turning
// metres 1851 to 2150. Both 1850 + 100 and 1850 + 300 must lie on the grid, the second under error
// 25. A length of 0 draws a warning and bends nothing.
constexpr campo_record campi_curva[] = {
    {.nome = "inizio",
     .vincolo = in_griglia,
     .unita = "m",
     .destinazione = "tracciato (`LINEA_linea.dat`): la curva gira dal metro inizio + 1",
     .effetto = "La parola chiave dà il lato, `d` destra e `s` sinistra, e il grado da 1 a 6: "
                "raggio 10000, 5000, 2500, 1000, 500, circa 333 m. Tra le curve la linea è "
                "dritta."},
    {.nome = "lunghezza",
     .minimo = 1,
     .fuori = "avviso: nessun tratto curvo",
     .vincolo = "inizio + lunghezza entro la griglia (errore 25)",
     .unita = "m",
     .destinazione = "tracciato: i metri da inizio + 1 a inizio + lunghezza",
     .effetto = "Quanti metri gira la curva; la curva seguente comincia dopo la sua fine."},
};

// Traced on `montagna, 3000, 17600, 11`: cells round(3000/50) = 60 to round(17600/50 − 1) = 351
// get `tipo_montagna` 11 − 10 = 1. Since 11 is over 10, one empty cell in every 4, 200 m apart,
// also gets `tipo_cella` 11. The top of the range, 265, stores 255. A stretch starting 150 m or
// less after the end of the one written before takes type 3 instead.
constexpr campo_record campi_montagna[] = {
    {.nome = "inizio",
     .vincolo = in_griglia,
     .unita = "m",
     .destinazione = "`tipo_montagna` dalla cella arrotonda(inizio/50)",
     .effetto = "Inizio del tratto di montagna."},
    {.nome = "fine",
     .unita = "m",
     .destinazione = "`tipo_montagna` fino alla cella arrotonda(fine/50 − 1)",
     .effetto = "Fine del tratto; le celle oltre la griglia sono tralasciate."},
    {.nome = "tipo",
     .minimo = 0,
     .massimo = 265,
     .fuori = "avviso: il simulatore riceve un altro tipo",
     .destinazione = "`tipo_montagna` delle celle del tratto: il tipo, meno 10 se supera 10; "
                     "`tipo_cella` 11 in una cella vuota ogni 4 se supera 10",
     .effetto = "Oltre 10 il tratto ha un segno di montagna ogni 200 m (lo scenario incorporato "
                "scrive 11 e 12). Diventa 3 se il tratto comincia a 150 m o meno dalla fine del "
                "tratto scritto prima.",
     .solo_simulatore = true},
};

// Shared `fuori` texts of campi_indicatore: this one for the six speeds, the next for the two
// stripe counts.
constexpr std::string_view velocita_indicatore = "avviso: il simulatore legge un'altra velocità";
constexpr std::string_view strisce = "avviso: il simulatore legge male le strisce";

// Each s speed is packed with its d speed as fifth · 100 + fifth, and the stripes as s · 10 + d. A
// d speed above 495 (99 fifths) or a d stripe count above 9 therefore runs into its s partner's
// digits. Traced on `indicatori_vmax, 15350, 75, 85, 85, 2, , , , 0`: cell round(15350/50 + 1) =
// 308, `dato_1` 15·100 + 0 = 1500, `dato_2` and `dato_3` 1700, `dato_4` 20. The empty d speeds
// count as 0, as vad's text says. A vas of 3300 would give 66000, past 16 bits: error 25.
constexpr campo_record campi_indicatore[] = {
    {.nome = "posizione",
     .vincolo = in_griglia,
     .unita = "m",
     .destinazione = "cella arrotonda(posizione/50 + 1): `tipo_cella` 6",
     .effetto = "La cella deve essere libera (errore 21)."},
    {.nome = "vas",
     .minimo = 0,
     .massimo = 495,
     .multiplo = 5,
     .fuori = velocita_indicatore,
     .unita = "km/h",
     .destinazione = "`dato_1` = vas/5 · 100 + vad/5",
     .effetto = "Velocità massima del rango A, serie s.",
     .solo_simulatore = true},
    {.nome = "vbs",
     .minimo = 0,
     .massimo = 495,
     .multiplo = 5,
     .fuori = velocita_indicatore,
     .unita = "km/h",
     .destinazione = "`dato_2` = vbs/5 · 100 + vbd/5",
     .effetto = "Velocità massima del rango B, serie s.",
     .solo_simulatore = true},
    {.nome = "vcs",
     .minimo = 0,
     .massimo = 495,
     .multiplo = 5,
     .fuori = velocita_indicatore,
     .unita = "km/h",
     .destinazione = "`dato_3` = vcs/5 · 100 + vcd/5",
     .effetto = "Velocità massima del rango C, serie s.",
     .solo_simulatore = true},
    {.nome = "strisces",
     .minimo = 0,
     .massimo = 9,
     .fuori = strisce,
     .destinazione = "`dato_4` = strisces · 10 + strisced",
     .effetto = "Strisce del cartello, serie s (lo scenario incorporato dà 2, 1 e 0 a tre "
                "cartelli in fila).",
     .solo_simulatore = true},
    {.nome = "vad",
     .minimo = 0,
     .massimo = 495,
     .multiplo = 5,
     .fuori = velocita_indicatore,
     .unita = "km/h",
     .destinazione = "`dato_1`, con vas",
     .effetto = "Velocità massima del rango A, serie d (vuota, cioè 0, nello scenario "
                "incorporato).",
     .solo_simulatore = true},
    {.nome = "vbd",
     .minimo = 0,
     .massimo = 495,
     .multiplo = 5,
     .fuori = velocita_indicatore,
     .unita = "km/h",
     .destinazione = "`dato_2`, con vbs",
     .effetto = "Velocità massima del rango B, serie d.",
     .solo_simulatore = true},
    {.nome = "vcd",
     .minimo = 0,
     .massimo = 495,
     .multiplo = 5,
     .fuori = velocita_indicatore,
     .unita = "km/h",
     .destinazione = "`dato_3`, con vcs",
     .effetto = "Velocità massima del rango C, serie d.",
     .solo_simulatore = true},
    {.nome = "strisced",
     .minimo = 0,
     .massimo = 9,
     .fuori = strisce,
     .destinazione = "`dato_4`, con strisces",
     .effetto = "Strisce del cartello, serie d.",
     .solo_simulatore = true},
};

// The position cell must be free (error 6). The text goes to an item counted down from 80, so the
// third board's text is in voce 78. Stations are numbered up from voce 1, and boards and stations
// share that item range, at most 78 together.
constexpr campo_record campi_cartello[] = {
    {.nome = "posizione",
     .vincolo = in_griglia,
     .unita = "m",
     .destinazione = "cella arrotonda(posizione/50 + 1): `tipo_cella` 14, `dato_1` la voce del "
                     "testo",
     .effetto = "La cella deve essere libera (errore 6)."},
    {.nome = "testo",
     .testo = true,
     .vincolo = "una virgola solo tra virgolette; in Windows-1252",
     .destinazione = "`testo` della voce 80 per il primo cartello, 79 per il secondo, e così via",
     .effetto = "Il testo del cartello. Cartelli e stazioni insieme al più 78."},
};

// ---- The service source --------------------------------------------------

constexpr campo_record campi_massa_frenata[] = {
    {.nome = "massa frenata",
     .minimo = 0,
     .fuori = avviso,
     .unita = "%",
     .destinazione = "voce 84, `valore_1`",
     .effetto = "Percentuale di massa frenata del treno (lo scenario incorporato scrive 75).",
     .solo_simulatore = true},
};

// Like massa frenata, one value of voce 84 that a second record replaces. The table gives it a
// minimum but no maximum.
constexpr campo_record campi_vetture[] = {
    {.nome = "vetture",
     .minimo = 0,
     .fuori = avviso,
     .destinazione = "voce 84, `valore_3`",
     .effetto = "Numero dei veicoli del treno (lo scenario incorporato scrive 11).",
     .solo_simulatore = true},
};

// The shared `effetto` of the velocita and aderenza positions. The pendenza rows carry their own
// text, which says nothing of the cells before the first row.
constexpr std::string_view posizione_riempimento =
    "Da dove vale il valore. Le righe vanno in ordine, la prima a 0: le celle prima della prima "
    "riga ricevono 0.";

// Stored as a fifth in one byte. 75 km/h gives 15; 77 is not a multiple of 5, so it draws a
// warning and gives round(15.4) = 15. The maximum 1275 is 255 fifths. 1277 still rounds to 255,
// while 1278 rounds to 256, which no byte holds: error 25.
constexpr campo_record campi_velocita[] = {
    {.nome = "posizione",
     .vincolo = in_griglia,
     .unita = "m",
     .destinazione = "`velocita_linea` delle celle da arrotonda(posizione/50) fino alla riga "
                     "seguente",
     .effetto = posizione_riempimento},
    {.nome = "velocita",
     .minimo = 0,
     .massimo = 1275,
     .multiplo = 5,
     .fuori = "non multipla di 5: avviso, arrotondata; oltre 1277: errore 25",
     .unita = "km/h",
     .destinazione = "`velocita_linea` della cella: arrotonda(velocita/5)",
     .effetto = "Velocità massima della linea; l'ultima riga vale fino alla fine della griglia "
                "tranne le ultime tre celle."},
};

// Stored in one byte. A value past 255 draws a warning and keeps its low 8 bits, so 300 reaches
// the simulator as 300 − 256 = 44.
constexpr campo_record campi_aderenza[] = {
    {.nome = "posizione",
     .vincolo = in_griglia,
     .unita = "m",
     .destinazione = "`aderenza` delle celle da arrotonda(posizione/50) fino alla riga seguente",
     .effetto = posizione_riempimento},
    {.nome = "aderenza",
     .minimo = 0,
     .massimo = 255,
     .fuori = "avviso: il simulatore ne riceve gli ultimi 8 bit",
     .unita = "%",
     .destinazione = "`aderenza` della cella",
     .effetto = "Aderenza delle rotaie in percentuale (lo scenario incorporato usa 110, 90 e 100).",
     .solo_simulatore = true},
};

// The start clock: three 16-bit fields into voce 86. The station's hours, minutes and seconds of
// the same names use the default width instead. The record's description lets the three numbers be
// parted by blanks alone, as its example does.
constexpr campo_record campi_orologio[] = {
    {.nome = "ore",
     .ampiezza = l16,
     .minimo = 0,
     .massimo = 23,
     .fuori = avviso,
     .unita = "h",
     .destinazione = "voce 86, `intero_3`",
     .effetto = "L'ora dell'orologio all'inizio dello scenario.",
     .solo_simulatore = true},
    {.nome = "minuti",
     .ampiezza = l16,
     .minimo = 0,
     .massimo = 59,
     .fuori = avviso,
     .unita = "min",
     .destinazione = "voce 86, `intero_4`",
     .effetto = "I minuti dell'orologio all'inizio.",
     .solo_simulatore = true},
    {.nome = "secondi",
     .ampiezza = l16,
     .minimo = 0,
     .massimo = 59,
     .fuori = avviso,
     .unita = "s",
     .destinazione = "voce 86, `intero_5`",
     .effetto = "I secondi dell'orologio all'inizio.",
     .solo_simulatore = true},
};

// One 16-bit field into `intero_1` of voce 86. Unlike vetture, the record below carries no
// `una_volta`.
constexpr campo_record campi_sabbia[] = {
    {.nome = "sabbia",
     .ampiezza = l16,
     .minimo = 0,
     .fuori = avviso,
     .destinazione = "voce 86, `intero_1`",
     .effetto = "Scorta di sabbia del treno (lo scenario incorporato scrive 300).",
     .solo_simulatore = true},
};

// Shared `fuori` text of every digit field of the signal.
constexpr std::string_view cifra_segnale = "avviso: il simulatore legge male i valori del segnale";

// Each s value is paired with its d value as s · 10 + d, hence the one-digit ranges. sx and dx
// stop at 2, which keeps 3 · sx + dx at most 8, one digit under rapp's tens. Traced on `segnale,
// 59700, 2, 2, 3, 0, 1, 2, 2, 1, 0, 255`: cell 1195, `dato_1` 22, `dato_2` 31, `dato_3` 0,
// `dato_4` 1·10 + 6 + 2 = 18. Approach codes 81 to 84 go in cells 1193, 1191, 1189 and 1187, and,
// sx being 2, `tempo_segnale` is 255.
constexpr campo_record campi_segnale[] = {
    {.nome = "posizione",
     .vincolo = in_griglia,
     .unita = "m",
     .destinazione = "cella c = arrotonda(posizione/50 + 1): `tipo_cella` 1; codici di "
                     "avvicinamento in `avviso` delle celle c − 2, c − 4, c − 6, c − 8",
     .effetto = "La cella deve essere libera (errore 16). Il programma aggiunge abbattimenti "
                "prima dei segnali vicini a un rallentamento."},
    {.nome = "sx",
     .minimo = 0,
     .massimo = 2,
     .fuori = cifra_segnale,
     .destinazione = "`dato_4` = rapp · 10 + sx · 3 + dx; codici di avvicinamento "
                     "(3 · sx + dx) · 10 + 1 … + 4",
     .effetto = "Tipo del lato s del segnale; con 2 il segnale porta il tempo (lo scenario "
                "incorporato usa 1 e 2).",
     .solo_simulatore = true},
    {.nome = "s1",
     .minimo = 0,
     .massimo = 9,
     .fuori = cifra_segnale,
     .destinazione = "`dato_1` = s1 · 10 + d1",
     .effetto = "Primo valore del lato s.",
     .solo_simulatore = true},
    {.nome = "s2",
     .minimo = 0,
     .massimo = 9,
     .fuori = cifra_segnale,
     .destinazione = "`dato_2` = s2 · 10 + d2",
     .effetto = "Secondo valore del lato s.",
     .solo_simulatore = true},
    {.nome = "s3",
     .minimo = 0,
     .massimo = 9,
     .fuori = cifra_segnale,
     .destinazione = "`dato_3` = s3 · 10 + d3",
     .effetto = "Terzo valore del lato s.",
     .solo_simulatore = true},
    {.nome = "rapp",
     .minimo = 0,
     .massimo = 9,
     .fuori = cifra_segnale,
     .destinazione = "`dato_4`, con sx e dx",
     .effetto = "Valore aggiuntivo (lo scenario incorporato usa 0 e 1).",
     .solo_simulatore = true},
    {.nome = "dx",
     .minimo = 0,
     .massimo = 2,
     .fuori = cifra_segnale,
     .destinazione = "`dato_4`, con sx e rapp; codici di avvicinamento",
     .effetto = "Tipo del lato d del segnale. Con sx e dx 2 i codici di avvicinamento sono "
                "quelli di una stazione, da 81 a 84.",
     .solo_simulatore = true},
    {.nome = "d1",
     .minimo = 0,
     .massimo = 9,
     .fuori = cifra_segnale,
     .destinazione = "`dato_1`, con s1",
     .effetto = "Primo valore del lato d.",
     .solo_simulatore = true},
    {.nome = "d2",
     .minimo = 0,
     .massimo = 9,
     .fuori = cifra_segnale,
     .destinazione = "`dato_2`, con s2",
     .effetto = "Secondo valore del lato d.",
     .solo_simulatore = true},
    {.nome = "d3",
     .minimo = 0,
     .massimo = 9,
     .fuori = cifra_segnale,
     .destinazione = "`dato_3`, con s3",
     .effetto = "Terzo valore del lato d.",
     .solo_simulatore = true},
    {.nome = "tempo",
     .minimo = 0,
     .massimo = 255,
     .fuori = "avviso: il simulatore ne riceve gli ultimi 8 bit",
     .vincolo = "conta solo con sx 2: altrimenti, se non è 0, avviso",
     .destinazione = "`tempo_segnale` della cella, se sx è 2; altrimenti 0",
     .effetto = "Tempo del segnale: 0, oppure da 101 a 255; da 1 a 100 diventa 101.",
     .solo_simulatore = true},
};

// Shared `fuori` text of the rallentamento v and d_v fields and the abbattimento speed, whose
// ranges are those of a signed 16-bit integer.
constexpr std::string_view sedici_bit = "avviso: il simulatore ne riceve gli ultimi 16 bit";

// One record fills up to three cells, plus four more with f_ta. Traced on `rallentamento, 75000,
// 50, 100, 1, 0, 0`: start cell round(75000/50 + 1) = 1501, warning cell round(73800/50 + 1) =
// 1477, end cell round(75100/50 + 1) = 1503. v 50 is under 110, so abbattimenti are added every
// 400 m inside. With l 20 the end would fall in round(1501.4) = 1501, the start cell itself. At x
// 1500 or less there is neither warning nor pre-warning.
constexpr campo_record campi_rallentamento[] = {
    {.nome = "x",
     .vincolo = in_griglia,
     .unita = "m",
     .destinazione = "inizio: cella arrotonda(x/50 + 1), `tipo_cella` 3; avviso: cella "
                     "arrotonda((x − 1200)/50 + 1), `tipo_cella` 4, solo con x oltre 1500",
     .effetto = "Inizio del rallentamento. Le celle devono essere libere (errori 17 e 18); "
                "il programma aggiunge abbattimenti nei 950 m prima dell'inizio."},
    {.nome = "v",
     .minimo = -32768,
     .massimo = 32767,
     .fuori = sedici_bit,
     .unita = "km/h",
     .destinazione = "`dato_1` delle celle di avviso, inizio e fine",
     .effetto = "Velocità del rallentamento: sotto 110 km/h il programma aggiunge un "
                "abbattimento ogni 400 m al suo interno."},
    {.nome = "l",
     .vincolo = "almeno 50 m: una fine nella cella d'inizio lascia il rallentamento senza fine",
     .unita = "m",
     .destinazione = "fine: cella arrotonda((x + l)/50 + 1), `tipo_cella` 2",
     .effetto = "Lunghezza del rallentamento; la cella di fine deve essere libera (errore 19)."},
    {.nome = "f_tt",
     .minimo = 0,
     .massimo = 1,
     .fuori = avviso,
     .destinazione = "`dato_3` delle celle di inizio e fine",
     .effetto = "Indicatore «treno intero».",
     .solo_simulatore = true},
    {.nome = "f_ta",
     .destinazione = "se non è 0, `tipo_cella` 5 nelle quattro celle prima dell'avviso, "
                     "`dato_1` da 1 (la più vicina) a 4",
     .effetto = "Se non è 0 il rallentamento ha anche le quattro celle di preavviso, che devono "
                "essere libere (errore 20); senza avviso, cioè con x fino a 1500, non ne ha."},
    {.nome = "d_v",
     .minimo = -32768,
     .massimo = 32767,
     .fuori = sedici_bit,
     .destinazione = "`dato_2` delle celle di avviso, inizio e fine, e delle celle di preavviso "
                     "(da 1 a 4), se non è 0",
     .effetto = "Valore ulteriore; 0 = nessuno.",
     .solo_simulatore = true},
};

// Unlike signals, boards and slowdowns, its cell takes no + 1. `abbattimento, 30000, 60` takes
// cell 600, where a signal at 30000 m would take 601. A speed of 0 or less gives type 13, and
// `dato_1` is written only for a speed above 0.
constexpr campo_record campi_abbattimento[] = {
    {.nome = "posizione",
     .vincolo = in_griglia,
     .unita = "m",
     .destinazione = "cella arrotonda(posizione/50), senza + 1: `tipo_cella` 12, o 13 se la "
                     "velocità è 0 o meno",
     .effetto = "La cella deve essere libera (errore 7)."},
    {.nome = "velocita",
     .minimo = -32768,
     .massimo = 32767,
     .fuori = sedici_bit,
     .unita = "km/h",
     .destinazione = "`dato_1` della cella, se più di 0",
     .effetto = "Velocità controllata; 0 o meno dà un abbattimento nullo.",
     .solo_simulatore = true},
};

// Stations are numbered in file order, the first into voce 1; position must be a multiple of 50
// (error 8) and length of 100 (error 9). Traced on `stazione, 0, 4, 1000, …, 0, 55, 0, QUARVE`:
// type 4 gives the zone −500 to 500 m, a stop in its last cell since 4 is under 25, and `orario`
// 55 · 60 = 3300. The next zone must then start at 850 m or later (error 22). Being the first,
// this station gets `codice_5` and `codice_4` set to 0.
constexpr campo_record campi_stazione[] = {
    {.nome = "posizione",
     .multiplo = 50,
     .fuori = "errore 8",
     .vincolo = "con 800 m in più, entro la griglia (errore 15)",
     .unita = "m",
     .destinazione = "`valore_3` della voce della stazione: voce 1 per la prima del file, 2 per "
                     "la seconda, …",
     .effetto = "Centro della zona di stazione."},
    {.nome = "tipo",
     .ampiezza = l8,
     .destinazione = "`tipo_voce`",
     .effetto = "Decide la zona e la fermata: 5 e 6 zona da p − L a p + 150, 7 e 8 da p − L a "
                "p + L, gli altri da p − L/2 a p + L/2; sotto 25 un punto di fermata "
                "(`tipo_cella` 10) nell'ultima cella della zona e, tranne 5 e 6, i codici di "
                "avvicinamento da 81 a 84 nelle quattro celle prima. Il resto lo sa solo il "
                "simulatore (lo scenario incorporato usa 3, 4, 6, 12, 22, 25, 28)."},
    {.nome = "lunghezza",
     .multiplo = 100,
     .fuori = "errore 9",
     .unita = "m",
     .destinazione = "nessuna: dà `valore_1` e `valore_2`, inizio e fine della zona",
     .effetto = "Lunghezza L della zona di stazione. La zona deve cominciare almeno 350 m dopo "
                "la fine della zona precedente (errore 22)."},
    {.nome = "codice_1",
     .ampiezza = l8,
     .destinazione = "`codice_1`",
     .effetto = solo_memorizzato,
     .solo_simulatore = true},
    {.nome = "codice_5",
     .ampiezza = l8,
     .destinazione = "`codice_5`",
     .effetto = "Azzerato se la zona è più corta di 600 m e per la prima stazione.",
     .solo_simulatore = true},
    {.nome = "codice_4",
     .ampiezza = l8,
     .destinazione = "`codice_4`",
     .effetto = "Se non è 0 la zona dei tipi diversi da 5–8 finisce 50 m dopo. Azzerato per i "
                "tipi 5–8 e per la prima stazione.",
     .solo_simulatore = true},
    {.nome = "intero_1",
     .ampiezza = l16,
     .destinazione = "`intero_1`",
     .effetto = solo_memorizzato,
     .solo_simulatore = true},
    {.nome = "intero_2",
     .ampiezza = l16,
     .destinazione = "`intero_2`",
     .effetto = solo_memorizzato,
     .solo_simulatore = true},
    {.nome = "codice_2",
     .ampiezza = l8,
     .destinazione = "`codice_2`",
     .effetto = solo_memorizzato,
     .solo_simulatore = true},
    {.nome = "intero_3",
     .ampiezza = l16,
     .destinazione = "`intero_3`",
     .effetto = solo_memorizzato,
     .solo_simulatore = true},
    {.nome = "intero_4",
     .ampiezza = l16,
     .destinazione = "`intero_4`",
     .effetto = solo_memorizzato,
     .solo_simulatore = true},
    {.nome = "intero_5",
     .ampiezza = l16,
     .destinazione = "`intero_5`",
     .effetto = solo_memorizzato,
     .solo_simulatore = true},
    {.nome = "codice_3",
     .ampiezza = l8,
     .destinazione = "`codice_3`",
     .effetto = solo_memorizzato,
     .solo_simulatore = true},
    {.nome = "ore",
     .minimo = 0,
     .massimo = 23,
     .fuori = avviso,
     .unita = "h",
     .destinazione = "`orario` = ore · 3600 + minuti · 60 + secondi",
     .effetto = "L'orario della stazione, in secondi dalla mezzanotte."},
    {.nome = "minuti",
     .minimo = 0,
     .massimo = 59,
     .fuori = avviso,
     .unita = "min",
     .destinazione = "`orario`, con ore e secondi",
     .effetto = "I minuti dell'orario."},
    {.nome = "secondi",
     .minimo = 0,
     .massimo = 59,
     .fuori = avviso,
     .unita = "s",
     .destinazione = "`orario`, con ore e minuti",
     .effetto = "I secondi dell'orario."},
    {.nome = "nome",
     .testo = true,
     .vincolo = "una virgola solo tra virgolette; in Windows-1252",
     .destinazione = "`testo`",
     .effetto = "Il nome della stazione."},
};

// Shared description of the three progressiva records.
constexpr std::string_view progressiva =
    "Un punto di riferimento delle progressive chilometriche: tre numeri che il programma "
    "riordina con le altre due progressive.";
// Shared description of the three sfondo records.
constexpr std::string_view sfondo = "Un valore di ambientazione.";

// Every record of both files, line records first. Within a part the reader takes the first record
// whose words a keyword holds, so one record's words must not be held by another's keyword.
// `indicatori_vmax` holds `indicat` but not `cartello`; `cartello_indicatore` holds both of those
// but not `indicatori_v`. `una_volta` marks the single-value records, `cifre_nella_parola` the two
// whose keyword digits belong to them, and `solo_con_tracciato` the curve.
constexpr std::array tabella = {
    record_sorgente{.nome = "lunghezza percorso",
                    .file = sorgente::linea,
                    .parte = parte_sorgente::generale,
                    .parola_1 = "percorso",
                    .parola_2 = "lunghezza",
                    .una_volta = true,
                    .descrizione = "La lunghezza del percorso. Obbligatorio.",
                    .esempio = "lunghezza percorso,    106000",
                    .campi = campi_lunghezza},
    record_sorgente{.nome = "progressiva chilometrica tre",
                    .file = sorgente::linea,
                    .parte = parte_sorgente::generale,
                    .parola_1 = "tre",
                    .parola_2 = "progressiva",
                    .maiuscole = true,
                    .una_volta = true,
                    .descrizione = progressiva,
                    .esempio = "progressiva chilometrica tre,    0,    0,    0",
                    .campi = campi_progressiva},
    record_sorgente{.nome = "progressiva chilometrica due",
                    .file = sorgente::linea,
                    .parte = parte_sorgente::generale,
                    .parola_1 = "due",
                    .parola_2 = "progressiva",
                    .maiuscole = true,
                    .una_volta = true,
                    .descrizione = progressiva,
                    .esempio = "progressiva chilometrica due,    0,    0,    0",
                    .campi = campi_progressiva},
    record_sorgente{.nome = "progressiva chilometrica uno",
                    .file = sorgente::linea,
                    .parte = parte_sorgente::generale,
                    .parola_1 = "uno",
                    .parola_2 = "progressiva",
                    .maiuscole = true,
                    .una_volta = true,
                    .descrizione = progressiva,
                    .esempio = "progressiva chilometrica uno,    1000,    0,    0",
                    .campi = campi_progressiva},
    record_sorgente{.nome = "sfondo uno",
                    .file = sorgente::linea,
                    .parte = parte_sorgente::generale,
                    .parola_1 = "sfondo",
                    .parola_2 = "uno",
                    .maiuscole = true,
                    .una_volta = true,
                    .descrizione = sfondo,
                    .esempio = "sfondo uno,    4000",
                    .campi = campi_sfondo_uno},
    record_sorgente{.nome = "sfondo due",
                    .file = sorgente::linea,
                    .parte = parte_sorgente::generale,
                    .parola_1 = "sfondo",
                    .parola_2 = "due",
                    .maiuscole = true,
                    .una_volta = true,
                    .descrizione = sfondo,
                    .esempio = "sfondo due,    1000",
                    .campi = campi_sfondo_due},
    record_sorgente{.nome = "sfondo tre",
                    .file = sorgente::linea,
                    .parte = parte_sorgente::generale,
                    .parola_1 = "sfondo",
                    .parola_2 = "tre",
                    .maiuscole = true,
                    .una_volta = true,
                    .descrizione = sfondo,
                    .esempio = "sfondo tre,    1",
                    .campi = campi_sfondo_tre},
    record_sorgente{.nome = "ripetizione segnali",
                    .scrittura = "`ripetizione segnali 4 codici` o `ripetizione segnali 9 codici`",
                    .file = sorgente::linea,
                    .parte = parte_sorgente::generale,
                    .parola_1 = "segnali",
                    .parola_2 = "ripetizione",
                    .maiuscole = true,
                    .cifre_nella_parola = true,
                    .una_volta = true,
                    .descrizione = "Il tratto attrezzato con la ripetizione dei segnali, a 4 o a "
                                   "9 codici secondo la cifra della parola chiave (senza né 4 né "
                                   "9: errore 5).",
                    .esempio = "ripetizione segnali 4 codici,    1000,    107500",
                    .campi = campi_ripetizione},

    record_sorgente{.nome = "pendenza",
                    .file = sorgente::linea,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "pendenza",
                    .descrizione = "Una riga delle pendenze: la pendenza da una posizione in poi.",
                    .esempio = "pendenza,  1900,   15",
                    .campi = campi_pendenza},
    record_sorgente{
        .nome = "curva",
        .scrittura = "`curvad1` … `curvad6` (a destra), `curvas1` … `curvas6` (a sinistra)",
        .file = sorgente::linea,
        .parte = parte_sorgente::dati,
        .parola_1 = "curva",
        .solo_con_tracciato = true,
        .cifre_nella_parola = true,
        .descrizione = "Una curva del tracciato in pianta. Con --senza-tracciato non "
                       "viene letta.",
        .esempio = "curvad5,  1850,  300",
        .campi = campi_curva},
    record_sorgente{.nome = "montagna",
                    .file = sorgente::linea,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "montagna",
                    .descrizione = "Un tratto di montagna. Al più 80 (l'81° è l'errore 25).",
                    .esempio = "montagna,   3000,  17600,  11",
                    .campi = campi_montagna},
    record_sorgente{.nome = "indicatori_vmax",
                    .file = sorgente::linea,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "indicatori_v",
                    .descrizione = "Un indicatore di velocità massima. Ogni coppia di velocità "
                                   "s e d diventa un solo numero: fuori dai valori ammessi il "
                                   "simulatore le legge male, e un numero oltre i 16 bit è "
                                   "l'errore 25.",
                    .esempio = "indicatori_vmax,  15350,  75,  85,  85,  2,  ,  ,  ,  0",
                    .campi = campi_indicatore},
    record_sorgente{.nome = "cartello_indicatore",
                    .file = sorgente::linea,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "indicat",
                    .parola_2 = "cartello",
                    .descrizione = "Un cartello indicatore con il suo testo. Al più 80 (l'81° è "
                                   "l'errore 25).",
                    .esempio = "cartello_indicatore,  2800,   (PONTE SUL QUARNA)",
                    .campi = campi_cartello},

    record_sorgente{.nome = "percentuale massa frenata",
                    .file = sorgente::servizio,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "frenata",
                    .parola_2 = "massa",
                    .una_volta = true,
                    .descrizione = "La massa frenata del treno.",
                    .esempio = "percentuale massa frenata,    75",
                    .campi = campi_massa_frenata},
    record_sorgente{.nome = "numero vetture",
                    .file = sorgente::servizio,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "vetture",
                    .una_volta = true,
                    .descrizione = "I veicoli del treno.",
                    .esempio = "numero vetture,    11",
                    .campi = campi_vetture},
    record_sorgente{.nome = "velocita",
                    .file = sorgente::servizio,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "velocit",
                    .descrizione = "Una riga delle velocità della linea: la velocità massima da "
                                   "una posizione in poi.",
                    .esempio = "velocita,       0,    75",
                    .campi = campi_velocita},
    record_sorgente{.nome = "aderenza",
                    .file = sorgente::servizio,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "aderenza",
                    .descrizione = "Una riga delle aderenze: l'aderenza da una posizione in poi.",
                    .esempio = "aderenza,   18000,    90",
                    .campi = campi_aderenza},
    record_sorgente{.nome = "orologio",
                    .file = sorgente::servizio,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "orologio",
                    .una_volta = true,
                    .descrizione = "L'orologio all'inizio dello scenario. I tre numeri si possono "
                                   "separare anche solo con spazi.",
                    .esempio = "orologio,    0               54            0 ",
                    .campi = campi_orologio},
    record_sorgente{.nome = "sabbia",
                    .file = sorgente::servizio,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "sabbia",
                    .descrizione = "La scorta di sabbia del treno.",
                    .esempio = "sabbia,    300",
                    .campi = campi_sabbia},
    record_sorgente{.nome = "segnale",
                    .file = sorgente::servizio,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "segnale",
                    .descrizione = "Un segnale. I valori si impacchettano a due a due: fuori dai "
                                   "valori ammessi il simulatore li legge male.",
                    .esempio = "segnale,   59700,   2, 2, 3,  0, 1,    2,  2,1,0, 255",
                    .campi = campi_segnale},
    record_sorgente{.nome = "rallentamento",
                    .file = sorgente::servizio,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "rallentamento",
                    .descrizione = "Un rallentamento, con il suo avviso 1200 m prima (sezione 8).",
                    .esempio = "rallentamento,   75000,    50,  100, 1,  0,  0",
                    .campi = campi_rallentamento},
    record_sorgente{.nome = "abbattimento",
                    .file = sorgente::servizio,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "abbattimento",
                    .descrizione = "Un controllo di velocità.",
                    .esempio = "abbattimento,   30000,    60",
                    .campi = campi_abbattimento},
    record_sorgente{.nome = "stazione",
                    .file = sorgente::servizio,
                    .parte = parte_sorgente::dati,
                    .parola_1 = "stazione",
                    .descrizione = "Una stazione con il suo orario (sezione 7). Stazioni e "
                                   "cartelli insieme al più 78 (errore 10).",
                    .esempio = "stazione,       0,  4, 1000,  0, 1, 0,  1,1,0,  4,1,1,    1,   "
                               "0,55, 0, QUARVE",
                    .campi = campi_stazione},
};

// The section headers the writers of the two sources use.
constexpr std::string_view intestazioni_linea[] = {"[curve]",    "[pendenze]",    "[montagne]",
                                                   "[cartelli]", "[indicazioni]", "[fine]"};
// These lists serve the warnings, telling a known section header from an unknown keyword.
// `[generale]`, which ends the preamble, is in neither list.
constexpr std::string_view intestazioni_servizio[] = {
    "[aderenze]", "[vel_limite]", "[stazioni]", "[rallentamenti]",
    "[segnali]",  "[codici]",     "[fine]"};

}  // namespace

// The whole table, in the order above, for the reader, the guide and the descriptions alike.
std::span<const record_sorgente> record_sorgenti() {
  return tabella;
}

std::span<const std::string_view> intestazioni_dati(sorgente file) {
  // Any value other than linea gets the service headers.
  if (file == sorgente::linea) return intestazioni_linea;
  return intestazioni_servizio;
}

}  // namespace compattatore
