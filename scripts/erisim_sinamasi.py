#!/usr/bin/python3
"""The idea card's status line as a screen reader meets it, in the real program on the users'
smallest common screen (1366 × 768 at 1.25 with a 48 px taskbar, 'Segoe UI' drawn as Open Sans):
in an X server, a window manager and a session bus of its own (with the accessibility bus that
at-spi2-core starts), the program is driven with the keyboard (xdotool) as a new user drives
it: a new idea on the first screen, a letter typed into the card's title (the card saves it),
another while a second process (kr_fikir_yazici, beside the program) holds the notebook's lock
(the save waits), and one more after the idea's folder was taken away (the save fails). Each
time the status line's text must be in the AT-SPI tree under the card (beside the card's title
box), and an event of that text must have come for it (a name change, or a text change).
Prints what it found; exit code 0 when all were seen.

    scripts/erisim_sinamasi.py build/bin/VelmoraKiresta

Needs Xvfb, openbox, xdotool, dbus-daemon, at-spi2-core, python3-gi, gir1.2-atspi-2.0 and
fonts-open-sans."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from x_ortami import Ortam, sonlandir

SURE = 60  # seconds a step may take on a busy machine before the check gives up


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    # The test build's stand-in for another program, beside the program.
    yazici = os.path.join(os.path.dirname(program), "kr_fikir_yazici")
    gecici = tempfile.mkdtemp(prefix="kr_erisim_")
    ortam = Ortam(gecici, 1366, 768, 48)
    try:
        return sina(program, yazici, gecici)
    finally:
        ortam.kapat()
        shutil.rmtree(gecici, ignore_errors=True)


def sina(program, yazici, gecici):
    # The session bus must be known before the library first looks for the accessibility bus.
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    baglam = GLib.MainContext.default()

    def bekle(kosul, ne):
        son = time.monotonic() + SURE
        while time.monotonic() < son:
            while baglam.pending():
                baglam.iteration(False)
            sonuc = kosul()
            if sonuc:
                return sonuc
            time.sleep(0.05)
        raise SystemExit("beklenen gelmedi: " + ne)

    olaylar = []

    def olay_geldi(olay):
        try:
            olaylar.append((olay.type, olay.source, olay.source.get_name()))
        except Exception:
            pass

    dinleyici = Atspi.EventListener.new(olay_geldi)
    for tur in ("object:property-change:accessible-name", "object:text-changed"):
        dinleyici.register(tur)

    ortam = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_SCALE_FACTOR="1.25",
                 VQ_KIRESTA_GUNLUK=os.path.join(gecici, "gunluk"), VQ_KIRESTA_AYAR=os.path.join(gecici, "ayar.json"),
                 ASAN_OPTIONS="detect_leaks=0")
    surec = subprocess.Popen([program, "--defter", os.path.join(gecici, "defter")], env=ortam)
    try:
        def uygulama():
            masaustu = Atspi.get_desktop(0)
            for i in range(masaustu.get_child_count()):
                a = masaustu.get_child_at_index(i)
                try:
                    if a is not None and a.get_process_id() == surec.pid:
                        return a
                except Exception:
                    pass
            return None

        app = bekle(uygulama, "programın erişilebilirlik ağacı")

        def dugumler(kok, derinlik=0):
            """The nodes under `kok`, itself first, depth first."""
            if kok is None or derinlik > 40:
                return
            yield kok
            try:
                n = kok.get_child_count()
            except Exception:
                return
            for i in range(min(n, 500)):
                try:
                    yield from dugumler(kok.get_child_at_index(i), derinlik + 1)
                except Exception:
                    pass

        def yazisi(d):
            try:
                t = d.get_text_iface()
                return t.get_text(0, t.get_character_count()) if t else None
            except Exception:
                return None

        def baslik_kutusu(baslik):
            for d in dugumler(app):
                if d.get_role() == Atspi.Role.TEXT and yazisi(d) == baslik:
                    return d
            return None

        def xdotool(*arg):
            subprocess.run(["xdotool", *arg], check=True)

        # The window up and active: the first screen's title box has the focus.
        pencereler = bekle(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(surec.pid)],
                                                   capture_output=True, text=True).stdout.split(), "pencere")
        xdotool("windowactivate", "--sync", pencereler[-1])
        time.sleep(0.5)
        xdotool("type", "--delay", "60", "Raf")
        xdotool("key", "Return")
        bekle(lambda: baslik_kutusu("Raf"), "kartta yeni fikir")
        # The card's title has the focus: a letter more, which the card saves.
        xdotool("type", "--delay", "60", "a")

        basarili = True

        def durumu_bul(onek, kart):
            """The status line whose text begins with `onek`, and the card that holds it: the
            line's nearest ancestor that also holds the idea's title box "Rafa", once found."""
            for d in dugumler(app):
                try:
                    ad = d.get_name()
                except Exception:
                    continue
                if not ad or not ad.startswith(onek):
                    continue
                ata = d.get_parent()
                while ata is not None:
                    if ata == kart or kart is None and any(
                            k.get_role() == Atspi.Role.TEXT and yazisi(k) == "Rafa" for k in dugumler(ata)):
                        return d, ata
                    ata = ata.get_parent()
            return None

        kart = None
        tutan = None
        for onek, ne in (("Kaydedildi ", "kayıt"), ("Kaydedilmeyi bekliyor: ", "bekleyen"),
                         ("Kaydedilemedi: ", "kaydedilemeyen")):
            if onek.startswith("Kaydedilmeyi"):
                # Another program holds the notebook's lock: the next save waits for it.
                tutan = subprocess.Popen([yazici, "kilitle", os.path.join(gecici, "defter")], stdout=subprocess.PIPE,
                                         text=True)
                if tutan.stdout.readline().strip() != "kilitli":
                    raise SystemExit("kilit tutulamadı")
                xdotool("type", "--delay", "60", "c")
            elif kart is not None:
                tutan.terminate()
                tutan.wait()
                bekle(lambda: durumu_bul("Kaydedildi ", kart), "kilit bırakılınca kayıt")
                # The idea's folder taken away, as a full or pulled-out disk would: the next
                # save fails.
                klasor = os.path.join(gecici, "defter")
                fikir = next(os.path.join(klasor, a) for a in os.listdir(klasor) if a.endswith("_raf"))
                os.rename(fikir, fikir + "-gecici")
                xdotool("type", "--delay", "60", "b")
            satir, kart = bekle(lambda: durumu_bul(onek, kart), "kartın altında durum satırı: " + onek)
            metin = satir.get_name()
            print(f"{ne}: ağaçta \"{metin}\" ({satir.get_role_name()}), kartın altında "
                  f"({kart.get_role_name()}, {kart.get_child_count()} çocuk)")
            try:
                bekle(lambda: [o for o in olaylar if o[1] == satir and o[2] == metin], "olay: " + metin)
                for tur, _, ad in olaylar:
                    if ad == metin:
                        print(f"  olay {tur}: \"{ad}\"")
                        break
            except SystemExit as e:
                print(f"  {e}")
                basarili = False
        print("Durum satırı erişilebilir." if basarili else "Durum satırının olayı görülmedi.")
        return 0 if basarili else 1
    finally:
        sonlandir(surec)


if __name__ == "__main__":
    sys.exit(main())
