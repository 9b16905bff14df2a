/*
 * Makes notebooks of invented Turkish ideas on disk, the same idea for the same index, and keeps
 * each size for the life of the process. A request goes to uret, which returns the stored entry or
 * builds one: for each index fikir fills a JSON value from its own seeded generator, and uret
 * picks a free folder name and writes the file. The path and byte count come from the same entry,
 * so asking for either can trigger the whole build. The entries own their temporary folders, which
 * disappear when the static map is destroyed.
 */
#include "ornek_defter.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kr/json.h"
#include "kr/metin.h"

namespace bench {

namespace {

using kr::json::Deger;

// A small generator of its own, so that every run and every library makes the same ideas.
class Zar {
public:
    // An xorshift generator stays at zero once its state is zero; the added 1 gives seed 0 a
    // usable state. The multiplication spreads neighbouring seeds apart, so consecutive ideas
    // don't start from nearly equal states.
    explicit Zar(std::uint64_t tohum) : durum_(tohum * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t sonraki()
    {
        durum_ ^= durum_ << 13;
        durum_ ^= durum_ >> 7;
        durum_ ^= durum_ << 17;
        return durum_;
    }
    // Both ends are included: aralik(4, 9) takes the remainder by 6, 0 to 5, and adds 4. en_cok
    // must not be below en_az, and each call uses up one number.
    int aralik(int en_az, int en_cok) { return en_az + static_cast<int>(sonraki() % (en_cok - en_az + 1)); }
    // The length comes from the array's type, so a table can grow without a count to update. A
    // pointer would not bind here.
    template <std::size_t N>
    const char* sec(const char* const (&dizi)[N])
    {
        return dizi[sonraki() % N];
    }
    // True for remainders below yuzde: 8 accepts 0 to 7 of 100, while 0 never and 100 always
    // holds.
    bool olasilik(int yuzde) { return static_cast<int>(sonraki() % 100) < yuzde; }

private:
    std::uint64_t durum_;
};

// The word tables are picked from by index, so adding, removing or reordering entries changes the
// generated ideas, and figures taken before and after are no longer for the same notebook.
const char* const SIFATLAR[] = {"katlanır",
                                "ahşap",
                                "akıllı",
                                "taşınabilir",
                                "güneş enerjili",
                                "çok amaçlı",
                                "su geçirmez",
                                "hafif",
                                "ısıtmalı",
                                "çocuklar için",
                                "balkon",
                                "bahçe",
                                "mutfak",
                                "kamp",
                                "çelik",
                                "bambu",
                                "geri dönüştürülmüş",
                                "şarjlı",
                                "duvara asılan",
                                "yüksekliği ayarlanabilir",
                                "sessiz",
                                "yıkanabilir",
                                "ışıklı",
                                "istiflenebilir",
                                "örgü",
                                "seramik",
                                "özel ölçülü",
                                "üç parçalı"};
const char* const NESNELER[] = {
    "masa",        "sandalye",      "raf",        "lamba",    "saksı",  "çanta",          "kutu",
    "oyuncak",     "bardak",        "termos",     "askı",     "tabure", "sehpa",          "dolap",
    "sepet",       "şemsiye",       "matara",     "kalemlik", "yastık", "battaniye",      "tepsi",
    "süzgeç",      "çaydanlık",     "mangal",     "ızgara",   "kızak",  "sulama sistemi", "kedi evi",
    "kuş yemliği", "bebek arabası", "ütü masası", "kitaplık"};
// These already carry their case endings, because cumle puts them into the middle of a sentence
// unchanged. A new entry has to fit the same way.
const char* const YERLER[] = {"küçük balkonlarda",
                              "öğrenci evlerinde",
                              "kamp alanlarında",
                              "kafelerde",
                              "okul bahçelerinde",
                              "dar mutfaklarda",
                              "tekne üstünde",
                              "köy evlerinde",
                              "ofislerde",
                              "hastane odalarında",
                              "İstanbul'daki küçük dairelerde"};
const char* const KITLELER[] = {"yaşlılar",           "küçük çocuklu aileler", "öğrenciler", "esnaf",
                                "çiftçiler",          "evden çalışanlar",      "kampçılar",  "engelli kullanıcılar",
                                "kafe işletmecileri", "apartman yöneticileri"};
const char* const MALZEMELER[] = {"kayın ağacı",
                                  "alüminyum profil",
                                  "geri dönüştürülmüş plastik",
                                  "paslanmaz çelik",
                                  "bambu",
                                  "keçe",
                                  "silikon",
                                  "pamuklu kumaş",
                                  "kontrplak",
                                  "cam elyafı"};
const char* const SORUNLAR[] = {"çok yer kaplıyor",
                                "kolay kırılıyor",
                                "pahalıya geliyor",
                                "taşınması zor",
                                "temizlemesi uğraştırıyor",
                                "çabuk paslanıyor",
                                "çocuklar için güvenli değil",
                                "elektriksiz çalışmıyor",
                                "ağır ve hantal"};
// Complete sentences, used by cumle without filling anything in.
const char* const CUMLE_SONLARI[] = {"Bu konuda birkaç ustayla konuştum, hepsi ilgi gösterdi.",
                                     "Komşularım ilk çizimi görünce hemen sipariş vermek istedi.",
                                     "Önce elle bir model yapıp ölçüleri denemek gerekiyor.",
                                     "Yerli üretim olması satışta öne çıkarılabilir.",
                                     "Ambalajı da ürün kadar önemli; hediye olarak satılabilir.",
                                     "Fuarda benzer bir ürün gördüm ama çok daha pahalıydı.",
                                     "Kışın da kullanılabilmesi için ısı yalıtımı düşünülmeli.",
                                     "Parçaları vidasız birleşirse kargoyla göndermek kolaylaşır.",
                                     "Maliyet hesabı (malzeme, işçilik ve kargo) henüz bitmedi.",
                                     "Tasarımı bir kafe zinciriyle birlikte geliştirmek istiyorum."};
// Sentences with a character outside ASCII and the Turkish letters (a typographic dash or
// apostrophe, an accented letter), as text pasted from a word processor or typed on a phone
// has them: in about one idea in twelve.
const char* const DIZGI_CUMLELERI[] = {"Maliyet hesabı – malzeme, işçilik ve kargo – henüz bitmedi.",
                                       "İlk satışları İstanbul’da bir el sanatları pazarında yapabilirim.",
                                       "Tasarımı bir kafé zinciriyle birlikte geliştirmek istiyorum.",
                                       "Rakip ürünün adı “Pratik Raf”, fiyatı bizimkinin iki katı…"};
const char* const ETIKETLER[] = {"mobilya", "mutfak", "bahçe",  "çocuk",        "kamp",
                                 "enerji",  "ahşap",  "hediye", "evcil hayvan", "sağlık",
                                 "spor",    "ofis",   "balkon", "geri dönüşüm", "el işi"};
// Keys of the answers object in fikir. It draws up to nine times from this table, so it may draw
// the same key twice.
const char* const SORULAR[] = {"kullanici", "sorun",   "butce", "hedef_fiyat", "kullanim_yeri",
                               "malzeme",   "rakip",   "pazar", "adet",        "agirlik",
                               "boyut",     "gorunum", "omur",  "standart",    "sure"};
const char* const HAZIRLIK[] = {"fikir-yaz",     "fikir-eskiz",   "fikir-benzer",  "ihtiyac-kullanici",
                                "ihtiyac-butce", "ihtiyac-ozeti", "tasarim-cizim", "tasarim-olculer",
                                "malzeme-secim", "malzeme-fiyat", "prototip-plan", "prototip-yap",
                                "uretim-teklif", "pazar-marka"};
// Names shown for the sketches, with and without an extension, with spaces and Turkish letters.
// They are drawn separately from the stored file's name, so the two extensions need not agree.
const char* const RESIM_ADLARI[] = {"IMG_2041.jpg",  "pano",        "ön görünüş.png",
                                    "yan çizim.png", "ölçüler.jpg", "Ekran görüntüsü 2026-03-02.png",
                                    "eskiz.webp"};

// Works on a QString because the first letter can take two bytes in UTF-8, as the "ç" of "çelik"
// does; changing the first byte alone would break it. Empty text comes back as it is.
std::string ilk_harf_buyuk(const std::string& s)
{
    const QString q = QString::fromStdString(s);
    if (q.isEmpty()) return s;
    return (kr::metin::buyuk(q.left(1)) + q.mid(1)).toStdString();
}

// Gives a text such as "2025-03-07T14:05:09". Days stop at 28 so that the date exists in every
// month. The fixed width lets callers take the date as the first ten characters.
std::string zaman(Zar& z, int yil)
{
    char t[32];
    std::snprintf(t, sizeof t, "%04d-%02d-%02dT%02d:%02d:%02d", yil, z.aralik(1, 12), z.aralik(1, 28), z.aralik(7, 23),
                  z.aralik(0, 59), z.aralik(0, 59));
    return t;
}

// Picks one of six kinds with equal chance: five patterns filled from the tables or with numbers,
// and the ready-made sentences. The kinds use up different amounts of numbers, so the choice also
// shifts what the idea draws next.
std::string cumle(Zar& z)
{
    switch (z.aralik(0, 5)) {
        case 0:
            return std::string("Bu ürün özellikle ") + z.sec(YERLER) + " kullanılmak üzere düşünüldü.";
        case 1:
            return std::string("Piyasadaki benzerleri ") + z.sec(SORUNLAR) + "; bizimki " + z.sec(MALZEMELER) +
                   " sayesinde bu sorunu çözüyor.";
        case 2:
            return std::string("İlk prototipi ") + z.sec(MALZEMELER) + " ile yapmayı planlıyorum.";
        case 3:
            // The price is a multiple of 50, from 2 * 50 = 100 to 90 * 50 = 4,500.
            return std::string("Hedef kitle ") + z.sec(KITLELER) + "; satış fiyatı " +
                   std::to_string(z.aralik(2, 90) * 50) + " TL civarında olmalı.";
        case 4:
            return std::string("Ölçüler ") + std::to_string(z.aralik(20, 180)) + " x " +
                   std::to_string(z.aralik(20, 120)) + " cm, ağırlığı " + std::to_string(z.aralik(1, 25)) +
                   " kg'ı geçmemeli.";
        default:
            return z.sec(CUMLE_SONLARI);
    }
}

// Builds idea i and also hands back its title and creation time, from which uret makes the folder
// name. The generator is local and seeded by the index alone, so idea 5 is the same in a notebook
// of 1,000 as in one of 10,000. Every draw depends on those before it: a new draw in the middle
// changes the rest of each idea, so one added at the end disturbs least.
Deger fikir(int i, std::string& baslik, std::string& olusturma)
{
    Zar z(static_cast<std::uint64_t>(i) + 1);
    baslik = z.sec(SIFATLAR);
    // Half the titles get a second adjective, which may repeat the first. "katlanır", "ahşap" and
    // "masa" become "Katlanır ahşap masa".
    if (z.olasilik(50)) baslik += std::string(" ") + z.sec(SIFATLAR);
    baslik = ilk_harf_buyuk(baslik + " " + z.sec(NESNELER));

    std::string anlatim;
    // Four to nine sentences, with a space only between them.
    for (int n = z.aralik(4, 9); n > 0; --n) {
        if (!anlatim.empty()) anlatim += ' ';
        anlatim += cumle(z);
    }
    // About one idea in five gets a second paragraph, so notes with line breaks occur too.
    if (z.olasilik(20)) {
        anlatim += "\n\n";
        anlatim += cumle(z);
    }
    if (z.olasilik(8)) {
        anlatim += ' ';
        anlatim += z.sec(DIZGI_CUMLELERI);
    }

    Deger d = Deger::object();
    d["bicim"] = 1;
    d["baslik"] = baslik;
    d["anlatim"] = anlatim;
    Deger etiketler = Deger::array();
    for (int n = z.aralik(0, 4); n > 0; --n) {
        const std::string e = z.sec(ETIKETLER);
        // A tag drawn again is dropped, so four draws can leave fewer than four tags, and none is
        // listed twice.
        if (std::find(etiketler.begin(), etiketler.end(), e) == etiketler.end()) etiketler.push_back(e);
    }
    d["etiketler"] = etiketler;
    d["asama"] = z.aralik(1, 7);
    Deger ihtiyac = Deger::object();
    for (int n = z.aralik(3, 9); n > 0; --n) {
        std::string cevap = cumle(z);
        if (z.olasilik(50)) {
            cevap += ' ';
            cevap += cumle(z);
        }
        // A question drawn again replaces its earlier answer, so an idea has at most nine answers
        // and may have fewer than three.
        ihtiyac[z.sec(SORULAR)] = cevap;
    }
    d["ihtiyac"] = ihtiyac;
    Deger sayilar = Deger::object();
    // Up to three draws over four kinds of number; a kind drawn twice keeps the later value. The
    // factors and divisors make each value a double, and halves and eighths are exact in binary:
    // 37 / 8.0 is 4.625.
    for (int n = z.aralik(0, 3); n > 0; --n) {
        switch (z.aralik(0, 3)) {
            case 0:
                sayilar["butce"] = Deger{{"deger", z.aralik(5, 500) * 1000.0}, {"birim", "try"}};
                break;
            case 1:
                sayilar["hedef_fiyat"] = Deger{{"deger", z.aralik(50, 5000) / 2.0}, {"birim", "try"}};
                break;
            case 2:
                sayilar["agirlik"] = Deger{{"deger", z.aralik(1, 400) / 8.0}, {"birim", "kg"}};
                break;
            default:
                // A plain count has no unit, so the member is present but null.
                sayilar["adet"] = Deger{{"deger", z.aralik(10, 2000) * 1.0}, {"birim", nullptr}};
                break;
        }
    }
    d["sayilar"] = sayilar;
    // One year serves the preparation dates, the sketches and the creation time. Month and day are
    // drawn anew each time, so these dates come in no particular order.
    const int yil = z.aralik(2024, 2026);
    Deger hazirlik = Deger::object();
    // Only the date part is kept, "2025-03-07" without the time. A step drawn twice keeps its
    // later date.
    for (int n = z.aralik(0, 6); n > 0; --n) hazirlik[z.sec(HAZIRLIK)] = zaman(z, yil).substr(0, 10);
    d["hazirlik"] = hazirlik;
    Deger eskizler = Deger::array();
    const char* uzantilar[] = {".png", ".jpg", ".webp"};
    // Sketches are numbered from 1, as in "eskizler/001.png", so no two in an idea share a file
    // name. These are records only: uret makes the folder but writes no pictures into it.
    for (int n = z.aralik(0, 4), k = 1; k <= n; ++k) {
        char dosya[40];
        std::snprintf(dosya, sizeof dosya, "eskizler/%03d%s", k, z.sec(uzantilar));
        eskizler.push_back(Deger{{"dosya", dosya}, {"ad", z.sec(RESIM_ADLARI)}, {"eklendi", zaman(z, yil)}});
    }
    d["eskizler"] = eskizler;
    olusturma = zaman(z, yil);
    d["olusturma"] = olusturma;
    // Most ideas were saved again later; a few never since they were made.
    d["degisme"] = z.olasilik(90) ? zaman(z, yil + 1 > 2026 ? 2026 : yil + 1) : olusturma;
    return d;
}

// A notebook on disk. gecici owns the folder when it is a temporary one and stays null when the
// folder is kept between runs; bayt is the total size of the idea files.
struct Defter {
    QString yol;
    std::unique_ptr<QTemporaryDir> gecici;
    std::uint64_t bayt = 0;
};

// Returns the notebook of this size, building it on the first request in the process. A non-empty
// yol marks an entry as ready. Map entries don't move when others are added, so references handed
// out earlier stay valid.
Defter& uret(int adet)
{
    static std::map<int, Defter> defterler;
    Defter& df = defterler[adet];
    if (!df.yol.isEmpty()) return df;
    // KR_ORNEK_DEFTER keeps the notebooks in a folder of one's own from run to run (for
    // profiling); a stamp beside each says it was written whole and how many bytes it holds.
    const QString kalici = qEnvironmentVariable("KR_ORNEK_DEFTER");
    // Stays empty for a temporary notebook, which is how the end of the function knows not to
    // write a stamp.
    QString damga;
    if (!kalici.isEmpty()) {
        df.yol = QDir(kalici).filePath(QString::number(adet));
        damga = df.yol + QStringLiteral(".tamam");
        QFile f(damga);
        // The stamp alone decides: if it opens, nothing is generated and the size is read from it.
        // After a change to the generator, delete the stamps or the old notebooks will go on being
        // used.
        if (f.open(QIODevice::ReadOnly)) {
            df.bayt = f.readAll().trimmed().toULongLong();
            return df;
        }
        // Without a stamp the folder may be left from a run that stopped halfway, so it is emptied
        // before a new start.
        QDir(df.yol).removeRecursively();
        QDir().mkpath(df.yol);
    } else {
        df.gecici = std::make_unique<QTemporaryDir>();
        df.yol = df.gecici->path();
    }
    const QDir kok(df.yol);
    QSet<QString> adlar;
    for (int i = 0; i < adet; ++i) {
        std::string baslik, olusturma;
        const Deger d = fikir(i, baslik, olusturma);
        const QString taban = QString::fromStdString(olusturma.substr(0, 10)) + QLatin1Char('_') +
                              kr::metin::kisa_ad(QString::fromStdString(baslik));
        QString ad = taban;
        // Ideas can share both date and short title. The second gets "-2", the third "-3", so no
        // idea overwrites another's file and the notebook really holds adet folders.
        for (int n = 2; adlar.contains(ad); ++n) ad = taban + QLatin1Char('-') + QString::number(n);
        adlar.insert(ad);
        // Creates the idea's own folder along with the one for sketches, so the file below has a
        // place to go.
        kok.mkpath(ad + QStringLiteral("/eskizler"));
        const std::string metin = kr::json::metin(d) + '\n';
        QFile f(kok.filePath(ad + QStringLiteral("/fikir.json")));
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(metin.data(), static_cast<qint64>(metin.size())) != qint64(metin.size()))
            qFatal("örnek defter yazılamadı");
        // Counts the bytes as written, the closing newline included.
        df.bayt += metin.size();
    }
    // Written last, after every idea, so that an interrupted run leaves no stamp. If it can't be
    // opened the notebook is still usable now and is made again next time.
    if (!damga.isEmpty()) {
        QFile f(damga);
        if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::number(static_cast<qulonglong>(df.bayt)));
    }
    return df;
}

}  // namespace

// The first call for a size takes as long as writing the whole notebook, so call it before the
// timed part of a benchmark. The reference stays valid until the static entries are destroyed at
// exit.
const QString& ornek_defter(int adet)
{
    return uret(adet).yol;
}

// Builds the notebook too if it isn't there yet. The figure covers the idea files only, not
// folders or the stamp.
std::uint64_t ornek_defter_baytlari(int adet)
{
    return uret(adet).bayt;
}

}  // namespace bench
