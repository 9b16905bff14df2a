#!/usr/bin/env python3
"""The Windows test programs under Wine, for scripts/windows.sh, which sets up the prefix, the
environment (GTEST_OUTPUT among it) and the folders first.

  wine_sinama.py sina DERLEME SONUC GUNLUKLER IS
      runs every test program with ctest, runs once more those that Wine could not start,
      and counts the results; ends with ctest's code, or 1 when ctest's word is not enough
  wine_sinama.py baslamayan GUNLUK
      prints the test programs of a ctest log that Wine could not start ("a|b"), or nothing
  wine_sinama.py say SONUC BIN GUNLUKLER
      counts the test cases of the results' XML files and prints the Windows count line
  wine_sinama.py olcum OLCUM_JSON
      prints the scan's medians with simdjson against the reference reader, and their ratio
"""
import json
import pathlib
import re
import shutil
import subprocess
import sys
import traceback
import xml.etree.ElementTree as ET


def baslamayan(gunluk):
    """Now and then Wine fails to start a program at all (seen once in many runs: nothing
    printed, failed after 0.04 s). Only when every failure is of that kind are they named: a
    program that printed anything and failed is never run again."""
    metin = pathlib.Path(gunluk).read_text(errors="replace")
    bloklar = re.split(r"^\d+/\d+ Testing: ", metin, flags=re.M)[1:]
    kalan = [b for b in bloklar if "\nTest Failed." in b]

    def cikti(blok):
        m = re.search(r"^Output:\n-+\n(.*?)<end of output>", blok, re.M | re.S)
        return m.group(1).strip() if m else "?"

    bos = [b.split("\n", 1)[0].strip() for b in kalan if not cikti(b)]
    return bos if kalan and len(bos) == len(kalan) else []


def say(sonuc, bin_klasoru, gunlukler):
    """A program that crashes under Wine can still end with 0 (a crash as a thread ends was
    seen to), so ctest's word is not enough: every test program must have written its results,
    and no program's output may hold Wine's report of an unhandled exception. Returns 1 when
    one of those fails, else 0; the failed cases themselves are ctest's to report."""
    gecen = kalan = atlanan = 0
    sonuc, bin_klasoru, gunlukler = (pathlib.Path(a) for a in (sonuc, bin_klasoru, gunlukler))
    eksik = sorted(p.stem for p in bin_klasoru.glob("test_*.exe") if not (sonuc / f"{p.stem}.xml").exists())
    for ad in eksik:
        print(f"  geçmedi: {ad}: sonuçlarını yazmadan bitti (çöktü ya da erken çıktı)")
    cokme = [s.strip() for g in sorted(gunlukler.glob("*.log"))
             for s in g.read_text(errors="replace").splitlines() if s.startswith("wine: Unhandled")]
    for satir in cokme:
        print(f"  çöktü: {satir}")
    for dosya in sorted(sonuc.glob("*.xml")):
        for durum in ET.parse(dosya).iter("testcase"):
            if durum.find("failure") is not None:
                kalan += 1
                print(f"  geçmedi: {dosya.stem} {durum.get('classname')}.{durum.get('name')}")
            elif durum.get("result") == "skipped":
                atlanan += 1
                neden = durum.find("skipped")
                metin = (neden.get("message", "") if neden is not None else "").splitlines()
                print(f"  atlandı: {dosya.stem} {durum.get('classname')}.{durum.get('name')}: "
                      f"{' '.join(s for s in metin[1:] if s != 'Skipped') or ' '.join(metin)}")
            else:
                gecen += 1
    print(f"Windows (Wine): {gecen} passed, {kalan} failed, {atlanan} skipped"
          + (f", {len(eksik)} programs without results" if eksik else "")
          + (f", {len(cokme)} crashes" if cokme else ""))
    return 1 if eksik or cokme else 0


def _ctest(derleme, *secenekler):
    kod = subprocess.run(["ctest", "--test-dir", derleme, "--output-on-failure", *secenekler]).returncode
    # A signal's end reads as the shell gives it.
    return 128 - kod if kod < 0 else kod


def sina(derleme, sonuc, gunlukler, isler):
    """The whole test run; its end code is what windows.sh reports after the rest is built."""
    gunlukler = pathlib.Path(gunlukler)
    son_gunluk = pathlib.Path(derleme) / "Testing" / "Temporary" / "LastTest.log"
    kod = _ctest(derleme, "-j", isler)
    shutil.copy(son_gunluk, gunlukler / "1.log")
    tekrar = baslamayan(gunlukler / "1.log")
    if tekrar:
        print(f"Wine bu sınama programlarını başlatamadı, bir kez daha: {', '.join(tekrar)}")
        kod = _ctest(derleme, "-R", f"^({'|'.join(tekrar)})$")
        shutil.copy(son_gunluk, gunlukler / "2.log")
    try:
        sayim = say(sonuc, pathlib.Path(derleme) / "bin", gunlukler)
    except Exception:
        # An unreadable result file fails the run, as a failed count does.
        traceback.print_exc()
        sayim = 1
    if sayim != 0 and kod == 0:
        kod = 1
    return kod


def olcum(olcum_json):
    ortanca = {b["run_name"]: b["real_time"] for b in json.loads(pathlib.Path(olcum_json).read_text())["benchmarks"]
               if b.get("aggregate_name") == "median"}
    for ad, sure in sorted(ortanca.items()):
        if ad.startswith("fikirler/"):
            basvuru = ortanca.get(ad.replace("fikirler/", "fikirler_basvuru/"))
            if basvuru:
                print(f"{ad}: simdjson {sure:.1f} ms, başvuru okuyucusu {basvuru:.1f} ms, oran {sure / basvuru:.3f}")
    return 0


def main(argv):
    # ctest writes to the same output between these lines: each line goes out as it is made.
    sys.stdout.reconfigure(line_buffering=True)
    komutlar = {"sina": (sina, 4), "baslamayan": (None, 1), "say": (say, 3), "olcum": (olcum, 1)}
    if len(argv) < 1 or argv[0] not in komutlar or len(argv) - 1 != komutlar[argv[0]][1]:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if argv[0] == "baslamayan":
        bos = baslamayan(argv[1])
        if bos:
            print("|".join(bos))
        return 0
    return komutlar[argv[0]][0](*argv[1:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
