// A line's page, before the train's own script (pagina.js) runs: the train
// chosen (?treno=NAME, or the first) has its page's drawings and tables put
// in place from its <template> and from what the trains share, and the choice reloads the page with
// another; the time-distance graph shows, under the pointer, the nearest
// train's line, its name and its times.
// Query parameter ?orario=S,M points the graph at S seconds of the day and
// M metres, taking the same path as the mouse.
(function () {
  'use strict';
  var radice = document.documentElement;
  try {
    var domanda = new URLSearchParams(location.search);

    // ---- the train shown -----------------------------------------------------

    // What the trains share is in the page once (#comuni_linea): lines of
    // the drawings and lists, N from the Ath in place of a comment
    // "comune A N" of the train's template, and the first train's readout data, beside which the
    // train's own are written: {"~":0} the same, {"~":1,"p":[...]} an array
    // of runs [0, from, count] of the shared one's items and items [1, x],
    // {"~":2,"o":{...}} an object key by key, {"~":3,"v":x} the value x.
    var comuni = JSON.parse(document.getElementById('comuni_linea').textContent);
    function ricomponi(c, r) {
      var esito, k;
      switch (c['~']) {
        case 0:
          return r;
        case 1:
          esito = [];
          for (k = 0; k < c.p.length; k++) {
            var pezzo = c.p[k];
            if (pezzo[0] === 0)
              for (var j = pezzo[1]; j < pezzo[1] + pezzo[2]; j++) esito.push(r[j]);
            else esito.push(pezzo[1]);
          }
          return esito;
        case 2:
          esito = {};
          for (k in c.o) esito[k] = ricomponi(c.o[k], r[k]);
          return esito;
        default:
          return c.v;
      }
    }
    function ricomponiVista(vista, modello) {
      var scorri = document.createTreeWalker(vista, NodeFilter.SHOW_COMMENT), segni = [];
      while (scorri.nextNode())
        if (/^comune \d+ \d+$/.test(scorri.currentNode.data)) segni.push(scorri.currentNode);
      segni.forEach(function (segno) {
        var an = segno.data.split(' ').slice(1).map(Number);
        var tratto = document.createRange();
        tratto.selectNode(segno);
        segno.parentNode.replaceChild(tratto.createContextualFragment(
          comuni.righe.slice(an[0], an[0] + an[1]).join('\n')), segno);
      });
      var dati = document.getElementById('dati');
      if (!dati) return;
      // The train's source, named once in data-sorgente and \u0001 in its
      // records' texts.
      var testo = dati.textContent, sorgente = modello.getAttribute('data-sorgente');
      if (sorgente !== null) testo = testo.split('\\u0001').join(sorgente);
      dati.textContent = JSON.stringify(ricomponi(JSON.parse(testo), comuni.dati));
    }

    var modelli = document.querySelectorAll('template[data-treno]');
    var scelta = document.getElementById('scelta_treno');
    var voluto = domanda.get('treno'), scelto = modelli[0];
    for (var i = 0; i < modelli.length; i++)
      if (modelli[i].getAttribute('data-treno') === voluto) scelto = modelli[i];
    if (scelto) {
      var vista = document.getElementById('vista_treno');
      vista.appendChild(scelto.content.cloneNode(true));
      ricomponiVista(vista, scelto);
      scelta.value = scelto.getAttribute('data-treno');
      radice.setAttribute('data-treno', scelta.value);
    }
    // The other train's page, at the same place of the profile.
    scelta.addEventListener('change', function () {
      var q = new URLSearchParams(location.search);
      q.set('treno', scelta.value);
      location.search = q.toString();
    });

    // ---- the graph -------------------------------------------------------------

    var grafico = document.getElementById('grafico_orario');
    var G = JSON.parse(document.getElementById('dati_orario').textContent);
    var linee = grafico.querySelectorAll('polyline.corsa');
    var lettura = document.getElementById('lettura_orario');

    function xDi(s) { return G.x0 + (s - G.da) / (G.a - G.da) * G.larghezza; }
    function yDi(m) { return G.y0 + m / G.lunghezza * G.altezza; }
    function ora(s) {
      s = Math.round(s);
      var h = Math.floor(s / 3600), mm = Math.floor(s % 3600 / 60), ss = s % 60;
      return h + ':' + (mm < 10 ? '0' : '') + mm + ':' + (ss < 10 ? '0' : '') + ss;
    }
    function progressiva(m) {
      var a = Math.round(m), resto = String(a % 1000);
      while (resto.length < 3) resto = '0' + resto;
      return Math.floor(a / 1000) + '+' + resto;
    }
    function elemento(nome, classe, testo) {
      var e = document.createElement(nome);
      if (classe) e.className = classe;
      if (testo !== undefined) e.textContent = testo;
      return e;
    }

    // The train whose line passes nearest to (x, y), within `raggio`, and
    // the metre and time of its point there: a station's own, when the
    // pointer is on its dot.
    function piuVicina(x, y, raggio) {
      var migliore = null, d2min = raggio * raggio;
      for (var i = 0; i < G.corse.length; i++) {
        var p = G.corse[i][1];
        for (var k = 0; k < p.length; k++) {
          var a = p[k], b = p[Math.min(k + 1, p.length - 1)];
          var xa = xDi(a[1]), ya = yDi(a[0]), xb = xDi(b[1]), yb = yDi(b[0]);
          var dx = xb - xa, dy = yb - ya, l2 = dx * dx + dy * dy;
          var t = l2 > 0 ? Math.max(0, Math.min(1, ((x - xa) * dx + (y - ya) * dy) / l2)) : 0;
          var ex = xa + dx * t - x, ey = ya + dy * t - y, d2 = ex * ex + ey * ey;
          if (d2 <= d2min) {
            d2min = d2;
            var lx = dx * t, ly = dy * t, rx = dx * (1 - t), ry = dy * (1 - t);
            if (lx * lx + ly * ly < raggio * raggio / 4) t = 0;
            else if (rx * rx + ry * ry < raggio * raggio / 4) t = 1;
            migliore = {corsa: i, metro: a[0] + (b[0] - a[0]) * t, secondi: a[1] + (b[1] - a[1]) * t};
          }
        }
      }
      return migliore;
    }

    function mostraCorsa(v) {
      for (var i = 0; i < linee.length; i++)
        linee[i].classList.toggle('puntata', v !== null && i === v.corsa);
      lettura.textContent = '';
      if (v === null) {
        lettura.appendChild(elemento('p', 'tenue', 'Puntate la linea di un treno.'));
        return;
      }
      var c = G.corse[v.corsa];
      lettura.appendChild(elemento('h3', 'nome_treno', 'treno ' + c[0]));
      lettura.appendChild(elemento('p', 'punto', progressiva(v.metro) + ' alle ' + ora(v.secondi)));
      var tabella = elemento('table', 'orari');
      for (var k = 0; k < c[1].length; k++) {
        var p = c[1][k], riga = elemento('tr');
        if (Math.abs(p[0] - v.metro) < 0.5) riga.className = 'qui';
        riga.appendChild(elemento('td', null, p[2]));
        riga.appendChild(elemento('td', 'numero', progressiva(p[0])));
        riga.appendChild(elemento('td', 'numero', ora(p[1])));
        tabella.appendChild(riga);
      }
      lettura.appendChild(tabella);
    }
    function punta(x, y, raggio) {
      mostraCorsa(piuVicina(x, y, raggio));
    }

    function versoGrafico(e) {
      var pt = grafico.createSVGPoint();
      pt.x = e.clientX;
      pt.y = e.clientY;
      return pt.matrixTransform(grafico.getScreenCTM().inverse());
    }
    // Eight pixels either side, in the graph's units.
    function raggio() {
      var ctm = grafico.getScreenCTM();
      return 8 / (ctm && ctm.a > 0 ? ctm.a : 1);
    }
    // The text keeps 12 pixels on the screen however wide the graph is
    // drawn, and never less than its 12 units.
    function adattaTesti() {
      var ctm = grafico.getScreenCTM();
      grafico.style.fontSize = (ctm && ctm.a > 0 ? Math.max(12, 12 / ctm.a) : 12) + 'px';
    }
    adattaTesti();
    window.addEventListener('resize', adattaTesti);

    grafico.addEventListener('mousemove', function (e) {
      var p = versoGrafico(e);
      punta(p.x, p.y, raggio());
    });
    grafico.addEventListener('mouseleave', function () { mostraCorsa(null); });

    if (domanda.has('orario')) {
      var sm = domanda.get('orario').split(',').map(Number);
      punta(xDi(sm[0]), yDi(sm[1]), raggio());
    }
    radice.setAttribute('data-riquadro-orario', (function () {
      var r = grafico.getBoundingClientRect();
      return [r.left + scrollX, r.top + scrollY, r.width, r.height].map(Math.round).join(' ');
    })());
  } catch (errore) {
    radice.setAttribute('data-stato', 'errore');
    radice.setAttribute('data-errore', String(errore && errore.message || errore));
  }
})();
