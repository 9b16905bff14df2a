/*
 * Shows one idea as an editable card and writes the edits back to the notebook. The constructor
 * builds the fixed widgets from the guidance data; goster fills them from an idea and records the
 * shown texts as a baseline. A later edit starts a timer that ends in kaydet, which takes over
 * only the boxes that differ from the baseline. A stage choice or checklist mark changes the idea
 * first and then forces a save. Checklist links go through _baglanti, whose product and draft
 * actions save before they hand the idea on. The flag _yukleniyor keeps filling from counting as
 * editing.
 */
#include "kr/pencere/fikir_karti.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <variant>

#include "docx/hata.h"
#include "kr/aile.h"
#include "kr/alan.h"
#include "kr/ayarlar.h"
#include "kr/belge.h"
#include "kr/birimler.h"
#include "kr/devir.h"
#include "kr/gunluk.h"
#include "kr/hatalar.h"
#include "kr/kr.h"
#include "kr/metin.h"
#include "kr/pencere/eskiz_listesi.h"
#include "kr/pencere/not_kutusu.h"
#include "kr/pencere/saran_kutu.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/yonlendirme.h"
#include "kr/zaman.h"

namespace kr::pencere {

namespace {

const QString NE = QStringLiteral("yönlendirme verisi");

// A stored answer as its box shows it: a text as it is, anything else in its JSON form.
QString cevap_metni(const json::Deger& d)
{
    if (d.is_string()) return json::q(d.get_ref<const std::string&>());
    // A stored null shows as an empty box, just as goster shows a question that has no stored
    // answer at all.
    if (d.is_null()) return {};
    return json::q(json::metin(d));
}

// Looks up a member without throwing: null stands both for a missing member and for a value that
// is no object, so stored data of any shape can be asked. The pointer leads into `d` and is good
// only while that value lives unchanged, so the result of a temporary must not be kept.
const json::Deger* uye(const json::Deger& d, const char* ad)
{
    if (!d.is_object()) return nullptr;
    const auto it = d.find(ad);
    return it == d.end() ? nullptr : &*it;
}

// Runs `islev`; an error of one of the kinds `Turler` (none derived from another) goes to
// `hatada` instead of the caller, and the result is false. Any other error passes on.
template <class F, class H>
bool yakala_(F& islev, H&)
{
    // The end of the recursion: no kinds are left to catch, so the work runs here, inside the try
    // blocks of the outer levels, and true means that it returned normally.
    islev();
    return true;
}
// Each kind adds one try block around the rest: with kinds A and B, the handler for A encloses the
// one for B. An error that `hatada` itself throws while handling B can therefore still be caught
// as A, which would call `hatada` a second time.
template <class T, class... Turler, class F, class H>
bool yakala_(F& islev, H& hatada)
{
    try {
        return yakala_<Turler...>(islev, hatada);
    } catch (const T& e) {
        hatada(e);
        return false;
    }
}
template <class... Turler, class F, class H>
bool yakala(F&& islev, H&& hatada)
{
    // The explicit list chooses the overload. With a kind given, the plain version would take it
    // for the type of `islev`, which does not match; with none left, the other version cannot
    // deduce its T and the plain one ends the chain.
    return yakala_<Turler...>(islev, hatada);
}

// A stage button. The sheet makes the checked one's text bold but sizes buttons for the
// normal weight; room for the bold text keeps it from being cut when the stage changes.
class AsamaDugmesi : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override
    {
        QSize s = QPushButton::sizeHint();
        QFont kalin = font();
        kalin.setWeight(QFont::DemiBold);
        // The same text is measured in both weights and the difference is added: 60 pixels in the
        // normal weight and 66 in the heavier one give 6 more. The maximum with zero keeps a font
        // whose heavier cut runs narrower from shrinking the button.
        s.rwidth() +=
            std::max(0, QFontMetrics(kalin).horizontalAdvance(text()) - fontMetrics().horizontalAdvance(text()));
        return s;
    }
};

// The stage buttons' row. Seven stages are wider than the card at the window's own size; as
// one unbroken row they would widen the whole card past its view and push the number and
// unit boxes out of sight. This row goes on to a second line instead.
class AkisDuzeni : public QLayout {
public:
    // The margins are cleared because yerlestir fills the whole rectangle it is given and allows
    // for none.
    explicit AkisDuzeni(int aralik) : aralik_(aralik) { setContentsMargins(0, 0, 0, 0); }
    // Deletes the layout items but not the buttons, which belong to their parent widget. The loop
    // ends because takeAt gives null once the list is empty.
    ~AkisDuzeni() override
    {
        while (QLayoutItem* o = takeAt(0)) delete o;
    }
    void addItem(QLayoutItem* oge) override { ogeler_.append(oge); }
    int count() const override { return static_cast<int>(ogeler_.size()); }
    // Qt walks a layout by index until it receives null, so an index past the end must be answered
    // and not asserted on; value() gives null there.
    QLayoutItem* itemAt(int i) const override { return ogeler_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < ogeler_.size() ? ogeler_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A trial run of the placement that moves nothing. The height of zero in the rectangle does no
    // harm, since yerlestir reads only its position and width.
    int heightForWidth(int genislik) const override { return yerlestir(QRect(0, 0, genislik, 0), false); }
    void setGeometry(const QRect& alan) override
    {
        QLayout::setGeometry(alan);
        yerlestir(alan, true);
    }
    // One line as wide as every button together; the narrowest is the widest button.
    QSize sizeHint() const override
    {
        QSize s;
        for (const QLayoutItem* o : ogeler_) {
            const QSize b = o->sizeHint();
            s.rwidth() += b.width() + (s.width() > 0 ? aralik_ : 0);
            s.rheight() = std::max(s.height(), b.height());
        }
        return s;
    }
    QSize minimumSize() const override
    {
        QSize s;
        // Width and height grow separately, so the widest and the tallest button may be two
        // different ones and either still fits.
        for (const QLayoutItem* o : ogeler_) s = s.expandedTo(o->sizeHint());
        return s;
    }

private:
    // Places the items left to right, breaking to a new line where the next would not fit;
    // returns the height used.
    int yerlestir(const QRect& alan, bool uygula) const
    {
        // Example with width 100, gap 4 and three buttons of 40 by 20: the first goes to x 0 and
        // the second to x 44, ending at 84. The third would start at 88 and end at 128, so it goes
        // to x 0, y 24, and the height returned is 24 + 20 = 44.
        int x = alan.x();
        int y = alan.y();
        int satir = 0;
        for (QLayoutItem* o : ogeler_) {
            const QSize b = o->sizeHint();
            // `satir` is zero at the start of a line, so the first button of a line is placed
            // whatever its width. A button wider than the row thus gets a line to itself and
            // leaves no empty line before it.
            if (satir > 0 && x + b.width() > alan.x() + alan.width()) {
                x = alan.x();
                y += satir + aralik_;
                satir = 0;
            }
            if (uygula) o->setGeometry(QRect(QPoint(x, y), b));
            x += b.width() + aralik_;
            satir = std::max(satir, b.height());
        }
        return y + satir - alan.y();
    }

    QList<QLayoutItem*> ogeler_;
    int aralik_;
};

// Every question goes on a line of its own above its box, so that a long question does not take
// width from the answer.
QFormLayout* soru_duzeni(QWidget* ust)
{
    auto* f = new QFormLayout(ust);
    f->setRowWrapPolicy(QFormLayout::WrapAllRows);
    f->setLabelAlignment(Qt::AlignLeft);
    return f;
}

}  // namespace

// Gives the product's name, followed by its status in lower case and in brackets when it has one.
// This program itself is told by its key before the status is looked up, so its note takes the
// place of a status.
QString urun_satiri(const QString& anahtar)
{
    const QString ad = aile::urun_adi(anahtar);
    if (anahtar == aile::KENDI) return ad + QStringLiteral(" (bu program)");
    const QString durum = aile::durum_adi(anahtar);
    if (durum.isEmpty()) return ad;
    return ad + QStringLiteral(" (") + metin::kucuk(durum) + QLatin1Char(')');
}

// Turns a stored number into what a user would type. The order of the tests matters: text is kept
// exactly as stored, and a big integer is recognised before the general number tests can take it.
// Whatever none of them covers, including a float that is not finite, falls through to its JSON
// form.
QString sayi_gosterimi(const json::Deger& d)
{
    if (d.is_null()) return {};
    if (d.is_string()) return json::q(d.get_ref<const std::string&>());
    if (json::buyuk_tamsayi_mi(d)) return json::q(json::buyuk_tamsayi_rakamlari(d));
    if (d.is_number_integer()) return json::q(json::metin(d));
    if (d.is_number_float()) {
        const double v = d.get<double>();
        // A float without a fraction, such as 80.0, is written with integer digits. One with a
        // fraction, such as 2.5, goes to the next line, which swaps the point for a decimal comma.
        if (std::isfinite(v) && std::trunc(v) == v) return json::q(json::tamsayi_rakamlari(v));
        if (std::isfinite(v)) return json::q(json::sayi(v)).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return json::q(json::metin(d));
}

// Builds the card once for all ideas; the handlers test `fikir` because the card exists before an
// idea is shown. An empty finder or opener is replaced by the default one. `yon` is read during
// construction and again for handover files and drafts, so it must not be null and must outlive
// the card.
FikirKarti::FikirKarti(std::shared_ptr<defter::Defter> df_, const yonlendirme::Yonlendirme* yon_,
                       kurulu::Bulucu bulucu_, kurulu::Acici acici_, QWidget* ust)
    : QScrollArea(ust),
      df(std::move(df_)),
      yon(yon_),
      bulucu(bulucu_ ? std::move(bulucu_) : kurulu::varsayilan_bulucu()),
      acici(acici_ ? std::move(acici_) : kurulu::varsayilan_acici())
{
    sor = [this](const QString& metin) {
        QMessageBox kutu(QMessageBox::Question, AD, metin, QMessageBox::Yes | QMessageBox::No, this);
        // The question can carry the message of an unreadable handover file, so it is shown as
        // plain text. Closing the box without pressing Yes counts as a refusal.
        kutu.setTextFormat(Qt::PlainText);
        return kutu.exec() == QMessageBox::Yes;
    };
    adres_iste = [this](const QString& mevcut) -> std::optional<QString> {
        bool tamam = false;
        const QString yazilan = QInputDialog::getText(
            this, AD,
            QStringLiteral("Firmanızın ") + aile::urun_adi(QStringLiteral("dovrani")) +
                QStringLiteral(" adresi (https:// ile başlar).\nBir kez girersiniz; bu bilgisayarda saklanır."),
            QLineEdit::Normal, mevcut, &tamam);
        // Cancelling is kept apart from an empty entry: no value makes _adres_al stop without a
        // word, while an empty text still goes through the address check.
        if (!tamam) return std::nullopt;
        return yazilan;
    };
    dosya_sec = [this] {
        return QFileDialog::getOpenFileNames(this, QStringLiteral("Eskiz ekle"), QString(), resim_suzgeci());
    };
    uyari_goster = [this](const QString& baslik_, const QString& metin) {
        QMessageBox kutu(QMessageBox::Warning, baslik_, metin, QMessageBox::Ok, this);
        kutu.setTextFormat(Qt::PlainText);
        kutu.exec();
    };

    // The content follows the width of the view, which the wrapping labels and the stage row need
    // in order to break their lines; otherwise the card would keep its own width and scroll
    // sideways.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* zemin = new QWidget;
    zemin->setObjectName(QStringLiteral("zemin"));
    setWidget(zemin);
    auto* duzen = new QVBoxLayout(zemin);
    duzen->setContentsMargins(24, 18, 24, 24);
    duzen->setSpacing(10);

    baslik = new QLineEdit;
    baslik->setStyleSheet(QStringLiteral("color: ") + LACIVERT +
                          QStringLiteral("; font-size: 16pt; font-weight: 700;"));
    duzen->addWidget(baslik);
    tarih = _etiket(QString(), {.renk = SOLUK});
    tarih->setTextFormat(Qt::PlainText);
    duzen->addWidget(tarih);

    // The stage section, with every stage's checklist items and product lines read now:
    // data the card cannot show stops the start instead of an idea's showing.
    auto* asama_kutusu = new QGroupBox(QStringLiteral("Fikirden ürüne — bu fikir hangi aşamada?"));
    auto* ad = new QVBoxLayout(asama_kutusu);
    auto* dugme_satiri = new AkisDuzeni(4);
    asama_grubu = new QButtonGroup(this);
    // Kept as a member because _asama_kaydi hands out pointers into it; it must not be replaced
    // while such a pointer is in use.
    _asamalar = yon->fikir_asamalari();
    for (const auto& a : _asamalar) {
        const long long no = yonlendirme::asama_no(a);
        const QString ane = NE + QStringLiteral(" aşaması");
        auto* d = new AsamaDugmesi(
            dugme_metni(QString::number(no) + QLatin1Char(' ') + _tr(alan::gerekli(a, "baslik", ane))));
        d->setObjectName(QStringLiteral("asama"));
        d->setCheckable(true);
        d->setToolTip(_tr(alan::gerekli(a, "ozet", ane)));
        // The stage number itself is the button's id, so a click gives _asama_secildi the number
        // to store and not the button's position in the row.
        asama_grubu->addButton(d, static_cast<int>(no));
        asama_dugmeleri.emplace(static_cast<int>(no), d);
        dugme_satiri->addWidget(d);

        QStringList programlar;
        if (const json::Deger* urunler = alan::secimli_liste(a, "urunler", ane))
            for (const QString& u : alan::metin_listesi(*urunler, ane)) {
                // A product can be named by several stages and by checklist items as well, so its
                // line is worked out once per key and kept for _urun_satiri to find later.
                if (!_urun_satirlari.contains(u)) _urun_satirlari.ekle(u, urun_satiri(u));
                programlar << _urun_satirlari.at(u);
            }
        // A stage without programs gets an empty text and not a missing entry, because
        // _asama_goster reads this map with at(), which throws for an absent key.
        _asama_programlari.emplace(no, programlar.isEmpty()
                                           ? QString()
                                           : QStringLiteral("Bu aşamanın programları: ") + programlar.join(" · "));

        std::vector<Madde> maddeler;
        const QString mne = NE + QStringLiteral(" hazırlık maddesi");
        for (const auto& m : yon->hazirlik(no)) {
            const QString u = alan::secimli_metin(m, "urun", mne);
            const json::Deger* sorular = alan::secimli_liste(m, "sorular", mne);
            // The whole record is kept beside the fields taken from it, since the answer counter
            // and the row need it later. An empty question list counts like a missing one, so such
            // an item never shows a counter of "0 / 0".
            maddeler.push_back({m, alan::metin(alan::gerekli(m, "kimlik", mne), mne),
                                _tr(alan::gerekli(m, "metin", mne)), u, alan::secimli_metin(m, "taslak", mne),
                                sorular && !sorular->empty(), kopru_metni(m.value("kopruler", json::Deger()))});
            if (!u.isEmpty() && !_urun_satirlari.contains(u)) _urun_satirlari.ekle(u, urun_satiri(u));
        }
        _maddeler.emplace(no, std::move(maddeler));
    }
    // idClicked is sent for a click but not for setChecked, so _asama_goster can set the buttons
    // without storing a stage or starting a save.
    connect(asama_grubu, &QButtonGroup::idClicked, this, korumali([this](int no) { _asama_secildi(no); }));
    ad->addLayout(dugme_satiri);
    asama_ozet = _etiket(QString());
    ad->addWidget(asama_ozet);
    asama_urunler = _etiket(QString(), {.renk = SOLUK});
    asama_urunler->setTextFormat(Qt::PlainText);
    ad->addWidget(asama_urunler);
    ad->addSpacing(6);
    hazirlik_baslik = _etiket(QString(), {.kalin = true});
    ad->addWidget(hazirlik_baslik);
    // Stays empty here; _hazirlik_goster fills it and empties it again each time a stage is shown.
    hazirlik_kutusu = new QVBoxLayout;
    hazirlik_kutusu->setSpacing(2);
    ad->addLayout(hazirlik_kutusu);
    duzen->addWidget(asama_kutusu);

    duzen->addWidget(_etiket(QStringLiteral("Not"), {.kalin = true}));
    anlatim = new NotKutusu;
    anlatim->setFixedHeight(100);
    duzen->addWidget(anlatim);
    duzen->addWidget(_etiket(QStringLiteral("Etiketler (virgülle)"), {.kalin = true}));
    etiketler = new QLineEdit;
    etiketler->setPlaceholderText(QStringLiteral("ör. depo, raf, kaldırma"));
    duzen->addWidget(etiketler);

    auto* eskiz_kutusu = new QGroupBox(QStringLiteral("Eskizler"));
    auto* ed = new QVBoxLayout(eskiz_kutusu);
    eskizler = new EskizListesi;
    connect(eskizler, &EskizListesi::birakildi, this, korumali([this](const QStringList& y) { _eskiz_ekle(y); }));
    ed->addWidget(eskizler);
    auto* eskiz_satiri = new QHBoxLayout;
    eskiz_dugmesi = new QPushButton(QStringLiteral("Eskiz ekle…"));
    connect(eskiz_dugmesi, &QPushButton::clicked, this, korumali([this](bool) { _eskiz_sec(); }));
    eskiz_satiri->addWidget(eskiz_dugmesi);
    eskiz_satiri->addWidget(
        _etiket(QStringLiteral("ya da resmi buraya sürükleyin / Ctrl+V ile yapıştırın; açmak için çift tıklayın"),
                {.renk = SOLUK}));
    eskiz_satiri->addStretch(1);
    ed->addLayout(eskiz_satiri);
    duzen->addWidget(eskiz_kutusu);

    auto* ihtiyac_kutusu = new QGroupBox(QStringLiteral("İhtiyaç soruları"));
    QFormLayout* ihtiyac_duzeni = soru_duzeni(ihtiyac_kutusu);
    ihtiyac_duzeni->addRow(
        _etiket(QStringLiteral("Cevaplar sizin; program hesap yapmaz. Sayı gereken yerde ilgili program hesaplar "
                               "(ör. dayanım: VELMORA TORENDI)."),
                {.renk = SOLUK}));
    const QString sne = NE + QStringLiteral(" sorusu");
    // The boxes of these questions and of the detail questions below land in the same tables,
    // `cevaplar` and `sayilar`, so filling and saving treat both groups alike.
    for (const auto& s : yon->ihtiyac_sorulari())
        ihtiyac_duzeni->addRow(_etiket(alan::metin(alan::gerekli(s, "tr", sne), sne), {}, false), _soru_kutusu(s));
    duzen->addWidget(ihtiyac_kutusu);

    // The keys of the detail questions are gathered separately because the counter, and the choice
    // whether the section opens, concern these questions alone.
    for (const auto& s : yon->ayrinti_sorulari())
        ayrinti_kimlikleri << alan::metin(alan::gerekli(s, "kimlik", sne), sne);
    ayrinti = new QGroupBox(QStringLiteral("Ayrıntı soruları (isteğe bağlı)"));
    auto* ayd = new QVBoxLayout(ayrinti);
    auto* ayrinti_satiri = new QHBoxLayout;
    ayrinti_dugme = new QPushButton(QStringLiteral("Göster"));
    ayrinti_dugme->setCheckable(true);
    connect(ayrinti_dugme, &QPushButton::toggled, this, korumali([this](bool acik) { _ayrinti_ac(acik); }));
    ayrinti_satiri->addWidget(ayrinti_dugme);
    ayrinti_sayac = _etiket(QString(), {.renk = SOLUK}, false);
    ayrinti_satiri->addWidget(ayrinti_sayac);
    ayrinti_satiri->addStretch(1);
    ayd->addLayout(ayrinti_satiri);
    ayrinti_ic = new QWidget;
    QFormLayout* ayrinti_duzeni = soru_duzeni(ayrinti_ic);
    ayrinti_duzeni->setContentsMargins(0, 0, 0, 0);
    for (const auto& s : yon->ayrinti_sorulari())
        ayrinti_duzeni->addRow(_etiket(alan::metin(alan::gerekli(s, "tr", sne), sne), {}, false), _soru_kutusu(s));
    // Hidden by hand to match the unchecked button: toggled is sent only when the state changes,
    // so _ayrinti_ac does not run for the starting state.
    ayrinti_ic->hide();
    ayd->addWidget(ayrinti_ic);
    duzen->addWidget(ayrinti);
    ayrinti->setVisible(!ayrinti_kimlikleri.isEmpty());

    auto* alt_satir = new QHBoxLayout;
    klasor_dugmesi = new QPushButton(QStringLiteral("Fikir klasörünü aç"));
    connect(klasor_dugmesi, &QPushButton::clicked, this, korumali([this](bool) {
                if (fikir) klasoru_ac(fikir->klasor);
            }));
    alt_satir->addWidget(klasor_dugmesi);
    alt_satir->addStretch(1);
    durum = _etiket(QString(), {.renk = SOLUK}, false);
    // Error texts and file names are shown as they are, never read as markup.
    durum->setTextFormat(Qt::PlainText);
    alt_satir->addWidget(durum);
    duzen->addLayout(alt_satir);
    duzen->addStretch(1);

    // Single shot and started anew by each edit, so the save comes once the edits have paused for
    // KAYIT_GECIKMESI_MS and not with every keystroke.
    zamanlayici = new QTimer(this);
    zamanlayici->setSingleShot(true);
    zamanlayici->setInterval(KAYIT_GECIKMESI_MS);
    connect(zamanlayici, &QTimer::timeout, this, korumali([this](auto&&...) { kaydet(); }));
    // The line edits send textEdited for user input only. The note box has just textChanged, which
    // also fires when goster sets its text; _degisiklik therefore tests the loading flag before it
    // starts the timer.
    connect(baslik, &QLineEdit::textEdited, this, korumali([this](const QString&) { _degisiklik(); }));
    connect(anlatim, &QPlainTextEdit::textChanged, this, korumali([this] { _degisiklik(); }));
    connect(etiketler, &QLineEdit::textEdited, this, korumali([this](const QString&) { _degisiklik(); }));
    // While another program was in front, a program may have been installed or a file put into a
    // product folder, so coming back checks both again. Without a GUI application object the cast
    // gives null and nothing is connected.
    if (auto* uyg = qobject_cast<QGuiApplication*>(QGuiApplication::instance()))
        connect(uyg, &QGuiApplication::applicationStateChanged, this, korumali([this](Qt::ApplicationState s) {
                    if (s == Qt::ApplicationActive) _etkinlesti();
                }));

    auto* yapistir = new QShortcut(QKeySequence::Paste, eskizler);
    // Ctrl+V is taken only while the sketch list itself has the focus. A wider context would
    // compete with ordinary pasting into the text boxes of the card.
    yapistir->setContext(Qt::WidgetShortcut);
    connect(yapistir, &QShortcut::activated, this, korumali([this] { _yapistir(); }));
}

FikirKarti::~FikirKarti() = default;

// Builds the answer box of one question and files it under the question's key, where goster and
// kaydet find it. It returns what belongs in the form row: the bare box, or, for a question with a
// `sayi` definition, a row holding the box, a number and a unit.
QWidget* FikirKarti::_soru_kutusu(const json::Deger& s)
{
    const QString ne = NE + QStringLiteral(" sorusu");
    const QString kimlik = alan::metin(alan::gerekli(s, "kimlik", ne), ne);
    auto* kutu = new QLineEdit;
    const json::Deger* ipucu = alan::uye(s, "ipucu", ne);
    const QString ipucu_metni = ipucu ? _tr(*ipucu) : QString();
    if (!ipucu_metni.isEmpty()) {
        kutu->setPlaceholderText(ipucu_metni);
        kutu->setToolTip(ipucu_metni);
    }
    // Two connections: the autosave starts even when the checklist refresh fails.
    connect(kutu, &QLineEdit::textEdited, this, korumali([this](const QString&) { _degisiklik(); }));
    connect(kutu, &QLineEdit::textEdited, this, korumali([this](const QString&) { _hazirlik_tazele(); }));
    cevaplar.ekle(kimlik, kutu);

    const json::Deger* tanim = alan::dolu(s, "sayi", ne);
    if (!tanim) return kutu;

    auto* satir = new QWidget;
    auto* duzen = new QHBoxLayout(satir);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(kutu, 1);

    auto* sayi = new QLineEdit;
    sayi->setPlaceholderText(QStringLiteral("sayı"));
    sayi->setMaximumWidth(110);
    // Lets through one to nine digits and, after a comma or point, one to six more: "80" and "2,5"
    // are complete, while a minus sign cannot be typed. "2," is allowed as a step on the way, and
    // kaydet does not ask whether the text is complete, so such a text can reach sayi_ayarla.
    sayi->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{1,9}([.,][0-9]{1,6})?$")), sayi));
    sayi->setToolTip(
        QStringLiteral("İsteğe bağlı sayı + birim (ör. 80 kg). İlgili programa olduğu gibi gider; "
                       "program hesap yapmaz."));
    auto* birim = new QComboBox;
    birim->setFixedWidth(84);
    // This entry carries no data and stands for no unit: its currentData is an invalid QVariant,
    // which kaydet passes on as an absent unit.
    birim->addItem(QStringLiteral("birim"));
    const birimler::Birimler& liste = birimler::ortak();
    const QString tne = ne + QStringLiteral(".sayi");
    if (const json::Deger* izinli = alan::secimli_liste(*tanim, "birimler", tne)) {
        for (const QString& anahtar : alan::metin_listesi(*izinli, tne)) {
            const std::optional<json::Deger> b = liste.birim(anahtar);
            // A key that the shared unit list does not know is left out of the choice, and the
            // remaining units are still offered.
            if (!b) continue;
            const QString tr = alan::metin((*b)["tr"], QStringLiteral("birim"));
            const QString tr_ad = alan::secimli_metin(*b, "tr_ad", QStringLiteral("birim"));
            birim->addItem(tr, anahtar);
            birim->setItemData(birim->count() - 1, tr_ad.isEmpty() ? tr : tr_ad, Qt::ToolTipRole);
        }
    }
    connect(sayi, &QLineEdit::textEdited, this, korumali([this](const QString&) { _degisiklik(); }));
    // A combo box reports a change of index made by code too, so without this test filling the
    // card would look like an edit.
    connect(birim, &QComboBox::currentIndexChanged, this, korumali([this](int) {
                if (!_yukleniyor) _degisiklik();
            }));
    duzen->addWidget(sayi);
    duzen->addWidget(birim);
    sayilar.ekle(kimlik, {sayi, birim});
    return satir;
}

// --- showing an idea -------------------------------------------------------------------

void FikirKarti::goster(const defter::Fikir& yeni)
{
    // The idea on show is saved before the boxes are refilled; afterwards its unsaved edits would
    // be gone. If the write fails, kaydet leaves _kayit_bekliyor set, and the lines below decide
    // by it.
    kaydet();
    // The idea on show, shown again while its save fails: the card keeps the user's edits
    // (the file holds older content) and its status line says that the save failed.
    if (_kayit_bekliyor && fikir && fikir->kimlik == yeni.kimlik) return;
    // What failed for the idea that leaves is said on the card it leaves for; its pending
    // write goes with it (the idea is read again from its file when it is shown again).
    const QString onceki_hata = _kayit_bekliyor ? _kayit_hatasi : QString();
    // The flag belongs to the idea that leaves. Left set, it would make the next kaydet write the
    // new idea even though nothing in it had changed.
    _kayit_bekliyor = false;

    fikir = yeni;
    // Nothing below throws: a fill that stopped halfway would leave the previous idea's
    // values in boxes that the next save writes into this one.
    _yukleniyor = true;
    baslik->setText(fikir->baslik());
    tarih->setText(QStringLiteral("Oluşturma ") + _tarih(fikir->olusturma()) + QStringLiteral(" · klasör ") +
                   fikir->kimlik);
    not_yaz(anlatim, fikir->anlatim());
    etiketler->setText(fikir->etiketler().join(QStringLiteral(", ")));
    const json::Deger ihtiyac = fikir->ihtiyac();
    // Every box is set, and one without a stored answer is emptied; skipping it would leave the
    // previous idea's answer standing there.
    for (auto& [kimlik, kutu] : cevaplar) {
        const json::Deger* c = uye(ihtiyac, json::u8(kimlik).c_str());
        kutu->setText(c ? cevap_metni(*c) : QString());
    }
    const json::Deger kayitlar = fikir->sayilar();
    for (auto& [kimlik, k] : sayilar) {
        const json::Deger* kayit = uye(kayitlar, json::u8(kimlik).c_str());
        // A stored number may be a record or a bare value. A record with `deger` 80 and a `birim`
        // fills the number and looks for the unit; a bare 80 is itself the value, and the look-up
        // of its unit gives null.
        const json::Deger* deger = kayit && kayit->is_object() ? uye(*kayit, "deger") : kayit;
        const json::Deger* birim = kayit ? uye(*kayit, "birim") : nullptr;
        k.sayi->setText(deger ? sayi_gosterimi(*deger) : QString());
        const int sira =
            birim && birim->is_string() ? k.birim->findData(json::q(birim->get_ref<const std::string&>())) : -1;
        // findData gives -1 for a unit this question does not offer, and the entry without a unit
        // is chosen. The stored unit is not lost by that, because kaydet writes the pair only
        // after the user has changed one of the two.
        k.birim->setCurrentIndex(sira > 0 ? sira : 0);
    }
    // Read back from the filled boxes and not from the idea, so that a value shown otherwise than
    // it is stored does not pass for an edit: a stored 2.5 shown as 2,5 stays as it is in the
    // file.
    _gosterileni_al();
    // The section opens for an idea with at least one detail answer and closes for one without;
    // the change reaches _ayrinti_ac through the button's toggled signal.
    if (!ayrinti_kimlikleri.isEmpty()) ayrinti_dugme->setChecked(_ayrinti_sayaci() > 0);

    std::optional<long long> asama;
    try {
        asama = fikir->asama();
    } catch (const BicimHatasi&) {
        // A stored stage that is no number shows as unknown and stays as stored.
    }
    _asama_goster(asama);
    _eskizleri_goster();
    durum->setText(onceki_hata.isEmpty() ? QString() : QStringLiteral("Önceki fikir kaydedilemedi: ") + onceki_hata);
    _yukleniyor = false;
}

void FikirKarti::_gosterileni_al()
{
    _gosterilen.baslik = baslik->text();
    // The note is read through not_metni both here and in kaydet. Two different ways of reading it
    // could make an untouched note look edited.
    _gosterilen.anlatim = not_metni(anlatim);
    _gosterilen.etiketler = etiketler->text();
    _gosterilen.cevaplar.clear();
    for (const auto& [kimlik, kutu] : cevaplar) _gosterilen.cevaplar.insert(kimlik, kutu->text());
    _gosterilen.sayilar.clear();
    // Number and unit are kept as one pair because sayi_ayarla takes them together: a change to
    // either one writes both.
    for (const auto& [kimlik, k] : sayilar)
        _gosterilen.sayilar.insert(kimlik, {k.sayi->text(), k.birim->currentData()});
}

// --- saving ------------------------------------------------------------------------------

void FikirKarti::kaydet(bool hemen)
{
    // Works in two steps: changed boxes go into the idea in memory, and the idea then goes to disk
    // if its compared members differ, an earlier write is still pending or `hemen` demands it.
    // Stopping the timer first spares a second save for the same edits.
    zamanlayici->stop();
    // While goster is filling the card the boxes hold a mix of two ideas, and saving then would
    // write one idea's texts into the other.
    if (!fikir || _yukleniyor) return;
    defter::Fikir& f = *fikir;

    // The members the comparison looks at, as stored before the card writes into them.
    static const char* const KARSILASTIRILAN[] = {"baslik", "anlatim", "etiketler", "ihtiyac", "sayilar", "asama"};
    // A missing member is taken as null, so both snapshots have one value per name at the same
    // index, which the comparison in pairs below relies on.
    auto anlik = [&f] {
        std::vector<json::Deger> a;
        for (const char* ad : KARSILASTIRILAN) {
            const auto it = f.veri.find(ad);
            a.push_back(it == f.veri.end() ? json::Deger() : *it);
        }
        return a;
    };
    const std::vector<json::Deger> once = anlik();

    // The baseline moves along only when the title was taken over. With an emptied box it keeps
    // the old text, so every later save looks at the title again.
    if (baslik->text() != _gosterilen.baslik) {
        const QString yeni = metin::bosluklari_daralt(baslik->text());
        // An emptied box keeps the stored title.
        if (!yeni.isEmpty()) {
            f.baslik_ayarla(yeni);
            _gosterilen.baslik = baslik->text();
        }
    }
    if (not_metni(anlatim) != _gosterilen.anlatim) {
        _gosterilen.anlatim = not_metni(anlatim);
        f.anlatim_ayarla(_gosterilen.anlatim);
    }
    if (etiketler->text() != _gosterilen.etiketler) {
        _gosterilen.etiketler = etiketler->text();
        f.etiketleri_ayarla(_gosterilen.etiketler);
    }
    for (const auto& [kimlik, kutu] : cevaplar) {
        // Untouched answers are passed over, which matters for a stored answer that is no text:
        // its box shows the JSON form, and writing that back would turn the value into a text.
        if (kutu->text() == _gosterilen.cevaplar.value(kimlik)) continue;
        f.cevap_ayarla(kimlik, kutu->text());
        _gosterilen.cevaplar.insert(kimlik, kutu->text());
    }
    QString uyari;
    for (const auto& [kimlik, k] : sayilar) {
        const QPair<QString, QVariant> simdi{k.sayi->text(), k.birim->currentData()};
        if (simdi == _gosterilen.sayilar.value(kimlik)) continue;
        const std::optional<QString> birim =
            simdi.second.isValid() ? std::optional<QString>(simdi.second.toString()) : std::nullopt;
        // A refused number does not hold up the other fields. Its baseline stays as it was, so the
        // pair is tried again at each save until it is accepted, and the message goes to the
        // status line.
        try {
            f.sayi_ayarla(kimlik, json::Deger(json::u8(simdi.first)), birim);
            _gosterilen.sayilar.insert(kimlik, simdi);
        } catch (const defter::DefterHatasi& e) {
            uyari = QStringLiteral("Sayı kaydedilmedi: ") + e.mesaj();
        }
    }

    const std::vector<json::Deger> sonra = anlik();
    bool ayni = true;
    // The stored members are compared and not the boxes, so an edit that leaves the same stored
    // values behind causes no write.
    for (std::size_t i = 0; i < once.size(); ++i) ayni = ayni && devir::_esit(once[i], sonra[i]);
    // A new stage is set before kaydet is entered, so both snapshots already hold it, and the
    // checklist marks are not among the compared members. Neither shows up as a difference here,
    // which is why their handlers pass `hemen`.
    if (ayni && !hemen && !_kayit_bekliyor) {
        if (!uyari.isEmpty()) durum->setText(uyari);
        return;
    }

    const QString olay = QStringLiteral("Fikir kaydedilemedi");
    auto basarisiz = [&](const Hata& e) {
        gunluk::hata(olay, &e, f.kimlik);
        _kayit_hatasi = e.mesaj();
        durum->setText(QStringLiteral("Kaydedilemedi: ") + e.mesaj());
    };
    // Pending until the write succeeds, also when an error this card does not handle stops it.
    _kayit_bekliyor = true;
    // By now the edits are in the idea and in the baseline. After a failed write the next kaydet
    // would find no difference; the flag left set is what makes it try again.
    if (!yakala<defter::DefterHatasi, DosyaHatasi>([&] { df->kaydet(f); }, basarisiz)) return;
    _kayit_bekliyor = false;
    gunluk::seyrek(QStringLiteral("Fikir kaydedildi"), f.kimlik);
    QString metin = QStringLiteral("Kaydedildi ") + zaman::saat(QTime::currentTime()).left(5);
    if (!uyari.isEmpty()) metin += QStringLiteral(" · ") + uyari;
    durum->setText(metin);
    // Reached only after a successful write. The handover files are brought up to date before the
    // signal goes out, so whoever reacts to it finds them already handled.
    _devir_guncelle();
    emit degisti(f.kimlik);
}

// --- stage view and checklist ------------------------------------------------------------

const json::Deger* FikirKarti::_asama_kaydi(long long no) const
{
    // The stages ascend by number, equal numbers in file order: the first match is the one
    // the guidance data's own look-up gives.
    for (const auto& a : _asamalar)
        if (yonlendirme::asama_no(a) == no) return &a;
    // Null tells the caller that no stage has this number, which the card shows as an unknown
    // stage.
    return nullptr;
}

QString FikirKarti::_urun_satiri(const QString& anahtar) const
{
    if (const QString* s = _urun_satirlari.bul(anahtar)) return *s;
    return urun_satiri(anahtar);
}

// Brings the buttons, the summary, the program line and the checklist to one stage and stores
// nothing. No number and a number without a record are treated alike: no button is checked and the
// checklist is emptied.
void FikirKarti::_asama_goster(std::optional<long long> no)
{
    const json::Deger* kayit = no ? _asama_kaydi(*no) : nullptr;
    // An exclusive group ignores unchecking its checked button, and an unknown stage has none.
    asama_grubu->setExclusive(false);
    for (auto& [n, dugme] : asama_dugmeleri) {
        // `kayit` is tested first because without a number there is no record, and `*no` must then
        // not be read.
        dugme->setChecked(kayit && n == *no);
        // The style sheet tells the buttons apart by object name: at stage 3 the buttons 1 and 2
        // become "gecmis", and 3 and above are "asama". Qt does not apply the sheet anew when a
        // name changes, hence the unpolish and polish that follow.
        dugme->setObjectName(kayit && n < *no ? QStringLiteral("gecmis") : QStringLiteral("asama"));
        dugme->style()->unpolish(dugme);
        dugme->style()->polish(dugme);
        dugme->updateGeometry();
    }
    asama_grubu->setExclusive(true);

    if (!kayit) {
        asama_ozet->setText(QStringLiteral("Bilinmeyen aşama"));
        asama_urunler->clear();
        _hazirlik_goster(std::nullopt);
        return;
    }
    // The stage's title and summary are curated text whose markup is meant to show.
    asama_ozet->setText(QStringLiteral("<b>") + QString::number(*no) + QStringLiteral(" · ") + _tr((*kayit)["baslik"]) +
                        QStringLiteral("</b> — ") + _tr((*kayit)["ozet"]));
    asama_urunler->setText(_asama_programlari.at(*no));
    _hazirlik_goster(no);
}

// Rebuilds the rows from nothing for one stage. `hazirlik_satirlari` and `_satir_maddeleri` are
// emptied and filled in step, so that one index means the same row in both; _hazirlik_tazele
// depends on that.
void FikirKarti::_hazirlik_goster(std::optional<long long> no)
{
    // takeAt hands over the layout item, which must be deleted here. The row widget goes by
    // deleteLater and so lives until control is back in the event loop, in case the rebuild was
    // reached from a signal of that very row.
    while (QLayoutItem* o = hazirlik_kutusu->takeAt(0)) {
        if (QWidget* w = o->widget()) w->deleteLater();
        delete o;
    }
    hazirlik_satirlari = {};
    _satir_maddeleri.clear();
    const json::Deger isaretler = fikir ? fikir->hazirlik() : json::Deger::object();
    const auto maddeler = no ? _maddeler.find(*no) : _maddeler.end();
    if (maddeler != _maddeler.end()) {
        for (const Madde& m : maddeler->second) {
            auto* satir = new QWidget;
            auto* duzen = new QVBoxLayout(satir);
            duzen->setContentsMargins(0, 0, 0, 4);
            duzen->setSpacing(0);
            auto* kutu = new SaranKutu(dugme_metni(m.metin));
            if (const json::Deger* isaret = uye(isaretler, json::u8(m.kimlik).c_str())) {
                kutu->setChecked(true);
                // A mark whose date is not a text still counts; it shows without its date.
                const QString gun =
                    isaret->is_string() ? _tarih(json::q(isaret->get_ref<const std::string&>())) : QString();
                kutu->setToolTip(gun.isEmpty() ? QStringLiteral("İşaretlendi") : QStringLiteral("İşaretlendi ") + gun);
            }
            // Connected after the initial state, so that building the rows records no mark.
            connect(kutu, &QCheckBox::toggled, this,
                    korumali([this, k = m.kimlik](bool acik) { _hazirlik_isaretlendi(k, acik); }));
            // Wrapped: a line of outside links longer than the card would otherwise widen the
            // whole card past its view. Links go to the card, never straight to the desktop.
            auto* bilgi = _zengin(QString(), {.renk = SOLUK});
            bilgi->setContentsMargins(24, 0, 0, 0);
            // With this off, QLabel reports a clicked link through linkActivated and does not open
            // it by itself.
            bilgi->setOpenExternalLinks(false);
            connect(bilgi, &QLabel::linkActivated, this, korumali([this](const QString& a) { _baglanti(a); }));
            duzen->addWidget(kutu);
            duzen->addWidget(bilgi);
            hazirlik_kutusu->addWidget(satir);
            hazirlik_satirlari.push_back({m.kayit, kutu, bilgi});
            // Points into `_maddeler`, whose lists are filled in the constructor and then left
            // alone. Changing one of them while its rows are shown would leave this pointer
            // dangling.
            _satir_maddeleri.push_back(&m);
        }
    }
    // The check for installed programs has to come first, because the refresh decides by its
    // results which rows get a link to open the program.
    _kurulu_yokla();
    _hazirlik_tazele();
}

// Renews the info lines and counters of the present rows without rebuilding them, so the check
// boxes and their connections stay. It reads the answers from the boxes and not from the idea, and
// the counters therefore follow the typing before the autosave has run.
void FikirKarti::_hazirlik_tazele()
{
    QHash<QString, QString> ekrandaki;
    for (const auto& [kimlik, kutu] : cevaplar) ekrandaki.insert(kimlik, kutu->text());
    if (!ayrinti_kimlikleri.isEmpty()) _ayrinti_sayaci();
    int isaretli = 0;
    for (std::size_t i = 0; i < hazirlik_satirlari.size() && i < _satir_maddeleri.size(); ++i) {
        const HazirlikSatiri& s = hazirlik_satirlari[i];
        const QStringList satirlar = _bilgi_satirlari(*_satir_maddeleri[i], ekrandaki);
        s.bilgi->setText(satirlar.join(QStringLiteral("<br>")));
        // An item with nothing to say has its label hidden, so that no empty line is left under
        // the check box.
        s.bilgi->setVisible(!satirlar.isEmpty());
        if (s.kutu->isChecked()) ++isaretli;
    }
    const auto toplam = static_cast<qsizetype>(hazirlik_satirlari.size());
    hazirlik_baslik->setText(
        toplam == 0 ? QString() : QStringLiteral("Hazırlık listesi — %1 / %2 işaretli").arg(isaretli).arg(toplam));
}

// Gives at most three lines: the product with its links, the product's folder, and one that joins
// draft, answer counter and outside links. An item without product, draft or links that has 2 of 4
// answers shows just "2 / 4 cevap dolu".
QStringList FikirKarti::_bilgi_satirlari(const Madde& m, const QHash<QString, QString>& ekrandaki)
{
    QStringList satirlar;
    if (!m.urun.isEmpty() && m.urun != aile::KENDI) {
        // The label shows rich text, so plain names pass through `kacis`, while the links are
        // added as ready markup.
        QStringList parcalar{kacis(_urun_satiri(m.urun))};
        if (fikir) parcalar << _urun_baglantilari(m.urun);
        satirlar << parcalar.join(QStringLiteral(" · "));

        if (fikir) {
            QString klasor = html_bag(QStringLiteral("klasor:") + m.urun, kacis(m.urun) + QStringLiteral("\\ klasörü"));
            try {
                // No count and a count of zero are different cases: the first leaves the bare
                // link, 0 adds "(boş)" and 3 adds "(3 dosya)".
                if (const std::optional<qint64> n = df->dosya_sayisi(*fikir, m.urun))
                    klasor += *n == 0 ? QStringLiteral(" (boş)") : QStringLiteral(" (%1 dosya)").arg(*n);
                const QStringList etiketler = devir::dosya_var(df->alt_klasor(*fikir, m.urun), m.urun);
                if (!etiketler.isEmpty()) klasor += QStringLiteral(" — ") + etiketler.join(QStringLiteral(" · "));
            } catch (const Hata&) {
                // A key the notebook refuses as a folder name: the link alone, whose click says why.
            }
            satirlar << klasor;
        }
    }

    QStringList parcalar;
    if (!m.taslak.isEmpty()) {
        parcalar << html_bag(QStringLiteral("taslak:") + m.taslak, QStringLiteral("Word taslağı oluştur"));
        qsizetype n = 0;
        try {
            if (fikir) n = belge::uretilenler(*fikir, m.taslak).size();
        } catch (const Hata&) {
            // A drafts folder that cannot be listed counts no drafts.
        }
        if (n > 0)
            parcalar << QStringLiteral("<a href='klasor:") + defter::BELGELER_KLASORU + QStringLiteral("'>") +
                            defter::BELGELER_KLASORU + QStringLiteral("\\ klasörü</a> (%1 taslak)").arg(n);
    }
    if (m.sorulu) {
        const yonlendirme::Sayim sayim = yonlendirme::soru_sayaci(m.kayit, ekrandaki);
        parcalar << QStringLiteral("%1 / %2 cevap dolu").arg(sayim.dolu).arg(sayim.toplam);
    }
    if (!m.kopru.isEmpty()) parcalar << m.kopru;
    if (!parcalar.isEmpty()) satirlar << parcalar.join(QStringLiteral(" · "));
    return satirlar;
}

// Asks the finder at most once per product of the shown rows and keeps the answer, a negative one
// too. The table is emptied first, so a program removed in the meantime loses its link.
void FikirKarti::_kurulu_yokla()
{
    _kurulular.clear();
    const QString olay = QStringLiteral("Kurulu program yoklanamadı");
    for (const Madde* m : _satir_maddeleri) {
        const std::optional<json::Deger> kayit = aile::urun(m->urun);
        if (!kayit) continue;
        const auto masaustu = kayit->find("masaustu");
        // A product without a desktop entry never enters the table. Readers therefore meet two
        // negative cases: no entry at all, and an entry whose optional is empty.
        if (masaustu == kayit->end() || alan::yok_sayilir(&*masaustu)) continue;
        const QString anahtar = m->urun;  // the record found has exactly this key
        if (_kurulular.contains(anahtar)) continue;
        std::optional<kurulu::Kurulu> bulunan;
        // The finder is a callback from outside, so anything it throws is logged and counts as not
        // found; the remaining products are still checked.
        try {
            bulunan = bulucu(*masaustu);
        } catch (const std::exception& e) {
            gunluk::hata(olay, &e, anahtar);
        } catch (...) {
            gunluk::hata(olay, nullptr, anahtar);
        }
        _kurulular.ekle(anahtar, bulunan);
    }
}

// --- reactions ---------------------------------------------------------------------------

void FikirKarti::_degisiklik()
{
    if (_yukleniyor || !fikir) return;
    zamanlayici->start();
}

void FikirKarti::_etkinlesti()
{
    _kurulu_yokla();
    _hazirlik_tazele();
}

void FikirKarti::_ayrinti_ac(bool acik)
{
    ayrinti_ic->setVisible(acik);
    ayrinti_dugme->setText(acik ? QStringLiteral("Gizle") : QStringLiteral("Göster"));
}

// Counts the detail questions whose box holds more than blanks and writes the count into the label
// on the way. goster also uses the returned number to decide whether the section opens.
int FikirKarti::_ayrinti_sayaci()
{
    int n = 0;
    for (const auto& kimlik : ayrinti_kimlikleri)
        if (QLineEdit* const* kutu = cevaplar.bul(kimlik); kutu && !metin::kirp((*kutu)->text()).isEmpty()) ++n;
    ayrinti_sayac->setText(QStringLiteral("%1 / %2 cevaplı").arg(n).arg(ayrinti_kimlikleri.size()));
    return n;
}

void FikirKarti::_asama_secildi(int no)
{
    if (!fikir) return;
    // The idea changes first, then the view, then the file. If the write fails, the new stage is
    // still held in the idea and goes out with the next save.
    fikir->asama_ayarla(no);
    _asama_goster(no);
    kaydet(true);
}

void FikirKarti::_hazirlik_isaretlendi(const QString& kimlik, bool acik)
{
    if (!fikir || _yukleniyor) return;
    fikir->hazirlik_isaretle(kimlik, acik);
    // Only recounts and rewrites the info lines; the check box whose signal is being handled stays
    // in place.
    _hazirlik_tazele();
    kaydet(true);
}

// --- sketches ----------------------------------------------------------------------------

void FikirKarti::_eskizleri_goster()
{
    QList<QPair<QString, QString>> ogeler;
    if (fikir) {
        for (const auto& k : fikir->eskizler()) {
            // A record without its file, or one pointing outside the sketch folder, is left out.
            if (!k.is_object() || !k.contains("dosya")) continue;
            const std::optional<QString> yol = fikir->eskiz_yolu(k);
            if (!yol) continue;
            // The stored name is shown if it is a text with content, and otherwise the file name
            // from the record, so that no sketch appears without a caption.
            const json::Deger* ad = uye(k, "ad");
            const QString gosterilen = ad && ad->is_string() && !ad->get_ref<const std::string&>().empty()
                                           ? json::q(ad->get_ref<const std::string&>())
                                           : json::q(k["dosya"].get_ref<const std::string&>());
            ogeler.append({*yol, gosterilen});
        }
    }
    eskizler->doldur(ogeler);
}

void FikirKarti::_eskiz_sec()
{
    _eskiz_ekle(dosya_sec());
}

void FikirKarti::_eskiz_ekle(const QStringList& yollar)
{
    if (!fikir) return;
    // Each file is tried on its own: a refused one is logged and reported in the status line, and
    // the others still go in. The list, the handover files and the signal follow once, after the
    // last file.
    for (const QString& yol : yollar) {
        auto eklenemedi = [&](const Hata& e) {
            gunluk::uyari(QStringLiteral("Eskiz eklenemedi"),
                          defter::dosya_adi(yol) + QStringLiteral(": ") + e.mesaj());
            durum->setText(e.mesaj());
        };
        if (yakala<defter::DefterHatasi, DosyaHatasi>([&] { (void)df->eskiz_ekle(*fikir, yol); }, eklenemedi))
            gunluk::bilgi(QStringLiteral("Eskiz eklendi"), fikir->kimlik);
    }
    _eskizleri_goster();
    _devir_guncelle();
    emit degisti(fikir->kimlik);
}

void FikirKarti::_yapistir()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const QStringList dosyalar = resim_dosyalari(mime);
    // The clipboard can offer files and pixels at the same time. Files win and take the same way
    // as dropped ones; only without them are the pixels encoded as PNG and stored as a new sketch.
    if (!dosyalar.isEmpty()) {
        _eskiz_ekle(dosyalar);
        return;
    }
    if (!mime || !mime->hasImage() || !fikir) return;
    // Image data that is no image gives empty bytes, which the notebook refuses with its message.
    const QByteArray bayt = png_bayt(qvariant_cast<QImage>(mime->imageData()));
    auto eklenemedi = [this](const Hata& e) {
        gunluk::uyari(QStringLiteral("Eskiz eklenemedi"), QStringLiteral("pano: ") + e.mesaj());
        durum->setText(e.mesaj());
    };
    if (!yakala<defter::DefterHatasi, DosyaHatasi>(
            [&] { (void)df->eskiz_ekle_veri(*fikir, bayt, QStringLiteral(".png")); }, eklenemedi))
        return;
    gunluk::bilgi(QStringLiteral("Eskiz yapıştırıldı"), fikir->kimlik);
    _eskizleri_goster();
    _devir_guncelle();
    // The notebook page's row counts the sketches: it follows a pasted one too.
    emit degisti(fikir->kimlik);
}

// --- checklist links, products, handover files, address ------------------------------------

namespace {

// This product is opened at a web address and not as an installed program, so the links, the
// opening and the address change each test for its key.
const QString DOVRANI = QStringLiteral("dovrani");
const QString AYAR_ADRES = QStringLiteral("dovrani_adresi");

// The stored management address as text; "" when none is stored or it is no text.
QString saklanan_adres()
{
    const json::Deger d = ayarlar::al(AYAR_ADRES);
    return d.is_string() ? json::q(d.get_ref<const std::string&>()) : QString();
}

// "devir\<name>": how the status line names a handover file, with the backslash the user's
// system shows.
QString devir_adi(const QString& yol)
{
    return defter::DEVIR_KLASORU + QLatin1Char('\\') + defter::dosya_adi(yol);
}

}  // namespace

// Builds links that merely name an action and a product, such as "ac:" or "hazirla:" before the
// key; nothing happens until a click brings the text back to _baglanti.
QStringList FikirKarti::_urun_baglantilari(const QString& urun)
{
    if (urun == DOVRANI) {
        QString ac = QStringLiteral("<a href='ac:dovrani'>Aç</a>");
        // Changing the address is offered only once one is stored, since opening without a stored
        // address asks for it anyway.
        if (!saklanan_adres().isEmpty()) ac += QStringLiteral(" (<a href='adres:dovrani'>adresi değiştir</a>)");
        return {ac, QStringLiteral("<a href='hazirla:dovrani'>Aktarılacak dosyayı hazırla</a>")};
    }
    const std::optional<kurulu::Kurulu>* k = _kurulular.bul(urun);
    // `k` is null for a product that was not checked, and `*k` is empty for one that was not
    // found. Only a program that was found, for a product that `devir` lists, gets a link.
    if (devir::URUNLER.contains(urun) && k && *k) return {html_bag(QStringLiteral("ac:") + urun, QStringLiteral("Aç"))};
    return {};
}

void FikirKarti::_adres_degistir(const QString& urun)
{
    if (urun != DOVRANI) return;
    const auto [adres, saklandi] = _adres_al(true);
    if (adres.isEmpty()) return;
    // When storing failed the status line keeps what the address step said.
    if (saklandi) durum->setText(QStringLiteral("Adres saklandı."));
    // The row is written anew because the link for changing the address appears with the first
    // stored one.
    _hazirlik_tazele();
}

void FikirKarti::_baglanti(const QString& adres)
{
    const QString taslak = QStringLiteral("taslak:");
    if (adres.startsWith(taslak)) {
        _taslak_olustur(adres.mid(taslak.size()));
        return;
    }
    // Only the first colon divides, so the argument may contain more of them: "ac:dovrani" becomes
    // "ac" and "dovrani". A web address is divided after its scheme, matches no action and goes on
    // to the check below.
    const qsizetype iki_nokta = adres.indexOf(QLatin1Char(':'));
    const QString fiil = iki_nokta < 0 ? adres : adres.left(iki_nokta);
    const QString arguman = iki_nokta < 0 ? QString() : adres.mid(iki_nokta + 1);
    if (fiil == QLatin1String("ac")) return _urun_ac(arguman);
    if (fiil == QLatin1String("hazirla")) return _hazirla(arguman);
    if (fiil == QLatin1String("adres")) return _adres_degistir(arguman);

    const QString klasor = QStringLiteral("klasor:");
    if (!adres.startsWith(klasor)) {
        // A link of the guidance data: only a web address reaches the browser, never a file
        // or another program's scheme.
        const QString web = gecerli_adres(adres);
        if (web.isEmpty()) {
            gunluk::uyari(QStringLiteral("Bağlantı açılmadı"), adres);
            return;
        }
        (void)QDesktopServices::openUrl(QUrl(web, QUrl::TolerantMode));
        return;
    }
    // What remains is a product folder. Its path is resolved under yakala because the notebook can
    // refuse the key as a folder name; the refresh at the end counts the folder's files anew.
    if (!fikir) return;
    QString yol;
    auto acilamadi = [this](const Hata& e) {
        gunluk::hata(QStringLiteral("Ürün klasörü açılamadı"), &e, fikir->kimlik);
        durum->setText(QStringLiteral("Klasör açılamadı: ") + e.mesaj());
    };
    if (!yakala<defter::DefterHatasi, DosyaHatasi>(
            [&] { yol = df->alt_klasor(*fikir, adres.mid(klasor.size()), true); }, acilamadi))
        return;
    gunluk::bilgi(QStringLiteral("Ürün klasörü açıldı"),
                  fikir->kimlik + QStringLiteral(" · ") + defter::dosya_adi(yol));
    klasoru_ac(yol);
    _hazirlik_tazele();
}

void FikirKarti::_urun_ac(const QString& urun)
{
    if (!fikir) return;
    // Edits still waiting for the timer are saved first, so that the handover file and the opened
    // program work with what the card shows.
    kaydet(true);

    if (urun == DOVRANI) {
        // The address is settled before the handover file is written, so cancelling that question
        // leaves no file behind.
        const QString adres = _dovrani_adresi();
        if (adres.isEmpty()) return;
        // A failed handover does not stop the page from opening. The hint naming the file needs a
        // path, so without one the message about the failure stays in the status line.
        const std::optional<QString> yol = _devir_yaz(urun);
        (void)web_adresini_ac(adres);
        gunluk::bilgi(QStringLiteral("DOVRANI açıldı"), fikir->kimlik);
        if (yol)
            durum->setText(QStringLiteral("Yüklenecek dosya: ") + devir_adi(*yol) +
                           QStringLiteral(" (Fırsatlar ▸ KIRESTA devrini al)"));
        _hazirlik_tazele();
        return;
    }

    const std::optional<kurulu::Kurulu>* k = _kurulular.bul(urun);
    if (!k || !*k) return;
    // Copied out of the table before _devir_yaz, which may ask a question. While that box is open
    // the application can be activated again, and _kurulu_yokla then empties the table that `k`
    // points into.
    const kurulu::Kurulu program = **k;
    const std::optional<QString> yol = _devir_yaz(urun);

    // Each step of the look-up may be missing; the option then stays empty, and the program is
    // started without arguments and not with the idea's folder.
    QString secenek;
    if (const std::optional<json::Deger> kayit = aile::urun(urun))
        if (const json::Deger* m = uye(*kayit, "masaustu"))
            if (const json::Deger* s = uye(*m, "proje_secenegi"); s && s->is_string())
                secenek = json::q(s->get_ref<const std::string&>());

    auto acilamadi = [&](const Hata& e) {
        gunluk::hata(QStringLiteral("Program açılamadı"), &e, urun);
        uyari_goster(AD, aile::urun_adi(urun) + QStringLiteral(" açılamadı:\n") + e.mesaj());
    };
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
    _hazirlik_tazele();
}

void FikirKarti::_hazirla(const QString& urun)
{
    if (!fikir) return;
    kaydet(true);
    const std::optional<QString> yol = _devir_yaz(urun);
    // No path means that _devir_yaz has already put the reason into the status line, so it is left
    // standing.
    if (!yol) return;
    durum->setText(QStringLiteral("Dosya hazır: ") + devir_adi(*yol));
    klasoru_ac(QDir::toNativeSeparators(QFileInfo(*yol).absolutePath()));
    _hazirlik_tazele();
}

void FikirKarti::_taslak_olustur(const QString& kimlik)
{
    if (!fikir) return;
    kaydet(true);
    QString yol;
    // Generic, because one handler serves four kinds of error and each reaches it with its own
    // type.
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
    // The row shows how many drafts exist and links to their folder once there is one, so it is
    // renewed after a draft is made.
    _hazirlik_tazele();
}

// Gives the path of the handover file, or nothing if it was not written, and the status line then
// says why. The first try does not force; if the present file is unreadable the user is asked, and
// only a yes leads to the forced second try. `fikir` is read untested, so callers must have an
// idea on show.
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
        // The inner catch takes an unreadable file before yakala can see it, so the first try
        // returns true with `bozuk` set, which is no failure yet. In the forced try the same error
        // is thrown on to the outer level.
        return yakala<devir::DevirHatasi, defter::DefterHatasi, DosyaHatasi>(
            [&] {
                try {
                    sonuc = devir::yaz(*df, *fikir, urun, *yon, zorla);
                } catch (const devir::BozukDevir& e) {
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

void FikirKarti::_devir_guncelle()
{
    if (!fikir) return;
    devir::Guncelleme sonuc;
    try {
        sonuc = devir::guncelle(*df, *fikir, *yon);
    } catch (const Hata& e) {
        // Work in the background: it never stops the save that ran it, and the user is not told.
        gunluk::hata(QStringLiteral("Devir dosyaları güncellenemedi"), &e, fikir->kimlik);
        return;
    }
    // Each product gives either an unreadable file or a bool telling whether its file was renewed;
    // false is passed over without a log line. No question is asked here, unlike in _devir_yaz,
    // because this runs with every successful save.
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

// Gives the address to use and whether it was stored by this call. An empty address means that the
// user cancelled or that the entry was refused; a stored address used again comes with false,
// since nothing was written.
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
        // If the settings cannot be written, the address is still returned and serves for this one
        // time; the flag is what keeps _adres_degistir from reporting it as stored.
        ayarlar::koy(AYAR_ADRES, json::u8(adres));
    } catch (const DosyaHatasi& e) {
        gunluk::hata(QStringLiteral("DOVRANI adresi saklanamadı"), &e);
        durum->setText(QStringLiteral("Adres saklanamadı: ") + e.mesaj());
        saklandi = false;
    }
    gunluk::bilgi(QStringLiteral("DOVRANI adresi girildi"));
    return {adres, saklandi};
}

}  // namespace kr::pencere
