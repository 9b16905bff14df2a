// The idea card's product actions, which the checklist's links ask for: opening products,
// handover files, Word drafts, the idea's folders and the management address.
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <variant>

#include "docx/hata.h"
#include "kr/aile.h"
#include "kr/ayarlar.h"
#include "kr/belge.h"
#include "kr/devir.h"
#include "kr/gunluk.h"
#include "kr/hatalar.h"
#include "kr/kr.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/hata_yakala.h"
#include "kr/pencere/kacis.h"
#include "kr/yonlendirme.h"

namespace kr::pencere {

// --- links, products, handover files, address -----------------------------------------------

namespace {

// "devir\<name>": how the status line names a handover file, with the backslash the user's
// system shows.
QString devir_adi(const QString& yol)
{
    // The backslash is for display only: the result goes into status line texts, while the code
    // that opens a folder works on the full path.
    return defter::DEVIR_KLASORU + QLatin1Char('\\') + defter::dosya_adi(yol);
}

}  // namespace

// Changes the stored address on request; another product than the web one has none, so the call
// then does nothing.
void FikirKarti::_adres_degistir(const QString& urun)
{
    if (urun != WEB_URUNU) return;
    // True asks even when a valid address is stored; the dialog gets the stored one as its
    // starting text.
    const auto [adres, saklandi] = _adres_al(true);
    // Empty means cancelled or refused; for a refusal `_adres_al` has already put the reason on
    // the status line.
    if (adres.isEmpty()) return;
    // When storing failed the status line keeps what the address step said.
    if (saklandi) durum->setText(QStringLiteral("Adres saklandı."));
    _listeyi_tazele();
}

void FikirKarti::_klasor_ac(const QString& ad)
{
    if (!fikir) return;
    QString yol;
    auto acilamadi = [this](const Hata& e) {
        gunluk::hata(QStringLiteral("Ürün klasörü açılamadı"), &e, fikir->kimlik);
        durum->setText(QStringLiteral("Klasör açılamadı: ") + e.mesaj());
    };
    // A failure is logged and shown by `acilamadi`, and `yol` then stays empty, so the method must
    // end before the folder is opened.
    if (!yakala<defter::DefterHatasi, DosyaHatasi>([&] { yol = df->alt_klasor(*fikir, ad, true); }, acilamadi)) return;
    gunluk::bilgi(QStringLiteral("Ürün klasörü açıldı"),
                  fikir->kimlik + QStringLiteral(" · ") + defter::dosya_adi(yol));
    klasoru_ac(yol);
    _listeyi_tazele();
}

// Opens a product for the idea on show. The web product takes its address and the browser; any
// other is looked up among the installed programs and launched. In both cases the handover file is
// attempted before the product opens, and its failure or a declined overwrite does not stop the
// opening.
void FikirKarti::_urun_ac(const QString& urun)
{
    if (!fikir) return;
    // Comes first because it writes the boxes' changes into `fikir`, from which the handover file
    // is then made; the save itself is only handed over, not waited for.
    kaydet(true);

    if (urun == WEB_URUNU) {
        // The address is settled before the handover file, so cancelling the dialog leaves no new
        // file behind.
        const QString adres = _dovrani_adresi();
        if (adres.isEmpty()) return;
        const std::optional<QString> yol = _devir_yaz(urun);
        (void)web_adresini_ac(adres);
        gunluk::bilgi(QStringLiteral("DOVRANI açıldı"), fikir->kimlik);
        // Without a path the status line keeps the reason that `_devir_yaz` put there.
        if (yol)
            durum->setText(QStringLiteral("Yüklenecek dosya: ") + devir_adi(*yol) +
                           QStringLiteral(" (Fırsatlar ▸ KIRESTA devrini al)"));
        _listeyi_tazele();
        return;
    }

    // Two levels of absence: a null pointer when the list has no entry for the product, an empty
    // optional when the entry holds no program. Both end the call silently.
    const std::optional<kurulu::Kurulu>* k = hazirlik->_kurulular.bul(urun);
    if (!k || !*k) return;
    // Copied out, because `_devir_yaz` may ask a question whose event loop runs other handlers;
    // the launch below then does not depend on the checklist's entry staying as it was.
    const kurulu::Kurulu program = **k;
    const std::optional<QString> yol = _devir_yaz(urun);

    QString secenek;
    // Reads the text at masaustu, proje_secenegi in the product's record. A missing record, a
    // missing key or a value that is no string leaves `secenek` empty, and the program starts with
    // no arguments.
    if (const std::optional<json::Deger> kayit = aile::urun(urun))
        if (const json::Deger* m = json::uye(*kayit, "masaustu"))
            if (const json::Deger* s = json::uye(*m, "proje_secenegi"); s && s->is_string())
                secenek = json::q(s->get_ref<const std::string&>());

    auto acilamadi = [&](const Hata& e) {
        gunluk::hata(QStringLiteral("Program açılamadı"), &e, urun);
        uyari_goster(AD, aile::urun_adi(urun) + QStringLiteral(" açılamadı:\n") + e.mesaj());
    };
    // With an option the program gets two arguments, the option and the idea's absolute folder.
    // The product's subfolder is requested first, so an error there prevents the launch and
    // reaches the same warning box as a failed launch.
    auto baslat = [&] {
        if (secenek.isEmpty()) {
            acici(program.exe, {});
            return;
        }
        (void)df->alt_klasor(*fikir, urun, true);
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
    durum->setText(metin);
    _listeyi_tazele();
}

// Writes the handover file and shows its folder without starting a product. Here the file is the
// whole purpose, so unlike `_urun_ac` it stops when there is none.
void FikirKarti::_hazirla(const QString& urun)
{
    if (!fikir) return;
    kaydet(true);
    const std::optional<QString> yol = _devir_yaz(urun);
    if (!yol) return;
    durum->setText(QStringLiteral("Dosya hazır: ") + devir_adi(*yol));
    klasoru_ac(QDir::toNativeSeparators(QFileInfo(*yol).absolutePath()));
    _listeyi_tazele();
}

void FikirKarti::_taslak_olustur(const QString& kimlik)
{
    if (!fikir) return;
    kaydet(true);
    QString yol;
    // Generic because `yakala` hands it several error types, each of which it logs and shows
    // through `mesaj()`.
    auto olusturulamadi = [&](const auto& e) {
        gunluk::hata(QStringLiteral("Taslak oluşturulamadı"), &e, fikir->kimlik + QStringLiteral(" · ") + kimlik);
        durum->setText(QStringLiteral("Taslak oluşturulamadı: ") + e.mesaj());
    };
    // docx::Hata: the Word template beside the program is damaged, so that no draft can be made.
    if (!yakala<belge::BelgeHatasi, defter::DefterHatasi, DosyaHatasi, docx::Hata>(
            [&] { yol = belge::olustur(*df, *fikir, kimlik, yon->ihtiyac_sorulari()); }, olusturulamadi))
        return;
    const QString ad = defter::dosya_adi(yol);
    gunluk::bilgi(QStringLiteral("Taslak oluşturuldu"), fikir->kimlik + QStringLiteral(" · ") + ad);
    durum->setText(QStringLiteral("Taslak oluşturuldu: ") + ad + QStringLiteral(" — doldurulacak yerler sarı"));
    belgeyi_ac(yol);
    _listeyi_tazele();
}

// Returns the handover file's path, also when the file was already up to date; none when writing
// failed or the user declined the overwrite, with the reason on the status line. It reads `fikir`
// unchecked, so callers must have an idea on show.
std::optional<QString> FikirKarti::_devir_yaz(const QString& urun)
{
    const QString ayrinti = fikir->kimlik + QStringLiteral(" · ") + urun;
    auto yazilamadi = [&](const Hata& e) {
        gunluk::hata(QStringLiteral("Devir dosyası yazılamadı"), &e, ayrinti);
        durum->setText(QStringLiteral("Devir dosyası yazılamadı: ") + e.mesaj());
    };
    std::pair<QString, bool> sonuc;
    std::optional<QString> bozuk;
    // An unreadable file is only noted here; a forced write replaces it.
    auto yaz = [&](bool zorla) {
        // False means that `yazilamadi` has reported an error. An unreadable file on the first try
        // still gives true, with `bozuk` set and `sonuc` unfilled, so `bozuk` must be looked at
        // before `sonuc`.
        return yakala<devir::DevirHatasi, defter::DefterHatasi, DosyaHatasi>(
            [&] {
                try {
                    sonuc = devir::yaz(*df, *fikir, urun, *yon, zorla);
                } catch (const devir::BozukDevir& e) {
                    // On the forced try there is no further question to ask, so the error goes on
                    // to the caller instead of being noted again.
                    if (zorla) throw;
                    bozuk = e.mesaj();
                }
            },
            yazilamadi);
    };
    if (!yaz(false)) return std::nullopt;
    // Asked outside any handler: the question's event loop runs with no exception pending.
    if (bozuk) {
        if (!sor(*bozuk + QStringLiteral(".\n\nÜstüne yeni devir dosyası yazılsın mı?"))) {
            gunluk::uyari(QStringLiteral("Devir dosyası okunamıyor, üstüne yazılmadı"), ayrinti);
            durum->setText(QStringLiteral("Devir dosyası yazılmadı: ") + *bozuk);
            return std::nullopt;
        }
        if (!yaz(true)) return std::nullopt;
    }
    gunluk::bilgi(sonuc.second ? QStringLiteral("Devir dosyası yazıldı") : QStringLiteral("Devir dosyası güncel"),
                  ayrinti);
    return sonuc.first;
}

void FikirKarti::_devir_guncelle(const dosya::Kilit* tutulan)
{
    if (!fikir) return;
    devir::Guncelleme sonuc;
    try {
        sonuc = devir::guncelle(*df, *fikir, *yon, tutulan);
    } catch (const Hata& e) {
        // Work in the background: it never stops the save that ran it, and the user is not told.
        gunluk::hata(QStringLiteral("Devir dosyaları güncellenemedi"), &e, fikir->kimlik);
        return;
    }
    // Each product's outcome is either an unreadable file, which is left as it is, or a bool;
    // false means nothing was rewritten and logs nothing.
    for (const auto& [urun, olan] : sonuc) {
        const QString ayrinti = fikir->kimlik + QStringLiteral(" · ") + urun;
        if (std::holds_alternative<devir::BozukDevir>(olan))
            gunluk::seyrek(QStringLiteral("Devir dosyası okunamıyor, güncellenmedi"), ayrinti);
        else if (std::get<bool>(olan))
            gunluk::seyrek(QStringLiteral("Devir dosyası güncellendi"), ayrinti);
    }
}

QString FikirKarti::_dovrani_adresi(bool yeniden_sor)
{
    return _adres_al(yeniden_sor).first;
}

// Returns the address and whether it was stored by this call. An empty address means cancelled or
// refused. False beside an address means either that the stored one was used as it is, or that
// storing the new one failed.
std::pair<QString, bool> FikirKarti::_adres_al(bool yeniden_sor)
{
    const QString mevcut = saklanan_adres();
    // A stored address is used as it is; one that is no web address (a hand-edited
    // settings file) is asked for again rather than handed on.
    if (!yeniden_sor) {
        const QString gecerli = gecerli_adres(mevcut);
        if (!gecerli.isEmpty()) return {gecerli, false};
    }
    const std::optional<QString> yazilan = adres_iste(mevcut);
    if (!yazilan) return {};
    const QString adres = gecerli_adres(*yazilan);
    if (adres.isEmpty()) {
        durum->setText(QStringLiteral("Adres http:// ya da https:// ile başlamalı."));
        return {};
    }
    bool saklandi = true;
    try {
        ayarlar::koy(AYAR_ADRES, json::u8(adres));
    } catch (const DosyaHatasi& e) {
        // The address is still returned after this, so the product can be opened with it now
        // although it is not kept in the settings.
        gunluk::hata(QStringLiteral("DOVRANI adresi saklanamadı"), &e);
        durum->setText(QStringLiteral("Adres saklanamadı: ") + e.mesaj());
        saklandi = false;
    }
    gunluk::bilgi(QStringLiteral("DOVRANI adresi girildi"));
    return {adres, saklandi};
}

}  // namespace kr::pencere
