# npm ci in CARTELLA, with the packages of its package-lock.json and no
# install scripts (none of them needs one to package or to test). When it
# fails, say what the build lacks instead of npm's log alone.
execute_process(
  COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund
  WORKING_DIRECTORY ${CARTELLA}
  RESULT_VARIABLE esito)
if(NOT esito EQUAL 0)
  message(FATAL_ERROR
    "npm ci non è riuscito in ${CARTELLA}: l'estensione per VS Code ha bisogno dei pacchetti di "
    "package-lock.json dal registro npm (la rete, o una cache di npm che li contenga). Senza, "
    "configurate senza COMPATTATORE_VSCODE e senza COMPATTATORE_RICHIEDI_WINE=1: il resto del "
    "programma non ne ha bisogno.")
endif()
