#include "kr/pencere/kart/urun_eylemleri.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "docx/hata.h"
#include "kr/aile.h"
#include "kr/ayarlar.h"
#include "kr/belge.h"
#include "kr/defter.h"
#include "kr/gunluk.h"
#include "kr/hatalar.h"
#include "kr/kr.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/hata_yakala.h"
#include "kr/pencere/kayit/kacis.h"
#include "kr/pencere/kayit/fikir_kaydi.h"
#include "kr/pencere/kart/hazirlik_listesi.h"
#include "kr/yonlendirme.h"

namespace kr::pencere {

namespace {

// What the status line adds while the handover file of a product opened without it waits.
const QString DEVIR_BEKLIYOR = QStringLiteral("devir dosyası bekliyor: ") + BEKLEME_NEDENI + QStringLiteral("…");

// "devir\<name>": how the status line names a handover file, with the backslash the user's
// system shows.
QString devir_adi(const QString& yol)
{
    return defter::DEVIR_KLASORU + QLatin1Char('\\') + defter::dosya_adi(yol);
}

}  // namespace

UrunEylemleri::UrunEylemleri(std::shared_ptr<defter::Defter> df, const yonlendirme::Yonlendirme* yon,
                             HazirlikListesi* hazirlik, kurulu::Acici acici_, Kart kart, QObject* ust)
    : QObject(ust),
      acici(std::move(acici_)),
      _df(std::move(df)),
      _yon(yon),
      _hazirlik(hazirlik),
      _kart(std::move(kart)),
      _teslim(this)
{
    zamanla = [this](int ms, std::function<void()> f) { QTimer::singleShot(ms, this, std::move(f)); };
    connect(hazirlik, &HazirlikListesi::taslak_istendi, this, &UrunEylemleri::taslak_olustur);
    connect(hazirlik, &HazirlikListesi::ac_istendi, this, &UrunEylemleri::urun_ac);
    connect(hazirlik, &HazirlikListesi::hazirla_istendi, this, &UrunEylemleri::hazirla);
    connect(hazirlik, &HazirlikListesi::adres_istendi, this, &UrunEylemleri::adres_degistir);
    connect(hazirlik, &HazirlikListesi::klasor_istendi, this, &UrunEylemleri::klasor_ac);
}

UrunEylemleri::~UrunEylemleri()
{
    _teslim.kapat();
}

void UrunEylemleri::fikir_degisti()
{
    _bekleyenler.clear();
}

bool UrunEylemleri::adres_bekliyor() const
{
    return std::any_of(_adres_yazimlari.begin(), _adres_yazimlari.end(),
                       [](const auto& y) { return y.second.bekliyor; });
}

void UrunEylemleri::adresi_birak()
{
    for (auto& [no, y] : _adres_yazimlari) {
        if (!y.bekliyor || !y.bilet->birak()) continue;
        gunluk::uyari(QStringLiteral("Saklanamayan yönetim sistemi adresi bırakıldı"));
    }
    std::erase_if(_adres_yazimlari, [](const auto& y) { return y.second.bilet->birakildi(); });
}

void UrunEylemleri::adres_degistir(const QString& urun)
{
    if (urun != WEB_URUNU) return;
    (void)_adres_al(true, true);
}

void UrunEylemleri::klasor_ac(const QString& ad)
{
    defter::Fikir* fikir = _kart.fikir();
    if (!fikir) return;
    QString yol;
    auto acilamadi = [&](const Hata& e) {
        gunluk::hata(QStringLiteral("Ürün klasörü açılamadı"), &e, fikir->kimlik);
        _kart.bildir(QStringLiteral("Klasör açılamadı: ") + e.mesaj(), false);
    };
    if (!yakala<defter::DefterHatasi, DosyaHatasi>([&] { yol = _df->alt_klasor(*fikir, ad, true); }, acilamadi)) return;
    gunluk::bilgi(QStringLiteral("Ürün klasörü açıldı"),
                  fikir->kimlik + QStringLiteral(" · ") + defter::dosya_adi(yol));
    klasoru_ac(yol);
    _kart.tazele();
}

void UrunEylemleri::urun_ac(const QString& urun)
{
    if (!_kart.fikir()) return;
    if (urun == WEB_URUNU) {
        _kart.kaydet();
        const QString adres = dovrani_adresi();
        if (adres.isEmpty()) return;
        return _devirle({Bekleyen::Tur::Ac, urun, adres}, false);
    }
    _kart.kaydet();
    const std::optional<kurulu::Kurulu>* k = _hazirlik->_kurulular.bul(urun);
    if (!k || !*k) return;
    _devirle({Bekleyen::Tur::Ac, urun, {}}, false);
}

void UrunEylemleri::hazirla(const QString& urun)
{
    if (!_kart.fikir()) return;
    _kart.kaydet();
    _devirle({Bekleyen::Tur::Hazirla, urun, {}}, false);
}

void UrunEylemleri::_devirle(Bekleyen b, bool zorla)
{
    FikirKaydi* kayit = _kart.kayit();
    if (!kayit) return;
    const QString urun = b.urun;
    b.no = ++_son_bekleyen;
    b.suruldu = false;
    // While another program holds the notebook's lock the file could come minutes later:
    // the product opens without it once the wait has run out.
    if (b.tur == Bekleyen::Tur::Ac) zamanla(AC_BEKLEMESI_MS, [this, no = b.no] { _ac_suresi_doldu(no); });
    _bekleyenler.push_back(std::move(b));
    kayit->devir_yaz(urun, zorla);
}

void UrunEylemleri::_ac_suresi_doldu(std::uint64_t no)
{
    const auto b =
        std::find_if(_bekleyenler.begin(), _bekleyenler.end(), [no](const Bekleyen& x) { return x.no == no; });
    if (b == _bekleyenler.end() || b->suruldu || !_kart.fikir()) return;
    // Only slow (a busy disk, a long save before it), not waiting for another program: the file
    // is on its way, and the product opens with it. Looked at again a wait later.
    FikirKaydi* kayit = _kart.kayit();
    if (!kayit || kayit->durum() != FikirKaydi::Durum::KilitBekleniyor) {
        zamanla(AC_BEKLEMESI_MS, [this, no] { _ac_suresi_doldu(no); });
        return;
    }
    b->suruldu = true;
    gunluk::uyari(QStringLiteral("Devir dosyası beklenmeden açıldı"),
                  _kart.fikir()->kimlik + QStringLiteral(" · ") + b->urun);
    const Bekleyen kopya = *b;
    _surdur(kopya, std::nullopt, true);
}

void UrunEylemleri::devir_geldi(const QString& urun, const DevirSonucu& s)
{
    // The handover files come in the order asked; an action of an idea left was dropped.
    if (_bekleyenler.empty() || _bekleyenler.front().urun != urun) return;
    const Bekleyen b = std::move(_bekleyenler.front());
    _bekleyenler.pop_front();
    defter::Fikir* fikir = _kart.fikir();
    if (!fikir) return;
    const QString ayrinti = fikir->kimlik + QStringLiteral(" · ") + urun;
    if (b.suruldu) {
        // The product opened without it: the file lands for the next time, quietly; the
        // status line's wait note gives way to the file's name.
        if (s.yol) {
            gunluk::bilgi(s.yazildi ? QStringLiteral("Devir dosyası yazıldı") : QStringLiteral("Devir dosyası güncel"),
                          ayrinti);
            if (!_bekleme_metni.isEmpty() && _kart.durum_metni() == _bekleme_metni)
                _kart.bildir(QStringLiteral("Devir dosyası yazıldı: ") + devir_adi(*s.yol), false);
            _kart.tazele();
        } else if (s.bozuk) {
            gunluk::uyari(QStringLiteral("Devir dosyası okunamıyor, üstüne yazılmadı"), ayrinti);
        }
        _bekleme_metni.clear();
        return;
    }
    if (s.hata) {
        _kart.bildir(QStringLiteral("Devir dosyası yazılamadı: ") + s.hata->mesaj, false);
        if (b.tur == Bekleyen::Tur::Ac) _surdur(b, std::nullopt);
        return;
    }
    if (s.bozuk) {
        if (!_kart.sor(*s.bozuk + QStringLiteral(".\n\nÜstüne yeni devir dosyası yazılsın mı?"))) {
            gunluk::uyari(QStringLiteral("Devir dosyası okunamıyor, üstüne yazılmadı"), ayrinti);
            _kart.bildir(QStringLiteral("Devir dosyası yazılmadı: ") + *s.bozuk, false);
            if (b.tur == Bekleyen::Tur::Ac) _surdur(b, std::nullopt);
            return;
        }
        // The idea may have left the card while the question was open.
        if (_kart.fikir() != fikir) return;
        return _devirle(b, true);
    }
    gunluk::bilgi(s.yazildi ? QStringLiteral("Devir dosyası yazıldı") : QStringLiteral("Devir dosyası güncel"),
                  ayrinti);
    _surdur(b, s.yol);
}

void UrunEylemleri::_surdur(const Bekleyen& b, const std::optional<QString>& yol, bool bekliyor)
{
    defter::Fikir* fikir = _kart.fikir();
    switch (b.tur) {
        case Bekleyen::Tur::Ac:
            if (b.urun == WEB_URUNU) {
                (void)web_adresini_ac(b.adres);
                gunluk::bilgi(QStringLiteral("DOVRANI açıldı"), fikir->kimlik);
                if (yol) {
                    _kart.bildir(QStringLiteral("Yüklenecek dosya: ") + devir_adi(*yol) +
                                     QStringLiteral(" (Fırsatlar ▸ KIRESTA devrini al)"),
                                 false);
                } else if (bekliyor) {
                    _bekleme_metni = aile::urun_adi(b.urun) + QStringLiteral(" açıldı · ") + DEVIR_BEKLIYOR;
                    _kart.bildir(_bekleme_metni, false);
                }
                _kart.tazele();
            } else {
                _programi_ac(b.urun, yol, bekliyor);
            }
            return;
        case Bekleyen::Tur::Hazirla:
            if (!yol) return;
            _kart.bildir(QStringLiteral("Dosya hazır: ") + devir_adi(*yol), false);
            klasoru_ac(QDir::toNativeSeparators(QFileInfo(*yol).absolutePath()));
            _kart.tazele();
            return;
    }
}

void UrunEylemleri::_programi_ac(const QString& urun, const std::optional<QString>& yol, bool bekliyor)
{
    defter::Fikir* fikir = _kart.fikir();
    // Looked up again: the probe may have found it gone while the file was written.
    const std::optional<kurulu::Kurulu>* k = _hazirlik->_kurulular.bul(urun);
    if (!k || !*k) return;
    const kurulu::Kurulu program = **k;

    QString secenek;
    if (const std::optional<json::Deger> kayit = aile::urun(urun))
        if (const json::Deger* m = json::uye(*kayit, "masaustu"))
            if (const json::Deger* s = json::uye(*m, "proje_secenegi"); s && s->is_string())
                secenek = json::q(s->get_ref<const std::string&>());

    auto acilamadi = [&](const Hata& e) {
        gunluk::hata(QStringLiteral("Program açılamadı"), &e, urun);
        _kart.uyari_goster(AD, aile::urun_adi(urun) + QStringLiteral(" açılamadı:\n") + e.mesaj());
    };
    auto baslat = [&] {
        if (secenek.isEmpty()) {
            acici(program.exe, {});
            return;
        }
        (void)_df->alt_klasor(*fikir, urun, true);
        // The sibling program starts in its own folder: the idea's folder goes to it whole.
        acici(program.exe, {secenek, QDir::toNativeSeparators(QFileInfo(fikir->klasor).absoluteFilePath())});
    };
    if (!yakala<DosyaHatasi, defter::DefterHatasi>(baslat, acilamadi)) return;

    const bool klasorle = !secenek.isEmpty();
    gunluk::bilgi(
        QStringLiteral("Program açıldı"),
        urun + QStringLiteral(" · ") + fikir->kimlik + (klasorle ? QStringLiteral(" · fikrin klasörüyle") : QString()));
    QString metin = aile::urun_adi(urun) + QStringLiteral(" açıldı");
    if (klasorle) metin += QStringLiteral(" (fikrin klasörüyle)");
    if (yol) metin += QStringLiteral(" · devir notu ") + devir_adi(*yol);
    if (bekliyor) {
        metin += QStringLiteral(" · ") + DEVIR_BEKLIYOR;
        _bekleme_metni = metin;
    }
    _kart.bildir(metin, false);
    _kart.tazele();
}

void UrunEylemleri::taslak_olustur(const QString& kimlik)
{
    defter::Fikir* fikir = _kart.fikir();
    if (!fikir) return;
    _kart.kaydet();
    QString yol;
    auto olusturulamadi = [&](const auto& e) {
        gunluk::hata(QStringLiteral("Taslak oluşturulamadı"), &e, fikir->kimlik + QStringLiteral(" · ") + kimlik);
        _kart.bildir(QStringLiteral("Taslak oluşturulamadı: ") + e.mesaj(), false);
    };
    // docx::Hata: the Word template beside the program is damaged, so that no draft can be made.
    if (!yakala<belge::BelgeHatasi, defter::DefterHatasi, DosyaHatasi, docx::Hata>(
            [&] { yol = belge::olustur(*_df, *fikir, kimlik, _yon->ihtiyac_sorulari()); }, olusturulamadi))
        return;
    const QString ad = defter::dosya_adi(yol);
    gunluk::bilgi(QStringLiteral("Taslak oluşturuldu"), fikir->kimlik + QStringLiteral(" · ") + ad);
    _kart.bildir(QStringLiteral("Taslak oluşturuldu: ") + ad + QStringLiteral(" — doldurulacak yerler sarı"), false);
    belgeyi_ac(yol);
    _kart.tazele();
}

QString UrunEylemleri::dovrani_adresi(bool yeniden_sor)
{
    return _adres_al(yeniden_sor, false);
}

QString UrunEylemleri::_adres_al(bool yeniden_sor, bool bildir)
{
    const QString mevcut = saklanan_adres();
    // A stored address is used as it is; one that is no web address (a hand-edited
    // settings file) is asked for again rather than handed on.
    if (!yeniden_sor) {
        const QString gecerli = gecerli_adres(mevcut);
        if (!gecerli.isEmpty()) return gecerli;
    }
    const std::optional<QString> yazilan = _kart.adres_iste(mevcut);
    if (!yazilan) return {};
    const QString adres = gecerli_adres(*yazilan);
    if (adres.isEmpty()) {
        _kart.bildir(QStringLiteral("Adres http:// ya da https:// ile başlamalı."), false);
        return {};
    }
    gunluk::bilgi(QStringLiteral("DOVRANI adresi girildi"));
    // Stored by a job of the settings' lock: another instance writing them never holds the
    // window. The address is used meanwhile, and read back as entered until it is written.
    Is<AyarYazildi> is = ayar_isi(AYAR_ADRES, json::u8(adres));
    is.gunluk.olmadi = QStringLiteral("DOVRANI adresi saklanamadı");
    is.gunluk.bekliyor = QStringLiteral("Adres ayarlara yazılmayı bekliyor");
    is.gunluk.birakildi = QStringLiteral("Saklanamayan yönetim sistemi adresi bırakıldı");
    is.bilet = std::make_shared<kilit::Bilet>();
    is.no = yeni_is_no();
    _adres_yazimlari[is.no] = {is.bilet, false};
    Yanit<AyarYazildi> yanit;
    yanit.bekliyor = [this](std::uint64_t no) {
        if (auto y = _adres_yazimlari.find(no); y != _adres_yazimlari.end()) y->second.bekliyor = true;
    };
    yanit.geldi = [this, bildir](std::uint64_t no, AyarYazildi) {
        _adres_yazimlari.erase(no);
        if (bildir) _kart.bildir(QStringLiteral("Adres saklandı."), false);
        _kart.tazele();
    };
    yanit.olmadi = [this](std::uint64_t no, const KayitHatasi& h) {
        _adres_yazimlari.erase(no);
        _kart.bildir(QStringLiteral("Adres saklanamadı: ") + h.mesaj, true);
        // The links read the address stored now: none again when the store failed.
        _kart.tazele();
    };
    yanit.birakildi = [this](std::uint64_t no) { _adres_yazimlari.erase(no); };
    isi_gonder(_kart.yurutucu(), _teslim, std::move(is), std::move(yanit));
    _kart.tazele();
    return adres;
}

}  // namespace kr::pencere
