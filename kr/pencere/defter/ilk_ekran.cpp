#include "kr/pencere/defter/ilk_ekran.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QSizePolicy>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "kr/aile.h"
#include "kr/defter.h"
#include "kr/dosya.h"
#include "kr/gunluk.h"
#include "kr/hatalar.h"
#include "kr/metin.h"
#include "kr/pencere/diyaloglar.h"
#include "kr/pencere/bilesen/dikey_kaydirma.h"
#include "kr/pencere/bilesen/eskiz_listesi.h"
#include "kr/pencere/hata_yakala.h"
#include "kr/pencere/bilesen/not_kutusu.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"

namespace kr::pencere {

namespace {

// The message line while a pasted picture is encoded, and while the save waits.
const QString PANO_EKLENIYOR = QStringLiteral("Panodaki resim ekleniyor…");
const QString BEKLIYOR_ILETISI = QStringLiteral("Kaydedilmeyi bekliyor: ") + BEKLEME_NEDENI + QStringLiteral("…");
// The message line's errors.
const QString HATA_RENGI = QStringLiteral("#B03A2E");

constexpr int KART_GENISLIGI = 720;
// The card's side margins: the button row below the scrolled part stands in line with its boxes.
constexpr int KART_YANI = 36;

// The card: its own width where the screen has room for it.
class KartCercevesi : public QFrame {
public:
    QSize sizeHint() const override { return {KART_GENISLIGI, QFrame::sizeHint().height()}; }
};

}  // namespace

IlkEkran::IlkEkran(std::shared_ptr<defter::Defter> df_, QWidget* ust)
    : QWidget(ust), df(std::move(df_)), _teslim(this), _png(std::make_unique<PngKodlamalari>(this))
{
    dosya_sec = eskiz_secici(this);
    sor = soru_kutusu(this);

    // The card scrolls up and down where the window is too low for it; the buttons and the
    // red message stay below it, always in view, as a dialog keeps its buttons.
    auto* dis = new QVBoxLayout(this);
    dis->setContentsMargins(0, 0, 0, 0);
    dis->setSpacing(0);
    _kaydirma = new DikeyKaydirma;
    dis->addWidget(_kaydirma, 1);
    auto* icerik = new QWidget;
    icerik->setObjectName(QStringLiteral("zemin"));
    _kaydirma->setWidget(icerik);
    auto* duzen = new QVBoxLayout(icerik);
    duzen->setContentsMargins(40, 30, 40, 12);

    // Between two stretches, so that it stands in the middle and narrows with the window
    // below its own width; an alignment would measure its wrapped lines at the row's width.
    auto* kart = new KartCercevesi;
    kart->setObjectName(QStringLiteral("kart"));
    kart->setMaximumWidth(KART_GENISLIGI);
    auto* orta = new QHBoxLayout;
    orta->addStretch(1);
    orta->addWidget(kart);
    orta->addStretch(1);
    duzen->addLayout(orta);
    auto* k = new QVBoxLayout(kart);
    k->setContentsMargins(KART_YANI, 30, KART_YANI, 30);
    k->setSpacing(12);

    k->addWidget(_etiket(QStringLiteral("Fikriniz ne?"), {.boy = 26, .kalin = true, .renk = LACIVERT}, false));
    // The longer texts wrap, so that the card can narrow on a small screen.
    k->addWidget(_etiket(QStringLiteral("Aklınızdakini bir cümleyle yazın, eskiziniz varsa ekleyin.<br>"
                                        "Fikir Defteri'ne kaydolur; yol haritası sonraki adımı gösterir."),
                         {.boy = 11, .renk = SOLUK}));

    baslik = new QLineEdit;
    baslik->setPlaceholderText(QStringLiteral("ör. Rafa kendi giden kaldıraç"));
    // With a selector: a bare declaration would reach the box's right-click menu too.
    baslik->setStyleSheet(QStringLiteral("QLineEdit { font-size: 14pt; }"));
    k->addWidget(baslik);

    anlatim = new NotKutusu;
    anlatim->setPlaceholderText(QStringLiteral("Kısa not (isteğe bağlı): ne işe yarar, nereden aklınıza geldi?"));
    anlatim->setFixedHeight(90);
    k->addWidget(anlatim);

    k->addWidget(_etiket(QStringLiteral("Eskiz: fotoğrafını ya da taramasını buraya sürükleyin, panodan "
                                        "yapıştırın (Ctrl+V) ya da seçin."),
                         {.renk = SOLUK}));

    eskizler = new EskizListesi;
    // A row of thumbnails with their names, whole: on a low screen the fields scroll instead.
    eskizler->setMinimumHeight(KUCUK_RESIM + 40);
    k->addWidget(eskizler);

    // Below the scrolled part, as wide as the card and in line with its boxes.
    auto* alt = new QWidget;
    alt->setObjectName(QStringLiteral("zemin"));
    alt->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    dis->addWidget(alt);
    auto* alt_orta = new QHBoxLayout(alt);
    alt_orta->setContentsMargins(40, 0, 40, 16);
    auto* alt_kart = new KartCercevesi;
    alt_kart->setMaximumWidth(KART_GENISLIGI);
    alt_orta->addStretch(1);
    alt_orta->addWidget(alt_kart);
    alt_orta->addStretch(1);
    auto* a = new QVBoxLayout(alt_kart);
    a->setContentsMargins(KART_YANI, 0, KART_YANI, 0);
    a->setSpacing(6);

    auto* dugmeler = new QHBoxLayout;
    auto* ekle = _ekle_dugme = new QPushButton(QStringLiteral("Eskiz ekle…"));
    dugmeler->addWidget(ekle);
    dugmeler->addStretch(1);
    vazgec = new QPushButton(QStringLiteral("Vazgeç"));
    dugmeler->addWidget(vazgec);
    kaydet_dugme = new QPushButton(QStringLiteral("Kaydet"));
    kaydet_dugme->setObjectName(QStringLiteral("birincil"));
    dugmeler->addWidget(kaydet_dugme);
    a->addLayout(dugmeler);

    ileti = _etiket(QString(), {.renk = HATA_RENGI});
    // Error texts and file names are shown as they are, never read as markup. A long one
    // takes more lines (or is cut) instead of widening the card past the window.
    ileti->setTextFormat(Qt::PlainText);
    QSizePolicy ileti_boyu(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ileti_boyu.setHeightForWidth(true);
    ileti->setSizePolicy(ileti_boyu);
    a->addWidget(ileti);

    const QString slogan_metni = aile::slogan();
    if (!slogan_metni.isEmpty()) {
        duzen->addSpacing(12);
        // Wrapped on a narrow screen. As wide as the screen with its lines centred, not
        // centred by the layout, which would measure its lines at another width than its own.
        slogan = _etiket(slogan_metni, {.boy = 11, .renk = SOLUK});
        slogan->setTextFormat(Qt::PlainText);
        slogan->setAlignment(Qt::AlignHCenter);
        duzen->addWidget(slogan);
    }
    duzen->addStretch(1);

    connect(baslik, &QLineEdit::returnPressed, this, korumali([this] { kaydet(); }));
    connect(eskizler, &EskizListesi::birakildi, this, korumali([this](const QStringList& y) { _ekle(y); }));
    connect(ekle, &QPushButton::clicked, this, korumali([this](bool) { _sec(); }));
    connect(vazgec, &QPushButton::clicked, this, korumali([this](bool) {
                if (ayrilabilir()) emit vazgecildi();
            }));
    connect(kaydet_dugme, &QPushButton::clicked, this, korumali([this](bool) { kaydet(); }));

    auto* yapistir = new QShortcut(QKeySequence::Paste, this);
    yapistir->setContext(Qt::WidgetWithChildrenShortcut);
    connect(yapistir, &QShortcut::activated, this, korumali([this] { _yapistir(); }));
    // The text boxes take Ctrl+V for themselves before the shortcut sees it; their paste key
    // comes here too, so that image files on the clipboard become sketches there as well.
    baslik->installEventFilter(this);
    anlatim->installEventFilter(this);
    // Left without an idea: the pasted pictures go with it.
    connect(this, &IlkEkran::vazgecildi, this, [this] {
        _yeni_tur();
        _pano.reset();
    });
}

IlkEkran::~IlkEkran()
{
    // A save on its way goes on (the program's end waits for it); its outcome comes no more.
    _teslim.kapat();
}

bool IlkEkran::eventFilter(QObject* nesne, QEvent* olay)
{
    if ((nesne == baslik || nesne == anlatim) && olay->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(olay)->matches(QKeySequence::Paste)) {
        _yapistir();
        return true;
    }
    return QWidget::eventFilter(nesne, olay);
}

void IlkEkran::sifirla(bool vazgecilebilir)
{
    baslik->clear();
    anlatim->clear();
    bekleyen.clear();
    _yeni_tur();
    _pano.reset();
    _goster();
    ileti->clear();
    vazgec->setVisible(vazgecilebilir);
    baslik->setFocus();
    // Typing goes to the title box: it is in view, the card at its top, wherever the screen
    // was last scrolled to.
    _kaydirma->verticalScrollBar()->setValue(0);
    _kaydirma->ensureWidgetVisible(baslik, 0, 0);
}

void IlkEkran::_yeni_tur()
{
    ++_tur;
    _kodlanan = 0;
    _png->siradakileri_birak();
    _kaydet_bekliyor = false;
    if (ileti->text() == PANO_EKLENIYOR) ileti->clear();
}

QString IlkEkran::pano_klasoru() const
{
    return _pano ? _pano->path() : QString();
}

void IlkEkran::_goster()
{
    QList<QPair<QString, QString>> ogeler;
    for (const auto& yol : bekleyen) ogeler.append({yol, defter::dosya_adi(yol)});
    eskizler->doldur(ogeler);
}

void IlkEkran::_ekle(const QStringList& yollar)
{
    if (_yolda) return;
    const qsizetype onceki = bekleyen.size();
    for (const auto& yol : yollar)
        if (!bekleyen.contains(yol)) bekleyen << yol;
    _goster();
    // What was just added shows whole, wherever the fields were scrolled to: on a low screen
    // the list stands below the fold, and "Eskiz ekle…" is in the bar under it.
    if (bekleyen.size() > onceki) _kaydirma->ensureWidgetVisible(eskizler, 0, 0);
}

void IlkEkran::_sec()
{
    if (_yolda) return;
    _ekle(dosya_sec());
}

void IlkEkran::_ileti_koy(const QString& metin, bool hata)
{
    ileti->setText(metin);
    // A notice (a picture being added, a save that waits) is no error: not in the error's red.
    ileti->setStyleSheet(QStringLiteral("color: ") + (hata ? HATA_RENGI : SOLUK) + QLatin1Char(';'));
}

void IlkEkran::_bekleme_gorunumu(bool bekliyor)
{
    // What would be typed, added or pasted now would not be in the idea the save makes: the
    // boxes take nothing and, with the buttons, look so, each keeping the focus it has.
    baslik->setReadOnly(bekliyor);
    anlatim->setReadOnly(bekliyor);
    for (QWidget* w : std::initializer_list<QWidget*>{baslik, anlatim, kaydet_dugme, _ekle_dugme}) {
        w->setProperty("bekliyor", bekliyor);
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
}

std::optional<QString> IlkEkran::_pano_resmi_yaz(const QByteArray& bayt)
{
    const QString hata_basi = QStringLiteral("Panodaki resim kaydedilemedi: ");
    if (bayt.isEmpty()) {
        _ileti_koy(hata_basi + QStringLiteral("resim PNG olarak yazılamadı"));
        return std::nullopt;
    }
    // What the idea would refuse is not written either.
    try {
        defter::pano_resmi_denetle(bayt);
    } catch (const defter::DefterHatasi& e) {
        _ileti_koy(e.mesaj());
        return std::nullopt;
    }
    // A folder of this screen's own, which no other user can read or place a file in.
    if (!_pano) {
        auto klasor =
            std::make_shared<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("kiresta_pano-XXXXXX")));
        if (!klasor->isValid()) {
            gunluk::uyari(QStringLiteral("Panodaki resim kaydedilemedi"), klasor->errorString());
            _ileti_koy(hata_basi + klasor->errorString());
            return std::nullopt;
        }
        _pano = std::move(klasor);
    }
    // Created exclusively from the next number on: a file of an earlier paste is never overwritten.
    const QDir gecici(_pano->path());
    try {
        for (qsizetype n = bekleyen.size() + 1;; ++n) {
            const QString yol = QDir::toNativeSeparators(gecici.filePath(QStringLiteral("kiresta_pano_%1.png").arg(n)));
            if (dosya::yeni_yaz(yol, bayt)) return yol;
        }
    } catch (const DosyaHatasi& e) {
        gunluk::uyari(QStringLiteral("Panodaki resim kaydedilemedi"), e.mesaj());
        _ileti_koy(hata_basi + e.mesaj());
    }
    return std::nullopt;
}

void IlkEkran::_yapistir()
{
    if (_yolda) return;
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    const QStringList dosyalar = resim_dosyalari(mime);
    if (!dosyalar.isEmpty()) {
        _ekle(dosyalar);
        return;
    }
    if (!baslik->hasFocus() && !anlatim->hasFocus()) {
        if (const std::optional<PanoResmi> resim = pano_resmi(mime)) {
            if (!resim->hata.isEmpty()) return _ileti_koy(resim->hata);
            // A large picture takes seconds to encode: the window goes on meanwhile.
            ++_kodlanan;
            _ileti_koy(PANO_EKLENIYOR, false);
            _png->baslat(resim->resim, [this, tur = _tur](const QByteArray& bayt) { _yapistirilan_geldi(tur, bayt); });
            return;
        }
    }
    if (baslik->hasFocus())
        baslik->paste();
    else if (anlatim->hasFocus())
        anlatim->paste();
}

void IlkEkran::_yapistirilan_geldi(unsigned tur, const QByteArray& bayt)
{
    // Pasted for a new idea that was reset or left since: its private folder went with it.
    if (tur != _tur) return;
    --_kodlanan;
    if (ileti->text() == PANO_EKLENIYOR && _kodlanan == 0) ileti->clear();
    if (auto yol = _pano_resmi_yaz(bayt))
        _ekle({*yol});
    else
        _kaydet_bekliyor = false;  // the red line says why: the user decides again
    if (_kaydet_bekliyor && _kodlanan == 0) {
        _kaydet_bekliyor = false;
        kaydet();
    }
}

void IlkEkran::kaydet()
{
    if (_yolda) return;
    // The pictures pasted for it come first; the save follows the last of them.
    if (_kodlanan > 0) {
        _kaydet_bekliyor = true;
        _ileti_koy(PANO_EKLENIYOR, false);
        return;
    }
    // A title the notebook refuses is refused here, before anything is made on the disk.
    try {
        (void)defter::Defter::baslik_temizle(baslik->text());
    } catch (const defter::DefterHatasi& e) {
        _kaydedilemedi(kayit_hatasi(e));
        return;
    }
    const QString baslik_ = baslik->text();
    const QString not_ = metin::kirp(not_metni(anlatim));
    // The pasted pictures' folder stays while the save copies from it.
    Is<YeniFikir> is = yeni_fikir_isi(*df, baslik_, not_, bekleyen, _pano);
    is.bilet = std::make_shared<kilit::Bilet>();
    Yanit<YeniFikir> yanit;
    yanit.bekliyor = [this](std::uint64_t) {
        if (!_yolda) return;
        _yolda->bekliyor = true;
        emit kayit_durumu_degisti();
        _ileti_koy(BEKLIYOR_ILETISI, false);
    };
    yanit.geldi = [this](std::uint64_t, YeniFikir y) { _kaydedildi(y.fikir); };
    yanit.olmadi = [this](std::uint64_t, const KayitHatasi& h) { _kaydedilemedi(h); };
    _yolda = Yolda{is.bilet, false};
    _bekleme_gorunumu(true);
    isi_gonder(*yurutucu, _teslim, std::move(is), std::move(yanit));
}

void IlkEkran::_yolda_bitti()
{
    const bool vardi = _yolda.has_value();
    _yolda.reset();
    if (vardi) emit kayit_durumu_degisti();
    _bekleme_gorunumu(false);
    if (ileti->text() == BEKLIYOR_ILETISI) ileti->clear();
}

void IlkEkran::_kaydedilemedi(const KayitHatasi& hata)
{
    _yolda_bitti();
    _ileti_koy(hata.mesaj);
    baslik->setFocus();
}

void IlkEkran::_kaydedildi(const defter::Fikir& fikir)
{
    _yolda_bitti();
    // The idea holds its own copies now.
    _yeni_tur();
    _pano.reset();
    emit kaydedildi(fikir.kimlik, fikir);
}

bool IlkEkran::ayrilabilir(bool kapanis)
{
    if (!_yolda) return true;
    // Running: it lands in a moment, and the new idea then opens. At the end the program
    // waits for it.
    if (!_yolda->bekliyor) return kapanis;
    const QString soru = QStringLiteral("Yeni fikir henüz kaydedilmedi: ") + BEKLEME_NEDENI +
                         QStringLiteral(". Devam edilirse kaybolur. Yine de ") +
                         (kapanis ? QStringLiteral("kapatılsın mı?") : QStringLiteral("vazgeçilsin mi?"));
    if (!sor(soru)) return false;
    // Landed meanwhile (the question ran the event loop): the new idea opens instead.
    if (!_yolda) return kapanis;
    // Begun already: it lands as it comes.
    if (!_yolda->bilet->birak()) return kapanis;
    gunluk::uyari(QStringLiteral("Kaydedilmeyi bekleyen yeni fikir bırakıldı"));
    _yolda_bitti();
    return true;
}

}  // namespace kr::pencere
