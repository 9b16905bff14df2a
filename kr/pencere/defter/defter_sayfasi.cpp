#include "kr/pencere/defter/defter_sayfasi.h"

#include "kr/defter_tarama.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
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

#include <algorithm>
#include <limits>
#include <utility>

#include "kr/gunluk.h"
#include "kr/platform/platform.h"
#include "kr/pencere/acicilar.h"
#include "kr/pencere/kart/fikir_karti.h"
#include "kr/pencere/defter/fikir_listesi.h"
#include "kr/pencere/defter/ilk_ekran.h"
#include "kr/pencere/kayit/kacis.h"
#include "kr/pencere/stil.h"
#include "kr/pencere/uygulama.h"
#include "kr/pencere/yardimcilar.h"
#include "kr/yonlendirme.h"

namespace kr::pencere {

SatirYazici::SatirYazici(const yonlendirme::Yonlendirme& yon)
    : _bilinmeyen(QStringLiteral("? · bilinmeyen aşama")),
      _ayrac(QStringLiteral("  ·  ")),
      _orta(QStringLiteral(" · ")),
      _eskiz(QStringLiteral(" eskiz"))
{
    for (const auto& a : yon.fikir_asamalari()) _adlar.emplace(yonlendirme::asama_no(a), _tr(a["baslik"]));
}

QString SatirYazici::operator()(const defter::FikirOzeti& o) const
{
    // A stage that is no number, or that the guidance data has no record for, is listed as
    // unknown; the stored value stays as it is. Built in place: a chain of `+` copied each
    // row's text several times over.
    QString s;
    s.reserve(o.baslik.size() + 72);
    s.append(o.baslik).append(QLatin1Char('\n'));
    const auto it = o.asama ? _adlar.find(*o.asama) : _adlar.end();
    if (it != _adlar.end())
        s.append(QString::number(it->first)).append(_orta).append(it->second);
    else
        s.append(_bilinmeyen);
    s.append(_ayrac).append(_tarih(o.degisme)).append(_ayrac);
    s.append(QString::number(o.eskiz_sayisi)).append(_eskiz);
    return s;
}

namespace {

// The scan's word that a search's result is there, posted from the scan's thread.
QEvent::Type sonuc_olayi()
{
    static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}

}  // namespace

defter::SatirYapici satir_yapici(const SatirYazici& yazici)
{
    return [y = yazici](const defter::FikirOzeti& o) { return y(o); };
}

DefterSayfasi::DefterSayfasi(std::shared_ptr<defter::Defter> df_, const yonlendirme::Yonlendirme* yon_,
                             kurulu::Bulucu bulucu, kurulu::Acici acici, QWidget* ust,
                             std::optional<defter::Tarama> ilk_tarama, defter::Tarayan tarayan)
    : QStackedWidget(ust), df(std::move(df_))
{
    ilk = new IlkEkran(df);
    connect(ilk, &IlkEkran::kaydedildi, this,
            korumali([this](const QString&, const defter::Fikir& f) { _yeni_kaydedildi(f); }));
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
    liste = _liste = new FikirListesi;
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
    _satirci.emplace(*yon_);
    // The scan's thread says when its result is there, so that the list does not wait for the
    // next look of the timer below; posted to the GUI thread, it touches nothing of the page.
    (void)sonuc_olayi();  // its number taken here, before the thread can post one
    _tarayici = std::make_unique<defter::ArkaTarayici>(
        df->kok, satir_yapici(*_satirci), [this] { QCoreApplication::postEvent(this, new QEvent(sonuc_olayi())); },
        std::move(tarayan));
    _sonuc_saati = new QTimer(this);
    _sonuc_saati->setInterval(SONUC_YOKLAMA_MS);
    connect(_sonuc_saati, &QTimer::timeout, this, korumali([this](auto&&...) { _sonucu_al(); }));
    connect(arama, &QLineEdit::textChanged, this, korumali([this](const QString&) {
                if (!_arama_temizleniyor) _aramaya_basla();
            }));
    liste->installEventFilter(this);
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
    if (ilk_tarama)
        _basla(std::move(*ilk_tarama));
    else
        baslangic();
}

DefterSayfasi::~DefterSayfasi()
{
    // A read on its way reaches nobody now; one not begun is not run at the program's end.
    _teslim.kapat();
    if (_okuma_bileti) _okuma_bileti->birak();
    // The rows in the list go with it.
    _havuz.her_biri([](SatirOgesi* oge) {
        if (!oge->listWidget()) delete oge;
    });
}

namespace {

// A slice of a refill asked for; its number tells a stale one.
class DilimOlayi : public QEvent {
public:
    explicit DilimOlayi(std::uint64_t no_) : QEvent(tur()), no(no_) {}
    static QEvent::Type tur()
    {
        static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
        return t;
    }
    const std::uint64_t no;
};

}  // namespace

void DefterSayfasi::_dilim_iste()
{
    QCoreApplication::postEvent(this, new DilimOlayi(++_dilim_no));
}

bool DefterSayfasi::event(QEvent* olay)
{
    if (olay->type() == sonuc_olayi()) {
        if (_sonuc_saati->isActive()) korumali([this] { _sonucu_al(); })();
        return true;
    }
    if (olay->type() == DilimOlayi::tur()) {
        if (static_cast<DilimOlayi*>(olay)->no == _dilim_no) {
            // A key handled since the last slice is painted first: Qt queues that paint behind
            // the events already waiting, this one included.
            QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
            korumali([this] { _dolumu_surdur(false); })();
        }
        return true;
    }
    return QStackedWidget::event(olay);
}

bool DefterSayfasi::eventFilter(QObject* nesne, QEvent* olay)
{
    // While a refill holds the list, its rows are half taken out and in under the rows still
    // painted: a key that moves the current row goes by the painted ones.
    if (nesne == liste && olay->type() == QEvent::KeyPress && _dolum && _liste->resim_var()) {
        const auto* tus = static_cast<QKeyEvent*>(olay);
        if (!(tus->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            if (const auto satir = _liste->resimde_git(tus->key())) {
                korumali([&] {
                    if (_dolarken_sec(satir->kimlik)) _liste->resimde_sec(satir->sira);
                })();
                return true;
            }
    }
    // A click on another idea's row asks the card before the list handles it: Qt's mouse
    // handling selects the clicked row after the current one has changed, so a row put back
    // from inside that change would stay unhighlighted while the clicked one shows chosen.
    if (nesne == liste->viewport()) {
        const QEvent::Type tur = olay->type();
        if (tur == QEvent::MouseButtonPress || tur == QEvent::MouseButtonDblClick) {
            const auto* fare = static_cast<QMouseEvent*>(olay);
            // During a refill the click goes to the row painted where it is, not to the list.
            if (_dolum && _liste->resim_var()) {
                liste->setFocus(Qt::MouseFocusReason);
                _basma_yutuldu = true;
                if (fare->button() == Qt::LeftButton)
                    if (const auto satir = _liste->resimdeki(fare->position().toPoint()))
                        korumali([&] {
                            if (_dolarken_sec(satir->kimlik)) _liste->resimde_sec(satir->sira);
                        })();
                return true;
            }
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
    _basla(df->tara(arama->text(), satir_yapici(*_satirci)));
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

void DefterSayfasi::_yeni_kaydedildi(const defter::Fikir& fikir)
{
    // The user goes on with the new idea on the card: the focus goes from the first screen to
    // the card's title box, where Qt would pass it to the first link of the list view.
    const QWidget* odak = window()->focusWidget();
    const bool ilkteydi = !odak || ilk->isAncestorOf(odak);
    {
        // The search below scans the emptied box once; clearing it starts no search of its own.
        const QScopedValueRollback temizlik(_arama_temizleniyor, true);
        arama->clear();
    }
    // The new idea is on the card at once, from the record the first screen made; the list
    // follows from a scan off the GUI thread, as a search's does, and ends on its row.
    // The card's idea was let go before the first screen opened: nothing is asked here.
    _aramayi_birak();
    _taze.reset();
    _okumayi_birak();
    kart->goster(fikir);
    _aramaya_basla(fikir.kimlik);
    setCurrentWidget(gorunum);
    if (ilkteydi) {
        // At the end of the title, where the typing on the first screen stopped.
        kart->baslik->end(false);
        kart->baslik->setFocus(Qt::OtherFocusReason);
    }
}

QString DefterSayfasi::_satir_metni(const defter::Fikir& f) const
{
    return _satir_metni(defter::ozet(f));
}

QString DefterSayfasi::_satir_metni(const defter::FikirOzeti& o) const
{
    return (*_satirci)(o);
}

void DefterSayfasi::tazele(const std::optional<QString>& sec_)
{
    // A search still on its way is older than this refresh, which scans the same text: it is
    // dropped before the card's save, which would otherwise start it again.
    _aramayi_birak();
    std::optional<QString> sec = sec_;
    if (!sec)
        if (QListWidgetItem* o = liste->currentItem()) sec = o->data(Qt::UserRole).toString();
    // The card's edits go to its save first; the scan reads the file as it is then, and the
    // row follows when the save lands.
    kart->kaydet();
    ++_istek;
    _doldur(df->tara(arama->text(), satir_yapici(*_satirci), sec), sec);
}

void DefterSayfasi::_aramaya_basla(const std::optional<QString>& sec)
{
    _secilecek = sec;
    if (!_secilecek)
        if (QListWidgetItem* o = liste->currentItem()) _secilecek = o->data(Qt::UserRole).toString();
    // The card's edits go to its save first; a save that lands while the search runs starts
    // it again (_kart_degisti).
    kart->kaydet();
    _tarayici->iste(++_istek, arama->text(), _secilecek);
    _sonuc_saati->start();
}

void DefterSayfasi::_dolumu_birak()
{
    if (_dolum) _tarayici->cope_at(std::move(_dolum->tarama));
    _dolum.reset();
    ++_dilim_no;
    _liste->dizmeyi_beklet(false);
}

void DefterSayfasi::_aramayi_birak()
{
    // A search's refill under way: the caller's refill takes the list from where it is.
    _dolumu_birak();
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
    if (sonuc->no != _istek) return _tarayici->cope_at(std::move(sonuc->tarama));
    if (sonuc->hata) std::rethrow_exception(sonuc->hata);
    df->bozuklar = sonuc->tarama.bozuklar;
    _doldur(std::move(sonuc->tarama), _secilecek, true);
}

bool DefterSayfasi::aramada() const
{
    return _sonuc_saati->isActive() || _dolum.has_value();
}

void DefterSayfasi::aramayi_bekle()
{
    // The result is shown once the card shows the idea of its row too.
    while (aramada() || okunuyor()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, SONUC_YOKLAMA_MS);
        // A refill's slices come one after another; only the scan's thread is waited for.
        if (!_dolum) QThread::msleep(1);
    }
}

void DefterSayfasi::dizilimi_bekle()
{
    while (_liste->dilimleniyor() && _liste->isVisible()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, SONUC_YOKLAMA_MS);
        // A search's scan holding the list meanwhile is waited for on its thread.
        if (aramada() && !_dolum) QThread::msleep(1);
    }
}

void DefterSayfasi::dilimi_ayarla(std::int64_t ns, int aralik)
{
    _dilim_ns = ns;
    _dilim_araligi = aralik;
    _liste->dilimi_ayarla(ns, aralik);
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

void DefterSayfasi::_doldur(defter::Tarama tarama, const std::optional<QString>& sec, bool parcali)
{
    // One scan gives the rows (the notebook's search rule), the total and the idea to show.
    const QString sorgu = arama->text();
    for (const auto& [yol, neden] : df->bozuklar) bozuk_dosyayi_bildir(yol, neden);
    const QString toplam = QString::number(tarama.toplam) + QStringLiteral(" fikir");
    // A refill under way gives way to this one, which takes the list from where it is.
    _dolumu_birak();
    _dolum.emplace();
    _dolum->sayac = sorgu.isEmpty() ? toplam : QString::number(tarama.fikirler.size()) + QStringLiteral(" / ") + toplam;
    _dolum->sec = sec;
    _dolum->hepsi_listeli = sorgu.isEmpty();
    _dolum->tarama = std::move(tarama);
    // The list is laid out once, when the refill is done; till then it shows the rows it had.
    _liste->dizmeyi_beklet(true, parcali);
    _dolumu_surdur(!parcali);
}

namespace {

// The positions in `sira` of a longest increasing run (not necessarily contiguous): the rows
// that keep their place while the others move around them.
std::vector<char> artan_en_uzun(const std::vector<qsizetype>& sira)
{
    std::vector<qsizetype> uc;  // uc[k]: position of the smallest end of a run of k + 1
    std::vector<qsizetype> onceki(sira.size(), -1);
    for (qsizetype i = 0; i < static_cast<qsizetype>(sira.size()); ++i) {
        const auto it = std::lower_bound(uc.begin(), uc.end(), sira[i],
                                         [&](qsizetype a, qsizetype deger) { return sira[a] < deger; });
        if (it != uc.begin()) onceki[i] = *(it - 1);
        if (it == uc.end())
            uc.push_back(i);
        else
            *it = i;
    }
    std::vector<char> kalir(sira.size(), 0);
    for (qsizetype i = uc.empty() ? -1 : uc.back(); i >= 0; i = onceki[i]) kalir[i] = 1;
    return kalir;
}

}  // namespace

void DefterSayfasi::_dolumu_surdur(bool hepsi)
{
    if (!_dolum) return;
    Dolum& d = *_dolum;
    QElapsedTimer saat;
    saat.start();
    // A search's refill gives the event loop its turn every so often, so that a key typed
    // meanwhile is shown at once.
    const auto vakit_doldu = [&](qsizetype i) {
        return !hepsi && i % _dilim_araligi == 0 && saat.nsecsElapsed() >= _dilim_ns;
    };
    // However the slice ends, the list is let go unless the refill goes on in the next one.
    bool surecek = false;
    const auto sonraki_dilim = [&](qsizetype yer) {
        d.yer = yer;
        surecek = true;
        _dilim_iste();
    };
    struct Listeyi_birak {
        FikirListesi* liste;
        const bool& surecek;
        ~Listeyi_birak()
        {
            if (!surecek) liste->dizmeyi_beklet(false);
        }
    } birak_listeyi{_liste, surecek};
    {
        // Restores the signals however the slice ends, so that the list never goes dead.
        const QSignalBlocker kilit(liste);
        // The rows in the new order: the kept row of each idea, its text rewritten only when it
        // changed (so it is measured again); a new row for an idea not met before.
        if (d.adim == 0) {
            const QList<defter::Listelenen>& bulunan = d.tarama.fikirler;
            const bool hazir = d.tarama.satirlar.size() == bulunan.size();
            if (d.satirlar.empty()) {
                d.satirlar.reserve(static_cast<std::size_t>(bulunan.size()));
                d.no = ++_dolum_no;
            }
            QString yapilan;
            for (qsizetype i = d.yer; i < bulunan.size(); ++i) {
                if (i > d.yer && vakit_doldu(i)) return sonraki_dilim(i);
                const defter::Listelenen& f = bulunan[i];
                if (!hazir) yapilan = _satir_metni(bulunan[i].ozet);
                const QString& metin = hazir ? d.tarama.satirlar[i] : yapilan;
                const std::uint64_t ozet = _havuz.ozet(f.kimlik);
                SatirOgesi* oge = _havuz.bul(f.kimlik, ozet);
                if (!oge) {
                    oge = new SatirOgesi(f.kimlik, metin);
                    _havuz.ekle(oge, ozet);
                } else if (oge->metin() != metin) {
                    oge->setText(metin);
                }
                oge->dolum = d.no;
                oge->yer = i;
                d.satirlar.push_back(oge);
                if (d.secilen < 0 && d.sec && f.kimlik == *d.sec) d.secilen = i;
            }
            if (!bulunan.isEmpty()) {
                if (d.secilen < 0) d.secilen = 0;
                // The scan read the chosen idea whole for the card (else the card reads it).
                if (d.tarama.secilen && d.tarama.secilen->kimlik == bulunan[d.secilen].kimlik)
                    d.secilen_fikir = std::move(d.tarama.secilen);
            }
            // An unfiltered scan lists every idea: rows of ideas gone from the notebook go too.
            _tarayici->cope_at(std::exchange(d.tarama, {}));
            if (d.hepsi_listeli && _havuz.size() > d.satirlar.size())
                _havuz.ayikla([&](SatirOgesi* o) {
                    if (o->dolum == d.no) return false;
                    if (o->listWidget())
                        delete liste->takeItem(liste->row(o));
                    else
                        delete o;
                    return true;
                });
            // A current row that goes is let go first: else the list would move the choice
            // to its neighbour and scroll there.
            if (SatirOgesi* o = _liste->satir(liste->currentRow()); o && o->dolum != d.no)
                liste->setCurrentItem(nullptr);
            d.adim = 1;
            d.yer = liste->count() - 1;
        }
        // Rows the new list does not hold leave it, from the last up, and wait in the pool.
        if (d.adim == 1) {
            for (qsizetype r = d.yer; r >= 0; --r) {
                if (r < d.yer && vakit_doldu(r)) return sonraki_dilim(r);
                if (_liste->satir(static_cast<int>(r))->dolum != d.no) liste->takeItem(static_cast<int>(r));
            }
            d.adim = 2;
            d.yer = 0;
        }
        // Rows whose order changed (another copy's save, say): the longest run already in order
        // stays, the others are taken out to go in at their places.
        if (d.adim == 2) {
            const int n = liste->count();
            if (d.yer == 0) {
                d.sira.assign(static_cast<std::size_t>(n), 0);
                d.sirali = true;
            }
            for (qsizetype r = d.yer; r < n; ++r) {
                if (r > d.yer && vakit_doldu(r)) return sonraki_dilim(r);
                d.sira[r] = _liste->satir(static_cast<int>(r))->yer;
                if (r > 0 && d.sira[r] < d.sira[r - 1]) d.sirali = false;
            }
            if (!d.sirali) {
                const std::vector<char> kalir = artan_en_uzun(d.sira);
                for (int r = n - 1; r >= 0; --r)
                    if (!kalir[r]) liste->takeItem(r);
            }
            d.sira = {};
            d.adim = 3;
            d.yer = 0;
        }
        // The rest go in at their places, in order: each one's row is then its place.
        if (d.adim == 3) {
            for (qsizetype i = d.yer; i < static_cast<qsizetype>(d.satirlar.size()); ++i) {
                if (i > d.yer && vakit_doldu(i)) return sonraki_dilim(i);
                QListWidgetItem* oge = d.satirlar[i];
                if (!oge->listWidget()) liste->insertItem(static_cast<int>(i), oge);
            }
            d.adim = 4;
            d.yer = 0;
        }
        // The list's layout and the current row come last, two turns of the event loop later:
        // a key typed meanwhile is taken and its glyph painted before the list is laid out.
        if (d.adim == 4 && !hepsi && d.yer < 2) return sonraki_dilim(d.yer + 1);
    }
    Dolum son = std::move(*_dolum);
    _dolum.reset();
    _liste->dizmeyi_beklet(false);
    _bellek->start();
    sayi->setText(son.sayac);
    // A row clicked or moved to meanwhile is the one chosen; not listed, the first row is.
    if (son.secim_degisti && !son.satirlar.empty()) {
        const SatirOgesi* o = _havuz.bul(*son.sec);
        son.secilen = o && o->dolum == son.no ? o->yer : 0;
    }
    if (son.secilen < 0) return;

    SatirOgesi* oge = son.satirlar[son.secilen];
    const QString kimlik = oge->kimlik();
    // Clicked or moved to meanwhile, the card shows it already: it is not read again.
    const bool gosteriliyor = son.secim_degisti && _gosteriliyor(kimlik);
    _taze = std::move(son.secilen_fikir);
    son = {};
    struct Birak {
        std::optional<defter::Fikir>& t;
        ~Birak() { t.reset(); }
    } birak{_taze};
    if (gosteriliyor) {
        _satiri_sec(kimlik);
        liste->scrollToItem(oge);
        return;
    }
    // The row kept current is shown anew, as one made current.
    if (liste->currentItem() == oge) {
        liste->scrollToItem(oge);
        _secildi(oge);
    } else {
        liste->setCurrentItem(oge);
    }
    // A question the card asked meanwhile ran the event loop, where another refill may have
    // taken the row away: it is looked up again.
    oge = _havuz.bul(kimlik);
    if (!oge || oge->listWidget() != liste) return;
    // The row may have been turned down already (the card kept edits it could not write).
    if (liste->currentItem() == oge && !_gosteriliyor(kimlik)) _secildi(oge);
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
    // The record a refresh brought is shown at once; any other is read off the GUI thread.
    if (_taze && _taze->kimlik == kimlik) {
        defter::Fikir f = std::move(*_taze);
        _taze.reset();
        _okumayi_birak();
        kart->goster(std::move(f));
        return;
    }
    _taze.reset();
    _oku(kimlik);
}

SatirOkumasi satiri_oku(const QString& kok, const QString& kimlik)
{
    // A notebook of the worker's own: the page's is the GUI thread's.
    defter::Defter d(kok);
    SatirOkumasi o{d.getir(kimlik), {}};
    // The read gives the file's bytes, parsed on first use: here, not on the GUI thread.
    if (o.fikir) (void)o.fikir->veri.deger();
    o.bozuklar = std::move(d.bozuklar);
    return o;
}

void DefterSayfasi::_oku(const QString& kimlik)
{
    _okumayi_birak();
    // An idea gone meanwhile brings none, and still ends the read.
    using Okunan = SatirOkumasi;
    Is<Okunan> is;
    is.kilitsiz = true;
    is.kilit_yolu = df->kilit_yolu();
    is.bilet = _okuma_bileti = std::make_shared<kilit::Bilet>();
    is.calis = [kok = df->kok, kimlik](const kilit::Kilit*) { return satiri_oku(kok, kimlik); };
    is.gunluk.olmadi = QStringLiteral("Fikir okunamadı");
    is.gunluk.ayrinti = kimlik;
    const auto bitti = [this](std::uint64_t no) {
        if (no != _okuma_no) return false;
        _okumayi_birak();  // its ticket is done with: letting it go gives up nothing
        return true;
    };
    Yanit<Okunan> yanit;
    yanit.geldi = [this, bitti](std::uint64_t no, Okunan o) {
        // A row chosen since: its own read is on the way, and this record goes unseen.
        if (!bitti(no)) return ardinda_birak(*yurutucu, df->kilit_yolu(), std::move(o));
        df->bozuklar = std::move(o.bozuklar);
        if (o.fikir) kart->goster(std::move(*o.fikir));
    };
    yanit.olmadi = [this, bitti](std::uint64_t no, const KayitHatasi& h) {
        if (bitti(no)) kart->durum->setText(QStringLiteral("Fikir okunamadı: ") + h.mesaj);
    };
    yanit.birakildi = [bitti](std::uint64_t no) { bitti(no); };
    _okunan = kimlik;
    kart->okumada(true);
    is.no = yeni_is_no();
    _okuma_no = is.no;
    isi_gonder(*yurutucu, _teslim, std::move(is), std::move(yanit));
}

void DefterSayfasi::_okumayi_birak()
{
    if (!_okunan) return;
    // A read begun ends on its worker; what it brings is dropped by its number.
    if (_okuma_bileti) _okuma_bileti->birak();
    _okuma_bileti.reset();
    _okunan.reset();
    _okuma_no = 0;  // no job's number
    kart->okumada(false);
}

bool DefterSayfasi::_gosteriliyor(const QString& kimlik) const
{
    return _okunan ? *_okunan == kimlik : kart->fikir && kart->fikir->kimlik == kimlik;
}

void DefterSayfasi::okumayi_bekle()
{
    while (okunuyor()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, SONUC_YOKLAMA_MS);
        if (okunuyor()) QThread::msleep(1);
    }
}

bool DefterSayfasi::_dolarken_sec(const QString& kimlik)
{
    // Edits the card could not write are asked about first; kept, the card stays.
    if (kart->fikir && kart->fikir->kimlik != kimlik && !kart->ayrilabilir()) return false;
    // The question ran the event loop, which may have ended the refill: the list is whole.
    if (!_dolum) {
        SatirOgesi* oge = _havuz.bul(kimlik);
        if (oge && oge->listWidget() == liste) liste->setCurrentItem(oge);
        return true;
    }
    // The refill ends on this row when it lists it, and so does one that takes over from it
    // (the card's save below starts the scan again when it writes).
    _dolum->sec = kimlik;
    _dolum->secim_degisti = true;
    _secilecek = kimlik;
    kart->kaydet();
    if (_gosteriliyor(kimlik)) return true;
    // Back on the idea on show: a read of another one on its way is dropped.
    if (kart->fikir && kart->fikir->kimlik == kimlik) {
        _okumayi_birak();
        return true;
    }
    _oku(kimlik);
    return true;
}

void DefterSayfasi::_satiri_sec(const QString& kimlik)
{
    const QSignalBlocker kilit(liste);
    // Not among the rows the search shows: no row is chosen.
    SatirOgesi* oge = _havuz.bul(kimlik);
    liste->setCurrentItem(oge && oge->listWidget() == liste ? oge : nullptr);
}

bool DefterSayfasi::kaydet(bool kapanis)
{
    if (kapanis) return kart->ayrilabilir(true) && ilk->ayrilabilir(true);
    kart->kaydet();
    return true;
}

bool DefterSayfasi::kapanis_bekler() const
{
    return kart->yolda() || ilk->yaziliyor();
}

bool DefterSayfasi::kapanabilir(std::function<void()> sonra)
{
    if (kart->kapanabilir(std::move(sonra))) return true;
    setCurrentWidget(gorunum);
    return false;
}

void DefterSayfasi::_kart_degisti(const QString& kimlik)
{
    if (_taze && _taze->kimlik == kimlik) _taze.reset();
    // A search on its way read the notebook before this save: it starts again.
    if (aramada()) {
        _tarayici->iste(++_istek, arama->text(), _secilecek);
        _sonuc_saati->start();
    }
    // The idea on show, or one left whose save landed later. Either row keeps its place
    // until the next refresh.
    const defter::Fikir* f = kart->kaydi(kimlik);
    if (!f) return;
    SatirOgesi* oge = _havuz.bul(kimlik);
    if (oge && oge->listWidget() == liste) oge->setText(_satir_metni(*f));
}

}  // namespace kr::pencere
