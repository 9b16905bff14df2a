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
#include "kr/pencere/hata_yakala.h"
#include "kr/pencere/kacis.h"
#include "kr/pencere/bilesen/not_kutusu.h"
#include "kr/pencere/bilesen/saran_kutu.h"
#include "kr/pencere/bilesen/sayi_dogrulayici.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/yonlendirme.h"
#include "kr/zaman.h"

// The card's product actions (checklist links, opening products, handover files, drafts and
// the management address) are in fikir_karti_urunler.cpp.

namespace kr::pencere {

namespace {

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

// Every save of the card (its boxes, stage, marks and sketches) that found the idea's file
// missing or unreadable wrote the card's record whole: the log says so.
void okunamadiysa_gunlukle(const defter::Kayit& kayit, const QString& kimlik)
{
    if (!kayit.birlesti)
        gunluk::uyari(QStringLiteral("Fikir dosyası okunamadı, kartın kaydı yazıldı"),
                      kimlik + QStringLiteral(" · ") + kayit.neden);
}

// A sketch whose file is in the folder but whose record could not be written: a failed save,
// shown as one, which the next save or leaving the idea tries again.
class EskizKaydiKaldi : public defter::DefterHatasi {
public:
    using DefterHatasi::DefterHatasi;
};

// The status line while a pasted picture is encoded.
const QString PANO_EKLENIYOR = QStringLiteral("Panodaki resim ekleniyor…");

void pano_eklenemedi(const QString& neden)
{
    gunluk::uyari(QStringLiteral("Eskiz eklenemedi"), QStringLiteral("pano: ") + neden);
}

// A pasted picture for the idea `kimlik`, which the card has left (or is ending): added
// through the notebook alone, which merges only the sketch's record into the idea's file.
// What goes wrong goes to the log. True when it was added.
bool pano_eskizi_defterle(defter::Defter& df, const QString& kimlik, const QByteArray& bayt)
{
    std::optional<defter::Fikir> f = df.getir(kimlik);
    if (!f) {
        pano_eklenemedi(kimlik + QStringLiteral(" · fikir bulunamadı"));
        return false;
    }
    defter::Kayit sonuc;
    if (!yakala<defter::DefterHatasi, DosyaHatasi>(
            [&] {
                (void)df.eskiz_ekle_veri(*f, bayt, QStringLiteral(".png"), QStringLiteral("pano"), nullptr, &sonuc);
            },
            [&](const Hata& e) { pano_eklenemedi(kimlik + QStringLiteral(" · ") + e.mesaj()); }))
        return false;
    okunamadiysa_gunlukle(sonuc, kimlik);
    gunluk::bilgi(QStringLiteral("Eskiz yapıştırıldı"), kimlik);
    return true;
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
      acici(acici_ ? std::move(acici_) : kurulu::varsayilan_acici()),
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
      _png(std::make_unique<PngKodlamalari>(this))
{
    _diyaloglari_kur();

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

FikirKarti::~FikirKarti() = default;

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
    connect(hazirlik, &HazirlikListesi::taslak_istendi, this, &FikirKarti::_taslak_olustur);
    connect(hazirlik, &HazirlikListesi::ac_istendi, this, &FikirKarti::_urun_ac);
    connect(hazirlik, &HazirlikListesi::hazirla_istendi, this, &FikirKarti::_hazirla);
    connect(hazirlik, &HazirlikListesi::adres_istendi, this, &FikirKarti::_adres_degistir);
    connect(hazirlik, &HazirlikListesi::klasor_istendi, this, &FikirKarti::_klasor_ac);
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
    durum = _etiket(QString(), {.renk = SOLUK}, true);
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

void FikirKarti::goster(const defter::Fikir& yeni)
{
    kaydet();
    // The idea on show, shown again while its save fails: the card keeps the user's edits
    // (the file holds older content) and its status line says that the save failed.
    if (_kayit_bekliyor && fikir && fikir->kimlik == yeni.kimlik) return;
    // What failed for the idea that leaves is said on the card it leaves for; its pending
    // write goes with it (the idea is read again from its file when it is shown again).
    const QString onceki_hata = _kayit_bekliyor ? _kayit_hatasi : QString();
    _kayit_bekliyor = false;
    _bekleyis.reset();
    const bool baska = !fikir || fikir->kimlik != yeni.kimlik;
    _doldur(yeni, !baska);
    if (!onceki_hata.isEmpty()) {
        durum->setText(QStringLiteral("Önceki fikir kaydedilemedi: ") + onceki_hata);
        _durum_uyarisi(true);
    }
    // Another idea opens at its title, never at the place the one before was left; the same
    // idea shown again (a refresh) stays where the user is.
    if (baska) {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    }
}

void FikirKarti::_doldur(const defter::Fikir& yeni, bool ayni_fikir)
{
    fikir = yeni;
    _tablo.okundu(fikir->veri.deger());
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
}

bool FikirKarti::ayrilabilir(bool kapanis)
{
    kaydet();
    if (_bekleyis) {
        // The save waits for another program's lock: leaving gives it one wait more.
        std::unique_ptr<dosya::Kilit> kilit = _bekleyis->bekle(df->kilit_bekleme);
        _bekleyis.reset();
        if (kilit)
            _yaz(std::move(kilit), _tablo.yaz(*fikir, _kutu_metinleri()));
        else
            _kayit_hatasi = QStringLiteral("Kilit beklenirken süre doldu");
    }
    if (!_kayit_bekliyor) return true;
    // The edits could not be written, also on this second try: leaving drops them, so the
    // user decides; "Hayır" keeps the idea and its edits on the card.
    // A reason that is a sentence of its own ends with its own period.
    QString neden = _kayit_hatasi;
    if (neden.endsWith(QLatin1Char('.'))) neden.chop(1);
    const QString soru = QStringLiteral("Bu fikirdeki değişiklikler kaydedilemedi: ") + neden +
                         QStringLiteral(". Devam edilirse kaybolur. Yine de ") +
                         (kapanis ? QStringLiteral("kapatılsın mı?") : QStringLiteral("devam edilsin mi?"));
    if (!sor(soru)) {
        // Kept: a save that waited for the lock waits again, and lands when it comes.
        if (_kayit_hatasi == QStringLiteral("Kilit beklenirken süre doldu")) kaydet(true);
        return false;
    }
    // Let go: the card shows the idea as it was last read, so that nothing writes the edits
    // later behind the user's back.
    gunluk::uyari(QStringLiteral("Kaydedilemeyen değişiklikler bırakıldı"), fikir->kimlik);
    _kayit_bekliyor = false;
    _doldur(defter::Fikir(fikir->kimlik, _tablo.okunan(), fikir->klasor));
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
            default:
                kutular.push_back({});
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
        else if (a.kutu() && a.tur != KartAlani::Tur::Not) {
            QLineEdit* kutu = a.tur == KartAlani::Tur::Baslik      ? baslik
                              : a.tur == KartAlani::Tur::Etiketler ? etiketler
                              : a.tur == KartAlani::Tur::Cevap     ? cevaplar.at(a.kimlik)
                                                                   : sayilar.at(a.kimlik).sayi;
            if (odakta == kutu) odak = {{i, kutu->cursorPosition()}};
        }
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

void FikirKarti::_dosyadan_oku()
{
    std::optional<json::Deger> dosyadaki;
    try {
        dosyadaki = json::nesne_oku(dosya::birlestir(fikir->klasor, defter::DOSYA));
    } catch (const Hata&) {
        // Gone or unreadable: the next save tells; the card keeps what it shows.
        return;
    }
    if (json::esit(*dosyadaki, _tablo.okunan())) return;
    // Another writer's changes join the card's record as a save's merge would bring them;
    // the file as read now is the base of the card's next save.
    fikir->veri = defter::birlestir(_tablo.okunan(), fikir->veri.deger(), *dosyadaki);
    _tablo.okundu(std::move(*dosyadaki));
    _kayittan_goster(false);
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
    zamanlayici->stop();
    if (!fikir || _yukleniyor) return;
    defter::Fikir& f = *fikir;

    const json::Deger once = f.veri.deger();
    const QString uyari = _tablo.yaz(f, _kutu_metinleri());
    if (!hemen && !_kayit_bekliyor && json::esit(once, f.veri.deger())) {
        if (!uyari.isEmpty()) {
            durum->setText(uyari);
            _durum_uyarisi(true);
        }
        return;
    }
    // Pending until the write succeeds, also when an error this card does not handle stops it.
    _kayit_bekliyor = true;
    // A save already waits for the lock: it writes the record as it stands when the lock comes.
    if (_bekleyis) return _beklemede_goster(uyari);
    std::unique_ptr<dosya::Kilit> kilit;
    if (!yakala<DosyaHatasi>([&] { kilit = dosya::Kilit::dene(df->kilit_yolu()); },
                             [&](const Hata& e) { _kaydedilemedi(e); }))
        return;
    if (kilit) return _yaz(std::move(kilit), uyari);
    // Another program holds the lock: a thread waits for it, and the window goes on.
    const QString kimlik = f.kimlik;
    const auto teslim = [this, kimlik](std::unique_ptr<dosya::Kilit> k) {
        korumali([&] { _kilit_geldi(std::move(k), kimlik); })();
    };
    if (!yakala<DosyaHatasi>(
            [&] { _bekleyis = std::make_unique<dosya::KilitBekleyisi>(df->kilit_yolu(), this, teslim); },
            [&](const Hata& e) { _kaydedilemedi(e); }))
        return;
    gunluk::seyrek(QStringLiteral("Kayıt fikir defterinin kilidini bekliyor"), kimlik);
    _kayit_hatasi = BEKLEME_NEDENI;
    _beklemede_goster(uyari);
}

void FikirKarti::_beklemede_goster(const QString& uyari)
{
    QString metin = QStringLiteral("Kaydedilmeyi bekliyor: ") + BEKLEME_NEDENI + QStringLiteral("…");
    if (!uyari.isEmpty()) metin += QStringLiteral(" · ") + uyari;
    durum->setText(metin);
    _durum_uyarisi(!uyari.isEmpty());
}

void FikirKarti::_kaydedilemedi(const Hata& e)
{
    gunluk::hata(QStringLiteral("Fikir kaydedilemedi"), &e, fikir->kimlik);
    _kayit_hatasi = e.mesaj();
    durum->setText(QStringLiteral("Kaydedilemedi: ") + e.mesaj());
    _durum_uyarisi(true);
}

void FikirKarti::_kilit_geldi(std::unique_ptr<dosya::Kilit> kilit, const QString& kimlik)
{
    _bekleyis.reset();
    // The idea the save waited for has left the card (its edits let go): the lock goes back.
    if (!fikir || fikir->kimlik != kimlik || !_kayit_bekliyor) return;
    // The system's lock call failed: a save of its own meets the failure with its reason.
    if (!kilit) return kaydet(true);
    zamanlayici->stop();
    _yaz(std::move(kilit), _tablo.yaz(*fikir, _kutu_metinleri()));
}

void FikirKarti::_yaz(std::unique_ptr<dosya::Kilit> kilit, const QString& uyari)
{
    defter::Fikir& f = *fikir;
    const json::Deger benim = f.veri.deger();
    defter::Kayit kayit;
    if (!yakala<defter::DefterHatasi, DosyaHatasi>([&] { kayit = df->guncelle(f, _tablo.okunan(), *kilit); },
                                                   [&](const Hata& e) { _kaydedilemedi(e); }))
        return;
    // The handover files follow under the same lock: taking it again could wait on the GUI
    // thread for another writer that got in between.
    _devir_guncelle(kilit.get());
    kilit.reset();
    _kayit_bekliyor = false;
    const QStringList cakisan = kayit.dosyadaki ? _tablo.cakisanlar(benim, *kayit.dosyadaki) : QStringList();
    _tablo.kaydedildi();
    _tablo.okundu(f.veri.deger());
    okunamadiysa_gunlukle(kayit, f.kimlik);
    _kayittan_goster(false);
    gunluk::seyrek(QStringLiteral("Fikir kaydedildi"), f.kimlik);
    QString metin = cakisan.isEmpty() ? QStringLiteral("Kaydedildi ") + zaman::saat(QTime::currentTime()).left(5)
                                      : KartDurumu::cakisma_metni(cakisan);
    if (!cakisan.isEmpty())
        gunluk::uyari(QStringLiteral("Başka bir yerde de değiştirilen alan kaydedildi"),
                      f.kimlik + QStringLiteral(" · ") + cakisan.join(QStringLiteral(", ")));
    if (!uyari.isEmpty()) metin += QStringLiteral(" · ") + uyari;
    durum->setText(metin);
    _durum_uyarisi(!uyari.isEmpty() || !cakisan.isEmpty());
    _listeyi_tazele(_kayitta_listele);
    emit degisti(f.kimlik);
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
    // the user has not typed over follows the file.
    if (fikir && !_yukleniyor) _dosyadan_oku();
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
    const QScopedValueRollback bir_kez(_kayitta_listele, false);
    kaydet(true);
}

void FikirKarti::_hazirlik_isaretlendi(const QString& kimlik, bool acik)
{
    if (!fikir || _yukleniyor) return;
    fikir->hazirlik_isaretle(kimlik, acik);
    _tablo.cizildi(KartAlani::Tur::Hazirlik, fikir->veri.deger());
    _listeyi_tazele();
    // A tick changes no folder: the save after it does not list them again.
    const QScopedValueRollback bir_kez(_kayitta_listele, false);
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
    if (!fikir) return;
    for (const QString& yol : yollar) {
        auto eklenemedi = [&](const Hata& e) {
            gunluk::uyari(QStringLiteral("Eskiz eklenemedi"),
                          defter::dosya_adi(yol) + QStringLiteral(": ") + e.mesaj());
            durum->setText(e.mesaj());
            if (dynamic_cast<const EskizKaydiKaldi*>(&e)) _durum_uyarisi(true);
        };
        if (yakala<defter::DefterHatasi, DosyaHatasi>([&] { (void)_eskiz_kaydet(yol, nullptr); }, eklenemedi))
            gunluk::bilgi(QStringLiteral("Eskiz eklendi"), fikir->kimlik);
    }
    _kayittan_goster(false);
    _devir_guncelle();
    emit degisti(fikir->kimlik);
}

json::Deger FikirKarti::_eskiz_kaydet(const QString& yol, const QByteArray* bayt)
{
    // The sketch's save carries the card's record with it, merged over the file like any
    // save of the card: the record held in memory then is the one on disk.
    const json::Deger once = fikir->veri.deger();
    defter::Kayit sonuc;
    json::Deger kayit;
    try {
        kayit = bayt ? df->eskiz_ekle_veri(*fikir, *bayt, QStringLiteral(".png"), QStringLiteral("pano"),
                                           &_tablo.okunan(), &sonuc)
                     : df->eskiz_ekle(*fikir, yol, &_tablo.okunan(), &sonuc);
    } catch (const Hata& e) {
        // Refused after the sketch's record joined the card's (its file stays in the folder):
        // an unsaved edit like a failed save of the boxes, which leaving tries again and asks about.
        if (!json::esit(once, fikir->veri.deger())) {
            _kayit_bekliyor = true;
            _kayit_hatasi = e.mesaj();
            throw EskizKaydiKaldi(QStringLiteral("Kaydedilemedi: ") + e.mesaj());
        }
        throw;
    }
    _tablo.kaydedildi();
    _tablo.okundu(fikir->veri.deger());
    _kayit_bekliyor = false;
    okunamadiysa_gunlukle(sonuc, fikir->kimlik);
    return kayit;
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
        resim->resim, [this, kimlik](const QByteArray& bayt) { _yapistirilan_geldi(kimlik, bayt); },
        [df = df, kimlik](const QByteArray& bayt) { (void)pano_eskizi_defterle(*df, kimlik, bayt); });
}

void FikirKarti::_yapistirilan_geldi(const QString& kimlik, const QByteArray& bayt)
{
    // The card left the idea: the picture goes to it without the card's record.
    if (!fikir || fikir->kimlik != kimlik) {
        if (pano_eskizi_defterle(*df, kimlik, bayt)) emit degisti(kimlik);
        return;
    }
    if (durum->text() == PANO_EKLENIYOR) durum->clear();
    // Image data that is no image gives empty bytes, which the notebook refuses with its message.
    auto eklenemedi = [&](const Hata& e) {
        pano_eklenemedi(e.mesaj());
        durum->setText(e.mesaj());
        if (dynamic_cast<const EskizKaydiKaldi*>(&e)) _durum_uyarisi(true);
    };
    if (!yakala<defter::DefterHatasi, DosyaHatasi>([&] { (void)_eskiz_kaydet({}, &bayt); }, eklenemedi)) return;
    gunluk::bilgi(QStringLiteral("Eskiz yapıştırıldı"), fikir->kimlik);
    _kayittan_goster(false);
    _devir_guncelle();
    // The notebook page's row counts the sketches: it follows a pasted one too.
    emit degisti(fikir->kimlik);
}

}  // namespace kr::pencere
