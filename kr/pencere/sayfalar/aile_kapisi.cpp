#include "kr/pencere/sayfalar/aile_kapisi.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QVBoxLayout>

#include <optional>

#include "kr/aile.h"
#include "kr/alan.h"
#include "kr/gunluk.h"
#include "kr/hatalar.h"
#include "kr/kr.h"
#include "kr/metin.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/diyaloglar.h"
#include "kr/pencere/kurulu_yoklama.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"

namespace kr::pencere {

namespace {

const QString NE = QStringLiteral("aile sicili ürünü");
// The code points of an installed version shown on a card.
constexpr qsizetype EN_UZUN_SURUM = 32;

QString anahtari(const json::Deger& urun)
{
    return alan::metin(alan::gerekli(urun, "anahtar", NE), NE + QStringLiteral(".anahtar"));
}

// The product's desktop record as the finder takes it: none when the record has none.
std::optional<json::Deger> masaustu(const json::Deger& urun)
{
    const json::Deger* m = alan::uye(urun, "masaustu", NE);
    if (!m || m->is_null()) return std::nullopt;
    return *m;
}

}  // namespace

AileKapisi::AileKapisi(kurulu::Bulucu bulucu_, kurulu::Acici acici_, QWidget* ust)
    : DikeyKaydirma(ust),
      bulucu(bulucu_ ? std::move(bulucu_) : kurulu::varsayilan_bulucu()),
      acici(acici_ ? std::move(acici_) : kurulu::varsayilan_acici())
{
    uyari_goster = uyari_kutusu(this);

    // A child from the start, so that a registry record that stops the construction leaves
    // nothing behind; setWidget below moves it into the view.
    auto* zemin = new QWidget(this);
    zemin->setObjectName(QStringLiteral("zemin"));
    auto* duzen = new QVBoxLayout(zemin);
    duzen->setContentsMargins(32, 24, 32, 24);
    duzen->addWidget(_etiket(QStringLiteral("Aile Kapısı"), {.boy = 18, .kalin = true, .renk = LACIVERT}));
    duzen->addWidget(_etiket(QStringLiteral("VELMORA ailesinin programları. Bilgisayarınızda kurulu olanı buradan "
                                            "açabilirsiniz; kurulu değilse sitesine gidebilirsiniz."),
                             {.renk = SOLUK}));

    for (const json::Deger& urun : aile::urunler()) {
        const QString anahtar = anahtari(urun);
        const QString ad = alan::metin(alan::gerekli(urun, "ad", NE), NE + QStringLiteral(".ad"));
        // A key listed twice keeps its first record, as every registry lookup does.
        if (kartlar.contains(anahtar)) continue;
        const QString tanim = alan::secimli_metin(urun, "tanim_tr", NE);

        auto* kart = new QFrame;
        kart->setObjectName(QStringLiteral("kart"));
        duzen->addWidget(kart);
        auto* satir = new QHBoxLayout(kart);
        // The registry's name and description are curated rich text and go in as they stand.
        satir->addWidget(_etiket(QStringLiteral("<b>") + ad + QStringLiteral("</b><br><span style='color:") + SOLUK +
                                 QStringLiteral("'>") + tanim + QStringLiteral("</span>")),
                         1);
        Kart k;
        // The status line carries the installed version from the system: plain text.
        k.durum = _etiket(QString(), {.renk = SOLUK}, false);
        k.durum->setTextFormat(Qt::PlainText);
        satir->addWidget(k.durum);
        k.ac = new QPushButton(QStringLiteral("Aç"));
        k.ac->setObjectName(QStringLiteral("birincil"));
        k.ac->hide();
        connect(k.ac, &QPushButton::clicked, this, korumali([this, anahtar](bool) { _ac(anahtar); }));
        satir->addWidget(k.ac);
        const QString adres = aile::site(anahtar);
        if (!adres.isEmpty()) {
            k.site = new QPushButton(QStringLiteral("Sitesi"));
            connect(k.site, &QPushButton::clicked, this, korumali([adres](bool) { (void)web_adresini_ac(adres); }));
            satir->addWidget(k.site);
        }
        kartlar.ekle(anahtar, k);
    }
    duzen->addStretch(1);
    setWidget(zemin);

    tazele();
}

AileKapisi::~AileKapisi() = default;

void AileKapisi::tazele()
{
    bulunan.clear();
    QSet<QString> yoklanan;
    for (const json::Deger& urun : aile::urunler()) {
        const QString anahtar = anahtari(urun);
        const Kart* k = kartlar.bul(anahtar);
        if (!k || yoklanan.contains(anahtar)) continue;
        yoklanan.insert(anahtar);
        if (anahtar == aile::KENDI) {
            k->durum->setText(QStringLiteral("Bu program"));
            k->ac->hide();
            continue;
        }
        const std::optional<json::Deger> kayit = masaustu(urun);
        const std::optional<kurulu::Kurulu> bulundu = kurulu_yokla(bulucu, kayit, anahtar);
        if (bulundu) {
            QString durum = QStringLiteral("Kurulu");
            // The version comes from the system's registry: a long one is cut, so that it never
            // widens the page (and so the window); the tooltip holds it whole.
            QString surum = bulundu->surum;
            if (metin::uzunluk(surum) > EN_UZUN_SURUM)
                surum = metin::bastan(surum, EN_UZUN_SURUM) + QStringLiteral("…");
            if (!surum.isEmpty()) durum += QStringLiteral(" · sürüm ") + surum;
            k->durum->setToolTip(surum == bulundu->surum ? QString() : bulundu->surum);
            bulunan.ekle(anahtar, *bulundu);
            k->durum->setText(durum);
            k->ac->show();
        } else {
            k->durum->setToolTip(QString());
            QStringList durum{aile::durum_adi(anahtar)};
            if (!alan::yok_sayilir(kayit ? &*kayit : nullptr)) durum << QStringLiteral("kurulu değil");
            durum.removeAll(QString());
            k->durum->setText(durum.join(QStringLiteral(" · ")));
            k->ac->hide();
        }
    }
}

void AileKapisi::_ac(const QString& anahtar)
{
    const kurulu::Kurulu* kayit = bulunan.bul(anahtar);
    if (!kayit) return;
    const QString exe = kayit->exe;
    try {
        acici(exe, {});
    } catch (const DosyaHatasi& e) {
        gunluk::hata(QStringLiteral("Program açılamadı"), &e, anahtar);
        uyari_goster(AD, aile::urun_adi(anahtar) + QStringLiteral(" açılamadı:\n") + e.mesaj());
        return;
    }
    gunluk::bilgi(QStringLiteral("Program açıldı"), anahtar);
}

void AileKapisi::showEvent(QShowEvent* olay)
{
    tazele();
    DikeyKaydirma::showEvent(olay);
}

}  // namespace kr::pencere
