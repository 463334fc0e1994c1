#!/usr/bin/env python3
"""Benchmark of the whole job against the cost of writing its output.

    python3 bench/esegui.py [--ripetizioni N] [--senza-build] [--scenari NOMI]
                            [--senza-linea | --solo-linea]

Builds the Release program and the floor into build/bench (bench/CMakeLists.txt),
generates the 500 km and the 1,000,000 m scenarios (bench/genera_scenario.py),
exports the built-in one, and for each scenario times, with runs interleaved:
  - `compattatore compatta DIR LINEA TRENO --tempi`, in a fresh directory each run;
  - the fixed job (built-in scenario only): a copy of the executable in a fresh
    directory, started with no argument;
  - the floor (bench/pavimento.cpp) on the same output bytes, written the same way;
  - `mostra` on each compacted file, and `confronta` of that build against one
    with its first curve turned the other way.
It prints Markdown tables: medians, program/floor ratio, peak memory against its
limit, the median of every stage from --tempi, and the cost per km, which shows
any growth worse than linear. The authors' commands that write nothing but their
output (controlla, spiega, ...) are timed on the same scenarios, beside compatta.
Then the route page: `disegna` timed the same way, the page's size, and, where
chromium is installed, the time the page reports it took to be drawn in the
headless browser (from the start of the navigation to the end of its script,
layout included); and the same for the page of a whole line (`disegna DIR
LINEA`) of the scenario's train under TRENI_LINEA names.
Last, a whole line: 1,000,000 m run by 20 trains (genera_scenario.py --treni 20):
`compattatore compatta DIR LINEA` on every core and with -j 1, against the floor of
its 41 files written the same way, one after another, and against one
`compatta DIR LINEA TRENO` per train (--solo-linea for this alone). Then the language
server (`compattatore lsp`) with both sources open: the time from a change of the
service source to its diagnostics, and of a hover on a station's time; --solo-lsp
runs only this part.
"""

import argparse
import json
import os
import queue
import re
import shutil
import statistics
import subprocess
import sys
import threading
import time

RADICE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(RADICE, "build", "bench")
LAVORO = os.path.join(BUILD, "corse")
PROGRAMMA = os.path.join(BUILD, "compattatore", "compattatore")
# The environment of every measured process (--ambiente adds to it).
AMBIENTE = dict(os.environ)
PAVIMENTO = os.path.join(BUILD, "pavimento")
MISURA = os.path.join(BUILD, "misura")

RAPPORTO_MASSIMO = 1.5
# The route page: at most this size, written and drawn within these times.
PAGINA_MASSIMA, DISEGNA_MASSIMO, NAVIGATORE_MASSIMO = 2 * 2**20, 1.0, 1.0
# The language server: a change's diagnostics and a hover within these times.
LSP_DIAGNOSTICA_MASSIMA, LSP_HOVER_MASSIMO = 0.030, 0.005
# Peak memory may reach this many times the largest output file, plus 10 MB.
MEMORIA_PER_USCITA, MEMORIA_FISSA = 3, 10 * 2**20


class scenario:
    def __init__(self, nome, metri, linea, treno):
        self.nome, self.metri, self.linea, self.treno = nome, metri, linea, treno
        self.sorgenti = os.path.join(LAVORO, "sorgenti", nome)

    def file_sorgenti(self):
        return [f"{self.linea}_linea.txt", f"{self.linea}_{self.treno}-.txt"]

    def file_uscita(self):
        # In the order the program writes them.
        return [f"{self.linea}_linea.dat", f"{self.linea}_{self.treno}.sim",
                f"{self.linea}_{self.treno}.dat"]


SCENARI = {
    "built-in": scenario("built-in", 106000, "Quarve_Lentra", "58213"),
    "500km": scenario("500km", 500000, "Prova_500km", "90001"),
    "1000km": scenario("1000km", 1000000, "Prova_1000km", "90001"),
}


def esegui(comando, **kw):
    subprocess.run(comando, check=True, **kw)


def prepara(con_build):
    if con_build:
        esegui(["cmake", "-S", os.path.join(RADICE, "bench"), "-B", BUILD,
                "-DCMAKE_BUILD_TYPE=Release"], stdout=subprocess.DEVNULL)
        esegui(["cmake", "--build", BUILD, "--target", "compattatore", "pavimento", "misura",
                "-j2"],
               stdout=subprocess.DEVNULL)
    shutil.rmtree(LAVORO, ignore_errors=True)
    os.makedirs(LAVORO)


