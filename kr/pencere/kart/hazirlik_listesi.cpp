#include "kr/pencere/kart/hazirlik_listesi.h"

#include <QCheckBox>
#include <QLabel>
#include <QLatin1StringView>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

#include "kr/aile.h"
#include "kr/alan.h"
#include "kr/ayarlar.h"
#include "kr/belge.h"
#include "kr/devir.h"
#include "kr/hatalar.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/kayit/kacis.h"
#include "kr/pencere/kurulu_yoklama.h"
#include "kr/pencere/bilesen/saran_kutu.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/yonlendirme.h"

namespace kr::pencere {

namespace {

// The one list of the verbs. `yalniz`: the verb alone, without its colon, routes too (with an
// empty argument); "taslak" and "klasor" alone are web addresses, which are refused.
struct FiilAdi {
    Fiil fiil;
    QLatin1StringView ad;
    bool yalniz;
};
constexpr FiilAdi FIILLER[] = {
    {Fiil::Taslak, QLatin1StringView("taslak"), false},  {Fiil::Ac, QLatin1StringView("ac"), true},
    {Fiil::Hazirla, QLatin1StringView("hazirla"), true}, {Fiil::Adres, QLatin1StringView("adres"), true},
    {Fiil::Klasor, QLatin1StringView("klasor"), false},
};

// A link of a fixed target (a product key or a folder name of the program's own): written in
// single quotes, where the target needs no escaping.
QString sabit_bag(Fiil fiil, const QString& arguman, const QString& metin)
{
    return QStringLiteral("<a href='") + hedef_yaz(fiil, arguman) + QStringLiteral("'>") + metin +
           QStringLiteral("</a>");
}

}  // namespace

QString saklanan_adres()
{
    const json::Deger d = ayarlar::al(AYAR_ADRES);
    return d.is_string() ? json::q(d.get_ref<const std::string&>()) : QString();
}

QString hedef_yaz(Fiil fiil, const QString& arguman)
{
    for (const FiilAdi& f : FIILLER)
        if (f.fiil == fiil) return f.ad + QLatin1Char(':') + arguman;
    return arguman;
}

std::optional<Hedef> hedef_coz(const QString& adres)
{
    const qsizetype iki_nokta = adres.indexOf(QLatin1Char(':'));
    const QStringView fiil = iki_nokta < 0 ? QStringView(adres) : QStringView(adres).left(iki_nokta);
    for (const FiilAdi& f : FIILLER)
        if (fiil == f.ad && (iki_nokta >= 0 || f.yalniz))
            return Hedef{f.fiil, iki_nokta < 0 ? QString() : adres.mid(iki_nokta + 1)};
    return std::nullopt;
}

HazirlikListesi::HazirlikListesi(std::shared_ptr<defter::Defter> df, const KartVerisi& veri, kurulu::Bulucu bulucu,
                                 Kaynak kaynak, QWidget* ust)
    : QWidget(ust), _df(std::move(df)), _veri(veri), _bulucu(std::move(bulucu)), _kaynak(std::move(kaynak))
{
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    hazirlik_baslik = _etiket(QString(), {.kalin = true});
    duzen->addWidget(hazirlik_baslik);
    hazirlik_kutusu = new QVBoxLayout;
    hazirlik_kutusu->setSpacing(2);
    duzen->addLayout(hazirlik_kutusu);
}

HazirlikListesi::~HazirlikListesi()
{
    // A listing on its way reaches nobody now; one not begun is not run at the program's end.
    _teslim.kapat();
    if (_sayim_bileti) _sayim_bileti->birak();
}

QString HazirlikListesi::_urun_satiri(const QString& anahtar) const
{
    if (const QString* s = _veri.urun_satirlari.bul(anahtar)) return *s;
    return urun_satiri(anahtar);
}

namespace {

// A row's tick and its tooltip as the idea's marks give them.
void isaret_goster(QCheckBox* kutu, const json::Deger* isaret)
{
    kutu->setChecked(isaret != nullptr);
    QString ipucu;
    if (isaret) {
        // A mark whose date is not a text still counts; it shows without its date.
        const QString gun = isaret->is_string() ? _tarih(json::q(isaret->get_ref<const std::string&>())) : QString();
        ipucu = gun.isEmpty() ? QStringLiteral("İşaretlendi") : QStringLiteral("İşaretlendi ") + gun;
    }
    if (kutu->toolTip() != ipucu) kutu->setToolTip(ipucu);
}

}  // namespace

void HazirlikListesi::_hazirlik_goster(std::optional<long long> no)
{
    const KartVerisi::Asama* asama = no ? _veri.asama(*no) : nullptr;
    const defter::Fikir* fikir = _kaynak.fikir();
    const json::Deger isaretler = fikir ? fikir->hazirlik() : json::Deger::object();
    _listelendi = false;
    // The stage whose rows stand (a refresh of the same idea, another idea at the same stage):
    // the rows stay and take the marks. New widgets would lay the whole card out and paint
    // the window again in the next turn of the event loop.
    if (asama && asama == _gosterilen && !satirlar.empty()) {
        for (const HazirlikSatiri& s : satirlar) {
            // Blocked: following the file records no mark.
            const QSignalBlocker sessiz(s.kutu);
            isaret_goster(s.kutu, json::uye(isaretler, json::u8(s.kaynak->kimlik)));
        }
        _kurulu_yokla();
        _hazirlik_tazele();
        return;
    }
    while (QLayoutItem* o = hazirlik_kutusu->takeAt(0)) {
        if (QWidget* w = o->widget()) w->deleteLater();
        delete o;
    }
    satirlar = {};
    _gosterilen = asama;
    if (asama) {
        for (const KartVerisi::Madde& m : asama->maddeler) {
            auto* satir = new QWidget;
            auto* duzen = new QVBoxLayout(satir);
            duzen->setContentsMargins(0, 0, 0, 4);
            duzen->setSpacing(0);
            auto* kutu = new SaranKutu(dugme_metni(m.metin));
            isaret_goster(kutu, json::uye(isaretler, json::u8(m.kimlik)));
            // Connected after the initial state, so that building the rows records no mark.
            connect(kutu, &QCheckBox::toggled, this,
                    korumali([this, k = m.kimlik](bool acik) { emit isaretlendi(k, acik); }));
            // Wrapped: a line of outside links longer than the card would otherwise widen the
            // whole card past its view. Links go to the router, never straight to the desktop.
            auto* bilgi = zengin_yazi(QString(), {.renk = SOLUK});
            bilgi->setContentsMargins(24, 0, 0, 0);
            connect(bilgi, &QLabel::linkActivated, this, korumali([this](const QString& a) { _baglanti(a); }));
            duzen->addWidget(kutu);
            duzen->addWidget(bilgi);
            hazirlik_kutusu->addWidget(satir);
            satirlar.push_back({.madde = m.kayit, .kutu = kutu, .bilgi = bilgi, .kaynak = &m});
        }
        // Rows made now would come last in the Tab order, after the card's bottom: they go
        // where they stand, right after the stage buttons.
        QWidget* onceki = sekme_oncesi;
        for (const HazirlikSatiri& s : satirlar)
            for (QWidget* w : {static_cast<QWidget*>(s.kutu), static_cast<QWidget*>(s.bilgi)}) {
                if (onceki) setTabOrder(onceki, w);
                onceki = w;
            }
    }
    _kurulu_yokla();
    _hazirlik_tazele();
}

void HazirlikListesi::_hazirlik_tazele(bool klasorleri_say)
{
    // The folders are listed when an idea is shown or saved and after a product action; a
    // keystroke in an answer box only recounts the answers.
    if (klasorleri_say || !_listelendi) _klasorleri_listele();
    _satirlari_yaz();
}

void HazirlikListesi::_satirlari_yaz()
{
    const QHash<QString, QString> ekrandaki = _kaynak.cevaplar();
    int isaretli = 0;
    for (const HazirlikSatiri& s : satirlar) {
        const QStringList yazilar = _bilgi_satirlari(s, ekrandaki);
        const QString yazi = yazilar.join(QStringLiteral("<br>"));
        s.bilgi->setText(yazi);
        s.bilgi->setVisible(!yazilar.isEmpty());
        // Only a line with a link is a Tab stop, and each of its stops frames a link: a line
        // of counts alone would take a stop that shows nothing.
        s.bilgi->setFocusPolicy(yazi.contains(QLatin1String("<a ")) ? Qt::StrongFocus : Qt::ClickFocus);
        if (s.kutu->isChecked()) ++isaretli;
    }
    const auto toplam = static_cast<qsizetype>(satirlar.size());
    hazirlik_baslik->setText(
        toplam == 0 ? QString() : QStringLiteral("Hazırlık listesi — %1 / %2 işaretli").arg(isaretli).arg(toplam));
}

namespace {

// A row names a product folder of the idea's: any product but the program's own.
bool klasorlu(const KartVerisi::Madde& m)
{
    return !m.urun.isEmpty() && m.urun != aile::KENDI;
}

QString klasor_baglantisi(const QString& urun)
{
    return html_bag(hedef_yaz(Fiil::Klasor, urun), kacis(urun) + QStringLiteral("\\ klasörü"));
}

}  // namespace

void HazirlikListesi::_klasorleri_listele()
{
    ++_listeleme;
    _listelendi = true;
    const defter::Fikir* fikir = _kaynak.fikir();
    // Another idea's counts would be wrong here: its rows show the links alone until theirs come.
    const bool baska = !fikir || fikir->kimlik != _sayilan;
    bool web = false;
    QStringList urunler, taslaklar;
    for (HazirlikSatiri& s : satirlar) {
        const KartVerisi::Madde& m = *s.kaynak;
        web = web || m.urun == WEB_URUNU;
        if (baska || (klasorlu(m) && s.klasor.isEmpty())) {
            s.klasor = klasorlu(m) && fikir ? klasor_baglantisi(m.urun) : QString();
            s.taslak = 0;
        }
        if (klasorlu(m) && !urunler.contains(m.urun)) urunler << m.urun;
        if (!m.taslak.isEmpty() && !taslaklar.contains(m.taslak)) taslaklar << m.taslak;
    }
    // Only the newest listing's result is laid in.
    if (_sayim_bileti) _sayim_bileti->birak();
    _sayim_bileti.reset();
    const std::uint64_t no = yeni_is_no();
    _sayim_no = no;
    _sayilan = fikir ? fikir->kimlik : QString();
    if (!fikir || (urunler.isEmpty() && taslaklar.isEmpty())) return;
    // A walk of every folder grows with what the user and the products put there: it runs on
    // a worker, on a notebook and an idea of its own that carry only the idea's folder.
    Is<Sayim> is;
    is.no = no;
    is.kilitsiz = true;
    is.kilit_yolu = _df->kilit_yolu();
    is.bilet = _sayim_bileti = std::make_shared<kilit::Bilet>();
    is.gunluk.olmadi = QStringLiteral("Fikrin klasörleri listelenemedi");
    is.gunluk.ayrinti = fikir->kimlik;
    is.gunluk.uyari = true;
    is.calis = [kok = _df->kok, kimlik = fikir->kimlik, klasor = fikir->klasor, urunler, taslaklar,
                web](const kilit::Kilit*) {
        const defter::Defter df(kok);
        const defter::Fikir f(kimlik, defter::FikirVerisi(), klasor);
        Sayim sayim;
        sayim.kimlik = kimlik;
        // Read once for all rows, with the folders (a read of the settings file): another
        // instance may have stored it since.
        if (web) sayim.adres = saklanan_adres();
        for (const QString& urun : urunler) {
            try {
                const std::optional<qint64> n = df.dosya_sayisi(f, urun);
                sayim.urunler.insert(urun, {n, devir::dosya_var(df.alt_klasor(f, urun), urun)});
            } catch (const Hata&) {
                // A key the notebook refuses as a folder name: the link alone, whose click says why.
            }
        }
        for (const QString& t : taslaklar) {
            try {
                sayim.taslaklar.insert(t, belge::uretilenler(f, t).size());
            } catch (const Hata&) {
                // A drafts folder that cannot be listed counts no drafts.
            }
        }
        return sayim;
    };
    Yanit<Sayim> yanit;
    const auto bitti = [this](std::uint64_t n) {
        if (n != _sayim_no) return false;
        _sayim_bileti.reset();
        return true;
    };
    yanit.geldi = [this, bitti](std::uint64_t n, const Sayim& sayim) {
        if (bitti(n)) _sayim_geldi(sayim);
    };
    yanit.olmadi = [bitti](std::uint64_t n, const KayitHatasi&) { bitti(n); };
    yanit.birakildi = bitti;
    isi_gonder(*yurutucu, _teslim, std::move(is), std::move(yanit));
}

void HazirlikListesi::_sayim_geldi(const Sayim& sayim)
{
    // Listed for an idea no longer shown: its counts are not this one's.
    const defter::Fikir* fikir = _kaynak.fikir();
    if (!fikir || fikir->kimlik != sayim.kimlik) return;
    if (sayim.adres) _saklanan_adres = *sayim.adres;
    for (HazirlikSatiri& s : satirlar) {
        const KartVerisi::Madde& m = *s.kaynak;
        if (klasorlu(m)) {
            s.klasor = klasor_baglantisi(m.urun);
            if (const auto it = sayim.urunler.constFind(m.urun); it != sayim.urunler.cend()) {
                const auto& [n, etiketler] = *it;
                if (n) s.klasor += *n == 0 ? QStringLiteral(" (boş)") : QStringLiteral(" (%1 dosya)").arg(*n);
                if (!etiketler.isEmpty()) s.klasor += QStringLiteral(" — ") + etiketler.join(QStringLiteral(" · "));
            }
        }
        s.taslak = m.taslak.isEmpty() ? 0 : sayim.taslaklar.value(m.taslak, 0);
    }
    _satirlari_yaz();
}

QStringList HazirlikListesi::_bilgi_satirlari(const HazirlikSatiri& s, const QHash<QString, QString>& ekrandaki) const
{
    const KartVerisi::Madde& m = *s.kaynak;
    const bool fikir = _kaynak.fikir() != nullptr;
    QStringList yazilar;
    if (!m.urun.isEmpty() && m.urun != aile::KENDI) {
        QStringList parcalar{kacis(_urun_satiri(m.urun))};
        if (fikir) parcalar << _urun_baglantilari(m.urun);
        yazilar << parcalar.join(QStringLiteral(" · "));
        if (fikir) yazilar << s.klasor;
    }

    QStringList parcalar;
    if (!m.taslak.isEmpty()) {
        parcalar << html_bag(hedef_yaz(Fiil::Taslak, m.taslak), QStringLiteral("Word taslağı oluştur"));
        if (s.taslak > 0)
            parcalar << sabit_bag(Fiil::Klasor, defter::BELGELER_KLASORU,
                                  defter::BELGELER_KLASORU + QStringLiteral("\\ klasörü")) +
                            QStringLiteral(" (%1 taslak)").arg(s.taslak);
    }
    if (m.sorulu) {
        const yonlendirme::Sayim sayim = yonlendirme::soru_sayaci(m.kayit, ekrandaki);
        parcalar << QStringLiteral("%1 / %2 cevap dolu").arg(sayim.dolu).arg(sayim.toplam);
    }
    if (!m.kopru.isEmpty()) parcalar << m.kopru;
    if (!parcalar.isEmpty()) yazilar << parcalar.join(QStringLiteral(" · "));
    return yazilar;
}

void HazirlikListesi::_kurulu_yokla()
{
    _kurulular.clear();
    for (const HazirlikSatiri& s : satirlar) {
        const std::optional<json::Deger> kayit = aile::urun(s.kaynak->urun);
        if (!kayit) continue;
        const auto masaustu = kayit->find("masaustu");
        if (masaustu == kayit->end() || alan::yok_sayilir(&*masaustu)) continue;
        const QString anahtar = s.kaynak->urun;  // the record found has exactly this key
        if (_kurulular.contains(anahtar)) continue;
        _kurulular.ekle(anahtar, kurulu_yokla(_bulucu, *masaustu, anahtar));
    }
}

QStringList HazirlikListesi::_urun_baglantilari(const QString& urun) const
{
    if (urun == WEB_URUNU) {
        QString ac = sabit_bag(Fiil::Ac, urun, QStringLiteral("Aç"));
        if (!_saklanan_adres.isEmpty())
            ac += QStringLiteral(" (") + sabit_bag(Fiil::Adres, urun, QStringLiteral("adresi değiştir")) +
                  QStringLiteral(")");
        return {ac, sabit_bag(Fiil::Hazirla, urun, QStringLiteral("Aktarılacak dosyayı hazırla"))};
    }
    const std::optional<kurulu::Kurulu>* k = _kurulular.bul(urun);
    if (devir::URUNLER.contains(urun) && k && *k) return {html_bag(hedef_yaz(Fiil::Ac, urun), QStringLiteral("Aç"))};
    return {};
}

void HazirlikListesi::_baglanti(const QString& adres)
{
    const std::optional<Hedef> h = hedef_coz(adres);
    if (!h) {
        // A link of the guidance data: only a web address reaches the browser, never a file
        // or another program's scheme.
        (void)web_adresini_ac(adres);
        return;
    }
    switch (h->fiil) {
        case Fiil::Taslak:
            emit taslak_istendi(h->arguman);
            return;
        case Fiil::Ac:
            emit ac_istendi(h->arguman);
            return;
        case Fiil::Hazirla:
            emit hazirla_istendi(h->arguman);
            return;
        case Fiil::Adres:
            emit adres_istendi(h->arguman);
            return;
        case Fiil::Klasor:
            emit klasor_istendi(h->arguman);
            return;
    }
}

}  // namespace kr::pencere
