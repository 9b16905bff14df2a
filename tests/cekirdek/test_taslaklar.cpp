// The shipped draft templates against the shipped guidance data: every template the
// guidance names exists, every template fills against the shipped need questions, and
// every draft they make (empty idea, full idea with pictures) is a package that a real
// word processor opens. Set KR_TASLAK_CIKTI to a folder to keep the drafts and PDFs.
#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <QImageWriter>

#include <functional>

#include "docx/okuyucu.h"
#include "docx_yardimci.h"
#include "kr/belge.h"
#include "kr/defter.h"
#include "kr/veri.h"
#include "kr/yonlendirme.h"
#include "yardimci.h"

namespace {

namespace belge = kr::belge;
using kr::json::Deger;

// dolu_fikir() gives these two texts to the questions `butce` and `hedef_fiyat`. The other answers
// begin with "Cevap: ", so finding one of these in a draft shows that this very answer got in.
const QString BUTCE = QStringLiteral("BÜTÇE-YALNIZ-YÖNETİME 250.000 TL");
const QString FIYAT = QStringLiteral("SATIŞ-FİYATI 1.499 TL");

// Members are destroyed in reverse order, so `tmp`, declared first, outlives the notebook that
// works inside it. The optionals stay empty until SetUp() can give them their paths.
class TaslaklarSinama : public ::testing::Test {
protected:
    void SetUp() override
    {
        kr::veri::klasor_ayarla(sinama::kaynak(QStringLiteral("kr/veri")));
        yon.emplace(sinama::kaynak(QStringLiteral("kr/veri/yonlendirme.json")));
        sorular = yon->ihtiyac_sorulari();
        df.emplace(tmp.dosya(QStringLiteral("defter")));
    }
    // The data folder is a setting outside the fixture; left in place, it would carry over to the
    // next test in the same process.
    void TearDown() override { kr::veri::klasor_ayarla({}); }

    // Every `taslak` value anywhere in the guidance data.
    QStringList adlandirilanlar() const
    {
        QStringList ids;
        // A std::function, because the walk calls itself by name; the capture by reference lets it
        // see both itself and `ids`.
        std::function<void(const Deger&)> gez = [&](const Deger& d) {
            if (d.is_object()) {
                for (auto it = d.begin(); it != d.end(); ++it) {
                    // A `taslak` that is not text adds no name, but the walk still goes into it,
                    // as into any other member.
                    if (it.key() == "taslak" && it->is_string()) ids.append(kr::json::q(it->get<std::string>()));
                    gez(*it);
                }
            } else if (d.is_array()) {
                for (const auto& e : d) gez(e);
            }
        };
        gez(yon->veri);
        ids.removeDuplicates();
        return ids;
    }

    // An idea with every answer, a note, tags and sketches of every kind (one that cannot
    // be placed and one whose file is gone among them).
    kr::defter::Fikir dolu_fikir(const QString& baslik)
    {
        // The text holds a CR LF pair and the control character U+0001, which XML 1.0 does not
        // allow, so a draft that passed it on raw would not be well-formed.
        kr::defter::Fikir f = df->yeni(baslik, QStringLiteral("Katlanınca cebe sığan, tek elle açılan bir demlik.\r\n"
                                                              "İkinci satır") +
                                                   QChar(0x01));
        f.etiketleri_ayarla(QStringList{QStringLiteral("mutfak"), QStringLiteral("kamp")});
        for (const Deger& s : sorular) {
            const QString id = kr::json::q(s["kimlik"].get<std::string>());
            f.cevap_ayarla(id, id == QLatin1String("butce") ? BUTCE
                               : id == QLatin1String("hedef_fiyat")
                                   ? FIYAT
                                   : QStringLiteral("Cevap: ") + id + QStringLiteral("\nikinci satır"));
        }
        // The pictures cover a wide shape (2:1), a tall one (1:3) and six formats. The count of
        // placed pictures in HerTaslakDolarVeAcilir rests on this list: adding or removing a
        // format changes the number expected there.
        const std::vector<std::pair<QByteArray, QString>> resimler = {
            {sinama::resim("PNG", 2400, 1200), QStringLiteral("genis.png")},
            {sinama::resim("JPG", 600, 1800), QStringLiteral("dik.jpeg")},
            {sinama::resim("BMP", 200, 100, 96), QStringLiteral("eski.bmp")},
            {sinama::gif(40, 40), QStringLiteral("kucuk.gif")},
            {sinama::resim("TIFF", 100, 50), QStringLiteral("tarama.tif")},
            {sinama::resim("WEBP", 30, 30), QStringLiteral("web.webp")},
        };
        for (const auto& [bayt, ad] : resimler) {
            sinama::yaz(tmp.dosya(ad), bayt);
            df->eskiz_ekle(f, tmp.dosya(ad));
        }
        // Pushed straight into the JSON, since eskiz_ekle() is given a file on disk and this entry
        // has to name one that is gone.
        f.veri["eskizler"].push_back({{"dosya", "eskizler/silinmis.png"}, {"ad", "silinmis.png"}});
        return f;
    }