def genera_sorgenti(s):
    os.makedirs(s.sorgenti)
    if s.nome == "built-in":
        esegui([PROGRAMMA, "esporta", s.sorgenti])
        return f"{s.linea}: the built-in scenario, {s.metri} m"
    return subprocess.run([sys.executable, os.path.join(RADICE, "bench", "genera_scenario.py"),
                           s.sorgenti, str(s.metri), "--linea", s.linea, "--treno", s.treno],
                          check=True, stdout=subprocess.PIPE, text=True).stdout.strip()


def misura(comando, cwd=None, uscite=("0",)):
    """Wall time, peak resident memory (bytes), stderr of one process whose exit
    status is one of `uscite`."""
    p = subprocess.run([MISURA, *comando], cwd=cwd, env=AMBIENTE, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)
    errori = p.stderr.decode("cp1252").splitlines()
    if p.returncode != 0 or not errori or not errori[-1].startswith("misura: "):
        raise SystemExit(f"{' '.join(comando)}: cannot be measured\n" + "\n".join(errori))
    _, secondi, _, kb, _, uscita = errori[-1].split()
    if uscita not in uscite:
        raise SystemExit(f"{' '.join(comando)}: exit {uscita}\n" + "\n".join(errori))
    return float(secondi), int(kb) * 1024, "\n".join(errori[:-1])


def ripeti(corsa, ripetizioni):
    """Median wall time and peak memory of `ripetizioni` calls of corsa(), which
    returns (seconds, bytes, ...), and what the last call returned."""
    tempi, memorie = [], []
    for _ in range(ripetizioni):
        ultima = corsa()
        tempi.append(ultima[0])
        memorie.append(ultima[1])
    return statistics.median(tempi), max(memorie), ultima


def cartella_nuova(nome):
    d = os.path.join(LAVORO, nome)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    return d


def corsa_compatta(s):
    d = cartella_nuova("giro")
    for f in s.file_sorgenti():
        shutil.copy(os.path.join(s.sorgenti, f), d)
    durata, memoria, errori = misura([PROGRAMMA, "compatta", d, s.linea, s.treno, "--tempi"])
    fasi = {}
    for riga in errori.splitlines():
        if riga.startswith("tempo ") and riga.endswith(" s"):
            fase, valore = riga[len("tempo "):-2].rsplit(": ", 1)
            fasi[fase] = float(valore)
    return durata, memoria, fasi, d


def corsa_lavoro_fisso():
    d = cartella_nuova("giro")
    shutil.copy(PROGRAMMA, os.path.join(d, "compattatore"))
    # Started from elsewhere: the job must work in the executable's directory.
    durata, memoria, _ = misura([os.path.join(d, "compattatore")], cwd=LAVORO)
    return durata, memoria, d


def corsa_pavimento(riferimento, operazioni):
    d = cartella_nuova("giro")
    durata, memoria, errori = misura([PAVIMENTO, riferimento, d, *operazioni])
    lettura = next(float(r.split()[1]) for r in errori.splitlines() if r.startswith("lettura:"))
    return durata - lettura, memoria, d


def conserva(d, nome):
    destinazione = os.path.join(LAVORO, nome)
    shutil.rmtree(destinazione, ignore_errors=True)
    os.rename(d, destinazione)
    return destinazione


def stesso_contenuto(a, b, nomi):
    for n in nomi:
        with open(os.path.join(a, n), "rb") as fa, open(os.path.join(b, n), "rb") as fb:
            if fa.read() != fb.read():
                raise SystemExit(f"{n}: {a} and {b} differ")


