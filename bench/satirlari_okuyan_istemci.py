#!/usr/bin/python3
# An accessibility client that reads the idea list's rows over the AT-SPI bus while the window
# fills it, as a screen reader or an automation client walks a list. The argument is the process
# id of the program; it reads until it is ended. For bench_defter_sayfasi's real-window
# measures: KR_ERISILEBILIRLIK_ISTEMCISI=bench/satirlari_okuyan_istemci.py
import signal
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

LISTELER = (Atspi.Role.LIST, Atspi.Role.LIST_BOX)


def listeler(nesne, derinlik=0):
    """The lists below `nesne`, the deepest first."""
    if nesne is None or derinlik > 25:
        return []
    bulunan = []
    try:
        rol = nesne.get_role()
        sayi = nesne.get_child_count()
    except Exception:
        return []
    if rol in LISTELER:
        return [nesne]
    for i in range(min(sayi, 200)):
        try:
            bulunan += listeler(nesne.get_child_at_index(i), derinlik + 1)
        except Exception:
            pass
    return bulunan


def uygulamasi(pid):
    masaustu = Atspi.get_desktop(0)
    for i in range(masaustu.get_child_count()):
        a = masaustu.get_child_at_index(i)
        try:
            if a is not None and a.get_process_id() == pid:
                return a
        except Exception:
            pass
    return None


def main():
    pid = int(sys.argv[1])
    okunan = 0

    def bitir(*_):
        # How many rows it read, so that a run shows the client was at work.
        print(f"istemci: {okunan} satır okundu", file=sys.stderr, flush=True)
        sys.exit(0)

    signal.signal(signal.SIGTERM, bitir)
    liste = None
    bas = 0
    while True:
        if liste is None:
            uygulama = uygulamasi(pid)
            # The list with the most rows is the idea list (the side menu has four).
            adaylar = []
            for aday in listeler(uygulama) if uygulama is not None else []:
                try:
                    adaylar.append((aday.get_child_count(), aday))
                except Exception:
                    pass
            adaylar = [a for a in adaylar if a[0] >= 10]
            if not adaylar:
                time.sleep(0.02)
                continue
            liste = max(adaylar, key=lambda a: a[0])[1]
        try:
            n = liste.get_child_count()
        except Exception:
            liste = None
            continue
        if n < 10:
            liste = None
            continue
        # A window of rows from where the last one ended, their names and states.
        if bas >= n:
            bas = 0
        for i in range(bas, min(n, bas + 100)):
            try:
                satir = liste.get_child_at_index(i)
                satir.get_name()
                satir.get_state_set()
                okunan += 1
            except Exception:
                liste = None
                break
        bas += 100


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
