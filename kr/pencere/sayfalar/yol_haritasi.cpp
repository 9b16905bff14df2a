/*
 * Builds a page with a row of buttons above a stack of sections, one button and one section for
 * each gate in the guidance data. The constructor walks the gates once; `_bolum` writes a
 * section's common head and then picks a builder by the gate's id, which fills in the cards. After
 * that the data is not read again: `goster` only switches between finished sections, finding
 * button and section under the same id in `dugmeler` and `bolumler`. Texts from the data are
 * mostly escaped by `_duz` before they are joined with markup into rich-text labels.
 */
#include "kr/pencere/sayfalar/yol_haritasi.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "kr/aile.h"
#include "kr/alan.h"
#include "kr/hatalar.h"
#include "kr/pencere/bilesen/dikey_kaydirma.h"
#include "kr/pencere/kayit/kacis.h"
#include "kr/pencere/kayit/sirali_harita.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/yonlendirme.h"

namespace kr::pencere {

namespace {

const QString NE = QStringLiteral("yol haritası");

// A member that may be left out: the member itself, or null.
const json::Deger& secimli(const json::Deger& d, std::string_view ad)
{
    // Static, because the function returns a reference: the null value must outlive the call. A
    // member that is found is returned as a reference into `d` and lives only as long as `d` does.
    static const json::Deger YOK;
    const json::Deger* u = alan::uye(d, ad, NE);
    return u ? *u : YOK;
}

const json::Deger& gerekli(const json::Deger& d, std::string_view ad)
{
    return alan::gerekli(d, ad, NE);
}

// The records of `liste` ascending by their `no`; records with one number keep data order.
std::vector<json::Deger> noya_gore(const json::Deger& liste)
{
    // The number is read once for each record and kept beside a copy, so the sort need not look
    // into the records and the data itself keeps its order. Records numbered 2, 1, 2 come out as
    // 1, then the first 2, then the second.
    std::vector<std::pair<long long, json::Deger>> sirali;
    for (const auto& kayit : alan::liste(liste, NE + QStringLiteral(" aşamaları")))
        sirali.emplace_back(alan::tamsayi(gerekli(kayit, "no"), NE + QStringLiteral(" aşaması.no")), kayit);
    std::stable_sort(sirali.begin(), sirali.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<json::Deger> sonuc;
    sonuc.reserve(sirali.size());
    for (auto& [no, kayit] : sirali) sonuc.push_back(std::move(kayit));
    return sonuc;
}

// The authority of an address as RFC 3986 splits it: what stands between "//" and the next
// "/", "?" or "#"; "" for an address without "//" after its scheme (a bare host and path).
QString ag_konumu(const QString& adres)
{
    // `bas` is where the "//" is expected: the start of the address, or just behind a valid
    // scheme. With the scheme "https" the colon is at index 5, so `bas` becomes 6 and, past the
    // two slashes, 8.
    qsizetype bas = 0;
    const qsizetype iki_nokta = adres.indexOf(QLatin1Char(':'));
    if (iki_nokta > 0) {
        // `isLetter` alone accepts letters of any script, while a scheme has only ASCII ones;
        // hence the limit of 128.
        const auto harf = [](QChar c) { return c.unicode() < 128 && c.isLetter(); };
        bool sema = harf(adres.at(0));
        for (qsizetype i = 1; sema && i < iki_nokta; ++i) {
            const QChar c = adres.at(i);
            sema = harf(c) || (c.unicode() < 128 && c.isDigit()) || c == QLatin1Char('+') || c == QLatin1Char('-') ||
                   c == QLatin1Char('.');
        }
        if (sema) bas = iki_nokta + 1;
    }
    if (adres.mid(bas, 2) != QLatin1String("//")) return {};
    bas += 2;
    // A port or user name before the next delimiter stays in the result. Without a delimiter the
    // authority runs to the end of the address.
    qsizetype son = bas;
    while (son < adres.size() && !QStringLiteral("/?#").contains(adres.at(son))) ++son;
    return adres.mid(bas, son - bas);
}

// A gate's section in the page's stack. Only the section on show gives the stack its height:
// a short section is not followed by the room of the longest one.
class KapiBolumu : public QWidget {
public:
    using QWidget::QWidget;
    // A stack takes the largest hint among its pages, so a hidden page must answer with height 0
    // in all three functions; one left out would bring back the height of the longest section.
    QSize sizeHint() const override { return _gosterilen(QWidget::sizeHint()); }
    QSize minimumSizeHint() const override { return _gosterilen(QWidget::minimumSizeHint()); }
    int heightForWidth(int genislik) const override { return isHidden() ? 0 : QWidget::heightForWidth(genislik); }

private:
    // The width counts for every section, so that the page's minimum stays whichever is shown.
    QSize _gosterilen(QSize boy) const
    {
        // `isHidden` rather than a test for visibility: before the window is shown no section is
        // visible, yet the current one must already give its height.
        if (isHidden()) boy.setHeight(0);
        return boy;
    }
};

// A stage's card added to `d`, headed "<no> · <title>"; its layout for the rest.
QVBoxLayout* asama_karti(const json::Deger& asama, QVBoxLayout* d)
{
    // The card joins `d` before the stage's members are read, so that an exception from a read
    // leaves it owned by the section.
    auto [kart, k] = _kart();
    d->addWidget(kart);
    const long long no = alan::tamsayi(gerekli(asama, "no"), NE + QStringLiteral(" aşaması.no"));
    k->addWidget(_zengin(QString::number(no) + QStringLiteral(" · ") + _duz(gerekli(asama, "baslik")),
                         {.boy = 12, .kalin = true, .renk = LACIVERT}));
    return k;
}

}  // namespace

// For labels that take rich text: the text is picked by `_tr` first and escaped afterwards, so
// that "<" in the data is shown as a character.
QString _duz(const json::Deger& alan)
{
    return kacis(_tr(alan));
}

QString urun_metni(const QString& anahtar, bool bagli)
{
    // Escaped before the link is put around it; escaping afterwards would show the link's markup
    // as text. The program's own entry returns early, with neither link nor status.
    QString ad = kacis(aile::urun_adi(anahtar));
    if (anahtar == aile::KENDI) return ad + QStringLiteral(" — bu program");
    const QString site = aile::site(anahtar);
    if (bagli && !site.isEmpty()) ad = html_bag(site, ad);
    const QString durum = aile::durum_adi(anahtar);
    return durum.isEmpty() ? ad : ad + QStringLiteral(" — ") + kacis(durum);
}

QString site_koprusu(const QString& anahtar)
{
    const QString adres = aile::site(anahtar);
    if (adres.isEmpty()) return {};
    // The visible text is only the authority, while the link keeps the full address. A product
    // without a site gives "", which `_hangisi` filters out.
    return html_bag(adres, kacis(ag_konumu(adres)));
}

QString _satir(const QStringList& parcalar)
{
    // Empty parts are dropped before joining, so that a text without links is not followed by a
    // blank line: "a", "" and "b" give two lines, not three.
    QStringList dolu;
    for (const QString& p : parcalar)
        if (!p.isEmpty()) dolu << p;
    return dolu.join(QStringLiteral("<br>"));
}

// The frame comes back without a parent; the caller must put it into a layout at once, which then
// settles its ownership. The inner layout already belongs to the frame.
std::pair<QFrame*, QVBoxLayout*> _kart()
{
    auto* kart = new QFrame;
    kart->setObjectName(QStringLiteral("kart"));
    return {kart, new QVBoxLayout(kart)};
}

// A null `yon_` selects the shared guidance data, so `yon` can be used below without a test.
YolHaritasi::YolHaritasi(const yonlendirme::Yonlendirme* yon_, QWidget* ust)
    : QWidget(ust), yon(yon_ ? yon_ : &yonlendirme::ortak())
{
    setObjectName(QStringLiteral("zemin"));
    const json::Deger& sayfa = gerekli(yon->veri, "sayfa");

    // The page scrolls as one, as the support guide does.
    QVBoxLayout* duzen = tek_parca_kaydir(this, kaydirma);
    duzen->setContentsMargins(32, 24, 32, 0);
    duzen->addWidget(_zengin(_duz(gerekli(sayfa, "baslik")), {.boy = 18, .kalin = true, .renk = LACIVERT}));
    duzen->addWidget(_zengin(_duz(gerekli(sayfa, "giris")), {.renk = SOLUK}));
    const QString kapsam = _tr(secimli(sayfa, "kapsam_notu"));
    if (!kapsam.isEmpty()) duzen->addWidget(_zengin(kapsam, {.boy = 9, .renk = SOLUK}));

    // The row and the stack go into the page before they are filled, so that everything made
    // so far belongs to the page when a gate's data stops the construction.
    duzen->addSpacing(6);
    auto* sira = new QHBoxLayout;
    sira->setSpacing(6);
    duzen->addLayout(sira);
    yigin = new QStackedWidget;
    duzen->addWidget(yigin);
    // A section shorter than the view leaves the room below it empty.
    duzen->addStretch(1);
    // In an exclusive group, checking one button releases the one before, and a click on the
    // checked button does not release it. `goster` therefore never has to uncheck anything.
    auto* grup = new QButtonGroup(this);
    grup->setExclusive(true);

    for (const json::Deger& kapi : yon->kapilar()) {
        const QString kimlik = alan::metin(gerekli(kapi, "kimlik"), NE + QStringLiteral(" kapısı.kimlik"));
        const QString yazi = dugme_metni(_tr(gerekli(gerekli(kapi, "bolum"), "ust_yazi")));
        const QString ipucu = _tr(gerekli(kapi, "baslik")) + QStringLiteral(" — ") + _tr(gerekli(kapi, "ozet"));
        auto* dugme = new QPushButton(yazi);
        // Added to the row right after its creation, so that the page owns the button before
        // anything further can throw.
        sira->addWidget(dugme);
        dugme->setObjectName(QStringLiteral("kapi"));
        dugme->setCheckable(true);
        dugme->setToolTip(ipucu);
        // The id is captured by value, as the click comes long after this loop's variables are
        // gone.
        connect(dugme, &QPushButton::clicked, this, korumali([this, kimlik](bool) { goster(kimlik); }));
        grup->addButton(dugme);
        dugmeler.ekle(kimlik, dugme);

        QWidget* bolum = _bolum(kapi);
        // `_bolum` hands over a widget without a parent; the stack becomes its owner here.
        yigin->addWidget(bolum);
        bolumler.ekle(kimlik, bolum);
    }
    sira->addStretch(1);

    // Must follow the loop, since `goster` looks in the filled maps. Data without the first gate
    // of `KAPI_SIRASI` ends the construction with `AnahtarHatasi`.
    goster(yonlendirme::KAPI_SIRASI.at(0));
}

YolHaritasi::~YolHaritasi() = default;

void YolHaritasi::goster(const QString& kimlik)
{
    // Both lookups come before any change, so an unknown id throws with the old button still down
    // and the old section on show. `bul` returns a pointer to the stored pointer, null when there
    // is none, hence the double indirection.
    QPushButton* const* dugme = dugmeler.bul(kimlik);
    QWidget* const* bolum = bolumler.bul(kimlik);
    if (!dugme || !bolum)
        throw AnahtarHatasi(QStringLiteral("Yol haritasında '") + kimlik + QStringLiteral("' kapısı yok"));
    (*dugme)->setChecked(true);
    // Hides the old section and shows the new one, which is what `KapiBolumu` reads for its
    // height; the geometry can only be refreshed after this.
    yigin->setCurrentWidget(*bolum);
    // The stack takes the height of the section now on show.
    yigin->updateGeometry();
    // The sections share one scroll bar, so without this a new section would open at the depth
    // reached in the last one.
    kaydirma->verticalScrollBar()->setValue(0);
}

QWidget* YolHaritasi::_bolum(const json::Deger& kapi)
{
    // Owned here until it is handed out, so that a gate builder that fails leaves nothing behind.
    auto icerik = std::make_unique<KapiBolumu>();
    icerik->setObjectName(QStringLiteral("zemin"));
    auto* d = new QVBoxLayout(icerik.get());
    d->setContentsMargins(0, 14, 12, 24);

    const json::Deger& bolum = gerekli(kapi, "bolum");
    d->addWidget(_zengin(_duz(gerekli(bolum, "baslik")), {.boy = 15, .kalin = true, .renk = LACIVERT}));
    d->addWidget(_zengin(_duz(gerekli(bolum, "giris")), {.renk = SOLUK}));
    const QString not_ = _tr(secimli(kapi, "durum_notu"));
    if (!not_.isEmpty()) d->addWidget(_zengin(not_, {.renk = SOLUK}));

    using Kurucu = void (YolHaritasi::*)(const json::Deger&, QVBoxLayout*);
    // The id alone chooses the builder, so a further gate in the data needs an entry here;
    // otherwise building the page throws. The map is made once and holds member pointers, which
    // are called on this page.
    static const SiraliHarita<QString, Kurucu> KURUCULAR = {
        {QStringLiteral("fikir"), &YolHaritasi::_fikir},
        {QStringLiteral("kurulum"), &YolHaritasi::_kurulum},
        {QStringLiteral("asamalar"), &YolHaritasi::_asamalar},
        {QStringLiteral("hangisi"), &YolHaritasi::_hangisi},
    };
    const QString kimlik = alan::metin(gerekli(kapi, "kimlik"), NE + QStringLiteral(" kapısı.kimlik"));
    const Kurucu* kurucu = KURUCULAR.bul(kimlik);
    if (!kurucu) throw AnahtarHatasi(QStringLiteral("Yol haritasında '") + kimlik + QStringLiteral("' kapısı yok"));
    (this->**kurucu)(kapi, d);

    // Spare height gathers below the last card instead of spreading the cards apart.
    d->addStretch(1);
    return icerik.release();
}

void YolHaritasi::_fikir(const json::Deger& kapi, QVBoxLayout* d)
{
    // The loop runs over sorted copies that vanish at its end, so nothing that outlives it, such
    // as a click handler, may refer to `asama`.
    for (const json::Deger& asama : noya_gore(gerekli(kapi, "asamalar"))) {
        QVBoxLayout* k = asama_karti(asama, d);
        k->addWidget(_zengin(_duz(gerekli(asama, "ozet"))));

        const json::Deger& urunler = secimli(asama, "urunler");
        if (!alan::yok_sayilir(&urunler)) {
            QStringList satirlar;
            for (const QString& u : alan::metin_listesi(urunler, NE + QStringLiteral(" aşaması.urunler")))
                satirlar << urun_metni(u);
            k->addWidget(_zengin(satirlar.join(QStringLiteral("<br>"))));
        }

        const json::Deger& baglanti = secimli(asama, "baglanti");
        // A stage without a link member and one whose link names no gate both end with an empty
        // `hedef`, and so without a button.
        const QString hedef = alan::yok_sayilir(&baglanti)
                                  ? QString()
                                  : alan::secimli_metin(baglanti, "kapi", NE + QStringLiteral(" bağlantısı"));
        if (!hedef.isEmpty()) {
            // Only the target's title is needed now. Its section may not be built yet, which does
            // no harm: `goster` runs on the click, when the maps are full.
            const json::Deger& hedef_bolum = gerekli(yon->kapi(hedef), "bolum");
            auto* gecis = new QPushButton(dugme_metni(_tr(gerekli(hedef_bolum, "baslik")) + QStringLiteral("  →")));
            connect(gecis, &QPushButton::clicked, this, korumali([this, hedef](bool) { goster(hedef); }));
            k->addWidget(gecis, 0, Qt::AlignLeft);
        }
    }
}

void YolHaritasi::_kurulum(const json::Deger& kapi, QVBoxLayout* d)
{
    // Boxes and their topics keep the order of the data; they are not sorted by number as stages
    // are.
    for (const json::Deger& kutu : alan::liste(gerekli(kapi, "kutular"), NE + QStringLiteral(" kutuları"))) {
        auto [kart, k] = _kart();
        d->addWidget(kart);
        const QString urun = alan::metin(gerekli(kutu, "urun"), NE + QStringLiteral(" kutusu.urun"));
        k->addWidget(_zengin(urun_metni(urun), {.boy = 12, .kalin = true, .renk = LACIVERT}));
        const QString not_ = _tr(secimli(kutu, "durum_notu"));
        if (!not_.isEmpty()) k->addWidget(_zengin(not_, {.renk = SOLUK}));
        for (const json::Deger& konu : alan::liste(gerekli(kutu, "konular"), NE + QStringLiteral(" konuları")))
            k->addWidget(_zengin(_satir({QStringLiteral("<b>") + _duz(gerekli(konu, "metin")) + QStringLiteral("</b>"),
                                         kopru_metni(secimli(konu, "kopruler"))})));
    }
}

void YolHaritasi::_asamalar(const json::Deger& kapi, QVBoxLayout* d)
{
    for (const json::Deger& asama : noya_gore(gerekli(kapi, "asamalar"))) {
        QVBoxLayout* k = asama_karti(asama, d);
        for (const json::Deger& satir : alan::liste(gerekli(asama, "satirlar"), NE + QStringLiteral(" satırları"))) {
            const QString urun = alan::metin(gerekli(satir, "urun"), NE + QStringLiteral(" satırı.urun"));
            // The product's name stands here as bold text without its site link or status; the
            // links of the row come from its own `kopruler`, on the line below.
            k->addWidget(_zengin(_satir({QStringLiteral("<b>") + kacis(aile::urun_adi(urun)) +
                                             QStringLiteral("</b> — ") + _duz(gerekli(satir, "metin")),
                                         kopru_metni(secimli(satir, "kopruler"))})));
        }
        // The note may be left out, but one that is present needs its `metin`.
        const json::Deger& not_ = secimli(asama, "not");
        if (!alan::yok_sayilir(&not_))
            k->addWidget(_zengin(_satir({_duz(gerekli(not_, "metin")), kopru_metni(secimli(not_, "kopruler"))}),
                                 {.renk = SOLUK}));
    }
}

void YolHaritasi::_hangisi(const json::Deger& kapi, QVBoxLayout* d)
{
    for (const json::Deger& giris : alan::liste(gerekli(kapi, "kartlar"), NE + QStringLiteral(" kartları"))) {
        auto [kart, k] = _kart();
        d->addWidget(kart);
        k->addWidget(_zengin(_duz(gerekli(giris, "etiket")), {.boy = 9, .kalin = true, .renk = SOLUK}));
        k->addWidget(_zengin(_duz(gerekli(giris, "baslik")), {.boy = 12, .kalin = true, .renk = LACIVERT}));
        // Decides the kind of card: with a product the body is its name and status, and the site
        // link joins the links below; without one the body is the card's own `metin`.
        const QString urun = alan::secimli_metin(giris, "urun", NE + QStringLiteral(" kartı"));
        const QString kopruler = kopru_metni(secimli(giris, "kopruler"));
        QStringList baglar;
        if (!urun.isEmpty()) {
            // The name is left unlinked because `site_koprusu` puts the same site into the links
            // line.
            k->addWidget(_zengin(urun_metni(urun, false)));
            baglar << site_koprusu(urun);
        } else {
            k->addWidget(_zengin(_duz(secimli(giris, "metin"))));
        }
        baglar << kopruler;
        // A product without a site or a card without links leaves an empty entry, which would
        // otherwise show as a stray separator. With nothing left, no label is added.
        baglar.removeAll(QString());
        if (!baglar.isEmpty()) k->addWidget(_zengin(baglar.join(QStringLiteral(" · "))));
    }
}

}  // namespace kr::pencere