def confronta_corse(s, ripetizioni):
    """Medians of compatta and the fixed job against their floors."""
    # A first run of each gives the reference output, and warms the caches.
    *_, d = corsa_compatta(s)
    rif_compatta = conserva(d, "rif_" + s.nome)
    uscite = s.file_uscita()
    for f in uscite:
        if not os.path.exists(os.path.join(rif_compatta, f)):
            raise SystemExit(f"{s.nome}: compatta wrote no {f}")
    corse = [("compatta", lambda: corsa_compatta(s)[:3], rif_compatta, ["+" + f for f in uscite])]

    if s.nome == "built-in":
        *_, d = corsa_lavoro_fisso()
        rif_fisso = conserva(d, "rif_lavoro_fisso")
        stesso_contenuto(rif_compatta, rif_fisso, uscite)
        documenti = sorted(f for f in os.listdir(rif_fisso) if f.endswith(".txt"))
        # The fixed job writes the sources, then the documents, consumes the
        # sources and writes the compacted files: so does its floor.
        for f in s.file_sorgenti():
            shutil.copy(os.path.join(s.sorgenti, f), rif_fisso)
        operazioni = (["+" + f for f in s.file_sorgenti()] + ["+" + f for f in documenti] +
                      ["-" + f for f in s.file_sorgenti()] + ["+" + f for f in uscite])
        corse.append(("fixed job", lambda: corsa_lavoro_fisso()[:2] + ({},), rif_fisso,
                      operazioni))

    uscita_massima = max(os.path.getsize(os.path.join(rif_compatta, f)) for f in uscite)
    risultati = []
    for nome_corsa, corsa, riferimento, operazioni in corse:
        tempi, memorie, tempi_pav, fasi = [], [], [], {}
        for _ in range(ripetizioni):
            durata, memoria, fasi_corsa = corsa()
            tempi.append(durata)
            memorie.append(memoria)
            for k, v in fasi_corsa.items():
                fasi.setdefault(k, []).append(v)
            tempi_pav.append(corsa_pavimento(riferimento, operazioni)[0])
        risultati.append({
            "scenario": s, "corsa": nome_corsa, "tempo": statistics.median(tempi),
            "pavimento": statistics.median(tempi_pav), "memoria": max(memorie),
            "uscita_massima": uscita_massima,
            "fasi": {k: statistics.median(v) for k, v in fasi.items()},
        })
    shutil.rmtree(os.path.join(LAVORO, "giro"), ignore_errors=True)
    return risultati


# A whole line: 1,000,000 m run by this many trains (genera_scenario.py --treni).
LINEA_TRENI = 20
# `compatta DIR LINEA` against the floor of its files, and against one run per train.
RAPPORTO_LINEA_MASSIMO, GUADAGNO_LINEA_MINIMO = 1.5, 3.0


def genera_linea(metri, treni):
    d = os.path.join(LAVORO, "sorgenti", "linea")
    os.makedirs(d)
    testo = subprocess.run([sys.executable, os.path.join(RADICE, "bench", "genera_scenario.py"),
                            d, str(metri), "--linea", "Lunga", "--treno", "90001",
                            "--treni", str(treni)],
                           check=True, stdout=subprocess.PIPE, text=True).stdout.strip()
    treni = sorted(f[len("Lunga_"):-len("-.txt")] for f in os.listdir(d) if f.endswith("-.txt"))
    return d, treni, testo


def corsa_linea(sorgenti, argomenti):
    d = cartella_nuova("giro")
    for f in os.listdir(sorgenti):
        shutil.copy(os.path.join(sorgenti, f), d)
    durata, memoria, errori = misura([PROGRAMMA, "compatta", d, "Lunga", "--tempi", *argomenti])
    fasi = {}
    for riga in errori.splitlines():
        if riga.startswith("tempo ") and riga.endswith(" s"):
            fase, valore = riga[len("tempo "):-2].rsplit(": ", 1)
            fase = "trains" if fase.startswith("treno ") else fase
            fasi[fase] = fasi.get(fase, 0) + float(valore)
    return durata, memoria, fasi, d


def corsa_treni_uno_per_uno(sorgenti, treni):
    d = cartella_nuova("giro")
    for f in os.listdir(sorgenti):
        shutil.copy(os.path.join(sorgenti, f), d)
    durata, memoria = 0.0, 0
    for t in treni:
        secondi, byte, _ = misura([PROGRAMMA, "compatta", d, "Lunga", t])
        durata, memoria = durata + secondi, max(memoria, byte)
    return durata, memoria, d


def confronta_linea(ripetizioni, metri=1000000, treni=LINEA_TRENI):
    """compatta DIR LINEA on every core and on one, the floor of its 2 x treni + 1
    files, and one compatta per train, interleaved."""
    sorgenti, nomi, testo = genera_linea(metri, treni)
    *_, d = corsa_linea(sorgenti, [])
    rif = conserva(d, "rif_linea")
    *_, d = corsa_treni_uno_per_uno(sorgenti, nomi)
    uscite = ["Lunga_linea.dat"] + [f"Lunga_{t}{e}" for t in nomi for e in (".sim", ".dat")]
    stesso_contenuto(rif, d, uscite)
    operazioni = ["+" + f for f in uscite]
    corse = {"line": [], "line -j 1": [], "one run per train": [], "floor": []}
    fasi = {}
    for _ in range(ripetizioni):
        durata, memoria, fasi_corsa, _ = corsa_linea(sorgenti, [])
        corse["line"].append((durata, memoria))
        for k, v in fasi_corsa.items():
            fasi.setdefault(k, []).append(v)
        corse["line -j 1"].append(corsa_linea(sorgenti, ["-j", "1"])[:2])
        corse["one run per train"].append(corsa_treni_uno_per_uno(sorgenti, nomi)[:2])
        corse["floor"].append(corsa_pavimento(rif, operazioni)[:2])
    shutil.rmtree(os.path.join(LAVORO, "giro"), ignore_errors=True)
    return {
        "descrizione": testo, "file": len(uscite),
        "corse": {k: (statistics.median(t for t, _ in v), max(m for _, m in v))
                  for k, v in corse.items()},
        "fasi": {k: statistics.median(v) for k, v in fasi.items()},
    }


