#include "kr/pencere/defter/defter_sayfasi.h"

#include "kr/defter_tarama.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QThread>
#include <QTimer>
#include <QCoreApplication>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>

#include "kr/gunluk.h"
#include "kr/platform/platform.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/defter/fikir_listesi.h"
#include "kr/pencere/defter/ilk_ekran.h"
#include "kr/pencere/kacis.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/yonlendirme.h"

namespace kr::pencere {

DefterSayfasi::DefterSayfasi(std::shared_ptr<defter::Defter> df_, const yonlendirme::Yonlendirme* yon_,
                             kurulu::Bulucu bulucu, kurulu::Acici acici, QWidget* ust,
                             std::optional<defter::Tarama> ilk_tarama)
    : QStackedWidget(ust), df(std::move(df_))
{
    ilk = new IlkEkran(df);
    connect(ilk, &IlkEkran::kaydedildi, this, korumali([this](const QString& k) { _yeni_kaydedildi(k); }));
    connect(ilk, &IlkEkran::vazgecildi, this, korumali([this] { _vazgecildi(); }));
    addWidget(ilk);

    gorunum = new QWidget;
    auto* duzen = new QVBoxLayout(gorunum);
    duzen->setContentsMargins(16, 12, 0, 0);
    duzen->setSpacing(2);
    duzen->addWidget(_etiket(QStringLiteral("Fikir Defteri"), {.boy = 13, .kalin = true, .renk = LACIVERT}, false));

    const QString kok = df->kok;
    // Double-quoted: Qt reads entities back only there, so that the folder the link opens is
    // the notebook's own, "&" and "'" included.
    yer = zengin_yazi(QStringLiteral("Defterinizin yeri: ") + html_bag(QUrl::fromLocalFile(kok).toString(), kacis(kok)),
                      {.boy = 9, .renk = SOLUK});
    // The notebook's own folder, opened through the replaceable opener like every folder.
    connect(yer, &QLabel::linkActivated, this, korumali([kok](const QString&) { klasoru_ac(kok); }));
    yer->setWordWrap(false);
    yer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    yer->setToolTip(duz_ipucu(kok + QStringLiteral("\nKlasörü açmak için tıklayın.")));
    duzen->addWidget(yer);
    duzen->addSpacing(8);

    auto* satir = new QHBoxLayout;
    auto* sol = new QVBoxLayout;
    arama = new QLineEdit;
    arama->setPlaceholderText(QStringLiteral("Ara: başlık, not, etiket, cevap"));
    arama->setClearButtonEnabled(true);
    sol->addWidget(arama);
    liste = new FikirListesi;
    liste->setObjectName(QStringLiteral("fikirler"));
    liste->setFixedWidth(300);
    sol->addWidget(liste, 1);
    sayi = _etiket(QString(), {.renk = SOLUK});
    sol->addWidget(sayi);
    yeni_dugme = new QPushButton(QStringLiteral("+ Yeni fikir"));
    yeni_dugme->setObjectName(QStringLiteral("birincil"));
    sol->addWidget(yeni_dugme);
    satir->addLayout(sol);
    kart = new FikirKarti(df, yon_, std::move(bulucu), std::move(acici));
    satir->addWidget(kart, 1);
    duzen->addLayout(satir, 1);

    // The search text is only the filter: it never becomes the row to select. Its scans run
    // off the GUI thread, so that typing is never queued behind one; the result of the newest
    // text is collected as soon as it is there.
    _tarayici = std::make_unique<defter::ArkaTarayici>(df->kok);
    _sonuc_saati = new QTimer(this);
    _sonuc_saati->setInterval(SONUC_YOKLAMA_MS);
    connect(_sonuc_saati, &QTimer::timeout, this, korumali([this](auto&&...) { _sonucu_al(); }));
    connect(arama, &QLineEdit::textChanged, this, korumali([this](const QString&) {
                if (!_arama_temizleniyor) _aramaya_basla();
            }));
    liste->viewport()->installEventFilter(this);
    connect(liste, &QListWidget::currentItemChanged, this,
            korumali([this](QListWidgetItem* oge, QListWidgetItem*) { _secildi(oge); }));
    connect(yeni_dugme, &QPushButton::clicked, this, korumali([this](bool) { yeni_fikir(); }));
    connect(kart, &FikirKarti::degisti, this, korumali([this](const QString& k) { _kart_degisti(k); }));

    // The scans' workers leave their freed memory in pools of their own, and each refill frees
    // the rows and records of the one before: all of it goes back once the list rests.
    _bellek = new QTimer(this);
    _bellek->setSingleShot(true);
    _bellek->setInterval(BELLEK_BEKLEMESI_MS);
    connect(_bellek, &QTimer::timeout, this, [this] { _tarayici->bellegi_birak(); });

    addWidget(gorunum);
    yon = yon_;
    for (const auto& a : yon->fikir_asamalari()) _asama_adlari.emplace(yonlendirme::asama_no(a), _tr(a["baslik"]));
    if (ilk_tarama)
        _basla(std::move(*ilk_tarama));
    else
        baslangic();
}

DefterSayfasi::~DefterSayfasi() = default;

bool DefterSayfasi::eventFilter(QObject* nesne, QEvent* olay)
{
    // A click on another idea's row asks the card before the list handles it: Qt's mouse
    // handling selects the clicked row after the current one has changed, so a row put back
    // from inside that change would stay unhighlighted while the clicked one shows chosen.
    if (nesne == liste->viewport()) {
        const QEvent::Type tur = olay->type();
        if (tur == QEvent::MouseButtonPress || tur == QEvent::MouseButtonDblClick) {
            const auto* fare = static_cast<QMouseEvent*>(olay);
            QListWidgetItem* oge = liste->itemAt(fare->position().toPoint());
            _basma_yutuldu = false;
            if (oge && kart->fikir && oge->data(Qt::UserRole).toString() != kart->fikir->kimlik) {
                bool birakilabilir = true;
                korumali([&] { birakilabilir = kart->ayrilabilir(); })();
                if (!birakilabilir) {
                    _satiri_sec(kart->fikir->kimlik);
                    _basma_yutuldu = true;
                    return true;
                }
            }
        } else if (tur == QEvent::MouseButtonRelease || tur == QEvent::MouseMove) {
            // The rest of a click turned down goes nowhere either.
            if (_basma_yutuldu) {
                if (tur == QEvent::MouseButtonRelease) _basma_yutuldu = false;
                return true;
            }
        }
    }
    return QStackedWidget::eventFilter(nesne, olay);
}

void DefterSayfasi::baslangic()
{
    _basla(df->tara(arama->text()));
}

void DefterSayfasi::_basla(defter::Tarama tarama)
{
    // The scan that finds the notebook not empty also fills the list.
    if (tarama.toplam > 0) {
        _doldur(std::move(tarama), std::nullopt);
        setCurrentWidget(gorunum);
    } else {
        ilk->sifirla(false);
        setCurrentWidget(ilk);
    }
}

void DefterSayfasi::yeni_fikir()
{
    if (!kart->ayrilabilir()) return;
    ilk->sifirla(true);
    setCurrentWidget(ilk);
}

void DefterSayfasi::_vazgecildi()
{
    setCurrentWidget(gorunum);
}

void DefterSayfasi::_yeni_kaydedildi(const QString& kimlik)
{
    {
        // The refresh below scans the emptied box once; clearing it starts no search of its own.
        const QScopedValueRollback temizlik(_arama_temizleniyor, true);
        arama->clear();
    }
    tazele(kimlik);
    setCurrentWidget(gorunum);
}

QString DefterSayfasi::_satir_metni(const defter::Fikir& f) const
{
    return _satir_metni(defter::ozet(f));
}

QString DefterSayfasi::_satir_metni(const defter::FikirOzeti& o) const
{
    // A stage that is no number, or that the guidance data has no record for, is listed as
    // unknown; the stored value stays as it is.
    static const QString bilinmeyen = QStringLiteral("? · bilinmeyen aşama");
    static const QString ayrac = QStringLiteral("  ·  ");
    // Built in place: a refill makes one per row, and a chain of `+` copied each row's text
    // several times over.
    QString s;
    s.reserve(o.baslik.size() + 72);
    s.append(o.baslik).append(QLatin1Char('\n'));
    const auto it = o.asama ? _asama_adlari.find(*o.asama) : _asama_adlari.end();
    if (it != _asama_adlari.end())
        s.append(QString::number(it->first)).append(QStringLiteral(" · ")).append(it->second);
    else
        s.append(bilinmeyen);
    s.append(ayrac).append(_tarih(o.degisme)).append(ayrac);
    s.append(QString::number(o.eskiz_sayisi)).append(QStringLiteral(" eskiz"));
    return s;
}

void DefterSayfasi::tazele(const std::optional<QString>& sec_)
{
    // A search still on its way is older than this refresh, which scans the same text: it is
    // dropped before the card's save, which would otherwise start it again.
    _aramayi_birak();
    std::optional<QString> sec = sec_;
    if (!sec)
        if (QListWidgetItem* o = liste->currentItem()) sec = o->data(Qt::UserRole).toString();
    // What the card holds goes to disk first, so that the scan below reads it.
    kart->kaydet();
    ++_istek;
    _doldur(df->tara(arama->text()), sec);
}

void DefterSayfasi::_aramaya_basla(const std::optional<QString>& sec)
{
    _secilecek = sec;
    if (!_secilecek)
        if (QListWidgetItem* o = liste->currentItem()) _secilecek = o->data(Qt::UserRole).toString();
    // What the card holds goes to disk first, so that the scan reads it (its save numbers
    // a new request too, which this one replaces).
    kart->kaydet();
    _tarayici->iste(++_istek, arama->text());
    _sonuc_saati->start();
}

void DefterSayfasi::_aramayi_birak()
{
    _sonuc_saati->stop();
    _tarayici->vazgec();
    ++_istek;
}

void DefterSayfasi::_sonucu_al()
{
    std::optional<defter::ArkaTarayici::Sonuc> sonuc = _tarayici->al();
    if (!sonuc) {
        if (!_tarayici->mesgul()) _sonuc_saati->stop();
        return;
    }
    _sonuc_saati->stop();
    // A newer key, a row click or a save of the card since the scan began: not this one.
    if (sonuc->no != _istek) return;
    if (sonuc->hata) std::rethrow_exception(sonuc->hata);
    df->bozuklar = sonuc->tarama.bozuklar;
    _doldur(std::move(sonuc->tarama), _secilecek);
}

bool DefterSayfasi::aramada() const
{
    return _sonuc_saati->isActive();
}

void DefterSayfasi::aramayi_bekle()
{
    while (aramada()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, SONUC_YOKLAMA_MS);
        QThread::msleep(1);
    }
}

