#!/usr/bin/python3
"""How long the real program's window is held while the user does what grows with the notebook
or with an idea, seen from outside the program: kr_x_ping sends the window the window
manager's ping every 5 ms and times each answer, which the toolkit gives from the GUI thread.
In an X server, openbox (48 px taskbar) and a session bus of the run's own, at 1366 × 768 and
125 %, the program runs on a notebook of 100,000 generated ideas (kr_tutus_ornegi) and is
driven with the keyboard and the mouse (xdotool); the results are read off the AT-SPI tree and
the notebook's files. Each row, five rounds, each beside an idle run of the same length (the
probe alone, before or after the action by turns):

  yeni_fikir     "+ Yeni fikir", a title, then Return: until the card shows the new idea and the
                 list's count says one more idea
  buyuk_fikir    a click on the row of the idea a sibling program filled with 200,000 members
                 (about 7 MB): until the card shows it
  urun_klasoru   a key in the title of the idea whose web product's folder holds 50,000 files
                 (one more added before each round): until the save has landed and the
                 checklist shows the new count
  yapistir_4k    Ctrl+V of a 3840 × 2160 screenshot that another program (xclip) holds as PNG:
                 until its sketch file is in the idea's folder and its row in the list

A round holds the window too long when its longest wait is more than 0.1 s above its idle
run's. Then eight 8K pictures (a screenshot, a photograph-like picture, noise) pasted in a row,
each kind in an idea of its own: the process's memory peak (VmHWM, set back before the pastes).
The load is printed beside each row. Exit code 0 when every row holds in at least 4 of its 5
rounds and every peak is under 400 MB.

    /usr/bin/python3 scripts/tutus_sinamasi.py build/bin/VelmoraKiresta [work folder]

kr_x_ping and kr_tutus_ornegi come from the same build's bin folder (KR_BENCH=ON). The work
folder (default /tmp/kr_tutus) keeps the generated notebook for the next run.
KR_TUTUS_SATIRLAR=2,5 runs only those rows (1 the new idea … 5 the eight pastes).

Needs Xvfb, openbox, xdotool, xclip, dbus-daemon, at-spi2-core, python3-gi, gir1.2-atspi-2.0 and
fonts-open-sans."""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from x_ortami import Ortam, calistir, sonlandir
import gercek_pencere_sinamasi as g

TUR = 5
GEREKEN = 4  # rounds of five that must hold
ESIK_MS = 100.0
BELLEK_SINIRI_MB = 400.0
EN, BOY, ALT_BOSLUK = 1366, 768, 48


def yuk():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