def stampa_linea(r, ripetizioni):
    c = r["corse"]
    pavimento = c["floor"][0]
    singoli = c["one run per train"][0]
    print(f"\nA whole line: {r['descrizione']}; `compatta DIR LINEA` writes its {r['file']} "
          f"files (median of {ripetizioni} runs; floor = the same files written the same "
          f"way, one after another):\n")
    print("| run | ms | / floor | one run per train / this | peak RSS MB |")
    print("|---|---:|---:|---:|---:|")
    for nome in ("line", "line -j 1", "one run per train", "floor"):
        tempo, memoria = c[nome]
        print(f"| {nome} | {tempo * 1000:.1f} | {tempo / pavimento:.2f} | "
              f"{singoli / tempo:.2f} | {mb(memoria):.1f} |")
    tempo = c["line"][0]
    esito = []
    if tempo / pavimento > RAPPORTO_LINEA_MASSIMO:
        esito.append(f"above {RAPPORTO_LINEA_MASSIMO} x the floor")
    if singoli / tempo < GUADAGNO_LINEA_MINIMO:
        esito.append(f"less than {GUADAGNO_LINEA_MINIMO} x faster than one run per train")
    print(f"\nWithin targets: {'yes' if not esito else 'NO: ' + ', '.join(esito)}.")
    print("\nStages of `compatta DIR LINEA --tempi` (each until the next is done), median ms:\n")
    print("| " + " | ".join(r["fasi"]) + " |")
    print("|" + "---:|" * len(r["fasi"]))
    print("| " + " | ".join(f"{v * 1000:.1f}" for v in r["fasi"].values()) + " |")


def corsa_disegna(s):
    d = cartella_nuova("giro")
    for f in s.file_sorgenti():
        shutil.copy(os.path.join(s.sorgenti, f), d)
    durata, memoria, _ = misura([PROGRAMMA, "disegna", d, s.linea, s.treno])
    return durata, memoria, d


# A line's page (`disegna DIR LINEA`): the scenario's train under this many
# names, each a train of the line.
TRENI_LINEA = 4


def treni_linea(s):
    return [s.treno] + [f"{s.treno}{k}" for k in range(2, TRENI_LINEA + 1)]


def corsa_disegna_linea(s):
    d = cartella_nuova("giro")
    linea, servizio = s.file_sorgenti()
    shutil.copy(os.path.join(s.sorgenti, linea), d)
    for treno in treni_linea(s):
        shutil.copy(os.path.join(s.sorgenti, servizio), os.path.join(d, f"{s.linea}_{treno}-.txt"))
    durata, memoria, _ = misura([PROGRAMMA, "disegna", d, s.linea])
    return durata, memoria, d


def tempo_navigatore(pagina):
    """The drawing time the page reports in headless chromium, seconds."""
    profilo = cartella_nuova("chromium")
    p = subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                        "--disable-background-networking", "--disable-component-update",
                        "--disable-sync", "--user-data-dir=" + profilo, "--window-size=1280,900",
                        "--dump-dom", "file://" + pagina],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=120)
    shutil.rmtree(profilo, ignore_errors=True)
    radice = re.search(r"<html[^>]*>", p.stdout)
    stato = re.search(r'data-stato="([^"]*)"', radice.group(0)) if radice else None
    tempo = re.search(r'data-tempo-ms="([0-9]+)"', radice.group(0)) if radice else None
    if not stato or stato.group(1) != "pronto" or not tempo:
        raise SystemExit(f"{pagina}: the page did not finish its script in chromium")
    return int(tempo.group(1)) / 1000


