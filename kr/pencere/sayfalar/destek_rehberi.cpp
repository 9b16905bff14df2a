#include "kr/pencere/sayfalar/destek_rehberi.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include "kr/alan.h"
#include "kr/destekler.h"
#include "kr/hatalar.h"
#include "kr/metin.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/bilesen/akis_duzeni.h"
#include "kr/pencere/sayfalar/destek_listesi.h"
#include "kr/pencere/bilesen/dikey_kaydirma.h"
#include "kr/pencere/kayit/kacis.h"
#include "kr/pencere/bilesen/saran_kutu.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"

namespace kr::pencere {

namespace {

const QString AYRAC = QStringLiteral(" · ");
const QString KAYIT = QStringLiteral("destek kaydı");

// A text member of a catalogue record; "" when absent (the catalogue checked the kinds).
QString uye(const json::Deger& d, const char* ad)
{
    return alan::secimli_metin(d, ad, KAYIT);
}

QStringList uye_listesi(const json::Deger& d, const char* ad)
{
    const json::Deger* l = alan::secimli_liste(d, ad, KAYIT);
    return l ? alan::metin_listesi(*l, KAYIT) : QStringList();
}

// The catalogue's texts on labels are text, never markup.
QLabel* duz_etiket(const QString& metin, const Bicim& bicim, bool kaydir)
{
    QLabel* e = _etiket(metin, bicim, kaydir);
    e->setTextFormat(Qt::PlainText);
    return e;
}

QString liste_parcasi(const QString& baslik, const QStringList& ogeler)
{
    QString s =
        QStringLiteral("<p style='margin-bottom:0'><b>") + baslik + QStringLiteral("</b></p><ul style='margin-top:0'>");
    for (const QString& o : ogeler) s += QStringLiteral("<li>") + _e(o) + QStringLiteral("</li>");
    return s + QStringLiteral("</ul>");
}

}  // namespace

QString _e(const QString& metin)
{
    return kacis(metin);
}

QString _e(const json::Deger& deger)
{
    if (alan::bos(&deger)) return {};
    if (deger.is_string()) return kacis(json::q(deger.get_ref<const std::string&>()));
    return kacis(json::q(json::metin(deger)));
}

DestekRehberi::DestekRehberi(const destekler::Destekler* ds_, std::optional<QDate> bugun_, QWidget* ust)
    : QWidget(ust), ds(ds_), bugun(bugun_)
{
    setObjectName(QStringLiteral("zemin"));
    // The page scrolls as one, the filters above the cards: on a low screen the filters go
    // out of sight and a card has the whole height, no view inside another.
    QVBoxLayout* duzen = tek_parca_kaydir(this, kaydirma);
    duzen->setContentsMargins(32, 24, 32, 12);
    duzen->setSpacing(6);
    duzen->addWidget(_etiket(QStringLiteral("Destek Rehberi"), {.boy = 18, .kalin = true, .renk = LACIVERT}));

    if (!ds) {
        duzen->addWidget(
            _etiket(QStringLiteral("Destek verisi okunamadı. Programı yeniden kurmayı deneyin."), {.renk = SOLUK}));
        duzen->addStretch(1);
        return;
    }

    duzen->addWidget(duz_etiket(ds->genel_uyari(), {.renk = SOLUK}, true));
    duzen->addSpacing(4);

    // The filters, from the stage buttons to the notes.
    suzgecler = new QWidget;
    auto* sd = new QVBoxLayout(suzgecler);
    sd->setContentsMargins(0, 0, 0, 0);
    sd->setSpacing(duzen->spacing());
    duzen->addWidget(suzgecler);

    // The label and the buttons go on to a further line where the page is too narrow for one.
    auto* suzgec = new QHBoxLayout;
    suzgec->setSpacing(4);
    auto* dugme_satirlari = new AkisDuzeni(4);
    suzgec->addLayout(dugme_satirlari);
    dugme_satirlari->addWidget(_etiket(QStringLiteral("Durumunuz:"), {.kalin = true}, false));
    durum_grubu = new QButtonGroup(this);
    const auto dugme_ekle = [&](const std::optional<QString>& anahtar, const QString& yazi, const QString& ipucu) {
        auto* d = new QPushButton(dugme_metni(yazi));
        d->setObjectName(QStringLiteral("kapi"));
        d->setCheckable(true);
        d->setToolTip(ipucu);
        durum_grubu->addButton(d);
        durum_dugmeleri.ekle(anahtar, d);
        connect(d, &QPushButton::clicked, this, korumali([this, anahtar](bool) { durum_sec(anahtar); }));
        dugme_satirlari->addWidget(d);
    };
    dugme_ekle(std::nullopt, QStringLiteral("Hepsi"), {});
    for (const auto& a : ds->asamalar()) {
        const QString kod = uye(a, "kod");
        const QString ad = uye(a, "ad");
        const auto iki_nokta = ad.indexOf(QLatin1Char(':'));
        dugme_ekle(kod, kod + QLatin1Char(' ') + (iki_nokta < 0 ? ad : ad.left(iki_nokta)), ad);
    }
    suzgec->addStretch(1);
    sd->addLayout(suzgec);

    durum_yazisi = duz_etiket({}, {.renk = SOLUK}, false);
    sd->addWidget(durum_yazisi);

    auto* kosul = new QHBoxLayout;
    kosul->addWidget(_etiket(QStringLiteral("Özel koşul:"), {.kalin = true}, false), 0, Qt::AlignTop);
    auto* izgara = new QGridLayout;
    izgara->setHorizontalSpacing(18);
    izgara->setVerticalSpacing(2);
    QStringList notlar;
    int sira = 0;
    for (const auto& g : ds->ozel_gruplar()) {
        const QString ad = uye(g, "ad");
        const QString not_ = uye(g, "not");
        // A long name takes a second line instead of widening the page.
        auto* kutu = new SaranKutu(dugme_metni(ad));
        if (!not_.isEmpty()) {
            kutu->setToolTip(not_);
            notlar << ad + QStringLiteral(": ") + not_;
        }
        connect(kutu, &QCheckBox::toggled, this, korumali([this](bool) { _ozel_degisti(); }));
        ozel_kutulari.ekle(uye(g, "kod"), kutu);
        izgara->addWidget(kutu, sira / 3, sira % 3);
        ++sira;
    }
    kosul->addLayout(izgara);
    kosul->addWidget(_etiket(QStringLiteral("(kaydedilmez)"), {.renk = SOLUK}, false), 0, Qt::AlignTop);
    kosul->addStretch(1);
    sd->addLayout(kosul);
    for (const QString& n : notlar) sd->addWidget(duz_etiket(n, {.boy = 9, .renk = SOLUK}, true));

    sayac = _etiket({}, {.renk = SOLUK}, false);
    duzen->addWidget(sayac);

    liste = new DestekListesi(ds);
    connect(liste, &DestekListesi::anchorClicked, this, korumali([this](const QUrl& url) { _baglanti(url); }));
    duzen->addWidget(liste);
    // Few cards leave the room below them empty, never stretched.
    duzen->addStretch(1);

    durum_dugmeleri.at(std::nullopt)->setChecked(true);
    tazele();
}

DestekRehberi::~DestekRehberi() = default;

void DestekRehberi::durum_sec(const std::optional<QString>& kod)
{
    if (!ds) return;
    QPushButton* dugme = durum_dugmeleri.value(kod);
    if (!dugme) throw BicimHatasi(QStringLiteral("Bilinmeyen aşama: ") + metin::tirnakla(*kod));
    durum = kod;
    dugme->setChecked(true);
    tazele();
}

QStringList DestekRehberi::secili_ozel() const
{
    QStringList s;
    for (const auto& [kod, kutu] : ozel_kutulari)
        if (kutu->isChecked()) s << kod;
    return s;
}

void DestekRehberi::_ozel_degisti()
{
    tazele();
}

void DestekRehberi::tazele()
{
    if (!ds) return;
    const QStringList secili = secili_ozel();
    const std::vector<json::Deger> kayitlar = ds->liste(durum, secili);

    kimlikler.clear();
    QString html;
    for (const auto& k : kayitlar) {
        kimlikler << uye(k, "kimlik");
        html += _kart(k, secili);
    }
    durum_yazisi->setText(durum ? *durum + QStringLiteral(" — ") + ds->asama_adi(*durum)
                                : QStringLiteral("Bütün destekler; doğrudan başvurulamayanlar en sonda."));
    QString sayi = QString::number(kayitlar.size()) + QStringLiteral(" destek");
    if (!secili.isEmpty()) sayi += QStringLiteral(" · özel koşulu olanlar başta");
    sayac->setText(sayi);
    liste->setHtml(html);
}

QString DestekRehberi::_kart(const json::Deger& k, const QStringList& secili) const
{
    QString h = QStringLiteral("<table width='100%' cellspacing='0' cellpadding='14' border='1' style='border-color:") +
                CIZGI + QStringLiteral("; border-style:solid; background-color:") + YUZEY +
                QStringLiteral("'><tr><td>");
    // Ids and codes stand in single-quoted attributes: escaped as attribute values, so that
    // an apostrophe in the data cannot end the attribute.
    h += QStringLiteral("<a name='") + kacis_tirnakli(uye(k, "kimlik")) + QStringLiteral("'></a>");
    h += QStringLiteral("<p style='margin:0'><span style='font-size:12pt; font-weight:700; color:") + LACIVERT +
         QStringLiteral("'>") + _e(uye(k, "kurum")) + AYRAC + _e(uye(k, "ad")) + QStringLiteral("</span></p>");

    const QString durum_kodu = uye(k, "durum");
    QStringList meta;
    meta << QStringLiteral("<a href='durum:") + kacis_tirnakli(durum_kodu) + QStringLiteral("' style='color:") + SOLUK +
                QStringLiteral("; text-decoration:none'>") + _e(DURUM_ADI.value(durum_kodu, durum_kodu)) + AYRAC +
                _e(_tarih(uye(k, "dogrulama_tarihi"))) + QStringLiteral("</a>");
    if (destekler::eskimis(k, bugun))
        meta << QStringLiteral("<span style='color:") + UYARI_RENGI + QStringLiteral("'>yeniden doğrulanmalı</span>");
    if (ds->sizin_icin(k, secili))
        meta << QStringLiteral("<span style='color:") + TURUNCU + QStringLiteral("'>◆</span> <b style='color:") +
                    LACIVERT + QStringLiteral("'>sizin için özel koşul var</b>");
    h += QStringLiteral("<p style='margin:2px 0 6px 0; color:") + SOLUK + QStringLiteral("'>") + meta.join(AYRAC) +
         QStringLiteral("</p>");

    if (destekler::UYARILI_DURUMLAR.contains(durum_kodu))
        h += QStringLiteral("<p style='color:") + UYARI_RENGI + QStringLiteral("'>") +
             _e(ds->durum_aciklamasi(durum_kodu)) + QStringLiteral("</p>");
    h += QStringLiteral("<p>") + _e(uye(k, "ozet")) + QStringLiteral("</p>");
    h += QStringLiteral("<p><b>Kime:</b> ") + _e(uye(k, "kime")) + QStringLiteral("</p>");
    if (const QStringList s = uye_listesi(k, "sartlar"); !s.isEmpty()) h += liste_parcasi(QStringLiteral("Şartlar"), s);
    if (const QStringList b = uye_listesi(k, "belgeler"); !b.isEmpty())
        h += liste_parcasi(QStringLiteral("Belgeler"), b);
    if (auto t = k.find("tutar"); t != k.end() && !t->is_null())
        h += QStringLiteral("<p><b>Tutar:</b> ") + _e(*t) + QStringLiteral("</p>");
    h += QStringLiteral("<p><b>Nasıl başvurulur:</b> ") + _e(uye(k, "basvuru")) + QStringLiteral("</p>");

    QStringList once;
    for (const QString& kimlik : uye_listesi(k, "once")) {
        const std::optional<json::Deger> o = ds->kayit(kimlik);
        if (!o) continue;
        once << QStringLiteral("<a href='#") + kacis_tirnakli(uye(*o, "kimlik")) + QStringLiteral("'>") +
                    _e(uye(*o, "kurum")) + AYRAC + _e(uye(*o, "ad")) + QStringLiteral("</a>");
    }
    if (!once.isEmpty()) h += QStringLiteral("<p><b>Önce:</b> ") + once.join(AYRAC) + QStringLiteral("</p>");

    if (const json::Deger* b = alan::secimli_liste(k, "baglanti", KAYIT); b && !b->empty()) {
        QStringList baglantilar;
        for (const auto& bag : *b)
            baglantilar << QStringLiteral("<a href='") + kacis_tirnakli(uye(bag, "adres")) + QStringLiteral("'>") +
                               _e(uye(bag, "etiket")) + QStringLiteral("</a>");
        // On one line (wrapping where long), so that a long card still fits a low screen's view.
        h += QStringLiteral("<p><b>Resmî bağlantılar:</b> ") + baglantilar.join(AYRAC) + QStringLiteral("</p>");
    }
    if (const QString n = uye(k, "not"); !n.isEmpty())
        h += QStringLiteral("<p style='color:") + SOLUK + QStringLiteral("'>") + _e(n) + QStringLiteral("</p>");
    return h + QStringLiteral("</td></tr></table><p style='margin:0'>&nbsp;</p>");
}

void DestekRehberi::_capaya_git(const QString& ad)
{
    // The cards just refreshed: the view's height and the page's layout catch up first, so
    // that the page can scroll as far as the card.
    liste->boyu_uydur();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (const std::optional<int> y = liste->capa_yuksekligi(ad))
        kaydirma->verticalScrollBar()->setValue(liste->mapTo(kaydirma->widget(), QPoint(0, *y)).y());
}

void DestekRehberi::_baglanti(const QUrl& url)
{
    if (!ds) return;
    // The card escaped its attribute values and Qt hands them over unchanged: turn them back,
    // so that "&" in an official address reaches the browser as "&".
    const QString adres = kacis_coz(url.toString());
    if (adres.startsWith(QStringLiteral("durum:"))) return;
    if (adres.startsWith(QLatin1Char('#'))) {
        // The id from the fragment fully decoded: the text form keeps a blank or "%" encoded.
        const QString kimlik = kacis_coz(url.fragment(QUrl::FullyDecoded));
        if (!kimlikler.contains(kimlik)) durum_sec(std::nullopt);
        // Qt moves to the top for a name no card carries (a removed record): scroll only to
        // a card on show, by its anchor's name as the card wrote it.
        if (kimlikler.contains(kimlik)) _capaya_git(kacis_tirnakli(kimlik));
        return;
    }
    (void)web_adresini_ac(adres);
}

}  // namespace kr::pencere
