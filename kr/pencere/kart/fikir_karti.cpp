#include "kr/pencere/kart/fikir_karti.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "kr/aile.h"
#include "kr/defter_birlestir.h"
#include "kr/dosya.h"
#include "kr/gunluk.h"
#include "kr/hatalar.h"
#include "kr/kr.h"
#include "kr/metin.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/bilesen/akis_duzeni.h"
#include "kr/pencere/diyaloglar.h"
#include "kr/pencere/bilesen/eskiz_listesi.h"
#include "kr/pencere/kart/urun_eylemleri.h"
#include "kr/pencere/hata_yakala.h"
#include "kr/pencere/kayit/kacis.h"
#include "kr/pencere/bilesen/not_kutusu.h"
#include "kr/pencere/bilesen/saran_kutu.h"
#include "kr/pencere/bilesen/sayi_dogrulayici.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/yonlendirme.h"
#include "kr/zaman.h"

namespace kr::pencere {

namespace {

// The page's row follows sketch adding: chosen or dropped files whatever came of them (an
// empty choice too), a pasted picture once it was added.
bool eskizle_degisti(const std::vector<EskizSonucu>& sonuclar)
{
    return sonuclar.empty() || std::any_of(sonuclar.begin(), sonuclar.end(),
                                           [](const EskizSonucu& s) { return !s.kaynak.isEmpty() || !s.hata; });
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
        s.rwidth() +=
            std::max(0, QFontMetrics(kalin).horizontalAdvance(text()) - fontMetrics().horizontalAdvance(text()));
        return s;
    }

protected:
    // In an exclusive group Qt's arrow keys click the next button, which would change and
    // save the stage: here they only move the focus along the group. Space or a click chooses.
    void keyPressEvent(QKeyEvent* olay) override
    {
        int adim = 0;
        switch (olay->key()) {
            case Qt::Key_Right:
            case Qt::Key_Down:
                adim = 1;
                break;
            case Qt::Key_Left:
            case Qt::Key_Up:
                adim = -1;
                break;
            default:
                QPushButton::keyPressEvent(olay);
                return;
        }
        if (layoutDirection() == Qt::RightToLeft && (olay->key() == Qt::Key_Left || olay->key() == Qt::Key_Right))
            adim = -adim;
        if (QButtonGroup* g = group()) {
            const QList<QAbstractButton*> dugmeler = g->buttons();
            const qsizetype i = dugmeler.indexOf(this) + adim;
            if (i >= 0 && i < dugmeler.size()) dugmeler[i]->setFocus(Qt::OtherFocusReason);
        }
        olay->accept();
    }
    // Tab and Shift+Tab leave the row also from a button the arrows reached: the row's stop,
    // the checked button, is none on the way out.
    bool focusNextPrevChild(bool sonraki) override
    {
        QAbstractButton* durak = nullptr;
        if (QButtonGroup* g = group())
            for (QAbstractButton* d : g->buttons())
                if (d != this && d->focusPolicy() == Qt::StrongFocus) durak = d;
        if (!durak) return QPushButton::focusNextPrevChild(sonraki);
        durak->setFocusPolicy(Qt::ClickFocus);
        const bool sonuc = QPushButton::focusNextPrevChild(sonraki);
        durak->setFocusPolicy(Qt::StrongFocus);
        return sonuc;
    }
};

// The one Tab stop of the stage row: its checked button (the first while none is), as in a
// row of exclusive choices on Windows; the arrows go on from there to the others.
void asama_duragi(QButtonGroup* grup)
{
    const QList<QAbstractButton*> dugmeler = grup->buttons();
    QAbstractButton* durak = grup->checkedButton();
    if (!durak && !dugmeler.isEmpty()) durak = dugmeler.front();
    for (QAbstractButton* d : dugmeler) {
        const Qt::FocusPolicy p = d == durak ? Qt::StrongFocus : Qt::ClickFocus;
        if (d->focusPolicy() != p) d->setFocusPolicy(p);
    }
}

QFormLayout* soru_duzeni(QWidget* ust)
{
    auto* f = new QFormLayout(ust);
    f->setRowWrapPolicy(QFormLayout::WrapAllRows);
    f->setLabelAlignment(Qt::AlignLeft);
    return f;
}

// A box takes the record's text `metin` as setText leaves it: the cursor at `imlec`, or at
// the end for -1, nothing selected. The same text again is not set, unless `temiz` (another
// idea opens, whose box must not undo into what was typed for the one before): setText would
// clear the box's undo and paint it again for nothing.
void metin_koy(QLineEdit* kutu, const QString& metin, int imlec, bool temiz)
{
    if (temiz || kutu->text() != metin)
        kutu->setText(metin);
    else if (imlec < 0)
        kutu->setCursorPosition(static_cast<int>(kutu->text().size()));
    if (imlec >= 0) kutu->setCursorPosition(imlec);
}

// The note box as setPlainText leaves it, for a note that keeps its text: the cursor at the
// start, nothing selected, the view at the top.
void not_basa(QPlainTextEdit* kutu)
{
    if (QTextCursor imlec = kutu->textCursor(); imlec.position() != 0 || imlec.hasSelection()) {
        imlec.setPosition(0);
        kutu->setTextCursor(imlec);
    }
    kutu->verticalScrollBar()->setValue(0);
    kutu->horizontalScrollBar()->setValue(0);
}

// The status line while a pasted picture is encoded, and while the window waits for them to close.
const QString PANO_EKLENIYOR = QStringLiteral("Panodaki resim ekleniyor…");
const QString PANO_KAPANIS = QStringLiteral("Yapıştırılan resimler ekleniyor; bitince pencere kapanacak…");

void pano_eklenemedi(const QString& neden)
{
    gunluk::uyari(QStringLiteral("Eskiz eklenemedi"), QStringLiteral("pano: ") + neden);
}

// How the questions and the status line name an idea: its title, else its folder name.
QString kayip_adi(const defter::Fikir& f)
{
    const QString ad = f.baslik();
    return ad.isEmpty() ? f.kimlik : ad;
}

}  // namespace