def confronta_disegna(s, ripetizioni):
    """Medians of disegna and of the page's drawing in the browser."""
    tempo, memoria, (*_, d) = ripeti(lambda: corsa_disegna(s), ripetizioni)
    pagina = conserva(d, "pagina_" + s.nome)
    pagina = os.path.join(pagina, f"{s.linea}_{s.treno}.html")
    navigatore = None
    if shutil.which("chromium"):
        navigatore = statistics.median(tempo_navigatore(pagina) for _ in range(min(ripetizioni, 5)))
    return {"scenario": s, "tempo": tempo, "memoria": memoria,
            "pagina": os.path.getsize(pagina), "navigatore": navigatore}


def confronta_disegna_linea(s, ripetizioni):
    """The same for the page of a line of TRENI_LINEA trains."""
    tempo, memoria, (*_, d) = ripeti(lambda: corsa_disegna_linea(s), ripetizioni)
    pagina = conserva(d, "pagina_linea_" + s.nome)
    pagina = os.path.join(pagina, f"{s.linea}_linea.html")
    navigatore = None
    if shutil.which("chromium"):
        navigatore = statistics.median(tempo_navigatore(pagina) for _ in range(min(ripetizioni, 5)))
    return {"scenario": s, "nome": f"{s.nome}, line of {TRENI_LINEA} trains", "tempo": tempo,
            "memoria": memoria, "pagina": os.path.getsize(pagina), "navigatore": navigatore}


def stampa_disegna(risultati):
    print("\nThe route page (`disegna`), median ms; browser: the time the page reports in "
          "headless chromium:\n")
    print("| scenario | route m | disegna ms | peak RSS MB | page MB | browser ms | within targets |")
    print("|---|---:|---:|---:|---:|---:|---|")
    for r in risultati:
        esito = []
        if r["pagina"] > PAGINA_MASSIMA:
            esito.append("size")
        if r["tempo"] > DISEGNA_MASSIMO:
            esito.append("time")
        if r["navigatore"] is not None and r["navigatore"] > NAVIGATORE_MASSIMO:
            esito.append("browser")
        navigatore = "" if r["navigatore"] is None else f"{r['navigatore'] * 1000:.0f}"
        print(f"| {r.get('nome', r['scenario'].nome)} | {r['scenario'].metri} | "
              f"{r['tempo'] * 1000:.1f} | "
              f"{mb(r['memoria']):.1f} | {mb(r['pagina']):.2f} | {navigatore} | "
              f"{'yes' if not esito else 'NO: ' + ', '.join(esito)} |")


