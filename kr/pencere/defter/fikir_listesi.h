// The notebook page's list of ideas: a QListWidget of word-wrapped rows that Qt can lay out
// without shaping every row's text. Each row's height is its number of lines at the list's
// width, broken from the widths of its words as Qt's word wrap breaks them (each word shaped
// once per font), and kept per text and width; a row it cannot be sure of is measured by the
// style, as Qt itself measures it.
#pragma once

#include <QListWidget>

namespace kr::pencere {

class SatirTemsilcisi;

class FikirListesi : public QListWidget {
public:
    explicit FikirListesi(QWidget* ust = nullptr);
    ~FikirListesi() override;

    // Lays the rows out when the list is on screen; a hidden list only notes that it must.
    void doItemsLayout() override;
    // While held, the rows are not laid out and the rows on screen stay painted as they were:
    // a refill done in slices between events lays the list out once, when it lets go.
    void dizmeyi_beklet(bool beklet);

    // Rows measured so far (heights not taken from the kept ones), of those the ones the style
    // measured (checks of the quick way included), and the layouts of all rows: for the tests
    // and the benchmarks.
    long long olculen_satir() const;
    long long stille_olculen_satir() const;
    int dizilim_sayisi() const { return _dizilim; }

protected:
    bool event(QEvent* olay) override;

private:
    SatirTemsilcisi* _temsilci;
    int _dizilim = 0;
    bool _beklet = false;
    bool _bekleyen = false;  // a layout asked for while held
};

}  // namespace kr::pencere