FikirKarti::FikirKarti(std::shared_ptr<defter::Defter> df_, const yonlendirme::Yonlendirme* yon_,
                       kurulu::Bulucu bulucu_, kurulu::Acici acici_, QWidget* ust)
    : DikeyKaydirma(ust),
      // Every stage's checklist items and product lines read now: data the card cannot show
      // stops the start instead of an idea's showing.
      _veri(kart_verisi_oku(*yon_)),
      df(std::move(df_)),
      yon(yon_),
      hazirlik(new HazirlikListesi(df, _veri, bulucu_ ? std::move(bulucu_) : kurulu::varsayilan_bulucu(),
                                   {.fikir = [this] { return fikir ? &*fikir : nullptr; },
                                    .cevaplar =
                                        [this] {
                                            QHash<QString, QString> ekrandaki;
                                            for (const auto& [kimlik, kutu] : cevaplar)
                                                ekrandaki.insert(kimlik, kutu->text());
                                            return ekrandaki;
                                        }},
                                   this)),
      hazirlik_satirlari(hazirlik->satirlar),
      _tablo(_veri),
      _teslim(this),
      _png(std::make_unique<PngKodlamalari>(this))
{
    _diyaloglari_kur();
    urunler = new UrunEylemleri(df, yon, hazirlik, acici_ ? std::move(acici_) : kurulu::varsayilan_acici(),
                                {.fikir = [this] { return fikir ? &*fikir : nullptr; },
                                 .kayit = [this] { return _kayit.get(); },
                                 .yurutucu = [this]() -> Yurutucu& { return *yurutucu; },
                                 .kaydet = [this] { kaydet(true); },
                                 .bildir =
                                     [this](const QString& metin, bool uyari) {
                                         durum->setText(metin);
                                         _durum_uyarisi(uyari);
                                         _eylem_durumu = true;
                                     },
                                 .durum_metni = [this] { return durum->text(); },
                                 .tazele = [this] { _listeyi_tazele(); },
                                 .sor = [this](const QString& metin) { return sor(metin); },
                                 .adres_iste = [this](const QString& mevcut) { return adres_iste(mevcut); },
                                 .uyari_goster = [this](const QString& b, const QString& m) { uyari_goster(b, m); }},
                                this);

    auto* zemin = new QWidget;
    zemin->setObjectName(QStringLiteral("zemin"));
    setWidget(zemin);
    auto* duzen = new QVBoxLayout(zemin);
    duzen->setContentsMargins(24, 18, 24, 24);
    duzen->setSpacing(10);

    _baslik_kur(duzen);
    _asamalar_kur(duzen);
    _eskizler_kur(duzen);
    _sorular_kur(duzen);
    _alt_kur(duzen);
    _durum_yerlestir();

    zamanlayici = new QTimer(this);
    zamanlayici->setSingleShot(true);
    zamanlayici->setInterval(KAYIT_GECIKMESI_MS);
    connect(zamanlayici, &QTimer::timeout, this, korumali([this](auto&&...) { kaydet(); }));
    if (auto* uyg = qobject_cast<QGuiApplication*>(QGuiApplication::instance()))
        connect(uyg, &QGuiApplication::applicationStateChanged, this, korumali([this](Qt::ApplicationState s) {
                    if (s == Qt::ApplicationActive) _etkinlesti();
                }));
}

FikirKarti::~FikirKarti()
{
    // The saves on their way go on and write what they carry (the program's end waits for
    // them); nothing of theirs reaches the card any more.
    _teslim.kapat();
}

void FikirKarti::resizeEvent(QResizeEvent* olay)
{
    DikeyKaydirma::resizeEvent(olay);
    _durum_yerlestir();
}

void FikirKarti::_durum_yerlestir()
{
    // One line even when empty: a message coming or going never moves the view. The line is
    // the height the label gives one line of text; empty, it would take the font's line
    // spacing instead, which is taller where the font has a leading (Windows fonts do).
    const int satir = durum->fontMetrics().height();
    if (durum->minimumHeight() != satir) durum->setMinimumHeight(satir);
    const int boy = durum->text().isEmpty() ? -1 : durum_seridi->heightForWidth(std::max(viewport()->width(), 1));
    const int yukseklik = boy > 0 ? boy : durum_seridi->minimumSizeHint().height();
    // Setting the margin lays the viewport out again at once (a viewport resize comes back
    // here), so the viewport's geometry below is already the new one.
    if (viewportMargins().bottom() != yukseklik) setViewportMargins(0, 0, 0, yukseklik);
    const QRect v = viewport()->geometry();
    // Under the viewport, beside the vertical scroll bar: the bar stays whole.
    durum_seridi->setGeometry(v.left(), v.bottom() + 1, v.width(), yukseklik);
    durum_seridi->raise();
}

void FikirKarti::_durum_uyarisi(bool uyari)
{
    if (uyari == _durum_uyari) return;
    _durum_uyari = uyari;
    durum->setStyleSheet(QStringLiteral("color: ") + (uyari ? UYARI_RENGI : SOLUK) + QLatin1Char(';'));
}

// --- building the card ---------------------------------------------------------------------

void FikirKarti::_diyaloglari_kur()
{
    sor = soru_kutusu(this);
    adres_iste = [this](const QString& mevcut) -> std::optional<QString> {
        bool tamam = false;
        const QString yazilan = QInputDialog::getText(
            this, AD,
            QStringLiteral("Firmanızın ") + aile::urun_adi(QStringLiteral("dovrani")) +
                QStringLiteral(" adresi (https:// ile başlar).\nBir kez girersiniz; bu bilgisayarda saklanır."),
            QLineEdit::Normal, mevcut, &tamam);
        if (!tamam) return std::nullopt;
        return yazilan;
    };
    dosya_sec = eskiz_secici(this);
    uyari_goster = uyari_kutusu(this);
}

