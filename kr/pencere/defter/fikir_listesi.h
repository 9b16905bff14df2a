// The notebook page's list of ideas: a QListWidget of word-wrapped rows that Qt can lay out
// without shaping every row's text. Each row's height is its number of lines at the list's
// width, broken from the widths of its words as Qt's word wrap breaks them (each word shaped
// once per font), and kept per text and width; a row it cannot be sure of is measured by the
// style, as Qt itself measures it.
#pragma once

#include <QListWidget>
#include <QRect>
#include <QString>
#include <QStyleOptionViewItem>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kr::pencere {

class SatirTemsilcisi;

// FNV-1a over UTF-16 units: for the short names and words the list looks up many times over,
// where Qt's string hash costs more than the rest of a look-up. `tohum` changes its start.
inline std::uint64_t kisa_ozet(QStringView s, std::uint64_t tohum = 0) noexcept
{
    std::uint64_t h = 14695981039346656037ull ^ tohum;
    for (const QChar c : s) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return h;
}

// A row of the list: its idea's folder name and its text beside Qt's own data, so that a
// refill finds and compares rows without going through QVariant, and its height as last
// measured, so that laying out rows that did not change measures nothing.
class SatirOgesi : public QListWidgetItem {
public:
    static constexpr int TUR = QListWidgetItem::UserType + 1;
    SatirOgesi(const QString& kimlik, const QString& metin);

    // The text and the folder name (Qt::UserRole) come from the row's own copies: a new row
    // stores no QVariant for them, and Qt reading its text copies none.
    QVariant data(int rol) const override;
    // Keeps the folder name and the text in step with Qt's roles; any other role may change
    // the row's size, so its kept height goes.
    void setData(int rol, const QVariant& deger) override;

    const QString& kimlik() const { return _kimlik; }
    const QString& metin() const { return _metin; }

    // The page's marks while it refills: the refill that listed the row last, and its place
    // there.
    std::uint64_t dolum = 0;
    qsizetype yer = 0;

private:
    friend class SatirTemsilcisi;
    QString _kimlik, _metin;
    // The measures (a font and a width each) the kept heights were taken in, the newest
    // first; 0: none kept.
    mutable std::uint64_t _olcu[2] = {0, 0};
    mutable int _yukseklik[2] = {0, 0};
};

// Rows a list lays out at once the first time it is on screen; a list of more measures at
// first only the rows about the view and about the current row (see FikirListesi).
inline constexpr int BIR_KEREDE_OLCULEN = 1000;

class FikirListesi : public QListWidget {
public:
    explicit FikirListesi(QWidget* ust = nullptr);
    ~FikirListesi() override;

    // Lays the rows out when the list is on screen; a hidden list only notes that it must.
    // The first layout of a long list measures only the rows about the view and the current
    // row and gives every other row the height of its lines unwrapped (most rows do not wrap),
    // so that the window is painted before every row is measured; the others are then measured
    // a slice at a time between events, from the view down, and the list is laid out again with
    // all their heights, keeping its top row. Meanwhile the scroll range may still change; a
    // scroll to rows not measured yet measures them and those about them first.
    void doItemsLayout() override;
    void scrollTo(const QModelIndex& sira, ScrollHint ipucu = EnsureVisible) override;
    // True while that first layout's rows are measured.
    bool dilimleniyor() const { return _tahminli; }
    // Its slices give the event loop its turn once they have run `ns` nanoseconds, looking at
    // the clock every `aralik` rows (the notebook page gives its refills' ones); a list of up
    // to `bir_kerede` rows is laid out whole at once (BIR_KEREDE_OLCULEN unless the tests set it).
    void dilimi_ayarla(std::int64_t ns, int aralik)
    {
        _dilim_ns = ns;
        _dilim_araligi = std::max(1, aralik);
    }
    void bir_kerede_olculeni_ayarla(int bir_kerede) { _bir_kerede = bir_kerede; }
    // While held, the rows are not laid out and the rows on screen stay painted as they were:
    // a refill done in slices between events lays the list out once, when it lets go. With
    // `resimli` the rows as painted are noted first (see below), unless they are noted already.
    void dizmeyi_beklet(bool beklet, bool resimli = false);