    sinama::GeciciKlasor tmp;
    std::optional<kr::yonlendirme::Yonlendirme> yon;
    std::vector<Deger> sorular;
    std::optional<kr::defter::Defter> df;
};

TEST_F(TaslaklarSinama, RehberinAdlandirdigiHerTaslakVar)
{
    const QStringList ids = adlandirilanlar();
    // Without this check an empty list would let the loop below pass without testing a template.
    EXPECT_TRUE(ids.contains(QStringLiteral("ihtiyac_ozeti")));
    // The smoke test's road: stage 2, item "ihtiyac-ozeti", template "ihtiyac_ozeti".
    bool bulundu = false;
    for (const Deger& m : yon->hazirlik(2))
        if (m.value("kimlik", "") == "ihtiyac-ozeti") bulundu = m.value("taslak", "") == "ihtiyac_ozeti";
    EXPECT_TRUE(bulundu);
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(belge::kimlikler().contains(id));
        EXPECT_NO_THROW(belge::taslak_oku(id));
    }
}

// Whether the JSON list holds the text (nlohmann's contains() looks up object keys only).
bool listede(const Deger& liste, const std::string& metin)
{
    // Compares JSON values, so the text matches a string element of the same content. A value that
    // is not an array gives false.
    return liste.is_array() && std::find(liste.begin(), liste.end(), Deger(metin)) != liste.end();
}

