"""The X session the real-window checks run the program in: an X server of the screen's size,
a session bus (the accessibility bus comes with at-spi2-core), openbox keeping the taskbar's
height free at the bottom, and a fontconfig of the run's own that draws 'Segoe UI' as Open
Sans, whose taller lines stand in for Windows' fonts. Used by scripts/*_sinamasi.py."""
import os
import subprocess
import sys
import time

SURE = 90  # seconds the window manager may take to set its work area on a busy machine


def calistir(*arg, **kw):
    return subprocess.run(list(arg), capture_output=True, text=True, **kw)


def sonlandir(surec, sure=20):
    """Asks `surec` to end, and kills it when it has not within `sure` seconds."""
    if surec.poll() is not None:
        return
    surec.terminate()
    try:
        surec.wait(sure)
    except subprocess.TimeoutExpired:
        surec.kill()
        surec.wait()


FONTLAR = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <cachedir>{onbellek}</cachedir>
  <alias binding="same"><family>Segoe UI</family><prefer><family>Open Sans</family></prefer></alias>
  <match target="pattern">
    <test name="family" qual="any"><string>Segoe UI</string></test>
    <edit name="family" mode="assign" binding="same"><string>Open Sans</string></edit>
  </match>
</fontconfig>
"""

OPENBOX = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>{alt}</bottom><left>0</left><right>0</right></margins>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse><context name="Frame"><mousebind button="A-Left" action="Drag"><action name="Move"/></mousebind></context>
  </mouse>
</openbox_config>
"""

class Ortam:
    """An X server, a session bus and a window manager of the run's own."""

    def __init__(self, gecici, en=1366, boy=768, alt_bosluk=48):
        self.gecici = gecici
        self.surecler = []
        oku, yaz = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(yaz), "-screen", "0", f"{en}x{boy}x24", "-nolisten", "tcp"],
            pass_fds=[yaz], stderr=subprocess.DEVNULL)
        self.surecler.append(xvfb)
        os.close(yaz)
        ekran = b""
        while not ekran.endswith(b"\n"):
            parca = os.read(oku, 16)
            if not parca:
                sys.exit("Xvfb başlamadı")
            ekran += parca
        os.close(oku)
        os.environ["DISPLAY"] = ":" + ekran.decode().strip()
        dbus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.surecler.append(dbus)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = dbus.stdout.readline().strip()
        os.environ["XDG_RUNTIME_DIR"] = gecici
        os.chmod(gecici, 0o700)
        rc = os.path.join(gecici, "openbox.xml")
        with open(rc, "w") as f:
            f.write(OPENBOX.format(alt=alt_bosluk))
        wm = subprocess.Popen(["openbox", "--config-file", rc], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        self.surecler.append(wm)
        fontlar = os.path.join(gecici, "fonts.conf")
        with open(fontlar, "w") as f:
            f.write(FONTLAR.format(onbellek=os.path.join(gecici, "fontconfig")))
        os.environ["FONTCONFIG_FILE"] = fontlar
        eslesen = calistir("fc-match", "Segoe UI").stdout.strip()
        print(f"'Segoe UI' → {eslesen}", file=sys.stderr)
        if "Open Sans" not in eslesen:
            sys.exit("fontconfig 'Segoe UI' için Open Sans vermiyor")
        # The window manager has taken the screen once it has set its work area.
        son = time.monotonic() + SURE
        alan = ""
        while time.monotonic() < son:
            alan = calistir("xprop", "-root", "_NET_WORKAREA").stdout.strip()
            if "=" in alan:
                break
            time.sleep(0.1)
        print("çalışma alanı:", alan, file=sys.stderr)
        if not alan.endswith(f"0, 0, {en}, {boy - alt_bosluk}"):
            sys.exit("pencere yöneticisi alttaki boşluğu ayırmadı")

    def kapat(self):
        for s in reversed(self.surecler):
            sonlandir(s, 10)