class Ping:
    """kr_x_ping on the program's window."""

    def __init__(self, program, pencere):
        self.p = subprocess.Popen([program, str(pencere)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True)

    def _sor(self, komut):
        self.p.stdin.write(komut + "\n")
        self.p.stdin.flush()
        return self.p.stdout.readline().strip()

    def basla(self):
        if self._sor("basla") != "tamam":
            raise g.SinamaHatasi("kr_x_ping başlamadı")

    def olc(self):
        ms, yanit, gec = self._sor("olc").split()
        return float(ms), int(yanit), int(gec)

    def kapat(self):
        try:
            self.p.stdin.write("son\n")
            self.p.stdin.flush()
        except OSError:
            pass
        self.p.wait(10)


class Tutus(g.Sinama):
    def __init__(self, program, gecici, ornek, bin_klasoru):
        super().__init__(program, "", gecici)
        self.ornek = ornek
        self.defter = ornek["defter"]
        self.x_ping = os.path.join(bin_klasoru, "kr_x_ping")
        self.satirlar = []  # (row, [(hold, idle)], load)
        self.bellek = []  # (kind, peak MB, before MB, load)
        self.ping = None

    # --- what the tree and the files say ---------------------------------------------------

    def sayi_etiketi(self):
        return self.bul(lambda d: self.rol(d) == self.Atspi.Role.LABEL and
                        re.fullmatch(r"[\d.]+ fikir", self.ad(d) or "") is not None)

    @staticmethod
    def sayisi(metin):
        return int(re.sub(r"\D", "", metin or "0") or 0)

    def kartta(self, baslik):
        return self.kart_basligi(baslik) is not None

    def eskizleri(self, kimlik):
        klasor = os.path.join(self.defter, kimlik, "eskizler")
        return len([a for a in os.listdir(klasor) if a.endswith(".png")]) if os.path.isdir(klasor) else 0

    def satira_tikla(self, baslik):
        satir = self.bekle(lambda: self.liste_satiri(baslik), f"“{baslik}” satırı")
        self.tikla(satir, baslik)

    def goster(self, baslik):
        self.satira_tikla(baslik)
        self.bekle(lambda: self.kartta(baslik), f"kartta “{baslik}”")

    # --- one round ---------------------------------------------------------------------------

    def tur(self, no, eylem, bitti, ne):
        """The action, timed from its key to its result, and an idle run of its length, before
        or after it by turns; (hold, idle) in ms."""

        def bos(sure):
            self.ping.basla()
            time.sleep(sure)
            return self.ping.olc()[0]

        def olc():
            self.ping.basla()
            t0 = time.monotonic()
            eylem()
            self.bekle(bitti, ne)
            sure = time.monotonic() - t0
            return self.ping.olc()[0], sure

        if no % 2 == 0:
            tutus, sure = olc()
            bosta = bos(min(max(sure, 0.2), 2.0))
        else:
            bosta = bos(1.0)
            tutus, sure = olc()
        return tutus, bosta, sure

    def satir(self, ad, hazirla, eylem, bitti, ne):
        olcumler = []
        for no in range(TUR):
            hazirla(no)
            tutus, bosta, sure = self.tur(no, lambda: eylem(no), lambda: bitti(no), ne)
            olcumler.append((tutus, bosta))
            print(f"    {ad} tur {no + 1}: en uzun {tutus:.1f} ms, boşta {bosta:.1f} ms, eylem {sure * 1000:.0f} ms"
                  f" (yük {yuk()})")
        self.satirlar.append((ad, olcumler, yuk()))

    # --- the rows ------------------------------------------------------------------------------

    def yeni_fikir_satiri(self):
        etiket = self.bekle(self.sayi_etiketi, "listenin sayısı")
        ilk = self.sayisi(self.ad(etiket))
        basliklar = [f"Tutuş sondası {i + 1}" for i in range(TUR)]
        kutu = {}

        def hazirla(no):
            self.tikla(self.bekle(lambda: self.dugme("+ Yeni fikir"), "“+ Yeni fikir”"), "+ Yeni fikir")
            kutu[0] = self.bekle(lambda: self.bul(lambda d: self.rol(d) == self.Atspi.Role.TEXT and
                                                  d.get_state_set().contains(self.Atspi.StateType.FOCUSED)),
                                 "ilk ekranın başlık kutusu, odakta")
            self.yaz(basliklar[no])
            self.bekle(lambda: self.yazisi(kutu[0]) == basliklar[no], "ilk ekranda yazılan başlık")

        def bitti(no):
            e = self.sayi_etiketi()
            return e is not None and self.sayisi(self.ad(e)) == ilk + no + 1 and self.kartta(basliklar[no])

        self.satir("yeni_fikir", hazirla, lambda no: self.tus("Return"), bitti, "kartta yeni fikir, liste bütün")

    def buyuk_fikir_satiri(self):
        buyuk = "Kardeş programın doldurduğu fikir"

        def hazirla(no):
            self.goster("Pano fikri")

        self.satir("buyuk_fikir", hazirla, lambda no: self.satira_tikla(buyuk), lambda no: self.kartta(buyuk),
                   "kartta büyük fikir")

    def urun_klasoru_satiri(self):
        baslik = "Dolu ürün klasörü 50000"
        klasor = self.ornek["urun_klasoru"]
        self.goster(baslik)
        self.bekle(lambda: self.bul(lambda d: "(50000 dosya)" in self.ad(d)), "hazırlık listesinde 50000 dosya")
        durum = {"baslik": baslik, "dosya": 50000}

        def hazirla(no):
            # Another program's file in the folder since the last count, untimed.
            open(os.path.join(klasor, f"baska_{no}.docx"), "w").close()
            durum["dosya"] += 1
            kutu = self.bekle(lambda: self.kart_basligi(durum["baslik"]), "kartın başlık kutusu")
            self.tikla(kutu, "başlık kutusu")
            self.tus("End")

        def eylem(no):
            self.tus(str(no))
            durum["baslik"] += str(no)

        def bitti(no):
            return self.bul(lambda d: f"({durum['dosya']} dosya)" in self.ad(d)) is not None

        self.satir("urun_klasoru", hazirla, eylem, bitti, "hazırlık listesinde yeni sayı")

    def panoya(self, yol):
        """Another program holding `yol` as the clipboard's PNG until the next one."""
        if getattr(self, "xclip", None):
            sonlandir(self.xclip)
        self.xclip = subprocess.Popen(["xclip", "-selection", "clipboard", "-t", "image/png", "-i", yol])
        self.bekle(lambda: "image/png" in calistir("xclip", "-selection", "clipboard", "-o", "-t",
                                                   "TARGETS").stdout, "panoda PNG")

    def eskiz_listesi(self):
        """The card's sketch list, in its group "Eskizler"."""
        grup = self.bul(lambda d: self.ad(d) == "Eskizler" and self.rol(d) != self.Atspi.Role.LABEL)
        return grup and self.bul(lambda d: self.rol(d) == self.Atspi.Role.LIST, grup)

    def odakla(self, d):
        """The keyboard's focus on `d` as the user brings it there: Tab from the card's title,
        each stop scrolled into view."""
        baslik = self.bul(lambda n: self.rol(n) == self.Atspi.Role.TEXT and
                          n.get_state_set().contains(self.Atspi.StateType.EDITABLE) and
                          self.kutu(n)[0] > 600 and self.kutu(n)[1] < 300)
        if baslik is not None:
            self.tikla(baslik, "kartın başlığı")
        for _ in range(60):
            if d.get_state_set().contains(self.Atspi.StateType.FOCUSED):
                return
            self.tus("Tab")
            time.sleep(0.05)
        raise g.SinamaHatasi("eskiz listesine Tab ile varılamadı")

    def yapistir_satiri(self):
        kimlik = self.ornek["pano"]
        self.goster("Pano fikri")
        self.panoya(self.ornek["resimler"]["ekran-3840"])
        liste = self.bekle(self.eskiz_listesi, "eskiz listesi")
        once = {}

        def hazirla(no):
            self.odakla(liste)
            once["n"] = self.eskizleri(kimlik)
            once["satir"] = liste.get_child_count()

        def bitti(no):
            return self.eskizleri(kimlik) == once["n"] + 1 and self.eskiz_listesi().get_child_count() > once["satir"]

        self.satir("yapistir_4k", hazirla, lambda no: self.tus("ctrl+v"), bitti, "eskiz listede")

    def sekiz_8k(self):
        for tur in ("ekran-7680", "foto-7680", "gurultu-7680"):
            baslik = f"Sekiz resim {tur}"
            self.tikla(self.bekle(lambda: self.dugme("+ Yeni fikir"), "“+ Yeni fikir”"), "+ Yeni fikir")
            self.bekle(lambda: self.bul(lambda d: self.rol(d) == self.Atspi.Role.TEXT and
                                        d.get_state_set().contains(self.Atspi.StateType.FOCUSED)), "başlık kutusu")
            self.yaz(baslik)
            self.tus("Return")
            self.bekle(lambda: self.kartta(baslik), f"kartta “{baslik}”")
            kimlik = next(k for k, b in self.basliklar().items() if b == baslik)
            self.panoya(self.ornek["resimler"][tur])
            self.odakla(self.bekle(self.eskiz_listesi, "eskiz listesi"))
            once = self.yerlesik()
            with open(f"/proc/{self.surec.pid}/clear_refs", "w") as f:
                f.write("5")
            gunluk = self.gunluk_satirlari()
            for _ in range(8):
                self.tus("ctrl+v")
            self.resim(f"sekiz-{tur}-yapistirildi")
            buyuk = tur.startswith("gurultu")

            def bitti():
                if buyuk:  # its PNG is above the sketches' limit: eight refusals, none kept
                    return sum("Eskiz eklenemedi" in s for s in self.gunluk_satirlari()[len(gunluk):]) >= 8
                return self.eskizleri(kimlik) == 8

            self.bekle(bitti, f"sekiz {tur} yapıştırması", sure=600)
            tepe = self.tepe()
            self.resim(f"sekiz-{tur}-bitti")
            self.bellek.append((tur, tepe, once, yuk()))
            print(f"    sekiz {tur}: bellek tepesi {tepe:.0f} MB (öncesi {once:.0f} MB, yük {yuk()})")

    def basliklar(self):
        sonuc = {}
        for ad in os.listdir(self.defter):
            try:
                with open(os.path.join(self.defter, ad, "fikir.json"), encoding="utf-8") as f:
                    sonuc[ad] = json.load(f).get("baslik")
            except (OSError, ValueError):
                pass
        return sonuc

    def gunluk_satirlari(self):
        klasor = os.path.join(self.gecici, "gunluk-tutus")
        satirlar = []
        for ad in sorted(os.listdir(klasor)) if os.path.isdir(klasor) else []:
            with open(os.path.join(klasor, ad), encoding="utf-8", errors="replace") as f:
                satirlar += f.read().splitlines()
        return satirlar

    def _durum(self, alan):
        with open(f"/proc/{self.surec.pid}/status") as f:
            for s in f:
                if s.startswith(alan + ":"):
                    return int(s.split()[1]) / 1024
        return 0.0

    def yerlesik(self):
        return self._durum("VmRSS")

    def tepe(self):
        return self._durum("VmHWM")


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    bin_klasoru = os.path.dirname(program)
    is_klasoru = sys.argv[2] if len(sys.argv) == 3 else "/tmp/kr_tutus"
    os.makedirs(is_klasoru, exist_ok=True)
    print("yük:", yuk(), "— örnek defter hazırlanıyor")
    cikti = calistir(os.path.join(bin_klasoru, "kr_tutus_ornegi"), is_klasoru)
    if cikti.returncode != 0:
        sys.exit("kr_tutus_ornegi: " + cikti.stderr)
    ornek = json.loads(cikti.stdout.strip().splitlines()[-1])
    gecici = tempfile.mkdtemp(prefix="kr_tutus_")
    ortam = Ortam(gecici, EN, BOY, ALT_BOSLUK)
    s = None
    try:
        s = Tutus(program, gecici, ornek, bin_klasoru)
        print("yük:", yuk())
        s.baslat(ornek["defter"], "tutus")
        s.bekle(s.sayi_etiketi, "listenin sayısı")
        s.ping = Ping(s.x_ping, int(s.pencere))
        adimlar = (s.yeni_fikir_satiri, s.buyuk_fikir_satiri, s.urun_klasoru_satiri, s.yapistir_satiri, s.sekiz_8k)
        # KR_TUTUS_SATIRLAR=2,5: only those rows (1 the new idea … 5 the eight pastes). The new
        # ideas come after the clicks: the list then shows the last new idea's row, far from the
        # rows clicked, which are the list's first.
        secilen = os.environ.get("KR_TUTUS_SATIRLAR", "1,2,3,4,5")
        sira = [int(n) for n in secilen.split(",")]
        adimlar = [adimlar[n - 1] for n in sorted(sira, key=lambda n: (n == 5, n == 1, n))]
        for adim in adimlar:
            try:
                adim()
            except g.SinamaHatasi as e:
                s.sonuc(0, False, f"{adim.__name__}: {e}")
        print(f"\nPencerenin en uzun tutuşu, 1366 × 768 × 1.25, 100.000 fikir (eşik: boştakinden "
              f"{ESIK_MS:.0f} ms fazla, {TUR} turda en az {GEREKEN}):")
        basarili = bool(s.satirlar) and not any(not gec for _, gec, _ in s.sonuclar)
        for ad, olcumler, y in s.satirlar:
            asan = sum(1 for t, b in olcumler if t - b > ESIK_MS)
            tut = statistics.median(t for t, _ in olcumler)
            bos = statistics.median(b for _, b in olcumler)
            fark = statistics.median(t - b for t, b in olcumler)
            en_kotu = max(t for t, _ in olcumler)
            tuttu = TUR - asan >= GEREKEN
            basarili = basarili and tuttu
            print(f"  {ad:14} {tut:7.1f} ms (en kötü {en_kotu:7.1f}), boşta {bos:6.1f} ms, fark {fark:6.1f} ms; "
                  f"eşiği aşan tur {asan}/{TUR} [{'tamam' if tuttu else 'OLMADI'}] (yük {y})")
        for tur, tepe, once, y in s.bellek:
            tuttu = tepe < BELLEK_SINIRI_MB
            basarili = basarili and tuttu
            print(f"  sekiz {tur:13} bellek tepesi {tepe:5.0f} MB (öncesi {once:4.0f} MB) "
                  f"[{'tamam' if tuttu else 'OLMADI'}] (yük {y})")
        print("Bütün satırlar tuttu." if basarili else "Tutmayan satırlar var.")
        return 0 if basarili else 1
    finally:
        if s is not None:
            if s.ping:
                s.ping.kapat()
            if getattr(s, "xclip", None):
                sonlandir(s.xclip)
            s.bitir()
        ortam.kapat()
        if os.environ.get("KR_TUTUS_SAKLA"):
            print("ekran görüntüleri ve günlük:", gecici)
        else:
            shutil.rmtree(gecici, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