void FikirKarti::_baslik_kur(QVBoxLayout* duzen)
{
    baslik = new QLineEdit;
    // For the box alone: without a selector its right-click menu would take the big font too.
    baslik->setStyleSheet(QStringLiteral("QLineEdit { color: ") + LACIVERT +
                          QStringLiteral("; font-size: 16pt; font-weight: 700; }"));
    connect(baslik, &QLineEdit::textEdited, this, korumali([this](const QString&) { _degisiklik(); }));
    duzen->addWidget(baslik);
    tarih = _etiket(QString(), {.renk = SOLUK});
    tarih->setTextFormat(Qt::PlainText);
    // The folder's name comes from the disk and may be one long word: it never widens the
    // card (and so the window); what does not fit is cut, and the tooltip holds it whole.
    QSizePolicy boy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    boy.setHeightForWidth(true);
    tarih->setSizePolicy(boy);
    duzen->addWidget(tarih);
}

void FikirKarti::_asamalar_kur(QVBoxLayout* duzen)
{
    auto* asama_kutusu = new QGroupBox(QStringLiteral("Fikirden ürüne — bu fikir hangi aşamada?"));
    auto* ad = new QVBoxLayout(asama_kutusu);
    auto* dugme_satiri = new AkisDuzeni(4);
    asama_grubu = new QButtonGroup(this);
    for (const auto& a : _veri.asamalar) {
        auto* d = new AsamaDugmesi(dugme_metni(QString::number(a.no) + QLatin1Char(' ') + a.baslik));
        d->setObjectName(QStringLiteral("asama"));
        d->setCheckable(true);
        d->setToolTip(a.ozet);
        asama_grubu->addButton(d, static_cast<int>(a.no));
        asama_dugmeleri.emplace(static_cast<int>(a.no), d);
        dugme_satiri->addWidget(d);
    }
    connect(asama_grubu, &QButtonGroup::idClicked, this, korumali([this](int no) { _asama_secildi(no); }));
    asama_duragi(asama_grubu);
    connect(asama_grubu, &QButtonGroup::buttonToggled, this,
            [g = asama_grubu](QAbstractButton*, bool) { asama_duragi(g); });
    ad->addLayout(dugme_satiri);
    asama_ozet = _etiket(QString());
    ad->addWidget(asama_ozet);
    asama_urunler = _etiket(QString(), {.renk = SOLUK});
    asama_urunler->setTextFormat(Qt::PlainText);
    ad->addWidget(asama_urunler);
    ad->addSpacing(6);
    hazirlik->sekme_oncesi = asama_dugmeleri.empty() ? nullptr : asama_dugmeleri.rbegin()->second;
    connect(hazirlik, &HazirlikListesi::isaretlendi, this, &FikirKarti::_hazirlik_isaretlendi);
    ad->addWidget(hazirlik);
    duzen->addWidget(asama_kutusu);

    duzen->addWidget(_etiket(QStringLiteral("Not"), {.kalin = true}));
    anlatim = new NotKutusu;
    anlatim->setFixedHeight(100);
    connect(anlatim, &QPlainTextEdit::textChanged, this, korumali([this] { _degisiklik(); }));
    duzen->addWidget(anlatim);
    duzen->addWidget(_etiket(QStringLiteral("Etiketler (virgülle)"), {.kalin = true}));
    etiketler = new QLineEdit;
    etiketler->setPlaceholderText(QStringLiteral("ör. depo, raf, kaldırma"));
    connect(etiketler, &QLineEdit::textEdited, this, korumali([this](const QString&) { _degisiklik(); }));
    duzen->addWidget(etiketler);
}

void FikirKarti::_eskizler_kur(QVBoxLayout* duzen)
{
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

    auto* yapistir = new QShortcut(QKeySequence::Paste, eskizler);
    yapistir->setContext(Qt::WidgetShortcut);
    connect(yapistir, &QShortcut::activated, this, korumali([this] { _yapistir(); }));
}

void FikirKarti::_sorular_kur(QVBoxLayout* duzen)
{
    auto* ihtiyac_kutusu = new QGroupBox(QStringLiteral("İhtiyaç soruları"));
    QFormLayout* ihtiyac_duzeni = soru_duzeni(ihtiyac_kutusu);
    ihtiyac_duzeni->addRow(
        _etiket(QStringLiteral("Cevaplar sizin; program hesap yapmaz. Sayı gereken yerde ilgili program hesaplar "
                               "(ör. dayanım: VELMORA TORENDI)."),
                {.renk = SOLUK}));
    for (const auto& s : _veri.ihtiyac_sorulari) ihtiyac_duzeni->addRow(_etiket(s.metin, {}, false), _soru_kutusu(s));
    duzen->addWidget(ihtiyac_kutusu);

    for (const auto& s : _veri.ayrinti_sorulari) ayrinti_kimlikleri << s.kimlik;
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
    for (const auto& s : _veri.ayrinti_sorulari) ayrinti_duzeni->addRow(_etiket(s.metin, {}, false), _soru_kutusu(s));
    ayrinti_ic->hide();
    ayd->addWidget(ayrinti_ic);
    duzen->addWidget(ayrinti);
    ayrinti->setVisible(!ayrinti_kimlikleri.isEmpty());
}

void FikirKarti::_alt_kur(QVBoxLayout* duzen)
{
    auto* alt_satir = new QHBoxLayout;
    klasor_dugmesi = new QPushButton(QStringLiteral("Fikir klasörünü aç"));
    connect(klasor_dugmesi, &QPushButton::clicked, this, korumali([this](bool) {
                if (fikir) klasoru_ac(fikir->klasor);
            }));
    alt_satir->addWidget(klasor_dugmesi);
    alt_satir->addStretch(1);
    duzen->addLayout(alt_satir);
    duzen->addStretch(1);

    // The status line reports what the user just did, wherever on the card that was: a strip
    // of the scroll area itself, not of the scrolled content. Wrapped, so that a long error
    // text is read whole at any width.
    durum_seridi = new QFrame(this);
    durum_seridi->setObjectName(QStringLiteral("durum_seridi"));
    auto* serit = new QHBoxLayout(durum_seridi);
    serit->setContentsMargins(24, 6, 24, 6);
    durum = new DurumSatiri;
    durum->setWordWrap(true);
    durum->setStyleSheet(QStringLiteral("color: ") + SOLUK + QLatin1Char(';'));
    // Error texts and file names are shown as they are, never read as markup.
    durum->setTextFormat(Qt::PlainText);
    serit->addWidget(durum);
    durum_seridi->installEventFilter(this);
}