    // The rows as the list last painted them, noted when a hold began: where a click or a key
    // goes while the rows themselves are half taken out and in. Kept through holds that follow
    // one another unpainted; gone once the list paints again or is hidden.
    bool resim_var() const { return _resim.has_value(); }
    // A painted row: its folder name and its place among the painted rows.
    struct ResimSatiri {
        QString kimlik;
        qsizetype sira;
    };
    // The row painted at `nokta` of the viewport; none where no row is.
    std::optional<ResimSatiri> resimdeki(const QPoint& nokta) const;
    // The row the key `tus` moves to from the painted rows' current one (the arrows up and
    // down, Home, End, Page Up and Page Down); none for another key or no rows.
    std::optional<ResimSatiri> resimde_git(int tus) const;
    // The painted row at `sira` becomes the current one, from which the next key moves.
    void resimde_sec(qsizetype sira);

    // Rows measured so far (heights not taken from the kept ones), of those the ones the style
    // measured (checks of the quick way included), and the layouts of all rows: for the tests
    // and the benchmarks.
    long long olculen_satir() const;
    long long stille_olculen_satir() const;
    int dizilim_sayisi() const { return _dizilim; }
    // The time those layouts took, in nanoseconds.
    qint64 dizilim_suresi() const { return _dizilim_ns; }

    // The row of `sira`, or at row `r`, when it is one of ours.
    SatirOgesi* satir(const QModelIndex& sira) const { return _bizim(itemFromIndex(sira)); }
    SatirOgesi* satir(int r) const { return _bizim(item(r)); }

protected:
    bool event(QEvent* olay) override;
    bool viewportEvent(QEvent* olay) override;
    void hideEvent(QHideEvent* olay) override;
    void showEvent(QShowEvent* olay) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static SatirOgesi* _bizim(QListWidgetItem* oge)
    {
        return oge && oge->type() == SatirOgesi::TUR ? static_cast<SatirOgesi*>(oge) : nullptr;
    }
    SatirTemsilcisi* _temsilci;
    int _dizilim = 0;
    qint64 _dizilim_ns = 0;
    bool _beklet = false;
    bool _bekleyen = false;  // a layout asked for while held
    struct Resim {
        qsizetype adet = 0;  // the rows painted
        // The folder names of the rows a key can reach by their places: those around the view
        // and around the current row, the first and the last ones. Noting all would walk a
        // long list at the moment a key may be waiting to be painted.
        std::map<qsizetype, QString> satirlar;
        // The rows in view: where each stood in the viewport, and its place.
        std::vector<std::pair<QRect, qsizetype>> gorunen;
        qsizetype gecerli = -1;  // the current row's place
    };
    std::optional<Resim> _resim;
    void _resmi_al();

    // The first layout: not yet made; then, for a long list, the rows' measuring under way
    // (`_tahminli`), during which the rows outside `_kesinler` (ranges of rows, the ends
    // included) are given their estimated heights, except while a slice measures them.
    friend class SatirTemsilcisi;
    bool _ilk_bekliyor = true;
    bool _tahminli = false;
    bool _olcuyor = false;
    bool _diziyor = false;  // inside a layout of its own
    int _bir_kerede = BIR_KEREDE_OLCULEN;
    std::vector<std::pair<int, int>> _kesinler;
    int _kesin_pay = 0;                           // the rows a view holds at most
    int _hedef = -1;                              // a row scrolled to, measured with those about it
    qsizetype _olcum_yeri = 0, _olcum_kalan = 0;  // the next row to measure, and the rows to go
    bool _olcum_istendi = false;
    std::int64_t _dilim_ns = 250'000;
    int _dilim_araligi = 64;
    bool _tahmin_edilir(int satir) const;
    bool _kapsar(int bas, int son) const;
    void _kesinleri_belirle();
    void _diz();
    void _olcum_iste();
    void _olcumu_surdur();
};

}  // namespace kr::pencere
