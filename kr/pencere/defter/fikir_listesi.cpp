#include "kr/pencere/defter/fikir_listesi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kr/pencere/stil.h"

namespace kr::pencere {

namespace {

// A sum of word widths this close to a line's edge is not trusted: the style breaks the row.
constexpr qreal PAY = 1.0;
// The kept widths and heights are dropped beyond these counts, so that they never outgrow
// what a notebook shows.
constexpr std::size_t EN_COK_KELIME = 100000;
constexpr qsizetype EN_COK_SATIR = 200000;
// Rows whose quick height is checked against the style's, in each font and width: the first
// ones, then one in so many. A style that breaks text otherwise than Qt's word wrap turns the
// quick way off for good.
constexpr long long ILK_DENETIM = 16;
constexpr long long DENETIM_ARALIGI = 128;

struct GorunumOzeti {
    std::size_t operator()(std::u16string_view s) const noexcept
    {
        return static_cast<std::size_t>(kisa_ozet(QStringView(s.data(), static_cast<qsizetype>(s.size()))));
    }
};

// The widths of words in one font, and the lines a text breaks into at a given width as
// QTextLayout's word wrap breaks it. Only plain text is taken: Latin letters, digits, blanks
// and a few marks, all of the font's own. Widths are those of the shaped words, with the
// kerning each word has with the blank beside it.
class KelimeOlcusu {
public:
    explicit KelimeOlcusu(const QFont& yazi)
        : _yazi(yazi),
          _olcu(yazi),
          _ham(QRawFont::fromFont(yazi)),
          _bosluk(_olcu.horizontalAdvance(QStringLiteral(" "))),
          _sag_tasma(std::abs(_olcu.minRightBearing()))
    {
        _sade.fill(-1);
        _sol.fill(std::nan(""));
        _sag.fill(std::nan(""));
        _tasma.fill(std::nan(""));
    }

    const QFont& yazi() const { return _yazi; }

    // The lines of `metin` (paragraphs apart at "\n") at the line width `genislik`; none when
    // the text holds anything else than plain text. A paragraph with a break too near the edge
    // to be sure of is broken by QTextLayout itself, once per text and width.
    std::optional<int> satirlar(QStringView metin, int genislik)
    {
        int toplam = 0;
        for (const QStringView p : metin.tokenize(u'\n')) {
            int n = paragraf(p, genislik);
            if (n == SINIRDA) n = qt_ile(p, genislik);
            if (n == SADE_DEGIL) return std::nullopt;
            toplam += n;
        }
        return toplam;
    }

private:
    static constexpr char16_t SINIR = 0x250;  // up to the end of Latin Extended-B
    static constexpr int SADE_DEGIL = 0, SINIRDA = -1;

    // A character a word may hold: Qt finds no break chance between two of them.
    bool sade(char16_t c)
    {
        if (c >= SINIR) return false;
        if (_sade[c] < 0) {
            const QChar q(c);
            // A no-break space holds a word together as a letter does.
            bool uygun = (c >= u'0' && c <= u'9') || q.isLetter() || QStringView(u".,:;!?()'\u00B7\u00A0").contains(q);
            // A character from another font would give its line that font's height.
            _sade[c] = uygun && _ham.supportsCharacter(q) ? 1 : 0;
        }
        return _sade[c] == 1;
    }
    // A word of one mark between blanks, such as " / ", has no break chance inside either.
    bool tek_isaret(QStringView kelime)
    {
        return kelime.size() == 1 && QStringView(u"/-&+").contains(kelime.front()) &&
               _ham.supportsCharacter(kelime.front());
    }

    qreal olc(QStringView parca)
    {
        const std::u16string_view anahtar(parca.utf16(), static_cast<std::size_t>(parca.size()));
        if (const auto it = _kelimeler.find(anahtar); it != _kelimeler.end()) return it->second;
        const qreal w = _olcu.horizontalAdvance(parca.toString());
        if (_kelimeler.size() >= EN_COK_KELIME) {
            _kelimeler.clear();
            _depo.clear();
        }
        _depo.emplace_back(anahtar);
        _kelimeler.emplace(_depo.back(), w);
        return w;
    }
    // What the kerning of `c` with a blank after it, and of a blank with `c` after it, adds.
    qreal sol(char16_t c)
    {
        if (std::isnan(_sol[c])) {
            const char16_t cift[] = {c, u' '};
            _sol[c] = _olcu.horizontalAdvance(QStringView(cift, 2).toString()) - olc(QStringView(&c, 1)) - _bosluk;
        }
        return _sol[c];
    }
    qreal sag(char16_t c)
    {
        if (std::isnan(_sag[c])) {
            const char16_t cift[] = {u' ', c};
            _sag[c] = _olcu.horizontalAdvance(QStringView(cift, 2).toString()) - olc(QStringView(&c, 1)) - _bosluk;
        }
        return _sag[c];
    }
    // How far the ink of `c` reaches past its advance.
    qreal tasma(char16_t c)
    {
        if (std::isnan(_tasma[c])) _tasma[c] = std::max<qreal>(0, -_olcu.rightBearing(QChar(c)));
        return _tasma[c];
    }

