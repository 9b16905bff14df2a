#!/usr/bin/python3
"""The notebook's writes as a user meets them in the real program, on the users' smallest
common screen: 1366 × 768 at 125 % with a 48 px taskbar (a margin of the window manager's),
'Segoe UI' drawn by Open Sans. In an X server, a window manager and a session bus of its own,
the program (with a home, a Documents folder and a fontconfig of the run's own) is driven with
the mouse and the keyboard (xdotool); widgets are found in the AT-SPI tree.

1. Another process holds the notebook's lock. Four ideas are typed into in a row, each
   switch by a click on the idea's row; no switch may ask anything. The close asks one
   question, which must name the four; "Hayır" keeps the window. Once the holder lets go,
   the four `fikir.json` files must hold the typed titles, and the window then closes
   without a question.
2. "Aç" of the web management product (its address in the settings) opens the browser, a
   stand-in `xdg-open` first on PATH that records its argument and the time: with the
   notebook on a full disk (a small tmpfs filled up, so that the save fails with ENOSPC)
   within 1 s of the click; with another process holding the lock within 1.5 s. The times are
   printed with the machine's load.
3. `--duman` passes 11 of 11.

Screenshots of the key steps are left in a folder, whose name is printed. Exit code 0 when
every point holds.

    /usr/bin/python3 scripts/gercek_pencere_sinamasi.py build/bin/VelmoraKiresta [build/bin/kr_fikir_yazici]

KR_GERCEK_ADIMLAR=2,3 runs only those points.

Needs root (for the tmpfs), Xvfb, openbox, xdotool, ImageMagick's import, dbus-daemon,
at-spi2-core, python3-gi, gir1.2-atspi-2.0 and fonts-open-sans."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import warnings

from x_ortami import Ortam, calistir, sonlandir

# The AT-SPI bindings' older names (get_text_iface), which the Debian version still needs.
warnings.filterwarnings("ignore", category=DeprecationWarning)

SURE = 90  # seconds a step may take on a busy machine before the check gives up
EN = 1366
BOY = 768
OLCEK = "1.25"
ALT_BOSLUK = 48
AC_SINIRI = 1.0  # "Aç" with the save failing: the browser within this many seconds
KILITLI_AC_SINIRI = 1.5  # "Aç" under another program's lock
ADRES = "https://firma.ornek.com.tr/yonetim"

XDG_OPEN = """#!/bin/sh
# The browser and the file manager as the program meets them: each call recorded, its time first.
printf '%s %s\\n' "$(date +%s.%N)" "$*" >> "{kayit}"
"""


def yuk():
    return calistir("uptime").stdout.strip()


class Sinama:
    def __init__(self, program, yazici, gecici):
        self.program = program
        self.yazici = yazici
        self.gecici = gecici
        self.resimler = os.path.join(gecici, "resimler")
        os.makedirs(self.resimler)
        self.resim_no = 0
        self.sonuclar = []  # (point, passed, what)
        self.olcumler = []
        self.ev = os.path.join(gecici, "ev")
        os.makedirs(os.path.join(self.ev, "Documents"))
        self.bin = os.path.join(gecici, "bin")
        os.makedirs(self.bin)
        self.acilanlar = os.path.join(gecici, "xdg-open.kayit")
        xdg = os.path.join(self.bin, "xdg-open")
        with open(xdg, "w") as f:
            f.write(XDG_OPEN.format(kayit=self.acilanlar))
        os.chmod(xdg, 0o755)

        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib

        self.Atspi = Atspi
        self.baglam = GLib.MainContext.default()
        self.surec = None
        self.app = None
        self.olcek = 1.0

    # --- waiting and looking -----------------------------------------------------------------

    def bekle(self, kosul, ne, sure=SURE):
        son = time.monotonic() + sure
        while time.monotonic() < son:
            while self.baglam.pending():
                self.baglam.iteration(False)
            sonuc = kosul()
            if sonuc:
                return sonuc
            time.sleep(0.05)
        self.resim("zaman-asimi")
        raise SinamaHatasi("beklenen gelmedi: " + ne)

    def resim(self, ad):
        self.resim_no += 1
        yol = os.path.join(self.resimler, f"{self.resim_no:02d}-{ad}.png")
        calistir("import", "-window", "root", yol)
        return yol

    def dugumler(self, kok=None, derinlik=0, gorunur=True):
        """The nodes under `kok` (the program), itself first, depth first; with `gorunur` only
        those showing."""
        kok = kok or self.app
        if kok is None or derinlik > 50:
            return
        if gorunur and derinlik > 0:
            try:
                if not kok.get_state_set().contains(self.Atspi.StateType.SHOWING):
                    return
            except Exception:
                return
        yield kok
        try:
            n = kok.get_child_count()
        except Exception:
            return
        for i in range(min(n, 2000)):
            try:
                yield from self.dugumler(kok.get_child_at_index(i), derinlik + 1, gorunur)
            except Exception:
                pass

    @staticmethod
    def ad(d):
        try:
            return d.get_name() or ""
        except Exception:
            return ""

    @staticmethod
    def rol(d):
        try:
            return d.get_role()
        except Exception:
            return None

    def yazisi(self, d):
        try:
            t = d.get_text_iface()
            return t.get_text(0, t.get_character_count()) if t else None
        except Exception:
            return None

    def bul(self, kosul, kok=None):
        for d in self.dugumler(kok):
            try:
                if kosul(d):
                    return d
            except Exception:
                pass
        return None

    def hepsi(self, kosul, kok=None):
        sonuc = []
        for d in self.dugumler(kok):
            try:
                if kosul(d):
                    sonuc.append(d)
            except Exception:
                pass
        return sonuc

    def kutu(self, d):
        """The node's rectangle on the X screen (x, y, w, h)."""
        e = d.get_extents(self.Atspi.CoordType.SCREEN)
        o = self.olcek
        return (round(e.x * o), round(e.y * o), round(e.width * o), round(e.height * o))

    def tikla_yer(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
        subprocess.run(["xdotool", "click", "1"], check=True)

    def tikla(self, d, ne):
        x, y, w, h = self.kutu(d)
        if w <= 0 or h <= 0:
            raise SinamaHatasi(f"{ne}: ekranda yeri yok")
        self.tikla_yer(x + w // 2, y + h // 2)

    @staticmethod
    def tus(*tuslar):
        subprocess.run(["xdotool", "key", "--delay", "40", *tuslar], check=True)

    @staticmethod
    def yaz(metin):
        subprocess.run(["xdotool", "type", "--delay", "50", metin], check=True)

    # --- the program ---------------------------------------------------------------------------

    def baslat(self, defter, ad):
        ortam = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                     QT_SCALE_FACTOR=OLCEK, QT_AUTO_SCREEN_SCALE_FACTOR="0", QT_ENABLE_HIGHDPI_SCALING="1",
                     HOME=self.ev, LANG="tr_TR.UTF-8",
                     PATH=self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
                     VQ_KIRESTA_GUNLUK=os.path.join(self.gecici, "gunluk-" + ad),
                     VQ_KIRESTA_AYAR=os.path.join(self.gecici, "ayarlar.json"),
                     ASAN_OPTIONS="detect_leaks=0")
        for anahtar in ("BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"):
            ortam.pop(anahtar, None)
        self.cikti = open(os.path.join(self.gecici, f"program-{ad}.txt"), "w")
        self.surec = subprocess.Popen([self.program, "--defter", defter], env=ortam, stdout=self.cikti,
                                      stderr=subprocess.STDOUT)
        Atspi = self.Atspi

        def uygulama():
            masaustu = Atspi.get_desktop(0)
            for i in range(masaustu.get_child_count()):
                a = masaustu.get_child_at_index(i)
                try:
                    if a is not None and a.get_process_id() == self.surec.pid:
                        return a
                except Exception:
                    pass
            return None

        self.app = self.bekle(uygulama, "programın erişilebilirlik ağacı")
        self.pencere = self.bekle(self.ana_pencere, "ana pencere")
        calistir("xdotool", "windowactivate", "--sync", self.pencere)
        # AT-SPI's rectangles against the X window's: the factor between them.
        cerceve = self.bekle(lambda: self.bul(lambda d: self.rol(d) == Atspi.Role.FRAME), "pencerenin çerçevesi")
        e = cerceve.get_extents(Atspi.CoordType.SCREEN)
        geo = calistir("xdotool", "getwindowgeometry", "--shell", self.pencere).stdout
        g = dict(s.split("=", 1) for s in geo.split())
        self.olcek = int(g["WIDTH"]) / e.width if e.width > 0 else 1.0
        if abs(self.olcek - 1.0) < 0.05:
            self.olcek = 1.0
        print(f"  pencere {g['WIDTH']}×{g['HEIGHT']} (+{g['X']}+{g['Y']}), AT-SPI {e.width}×{e.height}: "
              f"ölçek {self.olcek:.3f}")
        if int(g["Y"]) + int(g["HEIGHT"]) > BOY - ALT_BOSLUK:
            self.sonuc("ekran", False, f"pencerenin altı görev çubuğunun altında: {g}")

    def pencereler(self):
        if self.surec is None:
            return []
        return calistir("xdotool", "search", "--onlyvisible", "--pid", str(self.surec.pid)).stdout.split()

    def ana_pencere(self):
        for p in self.pencereler():
            if calistir("xdotool", "getwindowname", p).stdout.strip().casefold() == "velmora kiresta":
                geo = calistir("xdotool", "getwindowgeometry", "--shell", p).stdout
                if "WIDTH=" in geo and int(dict(s.split("=", 1) for s in geo.split())["WIDTH"]) > 500:
                    return p
        return None

    def bitir(self):
        if self.surec is None:
            return
        sonlandir(self.surec, 30)
        self.cikti.close()
        self.surec = None
        self.app = None

    def sonuc(self, nokta, gecti, ne):
        self.sonuclar.append((nokta, gecti, ne))
        print(f"  [{'tamam' if gecti else 'OLMADI'}] {ne}")

    # --- the widgets of the window --------------------------------------------------------------

    def soru(self):
        """The question box on show (an alert of the program's), or none."""
        return self.bul(lambda d: self.rol(d) in (self.Atspi.Role.ALERT, self.Atspi.Role.DIALOG))

    def soru_metni(self, kutu):
        for d in self.dugumler(kutu):
            if self.rol(d) == self.Atspi.Role.LABEL and len(self.ad(d)) > 20:
                return self.ad(d)
        return ""

    def dugme(self, ad, kok=None):
        return self.bul(lambda d: self.rol(d) == self.Atspi.Role.PUSH_BUTTON and self.ad(d) == ad, kok)

    def kart_basligi(self, baslik):
        """The card's title box showing `baslik`."""
        return self.bul(lambda d: self.rol(d) == self.Atspi.Role.TEXT and self.yazisi(d) == baslik)

    def liste_satiri(self, baslik):
        return self.bul(lambda d: self.rol(d) == self.Atspi.Role.LIST_ITEM and self.ad(d).startswith(baslik))

    def yeni_fikir(self, baslik, ilk):
        """A new idea as a new user makes it: "+ Yeni fikir" (but for the first), the title, Return."""
        if not ilk:
            self.tikla(self.bekle(lambda: self.dugme("+ Yeni fikir"), "“+ Yeni fikir”"), "+ Yeni fikir")
            self.bekle(lambda: self.dugme("Kaydet"), "ilk ekranın “Kaydet”i")
        kutu = self.bekle(lambda: self.bul(lambda d: self.rol(d) == self.Atspi.Role.TEXT and
                                           d.get_state_set().contains(self.Atspi.StateType.FOCUSED)),
                          "ilk ekranın başlık kutusu, odakta")
        self.yaz(baslik)
        self.bekle(lambda: self.yazisi(kutu) == baslik, "ilk ekranda yazılan başlık")
        self.tus("Return")
        self.bekle(lambda: self.kart_basligi(baslik), f"kartta yeni fikir “{baslik}”")

    def fikir_dosyalari(self, defter):
        """Title → fikir.json of each idea in the notebook."""
        sonuc = {}
        for ad in sorted(os.listdir(defter)):
            yol = os.path.join(defter, ad, "fikir.json")
            try:
                with open(yol, encoding="utf-8") as f:
                    sonuc[json.load(f).get("baslik", "")] = yol
            except (OSError, ValueError):
                pass
        return sonuc

    @staticmethod
    def basligi(yol):
        try:
            with open(yol, encoding="utf-8") as f:
                return json.load(f).get("baslik")
        except (OSError, ValueError):
            return None

    def tutucu(self, defter):
        """Another process holding the notebook's lock until it is ended."""
        t = subprocess.Popen([self.yazici, "kilitle", defter], stdout=subprocess.PIPE, text=True)
        if t.stdout.readline().strip() != "kilitli":
            raise SinamaHatasi("kilit tutucu kilidi almadı")
        return t

    # --- 1: four ideas under a held lock, then the close --------------------------------------

    def dort_fikir(self):
        print("1. Kilit başka süreçteyken dört fikir, sonra kapanış")
        defter = os.path.join(self.ev, "Documents", "Fikir Defteri")
        self.baslat(defter, "dort")
        basliklar = ["Katlanir tabure", "Duvar rafi", "Kalem kutusu", "Ahsap tepsi"]
        for i, b in enumerate(basliklar):
            self.yeni_fikir(b, i == 0)
        dosyalar = self.bekle(lambda: (lambda d: d if all(b in d for b in basliklar) else None)(
            self.fikir_dosyalari(defter)), "dört fikrin dosyası")
        self.resim("dort-fikir")
        tutucu = self.tutucu(defter)
        try:
            yazilan = {}
            for i, b in enumerate(basliklar):
                satir = self.bekle(lambda: self.liste_satiri(b), f"listede “{b}”")
                self.tikla(satir, b)
                # A question would come before the card shows the row's idea.
                gelen = self.bekle(lambda: self.soru() or self.kart_basligi(b), f"kartta “{b}” ya da bir soru")
                if self.rol(gelen) in (self.Atspi.Role.ALERT, self.Atspi.Role.DIALOG):
                    self.resim("gecis-sorusu")
                    raise SinamaHatasi(f"“{b}” satırına geçiş soru sordu: {self.soru_metni(gelen)}")
                kutu = gelen
                self.tikla(kutu, "kartın başlığı")
                self.tus("End")
                ek = f" yazi{i + 1}"
                self.yaz(ek)
                yazilan[b] = b + ek
                self.bekle(lambda: self.kart_basligi(b + ek), f"kartta yazılan “{b + ek}”")
                self.resim(f"yazildi-{i + 1}")
            self.sonuc(1, True, "dört geçişin hiçbiri soru sormadı")
            # The last typing is saved after the autosave's pause or at the close: the close now.
            calistir("xdotool", "windowactivate", "--sync", self.pencere)
            self.tus("alt+F4")
            kutu = self.bekle(self.soru, "kapanış sorusu")
            metin = self.bekle(lambda: self.soru_metni(kutu), "kapanış sorusunun metni")
            self.resim("kapanis-sorusu")
            print(f"  soru: {metin}")
            adlar = [b for b in basliklar if b in metin]
            self.sonuc(1, len(adlar) == 4 and "kapatılsın mı?" in metin,
                       f"kapanış sorusu {len(adlar)} fikri adlandırıyor: {', '.join(adlar)}")
            self.tikla(self.bekle(lambda: self.dugme("Hayır", kutu), "“Hayır”"), "Hayır")
            self.bekle(lambda: not self.soru(), "sorunun kapanması")
            # The window stays: it is still there and takes the focus and the keys.
            self.bekle(lambda: self.ana_pencere(), "ana pencere")
            kalan = self.surec.poll() is None and self.ana_pencere() is not None and \
                self.kart_basligi(yazilan[basliklar[-1]]) is not None
            self.resim("hayir-sonrasi")
            self.sonuc(1, kalan, "“Hayır”dan sonra pencere açık, kart yazılanla")
            onceki = {b: self.basligi(dosyalar[b]) for b in basliklar}
            self.sonuc(1, all(onceki[b] == b for b in basliklar),
                       "kilit tutulurken dosyalar eski başlıkta: " + ", ".join(str(v) for v in onceki.values()))
        finally:
            tutucu.terminate()
            tutucu.wait()
        try:
            self.bekle(lambda: all(self.basligi(dosyalar[b]) == yazilan[b] for b in basliklar),
                       "dört dosyada yazılan başlıklar")
            self.sonuc(1, True, "kilit bırakılınca dört fikir.json yazılanı tutuyor")
        except SinamaHatasi as e:
            son = {b: self.basligi(dosyalar[b]) for b in basliklar}
            self.sonuc(1, False, f"{e}: {son}")
        self.resim("kilit-birakildi")
        # With everything saved the close asks nothing and the program ends.
        calistir("xdotool", "windowactivate", "--sync", self.pencere)
        self.tus("alt+F4")
        try:
            self.bekle(lambda: self.surec.poll() is not None or self.soru(), "programın kapanması")
            if self.soru():
                self.resim("ikinci-kapanis-sorusu")
                self.sonuc(1, False, "her şey kaydedilmişken kapanış yine sordu: " + self.soru_metni(self.soru()))
            else:
                self.sonuc(1, self.surec.returncode == 0, f"ikinci kapanış sorusuz, çıkış kodu {self.surec.returncode}")
        except SinamaHatasi as e:
            self.sonuc(1, False, str(e))
        self.bitir()

    # --- 2: "Aç" of the web product --------------------------------------------------------------

    def ac_linki(self):
        """Clicks "Aç" of the web product's checklist row, found in the row's label (scrolled
        into view with the wheel); gives the time of the click."""
        Atspi = self.Atspi

        def etiket():
            return self.bul(lambda d: self.rol(d) == Atspi.Role.LABEL and "Aktarılacak dosyayı hazırla" in self.ad(d))

        e = self.bekle(etiket, "yönetim sistemi satırının bağlantıları")
        yer = None
        for _ in range(40):
            x, y, w, h = self.kutu(e)
            try:
                yer = self.bagin_yeri(e, "Aç")
                break
            except SinamaHatasi:
                yer = None
            # Not in view yet: a wheel turn over the card, towards it.
            g = self.gorunum_kutusu(e, tekerlek=True)
            asagi = y + h // 2 > g[1] + g[3] // 2
            subprocess.run(["xdotool", "mousemove", "--sync", str(g[0] + g[2] // 2), str(g[1] + g[3] // 2),
                            "click", "5" if asagi else "4"], check=True)
            self.bekle(lambda: self.kutu(e) != (x, y, w, h), "kaydırılan kart", 10)
        if yer is None:
            raise SinamaHatasi("“Aç” görünür olmadı")
        print("  “Aç” burada:", yer)
        self.resim("ac-oncesi")
        subprocess.run(["xdotool", "mousemove", "--sync", str(yer[0]), str(yer[1])], check=True)
        t = time.time()
        subprocess.run(["xdotool", "click", "1"], check=True)
        return t

    def gorunum_kutusu(self, d, tekerlek=False):
        """The part of the screen where `d` can show: its ancestors' rectangles intersected
        (the scroll area's view among them). With `tekerlek`, the deepest part of that which
        still shows, where a wheel turn scrolls towards `d`."""
        atalar = []
        ata = d.get_parent()
        while ata is not None and self.rol(ata) != self.Atspi.Role.APPLICATION:
            try:
                atalar.append(self.kutu(ata))
            except Exception:
                break
            ata = ata.get_parent()
        x1, y1, x2, y2 = 0, 0, EN, BOY
        for ax, ay, aw, ah in reversed(atalar):
            if aw <= 0 or ah <= 0:
                continue
            n = (max(x1, ax), max(y1, ay), min(x2, ax + aw), min(y2, ay + ah))
            if tekerlek and (n[2] <= n[0] or n[3] <= n[1]):
                break
            x1, y1, x2, y2 = n
        return (x1, y1, max(0, x2 - x1), max(0, y2 - y1))

    def bagin_yeri(self, etiket, metin):
        """The screen point of the link `metin`, the first link of the label: where the
        picture of the screen shows it drawn in view (AT-SPI gives a label's text, not where
        its links are)."""
        return self.mavi_ilk_bag(etiket)

    def mavi_ilk_bag(self, etiket):
        """The middle of the first link drawn in the label (reading order): the first run of
        link-blue pixels on the first line of the label that has any."""
        x, y, w, h = self.kutu(etiket)
        # The part of the label inside the card's view, on a picture of the whole screen.
        gx, gy, gw_, gh_ = self.gorunum_kutusu(etiket)
        y2 = min(y + h, gy + gh_)
        y = max(y, gy)
        h = y2 - y
        ham = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True,
                             check=True).stdout
        # P6 <w> <h> <max>\n, then RGB bytes.
        bas = 0
        alanlar = []
        while len(alanlar) < 4:
            while ham[bas:bas + 1].isspace():
                bas += 1
            son = bas
            while not ham[son:son + 1].isspace():
                son += 1
            alanlar.append(ham[bas:son])
            bas = son
        ekran_eni = int(alanlar[1])
        veri = memoryview(ham)[bas + 1:]
        gw, gh = w, h

        def mavi(px, py):
            i = ((y + py) * ekran_eni + x + px) * 3
            r, g, b = veri[i], veri[i + 1], veri[i + 2]
            return b > r + 60 and b > g + 15

        satirlar = [any(mavi(px, py) for px in range(gw)) for py in range(gh)]
        if not any(satirlar):
            raise SinamaHatasi("etikette bağlantı rengi yok")
        ust = satirlar.index(True)
        alt = ust
        while alt + 1 < gh and satirlar[alt + 1]:
            alt += 1
        sutunlar = [any(mavi(px, py) for py in range(ust, alt + 1)) for px in range(gw)]
        bas = sutunlar.index(True)
        son = bas
        bosluk = 0
        # A word's letters lie closer than a space and the separators around a link.
        for px in range(bas, gw):
            if sutunlar[px]:
                son = px
                bosluk = 0
            else:
                bosluk += 1
                if bosluk > 6:
                    break
        return (x + (bas + son) // 2, y + (ust + alt) // 2)

    def acilan(self, t0, sure):
        """The stand-in's first record of ADRES after t0: (time, argument) or none."""
        def bak():
            try:
                with open(self.acilanlar) as f:
                    for satir in f:
                        zaman, _, arg = satir.strip().partition(" ")
                        if float(zaman) >= t0 - 0.01 and arg.startswith(ADRES):
                            return float(zaman), arg
            except OSError:
                pass
            return None
        try:
            return self.bekle(bak, "tarayıcının açılması", sure)
        except SinamaHatasi:
            return None

    def ac_icin_fikir(self, defter, baslik):
        """A new idea at the stage whose checklist has the web product's row."""
        self.yeni_fikir(baslik, True)
        # The stage buttons are checkable: a check box to AT-SPI.
        asama = self.bekle(lambda: self.bul(lambda d: self.rol(d) in (self.Atspi.Role.PUSH_BUTTON,
                                                                         self.Atspi.Role.TOGGLE_BUTTON,
                                                                         self.Atspi.Role.CHECK_BOX) and
                                            self.ad(d).startswith("2 ")), "aşama 2 düğmesi")
        self.tikla(asama, "aşama 2")
        self.bekle(lambda: self.bul(lambda d: self.rol(d) == self.Atspi.Role.LABEL and
                                    "Aktarılacak dosyayı hazırla" in self.ad(d)),
                   "yönetim sistemi satırı")
        dosya = self.bekle(lambda: self.fikir_dosyalari(defter).get(baslik), "fikrin dosyası")
        # The stage is on disk before the disk fills or the lock is taken.
        self.bekle(lambda: json.load(open(dosya, encoding="utf-8")).get("asama") == 2, "aşamanın kaydı")
        return dosya

    def ac_dolu_disk(self):
        print("2a. Dolu diskte “Aç”")
        disk = os.path.join(self.gecici, "disk")
        os.makedirs(disk)
        r = calistir("mount", "-t", "tmpfs", "-o", "size=2m,mode=0755", "tmpfs", disk)
        if r.returncode != 0:
            self.sonuc(2, False, "küçük tmpfs bağlanamadı: " + r.stderr.strip())
            return
        try:
            defter = os.path.join(disk, "defter")
            self.baslat(defter, "dolu")
            baslik = "Bahce sandalyesi"
            self.ac_icin_fikir(defter, baslik)
            # The disk filled by another file beside the notebook.
            fd = os.open(os.path.join(disk, "dolgu"), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
            try:
                for parca in (65536, 1):
                    try:
                        while True:
                            os.write(fd, b"\0" * parca)
                    except OSError:
                        pass
            finally:
                os.close(fd)
            print("  disk:", calistir("df", "-k", disk).stdout.splitlines()[-1])
            kutu = self.bekle(lambda: self.kart_basligi(baslik), "kartın başlığı")
            self.tikla(kutu, "kartın başlığı")
            self.tus("End")
            self.yaz(" x")
            self.bekle(lambda: self.kart_basligi(baslik + " x"), "yazılan")
            t0 = self.ac_linki()
            acilan = self.acilan(t0, SURE)
            self.resim("dolu-disk-ac-sonrasi")
            durum = self.durum_satiri()
            print(f"  durum satırı: {durum}")
            if acilan is None:
                self.sonuc(2, False, "dolu diskte “Aç” tarayıcıyı açmadı")
            else:
                gecen = acilan[0] - t0
                self.olcumler.append(("dolu disk", gecen))
                self.sonuc(2, gecen <= AC_SINIRI,
                           f"dolu diskte “Aç”: tarayıcı {gecen:.3f} s sonra ({acilan[1]}), sınır {AC_SINIRI} s")
            self.sonuc(2, self.basligi(self.fikir_dosyalari(defter)[baslik]) == baslik,
                       "kayıt gerçekten olmadı (dosyada eski başlık)")
        finally:
            self.bitir()
            calistir("umount", disk)

    def durum_satiri(self):
        d = self.bul(lambda n: self.rol(n) == self.Atspi.Role.LABEL and
                     re.match(r"(Kaydedil|Yüklenecek|Devir|Dovrani|DOVRANI|.*açıldı)", self.ad(n)))
        return self.ad(d) if d else ""

    def ac_kilitli(self):
        print("2b. Kilit başka süreçteyken “Aç”")
        defter = os.path.join(self.gecici, "defter-kilitli")
        self.baslat(defter, "kilitli")
        baslik = "Mutfak askisi"
        dosya = self.ac_icin_fikir(defter, baslik)
        tutucu = self.tutucu(defter)
        try:
            kutu = self.bekle(lambda: self.kart_basligi(baslik), "kartın başlığı")
            self.tikla(kutu, "kartın başlığı")
            self.tus("End")
            self.yaz(" y")
            self.bekle(lambda: self.kart_basligi(baslik + " y"), "yazılan")
            t0 = self.ac_linki()
            acilan = self.acilan(t0, SURE)
            self.resim("kilitli-ac-sonrasi")
            print(f"  durum satırı: {self.durum_satiri()}")
            if acilan is None:
                self.sonuc(2, False, "kilit tutulurken “Aç” tarayıcıyı açmadı")
            else:
                gecen = acilan[0] - t0
                self.olcumler.append(("kilitli", gecen))
                self.sonuc(2, gecen <= KILITLI_AC_SINIRI,
                           f"kilit tutulurken “Aç”: tarayıcı {gecen:.3f} s sonra, sınır {KILITLI_AC_SINIRI} s")
        finally:
            tutucu.terminate()
            tutucu.wait()
        try:
            self.bekle(lambda: self.basligi(dosya) == baslik + " y", "kilit bırakılınca kaydın gelmesi")
            devir = os.path.join(os.path.dirname(dosya), "devir", "dovrani.json")
            self.bekle(lambda: os.path.exists(devir), "devir dosyası")
            self.sonuc(2, True, "kilit bırakılınca kayıt ve devir dosyası geldi")
        except SinamaHatasi as e:
            self.sonuc(2, False, str(e))
        self.bitir()

    # --- 3: the smoke test ---------------------------------------------------------------------

    def duman(self):
        print("3. --duman")
        ortam = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=OLCEK, HOME=self.ev,
                     PATH=self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
                     VQ_KIRESTA_GUNLUK=os.path.join(self.gecici, "gunluk-duman"),
                     VQ_KIRESTA_AYAR=os.path.join(self.gecici, "ayarlar-duman.json"), ASAN_OPTIONS="detect_leaks=0")
        rapor_yolu = os.path.join(self.gecici, "duman.json")
        r = subprocess.run([self.program, "--duman", rapor_yolu], env=ortam, capture_output=True, text=True,
                           timeout=600, cwd=self.gecici)
        try:
            with open(rapor_yolu, encoding="utf-8") as f:
                rapor = json.load(f)
        except (OSError, ValueError) as e:
            self.sonuc(3, False, f"--duman raporu okunamadı ({e}); çıkış kodu {r.returncode}: {r.stderr[-2000:]}")
            return
        adimlar = rapor.get("adimlar", [])
        for a in adimlar:
            print(f"  {'tamam' if a.get('tamam') else 'OLMADI'} {a.get('ad')} ({a.get('ms')} ms)"
                  + ("" if a.get("tamam") else f": {a.get('hata')}"))
        gecen = sum(1 for a in adimlar if a.get("tamam") is True)
        self.sonuc(3, r.returncode == 0 and rapor.get("tamam") is True and gecen == len(adimlar) == 11,
                   f"--duman: {gecen} / {len(adimlar)} adım, çıkış kodu {r.returncode}")


class SinamaHatasi(Exception):
    pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    yazici = os.path.abspath(sys.argv[2]) if len(sys.argv) == 3 else os.path.join(os.path.dirname(program),
                                                                                  "kr_fikir_yazici")
    gecici = tempfile.mkdtemp(prefix="kr_gercek_")
    ortam = Ortam(gecici, EN, BOY, ALT_BOSLUK)
    s = None
    try:
        s = Sinama(program, yazici, gecici)
        with open(os.path.join(gecici, "ayarlar.json"), "w", encoding="utf-8") as f:
            f.write('{\n "dovrani_adresi": "' + ADRES + '"\n}\n')
        print("yük:", yuk())
        adimlar = (s.dort_fikir, s.ac_dolu_disk, s.ac_kilitli, s.duman)
        # KR_GERCEK_ADIMLAR=2,3: only those points' steps (1, 2 for both "Aç" runs, 3).
        secilen = os.environ.get("KR_GERCEK_ADIMLAR")
        if secilen:
            noktalar = {int(n) for n in secilen.split(",")}
            adimlar = [a for a, n in zip(adimlar, (1, 2, 2, 3)) if n in noktalar]
        for adim in adimlar:
            try:
                adim()
            except SinamaHatasi as e:
                s.sonuc(0, False, f"{adim.__name__}: {e}")
                s.bitir()
        print("yük:", yuk())
        for ne, gecen in s.olcumler:
            print(f"ölçüm: {ne}: tıklamadan tarayıcıya {gecen:.3f} s")
        print("ekran görüntüleri:", s.resimler)
        basarili = all(g for _, g, _ in s.sonuclar) and bool(s.sonuclar)
        print("Bütün noktalar tuttu." if basarili else "Tutmayan noktalar var.")
        return 0 if basarili else 1
    finally:
        if s is not None:
            s.bitir()
        ortam.kapat()
        # The screenshots stay for a look; the rest goes.
        for ad in os.listdir(gecici):
            if ad != "resimler" and not ad.startswith("gunluk") and not ad.startswith("program-"):
                yol = os.path.join(gecici, ad)
                if os.path.ismount(yol):
                    calistir("umount", yol)
                shutil.rmtree(yol, ignore_errors=True) if os.path.isdir(yol) else os.remove(yol)


if __name__ == "__main__":
    sys.exit(main())