# The authors' commands that write no compacted file (documenti writes only the
# two papers): name, arguments after the program, given the scenario and a
# directory holding its sources and compacted files.
def comandi_lettura(s, d):
    return [
        ("controlla", ["controlla", d, s.linea, s.treno]),
        ("spiega", ["spiega", d, s.linea, s.treno, str(s.metri // 2)]),
        ("documenti", ["documenti", d, s.linea, s.treno, "-q"]),
    ]


def confronta_comandi(s, ripetizioni, compatta_ms):
    """Medians and peak memory of the reading commands, on compatta's own output
    and the sources it left beside it."""
    d = os.path.join(LAVORO, "rif_" + s.nome)
    risultati = []
    for nome, argomenti in comandi_lettura(s, d):
        tempo, memoria, _ = ripeti(lambda: misura([PROGRAMMA, *argomenti]), ripetizioni)
        risultati.append({"scenario": s, "comando": nome, "tempo": tempo, "memoria": memoria,
                          "compatta": compatta_ms})
    return risultati


def stampa_comandi(risultati):
    print("\nThe commands that only read, on the same scenarios (median ms, peak RSS MB; "
          "controlla must take no longer than compatta):\n")
    print("| scenario | command | ms | compatta ms | peak RSS MB | within targets |")
    print("|---|---|---:|---:|---:|---|")
    for r in risultati:
        esito = "yes"
        if r["comando"] == "controlla" and r["tempo"] > r["compatta"]:
            esito = "NO: slower than compatta"
        print(f"| {r['scenario'].nome} | {r['comando']} | {r['tempo'] * 1000:.1f} | "
              f"{r['compatta'] * 1000:.1f} | {mb(r['memoria']):.1f} | {esito} |")


def gira_curva(testo):
    """The line source with its first curve, right or left, turned the other way."""
    curve = [(testo.find(da), da, a) for da, a in (("curvad", "curvas"), ("curvas", "curvad"))]
    curve = [c for c in curve if c[0] >= 0]
    if not curve:
        raise SystemExit("the line source has no curve to turn")
    i, da, a = min(curve)
    return testo[:i] + a + testo[i + len(da):]


def corse_ispezione(s, ripetizioni):
    """Medians of `mostra` on each compacted file and of `confronta` of the
    reference build against one with its first curve turned the other way."""
    rif = os.path.join(LAVORO, "rif_" + s.nome)
    altra = os.path.join(LAVORO, "altra_" + s.nome)
    shutil.rmtree(altra, ignore_errors=True)
    os.makedirs(altra)
    for f in s.file_sorgenti():
        with open(os.path.join(s.sorgenti, f), "rb") as fin:
            testo = fin.read().decode("cp1252")
        if f.endswith("_linea.txt"):
            testo = gira_curva(testo)
        with open(os.path.join(altra, f), "wb") as fout:
            fout.write(testo.encode("cp1252"))
    esegui([PROGRAMMA, "compatta", altra, s.linea, s.treno], stdout=subprocess.DEVNULL)
    tracciato, tabella, griglia = (os.path.join(rif, f) for f in s.file_uscita())
    comandi = [
        ("mostra grid", [PROGRAMMA, "mostra", griglia], ("0",)),
        ("mostra table", [PROGRAMMA, "mostra", tabella], ("0",)),
        ("mostra track", [PROGRAMMA, "mostra", tracciato], ("0",)),
        ("mostra --json, all three", [PROGRAMMA, "mostra", "--json", griglia, tabella, tracciato],
         ("0",)),
        ("confronta two builds", [PROGRAMMA, "confronta", rif, altra, s.linea, s.treno], ("1",)),
    ]
    risultati = []
    for nome, comando, uscite in comandi:
        tempo, memoria, _ = ripeti(lambda: misura(comando, uscite=uscite), ripetizioni)
        risultati.append({"scenario": s, "comando": nome, "tempo": tempo, "memoria": memoria})
    return risultati


def stampa_ispezione(risultati):
    print("\nInspection (`mostra`, `confronta`) on the compacted files, median ms:\n")
    print("| scenario | route m | command | ms | peak RSS MB |")
    print("|---|---:|---|---:|---:|")
    for r in risultati:
        print(f"| {r['scenario'].nome} | {r['scenario'].metri} | {r['comando']} | "
              f"{r['tempo'] * 1000:.1f} | {mb(r['memoria']):.1f} |")


class client_lsp:
    """`compattatore lsp` on pipes: messages out framed, messages in on a queue."""

    def __init__(self, argomenti):
        self.p = subprocess.Popen([PROGRAMMA, "lsp", *argomenti], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, env=AMBIENTE)
        self.arrivi = queue.Queue()
        self.id = 0
        threading.Thread(target=self._leggi, daemon=True).start()

    def _leggi(self):
        while True:
            lunghezza = None
            while True:
                riga = self.p.stdout.readline()
                if not riga:
                    self.arrivi.put(None)
                    return
                riga = riga.strip()
                if not riga:
                    break
                nome, _, valore = riga.decode().partition(":")
                if nome.lower() == "content-length":
                    lunghezza = int(valore)
            self.arrivi.put((time.perf_counter(), json.loads(self.p.stdout.read(lunghezza))))

    def manda(self, messaggio):
        corpo = json.dumps({"jsonrpc": "2.0", **messaggio}).encode()
        self.p.stdin.write(b"Content-Length: %d\r\n\r\n" % len(corpo) + corpo)
        self.p.stdin.flush()
        return time.perf_counter()

    def richiedi(self, metodo, parametri):
        self.id += 1
        inizio = self.manda({"id": self.id, "method": metodo, "params": parametri})
        return inizio, self.attendi(lambda m: m.get("id") == self.id)

    def attendi(self, condizione):
        while True:
            arrivo = self.arrivi.get(timeout=120)
            if arrivo is None:
                raise SystemExit("compattatore lsp ended early")
            if condizione(arrivo[1]):
                return arrivo

    def chiudi(self):
        self.richiedi("shutdown", None)
        self.manda({"method": "exit"})
        self.p.wait(timeout=60)


def corse_lsp(s, ripetizioni):
    """Median seconds from a service-source change to its diagnostics, with no wait
    (--attesa 0), and of a hover on the time of the scenario's middle station."""
    uri = {f: "file://" + os.path.join(s.sorgenti, f) for f in s.file_sorgenti()}
    testi = {f: open(os.path.join(s.sorgenti, f), encoding="cp1252").read()
             for f in s.file_sorgenti()}
    servizio = s.file_sorgenti()[1]
    righe = testi[servizio].split("\n")
    stazioni = [i for i, r in enumerate(righe) if r.startswith("stazione,")]
    riga_ora = stazioni[len(stazioni) // 2]
    # The minutes of the station's time, the 15th item after the keyword.
    pezzi = righe[riga_ora].split(",")
    colonna_ora = len(",".join(pezzi[:15])) + 1 + len(pezzi[15]) - len(pezzi[15].lstrip())
    c = client_lsp(["--attesa", "0"])
    c.richiedi("initialize", {"capabilities": {}})
    c.manda({"method": "initialized", "params": {}})
    for f, t in testi.items():
        c.manda({"method": "textDocument/didOpen",
                 "params": {"textDocument": {"uri": uri[f], "languageId": "compattatore",
                                             "version": 1, "text": t}}})
    c.attendi(lambda m: m.get("method") == "textDocument/publishDiagnostics" and
              m["params"]["uri"] == uri[servizio] and m["params"].get("version") == 1)
    cambi, hover = [], []
    ultima = len(righe) - 1
    for v in range(2, ripetizioni + 2):
        # A blank typed at the end of the last line, then taken away.
        fine = len(righe[ultima])
        cambio = ({"range": {"start": {"line": ultima, "character": fine},
                             "end": {"line": ultima, "character": fine}}, "text": " "}
                  if v % 2 == 0 else
                  {"range": {"start": {"line": ultima, "character": fine},
                             "end": {"line": ultima, "character": fine + 1}}, "text": ""})
        inizio = c.manda({"method": "textDocument/didChange",
                          "params": {"textDocument": {"uri": uri[servizio], "version": v},
                                     "contentChanges": [cambio]}})
        arrivo, _ = c.attendi(
            lambda m: m.get("method") == "textDocument/publishDiagnostics" and
            m["params"]["uri"] == uri[servizio] and m["params"].get("version") == v)
        cambi.append(arrivo - inizio)
        inizio, (arrivo, risposta) = c.richiedi(
            "textDocument/hover", {"textDocument": {"uri": uri[servizio]},
                                   "position": {"line": riga_ora, "character": colonna_ora}})
        hover.append(arrivo - inizio)
    c.chiudi()
    return {"scenario": s, "diagnostica": statistics.median(cambi),
            "hover": statistics.median(hover), "righe": len(righe),
            "risposta": bool(risposta.get("result"))}


def stampa_lsp(risultati):
    print("\nThe language server (`compattatore lsp --attesa 0`, both sources open), median "
          "ms: from an edit of the service source to its diagnostics, and a hover on a "
          "station's time (the editor's typing pause, 150 ms by default, comes on top of the "
          "first):\n")
    print("| scenario | route m | service lines | change to diagnostics ms | hover ms | "
          "hover answered | within targets |")
    print("|---|---:|---:|---:|---:|---|---|")
    for r in risultati:
        esito = []
        if r["diagnostica"] > LSP_DIAGNOSTICA_MASSIMA:
            esito.append("diagnostics")
        if r["hover"] > LSP_HOVER_MASSIMO:
            esito.append("hover")
        print(f"| {r['scenario'].nome} | {r['scenario'].metri} | {r['righe']} | "
              f"{r['diagnostica'] * 1000:.1f} | {r['hover'] * 1000:.2f} | "
              f"{'yes' if r['risposta'] else 'no'} | "
              f"{'yes' if not esito else 'NO: ' + ', '.join(esito)} |")


def mb(byte):
    return byte / 2**20


def nome_fase(fase, s):
    for file, breve in zip(s.file_uscita(), ["write track", "write table", "write cells"]):
        if fase == "scrittura " + file:
            return breve
    return fase


def stampa(descrizioni, risultati, ripetizioni, misurato):
    if misurato:
        print(f"Measured: {misurato}\n")
    print("Scenarios:\n")
    for d in descrizioni:
        print(f"- {d}")
    print(f"\nMedian of {ripetizioni} runs; floor = the same files written the same way "
          f"(bench/pavimento.cpp).\n")
    print("| scenario | route m | run | program ms | floor ms | program/floor | "
          "peak RSS MB | largest file MB | RSS limit MB | within targets |")
    print("|---|---:|---|---:|---:|---:|---:|---:|---:|---|")
    for r in risultati:
        s = r["scenario"]
        rapporto = r["tempo"] / r["pavimento"]
        limite = MEMORIA_PER_USCITA * r["uscita_massima"] + MEMORIA_FISSA
        esito = []
        if rapporto > RAPPORTO_MASSIMO:
            esito.append("time")
        if r["memoria"] > limite:
            esito.append("memory")
        print(f"| {s.nome} | {s.metri} | {r['corsa']} | {r['tempo'] * 1000:.1f} | "
              f"{r['pavimento'] * 1000:.1f} | {rapporto:.2f} | {mb(r['memoria']):.1f} | "
              f"{mb(r['uscita_massima']):.2f} | {mb(limite):.1f} | "
              f"{'yes' if not esito else 'NO: ' + ', '.join(esito)} |")

    compatte = [r for r in risultati if r["corsa"] == "compatta"]
    fasi = []
    for r in compatte:
        for f in r["fasi"]:
            if nome_fase(f, r["scenario"]) not in fasi:
                fasi.append(nome_fase(f, r["scenario"]))
    print("\nStages of `compatta --tempi`, median ms:\n")
    print("| scenario | " + " | ".join(fasi) + " |")
    print("|---|" + "---:|" * len(fasi))
    for r in compatte:
        valori = {nome_fase(f, r["scenario"]): v for f, v in r["fasi"].items()}
        print(f"| {r['scenario'].nome} | " +
              " | ".join(f"{valori[f] * 1000:.2f}" if f in valori else "" for f in fasi) + " |")

    print("\nGrowth with the route length (compatta), per km of route:\n")
    print("| scenario | route km | program ms/km | floor ms/km | reading ms/km | "
          "peak RSS KB/km |")
    print("|---|---:|---:|---:|---:|---:|")
    for r in compatte:
        km = r["scenario"].metri / 1000
        lettura = r["fasi"].get("lettura")
        print(f"| {r['scenario'].nome} | {km:g} | {r['tempo'] * 1000 / km:.3f} | "
              f"{r['pavimento'] * 1000 / km:.3f} | "
              f"{'' if lettura is None else f'{lettura * 1000 / km:.3f}'} | "
              f"{r['memoria'] / 1024 / km:.1f} |")


def main():
    a = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    a.add_argument("--ripetizioni", type=int, default=9)
    a.add_argument("--senza-build", action="store_true", help="use the programs already built")
    a.add_argument("--scenari", default=",".join(SCENARI), help="comma-separated: " +
                   ", ".join(SCENARI))
    a.add_argument("--programma", help="measure this executable instead of the one built "
                   "here (a candidate fix, built elsewhere)")
    a.add_argument("--ambiente", action="append", default=[], metavar="VAR=VALORE",
                   help="set in the environment of the measured processes")
    a.add_argument("--senza-linea", action="store_true",
                   help=f"leave out the line of {LINEA_TRENI} trains")
    a.add_argument("--solo-linea", action="store_true",
                   help=f"only the line of {LINEA_TRENI} trains")
    a.add_argument("--solo-lsp", action="store_true", help="only the language server's times")
    o = a.parse_args()
    global PROGRAMMA
    if o.programma:
        PROGRAMMA = os.path.abspath(o.programma)
    for v in o.ambiente:
        nome, _, valore = v.partition("=")
        AMBIENTE[nome] = valore
    prepara(not o.senza_build)
    scelti = [] if o.solo_linea else [SCENARI[n] for n in o.scenari.split(",")]
    descrizioni, risultati, comandi, pagine, ispezione, lsp = [], [], [], [], [], []
    for s in scelti:
        descrizioni.append(genera_sorgenti(s))
        lsp.append(corse_lsp(s, o.ripetizioni))
        if o.solo_lsp:
            continue
        corse = confronta_corse(s, o.ripetizioni)
        risultati += corse
        compatta_ms = next(r["tempo"] for r in corse if r["corsa"] == "compatta")
        comandi += confronta_comandi(s, o.ripetizioni, compatta_ms)
        pagine.append(confronta_disegna(s, o.ripetizioni))
        pagine.append(confronta_disegna_linea(s, o.ripetizioni))
        ispezione += corse_ispezione(s, o.ripetizioni)
    linea = None if o.senza_linea or o.solo_lsp else confronta_linea(o.ripetizioni)
    misurato = " ".join(([PROGRAMMA] if o.programma else []) + o.ambiente)
    if o.solo_lsp:
        stampa_lsp(lsp)
        return
    if scelti:
        stampa(descrizioni, risultati, o.ripetizioni, misurato)
        stampa_comandi(comandi)
        stampa_disegna(pagine)
        stampa_ispezione(ispezione)
        stampa_lsp(lsp)
    if linea:
        stampa_linea(linea, o.ripetizioni)


if __name__ == "__main__":
    main()