namespace {

// Every scan meets an unreadable idea file again (a search scans on each keystroke): it is
// logged once for each state of the file, told apart by its size and change time, so that a
// line comes back only once the file changed.
void bozuk_dosyayi_bildir(const QString& yol, const QString& neden)
{
    const QFileInfo bilgi(yol);
    QString ayrinti = bilgi.dir().dirName() + QStringLiteral(": ") + neden;
    if (bilgi.exists())
        ayrinti += QStringLiteral(" (") + QString::number(bilgi.size()) + QStringLiteral(" bayt, ") +
                   bilgi.lastModified().toString(Qt::ISODateWithMs) + QLatin1Char(')');
    gunluk::seyrek_uyari(QStringLiteral("Fikir dosyası okunamadı"), ayrinti, std::numeric_limits<double>::infinity());
}

}  // namespace

void DefterSayfasi::_doldur(defter::Tarama tarama, const std::optional<QString>& sec)
{
    // One scan gives the rows (the notebook's search rule), the total and the idea to show.
    const QString sorgu = arama->text();
    for (const auto& [yol, neden] : df->bozuklar) bozuk_dosyayi_bildir(yol, neden);
    QList<defter::Fikir>& bulunan = tarama.fikirler;

    qsizetype secilen = -1;
    {
        // Restores the signals however the refill ends, so that the list never goes dead.
        const QSignalBlocker kilit(liste);
        liste->clear();
        for (qsizetype i = 0; i < bulunan.size(); ++i) {
            const defter::Fikir& f = bulunan[i];
            // The summary the scan read: the row builds no record's object.
            auto* oge = new QListWidgetItem(_satir_metni(tarama.ozetler[i]));
            oge->setData(Qt::UserRole, f.kimlik);
            liste->addItem(oge);
            if (secilen < 0 && sec && f.kimlik == *sec) secilen = i;
        }
    }
    _bellek->start();
    const QString toplam = QString::number(tarama.toplam) + QStringLiteral(" fikir");
    sayi->setText(sorgu.isEmpty() ? toplam : QString::number(bulunan.size()) + QStringLiteral(" / ") + toplam);
    if (bulunan.isEmpty()) return;
    if (secilen < 0) secilen = 0;

    QListWidgetItem* oge = liste->item(static_cast<int>(secilen));
    _taze = std::move(bulunan[secilen]);
    struct Birak {
        std::optional<defter::Fikir>& t;
        ~Birak() { t.reset(); }
    } birak{_taze};
    liste->setCurrentItem(oge);
    const QString kimlik = oge->data(Qt::UserRole).toString();
    // The row may have been turned down already (the card kept edits it could not write).
    if (liste->currentItem() == oge && (!kart->fikir || kart->fikir->kimlik != kimlik)) _secildi(oge);
}