    // Qt's word wrap breaks a line at blanks only (and at break chances inside a word, which
    // plain words have none of): a word goes on the line when the line, the blanks before the
    // word and the word fit the width, with the ink of the word's last letter past its advance
    // (Qt looks at that ink only when the font's largest overhang could cross the edge).
    // Else the word starts the next line; the blanks at a line's end take no room, and a word
    // wider than a line has one of its own.
    int paragraf(QStringView p, int genislik)
    {
        if (p.isEmpty() || p.front() == u' ') return SADE_DEGIL;
        int satir = 1;
        qreal dolu = 0, onceki_bosluk = 0;
        for (qsizetype i = 0; i < p.size();) {
            const qsizetype bas = i;
            while (i < p.size() && p[i] != u' ') ++i;
            const QStringView kelime = p.sliced(bas, i - bas);
            if (!tek_isaret(kelime))
                for (const QChar c : kelime)
                    if (!sade(c.unicode())) return SADE_DEGIL;
            const qsizetype bosluk_bas = i;
            while (i < p.size() && p[i] == u' ') ++i;
            const bool bosluklu = i > bosluk_bas;
            const char16_t son = kelime.back().unicode();
            const qreal w = olc(kelime) + (bosluklu ? sol(son) : 0);
            if (bas == 0) {
                dolu = w;
            } else {
                const qreal aday = dolu + onceki_bosluk + sag(kelime.front().unicode()) + w;
                const qreal en_cok = aday + _sag_tasma, gercek = aday + tasma(son);
                if (en_cok + PAY <= genislik || gercek + PAY <= genislik) {
                    dolu = aday;
                } else if (en_cok - PAY > genislik && gercek - PAY > genislik) {
                    ++satir;
                    dolu = w;
                } else {
                    return SINIRDA;
                }
            }
            onceki_bosluk = bosluklu ? olc(p.sliced(bosluk_bas, i - bosluk_bas)) : 0;
        }
        return satir;
    }

    // The lines of a plain paragraph as the style's own layout breaks them.
    int qt_ile(QStringView p, int genislik)
    {
        QHash<QString, int>& kayit = _sinirdakiler[genislik];
        const QString metin = p.toString();
        if (const auto it = kayit.constFind(metin); it != kayit.cend()) return *it;
        if (kayit.size() >= EN_COK_SATIR) kayit.clear();
        QTextLayout duzen(metin, _yazi);
        QTextOption secenek;
        secenek.setWrapMode(QTextOption::WordWrap);
        duzen.setTextOption(secenek);
        int n = 0;
        duzen.beginLayout();
        for (QTextLine satir = duzen.createLine(); satir.isValid(); satir = duzen.createLine()) {
            satir.setLineWidth(genislik);
            ++n;
        }
        duzen.endLayout();
        kayit.insert(metin, n);
        return n;
    }

