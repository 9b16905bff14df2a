#!/usr/bin/env python3
"""Checks scripts/wine_sinama.py without Wine: ctest runs shell commands that stand in for
test programs (one that prints nothing and fails the way a program Wine could not start does,
one that crashes after passing, ...), and small result files stand in for GoogleTest's XML."""
import contextlib
import io
import os
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import wine_sinama  # noqa: E402

# GoogleTest's XML as the test programs write it: one passing, one failing and one skipped case.
XML = """<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="3" failures="1" name="AllTests">
  <testsuite name="Defter" tests="3">
    <testcase name="okur" status="run" result="completed" classname="Defter" />
    <testcase name="yazar" status="run" result="completed" classname="Defter">
      <failure message="beklenen 2" type=""><![CDATA[test_defter.cpp:10
beklenen 2]]></failure>
    </testcase>
    <testcase name="baglanti" status="run" result="skipped" classname="Defter">
      <skipped message="test_defter.cpp:20&#x0A;Skipped&#x0A;Wine sembolik bağlantı yapamıyor" />
    </testcase>
  </testsuite>
</testsuites>
"""


class Klasor:
    """A build folder with a ctest project whose tests are the given shell commands."""

    def __init__(self, kok, sinamalar):
        self.derleme = kok / "derleme"
        self.sonuc = kok / "sonuc"
        self.gunlukler = kok / "gunlukler"
        for k in (self.derleme / "bin", self.sonuc, self.gunlukler):
            k.mkdir(parents=True)
        proje = kok / "proje"
        proje.mkdir()
        satirlar = ["cmake_minimum_required(VERSION 3.16)", "project(sahte NONE)", "enable_testing()"]
        for ad, komut in sinamalar.items():
            satirlar.append(f'add_test(NAME {ad} COMMAND sh -c "{komut}")')
        (proje / "CMakeLists.txt").write_text("\n".join(satirlar) + "\n")
        subprocess.run(["cmake", "-S", proje, "-B", self.derleme], check=True, stdout=subprocess.DEVNULL)
        self.isaret = kok / "isaret"

    def sina(self):
        """The end code and what the script printed; ctest's own output goes to a file."""
        cikti = io.StringIO()
        sys.stdout.flush()
        sys.stderr.flush()
        eskiler = [os.dup(1), os.dup(2)]
        try:
            with open(self.derleme / "ctest.out", "w") as ctest_ciktisi:
                os.dup2(ctest_ciktisi.fileno(), 1)
                os.dup2(ctest_ciktisi.fileno(), 2)
            with contextlib.redirect_stdout(cikti):
                kod = wine_sinama.sina(str(self.derleme), str(self.sonuc), str(self.gunlukler), "2")
        finally:
            for fd, eski in enumerate(eskiler, start=1):
                os.dup2(eski, fd)
                os.close(eski)
        return kod, cikti.getvalue()


