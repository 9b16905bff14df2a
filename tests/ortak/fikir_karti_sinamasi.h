// The idea card's test fixture: a card over a notebook in a temporary folder, with the
// shipped guidance data, a finder that finds nothing and a launcher that does nothing.
#pragma once

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "docx/okuyucu.h"
#include "kr/aile.h"
#include "kr/ayarlar.h"
#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/json.h"
#include "kr/kr.h"
#include "kr/kurulu.h"
#include "kr/pencere/bilesen/eskiz_listesi.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/kayit/kacis.h"
#include "kr/pencere/bilesen/not_kutusu.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/veri.h"
#include "kr/yonlendirme.h"
#include "kr/zaman.h"
#include "pencere_yardimci.h"

namespace p = kr::pencere;
using kr::defter::Fikir;
using kr::json::Deger;

class FikirKartiSinama : public ::testing::Test {
protected:
    sinama::GeciciKlasor kok;
    // The card reads and writes the management address there, never in the user's settings.
    sinama::OrtamDegiskeni ayar{"VQ_KIRESTA_AYAR", kok.dosya("ayarlar.json").toUtf8()};
    sinama::GeciciGunluk gunluk;
    std::shared_ptr<kr::defter::Defter> df = std::make_shared<kr::defter::Defter>(kok.dosya("defter"));
    const kr::yonlendirme::Yonlendirme* yon = &kr::yonlendirme::ortak();
    std::unique_ptr<p::FikirKarti> kart;

    void SetUp() override { kart = yap(yon); }

    std::unique_ptr<p::FikirKarti> yap(const kr::yonlendirme::Yonlendirme* y)
    {
        return std::make_unique<p::FikirKarti>(df, y, kr::kurulu::hic_bulmayan(), kr::kurulu::hic_acmayan());
    }

    // A new idea with `ek` merged into its record, saved and read back as the notebook gives it.
    Fikir fikir(const QString& baslik, const Deger& ek = Deger::object(), const QString& degisme = {})
    {
        Fikir f = df->yeni(baslik);
        for (const auto& [k, v] : ek.items()) f.veri[k] = v;
        df->kaydet(f, degisme);
        return *df->getir(f.kimlik);
    }
    // An idea whose fikir.json holds exactly `bayt`.
    Fikir elle_yazilmis(const QString& baslik, const QByteArray& bayt)
    {
        const Fikir f = df->yeni(baslik);
        sinama::yaz(dosya_yolu(f), bayt);
        return *df->getir(f.kimlik);
    }
    static QString dosya_yolu(const Fikir& f) { return QDir(f.klasor).filePath("fikir.json"); }
    static QByteArray bayt(const Fikir& f) { return sinama::oku(dosya_yolu(f)); }
    static Deger kayit(const Fikir& f) { return kr::json::oku(dosya_yolu(f)); }
    // One member of the idea's file set as another writer sets it, the rest as the file has it.
    static void uye_yaz(const Fikir& f, const char* uye, const Deger& deger)
    {
        Deger d = kayit(f);
        d[uye] = deger;
        kr::json::yaz(dosya_yolu(f), d);
    }
    // What a sibling program writes into the idea's file while the card shows it: a member of
    // its own, a tag and a new title; and the check that a record still holds all three.
    static void kardes_yazar(const Fikir& f)
    {
        Deger d = kayit(f);
        d["kardes"] = Deger::object({{"surum", 2}});
        d["etiketler"] = Deger::array({"depo"});
        d["baslik"] = "Duvar rafı";
        kr::json::yaz(dosya_yolu(f), d);
    }
    static void kardesinki_durur(const Deger& k)
    {
        EXPECT_EQ(k["kardes"]["surum"], 2);
        EXPECT_EQ(k["etiketler"], Deger::array({"depo"}));
        EXPECT_EQ(k["baslik"], "Duvar rafı");
    }

    QLineEdit* sayi(const char* kimlik) const { return kart->sayilar.at(kimlik).sayi; }
    QComboBox* birim(const char* kimlik) const { return kart->sayilar.at(kimlik).birim; }
};