    QFont _yazi;
    QFontMetricsF _olcu;
    QRawFont _ham;
    qreal _bosluk;
    qreal _sag_tasma;
    std::array<signed char, SINIR> _sade;
    std::array<qreal, SINIR> _sol, _sag, _tasma;
    std::unordered_map<std::u16string_view, qreal, GorunumOzeti> _kelimeler;
    std::deque<std::u16string> _depo;                  // the words the keys above point into
    std::map<int, QHash<QString, int>> _sinirdakiler;  // by line width
};

// A row as it is painted: the last blank, between a count and its word ("· 1 eskiz"), does
// not break. The row's own text keeps its plain blank.
QString boyanan(const QString& metin)
{
    const qsizetype bosluk = metin.lastIndexOf(u' ');
    if (bosluk <= 0 || !metin.at(bosluk - 1).isDigit() || bosluk + 1 == metin.size()) return metin;
    for (qsizetype i = bosluk + 1; i < metin.size(); ++i)
        if (metin.at(i) == u'\n' || metin.at(i) == QChar::LineSeparator) return metin;
    QString s = metin;
    s[bosluk] = QChar::Nbsp;
    return s;
}

}  // namespace

// Qt wraps a row's text for its size at the row's full width, before the style sheet's padding
// and the chosen row's bar are taken off; painted narrower, a row whose line only just fitted
// lost its end to "…". The height is asked for at the width the text really gets. The width
// given is the whole row's, so that the list asks again at the width it laid the rows out at.
class SatirTemsilcisi : public QStyledItemDelegate {
public:
    explicit SatirTemsilcisi(FikirListesi* liste) : QStyledItemDelegate(liste), _liste(liste) {}

    QSize sizeHint(const QStyleOptionViewItem& secenek, const QModelIndex& sira) const override
    {
        if (!secenek.rect.isValid()) return QStyledItemDelegate::sizeHint(secenek, sira);
        const int dar_genislik = std::max(1, secenek.rect.width() - 2 * SATIR_DOLGUSU - SECILI_SATIR_CIZGISI);
        // The option of a layout that leaves rows unmeasured: they are measured with it later.
        if (_liste->_diziyor && _liste->_tahminli && !ornek) ornek = secenek;
        const Durum* bulunan = bul(dar_genislik, secenek.font);
        SatirOgesi* oge = _liste->satir(sira);
        // A row the first layout does not measure yet: as high as its lines unwrapped, until
        // the list is laid out with its height. Its height kept from before would not do: the
        // row would change its size between two layouts.
        if (oge && _liste->_tahmin_edilir(sira.row())) {
            std::optional<QStyleOptionViewItem> o;
            const auto dar = [&]() -> const QStyleOptionViewItem& {
                if (!o) {
                    o.emplace(secenek);
                    o->rect.setWidth(dar_genislik);
                }
                return *o;
            };
            Durum& d = bulunan ? const_cast<Durum&>(*bulunan) : durum(dar(), sira);
            return QSize(secenek.rect.width(), satir_yuksekligi(d, dar, sira, 1 + oge->metin().count(u'\n')));
        }
        // A row measured before in this font and width: a layout of rows that did not change
        // reads its heights and nothing else (no text, no option copied).
        if (oge && bulunan)
            for (int k = 0; k < 2; ++k)
                if (oge->_olcu[k] == bulunan->no) return QSize(secenek.rect.width(), oge->_yukseklik[k]);
        if (sira.data(Qt::SizeHintRole).isValid()) return QStyledItemDelegate::sizeHint(secenek, sira);
        // The option at the text's width, copied only when the style is asked.
        std::optional<QStyleOptionViewItem> dar_secenek;
        const auto dar = [&]() -> const QStyleOptionViewItem& {
            if (!dar_secenek) {
                dar_secenek.emplace(secenek);
                dar_secenek->rect.setWidth(dar_genislik);
            }
            return *dar_secenek;
        };
        Durum& d = bulunan ? const_cast<Durum&>(*bulunan) : durum(dar(), sira);
        // Measured as painted.
        const QString metin = boyanan(oge ? oge->metin() : sira.data(Qt::DisplayRole).toString());
        // Our rows keep their own heights, the last two widths' (with and without the scroll
        // bar); other rows are kept by their text.
        const auto kayit = [&](int h) {
            if (oge) {
                oge->_olcu[1] = oge->_olcu[0];
                oge->_yukseklik[1] = oge->_yukseklik[0];
                oge->_olcu[0] = d.no;
                oge->_yukseklik[0] = h;
            } else {
                if (d.yukseklikler.size() >= EN_COK_SATIR) d.yukseklikler.clear();
                d.yukseklikler.insert(metin, h);
            }
            return QSize(secenek.rect.width(), h);
        };
        if (!oge)
            if (const auto it = d.yukseklikler.constFind(metin); it != d.yukseklikler.cend())
                return QSize(secenek.rect.width(), *it);

        ++olculen;
        std::optional<int> yukseklik;
        if (d.hizli)
            if (const auto n = kelime_olcusu(secenek.font).satirlar(metin, d.metin_genisligi)) {
                yukseklik = satir_yuksekligi(d, dar, sira, *n);
                if (d.hizlilar < ILK_DENETIM || d.hizlilar % DENETIM_ARALIGI == 0) {
                    const int stilin = stille(dar(), sira);
                    if (stilin != *yukseklik) {
                        // The rows measured the quick way since the last check may be wrong
                        // too: they are measured again in a new layout.
                        d.hizli = false;
                        d.yukseklikler.clear();
                        d.no = ++_olcu_sayaci;
                        yukseklik = stilin;
                        emit const_cast<SatirTemsilcisi*>(this)->sizeHintChanged(sira);
                    }
                }
                ++d.hizlilar;
            }
        if (!yukseklik) yukseklik = stille(dar(), sira);
        return kayit(*yukseklik);
    }