QWidget* FikirKarti::_soru_kutusu(const KartVerisi::Soru& s)
{
    auto* kutu = new QLineEdit;
    if (!s.ipucu.isEmpty()) {
        kutu->setPlaceholderText(s.ipucu);
        kutu->setToolTip(s.ipucu);
    }
    // Two connections: the autosave starts even when the checklist refresh fails.
    connect(kutu, &QLineEdit::textEdited, this, korumali([this](const QString&) { _degisiklik(); }));
    connect(kutu, &QLineEdit::textEdited, this, korumali([this](const QString&) { _listeyi_tazele(false); }));
    cevaplar.ekle(s.kimlik, kutu);
    if (!s.sayili) return kutu;

    auto* satir = new QWidget;
    auto* duzen = new QHBoxLayout(satir);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(kutu, 1);

    auto* sayi = new QLineEdit;
    sayi->setPlaceholderText(QStringLiteral("sayı"));
    sayi->setMaximumWidth(110);
    sayi->setValidator(new SayiDogrulayici(sayi));
    sayi->setToolTip(
        QStringLiteral("İsteğe bağlı sayı + birim (ör. 80 kg). İlgili programa olduğu gibi gider; "
                       "program hesap yapmaz."));
    auto* birim = new QComboBox;
    birim->setFixedWidth(84);
    birim->addItem(QStringLiteral("birim"));
    for (const auto& b : s.birimler) {
        birim->addItem(b.tr, b.anahtar);
        birim->setItemData(birim->count() - 1, b.ipucu, Qt::ToolTipRole);
    }
    connect(sayi, &QLineEdit::textEdited, this, korumali([this](const QString&) { _degisiklik(); }));
    connect(birim, &QComboBox::currentIndexChanged, this, korumali([this](int) {
                if (!_yukleniyor) _degisiklik();
            }));
    duzen->addWidget(sayi);
    duzen->addWidget(birim);
    sayilar.ekle(s.kimlik, {sayi, birim});
    return satir;
}

// --- showing an idea -------------------------------------------------------------------

void FikirKarti::goster(defter::Fikir yeni)
{
    kaydet();
    const bool baska = !fikir || fikir->kimlik != yeni.kimlik;
    // The idea on show, shown again while its save is on its way or failed: the card keeps
    // the user's edits (the file holds older content), and looks at the file for what
    // another writer saved since.
    if (!baska && _kayit && !_kayit->bos()) {
        _kayit->yokla();
        return;
    }
    if (baska && _kayit && !_kayit->bos()) _arkaya_al();
    // Left while its save was on its way, and still on it: its record comes back with the
    // edits it carries, and the file is looked at for what came meanwhile.
    const auto arkada =
        std::find_if(_arkada.begin(), _arkada.end(), [&](const Arkadaki& a) { return a.fikir->kimlik == yeni.kimlik; });
    if (arkada != _arkada.end()) {
        std::unique_ptr<defter::Fikir> geri = std::move(arkada->fikir);
        std::unique_ptr<FikirKaydi> kayit = std::move(arkada->kayit);
        _arkada.erase(arkada);
        _doldur(std::move(*geri), !baska);
        _kaydi_kur(std::move(kayit));
        _kayit->yokla();
        _durum_degisti();
    } else {
        _doldur(std::move(yeni), !baska);
        _kaydi_kur(nullptr);
    }
    // Another idea opens at its title, never at the place the one before was left; the same
    // idea shown again (a refresh) stays where the user is.
    if (baska) {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    }
}

void FikirKarti::okumada(bool okunuyor)
{
    if (okunuyor == _okumada) return;
    _okumada = okunuyor;
    // The status strip lies outside the scrolled part, so it stays readable.
    widget()->setEnabled(!okunuyor);
    // The line's colour goes with its text: the notice of a read is no warning.
    if (okunuyor) {
        _okuma_oncesi = durum->text();
        _okuma_oncesi_uyari = _durum_uyari;
        durum->setText(OKUNUYOR);
        _durum_uyarisi(false);
    } else if (durum->text() == OKUNUYOR) {
        durum->setText(std::exchange(_okuma_oncesi, {}));
        _durum_uyarisi(_okuma_oncesi_uyari);
    }
}

void FikirKarti::_doldur(defter::Fikir yeni, bool ayni_fikir)
{
    if (!ayni_fikir) urunler->fikir_degisti();
    fikir = std::move(yeni);
    // Nothing below throws: a fill that stopped halfway would leave the previous idea's
    // values in boxes that the next save writes into this one.
    const QScopedValueRollback dolum(_yukleniyor, true);
    // A label given its own text again does nothing; a tooltip or a clear would still tell
    // the label, which lays the card out again.
    tarih->setText(QStringLiteral("Oluşturma ") + _tarih(fikir->olusturma()) + QStringLiteral(" · klasör ") +
                   fikir->kimlik);
    if (tarih->toolTip() != tarih->text()) tarih->setToolTip(tarih->text());
    _kayittan_goster(true, !ayni_fikir);
    if (!ayrinti_kimlikleri.isEmpty()) ayrinti_dugme->setChecked(_ayrinti_sayaci() > 0);
    if (!durum->text().isEmpty()) durum->clear();
    _durum_uyarisi(false);
    _eylem_durumu = false;
}

