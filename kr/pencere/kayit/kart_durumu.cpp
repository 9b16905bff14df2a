/*
 * Keeps, for each field of the card, the record value last taken and the text its box showed for
 * it, and decides from these what to redraw and what to save. A record coming in passes through
 * `goster`, which refreshes the rows that hold no unsaved typing; typing goes out through `yaz`,
 * which calls the record's setters and collects the changes with the values they replaced. Those
 * old values later let `cakisanlar` tell whether another writer touched the same field. Box texts
 * are matched to rows by index, so callers must pass them in the table's order.
 */
#include "kr/pencere/kayit/kart_durumu.h"

#include <QChar>

#include <algorithm>
#include <cmath>

#include "kr/hatalar.h"
#include "kr/metin.h"
#include "kr/pencere/kayit/veri_metinleri.h"

namespace kr::pencere {

namespace {

// A stored text as its box shows it: a text as it is, anything else in its JSON form.
QString metin_olarak(const json::Deger& d)
{
    if (d.is_string()) return json::q(d.get_ref<const std::string&>());
    // Null shows as an empty box, not as its JSON word.
    if (d.is_null()) return {};
    return json::q(json::metin(d));
}

// Whether a kind of field has a box the user types into: every kind is named, so that a
// kind added is decided here.
bool kutulu(KartAlani::Tur tur)
{
    // Without a default branch the compiler can warn about a kind left out; the return after the
    // switch only covers a value outside the enum.
    switch (tur) {
        case KartAlani::Tur::Baslik:
        case KartAlani::Tur::Not:
        case KartAlani::Tur::Etiketler:
        case KartAlani::Tur::Cevap:
        case KartAlani::Tur::Sayi:
            return true;
        case KartAlani::Tur::Asama:
        case KartAlani::Tur::Hazirlik:
        case KartAlani::Tur::Eskizler:
            return false;
    }
    return false;
}

// The value at a field's place in a record; null when it has none.
json::Deger deger_yerinde(const json::Deger& kayit, const std::string& uye, const std::string& alt)
{
    const json::Deger* d = json::uye(kayit, uye);
    // A member that is not an object has no inner member, so the lookup gives null instead of
    // failing. A missing value and a stored null therefore look the same to callers.
    if (d && !alt.empty()) d = d->is_object() ? json::uye(*d, alt) : nullptr;
    return d ? *d : json::Deger();
}

}  // namespace

Degisiklik degisiklik(const json::Deger& kayit, const std::string& uye, const std::string& alt)
{
    const json::Deger* d = json::uye(kayit, uye);
    // When the whole member is gone, the change removes the whole member and drops `alt`. With
    // {"sayilar": {"a": 3}} and alt "b", the member is still there, so the change removes "b"
    // alone.
    if (!d) return {uye, {}, std::nullopt};
    if (alt.empty() || !d->is_object()) return {uye, {}, *d};
    const json::Deger* a = json::uye(*d, alt);
    return {uye, alt, a ? std::optional<json::Deger>(*a) : std::nullopt};
}

void uygula(json::Deger& kayit, const Degisiklik& d)
{
    if (!kayit.is_object()) kayit = json::Deger::object();
    if (d.alt.empty()) {
        if (d.deger)
            kayit[d.uye] = *d.deger;
        else
            kayit.erase(d.uye);
        return;
    }
    const auto it = kayit.find(d.uye);
    if (!d.deger) {
        // Removing from a member that is missing or no object leaves the record as it is; no empty
        // object is created for it.
        if (it != kayit.end() && it->is_object()) it->erase(d.alt);
        return;
    }
    // Subscripting a missing member inserts null, which the next line turns into an object. A
    // member of another type is replaced by an object too, losing its old value.
    json::Deger& uye = it == kayit.end() ? kayit[d.uye] : *it;
    if (!uye.is_object()) uye = json::Deger::object();
    uye[d.alt] = *d.deger;
}

KartDurumu::KartDurumu(const KartVerisi& veri)
{
    const auto ekle = [this](Tur tur, const char* uye, const QString& ad, const QString& kimlik = {},
                             QStringList birimler = {}) {
        KartAlani a;
        a.tur = tur;
        a.kutu = kutulu(tur);
        a.uye = uye;
        a.kimlik = kimlik;
        a.alt = json::u8(kimlik);
        a.ad = ad;
        a.birimler = std::move(birimler);
        _alanlar.push_back(std::move(a));
    };
    ekle(Tur::Baslik, "baslik", QStringLiteral("Başlık"));
    ekle(Tur::Not, "anlatim", QStringLiteral("Not"));
    ekle(Tur::Etiketler, "etiketler", QStringLiteral("Etiketler"));
    // Both question groups store into the same two members and differ only by question id. The
    // order of these calls fixes the row numbers that every list of box texts must follow.
    for (const auto* sorular : {&veri.ihtiyac_sorulari, &veri.ayrinti_sorulari})
        for (const KartVerisi::Soru& s : *sorular) {
            const QString soru = QStringLiteral("“") + s.metin + QStringLiteral("”");
            ekle(Tur::Cevap, "ihtiyac", soru + QStringLiteral(" cevabı"), s.kimlik);
            if (!s.sayili) continue;
            QStringList birimler;
            for (const auto& b : s.birimler) birimler << b.anahtar;
            ekle(Tur::Sayi, "sayilar", soru + QStringLiteral(" sayısı"), s.kimlik, std::move(birimler));
        }
    ekle(Tur::Asama, "asama", QStringLiteral("Aşama"));
    ekle(Tur::Hazirlik, "hazirlik", QStringLiteral("Hazırlık listesi"));
    ekle(Tur::Eskizler, "eskizler", QStringLiteral("Eskizler"));
}

std::optional<std::size_t> KartDurumu::sira(Tur tur, const QString& kimlik) const
{
    for (std::size_t i = 0; i < _alanlar.size(); ++i)
        if (_alanlar[i].tur == tur && _alanlar[i].kimlik == kimlik) return i;
    return std::nullopt;
}

json::Deger KartDurumu::_deger(const json::Deger& kayit, const KartAlani& a)
{
    return deger_yerinde(kayit, a.uye, a.alt);
}

KutuMetni KartDurumu::_metin(const KartAlani& a, const json::Deger& d)
{
    switch (a.tur) {
        case Tur::Baslik:
        case Tur::Not:
        case Tur::Cevap:
            return {metin_olarak(d), {}};
        case Tur::Etiketler: {
            QStringList etiketler;
            if (d.is_array())
                for (const json::Deger& e : d) etiketler << metin_olarak(e);
            return {etiketler.join(QStringLiteral(", ")), {}};
        }
        case Tur::Sayi: {
            // A number is stored either bare, without a unit, or as an object with "deger" and
            // perhaps "birim". An object without "deger" shows as an empty box.
            const json::Deger* deger = d.is_object() ? json::uye(d, "deger") : &d;
            const json::Deger* birim = d.is_object() ? json::uye(d, "birim") : nullptr;
            QString anahtar = birim && birim->is_string() ? json::q(birim->get_ref<const std::string&>()) : QString();
            // A unit the box does not offer shows as none, and stays as stored.
            if (!a.birimler.contains(anahtar)) anahtar.clear();
            return {deger ? sayi_gosterimi(*deger) : QString(), anahtar};
        }
        case Tur::Asama:
        case Tur::Hazirlik:
        case Tur::Eskizler:
            return {json::q(json::metin(d)), {}};
    }
    return {};
}

std::vector<KartDurumu::Gosterim> KartDurumu::goster(const json::Deger& kayit, const std::vector<KutuMetni>& kutular,
                                                     bool hepsi, std::optional<std::pair<std::size_t, int>> odak)
{
    std::vector<Gosterim> sonuc;
    for (std::size_t i = 0; i < _alanlar.size(); ++i) {
        KartAlani& a = _alanlar[i];
        json::Deger yeni = _deger(kayit, a);
        // An unchanged value leaves its box alone, typed text included; `hepsi` skips this test
        // and the one for typing.
        if (!hepsi && json::esit(a.deger, yeni)) continue;
        const KutuMetni metin = _metin(a, yeni);
        if (a.kutu && !hepsi && i < kutular.size()) {
            // Say the row showed "A" and the box now holds "AB". If the record brings "AB", the
            // row adopts it and needs no redraw. If it brings "AC", the row keeps "A" as its
            // value, so the later save can still see that another writer changed the field.
            const KutuMetni& kutuda = kutular[i];
            // Unsaved typing stays; typing that already reads as the new value is no longer unsaved.
            if (!(kutuda == KutuMetni{a.metin, a.birim})) {
                if (kutuda == metin) {
                    a.deger = std::move(yeni);
                    a.metin = metin.metin;
                    a.birim = metin.birim;
                }
                continue;
            }
        }
        a.deger = std::move(yeni);
        a.metin = metin.metin;
        a.birim = metin.birim;
        Gosterim g{i, metin, -1};
        // A cursor at 12 over a new text of 5 characters lands at 5, so it never points past the
        // end.
        if (odak && odak->first == i) g.imlec = std::min(odak->second, static_cast<int>(metin.metin.size()));
        sonuc.push_back(std::move(g));
    }
    return sonuc;
}

void KartDurumu::gosterildi(std::size_t sira, const KutuMetni& metin)
{
    // Takes the text as the box really holds it, since a widget may alter what it is given;
    // otherwise that difference would count as typing. The stored value is left alone. `sira` must
    // be a valid row, as it is not checked.
    _alanlar[sira].metin = metin.metin;
    _alanlar[sira].birim = metin.birim;
}

void KartDurumu::cizildi(Tur tur, const json::Deger& kayit)
{
    for (KartAlani& a : _alanlar)
        if (a.tur == tur) {
            // Without this, the next `goster` would find the value changed and ask for the section
            // to be drawn a second time.
            a.deger = _deger(kayit, a);
            a.metin = _metin(a, a.deger).metin;
        }
}

std::vector<std::size_t> KartDurumu::degisenler(const std::vector<KutuMetni>& kutular) const
{
    std::vector<std::size_t> sonuc;
    for (std::size_t i = 0; i < _alanlar.size() && i < kutular.size(); ++i) {
        const KartAlani& a = _alanlar[i];
        if (a.kutu && !(kutular[i] == KutuMetni{a.metin, a.birim})) sonuc.push_back(i);
    }
    return sonuc;
}

KayitIstegi KartDurumu::yaz(defter::Fikir& f, const std::vector<KutuMetni>& kutular)
{
    KayitIstegi istek;
    // The list of rows is complete before the loop starts, so updating a row's text inside it
    // cannot change which rows are visited.
    for (const std::size_t i : degisenler(kutular)) {
        KartAlani& a = _alanlar[i];
        const KutuMetni& k = kutular[i];
        switch (a.tur) {
            case Tur::Baslik: {
                // An emptied box keeps the stored title.
                const QString yeni = metin::bosluklari_daralt(k.metin);
                // Skipping here leaves the row's text as it was, so the emptied box still counts
                // as unsaved typing.
                if (yeni.isEmpty()) continue;
                f.baslik_ayarla(yeni);
                break;
            }
            case Tur::Not:
                f.anlatim_ayarla(k.metin);
                break;
            case Tur::Etiketler:
                f.etiketleri_ayarla(k.metin);
                break;
            case Tur::Cevap:
                f.cevap_ayarla(a.kimlik, k.metin);
                break;
            case Tur::Sayi:
                try {
                    f.sayi_ayarla(a.kimlik, json::Deger(json::u8(k.metin)),
                                  k.birim.isEmpty() ? std::nullopt : std::optional<QString>(k.birim));
                } catch (const defter::DefterHatasi& e) {
                    istek.uyari = QStringLiteral("Sayı kaydedilmedi: ") + e.mesaj();
                    // Leaves before the row takes the box's text, which keeps the refused number
                    // unsaved while the other fields go on being written.
                    continue;
                }
                break;
            case Tur::Asama:
            case Tur::Hazirlik:
            case Tur::Eskizler:
                // Not reached, as `degisenler` only gives rows with a box; listed so that the
                // switch names every kind.
                continue;
        }
        // The row takes the text before the values are compared, so a box whose typing changed
        // nothing in the record stops counting as unsaved.
        a.metin = k.metin;
        a.birim = k.birim;
        json::Deger yeni = _deger(f.veri.deger(), a);
        // Typing that reads as the stored value ("80" over 80.0, a trailing blank of an answer)
        // changes nothing to save.
        if (json::esit(yeni, a.deger)) continue;
        // Moves the old value into the check, so this has to come before the row takes the new
        // one.
        istek.denetimler.push_back({a.ad, a.uye, a.alt, std::move(a.deger)});
        a.deger = std::move(yeni);
        // Read back from the record after the setter ran, so it carries what the setter stored, or
        // a removal, rather than the typed text.
        istek.degisiklikler.push_back(degisiklik(f.veri.deger(), a.uye, a.alt));
    }
    return istek;
}

QStringList KartDurumu::cakisanlar(const std::vector<Denetim>& denetimler, const json::Deger& benim,
                                   const json::Deger& dosyadaki)
{
    QStringList adlar;
    for (const Denetim& d : denetimler) {
        const json::Deger bende = deger_yerinde(benim, d.uye, d.alt);
        // A field whose value in `benim` is back at what the box first showed has nothing to
        // conflict with.
        if (json::esit(d.onceki, bende)) continue;
        const json::Deger dosyada = deger_yerinde(dosyadaki, d.uye, d.alt);
        // With "A" shown before and "B" in `benim`, a file holding "C" is named; one still holding
        // "A" was not touched, and one holding "B" agrees. A value removed from the file reads as
        // null and so counts as changed. A name shared by several fields is listed once.
        if (!json::esit(d.onceki, dosyada) && !json::esit(bende, dosyada) && !adlar.contains(d.ad)) adlar << d.ad;
    }
    return adlar;
}

QString KartDurumu::cakisma_metni(const QStringList& adlar)
{
    if (adlar.isEmpty()) return {};
    return adlar.join(QStringLiteral(", ")) +
           QStringLiteral(" başka bir yerde de değiştirilmişti; son yazılan kaydedildi.");
}

}  // namespace kr::pencere