    QString displayText(const QVariant& deger, const QLocale& yerel) const override
    {
        return boyanan(QStyledItemDelegate::displayText(deger, yerel));
    }

    // The style or the font changed: every kept measure goes.
    void unut()
    {
        _durumlar.clear();
        _kelimeler.reset();
    }

    mutable long long olculen = 0;
    mutable long long stille_olculen = 0;
    // The option the list's first layout measured its rows with, for the rows measured after.
    mutable std::optional<QStyleOptionViewItem> ornek;

private:
    // What is kept for one font and one width of the rows' text.
    struct Durum {
        std::uint64_t no = 0;  // what the rows' kept heights name it by; renewed when they go
        QFont yazi;
        int genislik = 0;
        int metin_genisligi = 0;       // the width Qt breaks the lines at
        std::vector<int> yukseklik_n;  // the style's height of a row of n lines, 0 not yet known
        QHash<QString, int> yukseklikler;
        bool hizli = true;
        long long hizlilar = 0;  // rows measured the quick way
    };

    const Durum* bul(int genislik, const QFont& yazi) const
    {
        for (const auto& d : _durumlar)
            if (d->genislik == genislik && d->yazi == yazi) return d.get();
        return nullptr;
    }

    Durum& durum(const QStyleOptionViewItem& dar, const QModelIndex& sira) const
    {
        if (const Durum* d = bul(dar.rect.width(), dar.font)) return const_cast<Durum&>(*d);
        // The rows' width changes only with the list's: a few kept are enough.
        if (_durumlar.size() >= 4) _durumlar.erase(_durumlar.begin());
        auto d = std::make_unique<Durum>();
        d->no = ++_olcu_sayaci;
        d->yazi = dar.font;
        d->genislik = dar.rect.width();
        QStyleOptionViewItem o = dar;
        initStyleOption(&o, sira);
        // The text's margin inside the row, as the style's own size of an item takes it off.
        const int pay = stil(o)->pixelMetric(QStyle::PM_FocusFrameHMargin, &o, o.widget) + 1;
        d->metin_genisligi = dar.rect.width() - 2 * pay;
        _durumlar.push_back(std::move(d));
        return *_durumlar.back();
    }

    KelimeOlcusu& kelime_olcusu(const QFont& yazi) const
    {
        if (!_kelimeler || _kelimeler->yazi() != yazi) _kelimeler = std::make_unique<KelimeOlcusu>(yazi);
        return *_kelimeler;
    }

    static QStyle* stil(const QStyleOptionViewItem& o) { return o.widget ? o.widget->style() : QApplication::style(); }

    int stille(const QStyleOptionViewItem& dar, const QModelIndex& sira) const
    {
        ++stille_olculen;
        return QStyledItemDelegate::sizeHint(dar, sira).height();
    }

    // Every line of plain text is as high as the font's: the style's height of any row of n
    // lines is that of n lines of one letter.
    template <class Dar>
    int satir_yuksekligi(Durum& d, const Dar& dar, const QModelIndex& sira, int n) const
    {
        if (static_cast<std::size_t>(n) >= d.yukseklik_n.size()) d.yukseklik_n.resize(n + 1, 0);
        int& h = d.yukseklik_n[n];
        if (h == 0) {
            QStyleOptionViewItem o = dar();
            initStyleOption(&o, sira);
            // The text as the delegate hands it to the style: its line feeds are line separators.
            QString metin = QStringLiteral("x");
            for (int i = 1; i < n; ++i) metin += QChar(QChar::LineSeparator) + QStringLiteral("x");
            o.text = metin;
            h = stil(o)->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), o.widget).height();
        }
        return h;
    }

    FikirListesi* _liste;
    mutable std::vector<std::unique_ptr<Durum>> _durumlar;
    mutable std::unique_ptr<KelimeOlcusu> _kelimeler;
    mutable std::uint64_t _olcu_sayaci = 0;
};

