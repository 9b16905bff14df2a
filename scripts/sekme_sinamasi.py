#!/usr/bin/python3
"""The window's Tab walk as a keyboard user meets it, in the real program on the users' screens:
for each screen an X server of that size, openbox with the taskbar's height kept free at the
bottom, the scale factor, and 'Segoe UI' drawn as Open Sans (Windows' taller lines). On the
first screen (an empty notebook), then on the notebook page with one idea, Tab and Shift+Tab are
pressed round the window; after each key the object that took the focus is read off the
accessibility tree. Every stop must be one a user sees: not a bare scroll area or an empty
frame, and inside the screen's free area. Tab from "+ Yeni fikir" must reach the card's title
box in one stop. Prints each screen's stops; exit code 0 when every stop on every screen was
seen. With --resim KLASOR a screenshot of each stop is kept there.

    scripts/sekme_sinamasi.py build/bin/VelmoraKiresta [--resim KLASOR]

Needs Xvfb, openbox, xdotool, dbus-daemon, at-spi2-core, python3-gi, gir1.2-atspi-2.0,
fonts-open-sans and, for --resim, imagemagick."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from x_ortami import Ortam, sonlandir

SURE = 60  # seconds a step may take on a busy machine before the check gives up
EKRANLAR = [  # width, height, scale factor, taskbar
    (1366, 768, "1.25", 48),
    (1920, 1080, "1.5", 72),
    (1366, 768, "1", 48),
    (1024, 768, "1", 48),
]
# Roles a focus may rest on only when they show it: a scroll area or a bare frame does not.
KOR_ROLLER = {"scroll pane", "filler", "panel", "viewport", "frame", "window", "unknown"}

def main():
    arg = sys.argv[1:]
    resim = None
    if "--resim" in arg:
        i = arg.index("--resim")
        resim = os.path.abspath(arg[i + 1])
        del arg[i:i + 2]
        os.makedirs(resim, exist_ok=True)
    if len(arg) != 1:
        sys.exit(__doc__)
    program = os.path.abspath(arg[0])
    if len(arg) == 1 and os.environ.get("KR_SEKME_EKRANI"):
        # One screen in a process of its own: the accessibility library keeps the first
        # session bus it met.
        g, y, olcek, gorev_cubugu = os.environ["KR_SEKME_EKRANI"].split(",")
        gecici = tempfile.mkdtemp(prefix="kr_sekme_")
        ortam = Ortam(gecici, int(g), int(y), int(gorev_cubugu))
        try:
            return 0 if sina(program, gecici, f"{g}x{y}@{olcek}", int(y) - int(gorev_cubugu), olcek, resim) else 1
        finally:
            ortam.kapat()
            shutil.rmtree(gecici, ignore_errors=True)
    basarili = True
    for ekran in EKRANLAR:
        cagri = [sys.executable, os.path.abspath(__file__), program] + (["--resim", resim] if resim else [])
        ortam = dict(os.environ, KR_SEKME_EKRANI=",".join(map(str, ekran)))
        basarili &= subprocess.run(cagri, env=ortam).returncode == 0
    print("Her sekme durağı görünür." if basarili else "Görünmeyen sekme durağı var.")
    return 0 if basarili else 1


def sina(program, gecici, ekran_adi, serbest_yukseklik, olcek, resim):
    # The session bus must be known before the library first looks for the accessibility bus.
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    baglam = GLib.MainContext.default()

    def olaylari_isle():
        while baglam.pending():
            baglam.iteration(False)

    def bekle(kosul, ne):
        son = time.monotonic() + SURE
        while time.monotonic() < son:
            olaylari_isle()
            sonuc = kosul()
            if sonuc:
                return sonuc
            time.sleep(0.05)
        raise SystemExit("beklenen gelmedi: " + ne)

    odak = []

    def odak_geldi(olay):
        try:
            if olay.detail1 == 1:
                odak.append(olay.source)
        except Exception:
            pass

    dinleyici = Atspi.EventListener.new(odak_geldi)
    dinleyici.register("object:state-changed:focused")

    ortam = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_SCALE_FACTOR=olcek,
                 VQ_KIRESTA_GUNLUK=os.path.join(gecici, "gunluk"), VQ_KIRESTA_AYAR=os.path.join(gecici, "ayar.json"),
                 ASAN_OPTIONS="detect_leaks=0")
    surec = subprocess.Popen([program, "--defter", os.path.join(gecici, "defter")], env=ortam)
    try:
        def xdotool(*arg):
            subprocess.run(["xdotool", *arg], check=True)

        pencereler = bekle(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(surec.pid)],
                                                   capture_output=True, text=True).stdout.split(), "pencere")
        xdotool("windowactivate", "--sync", pencereler[-1])

        def tanim(d):
            try:
                ad = d.get_name() or ""
                metin = ""
                if d.get_role_name() == "text":
                    t = d.get_text_iface()
                    metin = f" [{t.get_text(0, min(t.get_character_count(), 40))}]" if t else ""
                return f"{d.get_role_name()} \"{ad[:40]}\"{metin}"
            except Exception:
                return "?"

        kismen = []

        def gorunur_mu(d):
            """Why the stop shows nothing, or None: its role one that shows no focus, or no
            part of it inside every frame that holds it (the scroll areas' viewports, the
            window) and the screen's free area. A box only partly shown (a tall text box whose
            text cursor Qt scrolls into view, not its whole frame) is seen, and listed."""
            try:
                rol = d.get_role_name()
                k = d.get_extents(Atspi.CoordType.SCREEN)
                durum = d.get_state_set()
            except Exception as e:
                return f"okunamadı ({e})"
            if rol in KOR_ROLLER:
                return f"odak kör bir durakta: {rol}"
            if not durum.contains(Atspi.StateType.SHOWING):
                return "gösterilmiyor"
            ust, alt = k.y, k.y + k.height
            sol, sag = k.x, k.x + k.width
            alt = min(alt, serbest_yukseklik)
            ata = d.get_parent()
            while ata is not None and ata.get_role_name() != "application":
                try:
                    a = ata.get_extents(Atspi.CoordType.SCREEN)
                except Exception:
                    break
                if a.width > 0 and a.height > 0:
                    ust, alt = max(ust, a.y), min(alt, a.y + a.height)
                    sol, sag = max(sol, a.x), min(sag, a.x + a.width)
                ata = ata.get_parent()
            gorunen = alt - ust
            if sag <= sol or gorunen < min(k.height, 12):
                return f"görünmüyor: y {k.y}..{k.y + k.height}, görünen {max(gorunen, 0)} piksel"
            if gorunen < k.height:
                kismen.append(f"{tanim(d)}: {gorunen} / {k.height} piksel")
            return None

        def tur(sayfa, tus, adet):
            """`adet` presses of `tus`; each stop read and judged. Gives the stops and whether
            every one was seen."""
            iyi = True
            duraklar = []
            for i in range(adet):
                onceki = len(odak)
                xdotool("key", tus)
                d = bekle(lambda: odak[-1] if len(odak) > onceki else None, f"{sayfa}: {tus} {i + 1}. durak")
                # Events of the same key settle before the stop is judged.
                time.sleep(0.05)
                olaylari_isle()
                d = odak[-1]
                neden = gorunur_mu(d)
                duraklar.append(tanim(d))
                if resim:
                    subprocess.run(["import", "-window", "root",
                                    os.path.join(resim, f"{ekran_adi}_{sayfa}_{tus}_{i + 1:02d}.png")], check=False)
                if neden:
                    iyi = False
                    print(f"  {ekran_adi} {sayfa} {tus} {i + 1}: {tanim(d)}: {neden}")
            return duraklar, iyi

        basarili = True
        time.sleep(0.5)
        # The first screen: its first stop is the title box, which has the focus.
        for tus in ("Tab", "shift+Tab"):
            duraklar, iyi = tur("ilk-ekran", tus, 12)
            basarili &= iyi
            print(f"{ekran_adi} ilk ekran {tus}: {len(duraklar)} durak{'' if iyi else ', kör durak var'}")
            if os.environ.get("KR_SEKME_AYRINTI"):
                print("   " + "\n   ".join(duraklar))
        # Back to the title box, a new idea, and the notebook page.
        bekle(lambda: odak and odak[-1].get_role_name() == "text" or None, "ilk ekranın başlık kutusu")
        while odak[-1].get_role_name() != "text":
            xdotool("key", "Tab")
            time.sleep(0.1)
            olaylari_isle()
        xdotool("type", "--delay", "40", "Raf")
        xdotool("key", "Return")
        bekle(lambda: odak and odak[-1].get_role_name() == "text" and (odak[-1].get_text_iface() and True) or None,
              "kartın başlığı")
        for tus in ("Tab", "shift+Tab"):
            duraklar, iyi = tur("defter", tus, 50)
            basarili &= iyi
            print(f"{ekran_adi} defter {tus}: {len(duraklar)} durak{'' if iyi else ', kör durak var'}")
            if os.environ.get("KR_SEKME_AYRINTI"):
                print("   " + "\n   ".join(duraklar))
            if tus == "Tab":
                # "+ Yeni fikir", then the card's title box, with nothing between.
                yeni = [i for i, d in enumerate(duraklar) if d.startswith('push button "+ Yeni fikir"')]
                if not yeni or yeni[0] + 1 >= len(duraklar) or not duraklar[yeni[0] + 1].endswith("[Raf]"):
                    basarili = False
                    print(f"  {ekran_adi}: \"+ Yeni fikir\" ardından kartın başlığı gelmedi")
        for k in sorted(set(kismen)):
            print(f"  {ekran_adi} kısmen görünen durak: {k}")
        return basarili
    finally:
        sonlandir(surec)


if __name__ == "__main__":
    sys.exit(main())