void FikirKarti::_kaydi_kur(std::unique_ptr<FikirKaydi> kayit)
{
    // The save it replaces had nothing on its way (else it went to the background): its
    // jobs, a look at most, end without it.
    _kayit.reset();
    if (!kayit) kayit = std::make_unique<FikirKaydi>(*df, *fikir, *yurutucu, yon);
    _kayit = std::move(kayit);
    FikirKaydi* k = _kayit.get();
    // One kept while its idea was away is told of its idea's card anew.
    disconnect(k, nullptr, this, nullptr);
    connect(k, &FikirKaydi::kayit_geldi, this, [this, k] { k->kaydi_al(fikir->veri.deger()); });
    connect(k, &FikirKaydi::kaydedildi, this, korumali([this](const FikirKaydi::Sonuc& s) { _kaydedildi(s); }));
    connect(k, &FikirKaydi::kaydedilemedi, this,
            korumali([this](const KayitHatasi& h, const QString& uyari) { _kaydedilemedi(h, uyari); }));
    connect(k, &FikirKaydi::durum_degisti, this, korumali([this] { _durum_degisti(); }));
    connect(k, &FikirKaydi::durum_degisti, this, &FikirKarti::kayit_durumu_degisti);
    connect(k, &FikirKaydi::eskizler_geldi, this,
            korumali([this](const std::vector<EskizSonucu>& s) { _eskizler_geldi(s); }));
    connect(k, &FikirKaydi::dosyadan_geldi, this, korumali([this] {
                _kayittan_goster(false);
                _listeyi_tazele();
                emit degisti(fikir->kimlik);
            }));
    // The question a product action may ask runs its own event loop: asked after the save's
    // signal has ended.
    connect(k, &FikirKaydi::devir_geldi, this, [this](const QString& urun, const DevirSonucu& s) {
        QMetaObject::invokeMethod(this, korumali([this, urun, s] { urunler->devir_geldi(urun, s); }),
                                  Qt::QueuedConnection);
    });
    connect(k, &FikirKaydi::bosaldi, this, [this] { _bos_mu_bak(); });
    k->izle(YOKLAMA_MS);
}

void FikirKarti::_arkaya_al()
{
    FikirKaydi* k = _kayit.get();
    k->izle(0);
    disconnect(k, nullptr, this, nullptr);
    Arkadaki a{std::make_unique<defter::Fikir>(std::move(*fikir)), std::move(_kayit)};
    const QString kimlik = a.fikir->kimlik;
    connect(k, &FikirKaydi::kayit_geldi, this, [k, f = a.fikir.get()] { k->kaydi_al(f->veri.deger()); });
    // The page's row follows what lands; a failure is said on the card, whatever idea it shows.
    connect(k, &FikirKaydi::kaydedildi, this, [this, kimlik](const FikirKaydi::Sonuc&) { emit degisti(kimlik); });
    connect(k, &FikirKaydi::eskizler_geldi, this, [this, kimlik](const std::vector<EskizSonucu>& s) {
        if (eskizle_degisti(s)) emit degisti(kimlik);
    });
    connect(k, &FikirKaydi::kaydedilemedi, this, [this, k](const KayitHatasi& h, const QString&) {
        const QString ad = kayip_adi(*kaydi(k->kimlik()));
        durum->setText(QStringLiteral("'") + ad + QStringLiteral("' fikri kaydedilemedi: ") + h.mesaj);
        _durum_uyarisi(true);
    });
    connect(k, &FikirKaydi::bosaldi, this, [this] { _bos_mu_bak(); });
    connect(k, &FikirKaydi::durum_degisti, this, &FikirKarti::kayit_durumu_degisti);
    // Its wait for the lock holds up the save of the idea on show too.
    connect(k, &FikirKaydi::durum_degisti, this, korumali([this] { _durum_degisti(); }));
    _arkada.push_back(std::move(a));
}

void FikirKarti::_bos_mu_bak()
{
    // Dropped after its signal has ended, unless it took work again meanwhile.
    QMetaObject::invokeMethod(
        this, [this] { std::erase_if(_arkada, [](const Arkadaki& a) { return a.kayit->bos(); }); },
        Qt::QueuedConnection);
}

bool FikirKarti::kilit_bekleniyor() const
{
    return _kayit && _kayit->durum() == FikirKaydi::Durum::KilitBekleniyor;
}

bool FikirKarti::yolda() const
{
    const auto yaziliyor = [](const FikirKaydi& k) { return k.durum() == FikirKaydi::Durum::Yaziliyor; };
    return (_kayit && yaziliyor(*_kayit)) ||
           std::any_of(_arkada.begin(), _arkada.end(), [&](const Arkadaki& a) { return yaziliyor(*a.kayit); });
}

bool FikirKarti::bos() const
{
    return (!_kayit || (_kayit->bos() && !_kayit->bakiyor())) && _arkada.empty();
}

const defter::Fikir* FikirKarti::kaydi(const QString& kimlik) const
{
    if (fikir && fikir->kimlik == kimlik) return &*fikir;
    for (const Arkadaki& a : _arkada)
        if (a.fikir->kimlik == kimlik) return a.fikir.get();
    return nullptr;
}

std::vector<FikirKarti::Birakilacak> FikirKarti::_birakilacaklar(bool kapanis) const
{
    // Why an idea's save would drop its edits: failed (or tried again after failing); at the
    // end, also one that only waits for another program's lock, which left for another idea
    // goes on waiting.
    const auto neden = [kapanis](const FikirKaydi& k) -> std::optional<std::pair<QString, bool>> {
        switch (k.durum()) {
            case FikirKaydi::Durum::Basarisiz:
                return std::make_pair(k.hata() ? k.hata()->mesaj : QString(), false);
            case FikirKaydi::Durum::KilitBekleniyor:
                if (kapanis) return std::make_pair(BEKLEME_NEDENI, true);
                return std::nullopt;
            case FikirKaydi::Durum::Yaziliyor:
                // A failed save tried again (the card's own kaydet() before leaving, too) may
                // well fail again: until it lands, the failure stands.
                if (k.hata()) return std::make_pair(k.hata()->mesaj, false);
                return std::nullopt;
            case FikirKaydi::Durum::Kaydedildi:
                return std::nullopt;
        }
        return std::nullopt;
    };
    std::vector<Birakilacak> b;
    if (_kayit)
        if (const auto n = neden(*_kayit)) b.push_back({_kayit.get(), {kayip_adi(*fikir), n->first, n->second, true}});
    for (const Arkadaki& a : _arkada)
        if (const auto n = neden(*a.kayit))
            b.push_back({a.kayit.get(), {kayip_adi(*a.fikir), n->first, n->second, false}});
    return b;
}