SatirOgesi::SatirOgesi(const QString& kimlik, const QString& metin)
    : QListWidgetItem(nullptr, TUR), _kimlik(kimlik), _metin(metin)
{
}

QVariant SatirOgesi::data(int rol) const
{
    if (rol == Qt::DisplayRole || rol == Qt::EditRole) return _metin;
    if (rol == Qt::UserRole) return _kimlik;
    return QListWidgetItem::data(rol);
}

void SatirOgesi::setData(int rol, const QVariant& deger)
{
    if (rol == Qt::DisplayRole || rol == Qt::EditRole)
        _metin = deger.toString();
    else if (rol == Qt::UserRole)
        _kimlik = deger.toString();
    if (rol != Qt::UserRole) _olcu[0] = _olcu[1] = 0;
    QListWidgetItem::setData(rol, deger);
}

FikirListesi::FikirListesi(QWidget* ust) : QListWidget(ust), _temsilci(new SatirTemsilcisi(this))
{
    setWordWrap(true);
    setItemDelegate(_temsilci);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

FikirListesi::~FikirListesi() = default;

void FikirListesi::doItemsLayout()
{
    // A list that is not on screen has no width to lay its rows out at yet; it is laid out
    // when shown. So the window taking in a filled page (its style reaches the list) and a
    // refill while another page is on show measure no row.
    if (!isVisible()) {
        scheduleDelayedItemsLayout();
        return;
    }
    if (_beklet) {
        _bekleyen = true;
        return;
    }
    // Rows that cannot all fit, each at least two lines high, get the scroll bar before they
    // are measured; else they would be measured without it, the bar would appear and every
    // row be measured again at the narrower width.
    const qint64 en_az = 2 * std::max(1, fontMetrics().height() - 1);
    const bool tasar = count() * en_az > maximumViewportSize().height();
    setVerticalScrollBarPolicy(tasar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    // The rows in view are known before the layout only by the scroll bar's row.
    if (_ilk_bekliyor) {
        _ilk_bekliyor = false;
        _tahminli = count() > _bir_kerede && verticalScrollMode() == ScrollPerItem;
    }
    if (_tahminli) {
        _kesin_pay =
            static_cast<int>(std::max<qint64>(maximumViewportSize().height(), viewport()->height()) / en_az) + 1;
        _kesinleri_belirle();
    }
    const int genislik = viewport()->width();
    QElapsedTimer saat;
    saat.start();
    ++_dizilim;
    _diz();
    // The bar came or went after all: the rows are wrapped anew at once, not 100 ms later
    // as a resize would have them.
    if (viewport()->width() != genislik) {
        ++_dizilim;
        _diz();
    }
    _dizilim_ns += saat.nsecsElapsed();
    if (_tahminli) {
        // The rows are measured anew from the view on (those measured go by quickly).
        _olcum_yeri = std::max(0, verticalScrollBar()->value());
        _olcum_kalan = count();
        _olcum_iste();
    }
}

void FikirListesi::_diz()
{
    const QScopedValueRollback diziyor(_diziyor, true);
    _temsilci->ornek.reset();
    QListWidget::doItemsLayout();
}

void FikirListesi::_kesinleri_belirle()
{
    // A page of rows before the view and after it, about the view's top row, the current row
    // and a row being scrolled to: the moves a key or a wheel makes stay among them.
    const int n = count();
    _kesinler.clear();
    const auto ekle = [&](int merkez) {
        if (merkez >= 0 && merkez < n)
            _kesinler.emplace_back(std::max(0, merkez - 2 * _kesin_pay), std::min(n - 1, merkez + 2 * _kesin_pay));
    };
    ekle(verticalScrollBar()->value());
    ekle(currentIndex().row());
    ekle(_hedef);
}

bool FikirListesi::_kapsar(int bas, int son) const
{
    bas = std::max(0, bas);
    son = std::min(count() - 1, son);
    for (const auto& [b, s] : _kesinler)
        if (b <= bas && son <= s) return true;
    return false;
}

bool FikirListesi::_tahmin_edilir(int satir) const
{
    if (!_tahminli || _olcuyor) return false;
    for (const auto& [b, s] : _kesinler)
        if (b <= satir && satir <= s) return false;
    return true;
}

void FikirListesi::scrollTo(const QModelIndex& sira, ScrollHint ipucu)
{
    // A row the first layout has not measured: it and the rows about it are measured and laid
    // out before the view goes there, so that it lands where it stays once every row is.
    if ((_ilk_bekliyor || _tahminli) && sira.isValid() && isVisible() && !_beklet &&
        !_kapsar(sira.row() - _kesin_pay, sira.row() + _kesin_pay)) {
        _hedef = sira.row();
        doItemsLayout();
        _hedef = -1;
    }
    QListWidget::scrollTo(sira, ipucu);
}

void FikirListesi::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    // Scrolled (the bar, the wheel, a scroll to a row that went around scrollTo) to rows not
    // measured yet: they are, before they are painted. Scrolled down, the last row wholly in
    // view stays in view (the row a scroll to a row below brought there); scrolled up, the
    // top row stays, as every layout keeps it.
    if (!_tahminli || _diziyor || _beklet || !isVisible() || _kesinler.empty()) return;
    const int ust = verticalScrollBar()->value();
    if (_kapsar(ust, ust + _kesin_pay)) return;
    int alt = -1;
    if (dy < 0)
        for (int r = std::max(0, ust); r < count() && r <= ust + _kesin_pay; ++r) {
            if (visualRect(model()->index(r, 0)).bottom() >= viewport()->height()) break;
            alt = r;
        }
    doItemsLayout();
    if (alt >= 0) QListWidget::scrollTo(model()->index(alt, 0), EnsureVisible);
    viewport()->update();
}

namespace {

// The next slice of the first layout's measuring asked for.
QEvent::Type olcum_olayi()
{
    static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}

}  // namespace

void FikirListesi::_olcum_iste()
{
    if (_olcum_istendi) return;
    _olcum_istendi = true;
    QCoreApplication::postEvent(this, new QEvent(olcum_olayi()));
}

void FikirListesi::_olcumu_surdur()
{
    // Hidden or held by a refill: taken up again when shown or let go.
    if (!_tahminli || !isVisible() || _beklet) return;
    const int n = count();
    QElapsedTimer saat;
    saat.start();
    // A layout without rows (a search that found none) leaves nothing to measure.
    if (_temsilci->ornek) {
        const QScopedValueRollback olcuyor(_olcuyor, true);
        // A copy: measuring may drop the list's kept measures (a check of the quick way failed).
        const QStyleOptionViewItem secenek = *_temsilci->ornek;
        for (qsizetype i = 0; _olcum_kalan > 0 && n > 0; ++i) {
            if (i > 0 && i % _dilim_araligi == 0 && saat.nsecsElapsed() >= _dilim_ns) return _olcum_iste();
            const int r = static_cast<int>(_olcum_yeri++ % n);
            --_olcum_kalan;
            _temsilci->sizeHint(secenek, model()->index(r, 0));
        }
    }
    // Every row measured: the list is laid out with their heights, its scroll range whole. The
    // view keeps its top row.
    _tahminli = false;
    _kesinler.clear();
    doItemsLayout();
}

void FikirListesi::dizmeyi_beklet(bool beklet, bool resimli)
{
    if (_beklet == beklet) return;
    // Before the hold: what is on screen is the list as laid out now.
    if (beklet && resimli && !_resim && isVisible()) _resmi_al();
    _beklet = beklet;
    viewport()->setUpdatesEnabled(!beklet);
    if (!beklet && _bekleyen) {
        _bekleyen = false;
        scheduleDelayedItemsLayout();
    }
    if (!beklet && _tahminli) _olcum_iste();
}

void FikirListesi::_resmi_al()
{
    Resim r;
    const int n = count();
    r.adet = n;
    r.gecerli = currentRow();
    const QRect gorunum = viewport()->rect();
    // The first row in view, below whatever margin the view has above it.
    QModelIndex ilk;
    for (int y = 0; n > 0 && y <= gorunum.bottom() && !ilk.isValid(); y += 2)
        ilk = indexAt(QPoint(gorunum.center().x(), y));
    for (QModelIndex i = ilk; i.isValid(); i = model()->index(i.row() + 1, 0)) {
        const QRect yer = visualRect(i);
        if (yer.top() > gorunum.bottom()) break;
        r.gorunen.emplace_back(yer, i.row());
    }
    // A few pages about the view and the current row, and the list's ends (Home, End).
    const qsizetype pay = std::max<qsizetype>(32, 2 * static_cast<qsizetype>(r.gorunen.size()));
    const auto al = [&](qsizetype bas, qsizetype son) {
        for (qsizetype i = std::max<qsizetype>(0, bas); i <= std::min<qsizetype>(n - 1, son); ++i)
            if (!r.satirlar.count(i)) {
                QListWidgetItem* o = item(static_cast<int>(i));
                const SatirOgesi* s = _bizim(o);
                r.satirlar.emplace(i, s ? s->kimlik() : o->data(Qt::UserRole).toString());
            }
    };
    if (!r.gorunen.empty()) al(r.gorunen.front().second - pay, r.gorunen.back().second + pay);
    if (r.gecerli >= 0) al(r.gecerli - pay, r.gecerli + pay);
    al(0, pay);
    al(n - 1 - pay, n - 1);
    _resim = std::move(r);
}

std::optional<FikirListesi::ResimSatiri> FikirListesi::resimdeki(const QPoint& nokta) const
{
    if (_resim)
        for (const auto& [yer, sira] : _resim->gorunen)
            if (yer.contains(nokta))
                if (const auto it = _resim->satirlar.find(sira); it != _resim->satirlar.end())
                    return ResimSatiri{it->second, sira};
    return std::nullopt;
}

std::optional<FikirListesi::ResimSatiri> FikirListesi::resimde_git(int tus) const
{
    if (!_resim || _resim->satirlar.empty()) return std::nullopt;
    const qsizetype n = _resim->adet;
    const qsizetype sayfa = std::max<qsizetype>(1, static_cast<qsizetype>(_resim->gorunen.size()) - 1);
    const qsizetype g = _resim->gecerli;
    qsizetype yeni = 0;
    switch (tus) {
        case Qt::Key_Down:
            yeni = g < 0 ? 0 : g + 1;
            break;
        case Qt::Key_Up:
            yeni = g < 0 ? 0 : g - 1;
            break;
        case Qt::Key_PageDown:
            yeni = g < 0 ? 0 : g + sayfa;
            break;
        case Qt::Key_PageUp:
            yeni = g < 0 ? 0 : g - sayfa;
            break;
        case Qt::Key_Home:
            yeni = 0;
            break;
        case Qt::Key_End:
            yeni = n - 1;
            break;
        default:
            return std::nullopt;
    }
    yeni = std::clamp<qsizetype>(yeni, 0, n - 1);
    const auto& satirlar = _resim->satirlar;
    auto it = satirlar.find(yeni);
    // Beyond the rows noted (keys held down through a long refill), the move stops at the last
    // one noted on the way.
    if (it == satirlar.end()) {
        if (yeni > g) {
            it = satirlar.upper_bound(yeni);
            if (it != satirlar.begin()) --it;
        } else {
            it = satirlar.lower_bound(yeni);
            if (it == satirlar.end()) --it;
        }
    }
    return ResimSatiri{it->second, it->first};
}

void FikirListesi::resimde_sec(qsizetype sira)
{
    if (_resim && _resim->satirlar.count(sira)) _resim->gecerli = sira;
}

bool FikirListesi::viewportEvent(QEvent* olay)
{
    // Painted again: what is on screen is the list itself.
    if (olay->type() == QEvent::Paint && !_beklet) _resim.reset();
    return QListWidget::viewportEvent(olay);
}

void FikirListesi::hideEvent(QHideEvent* olay)
{
    _resim.reset();
    QListWidget::hideEvent(olay);
}

void FikirListesi::showEvent(QShowEvent* olay)
{
    QListWidget::showEvent(olay);
    if (_tahminli) _olcum_iste();
}

long long FikirListesi::olculen_satir() const
{
    return _temsilci->olculen;
}

long long FikirListesi::stille_olculen_satir() const
{
    return _temsilci->stille_olculen;
}

bool FikirListesi::event(QEvent* olay)
{
    if (olay->type() == olcum_olayi()) {
        _olcum_istendi = false;
        // A key handled since the last slice is painted first: Qt queues that paint behind the
        // events already waiting, this one included.
        QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
        _olcumu_surdur();
        return true;
    }
    if (olay->type() == QEvent::StyleChange) _temsilci->unut();
    return QListWidget::event(olay);
}

}  // namespace kr::pencere