void DefterSayfasi::_secildi(QListWidgetItem* oge)
{
    if (!oge) return;
    const QString kimlik = oge->data(Qt::UserRole).toString();
    // The card's pending edits go to disk before the idea is read, so that what is read
    // (and later saved again) carries them. Edits that cannot be written keep the card on
    // its idea unless the user lets them go.
    if (kart->fikir && kart->fikir->kimlik != kimlik && !kart->ayrilabilir()) {
        _satiri_sec(kart->fikir->kimlik);
        return;
    }
    kart->kaydet();
    // A search on its way would choose its own row: it starts again keeping this one.
    if (aramada()) _aramaya_basla(kimlik);
    std::optional<defter::Fikir> f;
    if (_taze && _taze->kimlik == kimlik)
        f = std::move(_taze);
    else
        f = df->getir(kimlik);
    _taze.reset();
    if (f) kart->goster(*f);
}

void DefterSayfasi::_satiri_sec(const QString& kimlik)
{
    const QSignalBlocker kilit(liste);
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->data(Qt::UserRole).toString() == kimlik) {
            liste->setCurrentRow(i);
            return;
        }
    // Not among the rows the search shows: no row is chosen.
    liste->setCurrentRow(-1);
}

bool DefterSayfasi::kaydet(bool kapanis)
{
    if (kapanis) return kart->ayrilabilir(true);
    kart->kaydet();
    return true;
}

void DefterSayfasi::_kart_degisti(const QString& kimlik)
{
    if (_taze && _taze->kimlik == kimlik) _taze.reset();
    // A search on its way read the notebook before this save: it starts again.
    if (aramada()) {
        _tarayici->iste(++_istek, arama->text());
        _sonuc_saati->start();
    }
    if (!kart->fikir || kart->fikir->kimlik != kimlik) return;
    // Usually the current row; the idea just left when the card saved it on the way to
    // another row. Either row keeps its place until the next refresh.
    QListWidgetItem* oge = liste->currentItem();
    if (!oge || oge->data(Qt::UserRole).toString() != kimlik) {
        oge = nullptr;
        for (int i = 0; i < liste->count() && !oge; ++i)
            if (liste->item(i)->data(Qt::UserRole).toString() == kimlik) oge = liste->item(i);
    }
    if (oge) oge->setText(_satir_metni(*kart->fikir));
}

}  // namespace kr::pencere