bool FikirKarti::ayrilabilir(bool kapanis)
{
    kaydet();
    std::vector<Birakilacak> birakilacak = _birakilacaklar(kapanis);
    const bool adres = kapanis && urunler->adres_bekliyor();
    if (birakilacak.empty() && !adres) return true;
    // The edits could not be written, or at the end still wait for another program: leaving
    // drops them, so the user decides, naming every idea; "Hayır" keeps them all, the idea on
    // show and its edits on the card.
    std::vector<Kayip> kayiplar;
    for (const Birakilacak& x : birakilacak) kayiplar.push_back(x.kayip);
    if (!sor(birakma_sorusu(kayiplar, adres, kapanis))) return false;
    // The question's event loop may have let saves land meanwhile: only what still would be
    // dropped is let go, each named in the log. Nothing writes those edits later behind the
    // user's back; the card's records keep them until the idea is read again.
    birakilacak = _birakilacaklar(kapanis);
    if (kapanis) urunler->adresi_birak();
    bool gosterilen = false;
    for (const Birakilacak& x : birakilacak) {
        gunluk::uyari(QStringLiteral("Kaydedilemeyen değişiklikler bırakıldı"), x.kayit->kimlik());
        (void)x.kayit->birak();
        gosterilen = gosterilen || x.kayip.gosterilen;
    }
    std::erase_if(_arkada, [](const Arkadaki& a) { return a.kayit->bos(); });
    if (gosterilen) {
        // A new save of the idea on show starts from the card's record, with a look at the file.
        _kaydi_kur(nullptr);
        _kayit->yokla();
    }
    if (!birakilacak.empty()) {
        if (!durum->text().isEmpty()) durum->clear();
        _durum_uyarisi(false);
    }
    return true;
}

std::optional<long long> FikirKarti::_kayitli_asama() const
{
    try {
        return fikir->asama();
    } catch (const BicimHatasi&) {
        // A stored stage that is no number shows as unknown and stays as stored.
        return std::nullopt;
    }
}

QLineEdit* FikirKarti::_satir_kutusu(const KartAlani& a) const
{
    switch (a.tur) {
        case KartAlani::Tur::Baslik:
            return baslik;
        case KartAlani::Tur::Etiketler:
            return etiketler;
        case KartAlani::Tur::Cevap:
            return cevaplar.at(a.kimlik);
        case KartAlani::Tur::Sayi:
            return sayilar.at(a.kimlik).sayi;
        case KartAlani::Tur::Not:
        case KartAlani::Tur::Asama:
        case KartAlani::Tur::Hazirlik:
        case KartAlani::Tur::Eskizler:
            return nullptr;
    }
    return nullptr;
}

std::vector<KutuMetni> FikirKarti::_kutu_metinleri() const
{
    std::vector<KutuMetni> kutular;
    kutular.reserve(_tablo.alanlar().size());
    for (const KartAlani& a : _tablo.alanlar()) {
        switch (a.tur) {
            case KartAlani::Tur::Baslik:
                kutular.push_back({baslik->text(), {}});
                break;
            case KartAlani::Tur::Not:
                kutular.push_back({not_metni(anlatim), {}});
                break;
            case KartAlani::Tur::Etiketler:
                kutular.push_back({etiketler->text(), {}});
                break;
            case KartAlani::Tur::Cevap:
                kutular.push_back({cevaplar.at(a.kimlik)->text(), {}});
                break;
            case KartAlani::Tur::Sayi: {
                const SayiKutusu& k = sayilar.at(a.kimlik);
                kutular.push_back({k.sayi->text(), k.birim->currentData().toString()});
                break;
            }
            case KartAlani::Tur::Asama:
            case KartAlani::Tur::Hazirlik:
            case KartAlani::Tur::Eskizler:
                kutular.push_back({});
                break;
        }
    }
    return kutular;
}

void FikirKarti::_kayittan_goster(bool hepsi, bool temiz)
{
    const QScopedValueRollback dolum(_yukleniyor, true);
    // The box with the focus, and its cursor: it keeps its place in a new text. The window's
    // focus box, which it keeps while another window is active (a read on activation may come
    // before the focus is back).
    const QWidget* odakta = window()->focusWidget();
    std::optional<std::pair<std::size_t, int>> odak;
    const auto& alanlar = _tablo.alanlar();
    for (std::size_t i = 0; i < alanlar.size() && !odak; ++i) {
        const KartAlani& a = alanlar[i];
        if (a.tur == KartAlani::Tur::Not && odakta == anlatim)
            odak = {{i, anlatim->textCursor().position()}};
        else if (QLineEdit* kutu = _satir_kutusu(a); kutu && odakta == kutu)
            odak = {{i, kutu->cursorPosition()}};
    }
    bool asama = false;
    bool eskiz = false;
    for (const KartDurumu::Gosterim& g : _tablo.goster(fikir->veri.deger(), _kutu_metinleri(), hepsi, odak)) {
        const KartAlani& a = alanlar[g.sira];
        const QString& m = g.metin.metin;
        const auto satir = [&](QLineEdit* kutu) {
            metin_koy(kutu, m, g.imlec, temiz);
            _tablo.gosterildi(g.sira, {kutu->text(), {}});
        };
        switch (a.tur) {
            case KartAlani::Tur::Baslik:
                // A long title shows its beginning, not the end where setText leaves the cursor.
                metin_koy(baslik, m, g.imlec >= 0 ? g.imlec : 0, temiz);
                _tablo.gosterildi(g.sira, {baslik->text(), {}});
                break;
            case KartAlani::Tur::Not: {
                if (temiz || not_metni(anlatim) != m)
                    not_yaz(anlatim, m);
                else if (g.imlec < 0)
                    not_basa(anlatim);
                if (g.imlec >= 0) {
                    QTextCursor imlec = anlatim->textCursor();
                    imlec.setPosition(std::min(g.imlec, static_cast<int>(anlatim->document()->characterCount()) - 1));
                    anlatim->setTextCursor(imlec);
                }
                _tablo.gosterildi(g.sira, {not_metni(anlatim), {}});
                break;
            }
            case KartAlani::Tur::Etiketler:
                satir(etiketler);
                break;
            case KartAlani::Tur::Cevap:
                satir(cevaplar.at(a.kimlik));
                break;
            case KartAlani::Tur::Sayi: {
                const SayiKutusu& k = sayilar.at(a.kimlik);
                metin_koy(k.sayi, m, g.imlec, temiz);
                const int sira = g.metin.birim.isEmpty() ? -1 : k.birim->findData(g.metin.birim);
                k.birim->setCurrentIndex(sira > 0 ? sira : 0);
                _tablo.gosterildi(g.sira, {k.sayi->text(), k.birim->currentData().toString()});
                break;
            }
            case KartAlani::Tur::Asama:
            case KartAlani::Tur::Hazirlik:
                asama = true;
                break;
            case KartAlani::Tur::Eskizler:
                eskiz = true;
                break;
        }
    }
    if (!ayrinti_kimlikleri.isEmpty()) _ayrinti_sayaci();
    if (asama) _asama_goster(_kayitli_asama());
    if (eskiz) _eskizleri_goster();
}