// Each template goes the same way twice, with an empty and a full idea: blocks from icerik(),
// package bytes from docx_bayt(), then checks on the plain text, the XML and the package read
// back. The files are kept for the conversion to PDF at the end.
TEST_F(TaslaklarSinama, HerTaslakDolarVeAcilir)
{
    ASSERT_FALSE(sorular.empty());
    const QStringList ids = belge::kimlikler();
    ASSERT_FALSE(ids.isEmpty());
    // A variable that is unset and one set to nothing both read as empty, and the drafts then go
    // to the temporary folder.
    const QString cikti_yeri = qEnvironmentVariable("KR_TASLAK_CIKTI");
    const QString klasor = cikti_yeri.isEmpty() ? tmp.dosya(QStringLiteral("cikti")) : cikti_yeri;
    QDir().mkpath(klasor);

    // Built by hand from an empty object instead of through the notebook, so no question has an
    // answer and there is no title.
    const kr::defter::Fikir bos(QStringLiteral("bos"), Deger::object(), tmp.dosya(QStringLiteral("bos")));
    const kr::defter::Fikir dolu = dolu_fikir(QStringLiteral("Cep demliği"));
    QStringList belgeler;
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        const Deger taslak = belge::taslak_oku(id);
        for (const auto* f : {&bos, &dolu}) {
            // The fixed date keeps the drafts the same whatever day the test runs.
            const belge::Bloklar bloklar = belge::icerik(taslak, *f, sorular, QDate(2027, 3, 5));
            const QByteArray bayt = belge::docx_bayt(taslak, bloklar, f->baslik());
            EXPECT_TRUE(sinama::paket_kusurlari(bayt).isEmpty())
                << sinama::paket_kusurlari(bayt).join(", ").toStdString();
            const QString duz = belge::duz_metin(bloklar);
            const auto okunan = docx::oku(bayt);
            // `konmaz` lists the questions whose answers the template must keep out; a template
            // without the member forbids none.
            const auto konmaz = taslak.value("konmaz", Deger::array());
            for (const QString& gizli : {BUTCE, FIYAT}) {
                const bool yasak =
                    (gizli == BUTCE && listede(konmaz, "butce")) || (gizli == FIYAT && listede(konmaz, "hedef_fiyat"));
                if (!yasak) continue;
                EXPECT_FALSE(duz.contains(gizli));
                // The XML is searched apart from the plain text because docx_bayt() also takes the
                // template itself, not just the blocks that duz_metin() shows.
                EXPECT_FALSE(QString::fromUtf8(docx::Paket::ac(bayt).parca(QStringLiteral("word/document.xml")))
                                 .contains(gizli));
            }
            if (f == &dolu) {
                // Every answer the template takes (through its question table or a {soru:...}
                // tag) shows up, in the plain view and in the document; pictures are placed.
                const std::string metin = taslak.dump();
                // `haric` belongs to the question table: an id in it is left out of the table, yet
                // may still come in through a tag or a block of its own.
                Deger haric = Deger::array();
                bool tablo = false;
                QStringList bloklu;
                for (const Deger& b : taslak["bloklar"]) {
                    if (b.value("tur", "") == "sorular") {
                        tablo = true;
                        haric = b.value("haric", Deger::array());
                    }
                    if (b.value("tur", "") == "soru") bloklu << kr::json::q(b.value("soru", ""));
                }
                const QString xml = QString::fromUtf8(docx::Paket::ac(bayt).parca(QStringLiteral("word/document.xml")));
                for (const Deger& soru : sorular) {
                    const std::string sid = soru["kimlik"].get<std::string>();
                    if (listede(konmaz, sid)) continue;
                    // The tag is looked for in the dump of the whole template, so it counts in
                    // whatever member it stands.
                    const bool etiketli =
                        metin.find("{soru:" + sid + "}") != std::string::npos || bloklu.contains(kr::json::q(sid));
                    // An answer is demanded if it is tagged, or if there is a table that does not
                    // exclude it. With a table and `haric` holding "x", an untagged "x" is
                    // skipped.
                    if (!etiketli && !(tablo && !listede(haric, sid))) continue;
                    const QString cevap = QStringLiteral("Cevap: ") + kr::json::q(sid);
                    // These two answers do not begin with "Cevap: ", so the searches below could
                    // not find them.
                    if (sid == "butce" || sid == "hedef_fiyat") continue;
                    EXPECT_TRUE(duz.contains(cevap)) << sid;
                    EXPECT_TRUE(xml.contains(cevap)) << sid;
                }
                int resim = 0;
                for (const auto& p : okunan.paragraflar)
                    for (const auto& c : p.calismalar) resim += static_cast<int>(c.resimler.size());
                // A Qt without the TIFF plugin (the Windows build made here) writes no TIFF sketch.
                const int tiff = QImageWriter::supportedImageFormats().contains("tiff") ? 1 : 0;
                if (taslak.dump().find("\"eskizler\"") != std::string::npos) {
                    // Seven sketches were added. PNG, JPEG, BMP and GIF make 4, TIFF a fifth where
                    // Qt can write it; the WebP picture and the missing file add nothing.
                    EXPECT_EQ(resim, 4 + tiff);
                }
            }
            // Later steps depend on these names: the need summary is read back as
            // "ihtiyac_ozeti_dolu.docx", and the PDF loop picks the full drafts by "_dolu".
            const QString ad = id + (f == &bos ? QStringLiteral("_bos") : QStringLiteral("_dolu")) + belge::UZANTI;
            sinama::yaz(QDir(klasor).filePath(ad), bayt);
            belgeler << QDir(klasor).filePath(ad);
        }
    }
    // The need summary carries the title in a body paragraph, outside every table.
    const auto ozet = docx::oku(sinama::oku(QDir(klasor).filePath(QStringLiteral("ihtiyac_ozeti_dolu.docx"))));
    EXPECT_TRUE(ozet.metin().contains(QStringLiteral("Cep demliği")));

    // The skip leaves the test here, after the structural checks; a failure recorded above still
    // makes the test fail.
    if (sinama::soffice().isEmpty()) GTEST_SKIP() << "soffice yok: belgeler yalnızca yapısal olarak denetlendi";
    const QStringList pdfler = sinama::pdfe_cevir(belgeler, klasor);
    // One PDF for each document: a smaller number means that a draft did not convert.
    ASSERT_EQ(pdfler.size(), belgeler.size());
    for (const QString& pdf : pdfler) {
        // The empty idea's drafts have no title to look for.
        if (!pdf.contains(QStringLiteral("_dolu"))) continue;
        EXPECT_TRUE(sinama::pdf_metni(pdf).contains(QStringLiteral("Cep demliği"))) << pdf.toStdString();
    }
}

TEST_F(TaslaklarSinama, IhtiyacOzetiDefterde)
{
    kr::defter::Fikir f = df->yeni(QStringLiteral("Duman fikri"));
    const QString yol = belge::olustur(*df, f, QStringLiteral("ihtiyac_ozeti"), sorular);
    const QStringList docxler =
        QDir(QDir(f.klasor).filePath(kr::defter::BELGELER_KLASORU)).entryList({QStringLiteral("*.docx")}, QDir::Files);
    // entryList() gives bare names, so the full path from olustur() is cut down to its file name.
    // Equality of the lists also proves that one call leaves one document.
    ASSERT_EQ(docxler, QStringList{QFileInfo(yol).fileName()});
    EXPECT_EQ(belge::uretilenler(f, QStringLiteral("ihtiyac_ozeti")), docxler);
    EXPECT_TRUE(docx::oku(sinama::oku(yol)).metin().contains(QStringLiteral("Duman fikri")));
}

}  // namespace