class Sinama(unittest.TestCase):
    def setUp(self):
        gecici = tempfile.TemporaryDirectory()
        self.addCleanup(gecici.cleanup)
        self.taban = pathlib.Path(gecici.name)
        self.kok = self.taban

    def klasor(self, **sinamalar):
        return Klasor(self.kok, sinamalar)

    def test_baslamayan_programlar(self):
        # test name -> command; which of them, if any, run once more
        durumlar = [
            ("bos", {"test_a": "exit 1", "test_b": "true"}, ["test_a"]),
            ("ikisi bos", {"test_a": "exit 1", "test_b": "exit 1", "test_c": "true"}, ["test_a", "test_b"]),
            ("biri yazdi", {"test_a": "exit 1", "test_b": "echo hata; exit 1"}, []),
            ("yalniz yazan", {"test_a": "echo hata; exit 1"}, []),
            ("hepsi gecti", {"test_a": "true", "test_b": "echo tamam"}, []),
        ]
        for ad, sinamalar, beklenen in durumlar:
            with self.subTest(ad):
                self.kok = pathlib.Path(tempfile.mkdtemp(dir=self.taban))
                k = self.klasor(**sinamalar)
                subprocess.run(["ctest", "--test-dir", k.derleme], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                gunluk = k.derleme / "Testing" / "Temporary" / "LastTest.log"
                self.assertEqual(sorted(wine_sinama.baslamayan(gunluk)), beklenen)

    def test_say_sayar_ve_eksigi_cokmeyi_bildirir(self):
        k = self.klasor()
        (k.sonuc / "test_defter.xml").write_text(XML)
        cikti = io.StringIO()
        with contextlib.redirect_stdout(cikti):
            self.assertEqual(wine_sinama.say(k.sonuc, k.derleme / "bin", k.gunlukler), 0)
        satirlar = cikti.getvalue().splitlines()
        self.assertEqual(satirlar, [
            "  geçmedi: test_defter Defter.yazar",
            "  atlandı: test_defter Defter.baglanti: Wine sembolik bağlantı yapamıyor",
            "Windows (Wine): 1 passed, 1 failed, 1 skipped",
        ])

        (k.derleme / "bin" / "test_defter.exe").write_text("")
        (k.derleme / "bin" / "test_kart.exe").write_text("")
        (k.gunlukler / "1.log").write_text("baska\nwine: Unhandled page fault on read access\n")
        cikti = io.StringIO()
        with contextlib.redirect_stdout(cikti):
            self.assertEqual(wine_sinama.say(k.sonuc, k.derleme / "bin", k.gunlukler), 1)
        satirlar = cikti.getvalue().splitlines()
        self.assertIn("  geçmedi: test_kart: sonuçlarını yazmadan bitti (çöktü ya da erken çıktı)", satirlar)
        self.assertIn("  çöktü: wine: Unhandled page fault on read access", satirlar)
        self.assertEqual(satirlar[-1],
                         "Windows (Wine): 1 passed, 1 failed, 1 skipped, 1 programs without results, 1 crashes")

    def test_sina_bitis_kodu(self):
        # A program that printed nothing and failed runs once more: passing then, the run passes.
        k = self.klasor(test_a="true", test_b=f"test -e {self.kok}/isaret || {{ touch {self.kok}/isaret; exit 1; }}")
        kod, cikti = k.sina()
        self.assertEqual(kod, 0, cikti)
        self.assertIn("Wine bu sınama programlarını başlatamadı, bir kez daha: test_b\n", cikti)
        self.assertTrue((k.gunlukler / "2.log").exists())
        self.assertTrue(cikti.endswith("Windows (Wine): 0 passed, 0 failed, 0 skipped\n"), cikti)

    def test_sina_yazan_ve_coken(self):
        # what the tests do, the end code, whether a second run is made
        durumlar = [
            ("yazip kalan", {"test_a": "echo hata; exit 1", "test_b": "exit 1"}, 8, False),
            ("tekrarda da kalan", {"test_a": "exit 1"}, 8, True),
            ("gecip coken", {"test_a": "echo 'wine: Unhandled exception 0xc0000005'"}, 1, False),
            ("kalip coken", {"test_a": "echo 'wine: Unhandled exception'; exit 1"}, 8, False),
            ("hepsi gecti", {"test_a": "true"}, 0, False),
        ]
        for ad, sinamalar, beklenen, tekrar in durumlar:
            with self.subTest(ad):
                self.kok = pathlib.Path(tempfile.mkdtemp(dir=self.taban))
                k = self.klasor(**sinamalar)
                kod, cikti = k.sina()
                self.assertEqual(kod, beklenen, cikti)
                self.assertEqual((k.gunlukler / "2.log").exists(), tekrar)

    def test_olcum_oran(self):
        olcum = self.kok / "olcum.json"
        olcum.write_text(textwrap.dedent("""\
            {"benchmarks": [
              {"run_name": "fikirler/1000/0/0", "aggregate_name": "median", "real_time": 50.0},
              {"run_name": "fikirler_basvuru/1000/0/0", "aggregate_name": "median", "real_time": 80.0},
              {"run_name": "fikirler/1000/0/0", "aggregate_name": "mean", "real_time": 55.0},
              {"run_name": "fikirler/10000/0/0", "aggregate_name": "median", "real_time": 500.0}
            ]}"""))
        cikti = io.StringIO()
        with contextlib.redirect_stdout(cikti):
            wine_sinama.olcum(olcum)
        self.assertEqual(cikti.getvalue(),
                         "fikirler/1000/0/0: simdjson 50.0 ms, başvuru okuyucusu 80.0 ms, oran 0.625\n")


if __name__ == "__main__":
    unittest.main()