bool FikirKarti::eventFilter(QObject* nesne, QEvent* olay)
{
    // A new text or font changes the strip's height: its layout asks for a new size first.
    if (nesne == durum_seridi && olay->type() == QEvent::LayoutRequest) _durum_yerlestir();
    return DikeyKaydirma::eventFilter(nesne, olay);
}

// --- saving ------------------------------------------------------------------------------

void FikirKarti::kaydet(bool hemen)
{
    _kaydet(hemen, {}, true);
}

void FikirKarti::_kaydet(bool hemen, std::vector<Degisiklik> ek, bool listele)
{
    zamanlayici->stop();
    if (!fikir || _yukleniyor || !_kayit) return;
    KayitIstegi istek = _tablo.yaz(*fikir, _kutu_metinleri());
    for (Degisiklik& d : ek) istek.degisiklikler.push_back(std::move(d));
    istek.listele = listele;
    istek.zorla = hemen;
    // Nothing changed and nothing failed before: nothing is written, but a refused number says so.
    if (!hemen && istek.bos() && _kayit->durum() != FikirKaydi::Durum::Basarisiz) {
        if (!istek.uyari.isEmpty()) {
            durum->setText(istek.uyari);
            _durum_uyarisi(true);
        }
        return;
    }
    _son_uyari = istek.uyari;
    _eylem_durumu = false;
    _kayit->kaydet(std::move(istek));
}

void FikirKarti::_durum_degisti()
{
    if (!_kayit) return;
    // Also a save queued behind another idea's that waits for the lock: the runner tells it.
    if (_kayit->durum() != FikirKaydi::Durum::KilitBekleniyor) return;
    QString metin = QStringLiteral("Kaydedilmeyi bekliyor: ") + BEKLEME_NEDENI + QStringLiteral("…");
    if (!_son_uyari.isEmpty()) metin += QStringLiteral(" · ") + _son_uyari;
    durum->setText(metin);
    _durum_uyarisi(!_son_uyari.isEmpty());
}

void FikirKarti::_kaydedilemedi(const KayitHatasi& hata, const QString& uyari)
{
    // An action's own outcome, said after the save it handed over, stays on the line (a Word
    // draft that could not be made, a program started): the failure stays in the log, and
    // the leave and close questions name it.
    if (_eylem_durumu) return;
    QString metin = QStringLiteral("Kaydedilemedi: ") + hata.mesaj;
    if (!uyari.isEmpty()) metin += QStringLiteral(" · ") + uyari;
    durum->setText(metin);
    _durum_uyarisi(true);
}

void FikirKarti::_kaydedildi(const FikirKaydi::Sonuc& sonuc)
{
    _kayittan_goster(false);
    QString metin = sonuc.cakisanlar.isEmpty()
                        ? QStringLiteral("Kaydedildi ") + zaman::saat(QTime::currentTime()).left(5)
                        : KartDurumu::cakisma_metni(sonuc.cakisanlar);
    if (!sonuc.uyari.isEmpty()) metin += QStringLiteral(" · ") + sonuc.uyari;
    // A save behind it still waits for the lock: the status line keeps saying so.
    if (_kayit->durum() == FikirKaydi::Durum::KilitBekleniyor) {
        _durum_degisti();
    } else if (!_eylem_durumu) {
        durum->setText(metin);
        _durum_uyarisi(!sonuc.uyari.isEmpty() || !sonuc.cakisanlar.isEmpty());
    }
    _listeyi_tazele(sonuc.listele);
    emit degisti(fikir->kimlik);
}

// --- stage view and checklist ------------------------------------------------------------

void FikirKarti::_asama_goster(std::optional<long long> no)
{
    const KartVerisi::Asama* kayit = no ? _veri.asama(*no) : nullptr;
    // An exclusive group ignores unchecking its checked button, and an unknown stage has none.
    asama_grubu->setExclusive(false);
    for (auto& [n, dugme] : asama_dugmeleri) {
        dugme->setChecked(kayit && n == *no);
        const QString ad = kayit && n < *no ? QStringLiteral("gecmis") : QStringLiteral("asama");
        // The sheet's rules follow the name only at a new polish, which lays the card out and
        // paints it again: done for the buttons whose name changes alone.
        if (dugme->objectName() == ad) continue;
        dugme->setObjectName(ad);
        dugme->style()->unpolish(dugme);
        dugme->style()->polish(dugme);
        dugme->updateGeometry();
    }
    asama_grubu->setExclusive(true);

    if (!kayit) {
        asama_ozet->setText(QStringLiteral("Bilinmeyen aşama"));
        if (!asama_urunler->text().isEmpty()) asama_urunler->clear();
        hazirlik->_hazirlik_goster(std::nullopt);
        if (!ayrinti_kimlikleri.isEmpty()) _ayrinti_sayaci();
        return;
    }
    // The stage's title and summary are curated text whose markup is meant to show.
    asama_ozet->setText(QStringLiteral("<b>") + QString::number(*no) + QStringLiteral(" · ") + kayit->baslik +
                        QStringLiteral("</b> — ") + kayit->ozet);
    asama_urunler->setText(kayit->programlar);
    hazirlik->_hazirlik_goster(no);
    if (!ayrinti_kimlikleri.isEmpty()) _ayrinti_sayaci();
}

