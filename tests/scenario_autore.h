// A new author's scenario for the tests: 28 km, nearly straight (three
// gentle curves), three stations (the second named in the code page,
// "ROVET\xD2"), a slowdown written at 9000 m for 600 m, a speed board at
// 950 m, a text board, and seventeen signals, the one of line 29 of the
// service source at 12500 m. It compacts with no error and no warning.
// Where each record lands: the signal of line 29 in cell 251 (12550-12600
// m), the slowdown's start in cell 181 and its end in cell 193, the board
// of 950 m in cell 20.
#pragma once

#include <string>

namespace compattatore::prove {

inline const std::string linea_autore =
    "[generale]\r\n"
    "lunghezza percorso,    28000\r\n"
    "progressiva chilometrica uno,    1000,    0,    0\r\n"
    "progressiva chilometrica due,    0,    0,    0\r\n"
    "progressiva chilometrica tre,    0,    0,    0\r\n"
    "sfondo uno,    4000\r\n"
    "sfondo due,    1000\r\n"
    "sfondo tre,    1\r\n"
    "ripetizione segnali 4 codici,    1000,    27500\r\n"
    "[curve]\r\n"
    "curvad1,  4000,  600\r\n"
    "curvas1,  15000,  900\r\n"
    "curvad2,  21000,  300\r\n"
    "[pendenze]\r\n"
    "pendenza,  0,   0\r\n"
    "pendenza,  5000,   8\r\n"
    "pendenza,  11000,   12\r\n"
    "pendenza,  20000,   -4\r\n"
    "[cartelli]\r\n"
    "indicatori_vmax,  950,  100,  100,  100,  0,  ,  ,  ,  0\r\n"
    "indicatori_vmax,  14000,  80,  85,  90,  0,  ,  ,  ,  0\r\n"
    "cartello_indicatore,  6000,  ROVETO 1 KM\r\n"
    "[fine]\r\n";

inline const std::string servizio_autore =
    ".\r\n"
    "[generale]\r\n"
    "numero vetture,    9\r\n"
    "percentuale massa frenata,    80\r\n"
    "sabbia,    200\r\n"
    "orologio,    0               30            0 \r\n"
    "[aderenze]\r\n"
    "aderenza,       0,   100\r\n"
    "[vel_limite]\r\n"
    "velocita,       0,    100\r\n"
    "velocita,   14000,    80\r\n"
    "[stazioni]\r\n"
    "stazione,       0,  4,  800,  0, 1, 0,  1,1,0,  4,1,1,    1,   0,30, 0, MONTALTO\r\n"
    "stazione,    7000,  3,  600,  0, 0, 0,  2,1,0,  2,1,1,    0,   0,36, 0, ROVET\xD2\r\n"
    "stazione,   27000,  4,  800,  0, 1, 0,  4,1,1,  4,1,1,    1,   0,55, 0, CAPOLINEA\r\n"
    "[rallentamenti]\r\n"
    "rallentamento,    9000,    60,  600, 1,  0,  0\r\n"
    "[segnali]\r\n"
    "segnale,    1550,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
    "segnale,    2400,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n"
    "segnale,    3300,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
    "segnale,    4200,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n"
    "segnale,    5100,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
    "segnale,    5900,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n"
    "segnale,    6500,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
    "segnale,   10300,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n"
    "segnale,   11100,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
    "segnale,   11900,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n"
    "segnale,   12500,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
    "segnale,   14500,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n"
    "segnale,   17000,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
    "segnale,   19500,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n"
    "segnale,   22000,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
    "segnale,   24500,   2, 4, 0,  0, 0,    2,  2,0,0, 0\r\n"
    "segnale,   26000,   1, 4, 0,  0, 0,    1,  3,0,0, 0\r\n"
    "[fine]\r\n";

}  // namespace compattatore::prove