void FikirKarti::_listeyi_tazele(bool klasorleri_say)
{
    if (!ayrinti_kimlikleri.isEmpty()) _ayrinti_sayaci();
    hazirlik->_hazirlik_tazele(klasorleri_say);
}

// --- reactions ---------------------------------------------------------------------------

void FikirKarti::_degisiklik()
{
    if (_yukleniyor || !fikir) return;
    zamanlayici->start();
}

void FikirKarti::_etkinlesti()
{
    // Another copy of the program or a sibling may have written the idea meanwhile: what
    // the user has not typed over follows the file (looked at also while inactive).
    if (_kayit) _kayit->yokla();
    hazirlik->_kurulu_yokla();
    _listeyi_tazele();
}

void FikirKarti::_ayrinti_ac(bool acik)
{
    ayrinti_ic->setVisible(acik);
    ayrinti_dugme->setText(acik ? QStringLiteral("Gizle") : QStringLiteral("Göster"));
}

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
    fikir->asama_ayarla(no);
    _asama_goster(no);
    _tablo.cizildi(KartAlani::Tur::Asama, fikir->veri.deger());
    // The new rows were listed just now: the save does not list them again.
    _kaydet(true, {degisiklik(fikir->veri.deger(), "asama")}, false);
}

void FikirKarti::_hazirlik_isaretlendi(const QString& kimlik, bool acik)
{
    if (!fikir || _yukleniyor) return;
    fikir->hazirlik_isaretle(kimlik, acik);
    _tablo.cizildi(KartAlani::Tur::Hazirlik, fikir->veri.deger());
    _listeyi_tazele();
    // A tick changes no folder: the save after it does not list them again.
    _kaydet(true, {degisiklik(fikir->veri.deger(), "hazirlik", json::u8(kimlik))}, false);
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
            const json::Deger* ad = json::uye(k, "ad");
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
    // An empty list (the chooser cancelled) still refreshes the list and the handover files.
    if (!fikir || !_kayit) return;
    _kayit->eskiz_ekle(yollar);
}

void FikirKarti::_eskizler_geldi(const std::vector<EskizSonucu>& sonuclar)
{
    if (durum->text() == PANO_EKLENIYOR && _png->suren() == 0) durum->clear();
    _kayittan_goster(false);
    for (const EskizSonucu& s : sonuclar) {
        if (!s.hata) continue;
        if (_pano_kapanisi) _kapanista_reddedildi = true;
        // A sketch whose file is in the folder but whose record could not be written: a
        // failed save, which the next save or leaving the idea tries again.
        durum->setText(s.kaydi_kaldi ? QStringLiteral("Kaydedilemedi: ") + s.hata->mesaj : s.hata->mesaj);
        _durum_uyarisi(s.kaydi_kaldi);
    }
    if (eskizle_degisti(sonuclar)) emit degisti(fikir->kimlik);
}

void FikirKarti::_yapistir()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const QStringList dosyalar = resim_dosyalari(mime);
    if (!dosyalar.isEmpty()) {
        _eskiz_ekle(dosyalar);
        return;
    }
    if (!fikir) return;
    const std::optional<PanoResmi> resim = pano_resmi(mime);
    if (!resim) return;
    if (!resim->hata.isEmpty()) {
        pano_eklenemedi(resim->hata);
        durum->setText(resim->hata);
        return;
    }
    // A large picture takes seconds to encode: the window goes on meanwhile.
    const QString kimlik = fikir->kimlik;
    durum->setText(PANO_EKLENIYOR);
    _durum_uyarisi(false);
    _png->baslat(
        *resim,
        [this, kimlik](const QByteArray& bayt, const QString& hata) { _yapistirilan_geldi(kimlik, bayt, hata); },
        // The card's end: the picture goes to its idea through the notebook alone.
        [df = df, y = yurutucu, kimlik](const QByteArray& bayt, const QString& hata) {
            if (!hata.isEmpty()) return pano_eklenemedi(kimlik + QStringLiteral(" · ") + hata);
            ayrilmis_fikre_yapistir(*y, *df, kimlik, bayt, Teslimat(nullptr), {});
        });
}

bool FikirKarti::kapanabilir(std::function<void()> sonra)
{
    // Its record is written after the encode, through the save: a refusal comes after the
    // close it waited for went on.
    if (std::exchange(_kapanista_reddedildi, false)) {
        _pano_kapanisi = false;
        return false;
    }
    if (_png->suren() == 0) return true;
    _pano_kapanisi = true;
    durum->setText(PANO_KAPANIS);
    _durum_uyarisi(false);
    // A picture refused meanwhile leaves its reason in place of the notice: the window stays.
    _png->bitince([this, sonra = std::move(sonra)] {
        if (durum->text() == PANO_KAPANIS) sonra();
    });
    return false;
}

void FikirKarti::_yapistirilan_geldi(const QString& kimlik, const QByteArray& bayt, const QString& hata)
{
    // Refused only once decoded (a size its header did not tell): said as a refusal at the paste is.
    if (!hata.isEmpty()) {
        const bool gosterilen = fikir && fikir->kimlik == kimlik;
        pano_eklenemedi(gosterilen ? hata : kimlik + QStringLiteral(" · ") + hata);
        if (gosterilen || (durum->text() == PANO_EKLENIYOR && _png->suren() == 0)) {
            durum->setText(gosterilen ? hata : QString());
            _durum_uyarisi(false);
        }
        return;
    }
    if (fikir && fikir->kimlik == kimlik && _kayit) return _kayit->eskiz_yapistir(bayt);
    // Left while its save is on its way: through that save, which holds its record.
    for (Arkadaki& a : _arkada)
        if (a.fikir->kimlik == kimlik) return a.kayit->eskiz_yapistir(bayt);
    // Else through the notebook alone, which merges only the sketch's record into the file.
    if (durum->text() == PANO_EKLENIYOR && _png->suren() == 0) durum->clear();
    ayrilmis_fikre_yapistir(*yurutucu, *df, kimlik, bayt, _teslim,
                            [this, kimlik](const std::optional<KayitHatasi>& hata) {
                                if (!hata) emit degisti(kimlik);
                            });
}

}  // namespace kr::pencere
